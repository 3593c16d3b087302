// The Settings page's interface, laid out like the desktop's own settings
// pages (grouped controls, labelled form rows with buddies), and the
// connections from each control to its action.

#include "SettingsPage.h"

#include "PaneControls.h"
#include "PaneInput.h"
#include "PaneText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace brellow {

namespace {

// A combo box for a count, labelled name (marked for translation):
// editable, whole numbers from lowest to highest, nothing added to its list
// by typing. refuse shows the stored value again and says what the box takes.
QComboBox* makeCountBox(const char* objectName, const char* name, const QString& description, QWidget* parent,
                        std::function<void(QComboBox*)> refuse, int lowest = CountValidator::kLowest,
                        int highest = CountValidator::kHighest)
{
    auto* box = makeNamed<QComboBox>(objectName, parent);
    makeCountInput(box, name, lowest, highest, [box, refuse = std::move(refuse)] { refuse(box); });
    takeWheelOnlyWithFocus(box);
    box->setMinimumContentsLength(5);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setAccessibleDescription(description);
    return box;
}

// The items' titles are the words the settings store; each reads in the
// user's language where it is marked for translation.
QComboBox* makePopUp(const char* objectName, std::initializer_list<const char*> titles, const QString& description,
                     QWidget* parent)
{
    auto* popUp = makeNamed<QComboBox>(objectName, parent);
    addItemsWithTitles(popUp, "brellow::BrellowPref", titles);
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    popUp->setAccessibleDescription(description);
    takeWheelOnlyWithFocus(popUp);
    return popUp;
}

// A form row whose label names the first control (its buddy) and whose field
// holds the count and its unit side by side.
void addCountRow(QFormLayout* form, const QString& label, QComboBox* count, QComboBox* unit)
{
    auto* field = new QHBoxLayout;
    field->addWidget(count);
    field->addWidget(unit);
    field->addStretch(1);
    auto* rowLabel = new QLabel(label);
    rowLabel->setBuddy(count);
    form->addRow(rowLabel, field);
}

// The label columns of the page's forms line up, as on one long form.
void alignLabelColumns(const std::vector<QFormLayout*>& forms)
{
    std::vector<QWidget*> labels;
    int widest = 0;
    for (QFormLayout* form : forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            if (!item || !item->widget())
                continue;
            labels.push_back(item->widget());
            widest = std::max(widest, item->widget()->sizeHint().width());
        }
    }
    for (QWidget* label : labels) {
        label->setMinimumWidth(widest);
        if (auto* text = qobject_cast<QLabel*>(label))
            text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

// A checkbox in the field column, under the labels, as on a long form.
void addCheckboxRow(QFormLayout* form, QCheckBox* box)
{
    form->addRow(QString(), box);
}

QFormLayout* makeForm()
{
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

} // namespace

void SettingsPage::buildPage(QWidget* page, QWidget* helperBox)
{
    auto* layout = new QVBoxLayout(page);
    std::vector<QFormLayout*> forms;
    const auto refuse = [this](QComboBox* box) { refuseCount(box); };

    // The helper first, its status, last pass and buttons: what the window is
    // opened for most often stays in view on a small or scaled screen.
    layout->addWidget(helperBox);

    // Automatic compaction.
    auto* runEveryBox = makeNamed<QGroupBox>("mRunEveryBox", page, PaneText::tr("Automatic compaction"));
    {
        auto* form = makeForm();
        mAutoRunCheckbox =
            makeNamed<QCheckBox>("mAutoRunCheckbox", runEveryBox, PaneText::tr("Compact a&utomatically"));
        addCheckboxRow(form, mAutoRunCheckbox);
        mRunEveryComboBox = makeCountBox("mRunEveryComboBox", QT_TRANSLATE_NOOP("brellow::BrellowPref", "Every"),
                                         PaneText::tr("Interval"), runEveryBox, refuse);
        mRunPeriodPopUpButton = makePopUp("mRunPeriodPopUpButton",
                                          {QT_TRANSLATE_NOOP("brellow::BrellowPref", "Minute(s)"),
                                           QT_TRANSLATE_NOOP("brellow::BrellowPref", "Hour(s)")},
                                          PaneText::tr("Interval unit"), runEveryBox);
        addCountRow(form, PaneText::tr("&Every"), mRunEveryComboBox, mRunPeriodPopUpButton);
        mCompactOnBatteryCheckbox =
            makeNamed<QCheckBox>("mCompactOnBatteryCheckbox", runEveryBox, PaneText::tr("Also compact on &battery"));
        addCheckboxRow(form, mCompactOnBatteryCheckbox);
        mNotifyCheckbox = makeNamed<QCheckBox>("mNotifyCheckbox", runEveryBox, PaneText::tr("Show notif&ications"));
        addCheckboxRow(form, mNotifyCheckbox);
        runEveryBox->setLayout(form);
        forms.push_back(form);
    }
    layout->addWidget(runEveryBox);

    // Archives: their format and their age; one form row each.
    auto* archiveBox = new QGroupBox(PaneText::tr("Archives"), page);
    {
        auto* form = makeForm();
        mArchiveFormatPopUpButton =
            makePopUp("mArchiveFormatPopUpButton", {"zip", "7z"}, PaneText::tr("Archive format"), archiveBox);
        auto* formatLabel = new QLabel(PaneText::tr("Archive &format"));
        formatLabel->setBuddy(mArchiveFormatPopUpButton);
        form->addRow(formatLabel, mArchiveFormatPopUpButton);
        mAutoDeleteCheckbox =
            makeNamed<QCheckBox>("mAutoDeleteCheckbox", archiveBox, PaneText::tr("&Delete old archives"));
        addCheckboxRow(form, mAutoDeleteCheckbox);
        mNumberOfComboBox = makeCountBox("mNumberOfComboBox", QT_TRANSLATE_NOOP("brellow::BrellowPref", "Older than"),
                                         PaneText::tr("Age"), archiveBox, refuse);
        mPeriodPopUpButton = makePopUp("mPeriodPopUpButton",
                                       {QT_TRANSLATE_NOOP("brellow::BrellowPref", "Minute(s)"),
                                        QT_TRANSLATE_NOOP("brellow::BrellowPref", "Hour(s)"),
                                        QT_TRANSLATE_NOOP("brellow::BrellowPref", "Day(s)"),
                                        QT_TRANSLATE_NOOP("brellow::BrellowPref", "Week(s)"),
                                        QT_TRANSLATE_NOOP("brellow::BrellowPref", "Month(s)"),
                                        QT_TRANSLATE_NOOP("brellow::BrellowPref", "Year(s)")},
                                       PaneText::tr("Age unit"), archiveBox);
        addCountRow(form, PaneText::tr("Older t&han"), mNumberOfComboBox, mPeriodPopUpButton);
        addLimitControls(form, archiveBox);
        archiveBox->setLayout(form);
        forms.push_back(form);
    }
    layout->addWidget(archiveBox);

    // Secure removal, its overwrite level, and where overwriting cannot help.
    auto* secureBox = new QGroupBox(PaneText::tr("Secure deletion"), page);
    {
        auto* form = makeForm();
        mUseSecureDeleteCheckbox =
            makeNamed<QCheckBox>("mUseSecureDeleteCheckbox", secureBox, PaneText::tr("Delete secu&rely"));
        addCheckboxRow(form, mUseSecureDeleteCheckbox);
        mStorageNote = makeTextField("mStorageNote", PaneText::tr("Storage note"), secureBox);
        mStorageNote->setVisible(false);
        form->addRow(QString(), mStorageNote);
        auto* levels = new QVBoxLayout;
        m1Random = makeNamed<QRadioButton>("m1Random", secureBox, PaneText::tr("&1 pass (random data)"));
        m7DoD = makeNamed<QRadioButton>("m7DoD", secureBox, PaneText::tr("&7 passes (US DoD 5220.22-M)"));
        m35Gutmann = makeNamed<QRadioButton>("m35Gutmann", secureBox, PaneText::tr("3&5 passes (Gutmann)"));
        for (QRadioButton* level : {m1Random, m7DoD, m35Gutmann}) {
            // The pane keeps the three exclusive itself, from the stored levels.
            level->setAutoExclusive(false);
            levels->addWidget(level);
        }
        auto* levelLabel = new QLabel(PaneText::tr("Overwrite"));
        levelLabel->setBuddy(m1Random);
        form->addRow(levelLabel, levels);
        secureBox->setLayout(form);
        forms.push_back(form);
    }
    layout->addWidget(secureBox);

    mVersionString = makeTextField("mVersionString", PaneText::tr("Version"), page);
    mVersionString->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mVersionString->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(mVersionString);
    layout->addStretch(1);
    alignLabelColumns(forms);
    connectActions();
}

// The size limit: "Limit the Trash to [10] % of its disk" on one row, the box
// in the label column like the other rows' labels; and the choice to store
// what is compressed already, on two lines so that the page stays narrow.
void SettingsPage::addLimitControls(QFormLayout* form, QWidget* box)
{
    mLimitCheckbox = makeNamed<QCheckBox>("mLimitCheckbox", box, PaneText::tr("Limit the Trash to"));
    mLimitPercent = makeCountBox(
        "mLimitPercent", QT_TRANSLATE_NOOP("brellow::BrellowPref", "Limit"), PaneText::tr("Limit"), box,
        [this](QComboBox* limit) { refuseCount(limit); }, Settings::kMinLimitPercent, Settings::kMaxLimitPercent);
    auto* unit = new QLabel(PaneText::tr("% of its disk"), box);
    unit->setBuddy(mLimitPercent);
    auto* row = new QHBoxLayout;
    row->addWidget(mLimitPercent);
    row->addWidget(unit);
    row->addStretch(1);
    form->addRow(mLimitCheckbox, row);
    mStoreCompressedCheckbox = makeNamed<QCheckBox>(
        "mStoreCompressedCheckbox", box, PaneText::tr("Store already-compressed files\nwithout compressing them"));
    mStoreCompressedCheckbox->setAccessibleName(
        PaneText::tr("Store already-compressed files without compressing them"));
    addCheckboxRow(form, mStoreCompressedCheckbox);
}

void SettingsPage::connectActions()
{
    // Checkboxes and levels act on toggled, not clicked: the accessibility
    // bus's "Toggle" action toggles without a click. The pane's own updates
    // block the signals, so showing values never stores them.
    connect(mAutoRunCheckbox, &QCheckBox::toggled, this, &SettingsPage::autoRunChanged);
    connect(mAutoDeleteCheckbox, &QCheckBox::toggled, this, &SettingsPage::autoDeleteChanged);
    connect(mUseSecureDeleteCheckbox, &QCheckBox::toggled, this, &SettingsPage::secureDeleteChanged);
    connect(mLimitCheckbox, &QCheckBox::toggled, this, &SettingsPage::limitChanged);
    connect(mStoreCompressedCheckbox, &QCheckBox::toggled, this, &SettingsPage::storeCompressedChanged);
    connect(mCompactOnBatteryCheckbox, &QCheckBox::toggled, this, &SettingsPage::compactOnBatteryChanged);
    connect(mNotifyCheckbox, &QCheckBox::toggled, this, &SettingsPage::notifyChanged);
    for (QComboBox* box : {mRunEveryComboBox, mNumberOfComboBox, mLimitPercent}) {
        // Acts when an item is picked or when editing the text ends, once.
        connect(box, &QComboBox::activated, this, [this, box] { countBoxCommitted(box); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box] { countBoxCommitted(box); });
    }
    connect(mRunPeriodPopUpButton, &QComboBox::activated, this, &SettingsPage::runPeriodChosen);
    connect(mPeriodPopUpButton, &QComboBox::activated, this, &SettingsPage::periodChosen);
    connect(mArchiveFormatPopUpButton, &QComboBox::activated, this,
            [this] { archiveformatClicked(mArchiveFormatPopUpButton); });
    // Only the button turned on stores its level; the one turned off by the
    // same click has nothing to store.
    for (const auto& [button, level] : levelButtons())
        connect(button, &QRadioButton::toggled, this, [this, level = level](bool on) {
            if (on)
                levelChosen(level);
        });
}

} // namespace brellow
