// The main window's handlers of filter editing.
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "filters/editing/base_filters_form.h"
#include "filters/editing/condition_editor_launch.h"
#include "filters/editing/condition_editor_setup.h"
#include "platform/query.h"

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
        return;
    default:
        RunAdvancedEditor(this, setup);
        return;
    }
}
