/*
 * Turns a table view's state into an ExportSelection of model column and row numbers and hands it
 * to the model-level ExportGridToFile. Columns are the shown ones, in model order. When saveAll is
 * true Rows stays empty; otherwise it holds the selected rows, or the current row if none is
 * selected.
 */
#include "common/grid_export_view.h"

#include "common/grid_export.h"

#include <algorithm>
#include <QItemSelectionModel>
#include <QTableView>

void ExportGridToFile(QTableView* grid, bool saveAll, int kind)
{
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    ExportSelection selection;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            selection.Columns.push_back(c);
    if (!saveAll && grid->selectionModel()) {
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            selection.Rows.push_back(index.row());
        // selectedRows follows the order rows were selected, so sorting puts them back in model
        // order.
        std::sort(selection.Rows.begin(), selection.Rows.end());
        // Nothing selected exports the current row, as the grid shows it selected.
        if (selection.Rows.empty() && grid->currentIndex().isValid())
            selection.Rows.push_back(grid->currentIndex().row());
    }
    // With every column hidden there is nothing to write, so no export is run.
    if (selection.Columns.empty())
        return;
    ExportGridToFile(*model, selection, kind);
}
