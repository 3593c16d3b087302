<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>brellow::BrellowPref</name>
    <message>
        <location filename="../src/pane/BrellowPref.cpp" line="+85"/>
        <source>&amp;Settings</source>
        <translation>Ein&amp;stellungen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Trash</source>
        <translation>&amp;Papierkorb</translation>
    </message>
    <message>
        <location filename="../src/pane/SettingsPageView.cpp" line="+121"/>
        <source>Automatic compaction</source>
        <translation>Automatisches Komprimieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Compact a&amp;utomatically</source>
        <translation>&amp;Automatisch komprimieren</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Also compact on &amp;battery</source>
        <translation>Auch im A&amp;kkubetrieb komprimieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show notif&amp;ications</source>
        <translation>Be&amp;nachrichtigungen zeigen</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Interval</source>
        <translation>Intervall</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Every</source>
        <translation>Alle</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+28"/>
        <source>Minute(s)</source>
        <translation>Minute(n)</translation>
    </message>
    <message>
        <location line="-27"/>
        <location line="+28"/>
        <source>Hour(s)</source>
        <translation>Stunde(n)</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>Interval unit</source>
        <translation>Intervalleinheit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Every</source>
        <translation>A&amp;lle</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Archives</source>
        <translation>Archive</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Archive format</source>
        <translation>Archivformat</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Archive &amp;format</source>
        <translation>Archiv&amp;format</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Delete old archives</source>
        <translation>Alte Archi&amp;ve löschen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Age</source>
        <translation>Alter</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Older than</source>
        <translation>Älter als</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Day(s)</source>
        <translation>Tag(e)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Week(s)</source>
        <translation>Woche(n)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Month(s)</source>
        <translation>Monat(e)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Year(s)</source>
        <translation>Jahr(e)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Age unit</source>
        <translation>Alterseinheit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Older t&amp;han</source>
        <translation>Äl&amp;ter als</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Secure deletion</source>
        <translation>Sicheres Löschen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Delete secu&amp;rely</source>
        <translation>Sicher lösc&amp;hen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Storage note</source>
        <translation>Hinweis zum Speicher</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;1 pass (random data)</source>
        <translation>&amp;1 Durchgang (Zufallsdaten)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;7 passes (US DoD 5220.22-M)</source>
        <translation>&amp;7 Durchgänge (US DoD 5220.22-M)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>3&amp;5 passes (Gutmann)</source>
        <translation>3&amp;5 Durchgänge (Gutmann)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <location filename="../src/pane/HelperSupervisor.cpp" line="+63"/>
        <source>Helper</source>
        <translation>Hilfsprogramm</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last pass</source>
        <translation>Letzter Durchlauf</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Compaction progress</source>
        <translation>Fortschritt des Komprimierens</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Saved</source>
        <translation>Eingespart</translation>
    </message>
    <message>
        <location filename="../src/pane/SettingsPageView.cpp" line="+8"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Limit the Trash to</source>
        <translation>Papierkorb begrenzen auf</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>Limit</source>
        <translation>Grenze</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>% of its disk</source>
        <translation>% seines Datenträgers</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Store already-compressed files
without compressing them</source>
        <translation>Bereits komprimierte Dateien
ohne erneute Komprimierung speichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Store already-compressed files without compressing them</source>
        <translation>Bereits komprimierte Dateien ohne erneute Komprimierung speichern</translation>
    </message>
    <message>
        <location filename="../src/pane/PaneText.h" line="+17"/>
        <source>Helper Application is missing.  Please re-install Brellow.</source>
        <translation>Das Hilfsprogramm fehlt. Bitte installieren Sie Brellow erneut.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Helper Application is not running.</source>
        <translation>Das Hilfsprogramm läuft nicht.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Helper is Ready</source>
        <translation>Das Hilfsprogramm ist bereit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Helper is not responding</source>
        <translation>Das Hilfsprogramm antwortet nicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Install p7zip-full to use 7z archives</source>
        <translation>Installieren Sie p7zip-full, um 7z-Archive zu verwenden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Install p7zip-full to restore or extract archives</source>
        <translation>Installieren Sie p7zip-full, um Archive wiederherzustellen oder zu entpacken</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Helper is Compacting your Trash</source>
        <translation>Das Hilfsprogramm komprimiert Ihren Papierkorb</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Items are being deleted.  Cancel will wait.</source>
        <translation>Objekte werden gelöscht. Abbrechen wartet, bis das Löschen beendet ist.</translation>
    </message>
    <message>
        <location filename="../src/pane/TrashPage.cpp" line="+196"/>
        <source>Could not restore “%1”: %2</source>
        <translation>„%1“ konnte nicht wiederhergestellt werden: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not delete “%1”: %2</source>
        <translation>„%1“ konnte nicht gelöscht werden: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not delete securely “%1”: %2</source>
        <translation>„%1“ konnte nicht sicher gelöscht werden: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not empty trash “%1”: %2</source>
        <translation>„%1“ konnte beim Leeren des Papierkorbs nicht gelöscht werden: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not extract “%1”: %2</source>
        <translation>„%1“ konnte nicht entpackt werden: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not put “%1” back in the Trash: %2</source>
        <translation>Konnte „%1“ nicht zurück in den Papierkorb legen: %2</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>“%1”</source>
        <translation>„%1“</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%1 and %Ln more</source>
        <translation>
            <numerusform>%1 und %Ln weiteres</numerusform>
            <numerusform>%1 und %Ln weitere</numerusform>
        </translation>
    </message>
    <message>
        <location line="+102"/>
        <source>Search by name or original location (Ctrl+F)</source>
        <translation>Nach Name oder ursprünglichem Ort suchen (Strg+F)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Sort &amp;By</source>
        <translation>Sortieren &amp;nach</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sort by</source>
        <translation>Sortieren nach</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sort the Trash by name, original location, deletion date or size</source>
        <translation>Den Papierkorb nach Name, ursprünglichem Ort, Löschdatum oder Größe sortieren</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>C&amp;lear Search</source>
        <translation>Suche &amp;leeren</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Items in your Trash</source>
        <translation>Objekte in Ihrem Papierkorb</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Trash operation progress</source>
        <translation>Fortschritt des Vorgangs im Papierkorb</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Outcome of the last operation</source>
        <translation>Ergebnis des letzten Vorgangs</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Move the items just restored back to the Trash (Ctrl+Z)</source>
        <translation>Die eben wiederhergestellten Objekte zurück in den Papierkorb legen (Strg+Z)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Put the selected items back where they were deleted from</source>
        <translation>Die gewählten Objekte dorthin zurücklegen, wo sie gelöscht wurden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete Securel&amp;y</source>
        <translation>Si&amp;cher löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>E&amp;xtract…</source>
        <translation>&amp;Entpacken …</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Unpack the selected packed items into a folder; they then leave the Trash</source>
        <translation>Die gewählten gepackten Objekte in einen Ordner entpacken; danach verlassen sie den Papierkorb</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show C&amp;ontents</source>
        <translation>&amp;Inhalt anzeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>E&amp;mpty Trash…</source>
        <translation>Papierkorb lee&amp;ren …</translation>
    </message>
    <message>
        <location line="+194"/>
        <source>Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Nothing in the Trash matches “%1”.</source>
        <translation>Nichts im Papierkorb passt zu „%1“.</translation>
    </message>
    <message>
        <location line="+289"/>
        <source>“%1” is no longer where it was restored to</source>
        <translation>„%1“ ist nicht mehr dort, wohin es wiederhergestellt wurde</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>“%1” is no longer in the Trash</source>
        <translation>„%1“ ist nicht mehr im Papierkorb</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>“%1” came back as “%2”</source>
        <translation>„%1“ heißt jetzt „%2“</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1: %2 of %3 done.</source>
        <translation>%1: %2 von %3 erledigt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Now at %1</source>
        <translation>Jetzt unter %1</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>… and %Ln more (see the log)</source>
        <translation>
            <numerusform>… und %Ln weiterer (siehe Protokoll)</numerusform>
            <numerusform>… und %Ln weitere (siehe Protokoll)</numerusform>
        </translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Undo Restore</source>
        <translation>Wiederherstellen rückgängig</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message numerus="yes">
        <location line="+24"/>
        <location line="+39"/>
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln Objekt</numerusform>
            <numerusform>%Ln Objekte</numerusform>
        </translation>
    </message>
    <message>
        <location line="-34"/>
        <source>Delete “%1” securely for good?</source>
        <translation>„%1“ sicher und endgültig löschen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete “%1” for good?</source>
        <translation>„%1“ endgültig löschen?</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Delete Items</source>
        <translation>Objekte löschen</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>Delete %1 securely for good?</source>
        <translation>%1 endgültig und sicher löschen?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Delete %1 for good?</source>
        <translation>%1 endgültig löschen?</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>Each item is overwritten before it is removed. This cannot be undone.</source>
        <translation>Jedes Objekt wird vor dem Entfernen überschrieben. Dies kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+41"/>
        <source>This cannot be undone.</source>
        <translation>Dies kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <location line="-33"/>
        <location line="+9"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Delete securely</source>
        <translation>Sicher löschen</translation>
    </message>
    <message>
        <location line="+22"/>
        <location line="+3"/>
        <location line="+9"/>
        <source>Empty Trash</source>
        <translation>Papierkorb leeren</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>Empty the Trash? %1, %2 will be deleted for good.</source>
        <translation>Papierkorb leeren? %1, %2 werden endgültig gelöscht.</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Extract Into a Folder (extracted items leave the Trash)</source>
        <translation>In einen Ordner entpacken (entpackte Objekte verlassen den Papierkorb)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select Folder</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Extract</source>
        <translation>Entpacken</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Contents of %1</source>
        <translation>Inhalt von %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Reading…</source>
        <translation>Wird gelesen …</translation>
    </message>
    <message numerus="yes">
        <location line="+28"/>
        <source>%Ln entries</source>
        <translation>
            <numerusform>%Ln Eintrag</numerusform>
            <numerusform>%Ln Einträge</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cannot list it: %1</source>
        <translation>Der Inhalt kann nicht aufgelistet werden: %1</translation>
    </message>
    <message>
        <location filename="../src/pane/SettingsPageLoginItems.cpp" line="+20"/>
        <source>Brellow could not be added to the programs started at login: %1</source>
        <translation>Brellow konnte nicht zu den Programmen hinzugefügt werden, die bei der Anmeldung starten: %1</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Brellow could not be removed from the programs started at login: %1</source>
        <translation>Brellow konnte nicht aus den Programmen entfernt werden, die bei der Anmeldung starten: %1</translation>
    </message>
    <message>
        <location filename="../src/pane/SettingsPage.cpp" line="+270"/>
        <source>%1 takes whole numbers from %2 to %3</source>
        <translation>%1 nimmt ganze Zahlen von %2 bis %3</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>The setting could not be stored in %1; the stored value is shown again.</source>
        <translation>Die Einstellung konnte nicht in %1 gespeichert werden; der gespeicherte Wert wird wieder angezeigt.</translation>
    </message>
</context>
<context>
    <name>brellow::Error</name>
    <message>
        <location filename="../src/pane/LoginItems.cpp" line="+148"/>
        <location filename="../src/shared/archive/ArchiveRestore.cpp" line="+47"/>
        <location filename="../src/shared/base/MyExtensions.cpp" line="+223"/>
        <location filename="../src/shared/files/NoReplaceFile.cpp" line="+86"/>
        <location line="+18"/>
        <source>cannot create %1</source>
        <translation>%1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <location filename="../src/shared/archive/ArchiveRestore.cpp" line="+29"/>
        <source>its trash info %1 could not be removed</source>
        <translation>seine Papierkorb-Information %1 konnte nicht entfernt werden</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the archive could not be removed afterwards</source>
        <translation>das Archiv konnte danach nicht entfernt werden</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>cannot copy it to %1</source>
        <translation>es kann nicht nach %1 kopiert werden</translation>
    </message>
    <message>
        <location line="+44"/>
        <location filename="../src/shared/archive/ArchiveUnpacking.cpp" line="+350"/>
        <location line="+10"/>
        <source>cannot read the work folder %1</source>
        <translation>der Arbeitsordner %1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>it does not hold the one item it is named after; use Extract instead</source>
        <translation>es enthält nicht das eine Objekt, nach dem es benannt ist; verwenden Sie stattdessen „Entpacken“</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>it has no trash info, so where it came from is unknown; use Extract instead</source>
        <translation>es hat keine Papierkorb-Information, daher ist unbekannt, woher es stammt; verwenden Sie stattdessen „Entpacken“</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+14"/>
        <source>its trash info names no place to restore it to</source>
        <translation>seine Papierkorb-Information nennt keinen Ort, an den es zurückgelegt werden kann</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>its trash info names a place outside its volume (%1)</source>
        <translation>seine Papierkorb-Information nennt einen Ort außerhalb seines Datenträgers (%1)</translation>
    </message>
    <message>
        <location filename="../src/shared/files/NoReplaceFile.cpp" line="-9"/>
        <location filename="../src/helper/PackedArchives.cpp" line="+684"/>
        <source>cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <location line="+15"/>
        <location filename="../src/helper/PackedArchives.cpp" line="+30"/>
        <source>no folder is known for %1</source>
        <translation>für %1 ist kein Ordner bekannt</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../src/helper/PackedArchives.cpp" line="-2"/>
        <source>cannot replace %1</source>
        <translation>%1 kann nicht ersetzt werden</translation>
    </message>
    <message>
        <location filename="../src/shared/settings/Preferences.cpp" line="+131"/>
        <source>%1 is not the user&apos;s</source>
        <translation>%1 gehört nicht dem Benutzer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is writable by others</source>
        <translation>%1 ist für andere beschreibbar</translation>
    </message>
    <message>
        <location filename="../src/pane/LoginItems.cpp" line="-19"/>
        <location filename="../src/shared/settings/Preferences.cpp" line="+10"/>
        <source>%1 is not known (no home folder)</source>
        <translation>%1 ist nicht bekannt (kein persönlicher Ordner)</translation>
    </message>
    <message>
        <location filename="../src/shared/settings/Preferences.cpp" line="+64"/>
        <source>%1 is not a JSON object</source>
        <translation>%1 ist kein JSON-Objekt</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>it cannot be opened or locked</source>
        <translation>es kann nicht geöffnet oder gesperrt werden</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>it is not a plain file</source>
        <translation>es ist keine normale Datei</translation>
    </message>
    <message>
        <location filename="../src/pane/LoginItems.cpp" line="-66"/>
        <location filename="../src/shared/files/SmallFile.cpp" line="+22"/>
        <location filename="../src/shared/platform/ProcessList.cpp" line="+65"/>
        <source>cannot read %1</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+60"/>
        <location line="+34"/>
        <location filename="../src/shared/files/SmallFile.cpp" line="-5"/>
        <source>%1 is missing</source>
        <translation>%1 fehlt</translation>
    </message>
    <message>
        <location line="-31"/>
        <source>%1 is not UTF-8</source>
        <translation>%1 ist kein UTF-8</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>%1 changed meanwhile</source>
        <translation>%1 hat sich inzwischen geändert</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>cannot remove %1</source>
        <translation>%1 kann nicht entfernt werden</translation>
    </message>
    <message>
        <location filename="../src/shared/files/SmallFile.cpp" line="+1"/>
        <source>%1 is not a plain file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 is too large</source>
        <translation>%1 ist zu groß</translation>
    </message>
    <message>
        <location filename="../src/shared/archive/ArchiveRestore.cpp" line="+108"/>
        <source>the removal tool could not be started</source>
        <translation>das Löschprogramm konnte nicht gestartet werden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the removal tool ended with %2</source>
        <translation>das Löschprogramm endete mit %2</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Install p7zip-full to restore or extract archives</source>
        <translation>Installieren Sie p7zip-full, um Archive wiederherzustellen oder zu entpacken</translation>
    </message>
    <message>
        <location filename="../src/pane/TrashPage.cpp" line="-62"/>
        <source>it is not packed; use Restore instead</source>
        <translation>es ist nicht gepackt; verwenden Sie stattdessen „Wiederherstellen“</translation>
    </message>
    <message>
        <location filename="../src/shared/archive/ArchiverListing.cpp" line="+102"/>
        <source>no pipe for the archiver %1</source>
        <translation>keine Pipe für das Packprogramm %1</translation>
    </message>
    <message>
        <location line="+118"/>
        <source>the archiver cannot read it (%2)</source>
        <translation>das Packprogramm kann es nicht lesen (%2)</translation>
    </message>
    <message>
        <location filename="../src/shared/archive/ArchiveUnpacking.cpp" line="-302"/>
        <source>it is encrypted; extract it with 7za yourself</source>
        <translation>es ist verschlüsselt; entpacken Sie es selbst mit 7za</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it holds anti-items (entries that delete files where it is unpacked); it is not unpacked</source>
        <translation>es enthält Anti-Einträge (Einträge, die beim Entpacken Dateien löschen); es wird nicht entpackt</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the free space in %1 cannot be read</source>
        <translation>der freie Speicherplatz in %1 kann nicht ermittelt werden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>it unpacks to %2 but only %3 are free in %1</source>
        <translation>es entpackt sich zu %2, aber in %1 sind nur %3 frei</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>it holds %2 entries but only %3 more fit in %1</source>
        <translation>es enthält %2 Einträge, aber in %1 passen nur noch %3</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>cannot create a work folder in %1</source>
        <translation>in %1 kann kein Arbeitsordner angelegt werden</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>cannot give the link %1 its target back</source>
        <translation>der Verknüpfung %1 kann ihr Ziel nicht zurückgegeben werden</translation>
    </message>
    <message>
        <location filename="../src/pane/LoginItems.cpp" line="-31"/>
        <location filename="../src/shared/archive/ArchiveUnpacking.cpp" line="+3"/>
        <location line="+113"/>
        <location filename="../src/shared/files/RegularFile.cpp" line="+20"/>
        <location filename="../src/shared/trash/Trashing.cpp" line="+146"/>
        <source>cannot open %1</source>
        <translation>%1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <location filename="../src/shared/archive/ArchiveUnpacking.cpp" line="-80"/>
        <source>cannot write %1 to disk</source>
        <translation>%1 kann nicht auf den Datenträger geschrieben werden</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>cannot move %2 into %1</source>
        <translation>%2 kann nicht nach %1 verschoben werden</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>its entry %1 lies inside a link that the archive holds too; it is not unpacked</source>
        <translation>sein Eintrag %1 liegt in einer Verknüpfung, die das Archiv ebenfalls enthält; es wird nicht entpackt</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>the archiver ended with %2</source>
        <translation>das Packprogramm endete mit %2</translation>
    </message>
    <message>
        <location filename="../src/shared/process/ChildProcess.cpp" line="+51"/>
        <source>signal %1</source>
        <translation>Signal %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>exit status %1</source>
        <translation>Exit-Status %1</translation>
    </message>
    <message>
        <location line="+16"/>
        <location filename="../src/shared/process/DetachedProcess.cpp" line="+87"/>
        <source>%1 could not be started</source>
        <translation>%1 konnte nicht gestartet werden</translation>
    </message>
    <message>
        <location filename="../src/shared/files/RegularFile.cpp" line="-3"/>
        <source>it is a symbolic link</source>
        <translation>es ist eine symbolische Verknüpfung</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
    <message>
        <location filename="../src/shared/trash/Removal.cpp" line="+65"/>
        <source>it is or holds a mount point (%1)</source>
        <translation>es ist oder enthält einen Einhängepunkt (%1)</translation>
    </message>
    <message>
        <location filename="../src/shared/archive/ArchiveRestore.cpp" line="-37"/>
        <source>it has no trash info, so where it came from is unknown</source>
        <translation>es hat keine Papierkorb-Information, daher ist unbekannt, woher es stammt</translation>
    </message>
    <message>
        <location filename="../src/shared/trash/Trashing.cpp" line="-63"/>
        <source>the volume at %1 has no Trash folder of yours</source>
        <translation>der Datenträger unter %1 hat keinen Papierkorb von Ihnen</translation>
    </message>
    <message>
        <location line="+53"/>
        <location line="+3"/>
        <source>cannot find %1</source>
        <translation>%1 ist nicht zu finden</translation>
    </message>
    <message>
        <location filename="../src/shared/archive/ArchiveRestore.cpp" line="+19"/>
        <location filename="../src/shared/trash/Trashing.cpp" line="+10"/>
        <source>it lies on another file system than %1</source>
        <translation>es liegt auf einem anderen Dateisystem als %1</translation>
    </message>
    <message>
        <location filename="../src/shared/trash/Trashing.cpp" line="+26"/>
        <source>cannot move %1 into the Trash</source>
        <translation>%1 kann nicht in den Papierkorb verschoben werden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>no free name for %1 in the Trash</source>
        <translation>kein freier Name für %1 im Papierkorb</translation>
    </message>
</context>
<context>
    <name>brellow::PaneControls</name>
    <message>
        <location filename="../src/pane/PaneControls.cpp" line="+30"/>
        <source>St&amp;art</source>
        <translation>Sta&amp;rten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sto&amp;p</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Compact Now</source>
        <translation>&amp;Jetzt komprimieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ca&amp;ncel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
</context>
<context>
    <name>brellow::PassNotice</name>
    <message>
        <location filename="../src/shared/reports/PassNotice.cpp" line="+72"/>
        <source>Brellow could not pack the Trash</source>
        <translation>Brellow konnte den Papierkorb nicht packen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is nearly full</source>
        <translation>%1 ist fast voll</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Freed %1 on %2 by packing the Trash</source>
        <translation>%1 auf %2 durch Packen des Papierkorbs freigegeben</translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>Removed %n old archive(s) from the Trash</source>
        <translation>
            <numerusform>%n altes Archiv aus dem Papierkorb entfernt</numerusform>
            <numerusform>%n alte Archive aus dem Papierkorb entfernt</numerusform>
        </translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The archiver %1 is missing. Install Brellow again to bring it back.</source>
        <translation>Das Packprogramm %1 fehlt. Installieren Sie Brellow erneut, um es wiederherzustellen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Some items of the Trash could not be packed. Empty the Trash or free some space on %1.</source>
        <translation>Einige Objekte im Papierkorb konnten nicht gepackt werden. Leeren Sie den Papierkorb oder schaffen Sie Platz auf %1.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The disk was nearly full.</source>
        <translation>Der Datenträger war fast voll.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>They were the oldest archives, removed to keep the Trash within its size limit.</source>
        <translation>Es waren die ältesten Archive; sie wurden entfernt, damit der Papierkorb seine Größengrenze einhält.</translation>
    </message>
</context>
<context>
    <name>brellow::PassSummary</name>
    <message numerus="yes">
        <location filename="../src/cli/HelperCommands.cpp" line="+85"/>
        <location filename="../src/shared/reports/PassSummary.cpp" line="+220"/>
        <source>%Ln item(s) packed</source>
        <translation>
            <numerusform>%Ln Objekt gepackt</numerusform>
            <numerusform>%Ln Objekte gepackt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <location filename="../src/shared/reports/PassSummary.cpp" line="+1"/>
        <source>%Ln old archive(s) removed</source>
        <translation>
            <numerusform>%Ln altes Archiv entfernt</numerusform>
            <numerusform>%Ln alte Archive entfernt</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/shared/reports/PassSummary.cpp" line="-174"/>
        <source>an unknown time</source>
        <translation>zu unbekannter Zeit</translation>
    </message>
    <message>
        <location line="+166"/>
        <source>%1 was restored from the Trash by another program and unpacked</source>
        <translation>%1 wurde von einem anderen Programm aus dem Papierkorb wiederhergestellt und entpackt</translation>
    </message>
    <message numerus="yes">
        <location line="+10"/>
        <source>%Ln archive(s) removed for the size limit</source>
        <translation>
            <numerusform>%Ln Archiv wegen der Größengrenze entfernt</numerusform>
            <numerusform>%Ln Archive wegen der Größengrenze entfernt</numerusform>
        </translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Last pass %1 (cancelled): %2</source>
        <translation>Letzter Durchlauf %1 (abgebrochen): %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last pass %1: %2</source>
        <translation>Letzter Durchlauf %1: %2</translation>
    </message>
    <message numerus="yes">
        <location line="-167"/>
        <source>%Ln still being written</source>
        <translation>
            <numerusform>%Ln wird noch geschrieben</numerusform>
            <numerusform>%Ln werden noch geschrieben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln special file(s)</source>
        <translation>
            <numerusform>%Ln Spezialdatei</numerusform>
            <numerusform>%Ln Spezialdateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln changed while packed</source>
        <translation>
            <numerusform>%Ln beim Packen geändert</numerusform>
            <numerusform>%Ln beim Packen geändert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln failure(s)</source>
        <translation>
            <numerusform>%Ln Fehlschlag</numerusform>
            <numerusform>%Ln Fehlschläge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln holding a mount point</source>
        <translation>
            <numerusform>%Ln mit einem Einhängepunkt</numerusform>
            <numerusform>%Ln mit Einhängepunkten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln hidden item(s)</source>
        <translation>
            <numerusform>%Ln verborgenes Objekt</numerusform>
            <numerusform>%Ln verborgene Objekte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln archive(s) of your own</source>
        <translation>
            <numerusform>%Ln eigenes Archiv</numerusform>
            <numerusform>%Ln eigene Archive</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln item(s) left in the Trash: %1</source>
        <translation>
            <numerusform>%Ln Objekt im Papierkorb verblieben: %1</numerusform>
            <numerusform>%Ln Objekte im Papierkorb verblieben: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::ProgressReport</name>
    <message>
        <location filename="../src/shared/reports/ProgressReport.cpp" line="+70"/>
        <source>Packing %1 (%2 of %3)</source>
        <translation>%1 wird gepackt (%2 von %3)</translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>Packing %1 and %Ln more (%2 of %3)</source>
        <translation>
            <numerusform>%1 und %Ln weiteres werden gepackt (%2 von %3)</numerusform>
            <numerusform>%1 und %Ln weitere werden gepackt (%2 von %3)</numerusform>
        </translation>
    </message>
    <message>
        <location line="-5"/>
        <source>Removing old archives (%2 of %3): %1</source>
        <translation>Alte Archive werden entfernt (%2 von %3): %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Removing archives over the Trash&apos;s size limit (%2 of %3): %1</source>
        <translation>Archive über der Größengrenze des Papierkorbs werden entfernt (%2 von %3): %1</translation>
    </message>
</context>
<context>
    <name>brellow::SettingsWindow</name>
    <message>
        <location filename="../src/pane/SettingsWindow.cpp" line="+49"/>
        <source>Brellow</source>
        <translation>Brellow</translation>
    </message>
</context>
<context>
    <name>brellow::SpaceSaved</name>
    <message numerus="yes">
        <location filename="../src/shared/trash/SpaceSaved.cpp" line="+49"/>
        <source>Saved %1 in %Ln archive(s)</source>
        <translation>
            <numerusform>%1 in %Ln Archiv eingespart</numerusform>
            <numerusform>%1 in %Ln Archiven eingespart</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="-4"/>
        <source>Saved nothing (the archives take %1 more) in %Ln archive(s)</source>
        <translation>
            <numerusform>Nichts in %Ln Archiv eingespart (es belegt %1 mehr)</numerusform>
            <numerusform>Nichts in %Ln Archiven eingespart (sie belegen %1 mehr)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::TrashTableModel</name>
    <message>
        <location filename="../src/pane/TrashTableModel.cpp" line="+394"/>
        <source>(its trash info cannot be read)</source>
        <translation>(seine Papierkorb-Information kann nicht gelesen werden)</translation>
    </message>
    <message>
        <location line="-45"/>
        <source>Your Trash is empty</source>
        <translation>Ihr Papierkorb ist leer</translation>
    </message>
    <message numerus="yes">
        <location line="+17"/>
        <source>%Ln item(s)</source>
        <translation>
            <numerusform>%Ln Objekt</numerusform>
            <numerusform>%Ln Objekte</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>, %1 saved by packing</source>
        <translation>, %1 durch Packen eingespart</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>; %1 shown</source>
        <translation>; %1 angezeigt</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>Packed into %1</source>
        <translation>Gepackt in %1</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Original Location</source>
        <translation>Ursprünglicher Ort</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Packed</source>
        <translation>Gepackt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Expires</source>
        <translation>Läuft ab</translation>
    </message>
</context>
<context>
    <name>brellow::UserLanguage</name>
    <message numerus="yes">
        <location filename="../src/shared/qt/UserLanguage.cpp" line="+114"/>
        <source>%n byte(s)</source>
        <translation>
            <numerusform>%n Byte</numerusform>
            <numerusform>%n Bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brellow::cli</name>
    <message>
        <location filename="../src/cli/CommandLine.cpp" line="+25"/>
        <source>Usage: brellow status
Asks the helper for its state and prints &quot;ready&quot;, &quot;compacting&quot; or &quot;not running&quot;;
then the last pass, each Trash folder&apos;s disk space and size limit, and the space
the archives save.
Exit status 0 when the helper answered, 3 when none answered within a second.
</source>
        <translation>Aufruf: brellow status
Fragt das Hilfsprogramm nach seinem Zustand und gibt „bereit“, „komprimiert gerade“ oder
„läuft nicht“ aus; dann den letzten Durchlauf, den belegten Platz und die Größengrenze
jedes Papierkorb-Ordners und den Platz, den die Archive einsparen.
Rückgabewert 0, wenn das Hilfsprogramm geantwortet hat, 3, wenn binnen einer Sekunde keines
geantwortet hat.
</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Usage: brellow compact [--wait]
Asks the helper to compact the Trash now.
  --wait  wait until the pass has ended, showing its progress and printing each
          item as it is packed
Exit status 3 when no helper is running.
</source>
        <translation>Aufruf: brellow compact [--wait]
Bittet das Hilfsprogramm, den Papierkorb jetzt zu komprimieren.
  --wait  warten, bis der Durchlauf beendet ist, dabei seinen Fortschritt zeigen und jedes
          Objekt ausgeben, sobald es gepackt ist
Rückgabewert 3, wenn kein Hilfsprogramm läuft.
</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Usage: brellow cancel
Asks the helper to stop its running pass. Items already packed stay packed.
Exit status 3 when no helper is running.
</source>
        <translation>Aufruf: brellow cancel
Bittet das Hilfsprogramm, seinen laufenden Durchlauf abzubrechen. Bereits gepackte Objekte
bleiben gepackt.
Rückgabewert 3, wenn kein Hilfsprogramm läuft.
</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Usage: brellow quit
Asks the helper to end, at once or when its running pass has ended.
Exit status 3 when no helper is running.
</source>
        <translation>Aufruf: brellow quit
Bittet das Hilfsprogramm, sich zu beenden, sofort oder sobald sein laufender Durchlauf
beendet ist.
Rückgabewert 3, wenn kein Hilfsprogramm läuft.
</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Usage: brellow extract NAME... [-o DIR [--parents]] [--all | --newest]
Extracts archives of your Trash folders into DIR (default: the current folder) and removes
each archive whose entries all arrived, plainly or securely as your settings say. Nothing in
DIR is replaced: an entry whose name is taken gets a free one (&quot;NAME (extracted).EXT&quot;).
NAME is an item&apos;s name, or an archive&apos;s name or path, as `brellow list` shows them; only
archives in your Trash folders are accepted, and nothing is extracted unless every NAME
names one. Exit status 1 when an archive could not be found, extracted or removed.
  -o DIR     the folder to extract into (it must exist)
  --parents  make DIR and its missing parents
  --all      take every archive a NAME names
  --newest   of several archives a NAME names, take the newest
</source>
        <translation>Aufruf: brellow extract NAME … [-o ORDNER [--parents]] [--all | --newest]
Entpackt Archive Ihrer Papierkorb-Ordner nach ORDNER (vorgegeben: der aktuelle Ordner) und
entfernt jedes Archiv, dessen Einträge alle angekommen sind, einfach oder sicher, wie Ihre
Einstellungen es vorgeben. In ORDNER wird nichts ersetzt: Ein Eintrag, dessen Name vergeben
ist, erhält einen freien („NAME (extracted).EXT“).
NAME ist der Name eines Objekts oder der Name oder Pfad eines Archivs, wie `brellow list`
sie anzeigt; nur Archive in Ihren Papierkorb-Ordnern werden angenommen, und nichts wird
entpackt, solange nicht jeder NAME eines bezeichnet. Rückgabewert 1, wenn ein Archiv nicht
gefunden, entpackt oder entfernt werden konnte.
  -o ORDNER  der Ordner, in den entpackt wird (er muss existieren)
  --parents  ORDNER und seine fehlenden übergeordneten Ordner anlegen
  --all      jedes Archiv nehmen, das ein NAME bezeichnet
  --newest   von mehreren Archiven, die ein NAME bezeichnet, das neueste nehmen
</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Usage: brellow restore [--all | --newest] NAME...
       brellow restore --original [--all] PATH...
Puts each item back where it was trashed from: a packed item out of its archive, which
is then removed, any other item moved back.
Nothing there is replaced: a taken name gets a free one (&quot;NAME (restored).EXT&quot;). Prints
where each item went, or why not, one line each with full paths, and goes on past a failure.
NAME is an item&apos;s name, or an archive&apos;s name or path, as `brellow list` shows them; a NAME
of several items lists them and restores none of them unless --all or --newest is given.
  --original  name items by the path they were trashed from; of several archives of
              one path the newest is restored
  --all       restore every archive a NAME or PATH names
  --newest    of several archives a NAME names, restore the newest
Exit status 1 when any could not be found or restored, 2 for bad usage.
</source>
        <translation>Aufruf: brellow restore [--all | --newest] NAME …
       brellow restore --original [--all] PFAD …
Legt jedes Objekt dorthin zurück, wo es gelöscht wurde: ein gepacktes aus seinem Archiv,
das danach entfernt wird, jedes andere verschoben. Dort wird nichts ersetzt: Ein vergebener Name erhält einen freien
(„NAME (restored).EXT“). Gibt aus, wohin jedes Objekt gelangt ist oder warum nicht, je eine
Zeile mit vollständigen Pfaden, und macht nach einem Fehlschlag weiter.
NAME ist der Name eines Objekts oder der Name oder Pfad eines Archivs, wie `brellow list`
sie anzeigt; ein NAME mehrerer Objekte listet diese auf und stellt keines davon wieder her,
außer mit --all oder --newest.
  --original  Objekte über den Pfad bezeichnen, aus dem sie gelöscht wurden; von mehreren
              Archiven eines Pfades wird das neueste wiederhergestellt
  --all       jedes Archiv wiederherstellen, das ein NAME oder PFAD bezeichnet
  --newest    von mehreren Archiven, die ein NAME bezeichnet, das neueste wiederherstellen
Rückgabewert 1, wenn eines nicht gefunden oder wiederhergestellt werden konnte, 2 bei
falschem Aufruf.
</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Usage: brellow start
Starts the helper from this installation, detached, unless one of yours runs already, as
the login item does.
Exit status 1 when it could not be started.
</source>
        <translation>Aufruf: brellow start
Startet das Hilfsprogramm dieser Installation, losgelöst, sofern nicht bereits eines von
Ihnen läuft, so wie es der Anmeldeeintrag tut.
Rückgabewert 1, wenn es nicht gestartet werden konnte.
</translation>
    </message>
    <message>
        <location line="-70"/>
        <source>Usage: brellow list [--packed] [--archives] [--json] [NAME...]
Lists the items of your Trash folders, packed or not, by deletion date, oldest first.
On a terminal it shows a table with a header: each item&apos;s name, size, packed size,
deletion date, when the helper removes it as old (while your settings remove old
archives) and where it was trashed from. Elsewhere it prints one line per item, in
English, fields separated by tabs: the item&apos;s name, size (&quot;PACKED of ORIGINAL&quot; for a
packed item, its own size for the others), deletion date, the item&apos;s original path and
when the helper removes it as old (&quot;never&quot; while your settings keep old archives; &quot;-&quot;
for what is unknown). With NAMEs, only the items they name (an item&apos;s name, an archive&apos;s
name or path). Unusual bytes in names are shown escaped (\xNN, \t, \n, \\).
  --packed    only the items packed into archives
  --archives  show the names the items have in the Trash (an archive&apos;s own name)
  --json      print a JSON array of objects with name, itemName, path, size, originalSize,
              packed, deletionDate, originalPath, itemPath and expires (sizes in bytes;
              expires is null when the item is never removed as old)
</source>
        <translation>Aufruf: brellow list [--packed] [--archives] [--json] [NAME …]
Listet die Objekte Ihrer Papierkorb-Ordner auf, gepackt oder nicht, nach Löschdatum, die
ältesten zuerst. Auf einem Terminal als Tabelle mit Kopfzeile: Name, Größe, gepackte Größe,
Löschdatum jedes Objekts, wann das Hilfsprogramm es als altes entfernt (solange Ihre
Einstellungen alte Archive entfernen) und woher es gelöscht wurde. Sonst eine Zeile pro
Objekt, auf Englisch, die Felder durch Tabulatoren getrennt: der Name des Objekts, die Größe
(„GEPACKT of ORIGINAL“ für ein gepacktes Objekt, die eigene Größe für die anderen), das
Löschdatum, der ursprüngliche Pfad des Objekts und wann das Hilfsprogramm es als altes
entfernt („never“, solange Ihre Einstellungen alte Archive behalten; „-“ für Unbekanntes).
Mit NAMEN nur die Objekte, die sie bezeichnen (den Namen eines Objekts, den Namen oder Pfad
eines Archivs). Ungewöhnliche Bytes in Namen werden maskiert angezeigt (\xNN, \t, \n, \\).
  --packed    nur die in Archive gepackten Objekte
  --archives  die Namen anzeigen, die die Objekte im Papierkorb haben (den eigenen eines Archivs)
  --json      ein JSON-Array von Objekten mit name, itemName, path, size, originalSize,
              packed, deletionDate, originalPath, itemPath und expires ausgeben (Größen in
              Bytes; expires ist null, wenn das Objekt nie als altes entfernt wird)
</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>Usage: brellow empty [--older-than DAYS] [--yes]
Deletes every item of your Trash folders for good, packed or not, plainly or securely as
your settings say, with its trash info. On a terminal it asks first, naming the count and
the size; elsewhere it deletes nothing unless --yes is given. Prints each item removed,
and why for each one kept (nothing is removed through a mount point).
  --older-than DAYS  only the items deleted more than DAYS days ago
  --yes              do not ask
Exit status 1 when an item could not be removed, 2 for bad usage or when it would have
to ask without a terminal.
</source>
        <translation>Aufruf: brellow empty [--older-than TAGE] [--yes]
Löscht jedes Objekt Ihrer Papierkorb-Ordner endgültig, gepackt oder nicht, einfach oder
sicher, wie Ihre Einstellungen es sagen, mit seiner Papierkorb-Information. Auf einem
Terminal fragt es zuerst und nennt Anzahl und Größe; sonst löscht es nichts ohne --yes. Gibt
jedes entfernte Objekt aus und für jedes behaltene den Grund (durch einen Einhängepunkt
wird nichts entfernt).
  --older-than TAGE  nur die Objekte, die vor mehr als TAGE Tagen gelöscht wurden
  --yes              nicht fragen
Rückgabewert 1, wenn ein Objekt nicht entfernt werden konnte, 2 bei falschem Aufruf oder
wenn ohne Terminal gefragt werden müsste.
</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Usage: brellow rm [--all | --newest] [--yes] NAME...
Deletes the items NAMEs name from your Trash folders for good, packed or not, plainly or
securely as your settings say, with their trash info. On a terminal it asks first, naming
the count and the size; elsewhere it deletes nothing unless --yes is given. Prints each
item removed, and why for each one kept (nothing is removed through a mount point).
NAME is an item&apos;s name, or an archive&apos;s name or path, as `brellow list` shows them; a NAME
of several items lists them and deletes none of them unless --all or --newest is given.
  --all     delete every item a NAME names
  --newest  of several items a NAME names, delete the newest
  --yes     do not ask
Exit status 1 when a NAME names nothing or an item could not be removed, 2 for bad usage
or when it would have to ask without a terminal.
</source>
        <translation>Aufruf: brellow rm [--all | --newest] [--yes] NAME …
Löscht die Objekte, die die NAMEN bezeichnen, endgültig aus Ihren Papierkorb-Ordnern,
gepackt oder nicht, einfach oder sicher, wie Ihre Einstellungen es sagen, mit ihrer
Papierkorb-Information. Auf einem Terminal fragt es zuerst und nennt Anzahl und Größe; sonst
löscht es nichts ohne --yes. Gibt jedes entfernte Objekt aus und für jedes behaltene den
Grund (durch einen Einhängepunkt wird nichts entfernt).
NAME ist der Name eines Objekts oder der Name oder Pfad eines Archivs, wie `brellow list`
sie anzeigt; ein NAME mehrerer Objekte listet diese auf und löscht keines davon, außer mit
--all oder --newest.
  --all     jedes Objekt löschen, das ein NAME bezeichnet
  --newest  von mehreren Objekten, die ein NAME bezeichnet, das neueste löschen
  --yes     nicht fragen
Rückgabewert 1, wenn ein NAME nichts bezeichnet oder ein Objekt nicht entfernt werden
konnte, 2 bei falschem Aufruf oder wenn ohne Terminal gefragt werden müsste.
</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Usage: brellow COMMAND [OPTIONS]
       brellow --version
Talks to the Brellow helper, which packs the items of your Trash into archives.

Commands:
  status                       print whether the helper is ready, compacting or not running
  start                        start the helper unless it runs
  compact [--wait]             compact the Trash now
  cancel                       stop the running pass
  quit                         end the helper
  list [--packed] [--archives] [--json] [NAME...]
                               list the items of your Trash folders
  extract NAME... [-o DIR]     extract archives and remove them from the Trash
  restore NAME...              put archived items back where they were trashed from
  restore --original PATH...   the same, naming items by their original path
  rm NAME... [--yes]           delete items from the Trash for good
  empty [--older-than DAYS] [--yes]
                               delete every item (or the old ones) for good
  help [COMMAND]               describe the program or a command

NAME is an item&apos;s own name (notes.txt), or its archive&apos;s name or path (notes.txt.zip).
`brellow help COMMAND` or `brellow COMMAND --help` describes a command. Exit status, for
every command: 0 success, 1 failure, 2 bad usage, 3 no helper running.
</source>
        <translation>Aufruf: brellow BEFEHL [OPTIONEN]
       brellow --version
Spricht mit dem Hilfsprogramm von Brellow, das die Objekte Ihres Papierkorbs in Archive
packt.

Befehle:
  status                       ausgeben, ob das Hilfsprogramm bereit ist, gerade komprimiert
                               oder nicht läuft
  start                        das Hilfsprogramm starten, sofern es nicht läuft
  compact [--wait]             den Papierkorb jetzt komprimieren
  cancel                       den laufenden Durchlauf abbrechen
  quit                         das Hilfsprogramm beenden
  list [--packed] [--archives] [--json] [NAME …]
                               die Objekte Ihrer Papierkorb-Ordner auflisten
  extract NAME … [-o ORDNER]   Archive entpacken und aus dem Papierkorb entfernen
  restore NAME …               archivierte Objekte dorthin zurücklegen, wo sie gelöscht wurden
  restore --original PFAD …    dasselbe, die Objekte über ihren ursprünglichen Pfad bezeichnet
  rm NAME … [--yes]            Objekte endgültig aus dem Papierkorb löschen
  empty [--older-than TAGE] [--yes]
                               jedes Objekt (oder die alten) endgültig löschen
  help [BEFEHL]                das Programm oder einen Befehl beschreiben

NAME ist der eigene Name eines Objekts (notizen.txt) oder der Name oder Pfad seines Archivs
(notizen.txt.zip). `brellow help BEFEHL` oder `brellow BEFEHL --help` beschreibt einen
Befehl. Rückgabewert für jeden Befehl: 0 Erfolg, 1 Fehlschlag, 2 falscher Aufruf, 3 kein
Hilfsprogramm läuft.
</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>extract: -o needs a folder</source>
        <translation>extract: -o braucht einen Ordner</translation>
    </message>
    <message>
        <location line="+57"/>
        <location line="+30"/>
        <location line="+34"/>
        <source>%1: unknown option %2</source>
        <translation>%1: unbekannte Option %2</translation>
    </message>
    <message>
        <location line="-63"/>
        <source>%1: unexpected argument %2</source>
        <translation>%1: unerwartetes Argument %2</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>extract: -o given twice</source>
        <translation>extract: -o wurde zweimal angegeben</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>%1: give --all or --newest, not both</source>
        <translation>%1: geben Sie --all oder --newest an, nicht beides</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>extract: --parents goes with -o DIR</source>
        <translation>extract: --parents gehört zu -o ORDNER</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>restore: name at least one original path</source>
        <translation>restore: nennen Sie mindestens einen ursprünglichen Pfad</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1: name at least one item or archive</source>
        <translation>%1: nennen Sie mindestens ein Objekt oder Archiv</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>empty: --older-than needs a whole number of days</source>
        <translation>empty: --older-than braucht eine ganze Zahl von Tagen</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>help: name at most one command</source>
        <translation>help: nennen Sie höchstens einen Befehl</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>help: unknown command %1 (see brellow help)</source>
        <translation>help: unbekannter Befehl %1 (siehe brellow help)</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>no command given (see brellow --help)</source>
        <translation>kein Befehl angegeben (siehe brellow --help)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>unknown command %1; did you mean %2? (see brellow --help)</source>
        <translation>unbekannter Befehl %1; meinten Sie %2? (siehe brellow --help)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>unknown command %1 (see brellow --help)</source>
        <translation>unbekannter Befehl %1 (siehe brellow --help)</translation>
    </message>
    <message>
        <location filename="../src/cli/HelperCommands.cpp" line="-4"/>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message numerus="yes">
        <location line="+7"/>
        <source>%Ln item(s) left in the Trash</source>
        <translation>
            <numerusform>%Ln Objekt im Papierkorb verblieben</numerusform>
            <numerusform>%Ln Objekte im Papierkorb verblieben</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+10"/>
        <source>Compacting: %1 of %Ln item(s) done</source>
        <translation>
            <numerusform>Komprimieren: %1 von %Ln Objekt erledigt</numerusform>
            <numerusform>Komprimieren: %1 von %Ln Objekten erledigt</numerusform>
        </translation>
    </message>
    <message>
        <location line="+31"/>
        <source>packed %1 -&gt; %2</source>
        <translation>%1 gepackt -&gt; %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>removed old archive %1</source>
        <translation>altes Archiv %1 entfernt</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no longer in the Trash: %1</source>
        <translation>nicht mehr im Papierkorb: %1</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>7z archives are chosen, but the archiver %1 is missing: passes make zip archives; install p7zip-full</source>
        <translation>7z-Archive sind gewählt, aber das Archivprogramm %1 fehlt: Durchläufe erstellen zip-Archive; installieren Sie p7zip-full</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>not running</source>
        <translation>läuft nicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start it with: brellow start</source>
        <translation>Starten Sie es mit: brellow start</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ready</source>
        <translation>bereit</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>compacting</source>
        <translation>komprimiert gerade</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>left in the Trash: %1</source>
        <translation>im Papierkorb verblieben: %1</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>the helper stopped answering before its pass ended</source>
        <translation>das Hilfsprogramm hat vor dem Ende seines Durchlaufs aufgehört zu antworten</translation>
    </message>
    <message>
        <location line="+17"/>
        <location line="+11"/>
        <source>no helper is running</source>
        <translation>kein Hilfsprogramm läuft</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the helper ends when its running pass has ended</source>
        <translation>das Hilfsprogramm beendet sich, sobald sein laufender Durchlauf beendet ist</translation>
    </message>
    <message>
        <location filename="../src/cli/main.cpp" line="+42"/>
        <source>cannot reach the D-Bus session bus: %1</source>
        <translation>der D-Bus-Sitzungsbus ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>the helper is running already</source>
        <translation>das Hilfsprogramm läuft bereits</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+8"/>
        <source>started the helper</source>
        <translation>das Hilfsprogramm wurde gestartet</translation>
    </message>
    <message>
        <location filename="../src/cli/TrashCommands.cpp" line="+112"/>
        <source>an unknown folder</source>
        <translation>einem unbekannten Ordner</translation>
    </message>
    <message>
        <location line="-20"/>
        <location line="+275"/>
        <source>nothing in your Trash folders is named %1</source>
        <translation>nichts in Ihren Papierkorb-Ordnern heißt %1</translation>
    </message>
    <message>
        <location line="-258"/>
        <source>deleted %1</source>
        <translation>gelöscht %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>deleted at an unknown time</source>
        <translation>gelöscht zu unbekannter Zeit</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>from %1</source>
        <translation>aus %1</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>the archiver %1 is missing; install p7zip-full</source>
        <translation>das Archivprogramm %1 fehlt; installieren Sie p7zip-full</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>there is no folder %1 (give --parents to make it)</source>
        <translation>es gibt keinen Ordner %1 (geben Sie --parents an, um ihn anzulegen)</translation>
    </message>
    <message numerus="yes">
        <location line="-111"/>
        <source>%1 names %Ln item(s) in your Trash; none was restored (give --newest, --all or an archive&apos;s path):</source>
        <translation>
            <numerusform>%1 bezeichnet %Ln Objekt in Ihrem Papierkorb; keines wurde wiederhergestellt (geben Sie --newest, --all oder den Pfad eines Archivs an):</numerusform>
            <numerusform>%1 bezeichnet %Ln Objekte in Ihrem Papierkorb; keines wurde wiederhergestellt (geben Sie --newest, --all oder den Pfad eines Archivs an):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%1 names %Ln item(s) in your Trash; none was extracted (give --newest, --all or an archive&apos;s path):</source>
        <translation>
            <numerusform>%1 bezeichnet %Ln Objekt in Ihrem Papierkorb; keines wurde entpackt (geben Sie --newest, --all oder den Pfad eines Archivs an):</numerusform>
            <numerusform>%1 bezeichnet %Ln Objekte in Ihrem Papierkorb; keines wurde entpackt (geben Sie --newest, --all oder den Pfad eines Archivs an):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%1 names %Ln item(s) in your Trash; none was removed (give --newest, --all or its path in the Trash):</source>
        <translation>
            <numerusform>%1 bezeichnet %Ln Objekt in Ihrem Papierkorb; keines wurde entfernt (geben Sie --newest, --all oder seinen Pfad im Papierkorb an):</numerusform>
            <numerusform>%1 bezeichnet %Ln Objekte in Ihrem Papierkorb; keines wurde entfernt (geben Sie --newest, --all oder seinen Pfad im Papierkorb an):</numerusform>
        </translation>
    </message>
    <message>
        <location line="+129"/>
        <source>restored %1 -&gt; %2 (%3 was taken)</source>
        <translation>%1 wiederhergestellt -&gt; %2 (%3 war belegt)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>restored %1 -&gt; %2</source>
        <translation>%1 wiederhergestellt -&gt; %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>extracted %1 -&gt; %2</source>
        <translation>%1 entpackt -&gt; %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>could not restore %1: %2; it stays in the Trash</source>
        <translation>%1 konnte nicht wiederhergestellt werden: %2; es bleibt im Papierkorb</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>could not restore %1: %2; the archive is kept</source>
        <translation>%1 konnte nicht wiederhergestellt werden: %2; das Archiv bleibt erhalten</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>could not extract %1: %2; the archive is kept</source>
        <translation>%1 konnte nicht entpackt werden: %2; das Archiv bleibt erhalten</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>nothing in your Trash folders was trashed from %1</source>
        <translation>nichts in Ihren Papierkorb-Ordnern wurde aus %1 gelöscht</translation>
    </message>
    <message numerus="yes">
        <location line="+36"/>
        <source>Delete %Ln item(s), %1, for good? [y/N] </source>
        <translation>
            <numerusform>%Ln Objekt, %1, endgültig löschen? [j/N] </numerusform>
            <numerusform>%Ln Objekte, %1, endgültig löschen? [j/N] </numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>removed %1</source>
        <translation>entfernt: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>could not remove %1: %2</source>
        <translation>%1 konnte nicht entfernt werden: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: there is no terminal to ask on; give --yes to delete for good</source>
        <translation>%1: kein Terminal, auf dem gefragt werden kann; geben Sie --yes an, um endgültig zu löschen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>nothing was deleted</source>
        <translation>nichts wurde gelöscht</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>No item of your Trash is packed</source>
        <translation>Kein Objekt Ihres Papierkorbs ist gepackt</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+93"/>
        <source>Your Trash is empty</source>
        <translation>Ihr Papierkorb ist leer</translation>
    </message>
    <message numerus="yes">
        <location line="-2"/>
        <source>Nothing in your Trash was deleted more than %n day(s) ago</source>
        <translation>
            <numerusform>Nichts in Ihrem Papierkorb wurde vor mehr als %n Tag gelöscht</numerusform>
            <numerusform>Nichts in Ihrem Papierkorb wurde vor mehr als %n Tagen gelöscht</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/cli/TrashReport.cpp" line="+21"/>
        <source>Trash %1: %2 on disk</source>
        <translation>Papierkorb %1: %2 auf dem Datenträger</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Trash %1: %2 on disk, limit %3 (%4 % of its disk)</source>
        <translation>Papierkorb %1: %2 auf dem Datenträger, Grenze %3 (%4 % seines Datenträgers)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Trash %1: %2 on disk (%3 % of its disk)</source>
        <translation>Papierkorb %1: %2 auf dem Datenträger (%3 % seines Datenträgers)</translation>
    </message>
    <message>
        <location filename="../src/shared/reports/PassSummary.cpp" line="+138"/>
        <source>Space saved by the last pass: %1</source>
        <translation>Durch den letzten Durchlauf eingespart: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Space saved by the last pass: nothing (its archives take %1 more)</source>
        <translation>Durch den letzten Durchlauf eingespart: nichts (seine Archive belegen %1 mehr)</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/cli/TrashReport.cpp" line="+23"/>
        <source>Space saved in all: %1 in %Ln archive(s)</source>
        <translation>
            <numerusform>Insgesamt eingespart: %1 in %Ln Archiv</numerusform>
            <numerusform>Insgesamt eingespart: %1 in %Ln Archiven</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="-4"/>
        <source>Space saved in all: nothing (its archives take %1 more) in %Ln archive(s)</source>
        <translation>
            <numerusform>Insgesamt eingespart: nichts (sein Archiv belegt %1 mehr) in %Ln Archiv</numerusform>
            <numerusform>Insgesamt eingespart: nichts (seine Archive belegen %1 mehr) in %Ln Archiven</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/cli/TrashListing.cpp" line="+171"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Packed</source>
        <translation>Gepackt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Deleted</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Expires</source>
        <translation>Läuft ab</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Original Location</source>
        <translation>Ursprünglicher Ort</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>never</source>
        <translation>nie</translation>
    </message>
</context>
<context>
    <name>brellow::main</name>
    <message>
        <location filename="../src/pane/main.cpp" line="+81"/>
        <source>Brellow&apos;s settings: how often your Trash is compacted, how old archives are removed, and the helper that does the work.</source>
        <translation>Die Einstellungen von Brellow: wie oft Ihr Papierkorb komprimiert wird, wie alte Archive entfernt werden, und das Hilfsprogramm, das die Arbeit erledigt.</translation>
    </message>
</context>
<context>
    <name>brellow::storage</name>
    <message>
        <location filename="../src/pane/StorageNote.cpp" line="+46"/>
        <source>a copy-on-write file system (%1)</source>
        <translation>einem Copy-on-Write-Dateisystem (%1)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a device that is not rotational (SSD, USB stick, SD card)</source>
        <translation>einem Gerät ohne rotierende Scheiben (SSD, USB-Stick, SD-Karte)</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Overwriting cannot reach the old data: the Trash lies on %1.</source>
        <translation>Überschreiben erreicht die alten Daten nicht: Der Papierkorb liegt auf %1.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1, on %2</source>
        <translation>%1, auf %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Overwriting cannot reach the old data in %1.</source>
        <translation>Überschreiben erreicht die alten Daten nicht in %1.</translation>
    </message>
</context>
</TS>
