<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>brellow::BrellowPref</name>
    <message numerus="yes">
        <location filename="../src/pane/TrashPage.cpp" line="+232"/>
        <source>%1 and %Ln more</source>
        <translation>
            <numerusform>%1 and %Ln more</numerusform>
            <numerusform>%1 and %Ln more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+696"/>
        <source>… and %Ln more (see the log)</source>
        <translation>
            <numerusform>… and %Ln more (see the log)</numerusform>
            <numerusform>… and %Ln more (see the log)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+88"/>
        <location line="+36"/>
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln item</numerusform>
            <numerusform>%Ln items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+125"/>
        <source>%Ln entries</source>
        <translation>
            <numerusform>%Ln entry</numerusform>
            <numerusform>%Ln entries</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::PassSummary</name>
    <message numerus="yes">
        <location filename="../src/cli/HelperCommands.cpp" line="+85"/>
        <location filename="../src/shared/PassSummary.cpp" line="+142"/>
        <source>%Ln item(s) packed</source>
        <translation>
            <numerusform>%Ln item packed</numerusform>
            <numerusform>%Ln items packed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <location filename="../src/shared/PassSummary.cpp" line="+1"/>
        <source>%Ln old archive(s) removed</source>
        <translation>
            <numerusform>%Ln old archive removed</numerusform>
            <numerusform>%Ln old archives removed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/shared/PassSummary.cpp" line="+2"/>
        <source>%Ln archive(s) removed for the size limit</source>
        <translation>
            <numerusform>%Ln archive removed for the size limit</numerusform>
            <numerusform>%Ln archives removed for the size limit</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+16"/>
        <source>%Ln still being written</source>
        <translation>
            <numerusform>%Ln still being written</numerusform>
            <numerusform>%Ln still being written</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln special file(s)</source>
        <translation>
            <numerusform>%Ln special file</numerusform>
            <numerusform>%Ln special files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln changed while packed</source>
        <translation>
            <numerusform>%Ln changed while packed</numerusform>
            <numerusform>%Ln changed while packed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln failure(s)</source>
        <translation>
            <numerusform>%Ln failure</numerusform>
            <numerusform>%Ln failures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln item(s) left in the Trash: %1</source>
        <translation>
            <numerusform>%Ln item left in the Trash: %1</numerusform>
            <numerusform>%Ln items left in the Trash: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::SpaceSaved</name>
    <message numerus="yes">
        <location filename="../src/shared/SpaceSaved.cpp" line="+29"/>
        <source>Saved %1 in %Ln archive(s)</source>
        <translation>
            <numerusform>Saved %1 in %Ln archive</numerusform>
            <numerusform>Saved %1 in %Ln archives</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::TrashTableModel</name>
    <message numerus="yes">
        <location filename="../src/pane/TrashTableModel.cpp" line="+249"/>
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln item</numerusform>
            <numerusform>%Ln items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::UserLanguage</name>
    <message numerus="yes">
        <location filename="../src/shared/qt/UserLanguage.cpp" line="+78"/>
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n byte</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::cli</name>
    <message numerus="yes">
        <location filename="../src/cli/HelperCommands.cpp" line="+3"/>
        <source>%Ln item(s) left in the Trash</source>
        <translation>
            <numerusform>%Ln item left in the Trash</numerusform>
            <numerusform>%Ln items left in the Trash</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+10"/>
        <source>Compacting: %1 of %Ln item(s) done</source>
        <translation>
            <numerusform>Compacting: %1 of %Ln item done</numerusform>
            <numerusform>Compacting: %1 of %Ln items done</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/cli/TrashCommands.cpp" line="+64"/>
        <source>%1 names %Ln item(s) in your Trash; none is taken (give --newest, --all or an archive&apos;s path):</source>
        <translation>
            <numerusform>%1 names %Ln item in your Trash; none is taken (give --newest, --all or an archive&apos;s path):</numerusform>
            <numerusform>%1 names %Ln items in your Trash; none is taken (give --newest, --all or an archive&apos;s path):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/cli/TrashReport.cpp" line="+51"/>
        <source>Space saved in all: %1 in %Ln archive(s)</source>
        <translation>
            <numerusform>Space saved in all: %1 in %Ln archive</numerusform>
            <numerusform>Space saved in all: %1 in %Ln archives</numerusform>
        </translation>
    </message>
</context>
</TS>
