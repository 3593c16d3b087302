// The settings pane with QtTest (offscreen): the real brellowd on a private
// bus, a temporary home and resource folder. Runs in a PID namespace of its
// own (see own-pid-namespace.sh), so every brellowd it sees is its own.

#include "BrellowPref.h"
#include "HelperSupervisor.h"
#include "PaneText.h"
#include "SettingsPage.h"
#include "TrashPage.h"
#include "DesktopEntry.h"
#include "Edition.h"
#include "KeepWriting.h"
#include "LoginItems.h"
#include "NotificationCenter.h"
#include "PaneControls.h"
#include "PrivateBus.h"
#include "PassSummary.h"
#include "PlainText.h"
#include "ProcessList.h"
#include "StandInArchiver.h"
#include "StorageNote.h"
#include "TempHome.h"
#include "UserLanguage.h"

#include <QApplication>
#include <QLocale>
#include <QDateTime>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTableView>
#include <QGroupBox>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

// Sets a box's state the way the pane itself does, without its action.
void setQuietly(QAbstractButton* button, bool on)
{
    // setChecked() emits toggled(), and the pane's slot for it would store the setting and
    // announce it. With signals blocked only the look of the box changes. The blocker restores the
    // earlier state when it goes out of scope.
    const QSignalBlocker quiet(button);
    button->setChecked(on);
}

// The tests post this name themselves and the recorder subscribes to it. drained() uses it to mark
// a point in the stream of signals, and commands() leaves it out of its result.
constexpr const char* kMarker = "ComOstrellaBrellowTestMarkerNotification";

// The window of each pane under test, where its controls are found.
std::map<const BrellowPref*, QWidget*>& paneWindows()
{
    // Built at the first call and keyed by the pane's address. PaneUnderTest adds its entry at the
    // end of its constructor and removes it in its destructor, so a lookup works only between the
    // two; outside that time at() in control() throws.
    static std::map<const BrellowPref*, QWidget*> windows;
    return windows;
}

// A control of the pane's window, found by its object name as a screen
// reader or the end-to-end tests find it.
template <typename Widget>
Widget* control(const BrellowPref& pane, const char* objectName)
{
    // findChild() searches the whole tree below the window and also checks the widget's type, so a
    // right name asked for with the wrong class gives null as well.
    auto* widget = paneWindows().at(&pane)->findChild<Widget*>(QLatin1String(objectName));
    // qFatal() ends the process, so callers can use the returned pointer without a null check. A
    // renamed control stops the whole run instead of failing one test.
    if (!widget)
        qFatal("no control named %s", objectName);
    return widget;
}

// A pane built the way brellow-settings builds it, on its own bus connection.
struct PaneUnderTest {
    // Members are built in the order of their declaration, so the centre exists before the pane
    // that is given a reference to it. The tests hold these objects in a unique_ptr and never move
    // them, which keeps the addresses used as map key and value valid.
    PaneUnderTest(QDBusConnection connection, const fs::path& resources) : center(connection), pane(center)
    {
        pane.initWithBundle(Bundle(resources));
        pane.loadMainView(&window);
        pane.mainViewDidLoad();
        // Entered last: control() and status() can find nothing until the window has been filled
        // by the calls above.
        paneWindows()[&pane] = &window;
    }
    // Without this the map would keep a pointer to a window that is about to be destroyed.
    ~PaneUnderTest() { paneWindows().erase(&pane); }
    QString status() const { return control<QLabel>(pane, "mStatusString")->text(); }

    QWidget window; // destroyed after the pane, which only uses its controls
    // Declared before the pane and therefore destroyed after it, so the pane's own destructor can
    // still use the centre.
    NotificationCenter center;
    BrellowPref pane;
};

// A FIFO that tells whether anyone opened it for reading: a thread waits
// in open(O_WRONLY), which returns only when a reader comes. The test opens
// it itself at the end, so the thread always ends.
class WatchedFifo {
public:
    // The FIFO has to exist before the thread starts, or the thread's first open() would fail and
    // end it. The thread is started in the constructor's body, when the flags it reads and writes
    // are already initialised.
    explicit WatchedFifo(fs::path path) : mPath(std::move(path))
    {
        ::mkfifo(mPath.c_str(), 0600);
        // Serves every opening, so a reader that opens it again and again
        // (rich text laid out anew) fails the test instead of hanging it.
        mWriter = std::thread([this] {
            for (;;) {
                // Blocks until some reader opens the other end. That may be the code under test or
                // openedByOthers() itself, and the next line tells the two apart.
                const int fd = ::open(mPath.c_str(), O_WRONLY | O_CLOEXEC);
                // Read after open() has returned, because the flag is set just before the test's
                // own opening. Read earlier, it would still be false when the releasing reader
                // arrives, and that reader would count as a foreign one.
                const bool releasing = mReleasing.load();
                // An open() that failed before the release counts as an opening too. A FIFO that
                // could not be watched thus fails the test rather than passing it unseen.
                if (!releasing)
                    mOpenedByOthers = true;
                if (fd >= 0)
                    ::close(fd); // the reader sees the end at once
                // A failing open() does not block, so going on after one would turn this loop into
                // a busy one.
                if (releasing || fd < 0)
                    return;
            }
        });
    }
    // Destroying a std::thread that is still joinable terminates the program, so the thread is
    // released and joined here if the test returned early and never asked.
    ~WatchedFifo() { openedByOthers(); }
    const fs::path& path() const { return mPath; }
    // Releases the waiting thread and tells whether a reader came before.
    bool openedByOthers()
    {
        // After the first call the thread is joined, so a later call, such as the destructor's,
        // skips the release and just returns the recorded answer.
        if (mWriter.joinable()) {
            mReleasing = true;
            // O_NONBLOCK lets a read-only open of a FIFO return at once even with no writer there,
            // and its arrival wakes the thread from its blocking open().
            const int reader = ::open(mPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            // The reader stays open until the thread has ended. If the thread was busy with an
            // earlier reader, its next open() then still finds this one and returns; closed before
            // the join, the reader could be missed and the join would wait forever.
            mWriter.join();
            if (reader >= 0)
                ::close(reader);
        }
        return mOpenedByOthers.load();
    }

private:
    fs::path mPath;
    std::atomic<bool> mReleasing {false};
    std::atomic<bool> mOpenedByOthers {false};
    // Used by the lambda together with the path and both flags, which is why it is started only
    // after those members are ready.
    std::thread mWriter;
};

// Pids of the running helpers in the order of the process list. Tests compare the whole vector, so
// one helper too many fails them as surely as a missing one. If the list can't be read, the
// failure is recorded and an empty vector comes back.
std::vector<pid_t> liveHelpers()
{
    const auto table = GetBSDProcessList();
    std::vector<pid_t> pids;
    if (!table) {
        QTest::qFail(table.error().message().c_str(), __FILE__, __LINE__);
        return pids;
    }
    for (const ProcessRecord& record : *table) {
        // A process that has ended but was not yet waited for keeps its entry in state Z, and X
        // marks a dead one. Counting either would make a killed helper look alive. The name
        // matches as a part of the command name, not only as the whole of it.
        if (std::strstr(record.comm, "brellowd") && record.state != 'Z' && record.state != 'X')
            pids.push_back(record.pid);
    }
    return pids;
}

// True only while the pid belongs to a live process with the helper's name. A pid that the system
// has since given to another program gives false, which keeps cleanup() from killing that program.
bool isAlive(pid_t pid)
{
    const auto pids = liveHelpers();
    return std::find(pids.begin(), pids.end(), pid) != pids.end();
}

// The file of the standard domain only. A test that stores under another domain has to build that
// path itself and remove the file at its end, since init() clears just this one.
fs::path settingsFile()
{
    return Preferences::defaultFolder() / (std::string(kStandardAppID) + ".json");
}

// Reads the disk directly and not through Preferences, so a value that is merely held in memory
// does not show up here. A file that does not parse throws.
nlohmann::json storedSettings()
{
    std::ifstream in(settingsFile());
    // No file counts as no settings. The tests can then merge expected keys into the result
    // without treating the first store as a special case.
    if (!in)
        return nlohmann::json::object();
    return nlohmann::json::parse(in);
}

void writeSettings(const std::string& json)
{
    fs::create_directories(settingsFile().parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the store looks at the file. The text replaces all earlier settings rather than adding to
    // them.
    std::ofstream(settingsFile()) << json;
    // The store reads the file again at its next flush.
    Preferences::forAppID(kStandardAppID).synchronize();
}

// Returns the bytes unchanged, for comparing a file before and after an action. A file that can't
// be opened gives an empty string.
std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeRandomFile(const fs::path& path, std::size_t bytes)
{
    // The fixed seed gives the same bytes in each run, and files of equal size get equal content.
    // Data like this hardly compresses, so packing it costs real time.
    std::mt19937_64 random(42);
    std::string data(bytes, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    // Written and closed before the time is set below; a write that came later would move the
    // modification time back to now.
    std::ofstream(path, std::ios::binary) << data;
    // Trashed an hour ago: the helper leaves alone what changed in the last seconds.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Goes through real key events, so the box's own checks of its input apply as they do for a user.
// Selecting all first makes the typed text replace the old one instead of extending it, and Return
// ends the edit.
void typeInto(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

void pick(QComboBox* popUp, const QString& title)
{
    const int index = popUp->findText(title);
    // The macro returns from this helper only. A missing title is recorded as a failure, but the
    // calling test goes on with the next statement.
    QVERIFY2(index >= 0, qPrintable(title));
    popUp->setCurrentIndex(index);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(). The
    // signal is sent by hand so that a slot connected to it runs as after a real pick.
    emit popUp->activated(index);
}

// Writes a login item that starts the given program. The argument is quoted for the Exec line
// first and the result is then escaped as a desktop file value, since a reader undoes the two
// layers in the opposite order.
void writeEntry(const std::string& name, const std::string& program)
{
    // init() removes the autostart folder before each test, so it may not exist yet.
    fs::create_directories(autostartFolder());
    std::ofstream(autostartFolder() / name)
        << "[Desktop Entry]\nType=Application\nExec=" << desktop::escapeValue(desktop::quoteExecArgument(program))
        << "\n";
}

// Keeps the order in which the login items are reported, because the tests check the position of
// an entry as well as its presence. An item whose URL gives no path stays in the list as an empty
// string, so the count remains right.
std::vector<std::string> loginItemPaths()
{
    std::vector<LoginItem> items;
    LIAECopyLoginItems(items);
    std::vector<std::string> paths;
    for (const auto& item : items)
        paths.push_back(desktop::pathForFileURL(item.URL).value_or(""));
    return paths;
}

} // namespace

// Qt Test calls initTestCase() once and init() and cleanup() around each private slot. The home
// and the two resource folders serve the whole run, while the bus and the recorder are new for
// each test, so a signal from one test can't reach the next.
class PaneTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PaneUnderTest> makePane(const fs::path& resources)
    {
        // Each pane gets its own connection and so is a peer of its own on the bus, as separate
        // windows would be. The bus has to exist, so this can't be called before init().
        return std::make_unique<PaneUnderTest>(mBus->newConnection(), resources);
    }
    // The pane's own helper, remembered so that cleanup() can end it.
    pid_t selectAndWaitUntilReady(PaneUnderTest& p)
    {
        p.pane.didSelect();
        // The wait looks at the label alone. If the ready text is already there, as after an early
        // question, it ends at once; a test that starts a second helper in the same pane therefore
        // clears the label first.
        const bool ready = spinUntil([&] { return p.status() == PaneText::kHelperReadyText; });
        // Noted even when the wait failed, so that a helper which never reported is still ended.
        // One that was already running is not noted again, as the test that had it started did so.
        if (p.pane.helper().startedHelper())
            mStarted.push_back(p.pane.helper().helperPid());
        // A timeout gives -1, which fails the tests' check for a positive pid.
        return ready ? p.pane.helper().helperPid() : -1;
    }
    // Everything the pane posted so far has reached the recorder.
    bool drained(PaneUnderTest& p)
    {
        // The bus keeps the order of the messages of one sender. Once the marker sent over the
        // pane's connection has arrived, all that this connection posted earlier has arrived too.
        // Comparing with the count from before lets a test drain more than once.
        const std::size_t before = mRecorder->objectsOf(kMarker).size();
        p.center.post(kMarker, "");
        return mRecorder->waitFor(
            [&](const SignalRecorder::Records&) { return mRecorder->objectsOf(kMarker).size() > before; });
    }
    // Names of the recorded signals in the order of their arrival, so a test can check the
    // sequence and also that nothing else was sent.
    std::vector<std::string> commands() const
    {
        std::vector<std::string> names;
        for (const auto& record : mRecorder->records()) {
            if (record.name != kMarker)
                names.push_back(record.name);
        }
        return names;
    }
    // Builds a resource folder out of links, which a test can alter without touching the built
    // files. create_symlink() throws if the link exists, so a name can be used only once per run.
    fs::path makeResources(const std::string& name, bool withHelper)
    {
        const fs::path folder = mFolder.path().toStdString() + "/" + name;
        fs::create_directories(folder);
        const fs::path built = BRELLOW_RESOURCE_DIR;
        for (const char* resource : {"brellowd", "srm", "BrellowLauncher.app"}) {
            // Only the helper is optional. A pane on a folder without it can still store settings
            // and offer secure deletion, which keeps tests of the controls free of a running
            // process.
            if (withHelper || std::string(resource) != "brellowd")
                fs::create_symlink(built / resource, folder / resource);
        }
        // The archiver comes from the system and not from the build folder.
        fs::create_symlink("/usr/bin/7za", folder / "7za");
        return folder;
    }

    // Removed with its content when the test object is destroyed; it holds the resource folders
    // and other files the tests make.
    QTemporaryDir mFolder;
    std::unique_ptr<TempHome> mHome;
    std::unique_ptr<PrivateBus> mBus;
    // Listens on its own connection, apart from the panes, and therefore sees what really went
    // over the bus.
    std::unique_ptr<SignalRecorder> mRecorder;
    fs::path mResources;
    fs::path mNoHelper;
    // Helpers that cleanup() has to end. They run in sessions of their own and would outlive the
    // pane that started them.
    std::vector<pid_t> mStarted;

private slots:
    // Runs once, before the first init(). What a test leaves in the shared home has to be cleared
    // by init() or by the test itself.
    void initTestCase()
    {
        mHome = std::make_unique<TempHome>();
        mHome->useInThisProcess();
        mResources = makeResources("resources", true);
        mNoHelper = makeResources("no-helper", false);
    }

    void init()
    {
        // Comes first: both the address in the environment and the recorder's connection depend on
        // it.
        mBus = std::make_unique<PrivateBus>();
        // The pane starts the helper with its own environment: on this bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(mBus->address()));
        // Created before the test makes a pane, so even the first signal of that pane is recorded.
        // The names are those the window sends, plus the marker.
        mRecorder = std::make_unique<SignalRecorder>(
            mBus->newConnection(),
            std::vector<std::string> {notify::kDidSelect, notify::kPrefsChanged, notify::kCompactNow, notify::kCancel,
                                      notify::kQuit, kMarker});
        // Removing the file is not enough, since the store of this process lives on between tests.
        // The synchronize() that follows makes it drop the values of the previous test.
        fs::remove(settingsFile());
        Preferences::forAppID(kStandardAppID).synchronize();
        fs::remove_all(autostartFolder());
        fs::remove(passSummaryPath());
        // Deletes the items but keeps the folder. The folder with the items' info files is not
        // emptied here, so a test that writes there has to tidy up itself.
        for (const auto& entry : fs::directory_iterator(mHome->trashFiles()))
            fs::remove_all(entry.path());
    }

    // Qt Test calls this after a failed test too, so a check that returned early does not leave a
    // helper behind for the next one.
    void cleanup()
    {
        for (pid_t pid : mStarted) {
            if (isAlive(pid))
                ::kill(pid, SIGKILL);
            // Waits for the end because SIGKILL only requests it. Tests compare liveHelpers() with
            // an exact list, and a helper still on its way out would spoil that.
            QVERIFY(spinUntil([&] { return !isAlive(pid); }));
        }
        mStarted.clear();
        // The recorder goes before the bus its connection belongs to.
        mRecorder.reset();
        mBus.reset();
    }

    // Showing the pane twice has to post two questions but keep a single process. The pane is left
    // and shown again in between, with another tab chosen, to see that the settings tab comes back
    // to the front.
    void openingStartsOneHelperAndASecondSelectStartsNone()
    {
        auto p = makePane(mResources);
        const pid_t pid = selectAndWaitUntilReady(*p);
        QVERIFY(pid > 0);
        QVERIFY(p->pane.helper().startedHelper());
        QCOMPARE(liveHelpers(), std::vector<pid_t> {pid});
        QCOMPARE(titleOf(control<QPushButton>(p->pane, "mStartStopButton")), QString("Stop"));
        QCOMPARE(control<QTabWidget>(p->pane, "mTabView")->currentWidget()->objectName(), QString("settings"));
        // Started in a session of its own, so a closing terminal does not end it.
        QCOMPARE(::getsid(pid), pid);

        // With automatic run off, didUnselect() would tell the helper to quit and there would be
        // no first process left to find again.
        setQuietly(control<QCheckBox>(p->pane, "mAutoRunCheckbox"), true);
        p->pane.didUnselect();
        control<QTabWidget>(p->pane, "mTabView")->setCurrentIndex(1);
        p->pane.didSelect();
        QCOMPARE(p->pane.helper().helperPid(), pid);
        // The second question is awaited before the processes are counted, so the check is made
        // after the second showing has really reached the bus.
        QVERIFY(spinUntil([&] { return mRecorder->objectsOf(notify::kDidSelect).size() == 2; }));
        QCOMPARE(liveHelpers(), std::vector<pid_t> {pid});
        QCOMPARE(control<QTabWidget>(p->pane, "mTabView")->currentWidget()->objectName(), QString("settings"));
        QCOMPARE(mRecorder->objectsOf(notify::kDidSelect), (std::vector<std::string> {kStandardAppID, kStandardAppID}));
    }

    // The host looks for the helper while it builds the window: the first
    // showing uses that look, finding no helper and starting one, or finding
    // the running one and starting none.
    void aLookMadeBeforeShowingFindsOrStartsTheHelper()
    {
        auto first = makePane(mResources);
        first->pane.helper().lookForHelper();
        const pid_t pid = selectAndWaitUntilReady(*first);
        QVERIFY(pid > 0);
        QVERIFY(first->pane.helper().startedHelper());

        auto second = makePane(mResources);
        second->pane.helper().lookForHelper();
        // The second pane must report the first one's pid without having started it. It is
        // therefore not added to mStarted again, and cleanup() ends the process once.
        QCOMPARE(selectAndWaitUntilReady(*second), pid);
        QVERIFY(!second->pane.helper().startedHelper());
        QCOMPARE(liveHelpers(), std::vector<pid_t> {pid});
    }

    // The host asks before it builds the window. Without a helper it starts
    // one then, and the first showing watches it; with one, the showing asks
    // nothing more and shows the answer, whether it came before the showing
    // or after it.
    void anEarlyQuestionIsTheFirstShowingsQuestion()
    {
        auto first = makePane(mResources);
        first->pane.helper().lookForHelper();
        first->pane.helper().askHelperEarly();
        // The question follows the look's answer, which the window never waits for.
        QVERIFY(spinUntil([&] { return first->pane.helper().startedHelper(); }));
        const pid_t pid = selectAndWaitUntilReady(*first);
        QVERIFY(pid > 0);
        QVERIFY(first->pane.helper().startedHelper());
        QVERIFY(drained(*first));
        // The baseline is taken after draining, so the first pane's question is already counted
        // and can't arrive late and be taken for one of the next panes.
        std::size_t asked = mRecorder->objectsOf(notify::kDidSelect).size();

        // In the first round the answer is on the label before the pane is shown, in the second it
        // may come later. Both have to end in the same state.
        for (const bool answerFirst : {true, false}) {
            auto p = makePane(mResources);
            p->pane.helper().lookForHelper();
            p->pane.helper().askHelperEarly();
            if (answerFirst)
                QVERIFY(spinUntil([&] { return p->status() == PaneText::kHelperReadyText; }));
            QCOMPARE(selectAndWaitUntilReady(*p), pid);
            QVERIFY(!p->pane.helper().startedHelper());
            QVERIFY(!p->pane.helper().awaitingAnswer());
            QVERIFY(drained(*p));
            // Each pane may add exactly one question, although it asks early and is then shown. If
            // didSelect() asked again, the count would be one ahead of the expected value.
            QCOMPARE(mRecorder->objectsOf(notify::kDidSelect).size(), ++asked);
            QCOMPARE(titleOf(control<QPushButton>(p->pane, "mStartStopButton")), QString("Stop"));
            QVERIFY(control<QPushButton>(p->pane, "mCompactNowButton")->isEnabled());
        }
    }

    // Follows one pass from start to cancel using a real helper. The files are made before the
    // pane, three of 24 << 20 = 25165824 bytes each, so the pass is still working when Cancel is
    // clicked.
    void statusAndCompactButtonFollowTheHelper()
    {
        // Enough random data that packing it takes a while.
        for (int i = 0; i < 3; ++i)
            writeRandomFile(mHome->trashFiles() / ("blob" + std::to_string(i)), 24 << 20);
        auto p = makePane(mResources);
        QVERIFY(selectAndWaitUntilReady(*p) > 0);
        QPushButton* button = control<QPushButton>(p->pane, "mCompactNowButton");
        QCOMPARE(titleOf(button), QString("Compact Now"));

        button->click();
        QVERIFY(spinUntil([&] { return p->status() == PaneText::kHelperCompactingText; }));
        QCOMPARE(titleOf(button), QString("Cancel"));
        QCOMPARE(tagOf(button), 1);
        QVERIFY(button->isEnabled());
        // Showing: busy until the first report, then counting its phase's items.
        QVERIFY(!control<QProgressBar>(p->pane, "mCompactingProgress")->isHidden());
        // A maximum of 0 is how QProgressBar shows a busy bar without a count. 3 is the number of
        // items in the Trash, once a report has named it. Either can be seen here, depending on
        // how fast the first report arrives.
        QVERIFY(control<QProgressBar>(p->pane, "mCompactingProgress")->maximum() == 0 ||
                control<QProgressBar>(p->pane, "mCompactingProgress")->maximum() == 3);
        QCOMPARE(mRecorder->objectsOf(notify::kCompactNow), std::vector<std::string> {kStandardAppID});

        // The same button now carries tag 1 and acts as Cancel. It goes disabled right away, which
        // keeps a second click from sending another cancel before the helper has answered.
        button->click();
        QVERIFY(!button->isEnabled());
        QVERIFY(spinUntil([&] { return !mRecorder->objectsOf(notify::kCancel).empty(); }));

        // The time allowed is longer than the default, as the helper has to wind up the pass
        // before it reports ready.
        QVERIFY(spinUntil([&] { return p->status() == PaneText::kHelperReadyText; }, std::chrono::minutes(2)));
        QCOMPARE(titleOf(button), QString("Compact Now"));
        QCOMPARE(tagOf(button), 0);
        QVERIFY(button->isEnabled());
        // Hidden while nothing runs.
        QVERIFY(control<QProgressBar>(p->pane, "mCompactingProgress")->isHidden());
    }

    // A compact-now from elsewhere (another window, the command line) while
    // the pass works is answered by that pass's READY alone: the window stays
    // busy, offering Cancel, until the pass has ended.
    void aSecondCompactNowLeavesTheWindowBusyUntilThePassEnds()
    {
        const fs::path resources = makeResources("gated", true);
        const fs::path started = mHome->home() / "archiver-started";
        const fs::path gate = mHome->home() / "gate";
        // The link has to go first. Opening it for writing would follow it and write to the
        // system's archiver.
        fs::remove(resources / "7za");
        // The script marks its start, waits for the gate file and then writes one byte to its last
        // argument but one. With the arguments "a one.zip one" the loop sets archive to nothing,
        // then to "a", then to "one.zip", and ends with p at "one".
        std::ofstream(resources / "7za") << "#!/bin/sh\ntouch '" << started.string() << "'\nwhile [ ! -e '"
                                         << gate.string() << "' ]; do sleep 0.05; done\n"
                                         << "for a; do archive=$p; p=$a; done\nprintf x > \"$archive\"\n";
        // A file made by a stream has no execute permission, and the helper could not run it.
        fs::permissions(resources / "7za", fs::perms::owner_all);
        const fs::path item = mHome->trashFiles() / "one";
        std::ofstream(item) << "1";
        // A file just written would be left alone by the pass, and the archiver would then never
        // be called.
        fs::last_write_time(item, fs::file_time_type::clock::now() - std::chrono::hours(1));
        // The stand-in marks its start outside its work folder: unconfined.
        runStandInsUnconfined();
        // Runs also when a check returns early. The confinement applies to the tests that follow,
        // and old marker files would let a later script pass its gate at once.
        auto cleanUp = qScopeGuard([&] {
            confineArchiversAgain();
            fs::remove(started);
            fs::remove(gate);
        });

        auto p = makePane(resources);
        QVERIFY(selectAndWaitUntilReady(*p) > 0);
        QPushButton* button = control<QPushButton>(p->pane, "mCompactNowButton");
        button->click();
        // From here the pass is held inside the archiver until the gate file appears, so what
        // follows does not depend on timing.
        QVERIFY(spinUntil([&] { return fs::exists(started); }));
        QVERIFY(spinUntil([&] { return p->status() == PaneText::kHelperCompactingText; }));

        // The window's own question, asked after the request, is answered
        // after all the helper says about the request.
        int answers = 0;
        p->center.addObserver(notify::kDInformation, [&](const Notification&) { ++answers; });
        p->center.post(notify::kCompactNow, kStandardAppID);
        p->center.post(notify::kDidSelect, kStandardAppID);
        QVERIFY(spinUntil([&] { return answers > 0; }));
        // Had the helper answered the second request with a READY of its own, that report would
        // have come before the counted answer and the label would show it by now.
        QCOMPARE(p->status(), QString(PaneText::kHelperCompactingText));
        QCOMPARE(titleOf(button), QString("Cancel"));
        QVERIFY(!control<QProgressBar>(p->pane, "mCompactingProgress")->isHidden());

        // Ends the wait loop of the script. Only now can the pass finish and report ready.
        std::ofstream(gate) << "";
        QVERIFY(spinUntil([&] { return p->status() == PaneText::kHelperReadyText; }));
        QCOMPARE(titleOf(button), QString("Compact Now"));
        QVERIFY(fs::exists(mHome->trashFiles() / "one.zip"));
    }

    // Hands reports straight to the supervisor, with no process and no bus involved, and checks
    // the controls after each one. The pane has no helper, so no real report can come in between.
    void reportsSetTheControls()
    {
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        // One report and what the window has to show once it has been handled. name selects the
        // kind of report and word is its text.
        struct Step {
            const char* name;
            const char* word;
            QString status, button, information;
            int tag;
        };
        const QString ready = PaneText::kHelperReadyText;
        const QString compacting = PaneText::kHelperCompactingText;
        const QString deleting = PaneText::kItemsDeletedText;
        // Counts are shown as the locale writes them.
        const QString expiring = QString("Removing old archives (120 of %1): a&b.zip").arg(QLocale().toString(4858));
        // A text that no report produces. It shows whether a step left the label alone, as the
        // unknown status does, or cleared it, as the first step does with the information line.
        control<QLabel>(pane, "mInformationTextField")->setText("old");
        control<QLabel>(pane, "mStatusString")->setText("old");
        // The rows build on each other, so their order matters. Counts in the reports start at 0
        // and are shown from 1: "PACK 2 12 photos" gives "Packing photos (3 of 12)". That line
        // returns after ENDREMOVE because the supervisor remembers the last progress, and a report
        // that can't be read, "PACK x 3 y", changes nothing.
        const Step steps[] = {
            {notify::kDInformation, "STARTREMOVE", "old", "Compact Now", "", 0}, // not compacting: cleared
            {notify::kDStatus, "BOGUS", "old", "Compact Now", "", 0},
            {notify::kDStatus, "COMPACTING", compacting, "Cancel", "", 1},
            {notify::kDInformation, "STARTREMOVE", compacting, "Cancel", deleting, 1},
            {notify::kDInformation, "OTHER", compacting, "Cancel", deleting, 1},
            {notify::kDInformation, "ENDREMOVE", compacting, "Cancel", "", 1},
            {notify::kDProgress, "EXPIRE 119 4858 a&amp;b.zip", compacting, "Cancel", expiring, 1},
            {notify::kDProgress, "PACK x 3 y", compacting, "Cancel", expiring, 1},
            // Several archivers at once: the one packed longest, and how many more.
            {notify::kDProgress, "PACK 18 21 holiday.mp4\t1", compacting, "Cancel",
             "Packing holiday.mp4 and 1 more (19 of 21)", 1},
            {notify::kDProgress, "PACK 2 12 photos", compacting, "Cancel", "Packing photos (3 of 12)", 1},
            {notify::kDInformation, "STARTREMOVE", compacting, "Cancel", deleting, 1},
            {notify::kDInformation, "ENDREMOVE", compacting, "Cancel", "Packing photos (3 of 12)", 1},
            {notify::kDStatus, "READY", ready, "Compact Now", "", 0},
            {notify::kDProgress, "PACK 3 12 late", ready, "Compact Now", "", 0}, // after the pass: stale
            // Another program restored an archive, and the helper unpacked it.
            {notify::kDInformation, "UNPACKED a&amp;b report.odt", ready, "Compact Now",
             "a&b report.odt was restored from the Trash by another program and unpacked", 0},
        };
        for (const Step& step : steps) {
            // Set back before each step, so that a change to Stop can be traced to this very
            // report.
            control<QPushButton>(pane, "mStartStopButton")->setText("Start");
            const Notification notification {step.name, step.word};
            if (notification.name == notify::kDStatus)
                pane.helper().helperStatus(notification);
            else if (notification.name == notify::kDProgress)
                pane.helper().helperProgress(notification);
            else
                pane.helper().helperInformation(notification);
            const QString what = QString("%1 %2").arg(step.name, step.word);
            QVERIFY2(control<QLabel>(pane, "mStatusString")->text() == step.status, qPrintable(what));
            QVERIFY2(titleOf(control<QPushButton>(pane, "mCompactNowButton")) == step.button, qPrintable(what));
            QVERIFY2(control<QLabel>(pane, "mInformationTextField")->text() == step.information, qPrintable(what));
            QVERIFY2(tagOf(control<QPushButton>(pane, "mCompactNowButton")) == step.tag, qPrintable(what));
            // Any status report shows that a helper is there, even one with an unknown word such
            // as BOGUS, so the button offers Stop. Progress and information reports leave it
            // alone.
            const QString startStop = notification.name == notify::kDStatus ? "Stop" : "Start";
            QVERIFY2(titleOf(control<QPushButton>(pane, "mStartStopButton")) == startStop, qPrintable(what));
        }

        // A disabled Cancel is enabled again by the next status report.
        pane.helper().helperStatus({notify::kDStatus, "COMPACTING"});
        // While compacting, the button is Cancel, and the click disables it. The next COMPACTING
        // report means the pass goes on, so cancelling has to be possible again.
        control<QPushButton>(pane, "mCompactNowButton")->click();
        QVERIFY(!control<QPushButton>(pane, "mCompactNowButton")->isEnabled());
        pane.helper().helperStatus({notify::kDStatus, "COMPACTING"});
        QVERIFY(control<QPushButton>(pane, "mCompactNowButton")->isEnabled());
    }

    // Without a helper file nothing is started or asked. Leaving still announces the settings and
    // sends quit, because a helper from elsewhere could be listening.
    void missingHelperStartsNothingButLeavingStillPosts()
    {
        auto p = makePane(mNoHelper);
        // Checked before didSelect(): the missing file is noticed while the pane is built.
        QCOMPARE(p->status(), QString(PaneText::kHelperMissingText));
        QVERIFY(!control<QPushButton>(p->pane, "mStartStopButton")->isEnabled());
        p->pane.didSelect();
        QCOMPARE(p->pane.helper().helperPid(), -1);
        QVERIFY(!p->pane.helper().startedHelper());
        QCOMPARE(titleOf(control<QPushButton>(p->pane, "mStartStopButton")), QString("Start"));
        // Gives queued work a chance to run before the pane is left, so a start that was merely
        // put off would show up in the checks below.
        QCoreApplication::processEvents();
        p->pane.didUnselect();
        QVERIFY(drained(*p));
        // No question is among the signals, as there is no helper that could answer one. Both
        // signals are due to didUnselect(), in this order.
        QCOMPARE(commands(), (std::vector<std::string> {notify::kPrefsChanged, notify::kQuit}));
        QVERIFY(liveHelpers().empty());
        QCOMPARE(p->status(), QString(PaneText::kHelperMissingText));
    }

    void aHelperThatCannotStartIsReported()
    {
        const fs::path folder = mFolder.path().toStdString() + "/not-executable";
        fs::create_directories(folder);
        std::ofstream(folder / "brellowd") << "not a program\n";
        // The file exists, so the helper is not reported as missing, but it carries no execute
        // permission for anyone. Even root can't run such a file, which makes the start fail
        // whoever runs the test.
        fs::permissions(folder / "brellowd", fs::perms::owner_read | fs::perms::owner_write);
        auto p = makePane(folder);
        p->pane.didSelect();
        QCOMPARE(p->pane.helper().helperPid(), -1);
        QCOMPARE(p->status(), QString(PaneText::kHelperNotRunningText));
        QCOMPARE(titleOf(control<QPushButton>(p->pane, "mStartStopButton")), QString("Start"));
        QVERIFY(drained(*p));
        // The start fails within didSelect(), and the question is not sent after it.
        QVERIFY(mRecorder->objectsOf(notify::kDidSelect).empty());
    }

    void leavingWithAutomaticRunOffEndsTheHelperWhichIsStartedAgain()
    {
        auto p = makePane(mResources);
        const pid_t first = selectAndWaitUntilReady(*p);
        QVERIFY(first > 0);
        // Drops the question posted at the showing, so that commands() lists just what leaving the
        // pane sends.
        mRecorder->clear();
        p->pane.didUnselect();
        QVERIFY(drained(*p));
        QCOMPARE(commands(), (std::vector<std::string> {notify::kPrefsChanged, notify::kQuit}));
        // It ends, and is reaped: no zombie is taken for a running helper.
        QVERIFY(spinUntil([&] { return !fs::exists("/proc/" + std::to_string(first)); }));

        // The label may still show the ready text of the first helper. selectAndWaitUntilReady()
        // would take it for the answer of the second one and return too early.
        control<QLabel>(p->pane, "mStatusString")->clear();
        const pid_t second = selectAndWaitUntilReady(*p);
        QVERIFY(second > 0);
        // A new pid shows that a new process was started and the old one not reported once more.
        QVERIFY(second != first);
        QCOMPARE(liveHelpers(), std::vector<pid_t> {second});
    }

    void leavingWithAutomaticRunOnKeepsTheHelper()
    {
        auto p = makePane(mResources);
        const pid_t pid = selectAndWaitUntilReady(*p);
        QVERIFY(pid > 0);
        // Set without its action, so nothing is stored or announced by the box itself.
        // didUnselect() reads the state of the control and sends no quit.
        setQuietly(control<QCheckBox>(p->pane, "mAutoRunCheckbox"), true);
        mRecorder->clear();
        p->pane.didUnselect();
        QVERIFY(drained(*p));
        QCOMPARE(commands(), std::vector<std::string> {notify::kPrefsChanged});
        QVERIFY(isAlive(pid));
        // The pane's handlers are gone: a report that reaches its centre no
        // longer changes the window.
        control<QLabel>(p->pane, "mStatusString")->setText("left");
        bool reported = false;
        // The observer sits on the same centre as the pane. When it has been called, the report
        // has demonstrably reached the place where a handler of the pane would have seen it.
        p->center.addObserver(notify::kDStatus, [&](const Notification&) { reported = true; });
        // A signal sent before the subscription is in place is not delivered, and the wait below
        // would then run out.
        p->center.waitForSubscriptions();
        p->center.post(notify::kDidSelect, kStandardAppID); // the helper answers with READY
        QVERIFY(spinUntil([&] { return reported; }));
        QCOMPARE(p->status(), QString("left"));
    }

    // Performs each action as a user would and checks two effects: the file holds the new value as
    // soon as the action returns, and the change is announced on the bus.
    void everyActionStoresItsKeyAndAnnouncesIt()
    {
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        // Brings the controls to the defaults of an empty store, so that the first click on a box
        // is known to turn it on.
        pane.settingsPage().showStoredValues();
        struct Case {
            const char* what;
            std::function<void()> act;
            nlohmann::json expected; // keys that must be in the file with these values
        };
        // The cases share one pane and one file, and their order matters. A count box accepts
        // typing only while its checkbox is on, so automatic run comes before the typed 7 and
        // secure delete before the pass levels. The last case changes no key and yet has to be
        // announced.
        const Case cases[] = {
            {"automatic run",
             [&] { control<QCheckBox>(pane, "mAutoRunCheckbox")->click(); },
             {{"mAutoRunCheckbox", true}}},
            {"typed 7",
             [&] { typeInto(control<QComboBox>(pane, "mRunEveryComboBox"), "7"); },
             {{"mRunEveryComboBox", 7}}},
            {"run period",
             [&] { pick(control<QComboBox>(pane, "mRunPeriodPopUpButton"), "Minute(s)"); },
             {{"mRunPeriodPopUpButton", "Minute(s)"}}},
            {"delete old archives, toggled as the accessibility bus does",
             [&] { control<QCheckBox>(pane, "mAutoDeleteCheckbox")->toggle(); },
             {{"mAutoDeleteCheckbox", true}}},
            {"typed 365",
             [&] { typeInto(control<QComboBox>(pane, "mNumberOfComboBox"), "365"); },
             {{"mNumberOfComboBox", 365}}},
            {"picked from the list",
             [&] { pick(control<QComboBox>(pane, "mNumberOfComboBox"), "90"); },
             {{"mNumberOfComboBox", 90}}},
            {"age period",
             [&] { pick(control<QComboBox>(pane, "mPeriodPopUpButton"), "Week(s)"); },
             {{"mPeriodPopUpButton", "Week(s)"}}},
            {"archive format",
             [&] { pick(control<QComboBox>(pane, "mArchiveFormatPopUpButton"), "7z"); },
             {{"mArchiveFormatPopUpButton", "7z"}}},
            {"secure delete",
             [&] { control<QCheckBox>(pane, "mUseSecureDeleteCheckbox")->click(); },
             {{"mSecureDeleteCheckbox", true}}},
            {"35 passes",
             [&] { control<QRadioButton>(pane, "m35Gutmann")->click(); },
             {{"m1RandomStored", false}, {"m7DoDStored", false}, {"m35GutmannStored", true}}},
            {"1 pass again",
             [&] { control<QRadioButton>(pane, "m1Random")->click(); },
             {{"m1RandomStored", true}, {"m7DoDStored", false}, {"m35GutmannStored", false}}},
            {"automatic run off",
             [&] { control<QCheckBox>(pane, "mAutoRunCheckbox")->click(); },
             {{"mAutoRunCheckbox", false}}},
            {"size limit", [&] { control<QCheckBox>(pane, "mLimitCheckbox")->toggle(); }, {{"mLimitCheckbox", true}}},
            {"limit typed 25",
             [&] { typeInto(control<QComboBox>(pane, "mLimitPercent"), "25"); },
             {{"mLimitPercent", 25}}},
            {"limit picked from the list",
             [&] { pick(control<QComboBox>(pane, "mLimitPercent"), "5"); },
             {{"mLimitPercent", 5}}},
            {"store compressed files",
             [&] { control<QCheckBox>(pane, "mStoreCompressedCheckbox")->click(); },
             {{"mStoreCompressedCheckbox", true}}},
            {"also compact on battery",
             [&] { control<QCheckBox>(pane, "mCompactOnBatteryCheckbox")->click(); },
             {{"mCompactOnBatteryCheckbox", true}}},
            {"no notifications",
             [&] { control<QCheckBox>(pane, "mNotifyCheckbox")->toggle(); },
             {{"mNotifyCheckbox", false}}},
            {"a sender that is no control",
             [&] { pane.settingsPage().checkboxClicked(control<QTabWidget>(pane, "mTabView")); },
             nlohmann::json::object()},
        };
        for (const Case& c : cases) {
            // Counted before the action, since the signal could arrive while the action is still
            // running.
            const std::size_t announced = mRecorder->objectsOf(notify::kPrefsChanged).size();
            const nlohmann::json before = storedSettings();
            c.act();
            // On disk as soon as the action has returned.
            nlohmann::json expected = before;
            // Merges the named keys into what was stored before. The comparison then covers the
            // whole file, so an action that changes or drops the key of another control fails as
            // well.
            expected.update(c.expected);
            QVERIFY2(storedSettings() == expected,
                     qPrintable(QString("%1: %2").arg(c.what, QString::fromStdString(storedSettings().dump()))));
            QVERIFY2(mRecorder->waitFor(
                         [&](const auto&) { return mRecorder->objectsOf(notify::kPrefsChanged).size() > announced; }),
                     c.what);
        }
        // Choosing one level unchecks the others. The last one clicked was m1Random, after
        // m35Gutmann.
        QCOMPARE(control<QRadioButton>(pane, "m1Random")->isChecked(), true);
        QCOMPARE(control<QRadioButton>(pane, "m7DoD")->isChecked(), false);
        QCOMPARE(control<QRadioButton>(pane, "m35Gutmann")->isChecked(), false);
        QCOMPARE(control<QComboBox>(pane, "mLimitPercent")->currentText(), QString("5"));
    }

    // Writes one file after another and reads the box and the number back. 10 is shown when no
    // usable percentage is stored: 500 lies outside the range of 1 to 90, and "35" is a string and
    // no number.
    void limitControlsShowTheStoredValues()
    {
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        // The box is ticked only while the limit holds, as the helper reads it.
        const std::pair<const char*, std::pair<bool, QString>> cases[] = {
            {"{}", {false, "10"}},
            {R"({"mLimitCheckbox":true,"mLimitPercent":35})", {true, "35"}},
            {R"({"mLimitCheckbox":"yes","mLimitPercent":"35"})", {false, "10"}}, // other kinds
            {R"({"mLimitCheckbox":true,"mLimitPercent":500})", {false, "10"}},   // out of range: off
            {R"({"mLimitCheckbox":true})", {true, "10"}},
        };
        for (const auto& [json, shown] : cases) {
            writeSettings(json);
            pane.settingsPage().showStoredValues();
            QCOMPARE(control<QCheckBox>(pane, "mLimitCheckbox")->isChecked(), shown.first);
            QCOMPARE(control<QComboBox>(pane, "mLimitPercent")->currentText(), shown.second);
        }
    }

    void savingsShowInTheStatusArea()
    {
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        // The list, and with it the sizes, is read off the window's thread.
        QSignalSpy listed(&pane.trashPage(), &TrashPage::archivesListed);
        // The spy is created before the first reload, because the signal comes later from the
        // event loop and one sent before the spy exists would be lost.
        pane.trashPage().reloadCompactedTrash();
        QVERIFY(listed.wait());
        // An empty Trash says nothing, rather than telling of zero savings.
        QCOMPARE(control<QLabel>(pane, "mSavedString")->text(), QString());
        // The archive has 2000 bytes and its info file names 1202000 as the original size. The
        // difference of 1200000 bytes is shown as 1.2 MB, with a megabyte of 1000000 bytes.
        std::ofstream(mHome->trashFiles() / "a.zip", std::ios::binary) << std::string(2000, 'z');
        std::ofstream(mHome->trashInfo() / "a.zip.trashinfo")
            << "[Trash Info]\nPath=/home/u/a.zip\nDeletionDate=2026-01-01T00:00:00\nX-Brellow-OriginalSize=1202000\n";
        pane.trashPage().reloadCompactedTrash();
        QVERIFY(listed.wait());
        // init() does not clear this folder. Removing the file before the comparison keeps it from
        // staying behind when that comparison fails.
        fs::remove(mHome->trashInfo() / "a.zip.trashinfo");
        QCOMPARE(control<QLabel>(pane, "mSavedString")->text(), QString("Saved 1.2 MB in 1 archive"));
    }

    void showStoredValuesFollowsTheFile()
    {
        // The state of all the settings controls at one moment. The defaulted comparison covers
        // every member, so one wrong control fails the row.
        struct Shown {
            bool autoRun;
            QString runEvery, runPeriod;
            bool autoDelete;
            QString numberOf, period, format;
            bool secure, level1, level7, level35;
            bool operator==(const Shown&) const = default;
        };
        // Put into the controls before each row. Every value differs from the one shown for an
        // empty store, so a control that showStoredValues() forgot to set would keep its old value
        // and be noticed.
        const Shown preset {true, "24", "Minute(s)", true, "365", "Year(s)", "7z", true, false, true, true};
        struct Case {
            const char* what;
            const char* json;
            Shown expected;
        };
        // Every control shows what the helper reads (Settings): a value of
        // another kind or a title the helper does not take shows as it acts.
        const Case cases[] = {
            {"empty", "{}", {false, "1", "Hour(s)", false, "1", "Month(s)", "zip", false, true, false, false}},
            {"values of other kinds",
             R"j({"mAutoRunCheckbox":"yes","mRunEveryComboBox":true,"mRunPeriodPopUpButton":3,
                 "mAutoDeleteCheckbox":1,"mNumberOfComboBox":"5","mPeriodPopUpButton":false,
                 "mArchiveFormatPopUpButton":null,"mSecureDeleteCheckbox":[],"m1RandomStored":"x",
                 "m7DoDStored":true})j",
             {false, "0", "", false, "0", "", "zip", false, false, true, false}},
            {"stored values",
             R"j({"mAutoRunCheckbox":true,"mRunEveryComboBox":7,"mRunPeriodPopUpButton":"Minute(s)",
                 "mAutoDeleteCheckbox":false,"mNumberOfComboBox":-3,"mPeriodPopUpButton":"Week(s)",
                 "mArchiveFormatPopUpButton":"zip","mSecureDeleteCheckbox":true})j",
             {true, "7", "Minute(s)", false, "-3", "Week(s)", "zip", true, true, false, false}},
            {"all levels false: one pass",
             R"j({"m1RandomStored":false,"m7DoDStored":false,"m35GutmannStored":false})j",
             {false, "1", "Hour(s)", false, "1", "Month(s)", "zip", false, true, false, false}},
            {"only m7DoDStored",
             R"j({"m7DoDStored":true})j",
             {false, "1", "Hour(s)", false, "1", "Month(s)", "zip", false, false, true, false}},
            {"35 passes",
             R"j({"m1RandomStored":false,"m7DoDStored":false,"m35GutmannStored":true,
                 "mArchiveFormatPopUpButton":"7z"})j",
             {false, "1", "Hour(s)", false, "1", "Month(s)", "7z", false, false, false, true}},
            {"titles that match no unit the setting takes",
             R"j({"mRunPeriodPopUpButton":"Day(s)","mPeriodPopUpButton":"Fortnight","mArchiveFormatPopUpButton":"tar"})j",
             {false, "1", "", false, "1", "", "zip", false, true, false, false}},
            {"titles read by their first word",
             R"j({"mRunPeriodPopUpButton":"Minutes","mPeriodPopUpButton":"Years"})j",
             {false, "1", "Minute(s)", false, "1", "Year(s)", "zip", false, true, false, false}},
        };
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        for (const Case& c : cases) {
            // The controls are set with their signals blocked, as a normal click would write the
            // preset into the settings file.
            setQuietly(control<QCheckBox>(pane, "mAutoRunCheckbox"), preset.autoRun);
            setIntValue(control<QComboBox>(pane, "mRunEveryComboBox"), preset.runEvery.toInt());
            selectItemWithTitle(control<QComboBox>(pane, "mRunPeriodPopUpButton"), preset.runPeriod);
            setQuietly(control<QCheckBox>(pane, "mAutoDeleteCheckbox"), preset.autoDelete);
            setIntValue(control<QComboBox>(pane, "mNumberOfComboBox"), preset.numberOf.toInt());
            selectItemWithTitle(control<QComboBox>(pane, "mPeriodPopUpButton"), preset.period);
            selectItemWithTitle(control<QComboBox>(pane, "mArchiveFormatPopUpButton"), preset.format);
            setQuietly(control<QCheckBox>(pane, "mUseSecureDeleteCheckbox"), preset.secure);
            setQuietly(control<QRadioButton>(pane, "m1Random"), preset.level1);
            setQuietly(control<QRadioButton>(pane, "m7DoD"), preset.level7);
            setQuietly(control<QRadioButton>(pane, "m35Gutmann"), preset.level35);
            writeSettings(c.json);
            // Taken after writeSettings() has synchronised the store, so it is the state to which
            // the file is compared once the controls have been filled.
            const std::string file = readWhole(settingsFile());

            // Must replace the whole preset. In the row with other kinds, the count given as true
            // shows as 0 and so does the count given as "5", while a unit given as 3 leaves its
            // menu with nothing selected. A stored -3 is shown as it is, although it could not be
            // typed.
            pane.settingsPage().showStoredValues();
            const Shown shown {control<QCheckBox>(pane, "mAutoRunCheckbox")->isChecked(),
                               control<QComboBox>(pane, "mRunEveryComboBox")->currentText(),
                               titleOfSelectedItem(control<QComboBox>(pane, "mRunPeriodPopUpButton")),
                               control<QCheckBox>(pane, "mAutoDeleteCheckbox")->isChecked(),
                               control<QComboBox>(pane, "mNumberOfComboBox")->currentText(),
                               titleOfSelectedItem(control<QComboBox>(pane, "mPeriodPopUpButton")),
                               titleOfSelectedItem(control<QComboBox>(pane, "mArchiveFormatPopUpButton")),
                               control<QCheckBox>(pane, "mUseSecureDeleteCheckbox")->isChecked(),
                               control<QRadioButton>(pane, "m1Random")->isChecked(),
                               control<QRadioButton>(pane, "m7DoD")->isChecked(),
                               control<QRadioButton>(pane, "m35Gutmann")->isChecked()};
            QVERIFY2(shown == c.expected, c.what);
            // The same typed result as the helper's.
            const Settings read = Settings::read(Preferences::forAppID(kStandardAppID));
            // A unit that could not be read becomes an empty title, which equals what a menu
            // without a selected item gives.
            const auto unit = [](std::optional<TimeUnit> u) { return u ? QString(unitTitle(*u)) : QString(); };
            const Shown helper {read.autoRun,
                                QString::number(read.runEvery),
                                unit(read.runPeriod),
                                read.autoDelete,
                                QString::number(read.numberOf),
                                unit(read.period),
                                formatName(read.archiveFormat),
                                read.secureDelete,
                                read.secureLevel == SecureLevel::OnePass,
                                read.secureLevel == SecureLevel::SevenPasses,
                                read.secureLevel == SecureLevel::ThirtyFivePasses};
            // The second comparison guards against both sides drifting apart: the window must not
            // show one thing while Settings::read(), on the same file, gives another.
            QVERIFY2(shown == helper, c.what);
            // Showing writes nothing.
            Preferences::forAppID(kStandardAppID).synchronize();
            // The synchronize() above would bring any value still waiting in the store to the
            // disk, so a write that was merely delayed is caught here too.
            QVERIFY2(readWhole(settingsFile()) == file, c.what);
        }
    }

    void withoutSrmTheSecureControlsShowTheirStatesDisabled()
    {
        const fs::path folder = mFolder.path().toStdString() + "/no-srm";
        fs::create_directories(folder);
        // Stored before the pane is shown. The controls have to show these choices although they
        // can't be used, so the user still sees what is set.
        writeSettings(R"({"mSecureDeleteCheckbox":true,"m7DoDStored":true})");
        auto p = makePane(folder);
        p->pane.didSelect();
        BrellowPref& pane = p->pane;
        QVERIFY(control<QCheckBox>(pane, "mUseSecureDeleteCheckbox")->isChecked());
        QVERIFY(control<QRadioButton>(pane, "m7DoD")->isChecked());
        // The loop variable hides the function template control() inside the body. The calls in
        // the list still mean the function, because the variable is not in scope there.
        for (QWidget* control : std::initializer_list<QWidget*> {
                 control<QCheckBox>(pane, "mUseSecureDeleteCheckbox"),
                 control<QPushButton>(pane, "mSecureDeleteButton"), control<QRadioButton>(pane, "m1Random"),
                 control<QRadioButton>(pane, "m7DoD"), control<QRadioButton>(pane, "m35Gutmann")})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        // For contrast, the same settings with an srm in the folder. The levels are enabled
        // because secure delete is stored as on.
        auto q = makePane(mNoHelper);
        q->pane.didSelect();
        QVERIFY(control<QPushButton>(q->pane, "mSecureDeleteButton")->isEnabled());
        QVERIFY(control<QRadioButton>(q->pane, "m35Gutmann")->isEnabled());
    }

    void theEditionMarkerChoosesTheSecondDomain()
    {
        const fs::path folder = makeResources("second-edition", false);
        // An empty file is enough: its presence in the resource folder is what selects the second
        // domain. It is made before the pane, which settles its domain while it is being built.
        std::ofstream(folder / "zuli") << "";
        auto p = makePane(folder);
        QCOMPARE(p->pane.context().settingsDomain(), std::string(kSecondEditionAppID));
        control<QCheckBox>(p->pane, "mAutoDeleteCheckbox")->toggle();
        const fs::path stored = Preferences::defaultFolder() / (std::string(kSecondEditionAppID) + ".json");
        QVERIFY(nlohmann::json::parse(readWhole(stored)) == nlohmann::json({{"mAutoDeleteCheckbox", true}}));
        // The standard domain must stay untouched. init() removed its file, so if one exists now
        // this test's click created it.
        QVERIFY(!fs::exists(settingsFile()));
        QVERIFY(spinUntil([&] { return !mRecorder->objectsOf(notify::kPrefsChanged).empty(); }));
        QCOMPARE(mRecorder->objectsOf(notify::kPrefsChanged), std::vector<std::string> {kSecondEditionAppID});
        // init() removes only the file of the standard domain, so this one would remain for the
        // rest of the run.
        fs::remove(stored);
    }

    void aKilledHelperIsSeenAndStartStopActs()
    {
        auto p = makePane(mResources);
        BrellowPref& pane = p->pane;
        const pid_t first = selectAndWaitUntilReady(*p);
        QVERIFY(first > 0);
        ::kill(first, SIGKILL);
        // The window has to notice the death by itself, as a killed process sends no last report.
        QVERIFY(spinUntil([&] { return p->status() == PaneText::kHelperNotRunningText; }));
        QCOMPARE(titleOf(control<QPushButton>(pane, "mStartStopButton")), QString("Start"));
        QVERIFY(!control<QPushButton>(pane, "mCompactNowButton")->isEnabled());

        // Start: a helper runs and reports.
        control<QPushButton>(pane, "mStartStopButton")->click();
        // The start happens within the click, so the pid is known as soon as click() returns.
        const pid_t second = pane.helper().helperPid();
        // Added by hand, because this helper was not started through selectAndWaitUntilReady(),
        // which does it otherwise.
        mStarted.push_back(second);
        QVERIFY(second > 0 && second != first);
        QVERIFY(spinUntil([&] { return p->status() == PaneText::kHelperReadyText; }));
        QCOMPARE(titleOf(control<QPushButton>(pane, "mStartStopButton")), QString("Stop"));
        QVERIFY(control<QPushButton>(pane, "mCompactNowButton")->isEnabled());

        // Stop: the helper is asked to quit, ends, and the button offers Start.
        mRecorder->clear();
        control<QPushButton>(pane, "mStartStopButton")->click();
        QVERIFY(spinUntil([&] { return !mRecorder->objectsOf(notify::kQuit).empty(); }));
        QVERIFY(spinUntil([&] { return !isAlive(second); }));
        // Waited for separately from the end of the process, since the window may learn of it a
        // little later than the process list shows it.
        QVERIFY(spinUntil([&] { return titleOf(control<QPushButton>(pane, "mStartStopButton")) == "Start"; }));
        QVERIFY(control<QPushButton>(pane, "mStartStopButton")->isEnabled());
        QCOMPARE(p->status(), QString(PaneText::kHelperNotRunningText));
    }

    void aSilentHelperIsNotRespondingAndTheWindowStartsItsOwn()
    {
        // A process named brellowd that never answers (another session's
        // helper would listen on another bus).
        const fs::path standIn = mFolder.path().toStdString() + "/stand-in/brellowd";
        fs::create_directories(standIn.parent_path());
        // The system takes the command name of a process from the file it runs. A copy of sleep
        // under this name is therefore found by the search for a helper but never connects to the
        // bus.
        fs::copy_file("/bin/sleep", standIn, fs::copy_options::overwrite_existing);
        QProcess silent;
        silent.start(QString::fromStdString(standIn.string()), {"600"});
        QVERIFY(silent.waitForStarted());
        const pid_t silentPid = static_cast<pid_t>(silent.processId());

        auto p = makePane(mResources);
        BrellowPref& pane = p->pane;
        pane.didSelect();
        // The pane takes the process for a running helper and starts none. That it doesn't answer
        // shows only after the wait for a reply has run out.
        QCOMPARE(pane.helper().helperPid(), silentPid);
        QVERIFY(!pane.helper().startedHelper());
        QVERIFY(spinUntil([&] { return p->status() == PaneText::kHelperNotRespondingText; }));
        QCOMPARE(titleOf(control<QPushButton>(pane, "mStartStopButton")), QString("Start"));
        QVERIFY(!control<QPushButton>(pane, "mCompactNowButton")->isEnabled());

        // A click on Start must not settle for the process found before. A new helper is started
        // although the silent one is still running.
        control<QPushButton>(pane, "mStartStopButton")->click();
        QVERIFY(pane.helper().startedHelper());
        mStarted.push_back(pane.helper().helperPid());
        QVERIFY(pane.helper().helperPid() != silentPid);
        QVERIFY(spinUntil([&] { return p->status() == PaneText::kHelperReadyText; }));
        QCOMPARE(titleOf(control<QPushButton>(pane, "mStartStopButton")), QString("Stop"));
        // Ends the process and collects its exit status, so no entry of that name stays in the
        // process list for the next test. If a check above returned early, the destructor of
        // QProcess kills it.
        silent.kill();
        silent.waitForFinished();
    }

    void countBoxesTakeOnlyWholeNumbersOfTheirRangeSayItAndStoreOnce()
    {
        // The checkboxes are stored as on because the count boxes would be disabled otherwise and
        // take no keys. The numbers differ from each other and from the defaults, so a box falling
        // back to a wrong value is seen.
        writeSettings(R"({"mAutoRunCheckbox":true,"mAutoDeleteCheckbox":true,"mRunEveryComboBox":5,
                          "mNumberOfComboBox":6,"mLimitCheckbox":true,"mLimitPercent":20})");
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        pane.didSelect();
        QLabel* information = control<QLabel>(pane, "mInformationTextField");
        const struct {
            const char* key;
            const char* message;
            std::vector<const char*> refused;
        } boxes[] = {
            {"mRunEveryComboBox", "Every takes whole numbers from 1 to 9999", {"abc", "-3", "0", "99999", "1.5"}},
            {"mNumberOfComboBox", "Older than takes whole numbers from 1 to 9999", {"0", "10000", "2x"}},
            {"mLimitPercent", "Limit takes whole numbers from 1 to 90", {"0", "95", "10.5"}},
        };
        for (const auto& b : boxes) {
            QComboBox* box = control<QComboBox>(pane, b.key);
            const QString stored = box->currentText();
            const auto settledNotifications = [&] {
                // QVERIFY contains a plain return, which a lambda that returns a value does not
                // allow, hence the inner lambda without a result. Draining first makes the count
                // final: nothing the pane has posted is still on its way.
                [&] { QVERIFY(drained(*p)); }();
                return mRecorder->objectsOf(notify::kPrefsChanged).size();
            };
            const std::size_t before = settledNotifications();
            for (const char* typed : b.refused) {
                const QString what = QString("%1 \"%2\"").arg(b.key, typed);
                // Ended with Return, and by leaving the box: the stored value
                // at once, and a message saying what the box takes.
                information->clear();
                typeInto(box, typed);
                QVERIFY2(box->currentText() == stored,
                         qPrintable(what + " shows " + box->currentText() + " not " + stored));
                QVERIFY2(information->text() == b.message, qPrintable(what + ": " + information->text()));
                information->clear();
                // The second way to end an edit: the text is typed without Return and the box then
                // loses the focus.
                box->lineEdit()->selectAll();
                QTest::keyClicks(box->lineEdit(), typed);
                // The window is not shown in this test and gets no focus of its own, so the event
                // is made by hand. sendEvent() delivers it at once and the result can be checked
                // in the next line.
                QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(box->lineEdit(), &leave);
                QVERIFY2(box->currentText() == stored, qPrintable(what));
                QVERIFY2(information->text() == b.message, qPrintable(what + ": " + information->text()));
                QVERIFY2(storedSettings()[b.key] == stored.toInt(), qPrintable(what));
            }
            // None of the refused entries may have been announced, counted over both ways of
            // ending the edit.
            QCOMPARE(settledNotifications(), before);

            // A good number is stored once, however the edit ends.
            typeInto(box, "12");
            // Return has already stored the 12. Leaving the box afterwards must not store it
            // again, so the count goes up by one and not by two. 12 is valid in all three boxes,
            // even in the limit's range of 1 to 90.
            QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(box->lineEdit(), &leave);
            QVERIFY(storedSettings()[b.key] == 12);
            QCOMPARE(settledNotifications(), before + 1);
        }
    }

    void dependentControlsFollowTheirCheckbox()
    {
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        pane.didSelect();
        // A checkbox and the controls that are of use only while it is ticked.
        struct Case {
            QCheckBox* box;
            std::vector<QWidget*> dependents;
        };
        const Case cases[] = {
            {control<QCheckBox>(pane, "mAutoRunCheckbox"),
             {control<QComboBox>(pane, "mRunEveryComboBox"), control<QComboBox>(pane, "mRunPeriodPopUpButton")}},
            {control<QCheckBox>(pane, "mAutoDeleteCheckbox"),
             {control<QComboBox>(pane, "mNumberOfComboBox"), control<QComboBox>(pane, "mPeriodPopUpButton")}},
            {control<QCheckBox>(pane, "mUseSecureDeleteCheckbox"),
             {control<QRadioButton>(pane, "m1Random"), control<QRadioButton>(pane, "m7DoD"),
              control<QRadioButton>(pane, "m35Gutmann")}},
        };
        for (const Case& c : cases) {
            // Starts from off, whatever the box shows at first, and returns to off, so both
            // directions of the change are checked.
            for (bool on : {false, true, false}) {
                if (c.box->isChecked() != on)
                    c.box->click();
                for (QWidget* dependent : c.dependents)
                    QVERIFY2(dependent->isEnabled() == on, qPrintable(dependent->objectName()));
            }
        }
        // Shown from the store too.
        writeSettings(R"({"mAutoDeleteCheckbox":true})");
        // The new file replaced everything the clicks had stored. Only automatic deletion is on
        // now, and the controls of the two other boxes have to be disabled by showing the settings
        // alone, without a click.
        pane.didSelect();
        QVERIFY(control<QComboBox>(pane, "mNumberOfComboBox")->isEnabled());
        QVERIFY(!control<QComboBox>(pane, "mRunEveryComboBox")->isEnabled());
        QVERIFY(!control<QRadioButton>(pane, "m7DoD")->isEnabled());
    }

    void aSettingThatCannotBeStoredIsRefusedVisibly()
    {
        writeSettings(R"({"mAutoDeleteCheckbox":false,"mAutoRunCheckbox":true})");
        const fs::path folder = settingsFile().parent_path();
        // Read-only for everyone, root included: a read-only bind mount in a
        // mount namespace of this test's own; else the folder's mode.
        const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        // The bind mount above made the folder a mount point of its own, so it can become
        // read-only without the rest of the file system. This takes a second call, as Linux
        // ignores the read-only flag when the bind is first made.
        if (mounted)
            QVERIFY(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0);
        else
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        // Set up before the skip below and the first check, so the folder is writable again
        // however the test ends. Later tests store into the same folder.
        const auto undo = qScopeGuard([&] {
            if (mounted)
                ::umount2(folder.c_str(), MNT_DETACH);
            else
                fs::permissions(folder, fs::perms::owner_all);
        });
        // Permission bits do not hold root back, so without the mount the store would succeed and
        // there would be nothing to test.
        if (!mounted && ::geteuid() == 0)
            QSKIP("no mount namespace, and root writes into read-only folders");

        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        pane.didSelect();
        const std::string before = readWhole(settingsFile());
        // The click turns the box on, the store fails, and the box has to go back to off within
        // the same call, together with the controls that depend on it.
        control<QCheckBox>(pane, "mAutoDeleteCheckbox")->click();
        QVERIFY(!control<QCheckBox>(pane, "mAutoDeleteCheckbox")->isChecked());
        QVERIFY(!control<QComboBox>(pane, "mNumberOfComboBox")->isEnabled());
        QVERIFY2(control<QLabel>(pane, "mInformationTextField")->text().contains("could not be stored"),
                 qPrintable(control<QLabel>(pane, "mInformationTextField")->text()));
        typeInto(control<QComboBox>(pane, "mRunEveryComboBox"), "8");
        // The file holds no number for this box, so the value shown after the refusal is the
        // default 1 and not the typed 8.
        QCOMPARE(control<QComboBox>(pane, "mRunEveryComboBox")->currentText(), QString("1"));
        QCOMPARE(readWhole(settingsFile()), before);
        // Nothing is kept pending either: the next showing shows the file.
        pane.settingsPage().showStoredValues();
        QVERIFY(!control<QCheckBox>(pane, "mAutoDeleteCheckbox")->isChecked());
    }

    void theArchiverMissingIsTold()
    {
        const fs::path folder = mFolder.path().toStdString() + "/no-7za";
        fs::create_directories(folder);
        // The folder gets srm but neither archiver nor helper, which leaves the archiver's absence
        // as the reason for the messages checked here.
        fs::create_symlink(fs::path(BRELLOW_RESOURCE_DIR) / "srm", folder / "srm");
        auto p = makePane(folder);
        BrellowPref& pane = p->pane;
        pane.didSelect();
        pick(control<QComboBox>(pane, "mArchiveFormatPopUpButton"), "7z");
        QCOMPARE(control<QLabel>(pane, "mInformationTextField")->text(), QString(PaneText::kArchiverMissingText));
        // The menu goes back to the format in force and the key is not written, so no pass is left
        // with a format that can't be packed.
        QCOMPARE(titleOfSelectedItem(control<QComboBox>(pane, "mArchiveFormatPopUpButton")), QString("zip"));
        QVERIFY(!storedSettings().contains("mArchiveFormatPopUpButton"));
        // Extract… is disabled, and the Trash page says why.
        QVERIFY(!control<QPushButton>(pane, "mExtractButton")->isEnabled());
        QVERIFY(!control<QPushButton>(pane, "mRestoreButton")->isEnabled());
        QCOMPARE(control<QLabel>(pane, "mArchiveMessageField")->text(), QString(PaneText::kExtractorMissingText));
        // A 7z stored earlier is told at once.
        writeSettings(R"({"mArchiveFormatPopUpButton":"7z"})");
        // The message from the refused pick has to be gone, or it could pass for the one the next
        // showing is expected to give.
        control<QLabel>(pane, "mInformationTextField")->clear();
        pane.didSelect();
        QCOMPARE(control<QLabel>(pane, "mInformationTextField")->text(), QString(PaneText::kArchiverMissingText));
    }

    void theLastPassIsSummarisedUnderTheStatus()
    {
        // Three items for one pass: a regular file dated an hour back that gets packed, a FIFO
        // that counts as a special file, and a file written to all the while. This gives "1 item
        // packed" and the two items left over.
        writeRandomFile(mHome->trashFiles() / "packed", 1000);
        QCOMPARE(::mkfifo((mHome->trashFiles() / "pipe").c_str(), 0600), 0);
        const fs::path fresh = mHome->trashFiles() / "fresh";
        std::ofstream(fresh) << "still being written";
        // Written to while the pass runs.
        const KeepWriting writer(fresh);

        auto p = makePane(mResources);
        QVERIFY(selectAndWaitUntilReady(*p) > 0);
        // init() removed the summary file, so no earlier pass can be told and the text found later
        // must come from this one.
        QCOMPARE(control<QLabel>(p->pane, "mLastPassString")->text(), QString());
        mRecorder->clear();
        control<QPushButton>(p->pane, "mCompactNowButton")->click();
        QVERIFY(
            spinUntil([&] { return control<QLabel>(p->pane, "mLastPassString")->text().contains("1 item packed"); }));
        const QString shown = control<QLabel>(p->pane, "mLastPassString")->text();
        // The time as every date of the window: the locale's, with the time.
        const auto summary = readPassSummary();
        QVERIFY(summary);
        // The summary stores the time as ISO text. The expected label is built from that stored
        // time rather than from the clock, so the test does not depend on how long the pass took.
        const QDateTime finished = QDateTime::fromString(QString::fromStdString(summary->finished), Qt::ISODate);
        QVERIFY(finished.isValid());
        QVERIFY2(shown.startsWith("Last pass " + localizedDateTime(finished)), qPrintable(shown));
        QVERIFY2(shown.endsWith("\n2 items left in the Trash: 1 still being written, 1 special file"),
                 qPrintable(shown));
    }

    // A pass that told the user something: the window says the same sentence
    // on its information line when the pass ends, and the notification's
    // title and text under the last pass, also when the window opens later.
    void aPassNoticeIsSaidOnTheInformationLine()
    {
        // A notice as the helper stores it with its summary, and the two sentences the window has
        // to make of it.
        struct Case {
            const char* name;
            PassNotice notice;
            QString title;
            QString body;
        };
        // Each row fills just the fields its kind uses. 2300000000 bytes are told as 2.3 GB, in
        // units of 1000000000, and the count of 2 gives the plural "archives".
        const Case cases[] = {
            {"freed",
             {PassNotice::Kind::LowSpaceFreed, "Home", "", 2300000000, 0},
             "Freed 2.3 GB on Home by packing the Trash",
             "The disk was nearly full."},
            {"limit",
             {PassNotice::Kind::LimitRemoved, "", "", 0, 2},
             "Removed 2 old archives from the Trash",
             "They were the oldest archives, removed to keep the Trash within its size limit."},
            {"disk full",
             {PassNotice::Kind::DiskFull, "Home", "", 0, 0},
             "Home is nearly full",
             "Some items of the Trash could not be packed. Empty the Trash or free some space on Home."},
            {"archiver",
             {PassNotice::Kind::ArchiverMissing, "", "/opt/brellow/7za", 0, 0},
             "Brellow could not pack the Trash",
             "The archiver /opt/brellow/7za is missing. Install Brellow again to bring it back."},
        };
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        QLabel* information = control<QLabel>(pane, "mInformationTextField");
        QLabel* lastPass = control<QLabel>(pane, "mLastPassString");
        for (const Case& c : cases) {
            PassSummary summary;
            summary.finished = "2026-12-16T21:30:05";
            summary.notice = c.notice;
            QVERIFY(writePassSummary(summary));
            // The line keeps the sentence of the previous row otherwise, and the check that a mere
            // READY says nothing would fail.
            information->clear();
            // The helper's answer to a question is no news of a pass.
            pane.helper().helperStatus({notify::kDStatus, "READY"});
            QVERIFY2(information->text().isEmpty(), c.name);
            QVERIFY2(lastPass->text().endsWith("\n" + c.title + "\n" + c.body), qPrintable(lastPass->text()));
            // COMPACTING followed by READY is how the window sees a pass end. The same READY
            // without it, above, only refreshed the text under the last pass.
            pane.helper().helperStatus({notify::kDStatus, "COMPACTING"});
            pane.helper().helperStatus({notify::kDStatus, "READY"});
            QVERIFY2(information->text() == c.title, qPrintable(QString(c.name) + ": " + information->text()));
        }
        // An ordinary pass says nothing there.
        QVERIFY(writePassSummary(PassSummary {}));
        information->clear();
        pane.helper().helperStatus({notify::kDStatus, "COMPACTING"});
        pane.helper().helperStatus({notify::kDStatus, "READY"});
        QCOMPARE(information->text(), QString());
        // The label has a line break only when items were left or a notice was given. An ordinary
        // pass fits on one line.
        QVERIFY(!lastPass->text().contains('\n'));
    }

    // A name, a progress signal from any peer, a pass summary or an error
    // holding markup shows as its characters: the window opens nothing it names.
    void untrustedTextIsShownAsPlainText()
    {
        // Declared before the pane and so destroyed after it. The FIFO is the image's source in
        // all the texts below, so any code that lays one out as rich text opens it and is
        // recorded.
        WatchedFifo fifo(mFolder.path().toStdString() + "/fifo");
        const std::string image = "<img src=\"" + fifo.path().string() + "\">";
        // The same markup with its special characters written as entities. Both forms must give
        // the same visible text, so unescaping a name must not turn it into markup.
        const std::string escapedImage = "&lt;img src=&quot;" + fifo.path().string() + "&quot;&gt;";
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        // The labels are painted further down, so the window is shown as it would be to a user,
        // here on the offscreen platform.
        p->window.show();
        struct Case {
            const char* name;
            std::function<void()> show;
            QLabel* label;
            QString expected;
        };
        const QString shown = QString::fromStdString(image);
        const Case cases[] = {
            {"a progress signal's raw name",
             [&] {
                 pane.helper().helperProgress({notify::kDProgress, "PACK 0 1 " + image});
             },
             control<QLabel>(pane, "mInformationTextField"), "Packing " + shown + " (1 of 1)"},
            {"a progress signal's escaped name",
             [&] {
                 pane.helper().helperProgress({notify::kDProgress, "PACK 0 1 " + escapedImage});
             },
             control<QLabel>(pane, "mInformationTextField"), "Packing " + shown + " (1 of 1)"},
            {"the pass summary",
             [&] {
                 PassSummary summary;
                 // This is no date, so it can't be put in the form of the locale and is shown as
                 // it stands. The markup thus gets onto the label by way of a file.
                 summary.finished = image;
                 QVERIFY(writePassSummary(summary));
                 pane.helper().showLastPass();
             },
             control<QLabel>(pane, "mLastPassString"),
             "Last pass " + shown + ": 0 items packed, 0 old archives removed"},
            {"an error naming a path", [&] { pane.context().showError("Cannot read " + shown); },
             control<QLabel>(pane, "mInformationTextField"), "Cannot read " + shown},
        };
        // Progress reports are ignored while no pass runs, and the first two cases would then
        // leave the information line unchanged.
        pane.helper().helperStatus({notify::kDStatus, "COMPACTING"});
        for (const Case& c : cases) {
            c.show();
            QVERIFY2(c.label->text() == c.expected, qPrintable(QString(c.name) + ": " + c.label->text()));
            // Painting lays the text out: rich text would load the image here.
            c.label->grab();
        }
        // A tool tip (an archive's path) is laid out as QToolTip does it.
        QTextDocument tip;
        const QString path = "/home/u/.local/share/Trash/files/" + shown + ".zip";
        // setHtml() reads its input as markup. Only if plainToolTip() has escaped the path does
        // the document contain the path's characters again instead of an image.
        tip.setHtml(plainToolTip(path));
        // Asking for the size forces the layout, which is the step at which an image would be
        // loaded.
        tip.size();
        QCOMPARE(tip.toPlainText(), path);
        // A path without markup comes back unchanged, so usual tool tips gain no entities.
        QCOMPARE(plainToolTip("/home/u/plain name.zip"), QString("/home/u/plain name.zip"));
        // Asked after all the painting and layout, because this call ends the watch: an opening
        // that came later would not be recorded.
        QVERIFY2(!fifo.openedByOthers(), "the window opened the FIFO a name pointed at");
        // Every label of the window that shows outside text.
        for (const char* name : {"mStatusString", "mLastPassString", "mInformationTextField", "mSavedString",
                                 "mStorageNote", "mVersionString", "mArchiveStatusString", "mArchiveMessageField"})
            QVERIFY2(control<QLabel>(pane, name)->textFormat() == Qt::PlainText, name);
    }

    void theStorageNoteTellsWhereOverwritingCannotHelp()
    {
        // A fake sysfs in which the home Trash's device is not rotational.
        struct stat info {};
        // The device number of the Trash decides which folder of the fake sysfs is read. It is
        // taken from the real file system, since it differs between machines.
        QCOMPARE(::stat(mHome->trashFiles().c_str(), &info), 0);
        const fs::path sysfs = mFolder.path().toStdString() + "/sysfs";
        const fs::path queue = sysfs / "dev/block" /
                               (std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev))) /
                               "queue";
        auto p = makePane(mNoHelper);
        BrellowPref& pane = p->pane;
        // The pane is used twice, so the note has to appear for "0" and be able to go away again
        // for "1".
        for (const char* rotational : {"0", "1"}) {
            fs::create_directories(queue);
            std::ofstream(queue / "rotational") << rotational << "\n";
            // The check answers by a signal from the event loop, so the spy is in place before it
            // is started. A new spy in each round can't hold the signal of the round before.
            QSignalSpy checked(&pane.settingsPage(), &SettingsPage::storageChecked);
            pane.settingsPage().checkStorage(sysfs.string());
            QVERIFY(checked.wait(20000));
            // The kind of file system can't be faked here, so the expectation is worked out from
            // the one the test runs on. Where it is copy-on-write the note is due in both rounds.
            const bool copyOnWrite = storage::isCopyOnWrite(storage::fileSystemType(mHome->trashFiles()));
            const bool shown = copyOnWrite || std::string(rotational) == "0";
            // The window is never shown, so isVisible() would be false in any case. isVisibleTo()
            // tells whether the label would be seen if its window were.
            QCOMPARE(control<QLabel>(pane, "mStorageNote")->isVisibleTo(&p->window), shown);
            if (shown)
                QVERIFY2(
                    control<QLabel>(pane, "mStorageNote")->text().startsWith("Overwriting cannot reach the old data"),
                    qPrintable(control<QLabel>(pane, "mStorageNote")->text()));
        }
    }

    void automaticRunOnTwiceLeavesOneLauncherEntryLast()
    {
        // An entry of another program, listed before the launcher's. It has to survive and keep
        // its place.
        writeEntry("a-other.desktop", "/bin/true");
        auto p = makePane(mNoHelper);
        const std::string launcher = *p->pane.context().launcherPath();
        for (int i = 0; i < 2; ++i) {
            // The box is set quietly and the slot called directly, because a second real click
            // would turn automatic run off instead of on twice.
            setQuietly(control<QCheckBox>(p->pane, "mAutoRunCheckbox"), true);
            p->pane.settingsPage().checkboxClicked(control<QCheckBox>(p->pane, "mAutoRunCheckbox"));
        }
        // The second round must not add another entry: one launcher entry, and that one at the
        // end.
        QCOMPARE(loginItemPaths(), (std::vector<std::string> {"/bin/true", launcher}));
        std::vector<LoginItem> items;
        LIAECopyLoginItems(items);
        QVERIFY(items.back().Hidden);
        QVERIFY(fs::exists(autostartFolder() / "brellow-launcher.desktop"));
    }

    void aLoginItemThatCannotBeAddedIsToldWithItsFolder()
    {
        // A file where the autostart folder belongs: no entry can be written,
        // whoever runs the test.
        fs::remove_all(autostartFolder());
        fs::create_directories(autostartFolder().parent_path());
        std::ofstream(autostartFolder()) << "not a folder";
        auto p = makePane(mNoHelper);
        setQuietly(control<QCheckBox>(p->pane, "mAutoRunCheckbox"), true);
        p->pane.settingsPage().checkboxClicked(control<QCheckBox>(p->pane, "mAutoRunCheckbox"));
        // The text is copied before the blocking file is removed and before the first check, so
        // neither step can influence what is compared.
        const QString shown = control<QLabel>(p->pane, "mInformationTextField")->text();
        fs::remove(autostartFolder());
        QVERIFY2(shown.startsWith("Brellow could not be added to the programs started at login: "), qPrintable(shown));
        // The whole reason: what could not be done and where, not an errno alone.
        QVERIFY2(shown.contains(QString::fromStdString(autostartFolder().string())), qPrintable(shown));
    }

    // Turning automatic run off takes out one entry for each of the two programs. Of launcher,
    // helper, helper, launcher, /bin/true in a to e, the first launcher (a) and the first helper
    // (b) go, and c, d and e remain in their order.
    void automaticRunOffRemovesTheFirstHelperAndLauncherEntriesOnly()
    {
        auto p = makePane(mResources);
        const std::string launcher = *p->pane.context().launcherPath();
        const std::string helper = *p->pane.context().helperPath();
        writeEntry("a.desktop", launcher);
        writeEntry("b.desktop", helper);
        writeEntry("c.desktop", helper);
        writeEntry("d.desktop", launcher);
        writeEntry("e.desktop", "/bin/true");
        // The box is off already, but the setting is handled by the slot, which is called directly
        // to act on that state.
        setQuietly(control<QCheckBox>(p->pane, "mAutoRunCheckbox"), false);
        p->pane.settingsPage().checkboxClicked(control<QCheckBox>(p->pane, "mAutoRunCheckbox"));
        QCOMPARE(loginItemPaths(), (std::vector<std::string> {helper, launcher, "/bin/true"}));
    }
};

int main(int argc, char** argv)
{
    // Done before anything else, so nothing in this process can connect to the bus of the
    // logged-in user.
    isolateFromUserBus();
    // Qt reads the platform while QApplication is being constructed, so setting it later would
    // have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Built after the application and destroyed before it, as widgets and timers need a living
    // QApplication.
    PaneTest test;
    // qExec() returns the number of failed tests, so the exit status is 0 only when none has
    // failed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_pane.moc"
