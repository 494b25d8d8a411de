#pragma once

#include "filters/editing/assistant_measure.h"
#include "filters/editing/condition_editor_setup.h"

#include <functional>
#include <QString>
#include <utility>
#include <vector>

class QWidget;

// The windows that the condition editors open and that live in their own units: the
// Filters Assistant and the advanced condition editors. Each unit installs the routine
// that creates, sets up and shows its window modally; until one is installed the call
// opens nothing and changes nothing.

// What an editor hands the Filters Assistant.
struct FiltersAssistantRequest
{
    int FilterTag = 0;
    QString CaptionSuffix;                           // appended to the assistant's own caption
    bool ShowPositions = true;                       // false hides its positions label and list
    std::vector<std::pair<QString, bool>> Positions; // item texts and ticks
    AssistantEditorSettings Editor;                  // an advanced editor's choices (kinds 22 to 37)
};

using FiltersAssistantRunner = std::function<void(QWidget* owner, const FiltersAssistantRequest& request)>;
void SetFiltersAssistantRunner(FiltersAssistantRunner runner);
// Shows the assistant modally over owner; its proposal is left in g_AssistantDefaultValue.
void RunFiltersAssistant(QWidget* owner, const FiltersAssistantRequest& request);

// An advanced editor (Tadv1Form, Tadv2Form or Tadv3Form) set up as the plan says, shown
// modally over owner; it writes the current Filters row itself on OK.
using AdvancedEditorRunner = std::function<void(QWidget* owner, const ConditionEditorSetup& setup)>;
void SetAdvancedEditorRunner(ConditionEditor editor, AdvancedEditorRunner runner);
bool HasAdvancedEditorRunner(ConditionEditor editor);
void RunAdvancedEditor(QWidget* owner, const ConditionEditorSetup& setup);
