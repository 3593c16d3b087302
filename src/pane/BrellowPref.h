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

#include "Bundle.h"
#include "ControlNotifications.h"
#include "DetachedProcess.h"
#include "Preferences.h"
#include "ProcessList.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFormLayout;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace brellow {

class ArchiveTableModel;
class NotificationCenter;
class ProcessWatch;
class SharedUtilities;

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
    QWidget* mainView() const { return mMainView; }
    void mainViewDidLoad();
    void didSelect();
    void didUnselect();

    // --- Helper supervision --------------------------------------------------
    std::int32_t getHelperPID();
    void notifyHelperOfSelect(const void* ignored);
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
    // line (accessible description "Information"). For every tab's use.
    void showError(const QString& text);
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
    void showSecureDeleteInfo();

    // --- Login items ---------------------------------------------------------
    void addToUsersLoginItems();
    void removeFromUsersLoginItems();
    void removeURLForLoginItems(const std::string& url);

    // --- Compacted archives browser ------------------------------------------
    // The archive tab's behaviour (table data, delete and extract workers, the
    // busy state) is declared in this section and defined in
    // BrellowPrefArchives.cpp. The tab's widgets are built by loadMainView;
    // didSelect enables mSecureDeleteButton where srm exists, and
    // mainViewDidLoad sets up mDeleteProgress.
    // ---- archive browser: begin ----
    // Creates the table's model and connects the tab's buttons (loadMainView).
    void setUpArchiveBrowser();
    // The table serves a copy of the archive list taken at each reload: when
    // the table is first shown and whenever the archive tab comes to the
    // front, after every delete or extract operation, and when the helper
    // reports "READY". Between reloads no Trash folder is read again, however
    // often the table repaints. The selection is kept across a reload.
    void reloadCompactedTrash();
    ArchiveTableModel* archiveTableModel() const { return mArchiveTableModel; }
    // The selected rows' archive paths, in ascending row order.
    std::vector<std::string> selectedArchives() const;

    // The busy state, entered and left on the main thread.
    void disableExtractButtons(const void* ignored = nullptr);
    void enableExtractButtons(const void* ignored = nullptr);

    // Delete: the sender chooses the removal (mDeleteButton plain,
    // mSecureDeleteButton secure, any other as the settings say).
    void deleteButton(QObject* sender);
    // Extract: asks for the destination folder with a window-modal chooser.
    void extractButton(QObject* sender);
    void openPanelDidEnd(QFileDialog* panel, int returnCode, const void* contextInfo = nullptr);

    // The workers, one per operation on a detached thread. They reach the
    // pane only through the main thread, waiting, and only while it exists.
    static void HandleDeleteThread(QPointer<BrellowPref> pane, QObject* sender);
    static void HandleExtractThread(QPointer<BrellowPref> pane, std::string folder);
    // Extracts one archive and removes it (with its trash info) after a
    // clean exit of the archiver; keeps it otherwise.
    static bool extractItem(SharedUtilities& utilities, const std::string& sevenZip, const std::string& archive,
                            const std::string& folder);

    ArchiveTableModel* mArchiveTableModel = nullptr;

Q_SIGNALS:
    // A delete or extract worker has ended (also one that found no selection).
    void archiveOperationEnded();

public:
    // ---- archive browser: end ----

    // --- State, readable by the host and the tests ---------------------------
    std::int32_t helperPid() const { return mHelperPid; }
    bool startedHelper() const { return mHelperTask.has_value(); }
    // Whether Brellow's secure-removal tool is among the resources.
    bool secureRemoveToolExists() const;

    // The texts the pane shows.
    static constexpr const char* kHelperMissingText =
        "Helper Application is missing.  Please re-install the preference pane.";
    static constexpr const char* kHelperNotRunningText = "Helper Application is not running.";
    static constexpr const char* kHelperReadyText = "Helper is Ready";
    static constexpr const char* kHelperNotRespondingText = "Helper is not responding";
    static constexpr const char* kArchiverMissingText = "Install p7zip-full to use 7z archives";
    static constexpr const char* kHelperCompactingText = "Helper is Compacting your Trash";
    static constexpr const char* kVersionText = "v1.0.3";
    static constexpr const char* kStartTitle = "Start";
    static constexpr const char* kStopTitle = "Stop";
    static constexpr const char* kCompactNowTitle = "Compact Now";
    static constexpr const char* kCancelTitle = "Cancel";
    static constexpr const char* kItemsDeletedText = "Items are being deleted.  Cancel will wait.";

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
    // The three overwrite levels as last read (as stored, of whatever kind) or
    // chosen; nothing for a key the store did not hold.
    std::optional<PrefValue> m1RandomStored;
    std::optional<PrefValue> m7DoDStored;
    std::optional<PrefValue> m35GutmannStored;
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
    std::optional<DetachedProcess> mHelperTask;
    // A helper was found but did not answer in time.
    bool mHelperNotResponding = false;
    std::vector<std::string> mCompactedTrash;
    SharedUtilities* mSharedUtilities = nullptr;
    // The last progress report's text, shown again after a removal's notice.
    QString mProgressText;

Q_SIGNALS:
    // The storage note has been shown for the current showing.
    void storageChecked();

private:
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
    void countBoxCommitted(QComboBox* box);
    void buildSettingsPage(QWidget* page);
    void buildArchivesPage(QWidget* page);
    void addLimitControls(QFormLayout* form, QWidget* box);
    void connectActions();

    NotificationCenter& mCenter;
    QPointer<QWidget> mMainView;
    ProcessWatch* mHelperWatch = nullptr;
    QTimer* mAnswerTimer = nullptr;
};

} // namespace brellow
