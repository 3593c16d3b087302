// The settings window's Archives tab with the real tools: the listing of the
// home Trash and of a volume Trash, when the list is read again, plain and
// secure deletion, extraction with 7za, the folder chooser, and the busy state
// while a worker runs.

#include "BrellowPref.h"
#include "Bundle.h"
#include "ChildProcess.h"
#include "NotificationCenter.h"
#include "Preferences.h"
#include "PrivateVolume.h"
#include "SettingsKeys.h"
#include "SharedUtilities.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unistd.h>

using namespace brellow;
namespace fs = std::filesystem;

namespace {

const std::string kSevenZip = BRELLOW_RESOURCE_DIR "/7za";
constexpr int kTimeout = 60000;

void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void makeExecutable(const fs::path& path, const std::string& script)
{
    writeFile(path, script);
    fs::permissions(path, fs::perms::owner_all);
}

// The names of a folder in the order its listing gives them.
std::vector<std::string> listingOrder(const fs::path& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            names.push_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

struct Run {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const Run&) const = default;
};

} // namespace

class ArchiveBrowserTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void listsTheArchivesOfEveryTrashFolderInOrder();
    void readsTheFoldersOnlyAtReloadPoints();
    void deleteRemovesTheSelectionInRowOrder();
    void nothingToWorkOnShowsNothing();
    void extractsIntoAFolderWithBlanksAndConsumesTheArchives();
    void extractionKeepsWhatFailsAndLaterRowsWin();
    void chooserIsAWindowModalFolderChooser();
    void busyWhileAWorkerRuns();
    void workerOutlivesThePane();

private:
    fs::path homeTrash() const { return fs::path(mHome.path().toStdString()) / "data/Trash/files"; }
    fs::path homeInfo() const { return fs::path(mHome.path().toStdString()) / "data/Trash/info"; }
    fs::path volumeTrash() const { return fs::path(mVolume.path().toStdString()) / ".Trash-0/files"; }
    fs::path scratch() const { return fs::path(mScratch->path().toStdString()); }

    // Packs one file (name, content) into the Trash folder as archiveName,
    // with trash info beside it.
    fs::path makeArchive(const fs::path& trash, const std::string& archiveName, const std::string& name,
                         const std::string& content);
    QStringList rowTexts() const;
    void selectRows(std::initializer_list<qsizetype> rows);
    void showArchivesTab();
    void showSettingsTab();
    QFileDialog* openChooser();
    void chooseFolder(const fs::path& folder);
    void waitForOperation(QSignalSpy& ended);
    void setSetting(const char* key, bool value);
    // A 7za that writes its process id to started, waits until the file go
    // exists, then runs the real one.
    void gateSevenZip(const fs::path& started, const fs::path& go);

    QTemporaryDir mHome;
    QTemporaryDir mVolume;
    bool mHaveVolume = false;
    QString mNoVolumeReason;
    std::unique_ptr<QTemporaryDir> mScratch;
    std::unique_ptr<NotificationCenter> mCenter;
    std::unique_ptr<BrellowPref> mPane;
    std::unique_ptr<QWidget> mViewOwner;   // the pane only uses its view
    QWidget* mView = nullptr;
    std::mutex mRunsLock;
    std::vector<Run> mRuns;
};

void ArchiveBrowserTest::initTestCase()
{
    const std::string home = mHome.path().toStdString();
    qputenv("HOME", home.c_str());
    qputenv("XDG_DATA_HOME", (home + "/data").c_str());
    qputenv("XDG_CONFIG_HOME", (home + "/config").c_str());
    if (auto why = test::mountPrivateVolume(mVolume.path().toStdString()))
        mNoVolumeReason = QString::fromStdString("no volume Trash (" + *why + ")");
    else
        mHaveVolume = true;
}

void ArchiveBrowserTest::cleanupTestCase()
{
    if (mHaveVolume)
        test::unmountPrivateVolume(mVolume.path().toStdString());
}

void ArchiveBrowserTest::init()
{
    for (const fs::path& folder : {homeTrash(), homeInfo()}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    if (mHaveVolume) {
        fs::remove_all(volumeTrash().parent_path());
        fs::create_directories(volumeTrash());
        fs::create_directories(volumeTrash().parent_path() / "info");
    }
    mScratch = std::make_unique<QTemporaryDir>();

    mCenter = std::make_unique<NotificationCenter>(QDBusConnection(QStringLiteral("no-bus")));
    mPane = std::make_unique<BrellowPref>(*mCenter);
    QVERIFY(mPane->initWithBundle(Bundle(BRELLOW_RESOURCE_DIR)));
    mViewOwner.reset(mPane->loadMainView());
    mView = mViewOwner.get();
    mPane->mainViewDidLoad();
    mView->show();
    QVERIFY(QTest::qWaitForWindowExposed(mView));
    // Settings start empty: plain removal.
    for (const char* key : {keys::kSecureDelete, keys::k1Random, keys::k7DoD, keys::k35Gutmann})
        Preferences::forAppID(mPane->appID).removeAppValue(key);

    mRuns.clear();
    mPane->mSharedUtilities->setToolRunner([this](const std::string& program,
                                                   const std::vector<std::string>& arguments) {
        {
            std::lock_guard<std::mutex> lock(mRunsLock);
            mRuns.push_back({program, arguments});
        }
        return runToCompletion(program, arguments);
    });
}

void ArchiveBrowserTest::cleanup()
{
    SharedUtilities::init().setToolRunner(nullptr);
    mPane.reset();
    mViewOwner.reset();
    mCenter.reset();
    mScratch.reset();
}

fs::path ArchiveBrowserTest::makeArchive(const fs::path& trash, const std::string& archiveName,
                                         const std::string& name, const std::string& content)
{
    const fs::path source = scratch() / ("src-" + archiveName);
    fs::create_directories(source);
    writeFile(source / name, content);
    const fs::path archive = trash / archiveName;
    const auto status = runToCompletion(kSevenZip, {"a", "-bd", "-spd", archive.string(), (source / name).string()},
                                        ChildProcess::Output::Discard);
    if (!status || !status->succeeded())
        qWarning("7za could not make %s", archive.c_str());
    writeFile(trash.parent_path() / "info" / (archiveName + ".trashinfo"),
              "[Trash Info]\nPath=/home/u/" + archiveName + "\nDeletionDate=2024-05-01T10:00:00\n");
    return archive;
}

QStringList ArchiveBrowserTest::rowTexts() const
{
    QStringList texts;
    const QAbstractItemModel* model = mPane->mTrashTableView->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

void ArchiveBrowserTest::selectRows(std::initializer_list<qsizetype> rows)
{
    QItemSelectionModel* selection = mPane->mTrashTableView->selectionModel();
    selection->clearSelection();
    for (qsizetype row : rows)
        selection->select(mPane->mTrashTableView->model()->index(int(row), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ArchiveBrowserTest::showSettingsTab()
{
    mPane->mTabView->setCurrentIndex(0);
    QCoreApplication::processEvents();
}

void ArchiveBrowserTest::showArchivesTab()
{
    QWidget* page = mPane->mTrashTableView;
    while (page && mPane->mTabView->indexOf(page) < 0)
        page = page->parentWidget();
    QVERIFY(page);
    mPane->mTabView->setCurrentWidget(page);
    QCoreApplication::processEvents();
}

QFileDialog* ArchiveBrowserTest::openChooser()
{
    mPane->mExtractButton->click();
    // The chooser opens at once, as a child of the button's window.
    auto* chooser = mView->window()->findChild<QFileDialog*>();
    return chooser && chooser->isVisible() ? chooser : nullptr;
}

void ArchiveBrowserTest::chooseFolder(const fs::path& folder)
{
    QFileDialog* chooser = openChooser();
    QVERIFY(chooser);
    chooser->setDirectory(QFile::decodeName(folder.c_str()));
    static_cast<QDialog*>(chooser)->accept();
}

void ArchiveBrowserTest::waitForOperation(QSignalSpy& ended)
{
    QTRY_VERIFY_WITH_TIMEOUT(ended.count() >= 1, kTimeout);
}

void ArchiveBrowserTest::setSetting(const char* key, bool value)
{
    Preferences::forAppID(mPane->appID).setAppValue(key, PrefValue::fromBool(value));
}

void ArchiveBrowserTest::listsTheArchivesOfEveryTrashFolderInOrder()
{
    if (!mHaveVolume)
        QSKIP(qPrintable(mNoVolumeReason));
    // Archives, other files, hidden names, a name with "zip" in capitals or
    // not last, and a folder named like an archive.
    for (const char* name : {"b.zip", "a.7z", "notes.txt", ".hidden.zip", ".zip", "UP.ZIP", "x.zip.txt", "c 2.zip"})
        writeFile(homeTrash() / name, "x");
    fs::create_directory(homeTrash() / "folder.zip");
    for (const char* name : {"v1.7z", "other", "v2.zip"})
        writeFile(volumeTrash() / name, "x");

    showArchivesTab();

    const auto archives = [](const fs::path& folder, const std::set<std::string>& wanted) {
        std::vector<std::string> paths;
        for (const std::string& name : listingOrder(folder))
            if (wanted.count(name))
                paths.push_back((folder / name).string());
        return paths;
    };
    std::vector<std::string> expected = archives(homeTrash(), {"b.zip", "a.7z", ".hidden.zip", "c 2.zip", "folder.zip"});
    for (const auto& path : archives(volumeTrash(), {"v1.7z", "v2.zip"}))
        expected.push_back(path);

    const QAbstractItemModel* model = mPane->mTrashTableView->model();
    QCOMPARE(model->rowCount(), int(expected.size()));
    for (int row = 0; row < model->rowCount(); ++row) {
        const fs::path path = expected[std::size_t(row)];
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            QCOMPARE(index.data(Qt::DisplayRole).toString(), QString::fromStdString(path.filename().string()));
            QCOMPARE(index.data(Qt::ToolTipRole).toString(), QString::fromStdString(path.string()));
            QVERIFY(!(index.flags() & Qt::ItemIsEditable));
        }
    }
    // Asking the view to edit a cell opens no editor.
    mPane->mTrashTableView->edit(model->index(0, 0));
    QVERIFY(!mPane->mTrashTableView->viewport()->findChild<QLineEdit*>());
    QCOMPARE(mPane->mTrashTableView->selectionMode(), QAbstractItemView::ExtendedSelection);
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
    for (int i = 0; i < 5; ++i) {
        mPane->mTrashTableView->viewport()->repaint();
        mPane->mTrashTableView->scrollToBottom();
    }
    QCOMPARE(mPane->mTrashTableView->model()->rowCount(), 3);
    // ... the helper's "READY" does, and keeps the user's selection.
    selectRows({rowTexts().indexOf("a.zip"), rowTexts().indexOf("b.zip")});
    mPane->helperStatus({notify::kDStatus, status::kReady});
    QCOMPARE(mPane->mTrashTableView->model()->rowCount(), 4);
    QStringList selected;
    for (const QModelIndex& index : mPane->mTrashTableView->selectionModel()->selectedRows())
        selected << index.data().toString();
    selected.sort();
    QCOMPARE(selected, (QStringList {"a.zip", "b.zip"}));

    // Another status word does not reload; bringing the tab to the front does.
    writeFile(homeTrash() / "third.zip", "x");
    mPane->helperStatus({notify::kDStatus, status::kCompacting});
    QCOMPARE(mPane->mTrashTableView->model()->rowCount(), 4);
    showSettingsTab();
    showArchivesTab();
    QCOMPARE(mPane->mTrashTableView->model()->rowCount(), 5);
}

void ArchiveBrowserTest::deleteRemovesTheSelectionInRowOrder()
{
    struct Case {
        const char* name;
        bool deleteSecurely;   // which button is pressed
        bool secureSetting;
        std::vector<std::string> options;   // between "-r", "-f" and the path
        bool srmResource;
    };
    const Case cases[] = {
        // rm never reaches into a file system mounted inside an archive's name.
        {"plain delete, secure removal on in the settings", false, true, {"--one-file-system"}, true},
        {"secure delete, secure removal off, seven passes", true, false, {"-m"}, true},
        {"plain delete without the srm resource", false, false, {"--one-file-system"}, false},
    };
    const auto srm = mPane->mPathToSecureRemove;
    QVERIFY(srm);
    for (const Case& c : cases) {
        qInfo("%s", c.name);
        mRuns.clear();
        mPane->mPathToSecureRemove = c.srmResource ? srm : std::nullopt;
        setSetting(keys::kSecureDelete, c.secureSetting);
        setSetting(keys::k7DoD, true);
        for (const char* name : {"r0.zip", "r1.zip", "r2.zip"})
            makeArchive(homeTrash(), name, "item", name);
        showSettingsTab();
        showArchivesTab();
        std::vector<std::string> rows;
        for (const QString& text : rowTexts())
            rows.push_back((homeTrash() / text.toStdString()).string());
        QCOMPARE(int(rows.size()), 3);

        QSignalSpy ended(mPane.get(), &BrellowPref::archiveOperationEnded);
        selectRows({2, 0});
        (c.deleteSecurely ? mPane->mSecureDeleteButton : mPane->mDeleteButton)->click();
        waitForOperation(ended);

        const std::string tool = c.deleteSecurely ? mPane->mSharedUtilities->secureRemoveTool() : "/bin/rm";
        std::vector<Run> expected;
        for (std::size_t row : {0u, 2u}) {
            std::vector<std::string> arguments {"-r", "-f"};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.push_back(rows[row]);
            expected.push_back({tool, arguments});
        }
        QVERIFY(mRuns == expected);
        for (std::size_t row : {0u, 2u}) {
            QVERIFY(!fs::exists(rows[row]));
            QVERIFY(!fs::exists(homeInfo() / (fs::path(rows[row]).filename().string() + ".trashinfo")));
        }
        QVERIFY(fs::exists(rows[1]));
        QCOMPARE(rowTexts(), QStringList {QString::fromStdString(fs::path(rows[1]).filename().string())});
        QVERIFY(mPane->mDeleteButton->isEnabled());
        QVERIFY(mPane->mExtractButton->isEnabled());
        QCOMPARE(mPane->mSecureDeleteButton->isEnabled(), c.srmResource);
        QCOMPARE(mPane->mDeleteProgress->value(), mPane->mDeleteProgress->minimum());
        fs::remove(rows[1]);
    }
}

void ArchiveBrowserTest::nothingToWorkOnShowsNothing()
{
    makeArchive(homeTrash(), "kept.zip", "item", "x");
    showArchivesTab();
    int enabledChanges = 0;
    struct Watcher : QObject {
        int& changes;
        explicit Watcher(int& c) : changes(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::EnabledChange)
                ++changes;
            return false;
        }
    } watcher(enabledChanges);
    for (QPushButton* button : {mPane->mDeleteButton, mPane->mSecureDeleteButton, mPane->mExtractButton})
        button->installEventFilter(&watcher);

    // No selection: the delete worker ends at once, the extract button opens
    // no chooser.
    QSignalSpy ended(mPane.get(), &BrellowPref::archiveOperationEnded);
    mPane->mDeleteButton->click();
    waitForOperation(ended);
    mPane->mExtractButton->click();
    QCoreApplication::processEvents();
    // A selection but no 7za: no chooser either.
    selectRows({0});
    mPane->mPathTo7Zip.reset();
    mPane->mExtractButton->click();
    QCoreApplication::processEvents();

    QCOMPARE(enabledChanges, 0);
    QVERIFY(mRuns.empty());
    QVERIFY(!mView->window()->findChild<QFileDialog*>());
    QCOMPARE(rowTexts(), QStringList {"kept.zip"});
}

void ArchiveBrowserTest::extractsIntoAFolderWithBlanksAndConsumesTheArchives()
{
    std::string data;
    for (int i = 0; i < 50000; ++i)
        data.push_back(char((i * 31) % 256));
    makeArchive(homeTrash(), "w*?.zip", "data.bin", data);
    makeArchive(homeTrash(), "wxy.zip", "other.txt", "not selected");
    showArchivesTab();
    QCOMPARE(rowTexts().size(), 2);
    const int starred = rowTexts().indexOf("w*?.zip");

    // A 7za that records its arguments, then runs the real one.
    const fs::path record = scratch() / "arguments";
    const fs::path recorder = scratch() / "7za";
    makeExecutable(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + record.string() +
                                 "'\nexec '" + kSevenZip + "' \"$@\"\n");
    mPane->mPathTo7Zip = recorder.string();
    const fs::path destination = scratch() / "Chosen  Folder/with blanks";
    fs::create_directories(destination);

    QSignalSpy ended(mPane.get(), &BrellowPref::archiveOperationEnded);
    selectRows({starred});
    chooseFolder(destination);
    waitForOperation(ended);

    QCOMPARE(readFile(record), "x\n-y\n-o" + destination.string() + "\n-spd\n" + (homeTrash() / "w*?.zip").string() +
                                   "\n");
    QVERIFY(readFile(destination / "data.bin") == data);
    QVERIFY(!fs::exists(destination / "other.txt"));
    QVERIFY(!fs::exists(homeTrash() / "w*?.zip"));
    QVERIFY(!fs::exists(homeInfo() / "w*?.zip.trashinfo"));
    QVERIFY(fs::exists(homeInfo() / "wxy.zip.trashinfo"));
    QCOMPARE(rowTexts(), QStringList {"wxy.zip"});
    // Removal follows the settings (plain here).
    QCOMPARE(mRuns.size(), std::size_t(1));
    QCOMPARE(mRuns[0].program, std::string("/bin/rm"));
}

void ArchiveBrowserTest::extractionKeepsWhatFailsAndLaterRowsWin()
{
    makeArchive(homeTrash(), "a.zip", "same.txt", "from a");
    writeFile(homeTrash() / "b.zip", "PK\x03\x04 damaged");
    makeArchive(homeTrash(), "c.7z", "same.txt", "from c");
    showArchivesTab();
    const QStringList rows = rowTexts();
    const int a = rows.indexOf("a.zip"), b = rows.indexOf("b.zip"), c = rows.indexOf("c.7z");
    QVERIFY(a >= 0 && b >= 0 && c >= 0);
    const fs::path destination = scratch() / "out";
    fs::create_directories(destination);

    QSignalSpy ended(mPane.get(), &BrellowPref::archiveOperationEnded);
    selectRows({a, b, c});
    chooseFolder(destination);
    waitForOperation(ended);

    // Both good archives were extracted; the later row's version stays.
    QCOMPARE(readFile(destination / "same.txt"), std::string(a < c ? "from c" : "from a"));
    QVERIFY(!fs::exists(homeTrash() / "a.zip"));
    QVERIFY(!fs::exists(homeTrash() / "c.7z"));
    QCOMPARE(readFile(homeTrash() / "b.zip"), std::string("PK\x03\x04 damaged"));
    QCOMPARE(rowTexts(), QStringList {"b.zip"});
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
    QCOMPARE(chooser->parentWidget()->window(), mPane->mExtractButton->window());
    QVERIFY(!chooser->testOption(QFileDialog::ReadOnly));

    // Cancelled: nothing is extracted and nothing runs.
    QSignalSpy ended(mPane.get(), &BrellowPref::archiveOperationEnded);
    chooser->reject();
    QTRY_VERIFY_WITH_TIMEOUT(!mView->window()->findChild<QFileDialog*>(), kTimeout);
    QCOMPARE(ended.count(), 0);
    QVERIFY(fs::exists(homeTrash() / "a.zip"));
    QVERIFY(mPane->mExtractButton->isEnabled());
}

void ArchiveBrowserTest::busyWhileAWorkerRuns()
{
    makeArchive(homeTrash(), "slow.zip", "s.txt", "slow");
    showArchivesTab();
    const fs::path started = scratch() / "started", go = scratch() / "go";
    gateSevenZip(started, go);
    const fs::path destination = scratch() / "out";
    fs::create_directories(destination);

    // When the extract button comes back, the table must already be reloaded.
    int rowsWhenEnabled = -1;
    struct Watcher : QObject {
        BrellowPref& pane;
        int& rows;
        Watcher(BrellowPref& p, int& r) : pane(p), rows(r) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::EnabledChange && pane.mExtractButton->isEnabled())
                rows = pane.mTrashTableView->model()->rowCount();
            return false;
        }
    } watcher(*mPane, rowsWhenEnabled);
    mPane->mExtractButton->installEventFilter(&watcher);

    QSignalSpy ended(mPane.get(), &BrellowPref::archiveOperationEnded);
    selectRows({0});
    chooseFolder(destination);
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(started), kTimeout);
    QCoreApplication::processEvents();
    QVERIFY(!mPane->mDeleteButton->isEnabled());
    QVERIFY(!mPane->mSecureDeleteButton->isEnabled());
    QVERIFY(!mPane->mExtractButton->isEnabled());
    QCOMPARE(mPane->mDeleteProgress->maximum(), 0);   // animating
    // The window stays responsive: the table still answers.
    QCOMPARE(rowTexts(), QStringList {"slow.zip"});

    writeFile(go, "");
    waitForOperation(ended);
    QCOMPARE(rowsWhenEnabled, 0);
    QCOMPARE(readFile(destination / "s.txt"), std::string("slow"));
    QVERIFY(mPane->mDeleteProgress->maximum() > 0);
}

void ArchiveBrowserTest::gateSevenZip(const fs::path& started, const fs::path& go)
{
    const fs::path gate = scratch() / "7za";
    makeExecutable(gate, "#!/bin/sh\necho $$ > '" + started.string() + "'\nwhile [ ! -e '" + go.string() +
                             "' ]; do sleep 0.05; done\nexec '" + kSevenZip + "' \"$@\"\n");
    mPane->mPathTo7Zip = gate.string();
}

// The thread of this process whose child is pid, or 0.
std::string threadWithChild(pid_t pid)
{
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::istringstream children(readFile(task.path() / "children"));
        for (pid_t child; children >> child;) {
            if (child == pid)
                return task.path().filename().string();
        }
    }
    return {};
}

void ArchiveBrowserTest::workerOutlivesThePane()
{
    // The window is closed (and the pane destroyed) while an extraction runs:
    // the worker finishes its archive and ends without touching the pane.
    makeArchive(homeTrash(), "late.zip", "l.txt", "late");
    showArchivesTab();
    const fs::path started = scratch() / "started", go = scratch() / "go";
    gateSevenZip(started, go);
    const fs::path destination = scratch() / "out";
    fs::create_directories(destination);

    selectRows({0});
    chooseFolder(destination);
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(started) && readFile(started).find('\n') != std::string::npos, kTimeout);
    const std::string worker = threadWithChild(std::stoi(readFile(started)));
    QVERIFY(!worker.empty());

    mPane.reset();
    mViewOwner.reset();
    writeFile(go, "");
    QTRY_VERIFY_WITH_TIMEOUT(!fs::exists(homeTrash() / "late.zip"), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!fs::exists("/proc/self/task/" + worker), kTimeout);
    QCOMPARE(readFile(destination / "l.txt"), std::string("late"));
}

QTEST_MAIN(ArchiveBrowserTest)
#include "test_archive_browser.moc"
