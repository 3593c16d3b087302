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
QString shown(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// A tool tip that shows a name or path as it is: a text Qt would take for
// rich text (a file may be named "<b>x</b>") is escaped.
QString plainTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// A folder with the home folder written "~", as shells and file managers
// write it: the folders that tell items apart come sooner.
QString withHomeAsTilde(const QString& folder)
{
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QLatin1String("/") || !folder.startsWith(home))
        return folder;
    if (folder.size() == home.size())
        return QStringLiteral("~");
    if (folder.at(home.size()) != QLatin1Char('/'))
        return folder;
    return QLatin1Char('~') + folder.mid(home.size());
}

// Orders two optional values, the missing ones first.
template <typename T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b)
{
    if (a == b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    return *a < *b ? -1 : 1;
}

// What an item takes on disk: a packed item's archive, else its own bytes.
std::uint64_t diskSize(const TrashItem& item)
{
    return item.packed ? item.packedSize.value_or(0) : item.size.value_or(0);
}

} // namespace

TrashTableModel::TrashTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    // The C locale compares bytes and ignores numeric mode: sort as in
    // English there, the nearest to what a user without a locale expects.
    if (QLocale().language() == QLocale::C)
        mCollator.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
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

void TrashTableModel::setItems(std::vector<TrashItem> items)
{
    beginResetModel();
    mItems.clear();
    mItems.reserve(items.size());
    for (TrashItem& item : items) {
        Entry entry;
        entry.name = shown(item.name);
        entry.folder = item.infoUnreadable ? tr("(its trash info cannot be read)") : shown(item.originalFolder());
        entry.item = std::move(item);
        entry.listingIndex = mItems.size();
        mItems.push_back(std::move(entry));
    }
    arrangeRows();
    endResetModel();
}

void TrashTableModel::removePaths(const std::vector<std::string>& paths)
{
    const std::set<std::string> gone(paths.begin(), paths.end());
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (!gone.count(mItems[mRows[std::size_t(row)]].item.path))
            continue;
        beginRemoveRows({}, row, row);
        mRows.erase(mRows.begin() + row);
        mShown.clear();
        endRemoveRows();
    }
    // The items themselves go too; the rows' indexes follow.
    std::vector<std::size_t> newIndex(mItems.size(), 0);
    std::vector<Entry> kept;
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        newIndex[i] = kept.size();
        if (!gone.count(mItems[i].item.path))
            kept.push_back(std::move(mItems[i]));
    }
    for (std::size_t& index : mRows)
        index = newIndex[index];
    mItems = std::move(kept);
}

void TrashTableModel::setFilterText(const QString& text)
{
    const QString filter = text.trimmed();
    if (filter == mFilter)
        return;
    beginResetModel();
    mFilter = filter;
    arrangeRows();
    endResetModel();
}

void TrashTableModel::setExpiryAge(std::optional<ExpiryAge> age)
{
    const bool changed = age.has_value() != mExpiryAge.has_value() ||
                         (age && (age->count != mExpiryAge->count || age->unit != mExpiryAge->unit));
    mExpiryAge = age;
    if (!changed)
        return;
    mShown.clear();
    if (mSortColumn == Expires) {
        sort(mSortColumn, mSortOrder);
        return;
    }
    if (!mRows.empty())
        emit dataChanged(index(0, Expires), index(rowCount() - 1, Expires));
}

std::vector<std::string> TrashTableModel::pathsForRows(std::vector<int> rows) const
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::string> paths;
    for (int row : rows) {
        if (const TrashItem* item = itemAt(row))
            paths.push_back(item->path);
    }
    return paths;
}

std::vector<std::string> TrashTableModel::paths() const
{
    std::vector<std::string> paths;
    paths.reserve(mRows.size());
    for (std::size_t index : mRows)
        paths.push_back(mItems[index].item.path);
    return paths;
}

std::vector<std::string> TrashTableModel::allPaths() const
{
    std::vector<std::string> paths;
    paths.reserve(mItems.size());
    for (const Entry& entry : mItems)
        paths.push_back(entry.item.path);
    return paths;
}

const TrashItem* TrashTableModel::itemAt(int row) const
{
    if (row < 0 || std::size_t(row) >= mRows.size())
        return nullptr;
    return &mItems[mRows[std::size_t(row)]].item;
}

const TrashItem* TrashTableModel::itemWithPath(const std::string& path) const
{
    for (const Entry& entry : mItems) {
        if (entry.item.path == path)
            return &entry.item;
    }
    return nullptr;
}

std::uint64_t TrashTableModel::totalSize() const
{
    std::uint64_t total = 0;
    for (const Entry& entry : mItems)
        total += diskSize(entry.item);
    return total;
}

QString TrashTableModel::emptyText()
{
    return tr("Your Trash is empty");
}

Savings TrashTableModel::savings() const
{
    Savings savings;
    for (const Entry& entry : mItems)
        countSaving(savings, entry.item);
    return savings;
}

QString TrashTableModel::statusText() const
{
    if (mItems.empty())
        return emptyText();
    // What the disk got back, as the Saved line and `brellow status` count it.
    const std::int64_t saved = savings().bytes;
    const QString count = tr("%Ln item(s)", nullptr, int(std::min<std::size_t>(mItems.size(), INT_MAX)));
    QString text = tr("%1, %2").arg(count, sizeText(totalSize()));
    if (saved > 0)
        text += tr(", %1 saved by packing").arg(sizeText(static_cast<std::uint64_t>(saved)));
    if (!mFilter.isEmpty())
        text += tr("; %1 shown").arg(QLocale().toString(qulonglong(mRows.size())));
    return text;
}

int TrashTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int TrashTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Nothing while the age is unknown; the largest number for never.
std::optional<qint64> TrashTableModel::expiresAt(const TrashItem& item) const
{
    constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    if (!mExpiryAge)
        return kNever;
    const auto from = item.agesFrom();
    if (!from)
        return std::nullopt;
    const auto expires = brellow::expiresAt(*mExpiryAge, clockTime(*from));
    return expires ? qint64(secondsOf(*expires)) : kNever;
}

QVariant TrashTableModel::display(const Entry& entry, int column) const
{
    const TrashItem& item = entry.item;
    switch (column) {
    case Name:
        return entry.name;
    case Location:
        return withHomeAsTilde(entry.folder);
    case Deleted:
        return item.deleted ? dateText(*item.deleted) : QString();
    case Size:
        return item.size ? sizeText(*item.size) : QString();
    case Packed:
        return item.packed && item.packedSize ? sizeText(*item.packedSize) : QString();
    case Expires: {
        const auto expires = expiresAt(item);
        if (!expires)
            return QString();
        return *expires == std::numeric_limits<qint64>::max() ? tr("Never") : dateText(std::time_t(*expires));
    }
    default:
        return {};
    }
}

QVariant TrashTableModel::sortValue(const Entry& entry, int column) const
{
    const TrashItem& item = entry.item;
    switch (column) {
    case Deleted:
        return item.deleted ? QVariant(qint64(*item.deleted)) : QVariant();
    case Size:
        return item.size ? QVariant(qulonglong(*item.size)) : QVariant();
    case Packed:
        return item.packed && item.packedSize ? QVariant(qulonglong(*item.packedSize)) : QVariant();
    case Expires: {
        const auto expires = expiresAt(item);
        return expires ? QVariant(*expires) : QVariant();
    }
    default:
        return display(entry, column);
    }
}

QIcon TrashTableModel::iconFor(const Entry& entry) const
{
    static const QMimeDatabase database;
    const QString type = entry.item.folder ? QStringLiteral("inode/directory")
                                           : database.mimeTypeForFile(entry.name, QMimeDatabase::MatchExtension).name();
    auto found = mIcons.constFind(type);
    if (found != mIcons.constEnd())
        return *found;
    const QMimeType mime = database.mimeTypeForName(type);
    QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    if (icon.isNull())
        icon = QIcon::fromTheme(entry.item.folder ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
    mIcons.insert(type, icon);
    return icon;
}

QVariant TrashTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= mRows.size())
        return {};
    const Entry& entry = mItems[mRows[std::size_t(index.row())]];
    switch (role) {
    case Qt::DisplayRole: {
        if (mShown.size() != mRows.size())
            mShown.assign(mRows.size(), QStringList());
        QStringList& texts = mShown[std::size_t(index.row())];
        if (texts.isEmpty()) {
            for (int column = 0; column < ColumnCount; ++column)
                texts << display(entry, column).toString();
        }
        return texts[index.column()];
    }
    case Qt::DecorationRole:
        return index.column() == Name ? QVariant(iconFor(entry)) : QVariant();
    case Qt::ToolTipRole:
        // The whole path, where the cell may be cut short.
        if (index.column() == Location)
            return plainTip(entry.folder);
        if (index.column() == Name)
            return plainTip(entry.item.originalPath.empty() ? shown(entry.item.path) : shown(entry.item.originalPath));
        if (index.column() == Packed && entry.item.packed)
            return plainTip(tr("Packed into %1").arg(shown(lastPathComponent(entry.item.path))));
        return {};
    case SortRole:
        return sortValue(entry, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == Size || index.column() == Packed ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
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

void TrashTableModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> pathOfPersistent;
    for (const QModelIndex& index : before)
        pathOfPersistent.push_back(itemAt(index.row())->path);

    mSortColumn = column;
    mSortOrder = order;
    arrangeRows();

    // Persistent indexes (the selection, the current row) follow their item.
    std::map<std::string, int> rowOfPath;
    for (std::size_t row = 0; row < mRows.size(); ++row)
        rowOfPath.emplace(mItems[mRows[row]].item.path, static_cast<int>(row));
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOfPath.at(pathOfPersistent[std::size_t(i)]), before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool TrashTableModel::matches(const Entry& entry) const
{
    return mFilter.isEmpty() || entry.name.contains(mFilter, Qt::CaseInsensitive) ||
           entry.folder.contains(mFilter, Qt::CaseInsensitive);
}

void TrashTableModel::arrangeRows()
{
    mShown.clear();
    mRows.clear();
    for (std::size_t i = 0; i < mItems.size(); ++i) {
        if (matches(mItems[i]))
            mRows.push_back(i);
    }
    const auto compare = [this](const Entry& a, const Entry& b) {
        switch (mSortColumn) {
        case Name: return mCollator.compare(a.name, b.name);
        case Location: return mCollator.compare(a.folder, b.folder);
        case Deleted: return compareOptional(a.item.deleted, b.item.deleted);
        case Size: return compareOptional(a.item.size, b.item.size);
        case Packed:
            return compareOptional(a.item.packed ? a.item.packedSize : std::nullopt,
                                   b.item.packed ? b.item.packedSize : std::nullopt);
        case Expires: return compareOptional(expiresAt(a.item), expiresAt(b.item));
        default: return 0;
        }
    };
    std::stable_sort(mRows.begin(), mRows.end(), [&](std::size_t x, std::size_t y) {
        const Entry& a = mItems[x];
        const Entry& b = mItems[y];
        const int order = compare(a, b);
        if (order == 0)
            return a.listingIndex < b.listingIndex;
        return mSortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
    });
}

} // namespace brellow
