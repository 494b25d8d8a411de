/*
 * Implements the per-page view over the shared analysis table. Titles and colours sit in hashes
 * keyed by column and are consulted only when a view asks for header text or text colour, so the
 * table underneath is never changed. The setters for titles, colours and the reset emit the
 * signals a view needs to fetch headers or colours again; SetValueColoredColumns emits no signal
 * of its own.
 */
#include "statistics/statistic_grid_model.h"

#include "statistics/cell_colors.h"
#include "widgets/control_kit.h"

void StatisticGridModel::SetColumnTitle(int column, const QString& title)
{
    // insert replaces any earlier title of the column; the header signal makes the view ask
    // headerData again.
    m_titles.insert(column, title);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void StatisticGridModel::SetColumnColor(int column, const QColor& color)
{
    m_colors.insert(column, color);
    // Only when the table has rows, since index(0, column) on an empty table is invalid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::ForegroundRole});
}

void StatisticGridModel::SetValueColoredColumns(int first, int last)
{
    // data() reads the range on every call; a first of -1 turns the rule off.
    m_valueColorFirst = first;
    m_valueColorLast = last;
}

void StatisticGridModel::ClearColumnStyles()
{
    m_titles.clear();
    m_colors.clear();
    // With no columns there is no range to announce; otherwise one signal covers every column.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant StatisticGridModel::data(const QModelIndex& index, int role) const
{
    // Colour lookup order: the column's own colour, then the value rule, then the source's data.
    // With first 3 and last -1, column 5 is in range because -1 means no end; with first 3 and
    // last 4 it is not.
    if (role == Qt::ForegroundRole && index.isValid()) {
        if (const auto it = m_colors.constFind(index.column()); it != m_colors.constEnd())
            return *it;
        const int column = index.column();
        if (m_valueColorFirst >= 0 && column >= m_valueColorFirst &&
            (m_valueColorLast < 0 || column <= m_valueColorLast)) {
            // A negative result means the text has no colour, and the cell falls through to the
            // source's colour.
            const int color = CellTextColor(QIdentityProxyModel::data(index, Qt::DisplayRole).toString());
            if (color >= 0)
                return ColorFromTColor(color);
        }
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant StatisticGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // Only horizontal display text is overridden; vertical headers and other roles pass
        // straight through.
        if (const auto it = m_titles.constFind(section); it != m_titles.constEnd())
            return *it;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}
