#pragma once
// The rows of the archive browser's table: a copy of the archive list, taken at
// each reload. The view asks for the row count and the cells many times per
// paint; they are served from this copy, so the Trash folders are read only
// when the list is reloaded, never while the view paints or scrolls.

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace brellow {

class ArchiveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ArchiveTableModel(QObject* parent = nullptr);

    // Replaces every row with the given archive paths, in their order.
    void setArchives(const std::vector<std::string>& archives);
    const std::vector<std::string>& archives() const { return mArchives; }

    // The archive paths of the given rows, in ascending row order, each once;
    // rows outside the list are left out.
    std::vector<std::string> pathsForRows(std::vector<int> rows) const;

    // Every column shows the file name (with its extension); the tool tip of
    // any cell is the row's full path. No cell can be edited.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    std::vector<std::string> mArchives;
};

} // namespace brellow
