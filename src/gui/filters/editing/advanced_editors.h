#pragma once

// Installs the composite and set editor, the number-set editor and the drawings editor
// as the editors the condition-editor dispatch opens for the advanced filter kinds.
void InstallAdvancedConditionEditors();
