/*
 * Copies a grid's selected rows to the clipboard as tab-separated text. Each row that has any
 * selected cell is copied whole, every column, whether or not that cell is selected.
 */
#include "tickets/grid_copy.h"

#include <algorithm>
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>

void CopyGridSelection(QAbstractItemView* grid)
{
    const QAbstractItemModel* model = grid ? grid->model() : nullptr;
    QItemSelectionModel* selection = grid ? grid->selectionModel() : nullptr;
    // With no grid, model or selection model, the clipboard is left as it is.
    if (!model || !selection)
        return;
    QList<int> rows;
    for (const QModelIndex& index : selection->selectedIndexes())
        if (!rows.contains(index.row()))
            rows << index.row();
    // With nothing selected the current cell's row is copied; with neither, the clipboard gets an
    // empty text.
    if (rows.isEmpty() && selection->currentIndex().isValid())
        rows << selection->currentIndex().row();
    // Selection order can differ from row order: selecting row 5 and then row 2 still copies 2
    // before 5.
    std::sort(rows.begin(), rows.end());
    QString text;
    for (int row : rows) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    QGuiApplication::clipboard()->setText(text);
}
