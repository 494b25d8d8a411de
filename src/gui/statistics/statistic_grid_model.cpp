#include "statistics/statistic_grid_model.h"

void StatisticGridModel::SetColumnTitle(int column, const QString& title)
{
    m_titles.insert(column, title);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void StatisticGridModel::SetColumnColor(int column, const QColor& color)
{
    m_colors.insert(column, color);
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::ForegroundRole});
}

void StatisticGridModel::ClearColumnStyles()
{
    m_titles.clear();
    m_colors.clear();
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant StatisticGridModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid()) {
        if (const auto it = m_colors.constFind(index.column()); it != m_colors.constEnd())
            return *it;
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant StatisticGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const auto it = m_titles.constFind(section); it != m_titles.constEnd())
            return *it;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}
