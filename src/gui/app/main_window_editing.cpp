// The main window's handlers of filter editing: the condition box over the filter grids
// and the dispatch of a filter row to the condition editor of its kind.
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "filters/editing/base_filters_form.h"
#include "filters/editing/condition_edit_box.h"
#include "filters/editing/condition_editor_launch.h"
#include "filters/editing/condition_editor_setup.h"
#include "platform/query.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

// The filter grid the condition box currently stands in, null when it stands in none.
TDBGridEh* BoxGrid(TfrmMaim* w)
{
    for (TDBGridEh* grid : {w->DBGridEhFBase, w->DBGridEhAdv1, w->DBGridEhAdv2})
        if (grid && w->condDBEditEh && w->condDBEditEh->parentWidget() == grid->viewport())
            return grid;
    return nullptr;
}

} // namespace

void TfrmMaim::AttachConditionEditBox()
{
    condDBEditEh = new TDBEditEh(DBGridEhFBase->viewport());
    condDBEditEh->setObjectName(QStringLiteral("condDBEditEh"));
    SetHint(condDBEditEh, QStringLiteral("Set Condition"));
    condDBEditEh->hide();
    ConnectCommand(condDBEditEh, &TDBEditEh::EditButtonClicked, this, [this] {
        // The box stands on the grid's current row: the editor works on that row.
        if (TDBGridEh* grid = BoxGrid(this); grid && grid->currentIndex().isValid() && DataMod)
            DataMod->QueFilters->SetRecNo(grid->currentIndex().row() + 1);
        condDBEditEhEditButtons0Click();
    });
    for (TDBGridEh* grid : {DBGridEhFBase, DBGridEhAdv1, DBGridEhAdv2}) {
        const auto place = [this, grid] { PlaceConditionEditBox(grid); };
        if (QItemSelectionModel* selection = grid->selectionModel())
            ConnectCommand(selection, &QItemSelectionModel::currentChanged, this, place);
        ConnectCommand(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, place);
        ConnectCommand(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, place);
        // The conditions' column follows the grid's width.
        ConnectCommand(grid->horizontalHeader(), &QHeaderView::sectionResized, this, place);
        if (QAbstractItemModel* model = grid->model())
            ConnectCommand(model, &QAbstractItemModel::modelReset, this, place);
    }
}

void TfrmMaim::PlaceConditionEditBox(TDBGridEh* grid)
{
    if (!condDBEditEh || !DataMod)
        return;
    const int condition = DataMod->QueFilters->FieldIndex(QStringLiteral("Condition"));
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || condition < 0 || current.column() != condition) {
        if (BoxGrid(this) == grid)
            condDBEditEh->hide();
        return;
    }
    if (condDBEditEh->parentWidget() != grid->viewport())
        condDBEditEh->setParent(grid->viewport());
    condDBEditEh->setGeometry(grid->visualRect(current));
    condDBEditEh->SetText(current.data().toString());
    condDBEditEh->show();
    condDBEditEh->raise();
}

void TfrmMaim::condDBEditEhEditButtons0Click()
{
    if (!DataMod)
        return;
    Query* filters = DataMod->QueFilters;
    if (!filters->Active() || filters->IsEmpty())
        return;
    // A malformed tag or list text raises here, before any editor exists.
    const ConditionEditorSetup setup = PlanConditionEditor(CurrentFilterRow(*filters), g_Match, g_From);
    switch (setup.Editor) {
    case ConditionEditor::None:
        return;
    case ConditionEditor::Base:
        RunBaseFiltersForm(this, setup);
        break;
    default:
        RunAdvancedEditor(this, setup);
        break;
    }
    // The box shows what the editor saved without leaving the row.
    if (TDBGridEh* grid = BoxGrid(this); grid && condDBEditEh->isVisible())
        PlaceConditionEditBox(grid);
}
