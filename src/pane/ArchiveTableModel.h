#pragma once
// The rows of the archive browser's table: a copy of the archives and what
// their trash info says, taken at each reload. The view asks for the row count
// and the cells many times per paint; they are served from this copy, so the
// Trash folders are read only when the list is reloaded, never while the view
// paints or scrolls.

#include "ArchiveRows.h"
#include "ExpiryAge.h"
#include "SpaceSaved.h"

#include <QAbstractTableModel>

#include <optional>
#include <string>
#include <vector>

namespace brellow {

class ArchiveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Location, Deleted, Expires, Size, ColumnCount };
    // The role that sorts: numbers for dates and sizes, texts otherwise.
    static constexpr int SortRole = Qt::UserRole;

    explicit ArchiveTableModel(QObject* parent = nullptr);

    // Replaces every row, keeping the current sort order.
    void setRows(std::vector<ArchiveRow> rows);
    // Replaces every row with bare archive paths (nothing read from disk).
    void setArchives(const std::vector<std::string>& archives);
    std::vector<std::string> archives() const;
    // Drops the rows of the given archives.
    void removeArchives(const std::vector<std::string>& archives);
    // The age the Expires column counts from each archive's deletion date;
    // nothing shows "Never".
    void setExpiryAge(std::optional<ExpiryAge> age);

    // The archive paths of the given rows, in ascending row order, each once;
    // rows outside the list are left out.
    std::vector<std::string> pathsForRows(std::vector<int> rows) const;

    // "3 archives, 1.2 MB, 4.5 MB saved", or "No archives in your Trash".
    QString statusText() const;
    // What the archives whose original size is known save, from the sizes
    // read with the list (no file is touched on the window's thread).
    Savings savings() const;
    static QString emptyText();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Sorts by a column's value; column -1 restores the archive list's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // When an archive deleted at the given time expires, or nothing for never.
    static std::optional<std::time_t> expiryOf(std::time_t agesFrom, const ExpiryAge& age);

private:
    QVariant display(const ArchiveRow& row, int column) const;
    QVariant sortValue(const ArchiveRow& row, int column) const;
    void applySort();

    std::vector<ArchiveRow> mRows;
    // The texts shown, made when a row is first painted: dates and sizes
    // take the locale's formatting, too slow to redo at every paint.
    mutable std::vector<QStringList> mShown;
    std::optional<ExpiryAge> mExpiryAge;
    int mSortColumn = -1;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
};

} // namespace brellow
