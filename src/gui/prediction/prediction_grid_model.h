#pragma once

#include <QColor>
#include <QHash>
#include <QIdentityProxyModel>
#include <QStyledItemDelegate>

// What a grid of the prediction window shows of its query: the query's columns with
// titles and text colours set per column, and the window's cell colours: on the trend
// grid the filled digit cells get their block's brush, on the Verification grids a
// cell holding 0 to 6 (a text that is no integer counts as 0) takes that entry of the
// seven-colour table, from the third column on.
class PredictionGridModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    enum class Colouring
    {
        Trend,
        Verification
    };

    PredictionGridModel(Colouring colouring, QObject* parent);

    void SetColumnTitle(int column, const QString& title);
    void SetColumnColor(int column, const QColor& color);
    void ClearColumnStyles();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Colouring m_colouring;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_colors;
};

// Paints the focused cell of a Verification grid on its own brush.
class FocusedCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The seven-colour table: index 0 to 6 to the old colour numbers.
int SevenColor(int index);
