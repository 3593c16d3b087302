#pragma once
// The rows of the Trash page's table: every item of the user's Trash folders,
// packed or not, as read at the last reload. The view asks for the row count
// and the cells many times per paint; they are served from this copy, so the
// Trash folders are read only when the list is reloaded, never while the view
// paints or scrolls. The model filters by a search text (name and original
// folder) and sorts as people sort names (QCollator: case-insensitive,
// numbers by value); newest deleted first until the user picks a column.

#include "ExpiryAge.h"
#include "SpaceSaved.h"
#include "TrashItems.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QHash>
#include <QIcon>

#include <optional>
#include <string>
#include <vector>

namespace brellow {

class TrashTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Location, Deleted, Size, Packed, Expires, ColumnCount };
    // The role that sorts: numbers for dates and sizes, texts otherwise.
    static constexpr int SortRole = Qt::UserRole;

    explicit TrashTableModel(QObject* parent = nullptr);

    // Replaces every item, keeping the sort order and the filter.
    void setItems(std::vector<TrashItem> items);
    // Drops the rows of the given items (files/ paths).
    void removePaths(const std::vector<std::string>& paths);
    // Shows only the items whose name or original folder holds text (any
    // case); an empty text shows every item.
    void setFilterText(const QString& text);
    QString filterText() const { return mFilter; }
    // The age the Expires column counts from each item's deletion date, by
    // the helper's own rule (brellow::expiresAt); nothing shows "Never".
    void setExpiryAge(std::optional<ExpiryAge> age);

    // The files/ paths of the given rows, in ascending row order, each once;
    // rows outside the list are left out.
    std::vector<std::string> pathsForRows(std::vector<int> rows) const;
    // The files/ paths of the rows shown, in row order.
    std::vector<std::string> paths() const;
    // The files/ paths of every item, shown or filtered out, in listing order.
    std::vector<std::string> allPaths() const;
    // The item of a row shown, or nothing outside the list.
    const TrashItem* itemAt(int row) const;
    // The item at a files/ path, shown or filtered out.
    const TrashItem* itemWithPath(const std::string& path) const;

    // Every item, shown or not: their count and the disk space they take
    // (a packed item's archive, an unpacked item's bytes).
    std::size_t itemCount() const { return mItems.size(); }
    std::uint64_t totalSize() const;

    // "3 items, 1.2 MB, 4.5 MB saved by packing", or "Your Trash is empty";
    // with a search, how many of them match.
    QString statusText() const;
    // What the packed items whose original size is known save.
    Savings savings() const;
    static QString emptyText();

    // An item's name for messages: its own name.
    static QString shownName(const TrashItem& item);
    // A byte count in the user's locale, and a date with its time in the
    // locale's short format, as the whole window shows them.
    static QString sizeText(std::uint64_t bytes);
    static QString dateText(std::time_t when);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return mSortColumn; }
    Qt::SortOrder sortOrder() const { return mSortOrder; }

private:
    struct Entry {
        TrashItem item;
        QString name;     // decoded once: the texts sorting and filtering look at
        QString folder;
        std::size_t listingIndex = 0;
    };
    QVariant display(const Entry& entry, int column) const;
    QVariant sortValue(const Entry& entry, int column) const;
    QIcon iconFor(const Entry& entry) const;
    std::optional<qint64> expiresAt(const TrashItem& item) const;
    bool matches(const Entry& entry) const;
    // Builds the shown rows again from the items: filter, then sort.
    void arrangeRows();

    std::vector<Entry> mItems;
    std::vector<std::size_t> mRows;   // indexes into mItems, in the order shown
    // The texts shown, made when a row is first painted: dates and sizes
    // take the locale's formatting, too slow to redo at every paint.
    mutable std::vector<QStringList> mShown;
    mutable QHash<QString, QIcon> mIcons;
    std::optional<ExpiryAge> mExpiryAge;
    QString mFilter;
    QCollator mCollator;
    int mSortColumn = Deleted;
    Qt::SortOrder mSortOrder = Qt::DescendingOrder;
};

} // namespace brellow
