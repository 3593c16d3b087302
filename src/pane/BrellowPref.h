#pragma once
// BrellowPref: the settings pane. Its host (brellow-settings) creates it with
// the resource folder, builds its interface (loadMainView), then calls the
// lifecycle hooks: initWithBundle once, mainViewDidLoad once, didSelect each
// time the window is shown and didUnselect each time it is left. The pane finds
// or starts the user's brellowd, shows the helper's reports, and stores every
// setting the moment its control changes.
//
// Every method runs on the main thread. The outlets are owned by the main view
// (Qt parent ownership); the pane only uses them.

#include "ArchiveRestore.h"
#include "TrashItems.h"
#include "Bundle.h"
#include "ControlNotifications.h"
#include "DetachedProcess.h"
#include "Preferences.h"
#include "Settings.h"
#include "ProcessList.h"
#include "Removal.h"
#include "Version.h"

#include <QObject>
#include <QStringList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFileSystemWatcher;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace brellow {

class TrashTableModel;
class ArchiveWorker;
class NotificationCenter;
class ProcessWatch;
class WorkerThread;

class BrellowPref : public QObject {
    Q_OBJECT
public:
    explicit BrellowPref(NotificationCenter& center, QObject* parent = nullptr);
    ~BrellowPref() override;

    // --- Lifecycle -----------------------------------------------------------
    // Looks up the resources and chooses the settings domain. Gives the pane.
    BrellowPref* initWithBundle(const Bundle& bundle);
    // Builds the interface and connects the controls to their actions; the
    // returned widget belongs to parent. (The pane's interface file, as code.)
    QWidget* loadMainView(QWidget* parent = nullptr);
    void mainViewDidLoad();
    void didSelect();
    void didUnselect();

    // --- Helper supervision --------------------------------------------------
    // Starts looking for the user's helper in the process table on the
    // look-up thread; the next look (getHelperPID, so the first didSelect) takes its
    // answer instead of reading the table on the main thread. The main
    // thread never waits for it: what needs the answer before it has come
    // (askHelperEarly, a showing) follows it when it comes.
    void lookForHelper();
    // Takes a look the host started before the pane existed: the host starts
    // it at the top of main, so that it goes on while the application starts.
    void lookForHelper(std::future<std::int32_t> look);
    // Finds the helper and asks it for its state, or starts one (which tells
    // its state unasked), before the window is built: the answer travels,
    // and a started helper starts, while the window is built, and is shown
    // before its first paint. The first didSelect then watches that helper
    // instead of looking and asking again. The host calls it after
    // initWithBundle (the question names the settings domain).
    void askHelperEarly();
    std::int32_t getHelperPID();
    void notifyHelperOfSelect();
    void helperStatus(const Notification& notification);
    void helperInformation(const Notification& notification);
    // A progress report: shown on the information line while compacting.
    void helperProgress(const Notification& notification);
    // What the archives save, in the status area (after each archive list reload).
    void showSavings();
    void compactNow(QPushButton* sender);
    // "Start" finds or starts the helper (as showing the window does; a
    // helper that did not answer is passed over for one of the window's
    // own); "Stop" asks the helper to quit. The title follows the helper.
    void StartStop(QPushButton* sender);
    // How long a found helper has to answer the panel-selected notification.
    static constexpr int kAnswerTimeMs = 3000;

    // --- What the window tells -----------------------------------------------
    // Anything the window or its helper could not do, on the information
    // line (accessible description "Information"), and logged. For every
    // tab's use.
    void showError(const QString& text);
    // The same for a source text marked with QT_TR_NOOP, with "%1" replaced
    // by argument (when given): logged in English, shown translated.
    void showError(const char* text, const QString& argument = QString());
    // The helper's last pass, read from its summary file, under the status.
    void showLastPass();
    // The note on where overwriting cannot reach the old data, found off the
    // main thread for the current Trash folders; sysfs is read below
    // sysfsRoot (the tests give a fake one).
    void checkStorage(const std::string& sysfsRoot = "/sys");

    // --- Settings controls ---------------------------------------------------
    void showStoredValues();
    void checkboxClicked(QObject* sender);
    void comboboxClicked(QObject* sender);
    void popupbuttonClicked(QObject* sender);
    void archiveformatClicked(QObject* sender);
    void radiobuttonClicked(QObject* sender);
    // One slot per unit pop-up and one for the level buttons; the actions
    // above hand a sender to them.
    void runPeriodChosen();
    void periodChosen();
    void levelChosen(SecureLevel level);
    // Each level button with the level it stands for.
    std::array<std::pair<QRadioButton*, SecureLevel>, 3> levelButtons() const;
    // The level buttons show the overwrite level (one of the three on).
    void showSecureDeleteInfo(SecureLevel level);

    // --- Login items ---------------------------------------------------------
    void addToUsersLoginItems();
    void removeFromUsersLoginItems();
    void removeURLForLoginItems(const std::string& url);

    // --- The Trash page -------------------------------------------------------
    // The Trash tab (its page, search field, table, buttons, status line and
    // messages, and the restore, delete, extract, show-contents and empty
    // operations) is declared in this section and defined in
    // BrellowPrefArchives.cpp. didSelect enables mSecureDeleteButton where srm
    // exists; the tab sets every button again from the selection.
    // ---- archive browser: begin ----
    // Builds the tab's page (loadMainView).
    void buildArchivesPage(QWidget* page);
    // Creates the table's model and connects the tab's controls (loadMainView).
    void setUpArchiveBrowser();
    // Reads every item of the Trash folders again, on the list thread (a hung
    // mount must not freeze the window), and shows them on the main thread,
    // keeping the selection: when the tab comes to the front, when a Trash
    // folder changes (files/ and info/ are watched), after every operation
    // and when the helper reports "READY". Between reloads no Trash folder is
    // read again, however often the table repaints. A reload asked for while
    // one runs follows it.
    void reloadCompactedTrash();
    bool archiveListingRunning() const { return mArchiveListing; }
    // The selected rows' items (files/ paths), in ascending row order.
    std::vector<std::string> selectedArchives() const;

    // The buttons follow the selection: disabled while nothing is selected or
    // an operation runs (Extract and Show Contents also without 7za or a
    // packed item, Delete Securely without srm, Empty Trash with an empty Trash).
    void updateArchiveButtons();
    // The busy state, entered and left on the main thread.
    void disableExtractButtons();
    void enableExtractButtons();

    // Restore: puts each selected item back where it was trashed from (a
    // packed one out of its archive, another one moved), never replacing.
    void restoreButton(QObject* sender);
    // Delete: asks first, naming the count; the sender chooses the removal
    // (mDeleteButton plain, mSecureDeleteButton secure, any other as the
    // settings say).
    void deleteButton(QObject* sender);
    // Extract: asks for the destination folder with a window-modal chooser
    // that opens in the home folder or the folder chosen last.
    void extractButton(QObject* sender);
    void openPanelDidEnd(QFileDialog* panel, int returnCode, const void* contextInfo = nullptr);
    // Show Contents: what the one selected packed item holds, in a dialog.
    void showContents();
    // Empty Trash: asks (naming the count and the size), then removes every
    // item of every Trash folder as the settings say.
    void emptyTrash();
    // Lets a running operation finish the item in hand and skips the rest.
    void stopArchiveOperation();
    bool archiveOperationRunning() const;

Q_SIGNALS:
    // A restore, delete, extract or empty operation has ended (also one
    // refused for want of a selection, or cancelled at its question).
    void archiveOperationEnded();
    // A reload has been shown.
    void archivesListed();

private:
    TrashTableModel* mTrashTableModel = nullptr;
    ArchiveWorker* mArchiveWorker = nullptr;
    QLineEdit* mTrashSearch = nullptr;
    QPushButton* mRestoreButton = nullptr;
    QPushButton* mShowContentsButton = nullptr;
    QPushButton* mEmptyTrashButton = nullptr;
    // "N items, X MB, Y MB saved by packing" under the table.
    QLabel* mArchiveStatusString = nullptr;
    // What the last operation did, and every item it could not handle.
    QLabel* mArchiveMessageField = nullptr;

    void setUpTrashColumns();
    void showTrashMenu(const QPoint& at);
    void watchTrashFolders(const std::vector<std::string>& folders);
    bool selectionHasPackedItem() const;
    QMessageBox* askBeforeDestroying(const QString& title, const QString& text, const QString& detail,
                                     const QString& confirmTitle);
    void startArchiveOperation(const char* verb, std::vector<std::string> archives,
                               std::function<ArchiveOutcome(const std::string& archive)> step,
                               std::function<void()> afterAll = {});
    void showArchiveList(std::vector<TrashItem> items);
    void selectArchives(std::vector<std::string> paths);
    WorkerThread* mListThread = nullptr;
    QFileSystemWatcher* mTrashWatcher = nullptr;
    QTimer* mTrashChanged = nullptr;
    QString mLastExtractFolder;
    bool mArchiveListing = false;
    bool mArchiveListAgain = false;
    // Counts the items this window's operations have handled.
    unsigned mTrashChangesMade = 0;
    QStringList mArchiveFailures;
    std::vector<std::string> mArchivesPlaced;
    int mArchivesDone = 0;

public:
    // ---- archive browser: end ----

    // --- State, readable by the host and the tests ---------------------------
    std::int32_t helperPid() const { return mHelperPid; }
    bool startedHelper() const { return mHelperTask.has_value(); }
    // A question to the helper is waiting for its answer (or its time-out).
    bool awaitingAnswer() const;
    // Whether Brellow's secure-removal tool is among the resources.
    bool secureRemoveToolExists() const;
    // The settings domain, what the pane found among its resources, and the
    // removal the Trash page uses (the tests stand in for a missing tool, or
    // record the removals, through these). The controls are found by their
    // object names (findChild), which are their accessibility ids too.
    const std::string& settingsDomain() const { return appID; }
    const std::optional<std::string>& helperPath() const { return mPathToHelper; }
    const std::optional<std::string>& launcherPath() const { return mPathToLauncher; }
    const std::optional<std::string>& archiverPath() const { return mPathTo7Zip; }
    const std::optional<std::string>& secureRemoveToolPath() const { return mPathToSecureRemove; }
    void setArchiverPath(std::optional<std::string> path) { mPathTo7Zip = std::move(path); }
    void setSecureRemoveToolPath(std::optional<std::string> path) { mPathToSecureRemove = std::move(path); }
    const Removal& removal() const { return *mRemoval; }
    void setRemoval(std::shared_ptr<const Removal> removal) { mRemoval = std::move(removal); }

    // The texts the pane shows, translated where they are shown; the
    // buttons' titles through setTitle.
    static constexpr const char* kHelperMissingText =
        QT_TR_NOOP("Helper Application is missing.  Please re-install Brellow.");
    static constexpr const char* kHelperNotRunningText = QT_TR_NOOP("Helper Application is not running.");
    static constexpr const char* kHelperReadyText = QT_TR_NOOP("Helper is Ready");
    static constexpr const char* kHelperNotRespondingText = QT_TR_NOOP("Helper is not responding");
    static constexpr const char* kArchiverMissingText = QT_TR_NOOP("Install p7zip-full to use 7z archives");
    static constexpr const char* kExtractorMissingText = QT_TR_NOOP("Install p7zip-full to restore or extract archives");
    static constexpr const char* kHelperCompactingText = QT_TR_NOOP("Helper is Compacting your Trash");
    static constexpr const char* kVersionText = "v" BRELLOW_VERSION;
    static constexpr const char* kStartTitle = "Start";
    static constexpr const char* kStopTitle = "Stop";
    static constexpr const char* kCompactNowTitle = "Compact Now";
    static constexpr const char* kCancelTitle = "Cancel";
    static constexpr const char* kItemsDeletedText = QT_TR_NOOP("Items are being deleted.  Cancel will wait.");

private:
    // --- Outlets (the interface owns them) -----------------------------------
    QTabWidget* mTabView = nullptr;
    QCheckBox* mAutoRunCheckbox = nullptr;
    QComboBox* mRunEveryComboBox = nullptr;
    QComboBox* mRunPeriodPopUpButton = nullptr;
    QCheckBox* mAutoDeleteCheckbox = nullptr;
    QComboBox* mNumberOfComboBox = nullptr;
    QComboBox* mPeriodPopUpButton = nullptr;
    QComboBox* mArchiveFormatPopUpButton = nullptr;
    QLabel* mVersionString = nullptr;
    QLabel* mStatusString = nullptr;
    QLabel* mInformationTextField = nullptr;
    QLabel* mLastPassString = nullptr;
    QLabel* mStorageNote = nullptr;
    QPushButton* mStartStopButton = nullptr;
    QPushButton* mCompactNowButton = nullptr;
    QGroupBox* mRunEveryBox = nullptr;
    QProgressBar* mCompactingProgress = nullptr;
    QCheckBox* mUseSecureDeleteCheckbox = nullptr;
    // The Trash size limit: on or off, and the share of the disk (1 to 90).
    QCheckBox* mLimitCheckbox = nullptr;
    QComboBox* mLimitPercent = nullptr;
    QCheckBox* mStoreCompressedCheckbox = nullptr;
    QLabel* mSavedString = nullptr;
    // Three independent radio buttons (not an exclusive group): the pane sets
    // all three itself.
    QRadioButton* m1Random = nullptr;
    QRadioButton* m7DoD = nullptr;
    QRadioButton* m35Gutmann = nullptr;
    QTableView* mTrashTableView = nullptr;
    QPushButton* mDeleteButton = nullptr;
    QPushButton* mSecureDeleteButton = nullptr;
    QPushButton* mExtractButton = nullptr;
    QProgressBar* mDeleteProgress = nullptr;

    // --- Pane state ----------------------------------------------------------
    std::string appID;
    std::optional<std::string> mPathToHelper;
    std::optional<std::string> mPathToLauncher;
    std::optional<std::string> mPathTo7Zip;
    std::optional<std::string> mPathToZULI;
    std::optional<std::string> mPathToSecureRemove;
    std::int32_t mHelperPid = -1;
    // The look started by lookForHelper, until the next look takes it, and
    // what waits for its answer.
    std::shared_future<std::int32_t> mHelperLookup;
    std::vector<std::function<void()>> mAfterLook;
    unsigned mLookCount = 0;
    std::optional<DetachedProcess> mHelperTask;
    // A helper was found but did not answer in time.
    bool mHelperNotResponding = false;
    // The helper askHelperEarly found or started (-1: it could start none),
    // until the first selection takes it.
    std::optional<std::int32_t> mEarlyHelper;
    // A status report has come since the last question.
    bool mAnswered = false;
    // Shared with the archive browser's workers, which may outlive the pane.
    std::shared_ptr<const Removal> mRemoval;
    // The last progress report's text, shown again after a removal's notice.
    QString mProgressText;

Q_SIGNALS:
    // The storage note has been shown for the current showing.
    void storageChecked();

private:
    // One slot per settings control; each stores its value, flushes and
    // announces it.
    void autoRunChanged();
    void autoDeleteChanged();
    void secureDeleteChanged();
    void limitChanged();
    void storeCompressedChanged();
    void limitPercentChanged();
    void countChanged(QComboBox* box);   // Every or Older than
    // What every switch does after storing: flush, announce, and enable the
    // controls that depend on it.
    void switchStored();

    Preferences& store();
    // Flush the domain and tell the helper the settings changed. When the
    // file cannot be written, the change is given up, the controls show the
    // stored values again and the window says so: false then.
    bool writeAndNotify();
    void postCommand(const char* name);
    void observeHelper();
    void startHelper();
    // Finds the user's helper (unless ownOnly) or starts one, watches it and
    // asks it for its state.
    void superviseHelper(bool ownOnly);
    void helperEnded();
    void helperDidNotAnswer();
    // The controls that only mean something while their checkbox is on.
    void updateDependentControls();
    // A count box's stored value again, after text that cannot be stored.
    void showStoredCount(QComboBox* box);
    // Typed text the box does not take: the stored value again, and the
    // information line says what the box takes ("Every takes whole numbers
    // from 1 to 9999", by the name and range makeCountInput gave it).
    void refuseCount(QComboBox* box);
    void countBoxCommitted(QComboBox* box);
    void buildSettingsPage(QWidget* page);
    void addLimitControls(QFormLayout* form, QWidget* box);
    void connectActions();

    NotificationCenter& mCenter;
    QPointer<QWidget> mMainView;
    ProcessWatch* mHelperWatch = nullptr;
    QTimer* mAnswerTimer = nullptr;
    WorkerThread* mStorageThread = nullptr;
    WorkerThread* mLookupThread = nullptr;
    // A look has been started and its answer has not come to the main thread.
    bool lookPending() const;
};

} // namespace brellow
