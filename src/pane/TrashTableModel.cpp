/*
 * Shows the trash items as a sortable table that can be filtered and updated while a listing runs.
 * mItems holds the items in listing order, and mRows holds the item number behind each visible
 * table row, so filtering and sorting touch only mRows. A refresh calls beginListing, then
 * addListed for each batch, then endListing, which removes the items no batch contained. mSeen
 * runs parallel to mItems, while mShown and mFolderTexts cache texts by item and folder number and
 * must be cleared when those numbers change.
 */
#include "TrashTableModel.h"

#include "MyExtensions.h"
#include "UserLanguage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <limits>
#include <map>
#include <set>

namespace brellow {

namespace {

// File paths are bytes; only what is shown is decoded, with the file system's
// own rule, so a name that is not UTF-8 still shows and still names its file.
QString shown(std::string_view bytes)
{
    // fromRawData does not copy the bytes and needs no terminating zero, which a view into the
    // arena lacks. The decoded string owns its data, so nothing refers to the bytes afterwards.
    return QFile::decodeName(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// A tool tip that shows a name or path as it is: a text Qt would take for
// rich text (a file may be named "<b>x</b>") is escaped.
QString plainTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // The pre style keeps runs of spaces in a name, which rich text would otherwise fold into one.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// A folder with the home folder written "~", as shells and file managers
// write it: the folders that tell items apart come sooner.
QString withHomeAsTilde(const QString& folder)
{
    const QString home = QDir::homePath();
    // With "/" as home, each absolute path would match, and the tilde would say nothing.
    if (home.isEmpty() || home == QLatin1String("/") || !folder.startsWith(home))
        return folder;
    if (folder.size() == home.size())
        return QStringLiteral("~");
    // Only a whole folder name counts: with home "/home/u", "/home/u/docs" becomes "~/docs", but
    // "/home/user2" stays. The test for equal length above makes sure there is a character to look
    // at.
    if (folder.at(home.size()) != QLatin1Char('/'))
        return folder;
    return QLatin1Char('~') + folder.mid(home.size());
}

// Orders two optional values, the missing ones first.
template <typename T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b)
{
    // Also covers two missing values, so below at most one of them is missing.
    if (a == b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    return *a < *b ? -1 : 1;
}

} // namespace

TrashTableModel::TrashTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The C locale compares bytes and ignores numeric mode: sort as in
    // English there, the nearest to what a user without a locale expects.
    if (QLocale().language() == QLocale::C)
        mCollator.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Digits compare as numbers: "file2" comes before "file10".
    mCollator.setNumericMode(true);
    mCollator.setCaseSensitivity(Qt::CaseInsensitive);
}

QString TrashTableModel::sizeText(std::uint64_t bytes)
{
    return localizedSize(bytes);
}

QString TrashTableModel::dateText(std::time_t when)
{
    return localizedDateTime(QDateTime::fromSecsSinceEpoch(when));
}

QString TrashTableModel::shownName(const TrashItem& item)
{
    return shown(item.name);
}

// The items must have different paths, as TrashRows::add does not look for a row that is already
// there.
void TrashTableModel::setItems(std::vector<TrashItem> items)
{
    TrashRows rows;
    for (const TrashItem& item : items)
        rows.add(item);
    setRows(std::move(rows));
}

// Replaces everything in one reset, so views drop their selection. The caches go before
// arrangeRows, because its filter and sort read folder texts by number, and the numbers now belong
// to the new rows.
void TrashTableModel::setRows(TrashRows rows)
{
    beginResetModel();
    mItems = std::move(rows);
    mFolderTexts.clear();
    mShown.clear();
    mSeen.assign(mItems.size(), true);
    arrangeRows();
    endResetModel();
}

// Marks the present items as not seen yet, but leaves them in the table, so that it does not go
// blank while the listing runs.
void TrashTableModel::beginListing()
{
    mSeen.assign(mItems.size(), false);
    mListing = true;
}

// New items join mItems at once, but their table rows are inserted together at the end. An item
// listed twice is found the second time and handled as known.
void TrashTableModel::addListed(const TrashRows& batch)
{
    std::vector<std::uint32_t> added;
    bool reorder = false;
    for (std::size_t index = 0; index < batch.size(); ++index) {
        const auto known = mItems.find(batch, index);
        if (!known) {
            // mSeen must grow with mItems, since both are read with the same item number.
            mItems.add(batch, index);
            mSeen.push_back(true);
            added.push_back(static_cast<std::uint32_t>(mItems.size() - 1));
            continue;
        }
        mSeen[*known] = true;
        if (mItems.same(*known, batch, index))
            continue;
        // Another program changed it (its info rewritten, say): shown anew.
        mItems.replace(*known, batch, index);
        // The cached cell texts still describe the item as it was before.
        mShown.remove(static_cast<std::uint32_t>(*known));
        reorder = true;
    }
    if (reorder) {
        mFolderTexts.clear();
        // A changed date, size or folder can move a row. Sorting comes before insertItems, which
        // merges the new rows into rows that must already be in order.
        reorderRows([this] { sortRows(); });
        // A changed item may have landed on any row, so the whole table is announced as changed.
        if (!mRows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
    insertItems(std::move(added));
}

// Does nothing without a beginListing before it. What is still unseen is no longer in the Trash
// and goes.
void TrashTableModel::endListing()
{
    if (!mListing)
        return;
    mListing = false;
    mItems.shrink();
    std::vector<bool> gone(mSeen.size());
    bool any = false;
    for (std::size_t i = 0; i < mSeen.size(); ++i) {
        gone[i] = !mSeen[i];
        any = any || gone[i];
    }
    // Removing rebuilds the whole item store, so it is skipped when nothing is gone.
    if (any)
        removeItems(gone);
}

// Paths that are not in the list are passed over. Items hidden by the filter are found and removed
// too.
void TrashTableModel::removePaths(const std::vector<std::string>& paths)
{
    std::vector<bool> gone(mItems.size(), false);
    bool any = false;
    for (const std::string& path : paths) {
        if (const auto index = mItems.find(path)) {
            gone[*index] = true;
            any = true;
        }
    }
    if (any)
        removeItems(gone);
}

// The flags in gone go by item number, not table row, and must cover all of mItems. The table rows
// go first, while mItems is unchanged, so views that read data during the removal still find the
// right items.
void TrashTableModel::removeItems(const std::vector<bool>& gone)
{
    // The rows go in runs of neighbours, from the bottom up.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (!gone[mRows[std::size_t(row)]])
            continue;
        const int last = row;
        while (row > 0 && gone[mRows[std::size_t(row - 1)]])
            --row;
        // With rows 1, 2 and 5 gone, row 5 goes first and then 1 to 2 in one step. Working upwards
        // keeps the numbers of the rows still to be checked.
        beginRemoveRows({}, row, last);
        mRows.erase(mRows.begin() + row, mRows.begin() + last + 1);
        endRemoveRows();
    }
    // The items themselves go too; the rows' indexes follow.
    std::vector<std::uint32_t> newIndex(mItems.size(), 0);
    std::vector<bool> keep(mItems.size());
    std::vector<bool> seen;
    std::uint32_t kept = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        // Counts the items kept before this one. Of items 0 to 4 with 1 and 3 gone, item 2 becomes
        // 1 and item 4 becomes 2. A gone item gets a number as well, but no entry of mRows refers
        // to it any more.
        newIndex[i] = kept;
        keep[i] = !gone[i];
        if (keep[i]) {
            ++kept;
            seen.push_back(i < mSeen.size() && mSeen[i]);
        }
    }
    for (std::uint32_t& index : mRows)
        index = newIndex[index];
    // keepOnly keeps the order, so its new numbering is the one worked out above. Folder numbers
    // change too, which is why both caches are cleared below.
    mItems.keepOnly(keep);
    mSeen = std::move(seen);
    mFolderTexts.clear();
    mShown.clear();
}

// Takes numbers of items that are already in mItems. Those the filter hides get no table row. The
// rest are sorted, appended as one run, and merged into place only if they do not belong at the
// end.
void TrashTableModel::insertItems(std::vector<std::uint32_t> items)
{
    std::erase_if(items, [this](std::uint32_t item) { return !matches(item); });
    if (items.empty())
        return;
    const std::vector<QString> names = sortNames();
    const auto less = [&](std::uint32_t a, std::uint32_t b) { return before(a, b, names); };
    std::stable_sort(items.begin(), items.end(), less);
    const std::size_t shown = mRows.size();
    beginInsertRows({}, int(shown), int(shown + items.size() - 1));
    mRows.insert(mRows.end(), items.begin(), items.end());
    // Without a sort column the order is that of the item numbers, and new items have the highest,
    // so the end is their place. Otherwise it is enough that the first new item does not come
    // before the last old one.
    endInsertRows();
    // Appended in order already (the first batch, or items that sort last).
    if (shown == 0 || mSortColumn < 0 || !less(items.front(), mRows[shown - 1]))
        return;
    // Both halves are sorted by the same rule, as inplace_merge requires, so a merge does instead
    // of a full sort.
    reorderRows([&] { std::inplace_merge(mRows.begin(), mRows.begin() + std::ptrdiff_t(shown), mRows.end(), less); });
}

// Runs arrange, which may change the order of mRows, between the two layout signals. It notes the
// item behind each persistent index beforehand and looks up that item's row afterwards.
void TrashTableModel::reorderRows(const std::function<void()>& arrange)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal, because views may create persistent indexes in answer to it.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> itemOfPersistent;
    for (const QModelIndex& index : before)
        itemOfPersistent.push_back(mRows[std::size_t(index.row())]);
    arrange();
    // Persistent indexes (the selection, the current row) follow their item.
    const std::vector<int> rowOfItem = rowsOfItems();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = rowOfItem[itemOfPersistent[std::size_t(i)]];
        // An item without a row gives an invalid index, which drops it from the selection.
        after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TrashTableModel::setFilterText(const QString& text)
{
    // Spaces around the text do not count, and an unchanged filter returns early: a reset would
    // cost the views their selection.
    const QString filter = text.trimmed();
    if (filter == mFilter)
        return;
    beginResetModel();
    mFilter = filter;
    arrangeRows();
    endResetModel();
}

// No age means that items never expire. The new age is stored before anything is sorted or
// announced, since expiresAt reads it.
void TrashTableModel::setExpiryAge(std::optional<ExpiryAge> age)
{
    const bool changed = age.has_value() != mExpiryAge.has_value() ||
                         (age && (age->count != mExpiryAge->count || age->unit != mExpiryAge->unit));
    mExpiryAge = age;
    if (!changed)
        return;
    // The cached texts of a row include its Expires cell.
    mShown.clear();
    if (mSortColumn == Expires) {
        sort(mSortColumn, mSortOrder);
        return;
    }
    if (!mRows.empty())
        emit dataChanged(index(0, Expires), index(rowCount() - 1, Expires));
}

// Gives each path once, in table order, even when a row is passed several times, and skips rows
// outside the table.
std::vector<std::string> TrashTableModel::pathsForRows(std::vector<int> rows) const
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::string> paths;
    for (int row : rows) {
        if (row >= 0 && std::size_t(row) < mRows.size())
            paths.push_back(mItems.path(mRows[std::size_t(row)]));
    }
    return paths;
}

// The visible rows only, in table order; allPaths also gives the filtered ones, in listing order.
std::vector<std::string> TrashTableModel::paths() const
{
    std::vector<std::string> paths;
    paths.reserve(mRows.size());
    for (std::uint32_t index : mRows)
        paths.push_back(mItems.path(index));
    return paths;
}

std::vector<std::string> TrashTableModel::allPaths() const
{
    std::vector<std::string> paths;
    paths.reserve(mItems.size());
    for (std::size_t i = 0; i < mItems.size(); ++i)
        paths.push_back(mItems.path(i));
    return paths;
}

// Turns mRows around: with three items and mRows {2, 0} the result is {1, -1, 0}, where -1 marks
// an item the filter hides.
std::vector<int> TrashTableModel::rowsOfItems() const
{
    std::vector<int> rowOfItem(mItems.size(), -1);
    for (std::size_t row = 0; row < mRows.size(); ++row)
        rowOfItem[mRows[row]] = static_cast<int>(row);
    return rowOfItem;
}

// One pass over mRows serves all paths, instead of a search through the table for each. Unknown
// and hidden items are left out; the rows come back sorted and without repeats.
std::vector<int> TrashTableModel::rowsForPaths(const std::vector<std::string>& paths) const
{
    const std::vector<int> rowOfItem = rowsOfItems();
    std::vector<int> rows;
    for (const std::string& path : paths) {
        const auto index = mItems.find(path);
        if (index && rowOfItem[*index] >= 0)
            rows.push_back(rowOfItem[*index]);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::optional<TrashItem> TrashTableModel::itemAt(int row) const
{
    if (row < 0 || std::size_t(row) >= mRows.size())
        return std::nullopt;
    return mItems.item(mRows[std::size_t(row)]);
}

// Searches all items, so it also finds one that the filter hides, unlike itemAt.
std::optional<TrashItem> TrashTableModel::itemWithPath(const std::string& path) const
{
    const auto index = mItems.find(path);
    if (!index)
        return std::nullopt;
    return mItems.item(*index);
}

// Counts a packed item by its packed size, and an unknown size as 0. Filtered items count too.
std::uint64_t TrashTableModel::totalSize() const
{
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i)
        total += mItems.packed(i) ? mItems.packedSize(i).value_or(0) : mItems.size(i).value_or(0);
    return total;
}

QString TrashTableModel::emptyText()
{
    return tr("Your Trash is empty");
}

// Asks for sizes and not for item, which would build several strings per item just to drop them.
Savings TrashTableModel::savings() const
{
    Savings savings;
    for (std::size_t i = 0; i < mItems.size(); ++i)
        countSaving(savings, mItems.sizes(i));
    return savings;
}

QString TrashTableModel::statusText() const
{
    if (mItems.empty())
        return emptyText();
    // What the disk got back, as the Saved line and `brellow status` count it.
    const std::int64_t saved = savings().bytes;
    // The translation takes its count as an int, so a larger number is held at INT_MAX.
    const QString count = tr("%Ln item(s)", nullptr, int(std::min<std::size_t>(mItems.size(), INT_MAX)));
    QString text = tr("%1, %2").arg(count, sizeText(totalSize()));
    // The saving is signed and is left out when it is not above zero; the cast to unsigned relies
    // on this test.
    if (saved > 0)
        text += tr(", %1 saved by packing").arg(sizeText(static_cast<std::uint64_t>(saved)));
    if (!mFilter.isEmpty())
        text += tr("; %1 shown").arg(QLocale().toString(qulonglong(mRows.size())));
    return text;
}

int TrashTableModel::rowCount(const QModelIndex& parent) const
{
    // A cell has no children: a flat table must answer 0 for a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int TrashTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TrashTableModel::nameText(std::size_t item) const
{
    return shown(mItems.name(item));
}

// Decodes each folder once and keeps it under its number, since many items share one. An item with
// unreadable info gets the message instead, which filtering and sorting by location then use as
// well.
QString TrashTableModel::folderText(std::size_t item) const
{
    if (mItems.infoUnreadable(item))
        return tr("(its trash info cannot be read)");
    const std::uint32_t folder = mItems.originalFolder(item);
    // Listing may have added folders since the last call; the numbers already given out stay as
    // they are, so the cache only grows at its end.
    if (mFolderTexts.size() < mItems.folderCount())
        mFolderTexts.resize(mItems.folderCount());
    QString& text = mFolderTexts[folder];
    if (text.isNull())
        text = shown(mItems.folderText(folder));
    return text;
}

// Nothing while the age is unknown; the largest number for never.
std::optional<qint64> TrashTableModel::expiresAt(std::size_t item) const
{
    constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    // In ascending order the largest number puts "never" behind each real date, while an unknown
    // age, being a missing value, comes first.
    if (!mExpiryAge)
        return kNever;
    const auto from = mItems.agesFrom(item);
    if (!from)
        return std::nullopt;
    // The namespace is needed: inside the class the plain name means this member.
    const auto expires = brellow::expiresAt(*mExpiryAge, clockTime(*from));
    return expires ? qint64(secondsOf(*expires)) : kNever;
}

QVariant TrashTableModel::display(std::size_t item, int column) const
{
    switch (column) {
    case Name: return nameText(item);
    case Location: return withHomeAsTilde(folderText(item));
    case Deleted: {
        const auto deleted = mItems.deleted(item);
        return deleted ? dateText(*deleted) : QString();
    }
    case Size: {
        const auto size = mItems.size(item);
        return size ? sizeText(*size) : QString();
    }
    case Packed: {
        const auto packedSize = mItems.packedSize(item);
        // Both conditions matter: a packed size is shown only for an item that is marked packed.
        return mItems.packed(item) && packedSize ? sizeText(*packedSize) : QString();
    }
    case Expires: {
        const auto expires = expiresAt(item);
        if (!expires)
            return QString();
        return *expires == std::numeric_limits<qint64>::max() ? tr("Never") : dateText(std::time_t(*expires));
    }
    default: return {};
    }
}

// Gives numbers and not texts, as "10" would sort before "9" by its characters. A missing value is
// an invalid QVariant; name and location sort by the text shown.
QVariant TrashTableModel::sortValue(std::size_t item, int column) const
{
    switch (column) {
    case Deleted: {
        const auto deleted = mItems.deleted(item);
        return deleted ? QVariant(qint64(*deleted)) : QVariant();
    }
    case Size: {
        const auto size = mItems.size(item);
        return size ? QVariant(qulonglong(*size)) : QVariant();
    }
    case Packed: {
        const auto packedSize = mItems.packedSize(item);
        return mItems.packed(item) && packedSize ? QVariant(qulonglong(*packedSize)) : QVariant();
    }
    case Expires: {
        const auto expires = expiresAt(item);
        return expires ? QVariant(*expires) : QVariant();
    }
    default: return display(item, column);
    }
}

QIcon TrashTableModel::iconFor(std::size_t item) const
{
    static const QMimeDatabase database;
    const bool folder = mItems.folder(item);
    // MatchExtension goes by the name alone, so no file is opened. The name is the item's own, so
    // a packed item gets the icon of what it holds and not of an archive.
    const QString type = folder ? QStringLiteral("inode/directory")
                                : database.mimeTypeForFile(nameText(item), QMimeDatabase::MatchExtension).name();
    auto found = mIcons.constFind(type);
    if (found != mIcons.constEnd())
        return *found;
    const QMimeType mime = database.mimeTypeForName(type);
    // Tries the type's own icon, then its generic one, then a plain folder or text icon. The
    // result is cached by type, so the theme is searched once for each.
    QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    if (icon.isNull())
        icon = QIcon::fromTheme(folder ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
    mIcons.insert(type, icon);
    return icon;
}

QVariant TrashTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= mRows.size())
        return {};
    const std::uint32_t item = mRows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: {
        // Builds the texts of all columns at the first cell asked for, as a view that draws a row
        // asks for the others next.
        QStringList* texts = mShown.object(item);
        if (!texts) {
            texts = new QStringList;
            for (int column = 0; column < ColumnCount; ++column)
                *texts << display(item, column).toString();
            mShown.insert(item, texts); // the cache owns it
        }
        return texts->value(index.column());
    }
    case Qt::DecorationRole: return index.column() == Name ? QVariant(iconFor(item)) : QVariant();
    case Qt::ToolTipRole: {
        // The whole path, where the cell may be cut short.
        if (index.column() == Location)
            return plainTip(folderText(item));
        if (index.column() == Name) {
            const std::string original = mItems.originalPath(item);
            // Without a known original path, the tip shows where the item lies in the Trash.
            return plainTip(shown(original.empty() ? mItems.path(item) : original));
        }
        if (index.column() == Packed && mItems.packed(item))
            return plainTip(tr("Packed into %1").arg(shown(mItems.fileName(item))));
        return {};
    }
    case SortRole: return sortValue(item, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == Size || index.column() == Packed ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                  : QVariant();
    default: return {};
    }
}

QVariant TrashTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name: return tr("Name");
    case Location: return tr("Original Location");
    case Deleted: return tr("Deleted");
    case Size: return tr("Size");
    case Packed: return tr("Packed");
    case Expires: return tr("Expires");
    default: return {};
    }
}

Qt::ItemFlags TrashTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool TrashTableModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

// Column and order are set inside the callback, after views were told of the coming change and
// before sortRows reads them. A negative column brings back the listing's order.
void TrashTableModel::sort(int column, Qt::SortOrder order)
{
    reorderRows([&] {
        mSortColumn = column;
        mSortOrder = order;
        sortRows();
    });
}

// Looks in the name and in the full folder text, so a filter with the home folder's name matches
// although the cell shows "~".
bool TrashTableModel::matches(std::size_t item) const
{
    return mFilter.isEmpty() || nameText(item).contains(mFilter, Qt::CaseInsensitive) ||
           folderText(item).contains(mFilter, Qt::CaseInsensitive);
}

// Decodes the names once per sort rather than at each comparison. The list covers hidden items as
// well, because before looks names up by item number; for other columns it stays empty and unread.
std::vector<QString> TrashTableModel::sortNames() const
{
    std::vector<QString> names;
    if (mSortColumn != Name)
        return names;
    names.reserve(mItems.size());
    for (std::size_t i = 0; i < mItems.size(); ++i)
        names.push_back(nameText(i));
    return names;
}

// A strict order for sorting and merging: two different items never count as equal, since their
// numbers decide a tie.
bool TrashTableModel::before(std::size_t a, std::size_t b, const std::vector<QString>& names) const
{
    int order = 0;
    switch (mSortColumn) {
    case Name: order = mCollator.compare(names[a], names[b]); break;
    case Location: order = mCollator.compare(folderText(a), folderText(b)); break;
    case Deleted: order = compareOptional(mItems.deleted(a), mItems.deleted(b)); break;
    case Size: order = compareOptional(mItems.size(a), mItems.size(b)); break;
    case Packed:
        order = compareOptional(mItems.packed(a) ? mItems.packedSize(a) : std::nullopt,
                                mItems.packed(b) ? mItems.packedSize(b) : std::nullopt);
        break;
    case Expires: order = compareOptional(expiresAt(a), expiresAt(b)); break;
    default: break;
    }
    // Items that sort alike keep the listing's order.
    if (order == 0)
        return a < b;
    // Descending order also turns the missing values around: they then come last.
    return mSortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
}

// Chooses and sorts the visible items from scratch without any signal, so callers wrap it in a
// model reset.
void TrashTableModel::arrangeRows()
{
    mRows.clear();
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        if (matches(i))
            mRows.push_back(static_cast<std::uint32_t>(i));
    }
    sortRows();
}

void TrashTableModel::sortRows()
{
    const std::vector<QString> names = sortNames();
    // std::sort may reorder equal elements, but before leaves none equal, so the result is always
    // the same.
    std::sort(mRows.begin(), mRows.end(), [&](std::uint32_t a, std::uint32_t b) { return before(a, b, names); });
}

} // namespace brellow
