// The pane's interface: the settings page and the archive browser page of
// mTabView, laid out like the desktop's own settings pages (grouped controls,
// labelled form rows with buddies), and the connections from each control to
// its action.

#include "BrellowPref.h"

#include "PaneControls.h"
#include "PaneInput.h"
#include "PlainText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace brellow {

namespace {

template <typename Widget, typename... Arguments>
Widget* make(const char* objectName, QWidget* parent, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

// A combo box for a count, labelled name (marked for translation):
// editable, whole numbers from lowest to highest, nothing added to its list
// by typing. refuse shows the stored value again and says what the box takes.
QComboBox* makeCountBox(const char* objectName, const char* name, const QString& description, QWidget* parent,
                        std::function<void(QComboBox*)> refuse, int lowest = CountValidator::kLowest,
                        int highest = CountValidator::kHighest)
{
    auto* box = make<QComboBox>(objectName, parent);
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
    auto* popUp = make<QComboBox>(objectName, parent);
    addItemsWithTitles(popUp, "brellow::BrellowPref", titles);
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    popUp->setAccessibleDescription(description);
    takeWheelOnlyWithFocus(popUp);
    return popUp;
}

// A page of the tab view that scrolls when the window is smaller than its
// content. It asks for its content's whole size, so that the window opens
// showing everything where the screen allows.
class ScrollingPage final : public QScrollArea {
public:
    static constexpr int kComfortableColumns = 96;

    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        // Wide enough that the status lines need not wrap.
        const int comfortable = fontMetrics().averageCharWidth() * kComfortableColumns;
        const QSize content = widget()->sizeHint();
        return QSize(std::max(content.width(), comfortable) + frame, content.height() + frame);
    }
};

// content is what the page's code fills in.
QScrollArea* makeScrollingPage(const char* objectName, QWidget* content)
{
    auto* page = new ScrollingPage;
    page->setObjectName(QString::fromLatin1(objectName));
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    content->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Content"));
    page->setWidget(content);
    return page;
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

QLabel* makeTextField(const char* objectName, const QString& description, QWidget* parent)
{
    auto* label = make<QLabel>(objectName, parent);
    // Names, paths, the helper's reports and the pass summary come from outside.
    makePlain(label);
    label->setAccessibleDescription(description);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long message wraps instead of widening the window.
    label->setWordWrap(true);
    // Keep the line's height while it is empty, so the page does not jump.
    label->setMinimumHeight(label->fontMetrics().height());
    return label;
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

QWidget* BrellowPref::loadMainView(QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("BrellowPane"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);

    mTabView = make<QTabWidget>("mTabView", view);
    mTabView->setDocumentMode(false);
    auto* settings = new QWidget;
    auto* archives = new QWidget;
    buildSettingsPage(settings);
    buildArchivesPage(archives);
    mTabView->addTab(makeScrollingPage("settings", settings), tr("&Settings"));
    mTabView->addTab(makeScrollingPage("archives", archives), tr("&Trash"));
    layout->addWidget(mTabView);

    mMainView = view;
    connectActions();
    setUpArchiveBrowser();
    return view;
}

void BrellowPref::buildSettingsPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    std::vector<QFormLayout*> forms;
    const auto refuse = [this](QComboBox* box) { refuseCount(box); };

    // Automatic compaction.
    mRunEveryBox = make<QGroupBox>("mRunEveryBox", page, tr("Automatic compaction"));
    {
        auto* form = makeForm();
        mAutoRunCheckbox = make<QCheckBox>("mAutoRunCheckbox", mRunEveryBox, tr("Compact a&utomatically"));
        addCheckboxRow(form, mAutoRunCheckbox);
        mRunEveryComboBox =
            makeCountBox("mRunEveryComboBox", QT_TR_NOOP("Every"), tr("Interval"), mRunEveryBox, refuse);
        mRunPeriodPopUpButton = makePopUp("mRunPeriodPopUpButton", {QT_TR_NOOP("Minute(s)"), QT_TR_NOOP("Hour(s)")},
                                          tr("Interval unit"), mRunEveryBox);
        addCountRow(form, tr("&Every"), mRunEveryComboBox, mRunPeriodPopUpButton);
        mRunEveryBox->setLayout(form);
        forms.push_back(form);
    }
    layout->addWidget(mRunEveryBox);

    // Archives: their format and their age; one form row each.
    auto* archiveBox = new QGroupBox(tr("Archives"), page);
    {
        auto* form = makeForm();
        mArchiveFormatPopUpButton = makePopUp("mArchiveFormatPopUpButton", {"zip", "7z"}, tr("Archive format"), archiveBox);
        auto* formatLabel = new QLabel(tr("Archive &format"));
        formatLabel->setBuddy(mArchiveFormatPopUpButton);
        form->addRow(formatLabel, mArchiveFormatPopUpButton);
        mAutoDeleteCheckbox = make<QCheckBox>("mAutoDeleteCheckbox", archiveBox, tr("&Delete old archives"));
        addCheckboxRow(form, mAutoDeleteCheckbox);
        mNumberOfComboBox =
            makeCountBox("mNumberOfComboBox", QT_TR_NOOP("Older than"), tr("Age"), archiveBox, refuse);
        mPeriodPopUpButton = makePopUp("mPeriodPopUpButton",
                                       {QT_TR_NOOP("Minute(s)"), QT_TR_NOOP("Hour(s)"), QT_TR_NOOP("Day(s)"),
                                        QT_TR_NOOP("Week(s)"), QT_TR_NOOP("Month(s)"), QT_TR_NOOP("Year(s)")},
                                       tr("Age unit"), archiveBox);
        addCountRow(form, tr("Older t&han"), mNumberOfComboBox, mPeriodPopUpButton);
        addLimitControls(form, archiveBox);
        archiveBox->setLayout(form);
        forms.push_back(form);
    }
    layout->addWidget(archiveBox);

    // Secure removal, its overwrite level, and where overwriting cannot help.
    auto* secureBox = new QGroupBox(tr("Secure deletion"), page);
    {
        auto* form = makeForm();
        mUseSecureDeleteCheckbox = make<QCheckBox>("mUseSecureDeleteCheckbox", secureBox, tr("Delete secu&rely"));
        addCheckboxRow(form, mUseSecureDeleteCheckbox);
        mStorageNote = makeTextField("mStorageNote", tr("Storage note"), secureBox);
        mStorageNote->setVisible(false);
        form->addRow(QString(), mStorageNote);
        auto* levels = new QVBoxLayout;
        m1Random = make<QRadioButton>("m1Random", secureBox, tr("&1 pass (random data)"));
        m7DoD = make<QRadioButton>("m7DoD", secureBox, tr("&7 passes (US DoD 5220.22-M)"));
        m35Gutmann = make<QRadioButton>("m35Gutmann", secureBox, tr("3&5 passes (Gutmann)"));
        for (QRadioButton* level : {m1Random, m7DoD, m35Gutmann}) {
            // The pane keeps the three exclusive itself, from the stored levels.
            level->setAutoExclusive(false);
            levels->addWidget(level);
        }
        auto* levelLabel = new QLabel(tr("Overwrite"));
        levelLabel->setBuddy(m1Random);
        form->addRow(levelLabel, levels);
        secureBox->setLayout(form);
        forms.push_back(form);
    }
    layout->addWidget(secureBox);

    // The helper: its status and last pass, the buttons and the version.
    auto* helperBox = new QGroupBox(tr("Helper"), page);
    {
        auto* box = new QVBoxLayout(helperBox);
        mStatusString = makeTextField("mStatusString", tr("Status"), helperBox);
        mLastPassString = makeTextField("mLastPassString", tr("Last pass"), helperBox);
        mCompactingProgress = make<QProgressBar>("mCompactingProgress", helperBox);
        mCompactingProgress->setRange(0, 100);
        mCompactingProgress->setValue(0);
        mCompactingProgress->setTextVisible(false);
        mCompactingProgress->setAccessibleName(tr("Compaction progress"));
        mInformationTextField = makeTextField("mInformationTextField", tr("Information"), helperBox);
        mSavedString = makeTextField("mSavedString", tr("Saved"), helperBox);
        box->addWidget(mStatusString);
        box->addWidget(mLastPassString);
        box->addWidget(mCompactingProgress);
        box->addWidget(mInformationTextField);
        box->addWidget(mSavedString);

        auto* buttons = new QHBoxLayout;
        mStartStopButton = make<QPushButton>("mStartStopButton", helperBox);
        setTitle(mStartStopButton, kStartTitle);
        mCompactNowButton = make<QPushButton>("mCompactNowButton", helperBox);
        setTitle(mCompactNowButton, kCompactNowTitle);
        setTag(mCompactNowButton, 0);
        buttons->addWidget(mStartStopButton);
        buttons->addStretch(1);
        buttons->addWidget(mCompactNowButton);
        box->addLayout(buttons);
    }
    layout->addWidget(helperBox);

    mVersionString = makeTextField("mVersionString", tr("Version"), page);
    mVersionString->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mVersionString->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(mVersionString);
    layout->addStretch(1);
    alignLabelColumns(forms);
}

// The size limit: "Limit the Trash to [10] % of its disk" on one row, the box
// in the label column like the other rows' labels; and the choice to store
// what is compressed already, on two lines so that the page stays narrow.
void BrellowPref::addLimitControls(QFormLayout* form, QWidget* box)
{
    mLimitCheckbox = make<QCheckBox>("mLimitCheckbox", box, tr("Limit the Trash to"));
    mLimitPercent = makeCountBox("mLimitPercent", QT_TR_NOOP("Limit"), tr("Limit"), box,
                                 [this](QComboBox* limit) { refuseCount(limit); }, Settings::kMinLimitPercent,
                                 Settings::kMaxLimitPercent);
    auto* unit = new QLabel(tr("% of its disk"), box);
    unit->setBuddy(mLimitPercent);
    auto* row = new QHBoxLayout;
    row->addWidget(mLimitPercent);
    row->addWidget(unit);
    row->addStretch(1);
    form->addRow(mLimitCheckbox, row);
    mStoreCompressedCheckbox = make<QCheckBox>("mStoreCompressedCheckbox", box,
                                               tr("Store already-compressed files\nwithout compressing them"));
    mStoreCompressedCheckbox->setAccessibleName(tr("Store already-compressed files without compressing them"));
    addCheckboxRow(form, mStoreCompressedCheckbox);
}

void BrellowPref::connectActions()
{
    // Checkboxes and levels act on toggled, not clicked: the accessibility
    // bus's "Toggle" action toggles without a click. The pane's own updates
    // block the signals, so showing values never stores them.
    connect(mAutoRunCheckbox, &QCheckBox::toggled, this, &BrellowPref::autoRunChanged);
    connect(mAutoDeleteCheckbox, &QCheckBox::toggled, this, &BrellowPref::autoDeleteChanged);
    connect(mUseSecureDeleteCheckbox, &QCheckBox::toggled, this, &BrellowPref::secureDeleteChanged);
    connect(mLimitCheckbox, &QCheckBox::toggled, this, &BrellowPref::limitChanged);
    connect(mStoreCompressedCheckbox, &QCheckBox::toggled, this, &BrellowPref::storeCompressedChanged);
    for (QComboBox* box : {mRunEveryComboBox, mNumberOfComboBox, mLimitPercent}) {
        // Acts when an item is picked or when editing the text ends, once.
        connect(box, &QComboBox::activated, this, [this, box] { countBoxCommitted(box); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box] { countBoxCommitted(box); });
    }
    connect(mRunPeriodPopUpButton, &QComboBox::activated, this, &BrellowPref::runPeriodChosen);
    connect(mPeriodPopUpButton, &QComboBox::activated, this, &BrellowPref::periodChosen);
    connect(mArchiveFormatPopUpButton, &QComboBox::activated, this,
            [this] { archiveformatClicked(mArchiveFormatPopUpButton); });
    // Only the button turned on stores its level; the one turned off by the
    // same click has nothing to store.
    for (const auto& [button, level] : levelButtons())
        connect(button, &QRadioButton::toggled, this, [this, level = level](bool on) {
            if (on)
                levelChosen(level);
        });
    connect(mCompactNowButton, &QPushButton::clicked, this, [this] { compactNow(mCompactNowButton); });
    connect(mStartStopButton, &QPushButton::clicked, this, [this] { StartStop(mStartStopButton); });
}

} // namespace brellow
