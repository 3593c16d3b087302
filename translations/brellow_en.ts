<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>brellow::BrellowPref</name>
    <message numerus="yes">
        <location filename="../src/pane/TrashPage.cpp" line="+219"/>
        <source>%1 and %Ln more</source>
        <translation>
            <numerusform>%1 and %Ln more</numerusform>
            <numerusform>%1 and %Ln more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+734"/>
        <source>… and %Ln more (see the log)</source>
        <translation>
            <numerusform>… and %Ln more (see the log)</numerusform>
            <numerusform>… and %Ln more (see the log)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+104"/>
        <location line="+39"/>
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
    <name>brellow::PassNotice</name>
    <message numerus="yes">
        <location filename="../src/shared/reports/PassNotice.cpp" line="+82"/>
        <source>Removed %n old archive(s) from the Trash</source>
        <translation>
            <numerusform>Removed %n old archive from the Trash</numerusform>
            <numerusform>Removed %n old archives from the Trash</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::PassSummary</name>
    <message numerus="yes">
        <location filename="../src/cli/HelperCommands.cpp" line="+85"/>
        <location filename="../src/shared/reports/PassSummary.cpp" line="+220"/>
        <source>%Ln item(s) packed</source>
        <translation>
            <numerusform>%Ln item packed</numerusform>
            <numerusform>%Ln items packed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <location filename="../src/shared/reports/PassSummary.cpp" line="+1"/>
        <source>%Ln old archive(s) removed</source>
        <translation>
            <numerusform>%Ln old archive removed</numerusform>
            <numerusform>%Ln old archives removed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/shared/reports/PassSummary.cpp" line="+2"/>
        <source>%Ln archive(s) removed for the size limit</source>
        <translation>
            <numerusform>%Ln archive removed for the size limit</numerusform>
            <numerusform>%Ln archives removed for the size limit</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="-164"/>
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
        <source>%Ln holding a mount point</source>
        <translation>
            <numerusform>%Ln holding a mount point</numerusform>
            <numerusform>%Ln holding mount points</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln hidden item(s)</source>
        <translation>
            <numerusform>%Ln hidden item</numerusform>
            <numerusform>%Ln hidden items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln archive(s) of your own</source>
        <translation>
            <numerusform>%Ln archive of your own</numerusform>
            <numerusform>%Ln archives of your own</numerusform>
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
    <name>brellow::ProgressReport</name>
    <message numerus="yes">
        <location filename="../src/shared/reports/ProgressReport.cpp" line="+77"/>
        <source>Packing %1 and %Ln more (%2 of %3)</source>
        <translation>
            <numerusform>Packing %1 and %Ln more (%2 of %3)</numerusform>
            <numerusform>Packing %1 and %Ln more (%2 of %3)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::SpaceSaved</name>
    <message numerus="yes">
        <location filename="../src/shared/trash/SpaceSaved.cpp" line="+49"/>
        <source>Saved %1 in %Ln archive(s)</source>
        <translation>
            <numerusform>Saved %1 in %Ln archive</numerusform>
            <numerusform>Saved %1 in %Ln archives</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="-4"/>
        <source>Saved nothing (the archives take %1 more) in %Ln archive(s)</source>
        <translation>
            <numerusform>Saved nothing (the archives take %1 more) in %Ln archive</numerusform>
            <numerusform>Saved nothing (the archives take %1 more) in %Ln archives</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::TrashTableModel</name>
    <message numerus="yes">
        <location filename="../src/pane/TrashTableModel.cpp" line="+366"/>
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
        <location filename="../src/shared/qt/UserLanguage.cpp" line="+114"/>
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
        <location filename="../src/cli/TrashReport.cpp" line="+50"/>
        <source>Space saved in all: %1 in %Ln archive(s)</source>
        <translation>
            <numerusform>Space saved in all: %1 in %Ln archive</numerusform>
            <numerusform>Space saved in all: %1 in %Ln archives</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="-4"/>
        <source>Space saved in all: nothing (its archives take %1 more) in %Ln archive(s)</source>
        <translation>
            <numerusform>Space saved in all: nothing (its archives take %1 more) in %Ln archive</numerusform>
            <numerusform>Space saved in all: nothing (its archives take %1 more) in %Ln archives</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/cli/TrashCommands.cpp" line="+68"/>
        <source>%1 names %Ln item(s) in your Trash; none was restored (give --newest, --all or an archive&apos;s path):</source>
        <translation>
            <numerusform>%1 names %Ln item in your Trash; none was restored (give --newest, --all or an archive&apos;s path):</numerusform>
            <numerusform>%1 names %Ln items in your Trash; none was restored (give --newest, --all or an archive&apos;s path):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%1 names %Ln item(s) in your Trash; none was extracted (give --newest, --all or an archive&apos;s path):</source>
        <translation>
            <numerusform>%1 names %Ln item in your Trash; none was extracted (give --newest, --all or an archive&apos;s path):</numerusform>
            <numerusform>%1 names %Ln items in your Trash; none was extracted (give --newest, --all or an archive&apos;s path):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%1 names %Ln item(s) in your Trash; none was removed (give --newest, --all or its path in the Trash):</source>
        <translation>
            <numerusform>%1 names %Ln item in your Trash; none was removed (give --newest, --all or its path in the Trash):</numerusform>
            <numerusform>%1 names %Ln items in your Trash; none was removed (give --newest, --all or its path in the Trash):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+206"/>
        <source>Delete %Ln item(s), %1, for good? [y/N] </source>
        <translation>
            <numerusform>Delete %Ln item, %1, for good? [y/N] </numerusform>
            <numerusform>Delete %Ln items, %1, for good? [y/N] </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+189"/>
        <source>Nothing in your Trash was deleted more than %n day(s) ago</source>
        <translation>
            <numerusform>Nothing in your Trash was deleted more than %n day ago</numerusform>
            <numerusform>Nothing in your Trash was deleted more than %n days ago</numerusform>
        </translation>
    </message>
</context>
</TS>
