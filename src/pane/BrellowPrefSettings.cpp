// The settings controls: showing the stored values when the pane is shown, and
// storing each change at once, flushed and announced before the action returns.

#include "BrellowPref.h"

#include "NotificationCenter.h"
#include "PaneControls.h"
#include "SettingsKeys.h"
#include "TrashLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace brellow {

namespace {

// A stored boolean, number or string; nothing for a missing key or another kind.
std::optional<PrefValue> valueOfKind(Preferences& store, const char* key, PrefValue::Kind kind)
{
    auto value = store.copyAppValue(key);
    if (value && value->kind != kind)
        return PrefValue{};  // Kind::Other: leave the control unchanged
    return value;
}

void showBoolean(Preferences& store, const char* key, QCheckBox* box)
{
    const QSignalBlocker quiet(box);
    const auto value = valueOfKind(store, key, PrefValue::Kind::Boolean);
    if (!value)
        box->setChecked(false);
    else if (value->isBoolean())
        box->setChecked(value->boolean);
}

// The text a count box last showed from the store or stored: editing that
// ends on the same text stores nothing again.
constexpr const char* kCommittedProperty = "brellowCommitted";

void showNumber(Preferences& store, const char* key, QComboBox* box)
{
    const auto value = valueOfKind(store, key, PrefValue::Kind::Number);
    if (!value)
        setIntValue(box, 1);
    else if (value->isNumber())
        setIntValue(box, value->number);
    box->setProperty(kCommittedProperty, box->currentText());
}

void showTitle(Preferences& store, const char* key, QComboBox* popUp, const char* missingTitle)
{
    const auto value = valueOfKind(store, key, PrefValue::Kind::String);
    if (!value) {
        if (missingTitle)
            selectItemWithTitle(popUp, QString::fromLatin1(missingTitle));
    } else if (value->isString()) {
        selectItemWithTitle(popUp, QString::fromStdString(value->string));
    }
}

// A level button follows its value: off when missing, on or off for a
// boolean, unchanged for a value of another kind.
void showLevel(const std::optional<PrefValue>& value, QRadioButton* button)
{
    const QSignalBlocker quiet(button);
    if (!value)
        button->setChecked(false);
    else if (value->isBoolean())
        button->setChecked(value->boolean);
}

// The share of the disk: 10 when missing; a value of another kind or out of
// range is shown as it is stored only when it is a number.
void showLimitPercent(Preferences& store, QComboBox* box)
{
    const auto value = valueOfKind(store, keys::kLimitPercent, PrefValue::Kind::Number);
    if (!value)
        setIntValue(box, trashlimit::kDefaultPercent);
    else if (value->isNumber())
        setIntValue(box, value->number);
    box->setProperty(kCommittedProperty, box->currentText());
}

// Stores the typed share, brought into the range the helper accepts, and
// shows what was stored.
void storeLimitPercent(Preferences& store, QComboBox* box)
{
    const std::int32_t percent = std::clamp(intValue(box), trashlimit::kMinPercent, trashlimit::kMaxPercent);
    store.setAppValue(keys::kLimitPercent, PrefValue::fromInt(percent));
    setIntValue(box, percent);
    box->setProperty(kCommittedProperty, box->currentText());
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
    Preferences& prefs = store();
    showBoolean(prefs, keys::kAutoRun, mAutoRunCheckbox);
    showNumber(prefs, keys::kRunEvery, mRunEveryComboBox);
    showTitle(prefs, keys::kRunPeriod, mRunPeriodPopUpButton, "Hour(s)");
    showBoolean(prefs, keys::kAutoDelete, mAutoDeleteCheckbox);
    showNumber(prefs, keys::kNumberOf, mNumberOfComboBox);
    showTitle(prefs, keys::kPeriod, mPeriodPopUpButton, "Month(s)");
    showTitle(prefs, keys::kArchiveFormat, mArchiveFormatPopUpButton, nullptr);
    showBoolean(prefs, keys::kSecureDelete, mUseSecureDeleteCheckbox);
    showBoolean(prefs, keys::kLimit, mLimitCheckbox);
    showLimitPercent(prefs, mLimitPercent);
    showBoolean(prefs, keys::kStoreCompressed, mStoreCompressedCheckbox);

    m1RandomStored = prefs.copyAppValue(keys::k1Random);
    m7DoDStored = prefs.copyAppValue(keys::k7DoD);
    m35GutmannStored = prefs.copyAppValue(keys::k35Gutmann);
    if (!m1RandomStored && !m7DoDStored && !m35GutmannStored) {
        m1RandomStored = PrefValue::fromBool(true);
        m7DoDStored = PrefValue::fromBool(false);
        m35GutmannStored = PrefValue::fromBool(false);
    }
    for (auto* level : {&m1RandomStored, &m7DoDStored, &m35GutmannStored}) {
        if (!*level)
            *level = PrefValue::fromBool(false);
    }
    showSecureDeleteInfo();
}

void BrellowPref::checkboxClicked(QObject* sender)
{
    Preferences& prefs = store();
    if (sender == mAutoRunCheckbox) {
        const bool on = isOn(mAutoRunCheckbox);
        prefs.setAppValue(keys::kAutoRun, PrefValue::fromBool(on));
        // The login item follows only a choice that was stored.
        if (!writeAndNotify())
            return;
        removeFromUsersLoginItems();
        if (on)
            addToUsersLoginItems();
        updateDependentControls();
        return;
    }
    if (sender == mAutoDeleteCheckbox)
        prefs.setAppValue(keys::kAutoDelete, PrefValue::fromBool(isOn(mAutoDeleteCheckbox)));
    else if (sender == mUseSecureDeleteCheckbox)
        prefs.setAppValue(keys::kSecureDelete, PrefValue::fromBool(isOn(mUseSecureDeleteCheckbox)));
    else if (sender == mLimitCheckbox)
        prefs.setAppValue(keys::kLimit, PrefValue::fromBool(isOn(mLimitCheckbox)));
    else if (sender == mStoreCompressedCheckbox)
        prefs.setAppValue(keys::kStoreCompressed, PrefValue::fromBool(isOn(mStoreCompressedCheckbox)));
    writeAndNotify();
    updateDependentControls();
}

void BrellowPref::comboboxClicked(QObject* sender)
{
    if (sender == mLimitPercent) {
        storeLimitPercent(store(), mLimitPercent);
        writeAndNotify();
        return;
    }
    QComboBox* box = sender == mNumberOfComboBox ? mNumberOfComboBox
                     : sender == mRunEveryComboBox ? mRunEveryComboBox
                                                   : nullptr;
    if (box) {
        store().setAppValue(box == mNumberOfComboBox ? keys::kNumberOf : keys::kRunEvery,
                            PrefValue::fromInt(intValue(box)));
        box->setProperty(kCommittedProperty, box->currentText());
    }
    writeAndNotify();
}

void BrellowPref::countBoxCommitted(QComboBox* box)
{
    // A pick from the list, Return and leaving the box may all end one edit.
    if (!box->lineEdit()->hasAcceptableInput()) {
        showStoredCount(box);
        return;
    }
    if (box->currentText() == box->property(kCommittedProperty).toString())
        return;
    comboboxClicked(box);
}

void BrellowPref::showStoredCount(QComboBox* box)
{
    if (box == mLimitPercent) {
        showLimitPercent(store(), box);
        return;
    }
    showNumber(store(), box == mNumberOfComboBox ? keys::kNumberOf : keys::kRunEvery, box);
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
    if (sender == mRunPeriodPopUpButton) {
        store().setAppValue(keys::kRunPeriod,
                            PrefValue::fromString(titleOfSelectedItem(mRunPeriodPopUpButton).toStdString()));
    } else if (sender == mPeriodPopUpButton) {
        store().setAppValue(keys::kPeriod, PrefValue::fromString(titleOfSelectedItem(mPeriodPopUpButton).toStdString()));
    }
    writeAndNotify();
}

void BrellowPref::archiveformatClicked(QObject*)
{
    // Without the archiver the helper would quietly write zip archives.
    if (titleOfSelectedItem(mArchiveFormatPopUpButton) == QLatin1String("7z") && !mPathTo7Zip) {
        showError(kArchiverMissingText);
        const auto stored = valueOfKind(store(), keys::kArchiveFormat, PrefValue::Kind::String);
        selectItemWithTitle(mArchiveFormatPopUpButton, QString::fromStdString(
                                                           stored && stored->isString() && stored->string != "7z"
                                                               ? stored->string
                                                               : std::string("zip")));
        return;
    }
    store().setAppValue(keys::kArchiveFormat,
                        PrefValue::fromString(titleOfSelectedItem(mArchiveFormatPopUpButton).toStdString()));
    writeAndNotify();
}

void BrellowPref::radiobuttonClicked(QObject* sender)
{
    const bool first = sender == m1Random;
    const bool seventh = sender == m7DoD;
    const bool gutmann = sender == m35Gutmann;
    if (first || seventh || gutmann) {
        m1RandomStored = PrefValue::fromBool(first);
        m7DoDStored = PrefValue::fromBool(seventh);
        m35GutmannStored = PrefValue::fromBool(gutmann);
        Preferences& prefs = store();
        prefs.setAppValue(keys::k1Random, *m1RandomStored);
        prefs.setAppValue(keys::k7DoD, *m7DoDStored);
        prefs.setAppValue(keys::k35Gutmann, *m35GutmannStored);
        showSecureDeleteInfo();
    }
    writeAndNotify();
}

void BrellowPref::showSecureDeleteInfo()
{
    showLevel(m1RandomStored, m1Random);
    showLevel(m7DoDStored, m7DoD);
    showLevel(m35GutmannStored, m35Gutmann);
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
