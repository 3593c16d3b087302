// The Trash page of the settings window: every item of the user's Trash
// folders, packed or not, by its own name, with where it came from, when it
// was deleted and expires and what it weighs; the search field; and the
// restore, delete, extract, show-contents and empty operations. The list is
// read and the operations run off the main thread, so that the window stays
// responsive while tools run or a mount hangs, and the page follows the
// Trash folders as other programs change them.

#include "TrashPage.h"

#include "AnythingAt.h"
#include "ArchiveUnpacking.h"
#include "ArchiveWorker.h"
#include "Log.h"
#include "MyExtensions.h"
#include "PaneContext.h"
#include "PaneText.h"
#include "PlainText.h"
#include "PaneControls.h"
#include "Removal.h"
#include "Settings.h"
#include "TrashDiscovery.h"
#include "TrashFolderReader.h"
#include "TrashInfo.h"
#include "TrashItems.h"
#include "TrashTableModel.h"
#include "TrashTableView.h"
#include "Trashing.h"
#include "WorkerThread.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QDateTime>
#include <QLocale>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <climits>
#include <malloc.h>
#include <map>
#include <string_view>

namespace brellow {

namespace {

// At most this many result lines are listed on the page; the log has them all.
constexpr int kFailuresShown = 10;
// File system events within this time make one reload.
constexpr int kCoalesceMs = 200;
// The rows a listing gives the table at once, and how often it gives the
// rest while the Trash is read.
constexpr std::size_t kListingFirstRows = 2000;
constexpr int kListingBatchMs = 50;
// Buffers from this size on are mapped on their own (see the constructor).
constexpr int kOwnMappingBytes = 128 * 1024;
// The rows of the items an operation removed leave the table this often.
constexpr int kRemoveRowsMs = 50;
// Where the window keeps how the table looks (column widths, sort order).
constexpr const char* kHeaderStateKey = "TrashPage/header";
constexpr const char* kContentsSizeKey = "ContentsDialog/size";

// The delete question names at most this many items.
constexpr int kNamesAsked = 3;

// Escape in the search field first clears the search, then leaves the field
// for the table; only from there does it reach the window (which closes).
class SearchEscape : public QObject {
public:
    SearchEscape(QLineEdit* field, QWidget* next) : QObject(field), mField(field), mNext(next) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        // The window's Escape shortcut waits while the field has a use for it.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            if (!mField->text().isEmpty())
                mField->clear();
            else
                mNext->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }

private:
    QLineEdit* mField;
    QWidget* mNext;
};

// Column widths in characters: what Name and Original Location keep at least
// when the table is narrow, and the typical name and folder that the window
// opens wide enough to show whole.
constexpr int kNameMinimumChars = 18;
constexpr int kLocationMinimumChars = 16;
constexpr const char* kTypicalName = "Quarterly report (final).odt";
constexpr const char* kTypicalFolder = "~/Documents/Projects/Customers/2026";
// Widths are measured over at most this many rows.
constexpr int kMeasuredRows = 500;

// Cuts a folder at its start, so that its last folders (the ones that tell
// items apart) show.
class LeftElidingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideLeft;
    }
};

// Reloads the list whenever the table becomes visible: its first display, and
// each time the Trash tab is brought to the front.
class ReloadWhenShown : public QObject {
public:
    ReloadWhenShown(TrashPage& page, QObject* parent) : QObject(parent), mPane(page) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            mPane.reloadCompactedTrash();
        return QObject::eventFilter(watched, event);
    }

private:
    TrashPage& mPane;
};

QString shownPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QSettings windowSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("brellow"),
                     QStringLiteral("brellow-settings"));
}

// What an operation's failure on one item reads: the verb does not inflect
// alike in every language, so each operation has its own sentence.
QString failureText(const char* verb)
{
    struct Failure {
        const char* verb;
        const char* text;
    };
    static constexpr Failure kFailures[] = {
        {"Restore", QT_TRANSLATE_NOOP("brellow::BrellowPref", "Could not restore “%1”: %2")},
        {"Delete", QT_TRANSLATE_NOOP("brellow::BrellowPref", "Could not delete “%1”: %2")},
        {"Delete securely", QT_TRANSLATE_NOOP("brellow::BrellowPref", "Could not delete securely “%1”: %2")},
        {"Empty Trash", QT_TRANSLATE_NOOP("brellow::BrellowPref", "Could not empty trash “%1”: %2")},
        {"Extract", QT_TRANSLATE_NOOP("brellow::BrellowPref", "Could not extract “%1”: %2")},
        {"Undo Restore", QT_TRANSLATE_NOOP("brellow::BrellowPref", "Could not put “%1” back in the Trash: %2")},
    };
    for (const Failure& failure : kFailures) {
        if (std::string_view(verb) == failure.verb)
            return QCoreApplication::translate("brellow::BrellowPref", failure.text);
    }
    return QStringLiteral("%1: %2");
}

// The delete question's names: the first few, and how many more.
QString namesAsked(const std::vector<QString>& names)
{
    QStringList quoted;
    for (std::size_t i = 0; i < names.size() && i < std::size_t(kNamesAsked); ++i)
        quoted << PaneText::tr("“%1”").arg(names[i]);
    const QString shown = quoted.join(PaneText::tr(", "));
    if (names.size() <= std::size_t(kNamesAsked))
        return shown;
    return PaneText::tr("%1 and %Ln more", nullptr, int(std::min<std::size_t>(names.size() - kNamesAsked, INT_MAX)))
        .arg(shown);
}

// What a packed item holds as folders that open: each entry under its
// folder (a folder the listing leaves out is made from its entries' paths),
// a folder's size the sum of its files', names in the order people sort them.
void fillContentsTree(QTreeWidget* tree, const std::vector<ListedEntry>& entries)
{
    std::map<std::string, QTreeWidgetItem*> folders;
    std::map<QTreeWidgetItem*, std::uint64_t> folderSizes;
    const auto folderItem = [&](const std::string& path, auto& self) -> QTreeWidgetItem* {
        if (path.empty())
            return nullptr;
        if (auto found = folders.find(path); found != folders.end())
            return found->second;
        QTreeWidgetItem* parent = self(parentPath(path), self);
        auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        row->setText(0, shownPath(lastPathComponent(path)));
        row->setIcon(0, QIcon::fromTheme(QStringLiteral("folder")));
        folders.emplace(path, row);
        folderSizes.emplace(row, 0);
        return row;
    };
    for (const ListedEntry& entry : entries) {
        // Relative to the archive's root: an entry named from "/" (a zip
        // may hold one) shows under the archive's own folders, and no
        // folder is its own parent.
        std::string path = entry.path;
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        path.erase(0, path.find_first_not_of('/'));
        if (path.empty())
            continue;
        QTreeWidgetItem* row = nullptr;
        if (entry.folder) {
            row = folderItem(path, folderItem);
        } else {
            QTreeWidgetItem* folder = folderItem(parentPath(path), folderItem);
            row = folder ? new QTreeWidgetItem(folder) : new QTreeWidgetItem(tree);
            row->setText(0, shownPath(lastPathComponent(path)));
            row->setText(1, TrashTableModel::sizeText(entry.size));
            for (QTreeWidgetItem* up = folder; up; up = up->parent())
                folderSizes[up] += entry.size;
        }
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        const QDateTime modified = QDateTime::fromString(QString::fromStdString(entry.modified).left(19),
                                                         QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (modified.isValid())
            row->setText(2, TrashTableModel::dateText(modified.toSecsSinceEpoch()));
    }
    for (const auto& [row, size] : folderSizes) {
        row->setText(1, TrashTableModel::sizeText(size));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    tree->sortItems(0, Qt::AscendingOrder);
    // One folder at the top (a packed folder) opens at once.
    if (tree->topLevelItemCount() == 1)
        tree->topLevelItem(0)->setExpanded(true);
}

// What a packed item holds, or why it cannot be listed.
struct ContentsListing {
    std::vector<ListedEntry> entries;
    std::string reason;
};

} // namespace

TrashPage::TrashPage(PaneContext& context, QObject* parent)
    : QObject(parent)
    , mContext(context)
    , mListingFirstRows(kListingFirstRows)
{
    // The rows of a large Trash take buffers of megabytes that each listing
    // replaces. The C library would keep such buffers in its heap once one
    // has been freed, and the heap keeps their pages: with a fixed threshold
    // every large buffer is mapped on its own and given back when it goes.
    ::mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

// The workers are children: destroying them lets the item in hand finish.
TrashPage::~TrashPage() = default;

void TrashPage::buildPage(QWidget* page)
{
    buildControls(page);
    connectControls();
}

void TrashPage::didSelect()
{
    mSecureDeleteButton->setEnabled(mContext.secureRemoveToolExists());
}

Savings TrashPage::savings() const
{
    return mTrashTableModel->savings();
}

void TrashPage::buildControls(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);

    mTrashSearch = makeNamed<QLineEdit>("mTrashSearch", page);
    mTrashSearch->setPlaceholderText(PaneText::tr("Search by name or original location (Ctrl+F)"));
    mTrashSearch->setAccessibleName(PaneText::tr("Search"));
    mTrashSearch->setClearButtonEnabled(true);
    auto* find = new QShortcut(QKeySequence::Find, page);
    connect(find, &QShortcut::activated, mTrashSearch, [this] {
        mTrashSearch->setFocus(Qt::ShortcutFocusReason);
        mTrashSearch->selectAll();
    });
    // A keyboard's and a screen reader's way to sort, beside the search.
    mSortButton = makeNamed<QToolButton>("mSortButton", page);
    mSortButton->setText(PaneText::tr("Sort &By"));
    mSortButton->setAccessibleName(PaneText::tr("Sort by"));
    mSortButton->setToolTip(PaneText::tr("Sort the Trash by name, original location, deletion date or size"));
    mSortButton->setPopupMode(QToolButton::InstantPopup);
    mSortButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(mTrashSearch, 1);
    searchRow->addWidget(mSortButton);
    layout->addLayout(searchRow);

    mNoMatchRow = makeNamed<QWidget>("mNoMatchRow", page);
    auto* noMatch = new QHBoxLayout(mNoMatchRow);
    noMatch->setContentsMargins(0, 0, 0, 0);
    mNoMatchText = makeNamed<QLabel>("mNoMatchText", mNoMatchRow);
    makePlain(mNoMatchText);
    mNoMatchText->setWordWrap(true);
    auto* clearSearch = makeNamed<QPushButton>("mClearSearchButton", mNoMatchRow, PaneText::tr("C&lear Search"));
    clearSearch->setAutoDefault(false);
    connect(clearSearch, &QPushButton::clicked, this, [this] {
        mTrashSearch->clear();
        mTrashSearch->setFocus(Qt::OtherFocusReason);
    });
    noMatch->addWidget(mNoMatchText, 1);
    noMatch->addWidget(clearSearch);
    mNoMatchRow->setVisible(false);
    layout->addWidget(mNoMatchRow);

    auto* table = makeNamed<TrashTableView>("mTrashTableView", page);
    table->setAccessibleName(PaneText::tr("Trash"));
    table->setEmptyText(TrashTableModel::emptyText());
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    mTrashTableView = table;
    layout->addWidget(mTrashTableView, 1);
    mTrashSearch->installEventFilter(new SearchEscape(mTrashSearch, mTrashTableView));

    mArchiveStatusString = makeNamed<QLabel>("mArchiveStatusString", page);
    makePlain(mArchiveStatusString);
    mArchiveStatusString->setAccessibleDescription(PaneText::tr("Items in your Trash"));
    mArchiveStatusString->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The operation's progress stands beside the status line, not beside the
    // buttons, so that the page stays narrow enough for a small screen. It
    // shows only while an operation runs.
    mDeleteProgress = makeNamed<QProgressBar>("mDeleteProgress", page);
    mDeleteProgress->setTextVisible(false);
    mDeleteProgress->setAccessibleName(PaneText::tr("Trash operation progress"));
    mDeleteProgress->setMaximumWidth(160);
    mDeleteProgress->setVisible(false);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(mArchiveStatusString, 1);
    statusRow->addWidget(mDeleteProgress);
    layout->addLayout(statusRow);

    mArchiveMessageField = makeNamed<QLabel>("mArchiveMessageField", page);
    mArchiveMessageField->setAccessibleDescription(PaneText::tr("Outcome of the last operation"));
    mArchiveMessageField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mArchiveMessageField->setTextFormat(Qt::PlainText);
    mArchiveMessageField->setWordWrap(true);
    // After a restore the result line offers to take it back (Ctrl+Z too).
    mUndoButton = makeNamed<QPushButton>("mUndoButton", page, PaneText::tr("&Undo"));
    mUndoButton->setToolTip(PaneText::tr("Move the items just restored back to the Trash (Ctrl+Z)"));
    mUndoButton->setAutoDefault(false);
    mUndoButton->setVisible(false);
    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(mArchiveMessageField, 1);
    messageRow->addWidget(mUndoButton, 0, Qt::AlignTop);
    layout->addLayout(messageRow);
    auto* undo = new QShortcut(QKeySequence::Undo, page);
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, [this] { undoRestore(); });

    auto* buttons = new QHBoxLayout;
    mRestoreButton = makeNamed<QPushButton>("mRestoreButton", page, PaneText::tr("&Restore"));
    mRestoreButton->setToolTip(PaneText::tr("Put the selected items back where they were deleted from"));
    mDeleteButton = makeNamed<QPushButton>("mDeleteButton", page, PaneText::tr("&Delete"));
    mSecureDeleteButton = makeNamed<QPushButton>("mSecureDeleteButton", page, PaneText::tr("Delete Securel&y"));
    mExtractButton = makeNamed<QPushButton>("mExtractButton", page, PaneText::tr("E&xtract…"));
    mExtractButton->setToolTip(
        PaneText::tr("Unpack the selected packed items into a folder; they then leave the Trash"));
    mShowContentsButton = makeNamed<QPushButton>("mShowContentsButton", page, PaneText::tr("Show C&ontents"));
    mEmptyTrashButton = makeNamed<QPushButton>("mEmptyTrashButton", page, PaneText::tr("E&mpty Trash…"));
    // Tab goes from the table through the buttons in this order; two rows,
    // so that the page stays narrow enough for a small screen.
    for (QPushButton* button : {mRestoreButton, mDeleteButton, mSecureDeleteButton, mExtractButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto* moreButtons = new QHBoxLayout;
    for (QPushButton* button : {mShowContentsButton, mEmptyTrashButton}) {
        button->setAutoDefault(false);
        moreButtons->addWidget(button);
    }
    moreButtons->insertStretch(1, 1);
    layout->addLayout(moreButtons);
}

// Sizes and dates fit their text, Original Location gets room for its
// folders, and Name takes what is left; the sort order the user set last is
// restored.
void TrashPage::setUpTrashColumns()
{
    QHeaderView* header = mTrashTableView->horizontalHeader();
    const QFontMetrics metrics = mTrashTableView->fontMetrics();
    const int padding = metrics.horizontalAdvance(QLatin1Char('x')) * 2;
    const QString sampleDate =
        TrashTableModel::dateText(QDateTime(QDate(2026, 12, 28), QTime(22, 58, 59)).toSecsSinceEpoch());
    const QString sampleSize = TrashTableModel::sizeText(999'900'000);
    mTrashTableView->setItemDelegateForColumn(TrashTableModel::Location, new LeftElidingDelegate(mTrashTableView));
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(metrics.horizontalAdvance(QLatin1Char('x')) * 6);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(TrashTableModel::Name, QHeaderView::Stretch);
    header->resizeSection(TrashTableModel::Location, metrics.averageCharWidth() * kLocationMinimumChars);
    for (int column : {TrashTableModel::Deleted, TrashTableModel::Expires})
        header->resizeSection(column, metrics.horizontalAdvance(sampleDate) + padding);
    for (int column : {TrashTableModel::Size, TrashTableModel::Packed}) {
        const QString title = mTrashTableModel->headerData(column, Qt::Horizontal).toString();
        header->resizeSection(
            column, std::max(metrics.horizontalAdvance(sampleSize), metrics.horizontalAdvance(title)) + padding);
    }
    // The window opens wide enough for a typical name and folder.
    int fixed = 0;
    for (int column : {TrashTableModel::Deleted, TrashTableModel::Size, TrashTableModel::Packed})
        fixed += header->sectionSize(column);
    static_cast<TrashTableView*>(mTrashTableView)
        ->setPreferredWidth(fixed + mTrashTableView->iconSize().width() + 3 * padding +
                            metrics.horizontalAdvance(QString::fromUtf8(kTypicalName)) +
                            metrics.horizontalAdvance(QString::fromUtf8(kTypicalFolder)));
    // Newest deleted first until the user picks another column.
    header->setSortIndicator(TrashTableModel::Deleted, Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
    const QByteArray saved = windowSettings().value(QLatin1String(kHeaderStateKey)).toByteArray();
    if (!saved.isEmpty())
        header->restoreState(saved);
    header->setSectionResizeMode(TrashTableModel::Name, QHeaderView::Stretch);
    mTrashTableView->setSortingEnabled(true);
    // One line of text a row, as file managers show lists.
    mTrashTableView->verticalHeader()->setDefaultSectionSize(
        std::max(metrics.height(), mTrashTableView->iconSize().height()) + 8);

    auto* saveLater = new QTimer(this);
    saveLater->setSingleShot(true);
    saveLater->setInterval(500);
    connect(saveLater, &QTimer::timeout, this,
            [header] { windowSettings().setValue(QLatin1String(kHeaderStateKey), header->saveState()); });
    connect(header, &QHeaderView::sectionResized, saveLater, qOverload<>(&QTimer::start));
    connect(header, &QHeaderView::sortIndicatorChanged, saveLater, qOverload<>(&QTimer::start));
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (column == TrashTableModel::Location && !mFittingColumns)
            mLocationSetByUser = true;
    });
    connect(static_cast<TrashTableView*>(mTrashTableView), &TrashTableView::widthChanged, this,
            [this] { fitLocationColumn(); });
}

void TrashPage::fitLocationColumn()
{
    QHeaderView* header = mTrashTableView->horizontalHeader();
    if (mLocationSetByUser || !header->count())
        return;
    const QFontMetrics metrics = mTrashTableView->fontMetrics();
    const int padding = metrics.horizontalAdvance(QLatin1Char('x')) * 2;
    const int icon = mTrashTableView->iconSize().width() + padding;
    int fixed = 0;
    for (int column = 0; column < TrashTableModel::ColumnCount; ++column) {
        if (column != TrashTableModel::Name && column != TrashTableModel::Location && !header->isSectionHidden(column))
            fixed += header->sectionSize(column);
    }
    const int available = mTrashTableView->viewport()->width() - fixed;
    // What the rows' texts need, with the typical ones as a floor.
    int nameWanted = metrics.horizontalAdvance(QString::fromUtf8(kTypicalName));
    int locationWanted = metrics.averageCharWidth() * kLocationMinimumChars;
    for (int row = 0; row < std::min(mTrashTableModel->rowCount(), kMeasuredRows); ++row) {
        nameWanted =
            std::max(nameWanted,
                     metrics.horizontalAdvance(mTrashTableModel->index(row, TrashTableModel::Name).data().toString()));
        locationWanted = std::max(
            locationWanted,
            metrics.horizontalAdvance(mTrashTableModel->index(row, TrashTableModel::Location).data().toString()));
    }
    nameWanted += icon + padding;
    locationWanted += padding;
    const int nameMinimum = metrics.averageCharWidth() * kNameMinimumChars + icon;
    const int locationMinimum = metrics.averageCharWidth() * kLocationMinimumChars;
    // Both read whole where they fit; else each gets its share of the room,
    // and neither less than its minimum.
    int width = locationWanted;
    if (available < nameWanted + locationWanted) {
        width = int(qint64(std::max(available, 0)) * locationWanted / (nameWanted + locationWanted));
        width = std::max(locationMinimum, std::min(std::max(width, available - nameWanted), available - nameMinimum));
    }
    mFittingColumns = true;
    header->resizeSection(TrashTableModel::Location, width);
    mFittingColumns = false;
}

void TrashPage::connectControls()
{
    mTrashTableModel = new TrashTableModel(this);
    mArchiveWorker = new ArchiveWorker(this);
    mListThread = new WorkerThread(QStringLiteral("trash listing"), this);
    mTrashWatcher = new QFileSystemWatcher(this);
    // The rows of items an operation has removed go together, a few times a
    // second: each removal passes over every row.
    mRemoveRows = new QTimer(this);
    mRemoveRows->setSingleShot(true);
    mRemoveRows->setInterval(kRemoveRowsMs);
    connect(mRemoveRows, &QTimer::timeout, this, [this] { removeRowsNow(); });
    mTrashChanged = new QTimer(this);
    mTrashChanged->setSingleShot(true);
    mTrashChanged->setInterval(kCoalesceMs);
    connect(mTrashChanged, &QTimer::timeout, this, [this] { reloadCompactedTrash(); });
    // The first change starts the timer and later ones join it, so a stream
    // of changes still shows within a second.
    connect(mTrashWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!mTrashChanged->isActive())
            mTrashChanged->start();
    });

    mTrashTableView->setModel(mTrashTableModel);
    mTrashTableView->installEventFilter(new ReloadWhenShown(*this, mTrashTableView));
    setUpTrashColumns();

    auto* table = static_cast<TrashTableView*>(mTrashTableView);
    connect(table, &TrashTableView::deleteRequested, this, [this] { deleteButton(mDeleteButton); });
    connect(table, &TrashTableView::restoreRequested, this, [this] { restoreButton(mRestoreButton); });
    connect(table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showTrashMenu(at); });
    connect(table, &TrashTableView::menuKeyPressed, this, [this] { showTrashMenuAtCurrentRow(); });
    connect(mTrashTableModel, &QAbstractItemModel::modelReset, this, [this] { showSearchResult(); });
    connect(mTrashTableModel, &QAbstractItemModel::rowsRemoved, this, [this] { showSearchResult(); });
    connect(mUndoButton, &QPushButton::clicked, this, [this] { undoRestore(); });
    buildSortMenu(mSortButton);
    connect(mTrashTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateArchiveButtons(); });
    connect(mTrashSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::vector<std::string> selected = selectedArchives();
        mTrashTableModel->setFilterText(text);
        selectArchives(selected);
        mArchiveStatusString->setText(mTrashTableModel->statusText());
        showSearchResult();
        updateArchiveButtons();
    });
    connect(mRestoreButton, &QPushButton::clicked, this, [this] { restoreButton(mRestoreButton); });
    connect(mDeleteButton, &QPushButton::clicked, this, [this] { deleteButton(mDeleteButton); });
    connect(mSecureDeleteButton, &QPushButton::clicked, this, [this] { deleteButton(mSecureDeleteButton); });
    connect(mExtractButton, &QPushButton::clicked, this, [this] { extractButton(mExtractButton); });
    connect(mShowContentsButton, &QPushButton::clicked, this, [this] { showContents(); });
    connect(mEmptyTrashButton, &QPushButton::clicked, this, [this] { emptyTrash(); });
    mArchiveStatusString->setText(TrashTableModel::emptyText());
    // Packed items stay in their archives without the archiver: say why.
    if (!mContext.archiverPath())
        mArchiveMessageField->setText(PaneText::tr(PaneText::kExtractorMissingText));
    updateArchiveButtons();
}

void TrashPage::buildSortMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mSortMenu"));
    QHeaderView* header = mTrashTableView->horizontalHeader();
    auto* columns = new QActionGroup(menu);
    columns->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int column :
         {TrashTableModel::Name, TrashTableModel::Location, TrashTableModel::Deleted, TrashTableModel::Size}) {
        QAction* action = menu->addAction(mTrashTableModel->headerData(column, Qt::Horizontal).toString());
        action->setCheckable(true);
        action->setData(column);
        columns->addAction(action);
        // A new column starts in the order its header's first click gives.
        connect(action, &QAction::triggered, this, [header, column] {
            const bool newest = column == TrashTableModel::Deleted || column == TrashTableModel::Size;
            header->setSortIndicator(column, newest ? Qt::DescendingOrder : Qt::AscendingOrder);
        });
    }
    menu->addSeparator();
    auto* orders = new QActionGroup(menu);
    for (const auto& [title, order] : {std::pair {PaneText::tr("Ascending"), Qt::AscendingOrder},
                                       std::pair {PaneText::tr("Descending"), Qt::DescendingOrder}}) {
        QAction* action = menu->addAction(title);
        action->setCheckable(true);
        action->setData(int(order));
        orders->addAction(action);
        connect(action, &QAction::triggered, this,
                [header, order = order] { header->setSortIndicator(header->sortIndicatorSection(), order); });
    }
    mSortButton->setMenu(menu);
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { showSortOrder(); });
    showSortOrder();
}

void TrashPage::showSortOrder()
{
    const QHeaderView* header = mTrashTableView->horizontalHeader();
    for (QAction* action : mSortButton->menu()->actions()) {
        if (!action->isCheckable())
            continue;
        const bool isOrder = action->actionGroup()->exclusionPolicy() == QActionGroup::ExclusionPolicy::Exclusive;
        action->setChecked(isOrder ? action->data().toInt() == int(header->sortIndicatorOrder())
                                   : action->data().toInt() == header->sortIndicatorSection());
    }
}

void TrashPage::showSearchResult()
{
    auto* table = static_cast<TrashTableView*>(mTrashTableView);
    const QString filter = mTrashTableModel->filterText();
    const bool noMatch = !filter.isEmpty() && mTrashTableModel->itemCount() > 0 && mTrashTableModel->rowCount() == 0;
    mNoMatchRow->setVisible(noMatch);
    if (!noMatch) {
        table->setEmptyText(TrashTableModel::emptyText());
        return;
    }
    const QString text = PaneText::tr("Nothing in the Trash matches “%1”.").arg(filter);
    mNoMatchText->setText(text);
    table->setEmptyText(text);
}

void TrashPage::showTrashMenuAtCurrentRow()
{
    QItemSelectionModel* selection = mTrashTableView->selectionModel();
    QModelIndex current = mTrashTableView->currentIndex();
    if (!current.isValid() && selection->hasSelection())
        current = selection->selectedRows().constFirst();
    if (!current.isValid())
        return;
    // The menu acts on the selection: a current row outside it becomes it.
    if (!selection->isRowSelected(current.row(), {}))
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    mTrashTableView->scrollTo(current);
    const QRect cell = mTrashTableView->visualRect(current.siblingAtColumn(TrashTableModel::Name));
    showTrashMenu(QPoint(cell.left() + cell.height(), cell.center().y()));
}

void TrashPage::offerUndo(bool offered)
{
    mUndoButton->setVisible(offered);
    mUndoButton->setEnabled(offered && !archiveOperationRunning());
}

void TrashPage::showTrashMenu(const QPoint& at)
{
    if (!mTrashTableView->indexAt(at).isValid())
        return;
    QMenu menu(mTrashTableView);
    menu.setObjectName(QStringLiteral("mTrashMenu"));
    const auto add = [&menu](QPushButton* button, std::function<void()> action) {
        QAction* item = menu.addAction(button->text(), std::move(action));
        item->setEnabled(button->isEnabled());
    };
    add(mRestoreButton, [this] { restoreButton(mRestoreButton); });
    add(mExtractButton, [this] { extractButton(mExtractButton); });
    add(mShowContentsButton, [this] { showContents(); });
    menu.addSeparator();
    add(mDeleteButton, [this] { deleteButton(mDeleteButton); });
    add(mSecureDeleteButton, [this] { deleteButton(mSecureDeleteButton); });
    menu.exec(mTrashTableView->viewport()->mapToGlobal(at));
}

void TrashPage::reloadCompactedTrash()
{
    updateArchiveButtons();
    if (mArchiveListing) {
        mArchiveListAgain = true;
        return;
    }
    mArchiveListing = true;
    const std::optional<ExpiryAge> age = Settings::read(mContext.store()).expiryAge();
    mTrashTableModel->setExpiryAge(age);
    mTrashTableView->setColumnHidden(TrashTableModel::Expires, !age.has_value());
    mTrashTableModel->beginListing();
    const unsigned changes = mTrashChangesMade;
    mListThread->post([thread = mListThread, firstRows = mListingFirstRows, afterBatch = mListingAfterBatch,
                       page = QPointer<TrashPage>(this), changes] {
        // The batches go to the main thread as they fill: the first one as
        // soon as it holds firstRows rows, the later ones every
        // kListingBatchMs, so that the table fills as the Trash is read.
        auto batch = std::make_shared<TrashRows>();
        auto sent = std::chrono::steady_clock::now();
        bool first = true;
        const auto send = [&] {
            thread->deliver([page, batch] {
                if (page)
                    page->showListedBatch(*batch);
            });
            batch = std::make_shared<TrashRows>();
            sent = std::chrono::steady_clock::now();
            first = false;
            if (afterBatch)
                afterBatch();
        };
        std::vector<std::string> folders = findTrashFolders();
        const unsigned readers = TrashFolderReader::usefulReaders();
        for (const std::string& folder : folders) {
            TrashFolderReader(folder).forEachItem(
                [&](TrashItem&& item) {
                    batch->add(item);
                    if (first ? batch->size() >= firstRows
                              : std::chrono::steady_clock::now() - sent >= std::chrono::milliseconds(kListingBatchMs))
                        send();
                },
                readers);
        }
        thread->deliver([page, batch, folders = std::move(folders), changes] {
            if (page)
                page->endListing(*batch, folders, changes);
        });
    });
}

void TrashPage::setListingBatches(std::size_t firstRows, std::function<void()> afterBatch)
{
    mListingFirstRows = std::max<std::size_t>(1, firstRows);
    mListingAfterBatch = std::move(afterBatch);
}

void TrashPage::showListedBatch(const TrashRows& batch)
{
    if (!mContext.mainView)
        return;
    mTrashTableModel->addListed(batch);
    mArchiveStatusString->setText(mTrashTableModel->statusText());
}

void TrashPage::endListing(const TrashRows& batch, const std::vector<std::string>& folders, unsigned changes)
{
    if (!mContext.mainView) {
        mArchiveListing = false;
        return;
    }
    mTrashTableModel->addListed(batch);
    mTrashTableModel->endListing();
    // An operation of this window changed the Trash while it was read: the
    // listing may show what has gone; read it again.
    if (changes != mTrashChangesMade) {
        mArchiveListing = false;
        reloadCompactedTrash();
        return;
    }
    watchTrashFolders(folders);
    showArchiveList();
}

void TrashPage::watchTrashFolders(const std::vector<std::string>& folders)
{
    QStringList wanted;
    for (const std::string& folder : folders) {
        wanted << shownPath(folder) << shownPath(trashinfo::infoFolderOf(folder));
    }
    QStringList watched = mTrashWatcher->directories();
    QStringList gone;
    for (const QString& path : watched) {
        if (!wanted.contains(path))
            gone << path;
    }
    if (!gone.isEmpty())
        mTrashWatcher->removePaths(gone);
    QStringList added;
    for (const QString& path : wanted) {
        if (!watched.contains(path) && QFileInfo(path).isDir())
            added << path;
    }
    if (!added.isEmpty())
        mTrashWatcher->addPaths(added);
}

void TrashPage::showArchiveList()
{
    mArchiveListing = false;
    if (mTrashTableView) {
        // The rows that stayed kept their selection through the listing.
        mArchiveStatusString->setText(mTrashTableModel->statusText());
        fitLocationColumn();
        updateArchiveButtons();
        emit archivesListed();
    }
    if (mArchiveListAgain) {
        mArchiveListAgain = false;
        reloadCompactedTrash();
    }
}

void TrashPage::selectArchives(std::vector<std::string> selected)
{
    if (selected.empty())
        return;
    // A new filter must not drop what the user selected: the rows that are
    // still shown are selected again by path, as runs of neighbouring rows so
    // that a large selection stays cheap.
    const std::vector<int> rows = mTrashTableModel->rowsForPaths(selected);
    QItemSelection selection;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const int first = rows[at];
        while (at + 1 < rows.size() && rows[at + 1] == rows[at] + 1)
            ++at;
        selection.select(mTrashTableModel->index(first, 0), mTrashTableModel->index(rows[at], 0));
    }
    mTrashTableView->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<std::string> TrashPage::selectedArchives() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : mTrashTableView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    return mTrashTableModel->pathsForRows(std::move(rows));
}

bool TrashPage::archiveOperationRunning() const
{
    return mArchiveWorker && mArchiveWorker->running();
}

void TrashPage::stopArchiveOperation()
{
    if (mArchiveWorker)
        mArchiveWorker->stopAfterCurrentArchive();
}

bool TrashPage::selectionHasPackedItem() const
{
    for (const std::string& path : selectedArchives()) {
        if (isArchiveName(lastPathComponent(path)))
            return true;
    }
    return false;
}

void TrashPage::updateArchiveButtons()
{
    const bool idle = !archiveOperationRunning();
    const bool selection = idle && mTrashTableView->selectionModel()->hasSelection();
    const bool packed = selection && mContext.archiverPath().has_value() && selectionHasPackedItem();
    mRestoreButton->setEnabled(selection);
    mDeleteButton->setEnabled(selection);
    mSecureDeleteButton->setEnabled(selection && mContext.secureRemoveToolExists());
    mExtractButton->setEnabled(packed);
    mShowContentsButton->setEnabled(packed && selectedArchives().size() == 1);
    mEmptyTrashButton->setEnabled(idle && mTrashTableModel->itemCount() > 0);
    mUndoButton->setEnabled(idle && canUndoRestore());
}

void TrashPage::disableExtractButtons()
{
    updateArchiveButtons();
}

void TrashPage::enableExtractButtons()
{
    updateArchiveButtons();
    mDeleteProgress->setVisible(false);
}

void TrashPage::startArchiveOperation(const char* verb, std::vector<std::string> archives,
                                      std::function<ArchiveOutcome(const std::string& archive)> step,
                                      std::function<void()> afterAll)
{
    mArchiveFailures.clear();
    mArchivesPlaced.clear();
    mArchivesDone = 0;
    mArchiveMessageField->clear();
    // Only the last restore can be undone, and only until the next operation.
    mRestoredItems.clear();
    mRestoring.clear();
    offerUndo(false);
    const bool restoring = std::string_view(verb) == "Restore";
    const bool undoing = std::string_view(verb) == "Undo Restore";
    // The names the results speak of, and where each item came from, taken
    // now: the rows may go meanwhile.
    struct Named {
        QString name;
        std::string original;
    };
    auto names = std::make_shared<std::map<std::string, Named>>();
    for (const std::string& path : archives) {
        const auto item = mTrashTableModel->itemWithPath(path);
        (*names)[path] = item ? Named {TrashTableModel::shownName(*item), item->originalPath}
                              : Named {shownPath(lastPathComponent(path)), {}};
    }
    const int total = int(archives.size());
    const QString action = PaneText::tr(verb);
    const QString failure = failureText(verb);
    const auto run = [step = std::move(step)](const std::string& archive) {
        if (!anythingAt(archive))
            return ArchiveWorker::Result {archive, false, {}, {}, true};
        ArchiveOutcome outcome = step(archive);
        return ArchiveWorker::Result {archive, outcome.ok, std::move(outcome.error), std::move(outcome.placed), false};
    };
    const auto done = [this, verb, failure, names, restoring, undoing](const ArchiveWorker::Result& result) {
        ++mTrashChangesMade;
        mDeleteProgress->setValue(mDeleteProgress->value() + 1);
        if (!undoing)
            mArchivesPlaced.insert(mArchivesPlaced.end(), result.placed.begin(), result.placed.end());
        const auto named = names->find(result.archive);
        const QString name = named != names->end() ? named->second.name : shownPath(result.archive);
        if (restoring && result.ok && result.placed.size() == 1 && named != names->end())
            mRestoring.push_back({result.placed.front(), named->second.original});
        // An item that is gone leaves the table at once, even when what
        // followed its removal went wrong.
        if (!anythingAt(result.archive))
            removeRowLater(result.archive);
        if (result.gone) {
            mArchiveFailures << (undoing ? PaneText::tr("“%1” is no longer where it was restored to").arg(name)
                                         : PaneText::tr("“%1” is no longer in the Trash").arg(name));
            return;
        }
        // An item that came back under another name says so.
        if (!undoing && result.ok && result.placed.size() == 1 &&
            shownPath(lastPathComponent(result.placed.front())) != name)
            mArchiveFailures << PaneText::tr("“%1” came back as “%2”")
                                    .arg(name, shownPath(lastPathComponent(result.placed.front())));
        if (result.ok) {
            ++mArchivesDone;
            return;
        }
        // The log is English, whatever the window's language.
        logLine("Could not " + QString::fromLatin1(verb).toLower().toStdString() + " " + escapedString(result.archive) +
                ": " + (result.error ? result.error->message() : std::string()));
        mArchiveFailures << failure.arg(name, result.error ? QString::fromStdString(result.error->shown()) : QString());
    };
    const auto finished = [this, action, total, restoring] {
        removeRowsNow();
        QStringList lines;
        lines << PaneText::tr("%1: %2 of %3 done.")
                     .arg(action, QLocale().toString(mArchivesDone), QLocale().toString(total));
        if (mArchivesPlaced.size() == 1)
            lines << PaneText::tr("Now at %1").arg(shownPath(mArchivesPlaced.front()));
        lines << mArchiveFailures.mid(0, kFailuresShown);
        if (mArchiveFailures.size() > kFailuresShown)
            lines << PaneText::tr("… and %Ln more (see the log)", nullptr,
                                  int(mArchiveFailures.size() - kFailuresShown));
        mArchiveMessageField->setText(lines.join(QLatin1Char('\n')));
        mArchiveStatusString->setText(mTrashTableModel->statusText());
        if (restoring) {
            mRestoredItems = std::move(mRestoring);
            mRestoring.clear();
        }
        enableExtractButtons();
        offerUndo(canUndoRestore());
        emit archiveOperationEnded();
        reloadCompactedTrash();
    };
    if (!mArchiveWorker->start(std::move(archives), run, done, finished, std::move(afterAll)))
        return;
    mDeleteProgress->setRange(0, total);
    mDeleteProgress->setValue(0);
    mDeleteProgress->setVisible(true);
    disableExtractButtons();
}

void TrashPage::removeRowLater(const std::string& path)
{
    mRowsGone.push_back(path);
    if (!mRemoveRows->isActive())
        mRemoveRows->start();
}

void TrashPage::removeRowsNow()
{
    mRemoveRows->stop();
    if (mRowsGone.empty())
        return;
    mTrashTableModel->removePaths(mRowsGone);
    mRowsGone.clear();
}

void TrashPage::restoreButton(QObject*)
{
    std::vector<std::string> archives = selectedArchives();
    if (archiveOperationRunning() || archives.empty()) {
        emit archiveOperationEnded();
        return;
    }
    startArchiveOperation(QT_TRANSLATE_NOOP("brellow::BrellowPref", "Restore"), std::move(archives),
                          [removal = mContext.sharedRemoval(), sevenZip = mContext.archiverPath()](
                              const std::string& item) { return restoreItem(*removal, sevenZip, item); });
}

void TrashPage::undoRestore()
{
    if (archiveOperationRunning() || mRestoredItems.empty())
        return;
    auto originals = std::make_shared<std::map<std::string, std::string>>();
    std::vector<std::string> placed;
    for (const RestoredItem& item : mRestoredItems) {
        placed.push_back(item.placed);
        originals->emplace(item.placed, item.original);
    }
    startArchiveOperation(QT_TRANSLATE_NOOP("brellow::BrellowPref", "Undo Restore"), std::move(placed),
                          [originals](const std::string& item) {
                              auto trashed = trashItem(item, originals->at(item));
                              if (!trashed)
                                  return ArchiveOutcome {false, {}, std::move(trashed).error()};
                              return ArchiveOutcome {true, {*trashed}, {}};
                          });
}

QMessageBox* TrashPage::askBeforeDestroying(const QString& title, const QString& text, const QString& detail,
                                            const QString& confirmTitle)
{
    // Deleting cannot be undone: ask first. Cancel and Escape delete
    // nothing, and Cancel is the default.
    auto* question =
        new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton, mTrashTableView->window());
    question->setObjectName(QStringLiteral("mDeleteQuestion"));
    makePlain(question);
    question->setInformativeText(detail);
    QPushButton* confirm = question->addButton(confirmTitle, QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirm"));
    QPushButton* cancel = question->addButton(QMessageBox::Cancel);
    cancel->setText(PaneText::tr("Cancel"));
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    question->setWindowModality(Qt::WindowModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    return question;
}

void TrashPage::deleteButton(QObject* sender)
{
    std::vector<std::string> archives = selectedArchives();
    if (archiveOperationRunning() || archives.empty()) {
        emit archiveOperationEnded();
        return;
    }
    const bool secure = sender == mSecureDeleteButton;
    const bool asSettings = sender != mDeleteButton && !secure;

    // The question names what goes: the item, or the first few of several.
    std::vector<QString> names;
    for (const std::string& path : archives) {
        const auto item = mTrashTableModel->itemWithPath(path);
        names.push_back(item ? TrashTableModel::shownName(*item) : shownPath(lastPathComponent(path)));
    }
    const QString count = PaneText::tr("%Ln item(s)", nullptr, int(archives.size()));
    QString text;
    QString detail = secure ? PaneText::tr("Each item is overwritten before it is removed. This cannot be undone.")
                            : PaneText::tr("This cannot be undone.");
    if (names.size() == 1) {
        text = secure ? PaneText::tr("Delete “%1” securely for good?").arg(names.front())
                      : PaneText::tr("Delete “%1” for good?").arg(names.front());
    } else {
        text = secure ? PaneText::tr("Delete %1 securely for good?").arg(count)
                      : PaneText::tr("Delete %1 for good?").arg(count);
        detail = namesAsked(names) + QLatin1Char('\n') + detail;
    }
    QMessageBox* question = askBeforeDestroying(PaneText::tr("Delete Items"), text, detail, PaneText::tr("Delete"));
    auto* confirm = question->findChild<QPushButton*>(QStringLiteral("confirm"));
    connect(question, &QMessageBox::finished, this,
            [this, question, confirm, secure, asSettings, archives = std::move(archives)]() mutable {
                if (question->clickedButton() != confirm || archiveOperationRunning()) {
                    emit archiveOperationEnded();
                    return;
                }
                startArchiveOperation(
                    secure ? QT_TRANSLATE_NOOP("brellow::BrellowPref", "Delete securely")
                           : QT_TRANSLATE_NOOP("brellow::BrellowPref", "Delete"),
                    std::move(archives),
                    [removal = mContext.sharedRemoval(), secure, asSettings](const std::string& item) {
                        const RemovalKind kind = asSettings ? RemovalKind::AsSettings
                                                 : secure   ? RemovalKind::Secure
                                                            : RemovalKind::Plain;
                        return removeTrashItem(*removal, kind, item);
                    });
            });
    question->open();
}

void TrashPage::emptyTrash()
{
    if (archiveOperationRunning() || mTrashTableModel->itemCount() == 0)
        return;
    // Every item, also those the search hides, as listed now.
    std::vector<std::string> items = mTrashTableModel->allPaths();
    const std::size_t count = items.size();
    const QString what = PaneText::tr("%Ln item(s)", nullptr, int(std::min<std::size_t>(count, INT_MAX)));
    QMessageBox* question =
        askBeforeDestroying(PaneText::tr("Empty Trash"),
                            PaneText::tr("Empty the Trash? %1, %2 will be deleted for good.")
                                .arg(what, TrashTableModel::sizeText(mTrashTableModel->totalSize())),
                            PaneText::tr("This cannot be undone."), PaneText::tr("Empty Trash"));
    question->setObjectName(QStringLiteral("mEmptyTrashQuestion"));
    auto* confirm = question->findChild<QPushButton*>(QStringLiteral("confirm"));
    connect(question, &QMessageBox::finished, this, [this, question, confirm, items = std::move(items)]() mutable {
        if (question->clickedButton() != confirm || archiveOperationRunning()) {
            emit archiveOperationEnded();
            return;
        }
        startArchiveOperation(
            QT_TRANSLATE_NOOP("brellow::BrellowPref", "Empty Trash"), std::move(items),
            [removal = mContext.sharedRemoval()](const std::string& item) {
                return removeTrashItem(*removal, RemovalKind::AsSettings, item);
            },
            // Trash info whose item another program removed goes too.
            [] {
                for (const std::string& folder : findTrashFolders())
                    forgetOrphanInfo(folder);
            });
    });
    question->open();
}

void TrashPage::extractButton(QObject* sender)
{
    if (archiveOperationRunning() || !mContext.archiverPath() || !mTrashTableView->selectionModel()->hasSelection())
        return;

    auto* button = qobject_cast<QWidget*>(sender);
    QWidget* window = button ? button->window() : mContext.mainView ? mContext.mainView->window() : nullptr;
    auto* panel = new QFileDialog(window);
    // Qt's own chooser, so that its accept button reads the same on every desktop.
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setWindowTitle(PaneText::tr("Extract Into a Folder (extracted items leave the Trash)"));
    panel->setLabelText(QFileDialog::Accept, PaneText::tr("Select Folder"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly, true);
    panel->setOption(QFileDialog::ReadOnly, false); // new folders can be made in it
    panel->setDirectory(mLastExtractFolder.isEmpty() ? QDir::homePath() : mLastExtractFolder);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::finished, this, [this, panel](int result) { openPanelDidEnd(panel, result); });
    panel->open();
}

void TrashPage::openPanelDidEnd(QFileDialog* panel, int returnCode, const void*)
{
    const QStringList chosen = panel->selectedFiles();
    panel->close();
    panel->deleteLater();
    if (returnCode == QDialog::Rejected || chosen.isEmpty())
        return;
    mLastExtractFolder = chosen.first();
    std::vector<std::string> archives = selectedArchives();
    if (archiveOperationRunning() || archives.empty() || !mContext.archiverPath()) {
        emit archiveOperationEnded();
        return;
    }
    startArchiveOperation(
        QT_TRANSLATE_NOOP("brellow::BrellowPref", "Extract"), std::move(archives),
        [removal = mContext.sharedRemoval(), sevenZip = *mContext.archiverPath(),
         folder = QFile::encodeName(chosen.first()).toStdString()](const std::string& item) {
            if (!isArchiveName(lastPathComponent(item)))
                return ArchiveOutcome {
                    false, {}, Error(QT_TRANSLATE_NOOP("brellow::Error", "it is not packed; use Restore instead"))};
            return extractArchiveInto(*removal, sevenZip, item, folder);
        });
}

void TrashPage::showContents()
{
    const std::vector<std::string> selected = selectedArchives();
    if (selected.size() != 1 || !mContext.archiverPath())
        return;
    const auto item = mTrashTableModel->itemWithPath(selected.front());
    if (!item)
        return;
    auto* dialog = new QDialog(mTrashTableView->window());
    dialog->setObjectName(QStringLiteral("mContentsDialog"));
    dialog->setWindowTitle(PaneText::tr("Contents of %1").arg(TrashTableModel::shownName(*item)));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(dialog);
    auto* tree = new QTreeWidget(dialog);
    tree->setObjectName(QStringLiteral("mContentsList"));
    tree->setAccessibleName(PaneText::tr("Contents"));
    tree->setHeaderLabels({PaneText::tr("Name"), PaneText::tr("Size"), PaneText::tr("Modified")});
    tree->setUniformRowHeights(true);
    tree->setTextElideMode(Qt::ElideMiddle);
    // Sizes and dates take their text's width, the names the rest.
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(tree, 1);
    auto* note = new QLabel(PaneText::tr("Reading…"), dialog);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The size the user gave it last time, kept with the window's other looks.
    const QSize saved = windowSettings().value(QLatin1String(kContentsSizeKey)).toSize();
    dialog->resize(saved.isValid() ? saved : QSize(mTrashTableView->width(), mTrashTableView->height()));
    connect(dialog, &QDialog::finished, dialog,
            [dialog] { windowSettings().setValue(QLatin1String(kContentsSizeKey), dialog->size()); });
    dialog->open();

    mListThread->run<ContentsListing>(
        [sevenZip = *mContext.archiverPath(), path = item->path] {
            ContentsListing contents;
            auto inspected = inspectArchive(sevenZip, path);
            if (!inspected)
                contents.reason = inspected.error().shown();
            else
                contents.entries = inspected->listing.listed;
            return contents;
        },
        [dialog = QPointer<QDialog>(dialog), tree, note](ContentsListing contents) {
            if (!dialog)
                return;
            fillContentsTree(tree, contents.entries);
            note->setText(contents.reason.empty()
                              ? PaneText::tr("%Ln entries", nullptr, int(contents.entries.size()))
                              : PaneText::tr("Cannot list it: %1").arg(QString::fromStdString(contents.reason)));
        });
}

} // namespace brellow
