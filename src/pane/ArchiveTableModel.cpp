/*
 * Holds the rows behind the archive table and derives its localized text, sort keys, expiry dates
 * and totals. mRows is kept in the chosen sort order, and data() formats a row's texts when they
 * are first asked for and keeps them in mShown under the same row number. A change to the rows,
 * their order or the expiry age therefore has to clear mShown, and has to be announced to the
 * views with the matching model signals.
 */
#include "ArchiveTableModel.h"

#include "MyExtensions.h"
#include "PlainText.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <map>
#include <limits>
#include <numeric>
#include <set>

namespace brellow {

namespace {

// File paths are bytes; only what is shown is decoded, with the file system's
// own rule, so a name that is not UTF-8 still shows and still names its file.
QString shown(const std::string& bytes)
{
    // fromRawData() only borrows the bytes; that is enough here, as the decoded QString owns its
    // text.
    return QFile::decodeName(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// In the user's locale, as the window shows every number.
QString localSizeText(std::uint64_t bytes)
{
    // A size above the signed 64-bit maximum would turn negative in the cast, so it is capped
    // first.
    return QLocale().formattedDataSize(static_cast<qint64>(std::min<std::uint64_t>(bytes, std::numeric_limits<qint64>::max())),
                                       1, QLocale::DataSizeSIFormat);
}

QString dateText(std::time_t when)
{
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(when), QLocale::ShortFormat);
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

int compareText(const std::string& a, const std::string& b)
{
    return QString::localeAwareCompare(shown(a), shown(b));
}

} // namespace

ArchiveTableModel::ArchiveTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ArchiveTableModel::setRows(std::vector<ArchiveRow> rows)
{
    beginResetModel();
    mRows = std::move(rows);
    // Sorting within the reset lets the views see the new rows only in their final order.
    applySort();
    mShown.clear();
    endResetModel();
}

// Fills the table from paths alone: dates, sizes and folders stay unknown, and the order given
// becomes the listing order.
void ArchiveTableModel::setArchives(const std::vector<std::string>& archives)
{
    std::vector<ArchiveRow> rows(archives.size());
    for (std::size_t i = 0; i < archives.size(); ++i) {
        rows[i].path = archives[i];
        rows[i].listingIndex = i;
    }
    setRows(std::move(rows));
}

std::vector<std::string> ArchiveTableModel::archives() const
{
    std::vector<std::string> paths;
    paths.reserve(mRows.size());
    for (const ArchiveRow& row : mRows)
        paths.push_back(row.path);
    return paths;
}

void ArchiveTableModel::removeArchives(const std::vector<std::string>& archives)
{
    const std::set<std::string> gone(archives.begin(), archives.end());
    // Runs from the last row up, so that an erased row does not shift the numbers of those still
    // to be checked.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (!gone.count(mRows[static_cast<std::size_t>(row)].path))
            continue;
        beginRemoveRows({}, row, row);
        mRows.erase(mRows.begin() + row);
        // Cleared before endRemoveRows(), because views may ask for data() as soon as that signal
        // goes out.
        mShown.clear();
        endRemoveRows();
    }
}

void ArchiveTableModel::setExpiryAge(std::optional<ExpiryAge> age)
{
    // Compares count and unit, not the length of time: going from 7 days to 1 week counts as a
    // change.
    const bool changed = age.has_value() != mExpiryAge.has_value() ||
                         (age && (age->count != mExpiryAge->count || age->unit != mExpiryAge->unit));
    mExpiryAge = age;
    if (changed)
        mShown.clear();
    if (changed && !mRows.empty())
        emit dataChanged(index(0, Expires), index(rowCount() - 1, Expires));
}

std::vector<std::string> ArchiveTableModel::pathsForRows(std::vector<int> rows) const
{
    std::sort(rows.begin(), rows.end());
    // Several selected cells of one row name it repeatedly: 3, 1, 3 becomes 1, 3, and each path is
    // returned once, in table order.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::string> paths;
    for (int row : rows) {
        if (row >= 0 && static_cast<std::size_t>(row) < mRows.size())
            paths.push_back(mRows[static_cast<std::size_t>(row)].path);
    }
    return paths;
}

QString ArchiveTableModel::emptyText()
{
    return tr("No archives in your Trash");
}

Savings ArchiveTableModel::savings() const
{
    Savings savings;
    for (const ArchiveRow& row : mRows) {
        if (row.originalSize && row.packedSize)
            countSaving(savings, *row.originalSize, *row.packedSize);
    }
    return savings;
}

QString ArchiveTableModel::statusText() const
{
    if (mRows.empty())
        return emptyText();
    std::uint64_t packed = 0;
    // Savings may only set original sizes against the packed sizes of the same archives. With one
    // archive of 10 MB from 30 MB and another of 5 MB whose original size is unknown, the total
    // shows 15 MB and the saving 30 - 10 = 20 MB.
    std::uint64_t packedOfKnown = 0;
    std::uint64_t original = 0;
    for (const ArchiveRow& row : mRows) {
        packed += row.packedSize.value_or(0);
        if (row.originalSize && row.packedSize) {
            packedOfKnown += *row.packedSize;
            original += *row.originalSize;
        }
    }
    const QString count = mRows.size() == 1 ? tr("1 archive") : tr("%1 archives").arg(QLocale().toString(qulonglong(mRows.size())));
    QString text = tr("%1, %2").arg(count, localSizeText(packed));
    // The sizes are unsigned, so a difference below zero would wrap to a huge number.
    if (original > packedOfKnown)
        text += tr(", %1 saved").arg(localSizeText(original - packedOfKnown));
    return text;
}

int ArchiveTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int ArchiveTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Adds the age to the start time, or gives nothing when the result is no usable date. Minutes and
// hours are added as exact seconds, while days and longer units follow the local calendar: a day
// keeps its time of day across a clock change, and 31 January plus one month falls on the last day
// of February.
std::optional<std::time_t> ArchiveTableModel::expiryOf(std::time_t agesFrom, const ExpiryAge& age)
{
    const QDateTime from = QDateTime::fromSecsSinceEpoch(agesFrom);
    const qint64 count = age.count;
    QDateTime until;
    switch (age.unit) {
    case ExpiryAge::Unit::Minute: until = from.addSecs(count * 60); break;
    case ExpiryAge::Unit::Hour: until = from.addSecs(count * 3600); break;
    case ExpiryAge::Unit::Day: until = from.addDays(count); break;
    case ExpiryAge::Unit::Week: until = from.addDays(count * 7); break;
    // Past ten thousand years everything lands beyond the last shown year.
    case ExpiryAge::Unit::Month: until = from.addMonths(static_cast<int>(std::min<qint64>(count, 120000))); break;
    // The same limit as 120000 months; it also keeps the count within an int.
    case ExpiryAge::Unit::Year: until = from.addYears(static_cast<int>(std::min<qint64>(count, 10000))); break;
    }
    // A date past what calendars and clocks count in never comes.
    if (!until.isValid() || until.date().year() > 9999 || until.toSecsSinceEpoch() <= agesFrom)
        return std::nullopt;
    return static_cast<std::time_t>(until.toSecsSinceEpoch());
}

QVariant ArchiveTableModel::display(const ArchiveRow& row, int column) const
{
    switch (column) {
    case Name:
        return shown(lastPathComponent(row.path));
    case Location:
        return shown(row.itemFolder);
    case Deleted:
        return row.deleted ? dateText(*row.deleted) : QString();
    case Expires: {
        if (!mExpiryAge)
            return tr("Never");
        const auto from = row.agesFrom();
        if (!from)
            return QString();
        const auto expires = expiryOf(*from, *mExpiryAge);
        return expires ? dateText(*expires) : tr("Never");
    }
    case Size: {
        if (!row.packedSize)
            return QString();
        if (!row.originalSize)
            return localSizeText(*row.packedSize);
        return tr("%1 (from %2)").arg(localSizeText(*row.packedSize), localSizeText(*row.originalSize));
    }
    default:
        return {};
    }
}

QVariant ArchiveTableModel::sortValue(const ArchiveRow& row, int column) const
{
    // The largest key puts archives that never expire after every dated one in ascending order.
    constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    switch (column) {
    case Deleted:
        return row.deleted ? QVariant(qint64(*row.deleted)) : QVariant();
    case Expires: {
        const auto from = row.agesFrom();
        // Without an expiry age every row gets the same key; with one, a row of unknown age gets a
        // null key, which sorts before the dates.
        if (!mExpiryAge || !from)
            return mExpiryAge ? QVariant() : QVariant(kNever);
        const auto expires = expiryOf(*from, *mExpiryAge);
        return qint64(expires ? *expires : kNever);
    }
    case Size:
        return row.packedSize ? QVariant(qulonglong(*row.packedSize)) : QVariant();
    default:
        return display(row, column);
    }
}

QVariant ArchiveTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= mRows.size())
        return {};
    const ArchiveRow& row = mRows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: {
        // After a clear the sizes differ, and each row starts again with an empty list.
        if (mShown.size() != mRows.size())
            mShown.assign(mRows.size(), QStringList());
        QStringList& texts = mShown[static_cast<std::size_t>(index.row())];
        // A formatted row holds ColumnCount entries even if their texts are blank, so an empty
        // list can only mean not formatted yet.
        if (texts.isEmpty()) {
            for (int column = 0; column < ColumnCount; ++column)
                texts << display(row, column).toString();
        }
        return texts[index.column()];
    }
    case Qt::ToolTipRole:
        return plainToolTip(shown(row.path));
    case SortRole:
        return sortValue(row, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == Size ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant ArchiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name: return tr("Archive");
    case Location: return tr("Original Location");
    case Deleted: return tr("Deleted");
    case Expires: return tr("Expires");
    case Size: return tr("Size");
    default: return {};
    }
}

Qt::ItemFlags ArchiveTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool ArchiveTableModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

void ArchiveTableModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The persistent indexes and their paths are taken before applySort(), while their row numbers
    // still match mRows.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> pathOfPersistent;
    for (const QModelIndex& index : before)
        pathOfPersistent.push_back(mRows[static_cast<std::size_t>(index.row())].path);

    mSortColumn = column;
    mSortOrder = order;
    applySort();
    mShown.clear();

    // Persistent indexes (the selection, the current row) follow their archive.
    std::map<std::string, int> rowOfPath;
    // Sorting neither adds nor drops rows, so the at() below finds every saved path.
    for (std::size_t row = 0; row < mRows.size(); ++row)
        rowOfPath.emplace(mRows[row].path, static_cast<int>(row));
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(rowOfPath.at(pathOfPersistent[static_cast<std::size_t>(i)]), before[i].column());
    // Has to happen before layoutChanged(), when views read their persistent indexes again.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ArchiveTableModel::applySort()
{
    const auto compare = [this](const ArchiveRow& a, const ArchiveRow& b) {
        switch (mSortColumn) {
        case Name: return compareText(lastPathComponent(a.path), lastPathComponent(b.path));
        case Location: return compareText(a.itemFolder, b.itemFolder);
        case Deleted: return compareOptional(a.deleted, b.deleted);
        case Expires: {
            const QVariant x = sortValue(a, Expires), y = sortValue(b, Expires);
            // A null key becomes a missing value, so that it is not read as 0, the start of 1970.
            return compareOptional(x.isNull() ? std::nullopt : std::optional<qint64>(x.toLongLong()),
                                   y.isNull() ? std::nullopt : std::optional<qint64>(y.toLongLong()));
        }
        case Size: return compareOptional(a.packedSize, b.packedSize);
        // A column outside the table, such as -1, makes all rows equal and so brings back the
        // listing order.
        default: return 0;
        }
    };
    std::stable_sort(mRows.begin(), mRows.end(), [&](const ArchiveRow& a, const ArchiveRow& b) {
        const int order = compare(a, b);
        // Ties keep the listing order in both directions: two archives deleted in the same second
        // do not swap when the order is reversed.
        if (order == 0)
            return a.listingIndex < b.listingIndex;
        // Descending order turns the whole comparison round, so missing values, first when
        // ascending, then come last.
        return mSortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
    });
}

} // namespace brellow
