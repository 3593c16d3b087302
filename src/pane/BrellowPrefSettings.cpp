// The settings controls: showing the stored values when the pane is shown, and
// storing each change at once, flushed and announced before the action returns.
// Both go through Settings, so the controls show what the helper reads.

#include "BrellowPref.h"

#include "NotificationCenter.h"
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

Preferences& BrellowPref::store()
{
    return Preferences::forAppID(appID);
}

void BrellowPref::showStoredValues()
{
    const Settings settings = Settings::read(store());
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
    showSecureDeleteInfo(settings.secureLevel);
}

// The design's actions take their sender; each finds the slot of its control.
void BrellowPref::checkboxClicked(QObject* sender)
{
    const std::pair<QObject*, void (BrellowPref::*)()> handlers[] = {
        {mAutoRunCheckbox, &BrellowPref::autoRunChanged},
        {mAutoDeleteCheckbox, &BrellowPref::autoDeleteChanged},
        {mUseSecureDeleteCheckbox, &BrellowPref::secureDeleteChanged},
        {mLimitCheckbox, &BrellowPref::limitChanged},
        {mStoreCompressedCheckbox, &BrellowPref::storeCompressedChanged},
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

void BrellowPref::comboboxClicked(QObject* sender)
{
    if (sender == mLimitPercent)
        limitPercentChanged();
    else if (sender == mNumberOfComboBox || sender == mRunEveryComboBox)
        countChanged(static_cast<QComboBox*>(sender));
    else
        writeAndNotify();
}

void BrellowPref::switchStored()
{
    writeAndNotify();
    updateDependentControls();
}

void BrellowPref::autoRunChanged()
{
    const bool on = isOn(mAutoRunCheckbox);
    Settings::storeSwitch(store(), keys::kAutoRun, on);
    // The login item follows only a choice that was stored.
    if (!writeAndNotify())
        return;
    removeFromUsersLoginItems();
    if (on)
        addToUsersLoginItems();
    updateDependentControls();
}

void BrellowPref::autoDeleteChanged()
{
    Settings::storeSwitch(store(), keys::kAutoDelete, isOn(mAutoDeleteCheckbox));
    switchStored();
}

void BrellowPref::secureDeleteChanged()
{
    Settings::storeSwitch(store(), keys::kSecureDelete, isOn(mUseSecureDeleteCheckbox));
    switchStored();
}

void BrellowPref::limitChanged()
{
    Settings::storeLimit(store(), isOn(mLimitCheckbox));
    switchStored();
}

void BrellowPref::storeCompressedChanged()
{
    Settings::storeSwitch(store(), keys::kStoreCompressed, isOn(mStoreCompressedCheckbox));
    switchStored();
}

void BrellowPref::limitPercentChanged()
{
    // Brought into the range the helper accepts, and shown as stored.
    showCount(mLimitPercent, Settings::storeLimitPercent(store(), intValue(mLimitPercent)));
    writeAndNotify();
}

void BrellowPref::countChanged(QComboBox* box)
{
    Settings::storeCount(store(), box == mNumberOfComboBox ? keys::kNumberOf : keys::kRunEvery, intValue(box));
    box->setProperty(kCommittedProperty, box->currentText());
    writeAndNotify();
}

void BrellowPref::countBoxCommitted(QComboBox* box)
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

void BrellowPref::showStoredCount(QComboBox* box)
{
    const Settings settings = Settings::read(store());
    if (box == mLimitPercent)
        showCount(box, shownLimitPercent(settings));
    else
        showCount(box, box == mNumberOfComboBox ? settings.numberOf : settings.runEvery);
}

void BrellowPref::refuseCount(QComboBox* box)
{
    showStoredCount(box);
    const CountValidator* range = countRangeOf(box);
    if (!range)
        return;
    mInformationTextField->setText(tr("%1 takes whole numbers from %2 to %3")
                                       .arg(tr(range->name()))
                                       .arg(range->lowest())
                                       .arg(range->highest()));
}

void BrellowPref::updateDependentControls()
{
    const bool autoRun = isOn(mAutoRunCheckbox);
    mRunEveryComboBox->setEnabled(autoRun);
    mRunPeriodPopUpButton->setEnabled(autoRun);
    const bool autoDelete = isOn(mAutoDeleteCheckbox);
    mNumberOfComboBox->setEnabled(autoDelete);
    mPeriodPopUpButton->setEnabled(autoDelete);
    mLimitPercent->setEnabled(isOn(mLimitCheckbox));
    const bool levels = secureRemoveToolExists() && isOn(mUseSecureDeleteCheckbox);
    for (QRadioButton* level : {m1Random, m7DoD, m35Gutmann})
        level->setEnabled(levels);
}

void BrellowPref::popupbuttonClicked(QObject* sender)
{
    if (sender == mRunPeriodPopUpButton)
        runPeriodChosen();
    else if (sender == mPeriodPopUpButton)
        periodChosen();
    else
        writeAndNotify();
}

void BrellowPref::runPeriodChosen()
{
    if (const auto unit = unitNamed(titleOfSelectedItem(mRunPeriodPopUpButton).toStdString()))
        Settings::storeUnit(store(), keys::kRunPeriod, *unit);
    writeAndNotify();
}

void BrellowPref::periodChosen()
{
    if (const auto unit = unitNamed(titleOfSelectedItem(mPeriodPopUpButton).toStdString()))
        Settings::storeUnit(store(), keys::kPeriod, *unit);
    writeAndNotify();
}

void BrellowPref::archiveformatClicked(QObject*)
{
    const bool sevenZip = titleOfSelectedItem(mArchiveFormatPopUpButton) == QLatin1String("7z");
    // Without the archiver the helper would quietly write zip archives.
    if (sevenZip && !mPathTo7Zip) {
        showError(kArchiverMissingText);
        selectItemWithTitle(mArchiveFormatPopUpButton, QString::fromLatin1(formatName(ArchiveFormat::Zip)));
        return;
    }
    Settings::storeArchiveFormat(store(), sevenZip ? ArchiveFormat::SevenZip : ArchiveFormat::Zip);
    writeAndNotify();
}

void BrellowPref::radiobuttonClicked(QObject* sender)
{
    for (const auto& [button, level] : levelButtons()) {
        if (button == sender) {
            levelChosen(level);
            return;
        }
    }
    writeAndNotify();
}

std::array<std::pair<QRadioButton*, SecureLevel>, 3> BrellowPref::levelButtons() const
{
    return {{{m1Random, SecureLevel::OnePass}, {m7DoD, SecureLevel::SevenPasses}, {m35Gutmann, SecureLevel::ThirtyFivePasses}}};
}

void BrellowPref::levelChosen(SecureLevel level)
{
    Settings::storeSecureLevel(store(), level);
    showSecureDeleteInfo(level);
    writeAndNotify();
}

void BrellowPref::showSecureDeleteInfo(SecureLevel level)
{
    for (const auto& [button, shows] : levelButtons()) {
        const QSignalBlocker quiet(button);
        button->setChecked(shows == level);
    }
}

bool BrellowPref::writeAndNotify()
{
    Preferences& prefs = store();
    const bool stored = prefs.synchronize();
    if (!stored) {
        prefs.discardPending();
        showError(QT_TR_NOOP("The setting could not be stored in %1; the stored value is shown again."),
                  QString::fromStdString(prefs.filePath().string()));
        showStoredValues();
        updateDependentControls();
    }
    postCommand(notify::kPrefsChanged);
    return stored;
}

} // namespace brellow
