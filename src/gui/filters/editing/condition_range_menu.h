#pragma once

class QAction;
class QLineEdit;
class QMenu;

// The pop-up menu over a condition field: "Copy", "Past" and the ready-made ranges.

// Empties the menu and adds the entries for `match` drawn numbers, "-" as a separator.
void FillConditionRangeMenu(QMenu* menu, int match);
// Acts on a chosen entry: copies or pastes the whole field, or puts the range in it.
void ApplyConditionRangeItem(QLineEdit* field, const QAction* item);
