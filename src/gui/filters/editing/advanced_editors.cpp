/*
 * Hands the run functions of the three advanced editor forms to the condition-editor dispatch, one
 * for each advanced editor kind.
 */
#include "filters/editing/advanced_editors.h"

#include "filters/editing/adv1_form.h"
#include "filters/editing/adv2_form.h"
#include "filters/editing/adv3_form.h"
#include "filters/editing/condition_editor_launch.h"

void InstallAdvancedConditionEditors()
{
    SetAdvancedEditorRunner(ConditionEditor::Adv1, &RunAdv1Form);
    SetAdvancedEditorRunner(ConditionEditor::Adv2, &RunAdv2Form);
    SetAdvancedEditorRunner(ConditionEditor::Adv3, &RunAdv3Form);
}
