#pragma once
// The rows of the Trash page's table: every item of the user's Trash folders,
// packed or not, as read at the last reload. The view asks for the row count
// and the cells many times per paint; they are served from this copy, so the
// Trash folders are read only when the list is reloaded, never while the view
// paints or scrolls. The items are kept compact (TrashRows), so that a Trash
// of 100 000 items costs a few megabytes. A listing arrives in batches: the
// first rows show at once, and a reload changes only the rows whose items
// changed, so the selection and the current row stay where they are. The
// model filters by a search text (name and original folder) and sorts as
// people sort names (QCollator: case-insensitive, numbers by value); newest
// deleted first until the user picks a column.

#include "ExpiryAge.h"
#include "SpaceSaved.h"
#include "TrashItems.h"
#include "TrashRows.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QCollator>
#include <QHash>
#include <QIcon>

#include <functional>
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
    void setRows(TrashRows rows);
    // A listing of the whole Trash, in batches: beginListing, then addListed
    // for each batch (new items take their rows in the sort order, changed
    // ones are redrawn), then endListing drops the rows of the items that the
    // listing did not see. Rows that stay keep their selection.
    void beginListing();
    void addListed(const TrashRows& batch);
    void endListing();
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
    std::optional<TrashItem> itemAt(int row) const;
    // The item at a files/ path, shown or filtered out.
    std::optional<TrashItem> itemWithPath(const std::string& path) const;
    // The rows shown of the given files/ paths, ascending; the paths not
    // shown are left out.
    std::vector<int> rowsForPaths(const std::vector<std::string>& paths) const;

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
    QString nameText(std::size_t item) const;
    QString folderText(std::size_t item) const;
    QVariant display(std::size_t item, int column) const;
    QVariant sortValue(std::size_t item, int column) const;
    QIcon iconFor(std::size_t item) const;
    std::optional<qint64> expiresAt(std::size_t item) const;
    bool matches(std::size_t item) const;
    // Whether item a goes before item b in the order shown; names are
    // compared as decoded into names (for a sort by name).
    bool before(std::size_t a, std::size_t b, const std::vector<QString>& names) const;
    std::vector<QString> sortNames() const;
    // Builds the shown rows again from the items: filter, then sort.
    void arrangeRows();
    void sortRows();
    // Shows the given new items (those that match), each in its place.
    void insertItems(std::vector<std::uint32_t> items);
    // Drops the items flagged gone and their rows.
    void removeItems(const std::vector<bool>& gone);
    // Moves the rows into the sort order again after their items changed;
    // persistent indexes (the selection, the current row) follow their items.
    void reorderRows(const std::function<void()>& arrange);
    // The row each item shows in, by item; -1 where it is filtered out.
    std::vector<int> rowsOfItems() const;

    TrashRows mItems;
    std::vector<std::uint32_t> mRows; // indexes into mItems, in the order shown
    // The original folders as shown, decoded once per folder.
    mutable std::vector<QString> mFolderTexts;
    // Which items the listing in progress has seen.
    std::vector<bool> mSeen;
    bool mListing = false;
    // The texts shown of the rows painted last, by item: dates and sizes
    // take the locale's formatting, too slow to redo at every paint.
    mutable QCache<std::uint32_t, QStringList> mShown {1024};
    mutable QHash<QString, QIcon> mIcons;
    std::optional<ExpiryAge> mExpiryAge;
    QString mFilter;
    QCollator mCollator;
    int mSortColumn = Deleted;
    Qt::SortOrder mSortOrder = Qt::DescendingOrder;
};

} // namespace brellow
