/*
 * Decides from a filter row's columns which condition editor opens, and prepares its setup.
 * PlanConditionEditor reads the type and tag and fills the base editor directly. Advanced tags 22
 * to 37 go through PlanAdv1 or PlanAdv2, which choose the visible controls and list items. The
 * stored list is then loaded from Condition_Memo, or the hot-cold boxes for 39.
 */
#include "filters/editing/condition_editor_setup.h"

#include "platform/conversions.h"
#include "platform/query.h"

namespace {

// Texts of from to to inclusive, e.g. 0 to 2 gives "0", "1", "2"; the list is empty when from
// exceeds to.
QStringList Numbers(int from, int to)
{
    QStringList items;
    for (int n = from; n <= to; ++n)
        items << QString::number(n);
    return items;
}

QString AdvancedKindName(int tag)
{
    switch (tag) {
    case 22:
        return QStringLiteral("Adv Number Count");
    case 23:
        return QStringLiteral("Adv Number Sum");
    case 24:
        return QStringLiteral("Successive Number Filter");
    case 25:
        return QStringLiteral("Range Filter");
    case 26:
        return QStringLiteral("Number Groups Filter");
    case 27:
        return QStringLiteral("Must Contain the Numbers");
    case 28:
        return QStringLiteral("Locked Numbers");
    case 37:
        return QStringLiteral("Multiple Filter");
    case 38:
        return QStringLiteral("Delete History Drawings");
    case 39:
        return QStringLiteral("Hot-Cold Filter");
    default:
        // Any tag not listed lands here, so 29 gives "Divided by 3" and 36 gives "Divided by 10".
        return QStringLiteral("Divided by %1").arg(tag - 26); // 29 .. 36
    }
}

void PlanAdv1(ConditionEditorSetup& s, int match, int from)
{
    s.Editor = ConditionEditor::Adv1;
    switch (s.Tag) {
    case 22:
    case 23:
    case 24:
        s.ShowSubMeasures = true;
        s.SubMeasureItems = SubMeasureNames(s.Tag, match);
        break;
    case 25:
        s.ShowRange = true;
        // Both range boxes offer 0 up to the game's highest number.
        s.RangeItems = Numbers(0, from);
        break;
    case 26:
        s.ShowNumbers = true;
        break;
    // Only tag 27 reaches here, since the caller sends only tags 22 to 27.
    default: // 27: the numbers alone make the item
        s.ShowNumbers = true;
        s.ShowCondition = false;
        break;
    }
}

void PlanAdv2(ConditionEditorSetup& s)
{
    s.Editor = ConditionEditor::Adv2;
    // Locked Numbers keeps the number-select button but has no assistant and no residue group.
    if (s.Tag == 28) {
        s.ShowAssistant = false;
        return;
    }
    s.ShowResidueGroup = true;
    s.ShowNumberSelect = false;
    if (s.Tag == 37) {
        s.ResidueItems = {QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("2"),
                          QStringLiteral("1")};
        s.ResidueCaption = QStringLiteral("Select multiple: ");
    } else {
        // Tags 29 to 36 list the possible remainders, e.g. 29 divides by 3 and offers 0, 1, 2.
        const int divisor = s.Tag - 26;
        s.ResidueItems = Numbers(0, divisor - 1);
        s.ResidueCaption = QStringLiteral("Select Divided by %1: ").arg(divisor);
    }
}

} // namespace

FilterRowView CurrentFilterRow(const Query& filters)
{
    FilterRowView row;
    row.Type = filters.FieldByName(QStringLiteral("Condition_Type"));
    row.Tag = filters.FieldByName(QStringLiteral("Condition_Tag"));
    row.Name = filters.FieldByName(QStringLiteral("Condition_Name"));
    row.Caption = filters.FieldByName(QStringLiteral("Condition_Caption"));
    row.Condition = filters.FieldByName(QStringLiteral("Condition"));
    row.Memo = filters.FieldByName(QStringLiteral("Condition_Memo"));
    return row;
}

QStringList SubMeasureNames(int tag, int match)
{
    switch (tag) {
    case 22:
        return {QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("High"), QStringLiteral("Low"),
                QStringLiteral("Prime")};
    case 23:
        return {QStringLiteral("Number Sum"),       QStringLiteral("High Numbers Sum"),
                QStringLiteral("Low Numbers Sum"),  QStringLiteral("Odd Numbers Sum"),
                QStringLiteral("Even Numbers Sum"), QStringLiteral("Prime Sum")};
    case 24: {
        QStringList names{QStringLiteral("Successive"),     QStringLiteral("Successive Groups"),
                          QStringLiteral("Odd Successive"), QStringLiteral("Even Successive"),
                          QStringLiteral("Successive 2"),   QStringLiteral("Successive 3")};
        // Successive 4 appears only in a four-position game.
        if (match == 4)
            names << QStringLiteral("Successive 4");
        return names;
    }
    default:
        return {};
    }
}

ConditionEditorSetup PlanConditionEditor(const FilterRowView& row, int match, int from)
{
    ConditionEditorSetup s;
    // A type of exactly "1" marks a base row; any other type is tried as advanced.
    if (row.Type == QLatin1String("1")) {
        s.Tag = StrToInt(row.Tag);
        // Tag is already set, but Editor stays None, so nothing opens.
        if (s.Tag == 41 && match == 3)
            return s; // no thousands digit in a three-position game
        s.Editor = ConditionEditor::Base;
        // Kinds 41 to 44 fix the position list.
        s.PositionsFixed = s.Tag >= 41 && s.Tag <= 44;
        s.Caption = QStringLiteral("Base Filters: ") + row.Name;
        s.FilterValue = row.Condition;
        return s;
    }
    // The advanced kinds are told apart by their tag text exactly as stored.
    int tag = 0;
    // The match is on exact text, so " 22" or "022" opens nothing.
    for (int t = 22; t <= 39 && !tag; ++t)
        if (row.Tag == QString::number(t))
            tag = t;
    if (!tag)
        return s;
    s.Tag = tag;
    s.Caption = AdvancedKindName(tag);
    if (tag <= 27)
        PlanAdv1(s, match, from);
    else if (tag <= 37)
        PlanAdv2(s);
    else
        s.Editor = ConditionEditor::Adv3;
    // Kinds 22 to 37 load the stored list and convert its logical condition to the editor's form;
    // 38 loads nothing, and 39 loads only the hot-cold boxes.
    if (tag <= 37) {
        s.List = ReadConditionMemo(row.Memo);
        s.List.LogicalCondition = DisplayedLogicalCondition(s.List.LogicalCondition);
    } else if (tag == 39) {
        s.ShowHotCold = true;
        s.HotCold = ReadHotColdMemo(row.Memo);
    }
    return s;
}
