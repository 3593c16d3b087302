#pragma once
// The Settings page: its controls show the stored values each time the
// window is shown and store each change at once, flushed and announced
// before the action returns; automatic compaction registers the launcher as
// a login item. The page also shows where overwriting cannot reach the old
// data. BrellowPref owns it; every method runs on the main thread. The
// controls are found by their object names (findChild), which are their
// accessibility ids too.

#include "Settings.h"

#include <QObject>

#include <array>
#include <string>
#include <utility>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QRadioButton;
class QWidget;

namespace brellow {

class PaneContext;
class WorkerThread;

class SettingsPage : public QObject {
    Q_OBJECT
public:
    explicit SettingsPage(PaneContext& context, QObject* parent = nullptr);
    ~SettingsPage() override;

    // Lays out the page's groups with helperBox among them, and connects the
    // controls (loadMainView).
    void buildPage(QWidget* page, QWidget* helperBox);
    void mainViewDidLoad();
    // Each showing: the stored values, the controls srm makes available, the
    // storage note, and whether the chosen format's archiver is there.
    void didSelect();
    // Automatic compaction is on (the helper stays when the window is left).
    bool autoRunOn() const;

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
    // The note on where overwriting cannot reach the old data, found off the
    // main thread for the current Trash folders; sysfs is read below
    // sysfsRoot (the tests give a fake one).
    void checkStorage(const std::string& sysfsRoot = "/sys");

    // Login items: the launcher while automatic compaction is on.
    void addToUsersLoginItems();
    void removeFromUsersLoginItems();
    void removeURLForLoginItems(const std::string& url);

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
    void compactOnBatteryChanged();
    void notifyChanged();
    // Stores a plain switch as its box shows it, and tells the helper.
    void storeCheckbox(QCheckBox* checkbox, const char* key);
    void limitPercentChanged();
    void countChanged(QComboBox* box); // Every or Older than
    // What every switch does after storing: flush, announce, and enable the
    // controls that depend on it.
    void switchStored();
    // Flush the domain and tell the helper the settings changed. When the
    // file cannot be written, the change is given up, the controls show the
    // stored values again and the window says so: false then.
    bool writeAndNotify();
    // The controls that only mean something while their checkbox is on.
    void updateDependentControls();
    // A count box's stored value again, after text that cannot be stored.
    void showStoredCount(QComboBox* box);
    // Typed text the box does not take: the stored value again, and the
    // information line says what the box takes ("Every takes whole numbers
    // from 1 to 9999", by the name and range makeCountInput gave it).
    void refuseCount(QComboBox* box);
    void countBoxCommitted(QComboBox* box);
    void addLimitControls(QFormLayout* form, QWidget* box);
    void connectActions();

    PaneContext& mContext;
    WorkerThread* mStorageThread = nullptr;

    // Outlets (the page owns them).
    QCheckBox* mAutoRunCheckbox = nullptr;
    QComboBox* mRunEveryComboBox = nullptr;
    QComboBox* mRunPeriodPopUpButton = nullptr;
    QCheckBox* mAutoDeleteCheckbox = nullptr;
    QComboBox* mNumberOfComboBox = nullptr;
    QComboBox* mPeriodPopUpButton = nullptr;
    QComboBox* mArchiveFormatPopUpButton = nullptr;
    QLabel* mVersionString = nullptr;
    QLabel* mStorageNote = nullptr;
    QCheckBox* mUseSecureDeleteCheckbox = nullptr;
    // The Trash size limit: on or off, and the share of the disk (1 to 90).
    QCheckBox* mLimitCheckbox = nullptr;
    QComboBox* mLimitPercent = nullptr;
    QCheckBox* mStoreCompressedCheckbox = nullptr;
    QCheckBox* mCompactOnBatteryCheckbox = nullptr;
    QCheckBox* mNotifyCheckbox = nullptr;
    // Three independent radio buttons (not an exclusive group): the page sets
    // all three itself.
    QRadioButton* m1Random = nullptr;
    QRadioButton* m7DoD = nullptr;
    QRadioButton* m35Gutmann = nullptr;
};

} // namespace brellow
