// The settings window's Trash tab with the real tools: the listing of the
// home Trash and of a volume Trash, when the list is read again (and that it
// follows the folders as they change), the buttons following the selection,
// the question before deleting, plain and secure deletion, restoring packed
// and unpacked items, an operation on an item that has gone, emptying the
// Trash, extraction with 7za, the folder chooser, what a packed item holds,
// the keyboard, the busy state while a worker runs, and a window closed
// during an operation.

#include "BrellowPref.h"
#include "HelperSupervisor.h"
#include "PaneText.h"
#include "SettingsPage.h"
#include "TrashPage.h"
#include "TrashTableModel.h"
#include "Bundle.h"
#include "ChildProcess.h"
#include "Landlock.h"
#include "NotificationCenter.h"
#include "Preferences.h"
#include "PrivateVolume.h"
#include "Removal.h"
#include "SettingsKeys.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QPersistentModelIndex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QRadioButton>
#include <QGroupBox>
#include <QComboBox>
#include <QCheckBox>
#include <QTreeWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QDateTime>

#include <dirent.h>
#include <sys/mount.h>
#include <filesystem>
#include <future>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace brellow;
namespace fs = std::filesystem;

namespace {

// Both the tool that makes the archives the tests put into the Trash and the one that
// gateSevenZip's script finally runs. The pieces are joined by the preprocessor, so
// BRELLOW_RESOURCE_DIR must be a string literal.
const std::string kSevenZip = BRELLOW_RESOURCE_DIR "/7za";
// In milliseconds, so a minute. It is an upper bound only: the QTRY macros go on as soon as their
// condition holds, and a passing run does not pay for it.
constexpr int kTimeout = 60000;

// Replaces what the file held. The parent folder must exist, as nothing is created on the way. The
// content may hold NUL bytes, since its length comes from the string and not from a terminator.
void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// A file that cannot be opened reads as empty, so comparing the result with a text that is not
// empty checks at once that the file exists and what it holds.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The permissions are replaced, not added to: the owner gets read, write and execute, everybody
// else nothing.
void makeExecutable(const fs::path& path, const std::string& script)
{
    writeFile(path, script);
    fs::permissions(path, fs::perms::owner_all);
}

// The names of a folder in the order its listing gives them.
std::vector<std::string> listingOrder(const fs::path& folder)
{
    // The names come as readdir gives them, unsorted and with "." and ".." among them: an empty
    // folder gives 2 names, one with a single file 3, and a folder that cannot be opened gives 0.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// One start of a removal tool, as the runner set up in init records it.
struct Run {
    std::string program;
    std::vector<std::string> arguments;
    // Compares the program and the arguments in their order, so that a whole list of runs can be
    // checked against the expected one with a single ==.
    bool operator==(const Run&) const = default;
};

} // namespace

// A typical test fills the Trash folders, calls showArchivesTab to have them listed, sets a spy on
// archiveOperationEnded, selects rows, presses a button, answers what opens and waits for the spy.
// Then it checks the folders, the rows and the message. init builds a new pane for each test and
// cleanup takes it down. The home folder and the volume stay for the whole run, and init empties
// only their Trash.
class ArchiveBrowserTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test knows these four by name: initTestCase and cleanupTestCase run once around the whole
    // run, init and cleanup around each test, cleanup also after a test that failed.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Every slot from here on is run as a test, in the order of declaration. A helper must
    // therefore be declared outside the slots section, or it would be run as a test too.
    void listsTheItemsOfEveryTrashFolderInOrder();
    void readsTheFoldersOnlyAtReloadPoints();
    void followsTheTrashFoldersAsTheyChange();
    void showsTheFirstRowsBeforeTheListingEnds();
    void aReloadChangesOnlyTheRowsWhoseItemsChanged();
    void anItemThatHasGoneIsSaidAndItsRowGoes();
    void restoresUnpackedItemsWithoutReplacing();
    void emptyTrashAsksThenEmptiesEveryFolder();
    void showContentsListsWhatAPackedItemHolds();
    void escapeClearsTheSelectionAndDownSelectsTheFirstRow();
    void deleteRemovesTheSelectionInRowOrder();
    void deleteAsksFirst();
    void deleteKeepsAnArchiveThatHoldsAMountPointAndSaysWhy();
    void buttonsFollowTheSelection();
    void restoresEachToItsPlaceAndShowsFailures();
    void extractsIntoAFolderWithBlanksAndConsumesTheArchives();
    void extractionKeepsWhatFailsAndReplacesNothing();
    void chooserIsAWindowModalFolderChooser();
    void busyWhileAWorkerRuns();
    void closingWaitsForTheArchiveInHand();

private:
    // The home Trash lies under XDG_DATA_HOME, which initTestCase points to the "data" folder
    // here; the two must agree.
    fs::path homeTrash() const { return fs::path(mHome.path().toStdString()) / "data/Trash/files"; }
    fs::path homeInfo() const { return fs::path(mHome.path().toStdString()) / "data/Trash/info"; }
    // On a volume other than the home's, a user's Trash is a folder ".Trash-" plus the user id at
    // the top of the volume. The 0 is root's, the user the private mount needs anyway.
    fs::path volumeTrash() const { return fs::path(mVolume.path().toStdString()) / ".Trash-0/files"; }
    // Usable only between init and cleanup, while mScratch exists.
    fs::path scratch() const { return fs::path(mScratch->path().toStdString()); }
    // The pane's removal again, its tools run through runner.
    void setToolRunner(Removal::ToolRunner runner);

    // Packs one file (name, content) into the Trash folder as archiveName,
    // with trash info beside it.
    fs::path makeArchive(const fs::path& trash, const std::string& archiveName, const std::string& name,
                         const std::string& content);
    // The first column as the table shows it, so in the shown order and without the rows the
    // search field hides.
    QStringList rowTexts() const;
    // A control of the pane's window, found by its object name as a screen
    // reader or the end-to-end tests find it.
    template <typename Widget>
    Widget* control(const char* objectName) const
    {
        // The search goes through all descendants of the view, however deep. A missing control
        // ends the whole test program through qFatal, so callers use the result without a check.
        auto* widget = mView->findChild<Widget*>(QLatin1String(objectName));
        if (!widget)
            qFatal("no control named %s", objectName);
        return widget;
    }
    // Replaces the selection. Rows are numbered as the table shows them, so a number taken from
    // rowTexts fits only until the list changes.
    void selectRows(std::initializer_list<qsizetype> rows);
    void showArchivesTab();
    void showSettingsTab();
    void waitForList();
    QMessageBox* openQuestion() const;
    // Answers the question a delete asks; gives its text.
    QString answerDeleteQuestion(bool confirm);
    QFileDialog* openChooser();
    void chooseFolder(const fs::path& folder);
    // The spy must exist before the action that starts the operation, or a quick one could end
    // unseen.
    void waitForOperation(QSignalSpy& ended);
    void setSetting(const char* key, bool value);
    // A 7za that writes its process id to started, waits until the file go
    // exists, then runs the real one.
    void gateSevenZip(const fs::path& started, const fs::path& go);

    // Kept for the whole run: files that a test restores into the home stay there for later tests,
    // which is why the tests use folder names of their own, such as Documents and Docs.
    QTemporaryDir mHome;
    QTemporaryDir mVolume;
    // Whether mVolume could be mounted; if not, mNoVolumeReason is the text with which the tests
    // that need it are skipped.
    bool mHaveVolume = false;
    QString mNoVolumeReason;
    std::unique_ptr<QTemporaryDir> mScratch;
    std::unique_ptr<NotificationCenter> mCenter;
    std::unique_ptr<BrellowPref> mPane;
    std::unique_ptr<QWidget> mViewOwner; // the pane only uses its view
    // Points into mViewOwner, and so dangles once that is reset, until the next init sets it
    // again.
    QWidget* mView = nullptr;
    // Guards mRuns, since the tool runner is called on a worker thread. The tests read and clear
    // mRuns only while no operation runs.
    std::mutex mRunsLock;
    std::vector<Run> mRuns;
};

// The variables must be set before the first pane is built, so that the Trash, the settings and
// the home folder it finds are those of the temporary home and not those of the user who runs the
// tests.
void ArchiveBrowserTest::initTestCase()
{
    const std::string home = mHome.path().toStdString();
    qputenv("HOME", home.c_str());
    qputenv("XDG_DATA_HOME", (home + "/data").c_str());
    qputenv("XDG_CONFIG_HOME", (home + "/config").c_str());
    // A failure here fails nothing: without the right to mount, the tests that depend on the
    // volume are skipped with this reason, and emptyTrashAsksThenEmptiesEveryFolder leaves out its
    // volume part.
    if (auto why = test::mountPrivateVolume(mVolume.path().toStdString()))
        mNoVolumeReason = QString::fromStdString("no volume Trash (" + *why + ")");
    else
        mHaveVolume = true;
}

// Runs before the members are destroyed. With the mount still in place, mVolume could not remove
// its folder.
void ArchiveBrowserTest::cleanupTestCase()
{
    if (mHaveVolume)
        test::unmountPrivateVolume(mVolume.path().toStdString());
}

// Starts from empty Trash folders, a new scratch folder and a new pane whose view is on the
// screen. When a check in here fails, Qt Test skips the test itself but still calls cleanup.
void ArchiveBrowserTest::init()
{
    for (const fs::path& folder : {homeTrash(), homeInfo()}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    if (mHaveVolume) {
        // The parent is ".Trash-0", so files and info go together and no trash info is left from
        // the test before.
        fs::remove_all(volumeTrash().parent_path());
        fs::create_directories(volumeTrash());
        fs::create_directories(volumeTrash().parent_path() / "info");
    }
    mScratch = std::make_unique<QTemporaryDir>();

    // No connection of this name was opened, so the centre gets a disconnected one and nothing the
    // pane posts reaches a session bus.
    mCenter = std::make_unique<NotificationCenter>(QDBusConnection(QStringLiteral("no-bus")));
    mPane = std::make_unique<BrellowPref>(*mCenter);
    QVERIFY(mPane->initWithBundle(Bundle(BRELLOW_RESOURCE_DIR)));
    // The view has no parent widget to delete it, so mViewOwner takes it over. mainViewDidLoad is
    // called only once the view exists.
    mViewOwner.reset(mPane->loadMainView());
    mView = mViewOwner.get();
    mPane->mainViewDidLoad();
    mView->show();
    // Later checks ask controls whether they are visible, which is true only within a window that
    // is shown.
    QVERIFY(QTest::qWaitForWindowExposed(mView));
    // Settings start empty: plain removal.
    for (const char* key : {keys::kSecureDelete, keys::k1Random, keys::k7DoD, keys::k35Gutmann})
        Preferences::forAppID(mPane->context().settingsDomain()).removeAppValue(key);

    // Cleared after the pane is set up, so that the list holds only what the test itself starts.
    mRuns.clear();
    setToolRunner([this](const std::string& program, const std::vector<std::string>& arguments) {
        {
            // The lock is held for the note alone and released before the tool runs, so a slow
            // tool does not keep it. The run is noted first and is thus in the list even if the
            // tool fails.
            std::lock_guard<std::mutex> lock(mRunsLock);
            mRuns.push_back({program, arguments});
        }
        return runToCompletion(program, arguments);
    });
}

// A Removal is shared as const and cannot be changed in place. A new one with the same application
// id and secure tool takes its place, and only the way tools are started differs. It must be
// called before the operation it is meant for.
void ArchiveBrowserTest::setToolRunner(Removal::ToolRunner runner)
{
    // Refers into the object that setRemoval is about to replace. Its values are read while the
    // new one is built, before the swap; it must not be used after that.
    const Removal& removal = mPane->context().removal();
    mPane->context().setRemoval(
        std::make_shared<const Removal>(removal.appID(), removal.secureRemoveTool(), std::move(runner)));
}

// Also runs after closingWaitsForTheArchiveInHand, which has already reset the pane and its view;
// resetting an empty pointer does nothing.
void ArchiveBrowserTest::cleanup()
{
    qunsetenv(brellow::kConfinementVariable);
    // The pane goes first: it was built with a reference to mCenter and uses the view, so both
    // must outlive it.
    mPane.reset();
    qunsetenv(kConfinementVariable);
    mViewOwner.reset();
    mCenter.reset();
    mScratch.reset();
}

// Gives the path of the archive in the Trash. The trash info carries no X-Brellow-OriginalSize,
// and such an item is listed under the archive's own name; several tests rely on that when they
// turn a row's text back into a path. The deletion date is the same for all archives made here, so
// their row order must be read from rowTexts and not assumed.
fs::path ArchiveBrowserTest::makeArchive(const fs::path& trash, const std::string& archiveName, const std::string& name,
                                         const std::string& content)
{
    // A source folder for each archive, so that two archives can hold entries of the same name,
    // like the "same.txt" in both a.zip and c.7z.
    const fs::path source = scratch() / ("src-" + archiveName);
    fs::create_directories(source);
    writeFile(source / name, content);
    const fs::path archive = trash / archiveName;
    // 7za picks the format from the archive's ending. -spd turns off its wildcards, without which
    // a name such as "w*?.zip" would be read as a pattern, and -bd keeps the progress display
    // away.
    const auto status = runToCompletion(kSevenZip, {"a", "-bd", "-spd", archive.string(), (source / name).string()},
                                        ChildProcess::Output::Discard);
    // An empty status means there is no result to ask, so it is tested first. It is only a warning
    // because QVERIFY returns without a value and so does not fit a function that returns a path;
    // the checks of the calling test then fail.
    if (!status || !status->succeeded())
        qWarning("7za could not make %s", archive.c_str());
    writeFile(trash.parent_path() / "info" / (archiveName + ".trashinfo"),
              "[Trash Info]\nPath=/home/u/" + archiveName + "\nDeletionDate=2024-05-01T10:00:00\n");
    return archive;
}

QStringList ArchiveBrowserTest::rowTexts() const
{
    QStringList texts;
    const QAbstractItemModel* model = control<QTableView>("mTrashTableView")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

// An empty list just clears the selection. The Rows flag extends each index to its whole row,
// which selectedRows() needs, as it gives only rows selected in every column.
void ArchiveBrowserTest::selectRows(std::initializer_list<qsizetype> rows)
{
    QItemSelectionModel* selection = control<QTableView>("mTrashTableView")->selectionModel();
    selection->clearSelection();
    for (qsizetype row : rows)
        selection->select(control<QTableView>("mTrashTableView")->model()->index(int(row), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Tab 0 holds the settings. Tests come here mostly to leave the Trash tab, because only a real
// change of tab on the way back makes the list be read again.
void ArchiveBrowserTest::showSettingsTab()
{
    control<QTabWidget>("mTabView")->setCurrentIndex(0);
    QCoreApplication::processEvents();
}

// Returns once the listing has ended. If the Trash tab is already in front, setCurrentWidget
// changes nothing and nothing is read again; call showSettingsTab first where a new listing is
// wanted.
void ArchiveBrowserTest::showArchivesTab()
{
    QWidget* page = control<QTableView>("mTrashTableView");
    // The table may sit several layouts deep in its page. The walk goes up until it meets a widget
    // that the tab widget knows as a page, or ends with null, which the check below reports.
    while (page && control<QTabWidget>("mTabView")->indexOf(page) < 0)
        page = page->parentWidget();
    QVERIFY(page);
    control<QTabWidget>("mTabView")->setCurrentWidget(page);
    QCoreApplication::processEvents();
    waitForList();
}

// Returns at once when no listing runs, so the listing must have been started before the call. The
// macro keeps the event loop going meanwhile, through which the rows arrive.
void ArchiveBrowserTest::waitForList()
{
    QTRY_VERIFY_WITH_TIMEOUT(!mPane->trashPage().archiveListingRunning(), kTimeout);
}

QMessageBox* ArchiveBrowserTest::openQuestion() const
{
    // A question answered before may linger, hidden, until it is deleted.
    for (auto* question : mView->window()->findChildren<QMessageBox*>(QStringLiteral("mDeleteQuestion")))
        if (question->isVisible())
            return question;
    // Null is an expected answer: tests use it to show that nothing was asked.
    return nullptr;
}

// An empty text means that no question was open, so callers check the result. The buttons are
// found by their English words, which the English set up at application start provides.
QString ArchiveBrowserTest::answerDeleteQuestion(bool confirm)
{
    QMessageBox* question = openQuestion();
    if (!question)
        return {};
    // Taken before the click, since the click closes the question. The two parts are joined by a
    // line break, so the question's main text is still what the result starts with.
    const QString text = question->text() + "\n" + question->informativeText();
    for (QAbstractButton* button : question->buttons()) {
        if (button->text() == (confirm ? "Delete" : "Cancel"))
            button->click();
    }
    return text;
}

// Null if nothing opened. findChild also finds a hidden dialog, hence the look at isVisible.
QFileDialog* ArchiveBrowserTest::openChooser()
{
    control<QPushButton>("mExtractButton")->click();
    // The chooser opens at once, as a child of the button's window.
    auto* chooser = mView->window()->findChild<QFileDialog*>();
    return chooser && chooser->isVisible() ? chooser : nullptr;
}

void ArchiveBrowserTest::chooseFolder(const fs::path& folder)
{
    QFileDialog* chooser = openChooser();
    QVERIFY(chooser);
    // A path is bytes and a QString is not; decodeName converts the way Qt's own file functions
    // do.
    chooser->setDirectory(QFile::decodeName(folder.c_str()));
    // accept is protected in QFileDialog but public in QDialog, so the cast makes it callable, and
    // the virtual call still reaches the file dialog's version. With nothing picked inside it, the
    // folder shown is the one chosen.
    static_cast<QDialog*>(chooser)->accept();
}

// The count adds up over the life of the spy, so this waits only for the first operation on it. A
// test that runs several on one spy compares the exact count instead.
void ArchiveBrowserTest::waitForOperation(QSignalSpy& ended)
{
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() >= 1, kTimeout);
}

// Written to the pane's own settings domain. init removes the keys used here again before the next
// test.
void ArchiveBrowserTest::setSetting(const char* key, bool value)
{
    Preferences::forAppID(mPane->context().settingsDomain()).setAppValue(key, PrefValue::fromBool(value));
}

// Without trash info there is no deletion date to order by, so the rows are expected in the order
// the folders themselves list their entries, the home Trash before the volume's.
void ArchiveBrowserTest::listsTheItemsOfEveryTrashFolderInOrder()
{
    if (!mHaveVolume)
        QSKIP(qPrintable(mNoVolumeReason));
    // Archives, other files, hidden names, a name with "zip" in capitals or
    // not last, and a folder named like an archive: every one is an item.
    for (const char* name : {"b.zip", "a.7z", "notes.txt", ".hidden.zip", ".zip", "UP.ZIP", "x.zip.txt", "c 2.zip"})
        writeFile(homeTrash() / name, "x");
    fs::create_directory(homeTrash() / "folder.zip");
    for (const char* name : {"v1.7z", "other", "v2.zip"})
        writeFile(volumeTrash() / name, "x");

    showArchivesTab();

    // Takes the names in readdir's order and keeps the wanted ones, which also drops "." and "..".
    // Sorting them here would make the comparison fail wherever the file system lists in another
    // order.
    const auto archives = [](const fs::path& folder, const std::set<std::string>& wanted) {
        std::vector<std::string> paths;
        for (const std::string& name : listingOrder(folder))
            if (wanted.count(name))
                paths.push_back((folder / name).string());
        return paths;
    };
    std::vector<std::string> expected = archives(homeTrash(), {"b.zip", "a.7z", "notes.txt", ".hidden.zip", ".zip",
                                                               "UP.ZIP", "x.zip.txt", "c 2.zip", "folder.zip"});
    for (const auto& path : archives(volumeTrash(), {"v1.7z", "other", "v2.zip"}))
        expected.push_back(path);

    const QAbstractItemModel* model = control<QTableView>("mTrashTableView")->model();
    // Nine items at home, the folder included, and three on the volume make 12 rows.
    QCOMPARE(model->rowCount(), int(expected.size()));
    for (int row = 0; row < model->rowCount(); ++row) {
        const fs::path path = expected[std::size_t(row)];
        QCOMPARE(model->index(row, 0).data().toString(), QString::fromStdString(path.filename().string()));
        // Without trash info the item's own path is all there is to tell.
        QCOMPARE(model->index(row, 0).data(Qt::ToolTipRole).toString(), QString::fromStdString(path.string()));
        for (int column = 0; column < model->columnCount(); ++column)
            QVERIFY(!(model->index(row, column).flags() & Qt::ItemIsEditable));
    }
    // Asking the view to edit a cell opens no editor.
    control<QTableView>("mTrashTableView")->edit(model->index(0, 0));
    // An open editor would be a line edit inside the viewport.
    QVERIFY(!control<QTableView>("mTrashTableView")->viewport()->findChild<QLineEdit*>());
    QCOMPARE(control<QTableView>("mTrashTableView")->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void ArchiveBrowserTest::readsTheFoldersOnlyAtReloadPoints()
{
    for (const char* name : {"a.zip", "b.zip", "c.zip"})
        writeFile(homeTrash() / name, "x");
    showArchivesTab();
    QCOMPARE(rowTexts().size(), 3);

    // A pass adds an archive: painting and scrolling the table, which asks
    // for the row count again and again, do not show it...
    writeFile(homeTrash() / "added.zip", "x");
    // Nothing in this stretch may run the event loop: the page also follows its folders by itself,
    // as followsTheTrashFoldersAsTheyChange shows, and the count could then rightly be 4.
    for (int i = 0; i < 5; ++i) {
        control<QTableView>("mTrashTableView")->viewport()->repaint();
        control<QTableView>("mTrashTableView")->scrollToBottom();
    }
    QCOMPARE(control<QTableView>("mTrashTableView")->model()->rowCount(), 3);
    // ... the helper's "READY" does, and keeps the user's selection.
    selectRows({rowTexts().indexOf("a.zip"), rowTexts().indexOf("b.zip")});
    // Handed straight to the supervisor, as if the helper had reported it; no helper runs here.
    mPane->helper().helperStatus({notify::kDStatus, status::kReady});
    waitForList();
    QCOMPARE(control<QTableView>("mTrashTableView")->model()->rowCount(), 4);
    QStringList selected;
    for (const QModelIndex& index : control<QTableView>("mTrashTableView")->selectionModel()->selectedRows())
        selected << index.data().toString();
    // The order of the selected rows is not what is tested, so they are compared sorted.
    selected.sort();
    QCOMPARE(selected, (QStringList {"a.zip", "b.zip"}));

    // Another status word does not reload; bringing the tab to the front does.
    writeFile(homeTrash() / "third.zip", "x");
    mPane->helper().helperStatus({notify::kDStatus, status::kCompacting});
    // A reload would already show as a running listing here, because no events have been handled
    // since the status came in.
    QVERIFY(!mPane->trashPage().archiveListingRunning());
    QCOMPARE(control<QTableView>("mTrashTableView")->model()->rowCount(), 4);
    showSettingsTab();
    showArchivesTab();
    QCOMPARE(control<QTableView>("mTrashTableView")->model()->rowCount(), 5);
}

// Goes through the pairs of button and settings and compares the exact command lines. The button
// alone decides between plain and secure deletion; the settings give only the level of the secure
// one. The first case proves it: secure removal is switched on, yet "Delete" runs /bin/rm.
void ArchiveBrowserTest::deleteRemovesTheSelectionInRowOrder()
{
    struct Case {
        const char* name;
        bool deleteSecurely; // which button is pressed
        bool secureSetting;
        std::vector<std::string> options; // between "-r", "-f" and the path
        bool srmResource;
        bool sevenPasses = true; // the level stored; none stored otherwise
    };
    // The options stand between the fixed flags and the path: the second case expects the secure
    // tool with "-r -f -m" and the path, the fourth the same with "-s", the first /bin/rm with "-r
    // -f --one-file-system" and the path.
    const Case cases[] = {
        // rm never reaches into a file system mounted inside an archive's name.
        {"plain delete, secure removal on in the settings", false, true, {"--one-file-system"}, true},
        {"secure delete, secure removal off, seven passes", true, false, {"-m"}, true},
        {"plain delete without the srm resource", false, false, {"--one-file-system"}, false},
        // No level stored is one pass, as the settings page shows it.
        {"secure delete, no level stored: one pass", true, false, {"-s"}, true, false},
    };
    // Kept because the third case takes the path out of the context and the fourth needs it back.
    const auto srm = mPane->context().secureRemoveToolPath();
    QVERIFY(srm);
    for (const Case& c : cases) {
        qInfo("%s", c.name);
        mRuns.clear();
        mPane->context().setSecureRemoveToolPath(c.srmResource ? srm : std::nullopt);
        setSetting(keys::kSecureDelete, c.secureSetting);
        // Levels left from the case before must go first, or the last case would still find seven
        // passes stored.
        for (const char* level : {keys::k1Random, keys::k7DoD, keys::k35Gutmann})
            Preferences::forAppID(mPane->context().settingsDomain()).removeAppValue(level);
        if (c.sevenPasses)
            setSetting(keys::k7DoD, true);
        for (const char* name : {"r0.zip", "r1.zip", "r2.zip"})
            makeArchive(homeTrash(), name, "item", name);
        // Leaving the tab and coming back has the new archives listed.
        showSettingsTab();
        showArchivesTab();
        std::vector<std::string> rows;
        // Paths in the order of the rows, which works because these archives are listed under
        // their file names.
        for (const QString& text : rowTexts())
            rows.push_back((homeTrash() / text.toStdString()).string());
        QCOMPARE(int(rows.size()), 3);

        QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
        // Selected from the bottom up on purpose: the runs below are expected for row 0 and then
        // row 2, so the order follows the table and not the clicks.
        selectRows({2, 0});
        (c.deleteSecurely ? control<QPushButton>("mSecureDeleteButton") : control<QPushButton>("mDeleteButton"))
            ->click();
        QVERIFY(answerDeleteQuestion(true).startsWith(c.deleteSecurely ? "Delete 2 items securely for good?"
                                                                       : "Delete 2 items for good?"));
        waitForOperation(ended);

        const std::string tool = c.deleteSecurely ? mPane->context().removal().secureRemoveTool() : "/bin/rm";
        std::vector<Run> expected;
        for (std::size_t row : {0u, 2u}) {
            std::vector<std::string> arguments {"-r", "-f"};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.push_back(rows[row]);
            expected.push_back({tool, arguments});
        }
        // Equal lists mean exactly two tool starts, one for each selected item, and none for row
        // 1.
        QVERIFY(mRuns == expected);
        for (std::size_t row : {0u, 2u}) {
            QVERIFY(!fs::exists(rows[row]));
            QVERIFY(!fs::exists(homeInfo() / (fs::path(rows[row]).filename().string() + ".trashinfo")));
        }
        QVERIFY(fs::exists(rows[1]));
        QCOMPARE(rowTexts(), QStringList {QString::fromStdString(fs::path(rows[1]).filename().string())});
        selectRows({0});
        QVERIFY(control<QPushButton>("mDeleteButton")->isEnabled());
        QVERIFY(control<QPushButton>("mExtractButton")->isEnabled());
        // Only the third case has no secure tool, so only there does the button stay disabled with
        // a row selected.
        QCOMPARE(control<QPushButton>("mSecureDeleteButton")->isEnabled(), c.srmResource);
        QVERIFY(!control<QProgressBar>("mDeleteProgress")->isVisible());
        // Clears the ground for the next case, which counts on exactly three rows and has 7za
        // create r1.zip anew instead of adding to it.
        fs::remove(rows[1]);
    }
}

// A folder named like an archive holding a bind mount of the user's folder
// (the same file system): neither Delete nor Delete Securely empties it.
void ArchiveBrowserTest::deleteKeepsAnArchiveThatHoldsAMountPointAndSaysWhy()
{
    // The bind mount below needs the private mount namespace as well, which also keeps it from
    // showing in the rest of the system.
    if (!mHaveVolume)
        QSKIP(qPrintable(mNoVolumeReason));
    const fs::path precious = scratch() / "precious";
    fs::create_directories(precious);
    writeFile(precious / "thesis.txt", "years of work");
    const fs::path archive = homeTrash() / "m.zip";
    fs::create_directories(archive / "inside");
    writeFile(homeInfo() / "m.zip.trashinfo", "[Trash Info]\nPath=/home/u/m.zip\nDeletionDate=2024-05-01T10:00:00\n");
    // rm's --one-file-system goes by device numbers, and those are equal on both sides of a bind
    // mount within one file system. That option alone would not stop at this mount, so the removal
    // has to find it beforehand.
    QCOMPARE(::mount(precious.c_str(), (archive / "inside").c_str(), nullptr, MS_BIND, nullptr), 0);
    // A failed check returns from the middle of the test. Without this guard the mount would
    // remain, and the next init, which clears the Trash recursively, would run into it and the
    // files behind it.
    const auto unmount = qScopeGuard([&] { ::umount2((archive / "inside").c_str(), MNT_DETACH); });
    setSetting(keys::k7DoD, true);
    for (QPushButton* button : {control<QPushButton>("mDeleteButton"), control<QPushButton>("mSecureDeleteButton")}) {
        mRuns.clear();
        showSettingsTab();
        showArchivesTab();
        QCOMPARE(rowTexts(), QStringList {"m.zip"});
        QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
        selectRows({0});
        button->click();
        QVERIFY(!answerDeleteQuestion(true).isEmpty());
        waitForOperation(ended);
        // The operation ends with its signal as usual, but the item was refused before any tool
        // was started.
        QVERIFY2(mRuns.empty(), "no removal tool was started");
        QCOMPARE(QString::fromStdString(readFile(precious / "thesis.txt")), QString("years of work"));
        // The trash info stays with the item, so it can still be restored.
        QVERIFY(fs::exists(homeInfo() / "m.zip.trashinfo"));
        const QString message = control<QLabel>("mArchiveMessageField")->text();
        // The message has to name both the item and the very path that is mounted, which lies
        // inside the item.
        QVERIFY2(message.contains("m.zip") &&
                     message.contains(QString::fromStdString("it is or holds a mount point (" +
                                                             (archive / "inside").string() + ")")),
                 qPrintable(message));
    }
}

void ArchiveBrowserTest::deleteAsksFirst()
{
    for (const char* name : {"a.zip", "b.zip", "c.zip", "d.zip"})
        makeArchive(homeTrash(), name, "item", name);
    showArchivesTab();
    // One spy for the whole test. A cancelled question counts as an ended operation as well: two
    // Cancels and one Escape make 3, and the real deletion makes 4.
    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);

    // Cancel deletes nothing, whichever button asked; the question names the
    // first three items and counts the rest.
    for (QPushButton* button : {control<QPushButton>("mDeleteButton"), control<QPushButton>("mSecureDeleteButton")}) {
        selectRows({0, 1, 2, 3});
        const QStringList rows = rowTexts();
        button->click();
        const QString question = answerDeleteQuestion(false);
        QVERIFY2(question.contains("4 items") && question.contains("cannot be undone"), qPrintable(question));
        // Four selected, three named, so "and 1 more". The names are taken from the rows, as all
        // four archives carry the same date.
        QVERIFY2(question.contains(QString("“%1”, “%2”, “%3” and 1 more").arg(rows[0], rows[1], rows[2])),
                 qPrintable(question + rows.join(",")));
        // Holds both ways: the secure question speaks of overwriting, and the plain one must not.
        QCOMPARE(question.contains("overwritten"), button == control<QPushButton>("mSecureDeleteButton"));
    }
    // Escape is Cancel too, and the Delete key in the table asks the same,
    // naming the one item.
    selectRows({1});
    QTest::keyClick(control<QTableView>("mTrashTableView"), Qt::Key_Delete);
    QMessageBox* question = openQuestion();
    QVERIFY(question);
    QCOMPARE(question->text(), QString("Delete “%1” for good?").arg(rowTexts()[1]));
    // With Cancel as the default, an Enter pressed by mistake deletes nothing.
    QCOMPARE(question->defaultButton()->text(), QString("Cancel"));
    QTest::keyClick(question, Qt::Key_Escape);
    QTRY_COMPARE(ended.count(), 3);
    QVERIFY(mRuns.empty());
    for (const char* name : {"a.zip", "b.zip", "c.zip", "d.zip"}) {
        QVERIFY(fs::exists(homeTrash() / name));
        QVERIFY(fs::exists(homeInfo() / (std::string(name) + ".trashinfo")));
    }

    // Delete deletes exactly what was selected when it was asked.
    QTest::keyClick(control<QTableView>("mTrashTableView"), Qt::Key_Delete);
    // Row 1 is what the open question is about. The selection then moves to row 0 before the
    // answer, and still the item of row 1 must be the one that goes.
    const QString selected = rowTexts()[1];
    selectRows({0});
    QVERIFY(!answerDeleteQuestion(true).isEmpty());
    waitForOperation(ended);
    // The spy held three signals before this deletion, so the exact count is what waits for it to
    // end.
    QTRY_COMPARE(ended.count(), 4);
    QVERIFY(!fs::exists(homeTrash() / selected.toStdString()));
    QCOMPARE(rowTexts().size(), 3);
}

void ArchiveBrowserTest::buttonsFollowTheSelection()
{
    makeArchive(homeTrash(), "kept.zip", "item", "x");
    showArchivesTab();
    // The order matters: the lists of states below follow it, as restore, delete, delete securely,
    // extract, show contents.
    const std::vector<QPushButton*> buttons = {
        control<QPushButton>("mRestoreButton"), control<QPushButton>("mDeleteButton"),
        control<QPushButton>("mSecureDeleteButton"), control<QPushButton>("mExtractButton"),
        control<QPushButton>("mShowContentsButton")};
    const auto enabled = [&] {
        std::vector<bool> states;
        for (QPushButton* button : buttons)
            states.push_back(button->isEnabled());
        return states;
    };
    QCOMPARE(enabled(), (std::vector<bool> {false, false, false, false, false}));
    // Emptying concerns the whole Trash, so its button needs items but no selection.
    QVERIFY(control<QPushButton>("mEmptyTrashButton")->isEnabled());
    selectRows({0});
    QCOMPARE(enabled(), (std::vector<bool> {true, true, true, true, true}));
    // Without 7za nothing can be extracted or listed (restoring says why
    // for a packed item, and moves any other back); without srm nothing
    // deleted securely.
    mPane->context().setArchiverPath(std::nullopt);
    mPane->context().setSecureRemoveToolPath(std::nullopt);
    // The tool paths were changed behind the page's back, so it is told to look at them again.
    mPane->trashPage().updateArchiveButtons();
    QCOMPARE(enabled(), (std::vector<bool> {true, true, false, false, false}));
    selectRows({});
    QCOMPARE(enabled(), (std::vector<bool> {false, false, false, false, false}));

    // Asked without a selection (a shortcut, say), nothing opens or runs.
    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
    // Called directly, because click() on a disabled button does nothing and would prove nothing
    // about these methods.
    mPane->trashPage().deleteButton(control<QPushButton>("mDeleteButton"));
    mPane->trashPage().restoreButton(control<QPushButton>("mRestoreButton"));
    mPane->trashPage().extractButton(control<QPushButton>("mExtractButton"));
    // Gives anything the calls may have queued the chance to open before its absence is checked.
    QCoreApplication::processEvents();
    QVERIFY(!openQuestion());
    QVERIFY(!mView->window()->findChild<QFileDialog*>());
    QVERIFY(mRuns.empty());
    QCOMPARE(rowTexts(), QStringList {"kept.zip"});

    // Tab leaves the table for the first button.
    control<QTabWidget>("mTabView")->window()->activateWindow();
    // Key presses and focus changes count only in the active window, hence the activation just
    // before.
    control<QTableView>("mTrashTableView")->setFocus();
    selectRows({0});
    mPane->context().setArchiverPath(kSevenZip);
    mPane->trashPage().updateArchiveButtons();
    QTest::keyClick(control<QTableView>("mTrashTableView"), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<QPushButton>("mRestoreButton")));
}

void ArchiveBrowserTest::restoresEachToItsPlaceAndShowsFailures()
{
    // One archive as the helper packs it, one without trash info (nowhere to
    // go back to): the first comes back and its row goes, the second stays
    // and the tab says why.
    const fs::path home(mHome.path().toStdString());
    const fs::path folder = home / "Documents";
    fs::create_directories(folder);
    makeArchive(homeTrash(), "notes.txt.zip", "notes.txt", "my notes\n");
    // Replaces the info from makeArchive. The path ends in ".zip" while X-Brellow-OriginalSize, 9
    // for the nine bytes of "my notes" and its line break, marks an item packed by the helper. It
    // is therefore listed as notes.txt and comes back under that name.
    writeFile(homeInfo() / "notes.txt.zip.trashinfo",
              "[Trash Info]\nPath=" + (folder / "notes.txt.zip").string() +
                  "\nDeletionDate=2024-05-01T10:00:00\nX-Brellow-OriginalSize=9\n");
    makeArchive(homeTrash(), "lost.zip", "lost.txt", "lost");
    fs::remove(homeInfo() / "lost.zip.trashinfo");
    showArchivesTab();
    QCOMPARE(rowTexts().size(), 2);
    const QAbstractItemModel* model = control<QTableView>("mTrashTableView")->model();
    // A packed item shows by its own name.
    const int notes = rowTexts().indexOf("notes.txt");
    // Its folder with the home as "~", the whole path as its tool tip.
    QCOMPARE(model->index(notes, 1).data().toString(), QString("~/Documents"));
    QCOMPARE(model->index(notes, 1).data(Qt::ToolTipRole).toString(), QString::fromStdString(folder.string()));

    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
    // Both go into one operation, to show that the failure of one does not keep the other from
    // being restored.
    selectRows({0, 1});
    control<QTableView>("mTrashTableView")->setFocus();
    QTest::keyClick(control<QTableView>("mTrashTableView"), Qt::Key_Return); // Enter restores
    waitForOperation(ended);

    // Unpacked under the name without ".zip", in the folder that the trash info names.
    QCOMPARE(readFile(folder / "notes.txt"), std::string("my notes\n"));
    QVERIFY(!fs::exists(homeTrash() / "notes.txt.zip"));
    QVERIFY(!fs::exists(homeInfo() / "notes.txt.zip.trashinfo"));
    QVERIFY(fs::exists(homeTrash() / "lost.zip"));
    QCOMPARE(rowTexts(), QStringList {"lost.zip"});
    const QString message = control<QLabel>("mArchiveMessageField")->text();
    QVERIFY2(message.contains("Could not restore “lost.zip”"), qPrintable(message));
}

void ArchiveBrowserTest::extractsIntoAFolderWithBlanksAndConsumesTheArchives()
{
    std::string data;
    // 31 is odd, so i * 31 modulo 256 takes every byte value once in 256 steps (0, 31, 62 and so
    // on). Any conversion of the data as text on the way would show.
    for (int i = 0; i < 50000; ++i)
        data.push_back(char((i * 31) % 256));
    // Read as a pattern, "w*?.zip" also matches wxy.zip. If some step expanded it, the archive
    // that was not selected would be extracted or deleted as well, and the checks below would see
    // that.
    makeArchive(homeTrash(), "w*?.zip", "data.bin", data);
    makeArchive(homeTrash(), "wxy.zip", "other.txt", "not selected");
    showArchivesTab();
    QCOMPARE(rowTexts().size(), 2);
    const int starred = rowTexts().indexOf("w*?.zip");
    // The two blanks in a row would not survive a command line that is joined and split again.
    const fs::path destination = scratch() / "Chosen  Folder/with blanks";
    fs::create_directories(destination);

    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
    selectRows({starred});
    chooseFolder(destination);
    waitForOperation(ended);

    QVERIFY(readFile(destination / "data.bin") == data);
    QCOMPARE(listingOrder(destination).size(), std::size_t(3)); // ".", ".." and data.bin
    QVERIFY(!fs::exists(homeTrash() / "w*?.zip"));
    QVERIFY(!fs::exists(homeInfo() / "w*?.zip.trashinfo"));
    QVERIFY(fs::exists(homeInfo() / "wxy.zip.trashinfo"));
    QCOMPARE(rowTexts(), QStringList {"wxy.zip"});
    // Removal follows the settings (plain here).
    QCOMPARE(mRuns.size(), std::size_t(1));
    QCOMPARE(mRuns[0].program, std::string("/bin/rm"));
}

void ArchiveBrowserTest::extractionKeepsWhatFailsAndReplacesNothing()
{
    makeArchive(homeTrash(), "a.zip", "same.txt", "from a");
    // Begins like a zip but holds nothing that can be unpacked, so it is accepted as an item and
    // fails only during extraction. It stands between the two good archives to show that those are
    // still dealt with.
    writeFile(homeTrash() / "b.zip", "PK\x03\x04 damaged");
    makeArchive(homeTrash(), "c.7z", "same.txt", "from c");
    showArchivesTab();
    const QStringList rows = rowTexts();
    const int a = rows.indexOf("a.zip"), b = rows.indexOf("b.zip"), c = rows.indexOf("c.7z");
    QVERIFY(a >= 0 && b >= 0 && c >= 0);
    const fs::path destination = scratch() / "out";
    fs::create_directories(destination);
    // Both good archives hold an entry of this name, so there are two collisions: with the user's
    // file and with each other.
    writeFile(destination / "same.txt", "the user's own");

    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
    selectRows({a, b, c});
    chooseFolder(destination);
    waitForOperation(ended);

    // The user's file is untouched; both good archives arrived beside it.
    QCOMPARE(readFile(destination / "same.txt"), std::string("the user's own"));
    std::set<std::string> extracted;
    // The contents are collected, not the names, since the test does not lay down under which new
    // names the two files arrive.
    for (const std::string& name : listingOrder(destination))
        if (name != "." && name != ".." && name != "same.txt")
            extracted.insert(readFile(destination / name));
    QCOMPARE(extracted, (std::set<std::string> {"from a", "from c"}));
    QVERIFY(!fs::exists(homeTrash() / "a.zip"));
    QVERIFY(!fs::exists(homeTrash() / "c.7z"));
    // Byte for byte as before: an archive is taken out of the Trash only once its extraction has
    // worked.
    QCOMPARE(readFile(homeTrash() / "b.zip"), std::string("PK\x03\x04 damaged"));
    QCOMPARE(rowTexts(), QStringList {"b.zip"});
    const QString message = control<QLabel>("mArchiveMessageField")->text();
    QVERIFY2(message.contains("Could not extract “b.zip”"), qPrintable(message));
}

void ArchiveBrowserTest::chooserIsAWindowModalFolderChooser()
{
    makeArchive(homeTrash(), "a.zip", "a.txt", "a");
    showArchivesTab();
    selectRows({0});
    QFileDialog* chooser = openChooser();
    QVERIFY(chooser);
    QCOMPARE(chooser->fileMode(), QFileDialog::Directory);
    QCOMPARE(chooser->labelText(QFileDialog::Accept), QString("Select Folder"));
    QCOMPARE(chooser->windowModality(), Qt::WindowModal);
    QCOMPARE(chooser->parentWidget()->window(), control<QPushButton>("mExtractButton")->window());
    // Without the ReadOnly option the user can make a new folder in the chooser.
    QVERIFY(!chooser->testOption(QFileDialog::ReadOnly));
    // The home is the temporary one, as initTestCase has set HOME.
    QCOMPARE(chooser->directory().absolutePath(), QDir(QDir::homePath()).absolutePath());

    // Cancelled: nothing is extracted and nothing runs.
    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
    chooser->reject();
    // Being hidden is not enough: the chooser must be deleted, or a later findChild could find the
    // old one.
    QTRY_VERIFY_WITH_TIMEOUT(!mView->window()->findChild<QFileDialog*>(), kTimeout);
    // A cancelled chooser ends no operation, as none has begun; this differs from a cancelled
    // delete question, which does send the signal.
    QCOMPARE(ended.count(), 0);
    QVERIFY(fs::exists(homeTrash() / "a.zip"));
    QVERIFY(control<QPushButton>("mExtractButton")->isEnabled());
}

void ArchiveBrowserTest::busyWhileAWorkerRuns()
{
    makeArchive(homeTrash(), "slow.zip", "s.txt", "slow");
    makeArchive(homeTrash(), "other.zip", "o.txt", "other");
    showArchivesTab();
    const fs::path started = scratch() / "started", go = scratch() / "go";
    // Both archives are made already, and makeArchive calls the real 7za in any case, so only the
    // pane's extraction meets the gate.
    gateSevenZip(started, go);
    const fs::path destination = scratch() / "out";
    fs::create_directories(destination);

    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
    selectRows({rowTexts().indexOf("slow.zip")});
    chooseFolder(destination);
    // Once started exists, the worker is inside the tool and stays there until go is written. The
    // checks in between therefore see the busy state for certain, without relying on timing.
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(started), kTimeout);
    QCoreApplication::processEvents();
    for (QPushButton* button : {control<QPushButton>("mRestoreButton"), control<QPushButton>("mDeleteButton"),
                                control<QPushButton>("mSecureDeleteButton"), control<QPushButton>("mExtractButton")})
        QVERIFY(!button->isEnabled());
    // One item to go: the bar counts it.
    QVERIFY(control<QProgressBar>("mDeleteProgress")->isVisible());
    QCOMPARE(control<QProgressBar>("mDeleteProgress")->maximum(), 1);
    QCOMPARE(control<QProgressBar>("mDeleteProgress")->value(), 0);
    // The window stays responsive: the table still answers, a new selection
    // does not bring the buttons back, and no second operation starts.
    QCOMPARE(rowTexts().size(), 2);
    selectRows({0, 1});
    QVERIFY(!control<QPushButton>("mDeleteButton")->isEnabled());
    // Called past the disabled buttons: the methods must themselves refuse while an operation
    // runs.
    mPane->trashPage().deleteButton(control<QPushButton>("mDeleteButton"));
    mPane->trashPage().restoreButton(control<QPushButton>("mRestoreButton"));
    QCoreApplication::processEvents();
    QVERIFY(!openQuestion());

    // Only the file's existence counts, so it can be empty.
    writeFile(go, "");
    QTRY_VERIFY_WITH_TIMEOUT(!mPane->trashPage().archiveOperationRunning(), kTimeout);
    QCOMPARE(readFile(destination / "s.txt"), std::string("slow"));
    QCOMPARE(rowTexts(), QStringList {"other.zip"});
    QVERIFY(!control<QProgressBar>("mDeleteProgress")->isVisible());
    QVERIFY(fs::exists(homeTrash() / "other.zip"));
}

void ArchiveBrowserTest::followsTheTrashFoldersAsTheyChange()
{
    writeFile(homeTrash() / "kept.txt", "x");
    showArchivesTab();
    QCOMPARE(rowTexts(), QStringList {"kept.txt"});
    // Another program trashes an item and takes another back: the page
    // follows without being asked, and keeps the selection.
    selectRows({0});
    writeFile(homeTrash() / "new.txt", "x");
    writeFile(homeInfo() / "new.txt.trashinfo",
              "[Trash Info]\nPath=/home/u/new.txt\nDeletionDate=2030-01-01T10:00:00\n");
    // The new item stands first: a dated item comes before one without trash info. Only two
    // seconds are allowed here, since the page is to follow by itself and soon.
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(), (QStringList {"new.txt", "kept.txt"}), 2000);
    QCOMPARE(control<QTableView>("mTrashTableView")->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(control<QTableView>("mTrashTableView")->selectionModel()->selectedRows().first().data().toString(),
             QString("kept.txt"));
    fs::remove(homeTrash() / "kept.txt");
    QTRY_COMPARE_WITH_TIMEOUT(rowTexts(), QStringList {"new.txt"}, 2000);
    // A change of the trash info alone shows too (written anew and renamed
    // into place, as programs replace a file).
    writeFile(homeInfo() / "new.tmp", "[Trash Info]\nPath=/home/u/Moved/new.txt\nDeletionDate=2030-01-01T10:00:00\n");
    fs::rename(homeInfo() / "new.tmp", homeInfo() / "new.txt.trashinfo");
    // Column 1 shows the folder of the original place. This one lies outside the test's home, so
    // it is shown in full and without "~".
    QTRY_COMPARE_WITH_TIMEOUT(control<QTableView>("mTrashTableView")->model()->index(0, 1).data().toString(),
                              QString("/home/u/Moved"), 2000);
}

void ArchiveBrowserTest::showsTheFirstRowsBeforeTheListingEnds()
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        writeFile(homeTrash() / name, "x");
    // The listing sends its first two rows, then waits at the gate.
    // The gate opens however the test ends, so that the list thread can be joined.
    std::promise<void> gate;
    // A shared_future can be copied and so captured by the hook, which a plain future does not
    // allow.
    const std::shared_future<void> opened = gate.get_future().share();
    bool open = false;
    // set_value throws when called a second time, and both the test and the guard below call this,
    // so the flag lets only the first call through.
    const auto openGate = [&] {
        if (!std::exchange(open, true))
            gate.set_value();
    };
    const auto openAtEnd = qScopeGuard(openGate);
    // Batches of two rows, with the hook called by the list thread. The flag lies behind a shared
    // pointer so that copies of the hook share it: the first call waits at the gate, later ones
    // pass.
    mPane->trashPage().setListingBatches(2, [opened, first = std::make_shared<bool>(true)] {
        if (std::exchange(*first, false))
            opened.wait();
    });
    // The page is brought to the front by hand because showArchivesTab would also wait for the
    // listing to end, which cannot happen while the gate is closed.
    QWidget* page = control<QTableView>("mTrashTableView");
    while (page && control<QTabWidget>("mTabView")->indexOf(page) < 0)
        page = page->parentWidget();
    control<QTabWidget>("mTabView")->setCurrentWidget(page);

    const QAbstractItemModel* model = control<QTableView>("mTrashTableView")->model();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, kTimeout);
    QVERIFY(mPane->trashPage().archiveListingRunning());
    QVERIFY(!control<QLabel>("mArchiveStatusString")->text().isEmpty());
    openGate(); // the rest follows
    waitForList();
    // The five rows came in batches of 2, 2 and 1.
    QCOMPARE(model->rowCount(), 5);
}

void ArchiveBrowserTest::aReloadChangesOnlyTheRowsWhoseItemsChanged()
{
    // Newest deleted first: e, d, c, b, a.
    const auto trash = [&](const std::string& name, int day) {
        // The date is put together with a fixed "0" before the day, so day must be from 1 to 9. A
        // second call for the same name rewrites the info and thereby dates the item anew.
        writeFile(homeTrash() / name, "x");
        writeFile(homeInfo() / (name + ".trashinfo"), "[Trash Info]\nPath=/home/u/" + name +
                                                          "\nDeletionDate=2024-05-0" + std::to_string(day) +
                                                          "T10:00:00\n");
    };
    trash("a.txt", 1);
    trash("b.txt", 2);
    trash("c.txt", 3);
    trash("d.txt", 4);
    trash("e.txt", 5);
    showArchivesTab();
    QCOMPARE(rowTexts(), (QStringList {"e.txt", "d.txt", "c.txt", "b.txt", "a.txt"}));
    auto* table = control<QTableView>("mTrashTableView");
    QAbstractItemModel* model = table->model();
    selectRows({rowTexts().indexOf("b.txt"), rowTexts().indexOf("d.txt")});
    // NoUpdate moves the current cell alone and leaves the two selected rows as they are.
    table->selectionModel()->setCurrentIndex(model->index(rowTexts().indexOf("d.txt"), 0),
                                             QItemSelectionModel::NoUpdate);
    // Stays valid only if its row is kept: removing the row or resetting the model would
    // invalidate it, even if an equal row were put in its place.
    const QPersistentModelIndex kept(model->index(rowTexts().indexOf("a.txt"), 0));
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

    // Nothing changed: the rows stay as they are.
    mPane->trashPage().reloadCompactedTrash();
    waitForList();
    // Any signal here would mean that a reload with equal contents had touched the rows.
    QCOMPARE(inserted.count() + removed.count() + resets.count(), 0);

    // Another program takes c back, trashes f, and rewrites b's info so that
    // b is now the newest.
    fs::remove(homeTrash() / "c.txt");
    fs::remove(homeInfo() / "c.txt.trashinfo");
    trash("f.txt", 6);
    trash("b.txt", 7);
    mPane->trashPage().reloadCompactedTrash();
    waitForList();
    // c is gone, f with day 6 is new, and b has moved from day 2 to day 7 and so to the top; the
    // others keep their order.
    QCOMPARE(rowTexts(), (QStringList {"b.txt", "f.txt", "e.txt", "d.txt", "a.txt"}));
    QCOMPARE(resets.count(), 0);
    QStringList selected;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        selected << index.data().toString();
    selected.sort();
    // b counts as the same item although its info and its place changed, so it is still selected.
    QCOMPARE(selected, (QStringList {"b.txt", "d.txt"}));
    QCOMPARE(table->currentIndex().data().toString(), QString("d.txt"));
    QVERIFY(kept.isValid());
    QCOMPARE(kept.data().toString(), QString("a.txt"));
    // The date in a trash info is local time without a zone, so the expected seconds are worked
    // out from a local QDateTime as well: 7 May, 10:00, from the second call for b.
    QCOMPARE(model->index(0, TrashTableModel::Deleted).data(TrashTableModel::SortRole).toLongLong(),
             QDateTime(QDate(2024, 5, 7), QTime(10, 0)).toSecsSinceEpoch());
}

void ArchiveBrowserTest::anItemThatHasGoneIsSaidAndItsRowGoes()
{
    writeFile(homeTrash() / "gone.txt", "x");
    writeFile(homeInfo() / "gone.txt.trashinfo",
              "[Trash Info]\nPath=/home/u/gone.txt\nDeletionDate=2024-05-01T10:00:00\n");
    writeFile(homeTrash() / "here.txt", "x");
    showArchivesTab();
    selectRows({rowTexts().indexOf("gone.txt")});
    // Taken back by another program before the page has noticed.
    fs::remove(homeTrash() / "gone.txt");
    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
    // Called right after the removal, with no events handled in between, so the page still lists
    // and selects the item.
    mPane->trashPage().restoreButton(control<QPushButton>("mRestoreButton"));
    waitForOperation(ended);
    const QString message = control<QLabel>("mArchiveMessageField")->text();
    QVERIFY2(message.contains("“gone.txt” is no longer in the Trash"), qPrintable(message));
    // An item that has gone is not counted as done, although its row disappears.
    QVERIFY2(message.contains("0 of 1 done"), qPrintable(message));
    QCOMPARE(rowTexts(), QStringList {"here.txt"});
    QVERIFY(!fs::exists(fs::path(mHome.path().toStdString()) / "gone.txt"));
}

void ArchiveBrowserTest::restoresUnpackedItemsWithoutReplacing()
{
    // Two unpacked items, one of them a folder, whose places are taken by
    // the user's own files, and one whose folder is gone.
    const fs::path home(mHome.path().toStdString());
    const fs::path docs = home / "Docs";
    fs::create_directories(docs);
    // Takes the place that the trashed notes2.txt wants to go back to.
    writeFile(docs / "notes2.txt", "the user's own");
    writeFile(homeTrash() / "notes2.txt", "trashed notes");
    writeFile(homeInfo() / "notes2.txt.trashinfo",
              "[Trash Info]\nPath=" + (docs / "notes2.txt").string() + "\nDeletionDate=2024-05-01T10:00:00\n");
    fs::create_directories(homeTrash() / "Project.2" / "src");
    writeFile(homeTrash() / "Project.2" / "src" / "a.c", "int a;");
    // Paths in trash info are percent-encoded, so "Gone%20Folder" means "Gone Folder". That folder
    // does not exist, and restoring must make it.
    writeFile(homeInfo() / "Project.2.trashinfo", "[Trash Info]\nPath=" + (home / "Gone%20Folder/Project").string() +
                                                      "\nDeletionDate=2024-05-02T10:00:00\n");
    showArchivesTab();
    // Rows are named after the original path and not after the name in the Trash, so "Project.2"
    // shows as "Project". Deleted on 2 May, it comes before the notes of 1 May.
    QCOMPARE(rowTexts(), (QStringList {"Project", "notes2.txt"}));

    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
    selectRows({0, 1});
    control<QPushButton>("mRestoreButton")->click();
    waitForOperation(ended);

    QCOMPARE(readFile(docs / "notes2.txt"), std::string("the user's own"));
    // The addition goes before the ending, so the file keeps its type.
    QCOMPARE(readFile(docs / "notes2 (restored).txt"), std::string("trashed notes"));
    QCOMPARE(readFile(home / "Gone Folder" / "Project" / "src" / "a.c"), std::string("int a;"));
    for (const char* name : {"notes2.txt", "Project.2"}) {
        QVERIFY(!fs::exists(homeTrash() / name));
        QVERIFY(!fs::exists(homeInfo() / (std::string(name) + ".trashinfo")));
    }
    QCOMPARE(rowTexts(), QStringList {});
    const QString message = control<QLabel>("mArchiveMessageField")->text();
    QVERIFY2(message.contains("Restore: 2 of 2 done."), qPrintable(message));
    QVERIFY2(message.contains("“notes2.txt” came back as “notes2 (restored).txt”"), qPrintable(message));
    // Project got its own name back, so there is no new name to tell.
    QVERIFY2(!message.contains("“Project” came back"), qPrintable(message));
}

void ArchiveBrowserTest::emptyTrashAsksThenEmptiesEveryFolder()
{
    makeArchive(homeTrash(), "packed.zip", "p.txt", "packed");
    writeFile(homeTrash() / "plain.txt", "0123456789");
    fs::create_directories(homeTrash() / "tree" / "deep");
    writeFile(homeTrash() / "tree" / "deep" / "f", "f");
    // Trash info whose item another program removed.
    writeFile(homeInfo() / "orphan.trashinfo", "[Trash Info]\nPath=/home/u/orphan\nDeletionDate=2024-05-01T10:00:00\n");
    if (mHaveVolume)
        writeFile(volumeTrash() / "on volume.txt", "v");
    showArchivesTab();
    // Three items at home, namely the archive, the plain file and the folder, plus one on the
    // volume. The orphaned trash info is no item and does not count.
    const int items = mHaveVolume ? 4 : 3;
    QCOMPARE(rowTexts().size(), items);
    // The search hides nothing from emptying.
    QTest::keyClicks(control<QLineEdit>("mTrashSearch"), "plain");
    QCOMPARE(rowTexts(), QStringList {"plain.txt"});

    // Cancel, the default, keeps everything.
    QSignalSpy ended(&mPane->trashPage(), &TrashPage::archiveOperationEnded);
    // Looks for a visible box anew at each use, as the one from the cancelled round may still
    // exist, hidden.
    const auto question = [this] {
        for (auto* box : mView->window()->findChildren<QMessageBox*>(QStringLiteral("mEmptyTrashQuestion")))
            if (box->isVisible())
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    control<QPushButton>("mEmptyTrashButton")->click();
    QVERIFY(question());
    // The full number of items, though the search leaves only one row in the table.
    QVERIFY2(question()->text().startsWith(QString("Empty the Trash? %1 items, ").arg(items)),
             qPrintable(question()->text()));
    QVERIFY(question()->text().endsWith(" will be deleted for good."));
    QCOMPARE(question()->defaultButton()->text(), QString("Cancel"));
    question()->defaultButton()->click();
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(fs::exists(homeTrash() / "plain.txt"));

    control<QPushButton>("mEmptyTrashButton")->click();
    for (QAbstractButton* button : question()->buttons())
        if (button->text() == "Empty Trash")
            button->click();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, kTimeout);
    QCOMPARE(listingOrder(homeTrash()).size(), std::size_t(2)); // "." and ".."
    // The orphaned trash info must be gone too, not only the infos of the items that were listed.
    QCOMPARE(listingOrder(homeInfo()).size(), std::size_t(2));
    if (mHaveVolume) {
        QCOMPARE(listingOrder(volumeTrash()).size(), std::size_t(2));
        QCOMPARE(listingOrder(volumeTrash().parent_path() / "info").size(), std::size_t(2));
    }
    QTRY_COMPARE(control<QLabel>("mArchiveStatusString")->text(), QString("Your Trash is empty"));
    QVERIFY(!control<QPushButton>("mEmptyTrashButton")->isEnabled());
}

void ArchiveBrowserTest::showContentsListsWhatAPackedItemHolds()
{
    makeArchive(homeTrash(), "holds.zip", "inside.txt", "twelve bytes");
    showArchivesTab();
    selectRows({0});
    control<QPushButton>("mShowContentsButton")->click();
    auto* dialog = mView->window()->findChild<QDialog*>(QStringLiteral("mContentsDialog"));
    QVERIFY(dialog);
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("mContentsList"));
    QVERIFY(list);
    // The window comes up first and its entries follow once 7za has listed them, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 1, kTimeout);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("inside.txt"));
    // "twelve bytes" is 12 bytes long. The expected text comes from the same locale function, so
    // the test does not depend on how a size is written.
    QCOMPARE(list->topLevelItem(0)->text(1), QLocale().formattedDataSize(12, 1, QLocale::DataSizeSIFormat));
    QVERIFY(!list->topLevelItem(0)->text(2).isEmpty());
    // Nothing was unpacked or taken out of the Trash.
    QVERIFY(fs::exists(homeTrash() / "holds.zip"));
    // The dialog keeps the size it was given.
    dialog->resize(520, 310);
    // Becomes null when the dialog is deleted. Waiting for that makes sure that the next search by
    // name finds the new dialog and not the closed one.
    QPointer<QDialog> first = dialog;
    dialog->close();
    QTRY_VERIFY(!first);

    // A packed folder shows as folders that open, each entry by its own
    // name, a folder's size the sum of its files'.
    const fs::path tree = scratch() / "Project X";
    fs::create_directories(tree / "src/lib");
    writeFile(tree / "README", "read me");
    writeFile(tree / "src/lib/a.c", "int a;");
    // Packed directly because makeArchive packs a single file, while here the folder itself has to
    // be the top entry.
    const auto packed =
        runToCompletion(kSevenZip, {"a", "-bd", "-spd", (homeTrash() / "Project X.7z").string(), tree.string()},
                        ChildProcess::Output::Discard);
    QVERIFY(packed && packed->succeeded());
    // The size is 7 bytes of "read me" plus 6 of "int a;", so 13, the sum that the folder's row is
    // to show below.
    writeFile(homeInfo() / "Project X.7z.trashinfo", "[Trash Info]\nPath=/home/u/Project%20X.7z\n"
                                                     "DeletionDate=2024-05-01T10:00:00\nX-Brellow-OriginalSize=13\n");
    mPane->trashPage().reloadCompactedTrash();
    QTRY_VERIFY_WITH_TIMEOUT(rowTexts().contains("Project X"), kTimeout);
    selectRows({rowTexts().indexOf("Project X")});
    control<QPushButton>("mShowContentsButton")->click();
    dialog = mView->window()->findChild<QDialog*>(QStringLiteral("mContentsDialog"));
    QVERIFY(dialog);
    // Another dialog for another item, yet it opens in the size the first one was left in.
    QCOMPARE(dialog->size(), QSize(520, 310));
    list = dialog->findChild<QTreeWidget*>(QStringLiteral("mContentsList"));
    QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 1, kTimeout);
    QTreeWidgetItem* top = list->topLevelItem(0);
    QCOMPARE(top->text(0), QString("Project X"));
    // The top folder is open from the start, so its entries show without a click.
    QVERIFY(top->isExpanded());
    QCOMPARE(top->childCount(), 2);
    QCOMPARE(top->child(0)->text(0), QString("README"));
    QTreeWidgetItem* src = top->child(1);
    QCOMPARE(src->text(0), QString("src"));
    QCOMPARE(src->child(0)->text(0), QString("lib"));
    QCOMPARE(src->child(0)->child(0)->text(0), QString("a.c"));
    QCOMPARE(top->text(1), QLocale().formattedDataSize(13, 1, QLocale::DataSizeSIFormat));
    dialog->close();

    // A zip written elsewhere may name its entries from the root ("/etc/x",
    // as 7za lists it): they show under the archive's own folders.
    static constexpr char kRootedZip[] =
        "PK\x03\x04\x14\0\0\0\0\0\0\0\x21\x58\0\0\0\0\0\0\0\0\0\0\0\0\x06\0\0\0/etc/x"
        "PK\x01\x02\x14\x03\x14\0\0\0\0\0\0\0\x21\x58\0\0\0\0\0\0\0\0\0\0\0\0\x06\0\0\0\0\0\0\0"
        "\0\0\0\0\x80\x01\0\0\0\0/etc/x"
        "PK\x05\x06\0\0\0\0\x01\0\x01\0\x34\0\0\0\x24\0\0\0\0\0";
    // The length is given because the data holds NUL bytes, at the first of which a string made
    // from the pointer alone would end. The 1 taken off is the terminator that the compiler adds
    // to the literal.
    writeFile(homeTrash() / "rooted.zip", std::string(kRootedZip, sizeof kRootedZip - 1));
    mPane->trashPage().reloadCompactedTrash();
    QTRY_VERIFY_WITH_TIMEOUT(rowTexts().contains("rooted.zip"), kTimeout);
    selectRows({rowTexts().indexOf("rooted.zip")});
    control<QPushButton>("mShowContentsButton")->click();
    dialog = mView->window()->findChild<QDialog*>(QStringLiteral("mContentsDialog"));
    QVERIFY(dialog);
    list = dialog->findChild<QTreeWidget*>(QStringLiteral("mContentsList"));
    QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 1, kTimeout);
    // The leading slash gives no nameless level of its own: "etc" is the top entry and holds "x".
    QCOMPARE(list->topLevelItem(0)->text(0), QString("etc"));
    QCOMPARE(list->topLevelItem(0)->childCount(), 1);
    QCOMPARE(list->topLevelItem(0)->child(0)->text(0), QString("x"));
    dialog->close();
}

void ArchiveBrowserTest::escapeClearsTheSelectionAndDownSelectsTheFirstRow()
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeFile(homeTrash() / name, "x");
    showArchivesTab();
    mView->window()->activateWindow();
    control<QTableView>("mTrashTableView")->setFocus();
    // A fresh listing selects nothing, so the row found after the key press is due to the key.
    QVERIFY(!control<QTableView>("mTrashTableView")->selectionModel()->hasSelection());
    QTest::keyClick(control<QTableView>("mTrashTableView"), Qt::Key_Down);
    QCOMPARE(control<QTableView>("mTrashTableView")->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(control<QTableView>("mTrashTableView")->selectionModel()->selectedRows().first().row(), 0);
    // Escape takes the selection first; the window's own Escape waits.
    QKeyEvent overrideEvent(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(control<QTableView>("mTrashTableView"), &overrideEvent);
    // Qt sends ShortcutOverride before it looks for shortcuts. A widget that accepts it gets the
    // key as an ordinary key press, and the window's shortcut does not fire.
    QVERIFY(overrideEvent.isAccepted());
    QTest::keyClick(control<QTableView>("mTrashTableView"), Qt::Key_Escape);
    QVERIFY(!control<QTableView>("mTrashTableView")->selectionModel()->hasSelection());
    QKeyEvent again(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    // An event is created accepted, so it is set to ignored first; otherwise the check below could
    // not tell whether the table had left it alone.
    again.ignore();
    QApplication::sendEvent(control<QTableView>("mTrashTableView"), &again);
    QVERIFY(!again.isAccepted());
    // Ctrl+F goes to the search field.
    QTest::keyClick(control<QTableView>("mTrashTableView"), Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(control<QLineEdit>("mTrashSearch")));
}

// Holds the pane's archiver at a known point: the caller waits for started, does its checks and
// writes go. Call it after init and before the operation; cleanup drops the variable, and the next
// init builds a pane with its usual archiver.
void ArchiveBrowserTest::gateSevenZip(const fs::path& started, const fs::path& go)
{
    // It writes started outside any work folder: the window's archiver runs
    // unconfined for this test, as on a kernel without Landlock.
    qputenv(brellow::kConfinementVariable, "off");
    const fs::path gate = scratch() / "7za";
    // The script writes its process id and looks for go every 0.05 seconds. exec then replaces the
    // shell, so 7za runs under the noted id and its exit status is the script's own. "$@" hands on
    // the arguments unchanged, blanks included. The paths stand in single quotes and must not
    // contain one themselves.
    makeExecutable(gate, "#!/bin/sh\necho $$ > '" + started.string() + "'\nwhile [ ! -e '" + go.string() +
                             "' ]; do sleep 0.05; done\nexec '" + kSevenZip + "' \"$@\"\n");
    mPane->context().setArchiverPath(gate.string());
    // The stand-in notes its start outside any work folder: unconfined, for
    // this test (cleanup turns the confinement on again).
    qputenv(kConfinementVariable, "off");
}

void ArchiveBrowserTest::closingWaitsForTheArchiveInHand()
{
    // The window goes away (the pane is destroyed) while the first of three
    // deletions runs: the pane waits for that archive to be gone with its
    // trash info, and every other archive is either whole with its info or
    // gone with it.
    const std::vector<std::string> names = {"d0.zip", "d1.zip", "d2.zip"};
    for (const std::string& name : names)
        makeArchive(homeTrash(), name, "item", name);
    showArchivesTab();
    const fs::path started = scratch() / "started", go = scratch() / "go";
    // Set by the worker in the runner below; the test reads it only after the pane has gone and
    // the worker with it.
    std::string first;
    setToolRunner([&](const std::string& program, const std::vector<std::string>& arguments) {
        // Only the first start finds no such file and waits; the later ones go straight to the
        // tool.
        if (!fs::exists(started)) {
            // The path of the item is the last argument of a removal command, as
            // deleteRemovesTheSelectionInRowOrder checks.
            first = arguments.back();
            writeFile(started, "");
            while (!fs::exists(go))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return runToCompletion(program, arguments);
    });
    selectRows({0, 1, 2});
    control<QPushButton>("mDeleteButton")->click();
    QVERIFY(!answerDeleteQuestion(true).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(started), kTimeout);

    // Opened only once the pane has begun to go away.
    connect(mPane.get(), &QObject::destroyed, [&] { writeFile(go, ""); });
    // The gate opens within this very call: QObject sends destroyed before it deletes its
    // children, and only then is go written. A wait for the worker placed earlier, such as in the
    // body of the pane's own destructor, would not end, because the worker would still be waiting
    // for go.
    mPane.reset();
    mViewOwner.reset();

    // Checked right after the reset and without a wait: the deletion in hand must have finished by
    // the time the destruction returns.
    QVERIFY(!fs::exists(first));
    QVERIFY(!fs::exists(homeInfo() / (fs::path(first).filename().string() + ".trashinfo")));
    // How far the worker gets before it stops is left open, so only the pairing is checked: an
    // archive and its trash info are either both there or both gone.
    for (const std::string& name : names) {
        const bool archive = fs::exists(homeTrash() / name);
        QCOMPARE(fs::exists(homeInfo() / (name + ".trashinfo")), archive);
    }
}

// Creates the QApplication first, which also runs the startup function that sets the language, and
// then the test object. Environment variables set in initTestCase thus come after the application
// but before any pane.
QTEST_MAIN(ArchiveBrowserTest)
#include "test_archive_browser.moc"
