/*
 * Holds the installed window routines for the Filters Assistant and the three advanced editors in
 * function-local statics, so they exist from the first call. Each Run call does nothing while its
 * routine is empty.
 */
#include "filters/editing/condition_editor_launch.h"

#include <array>

namespace {

FiltersAssistantRunner& AssistantRunner()
{
    static FiltersAssistantRunner runner;
    return runner;
}

std::array<AdvancedEditorRunner, 3>& EditorRunners()
{
    static std::array<AdvancedEditorRunner, 3> runners;
    return runners;
}

// Adv1, Adv2 and Adv3 map to slots 0 to 2. Any other editor has no slot, so installing one is
// ignored and HasAdvancedEditorRunner returns false.
AdvancedEditorRunner* RunnerOf(ConditionEditor editor)
{
    switch (editor) {
    case ConditionEditor::Adv1:
        return &EditorRunners()[0];
    case ConditionEditor::Adv2:
        return &EditorRunners()[1];
    case ConditionEditor::Adv3:
        return &EditorRunners()[2];
    default:
        return nullptr;
    }
}

} // namespace

void SetFiltersAssistantRunner(FiltersAssistantRunner runner)
{
    AssistantRunner() = std::move(runner);
}

void RunFiltersAssistant(QWidget* owner, const FiltersAssistantRequest& request)
{
    // An empty std::function tests false, so nothing opens and g_AssistantDefaultValue is left
    // unchanged.
    if (AssistantRunner())
        AssistantRunner()(owner, request);
}

void SetAdvancedEditorRunner(ConditionEditor editor, AdvancedEditorRunner runner)
{
    if (AdvancedEditorRunner* slot = RunnerOf(editor))
        *slot = std::move(runner);
}

bool HasAdvancedEditorRunner(ConditionEditor editor)
{
    const AdvancedEditorRunner* slot = RunnerOf(editor);
    return slot && *slot;
}

void RunAdvancedEditor(QWidget* owner, const ConditionEditorSetup& setup)
{
    if (AdvancedEditorRunner* slot = RunnerOf(setup.Editor); slot && *slot)
        (*slot)(owner, setup);
}
