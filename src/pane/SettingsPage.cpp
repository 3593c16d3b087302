// The settings controls: showing the stored values when the pane is shown, and
// storing each change at once, flushed and announced before the action returns.
// Both go through Settings, so the controls show what the helper reads.

#include "SettingsPage.h"

#include "Log.h"
#include "NotificationCenter.h"
#include "PaneContext.h"
#include "PaneText.h"
#include "StorageNote.h"
#include "TrashDiscovery.h"
#include "WorkerThread.h"
#include "PaneControls.h"
#include "PaneInput.h"
#include "SettingsKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace brellow {

namespace {

void showChecked(QCheckBox* box, bool on)
{
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

// The text a count box last showed from the store or stored: editing that
// ends on the same text stores nothing again.
constexpr const char* kCommittedProperty = "brellowCommitted";

void showCount(QComboBox* box, std::int32_t count)
{
    setIntValue(box, count);
    box->setProperty(kCommittedProperty, box->currentText());
}

// A unit the pop-up offers is selected by its title; none is selected for a
// stored title that names no unit the setting takes.
void showUnit(QComboBox* popUp, std::optional<TimeUnit> unit)
{
    selectItemWithTitle(popUp, unit ? QString::fromLatin1(unitTitle(*unit)) : QString());
}

std::int32_t shownLimitPercent(const Settings& settings)
{
    return settings.limitPercent.value_or(Settings::kDefaultLimitPercent);
}

bool isOn(const QCheckBox* box)
{
    return box->checkState() != Qt::Unchecked;
}

} // namespace

SettingsPage::SettingsPage(PaneContext& context, QObject* parent)
    : QObject(parent)
    , mContext(context)
    , mStorageThread(new WorkerThread(QStringLiteral("storage note"), this))
{
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::mainViewDidLoad()
{
    const auto text = [](const char* latin1) { return QString::fromLatin1(latin1); };
    mVersionString->setText(text(PaneText::kVersionText));
    for (const char* item : {"1", "2", "3", "4", "5", "10", "15", "30", "60", "90", "120", "240", "365"})
        mNumberOfComboBox->addItem(text(item));
    for (const char* item : {"1", "2", "3", "4", "8", "12", "24"})
        mRunEveryComboBox->addItem(text(item));
    for (const char* item : {"1", "2", "5", "10", "15", "20", "25", "30", "50", "75", "90"})
        mLimitPercent->addItem(text(item));
}

void SettingsPage::didSelect()
{
    showStoredValues();
    const bool secure = mContext.secureRemoveToolExists();
    for (QWidget* control : std::initializer_list<QWidget*> {mUseSecureDeleteCheckbox, m1Random, m7DoD, m35Gutmann})
        control->setEnabled(secure);
    // After the states: the levels stay disabled while secure removal is off.
    updateDependentControls();
    checkStorage();
    if (titleOfSelectedItem(mArchiveFormatPopUpButton) == QLatin1String("7z") && !mContext.archiverPath())
        mContext.showError(PaneText::kArchiverMissingText);
}

bool SettingsPage::autoRunOn() const
{
    return mAutoRunCheckbox->isChecked();
}

void SettingsPage::checkStorage(const std::string& sysfsRoot)
{
    // statfs and sysfs may hang on a dead mount: never on the main thread.
    // A look still stuck on a hung mount holds the ones after it: one
    // thread, however often the window is shown.
    mStorageThread->run<std::string>([sysfsRoot] { return storage::overwriteNote(findTrashFolders(), sysfsRoot); },
                                     [this](std::string note) {
                                         if (!mContext.mainView)
                                             return;
                                         mStorageNote->setText(QString::fromStdString(note));
                                         mStorageNote->setVisible(!note.empty());
                                         Q_EMIT storageChecked();
                                     });
}

void SettingsPage::showStoredValues()
{
    const Settings settings = Settings::read(mContext.store());
    showChecked(mAutoRunCheckbox, settings.autoRun);
    showCount(mRunEveryComboBox, settings.runEvery);
    showUnit(mRunPeriodPopUpButton, settings.runPeriod);
    showChecked(mAutoDeleteCheckbox, settings.autoDelete);
    showCount(mNumberOfComboBox, settings.numberOf);
    showUnit(mPeriodPopUpButton, settings.period);
    selectItemWithTitle(mArchiveFormatPopUpButton, QString::fromLatin1(formatName(settings.archiveFormat)));
    showChecked(mUseSecureDeleteCheckbox, settings.secureDelete);
    // On only while the limit holds: a share that cannot be used switches it off.
    showChecked(mLimitCheckbox, settings.limit().has_value());
    showCount(mLimitPercent, shownLimitPercent(settings));
    showChecked(mStoreCompressedCheckbox, settings.storeCompressed);
    showChecked(mCompactOnBatteryCheckbox, settings.compactOnBattery);
    showChecked(mNotifyCheckbox, settings.notify);
    showSecureDeleteInfo(settings.secureLevel);
}

// The design's actions take their sender; each finds the slot of its control.
void SettingsPage::checkboxClicked(QObject* sender)
{
    const std::pair<QObject*, void (SettingsPage::*)()> handlers[] = {
        {mAutoRunCheckbox, &SettingsPage::autoRunChanged},
        {mAutoDeleteCheckbox, &SettingsPage::autoDeleteChanged},
        {mUseSecureDeleteCheckbox, &SettingsPage::secureDeleteChanged},
        {mLimitCheckbox, &SettingsPage::limitChanged},
        {mStoreCompressedCheckbox, &SettingsPage::storeCompressedChanged},
        {mCompactOnBatteryCheckbox, &SettingsPage::compactOnBatteryChanged},
        {mNotifyCheckbox, &SettingsPage::notifyChanged},
    };
    for (const auto& [control, slot] : handlers) {
        if (control == sender) {
            (this->*slot)();
            return;
        }
    }
    // No control of the page: nothing to store; announced as every action is.
    switchStored();
}

void SettingsPage::comboboxClicked(QObject* sender)
{
    if (sender == mLimitPercent)
        limitPercentChanged();
    else if (sender == mNumberOfComboBox || sender == mRunEveryComboBox)
        countChanged(static_cast<QComboBox*>(sender));
    else
        writeAndNotify();
}

void SettingsPage::switchStored()
{
    writeAndNotify();
    updateDependentControls();
}

void SettingsPage::autoRunChanged()
{
    const bool on = isOn(mAutoRunCheckbox);
    Settings::storeSwitch(mContext.store(), keys::kAutoRun, on);
    // The login item follows only a choice that was stored.
    if (!writeAndNotify())
        return;
    removeFromUsersLoginItems();
    if (on)
        addToUsersLoginItems();
    updateDependentControls();
}

void SettingsPage::autoDeleteChanged()
{
    Settings::storeSwitch(mContext.store(), keys::kAutoDelete, isOn(mAutoDeleteCheckbox));
    switchStored();
}

void SettingsPage::secureDeleteChanged()
{
    Settings::storeSwitch(mContext.store(), keys::kSecureDelete, isOn(mUseSecureDeleteCheckbox));
    switchStored();
}

void SettingsPage::limitChanged()
{
    Settings::storeLimit(mContext.store(), isOn(mLimitCheckbox));
    switchStored();
}

void SettingsPage::storeCompressedChanged()
{
    storeCheckbox(mStoreCompressedCheckbox, keys::kStoreCompressed);
}

void SettingsPage::compactOnBatteryChanged()
{
    storeCheckbox(mCompactOnBatteryCheckbox, keys::kCompactOnBattery);
}

void SettingsPage::notifyChanged()
{
    storeCheckbox(mNotifyCheckbox, keys::kNotify);
}

void SettingsPage::storeCheckbox(QCheckBox* checkbox, const char* key)
{
    Settings::storeSwitch(mContext.store(), key, isOn(checkbox));
    switchStored();
}

void SettingsPage::limitPercentChanged()
{
    // Brought into the range the helper accepts, and shown as stored.
    showCount(mLimitPercent, Settings::storeLimitPercent(mContext.store(), intValue(mLimitPercent)));
    writeAndNotify();
}

void SettingsPage::countChanged(QComboBox* box)
{
    Settings::storeCount(mContext.store(), box == mNumberOfComboBox ? keys::kNumberOf : keys::kRunEvery, intValue(box));
    box->setProperty(kCommittedProperty, box->currentText());
    writeAndNotify();
}

void SettingsPage::countBoxCommitted(QComboBox* box)
{
    // A pick from the list, Return and leaving the box may all end one edit.
    if (!box->lineEdit()->hasAcceptableInput()) {
        refuseCount(box);
        return;
    }
    if (box->currentText() == box->property(kCommittedProperty).toString())
        return;
    comboboxClicked(box);
}

void SettingsPage::showStoredCount(QComboBox* box)
{
    const Settings settings = Settings::read(mContext.store());
    if (box == mLimitPercent)
        showCount(box, shownLimitPercent(settings));
    else
        showCount(box, box == mNumberOfComboBox ? settings.numberOf : settings.runEvery);
}

void SettingsPage::refuseCount(QComboBox* box)
{
    showStoredCount(box);
    const CountValidator* range = countRangeOf(box);
    if (!range)
        return;
    mContext.inform(PaneText::tr("%1 takes whole numbers from %2 to %3")
                        .arg(PaneText::tr(range->name()))
                        .arg(range->lowest())
                        .arg(range->highest()));
}

void SettingsPage::updateDependentControls()
{
    const bool autoRun = isOn(mAutoRunCheckbox);
    mRunEveryComboBox->setEnabled(autoRun);
    mRunPeriodPopUpButton->setEnabled(autoRun);
    const bool autoDelete = isOn(mAutoDeleteCheckbox);
    mNumberOfComboBox->setEnabled(autoDelete);
    mPeriodPopUpButton->setEnabled(autoDelete);
    mLimitPercent->setEnabled(isOn(mLimitCheckbox));
    const bool levels = mContext.secureRemoveToolExists() && isOn(mUseSecureDeleteCheckbox);
    for (QRadioButton* level : {m1Random, m7DoD, m35Gutmann})
        level->setEnabled(levels);
}

void SettingsPage::popupbuttonClicked(QObject* sender)
{
    if (sender == mRunPeriodPopUpButton)
        runPeriodChosen();
    else if (sender == mPeriodPopUpButton)
        periodChosen();
    else
        writeAndNotify();
}

void SettingsPage::runPeriodChosen()
{
    if (const auto unit = unitNamed(titleOfSelectedItem(mRunPeriodPopUpButton).toStdString()))
        Settings::storeUnit(mContext.store(), keys::kRunPeriod, *unit);
    writeAndNotify();
}

void SettingsPage::periodChosen()
{
    if (const auto unit = unitNamed(titleOfSelectedItem(mPeriodPopUpButton).toStdString()))
        Settings::storeUnit(mContext.store(), keys::kPeriod, *unit);
    writeAndNotify();
}

void SettingsPage::archiveformatClicked(QObject*)
{
    const bool sevenZip = titleOfSelectedItem(mArchiveFormatPopUpButton) == QLatin1String("7z");
    // Without the archiver the helper would quietly write zip archives.
    if (sevenZip && !mContext.archiverPath()) {
        mContext.showError(PaneText::kArchiverMissingText);
        selectItemWithTitle(mArchiveFormatPopUpButton, QString::fromLatin1(formatName(ArchiveFormat::Zip)));
        return;
    }
    Settings::storeArchiveFormat(mContext.store(), sevenZip ? ArchiveFormat::SevenZip : ArchiveFormat::Zip);
    writeAndNotify();
}

void SettingsPage::radiobuttonClicked(QObject* sender)
{
    for (const auto& [button, level] : levelButtons()) {
        if (button == sender) {
            levelChosen(level);
            return;
        }
    }
    writeAndNotify();
}

std::array<std::pair<QRadioButton*, SecureLevel>, 3> SettingsPage::levelButtons() const
{
    return {{{m1Random, SecureLevel::OnePass},
             {m7DoD, SecureLevel::SevenPasses},
             {m35Gutmann, SecureLevel::ThirtyFivePasses}}};
}

void SettingsPage::levelChosen(SecureLevel level)
{
    Settings::storeSecureLevel(mContext.store(), level);
    showSecureDeleteInfo(level);
    writeAndNotify();
}

void SettingsPage::showSecureDeleteInfo(SecureLevel level)
{
    for (const auto& [button, shows] : levelButtons()) {
        const QSignalBlocker quiet(button);
        button->setChecked(shows == level);
    }
}

bool SettingsPage::writeAndNotify()
{
    Preferences& prefs = mContext.store();
    const bool stored = prefs.synchronize();
    if (!stored) {
        prefs.discardPending();
        mContext.showError(QT_TRANSLATE_NOOP("brellow::BrellowPref",
                                             "The setting could not be stored in %1; the stored value is shown again."),
                           QString::fromStdString(prefs.filePath().string()));
        showStoredValues();
        updateDependentControls();
    }
    mContext.postCommand(notify::kPrefsChanged);
    return stored;
}

} // namespace brellow
