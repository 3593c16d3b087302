#include "ArchiveTableModel.h"

#include <QFile>

#include <algorithm>

namespace brellow {

namespace {

// File paths are bytes; only what is shown is decoded, with the file system's
// own rule, so a name that is not UTF-8 still shows and still names its file.
QString shown(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string lastPathComponent(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

ArchiveTableModel::ArchiveTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ArchiveTableModel::setArchives(const std::vector<std::string>& archives)
{
    beginResetModel();
    mArchives = archives;
    endResetModel();
}

std::vector<std::string> ArchiveTableModel::pathsForRows(std::vector<int> rows) const
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<std::string> paths;
    for (int row : rows) {
        if (row >= 0 && static_cast<std::size_t>(row) < mArchives.size())
            paths.push_back(mArchives[static_cast<std::size_t>(row)]);
    }
    return paths;
}

int ArchiveTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mArchives.size());
}

int ArchiveTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ArchiveTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= mArchives.size())
        return {};
    const std::string& path = mArchives[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return shown(lastPathComponent(path));
    case Qt::ToolTipRole:
        return shown(path);
    default:
        return {};
    }
}

QVariant ArchiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return tr("Archive");
    return QAbstractTableModel::headerData(section, orientation, role);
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

} // namespace brellow
