#pragma once

#include <QColor>
#include <QHash>
#include <QIdentityProxyModel>

// What one statistics page grid shows of the shared analysis table: the table's
// columns, with titles and text colours the page may set per column. Every page grid
// has its own, so a page's column set-up stays on its own grid.
class StatisticGridModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void SetColumnTitle(int column, const QString& title);
    void SetColumnColor(int column, const QColor& color);
    // Cells of the columns first to last (-1: to the end) holding 0 to 6 are drawn in
    // that entry of the seven-colour table; other values keep the grid's colour. A
    // column's own colour comes before this rule.
    void SetValueColoredColumns(int first, int last = -1);
    // Back to the table's own titles and the grid's own colours.
    void ClearColumnStyles();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_colors;
    int m_valueColorFirst = -1;
    int m_valueColorLast = -1;
};
