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
    // Back to the table's own titles and the grid's own colours.
    void ClearColumnStyles();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_colors;
};
