#pragma once

#include "filters/editing/condition_memo.h"

#include <QString>
#include <QStringList>
#include <vector>

class Query;

// Which condition editor a filter row opens, and how that editor is set up for the
// row's kind: its caption (by which the advanced editors tell their kinds apart), which
// of its controls show, the items of its choice lists and the stored condition loaded
// into it. The window code only applies this to the editor's controls.

enum class ConditionEditor
{
    None, // the row opens nothing
    Base, // TbasefiltersForm: kinds 1 to 21 and 41 to 56
    Adv1, // Tadv1Form: composite and set kinds 22 to 27
    Adv2, // Tadv2Form: number-set kinds 28 to 37
    Adv3, // Tadv3Form: "Delete History Drawings" and "Hot-Cold Filter"
};

// The columns of a Filters row that decide the editor and fill it.
struct FilterRowView
{
    QString Type;
    QString Tag;
    QString Name;
    QString Caption;
    QString Condition;
    QString Memo;
};

// The current row of a Filters query.
FilterRowView CurrentFilterRow(const Query& filters);

struct ConditionEditorSetup
{
    ConditionEditor Editor = ConditionEditor::None;
    int Tag = 0;
    QString Caption;

    // Base editor: the value field's text, and whether the position list is fixed.
    QString FilterValue;
    bool PositionsFixed = false;

    // Composite and set editor.
    bool ShowSubMeasures = false; // fnameRzComboBox, seLabel
    QStringList SubMeasureItems;  // first item selected
    bool ShowRange = false;       // Intervalt1ComboBox, Intervalt2ComboBox and their labels
    QStringList RangeItems;       // "0" .. From for both boxes
    int RangeLowIndex = 0;
    int RangeHighIndex = 4;
    bool ShowNumbers = false;  // RzEdit1, numberLabel, senumberRzBitBtn
    bool ShowCondition = true; // fconditionEdit, tjLabel, Label4, assitBtn

    // Number-set editor.
    bool ShowResidueGroup = false; // residueCheckGroup
    QStringList ResidueItems;
    QString ResidueCaption;
    bool ShowAssistant = true;    // assitBtn
    bool ShowNumberSelect = true; // senumberRzBitBtn

    // Drawings editor: the hot-cold controls show only for "Hot-Cold Filter".
    bool ShowHotCold = false;

    // The stored condition: the list of kinds 22 to 37 (its logical condition as the
    // editor shows it), the boxes of kind 39.
    ConditionListContent List;
    HotColdContent HotCold;
};

// The editor and its setup for a row, in a game of match positions whose highest number
// is from. A base row's tag must be a number and a stored list of kinds 22 to 37 must
// carry a flag digit; otherwise EConvertError is raised and no editor opens.
ConditionEditorSetup PlanConditionEditor(const FilterRowView& row, int match, int from);

// The sub-measures the composite editor offers for kinds 22 to 24, in its order.
QStringList SubMeasureNames(int tag, int match);
