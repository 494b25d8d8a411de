/*
 * Checks PlanConditionEditor, which turns a filter row's type, tag, name, condition and memo, plus
 * a match count and a from value, into a ConditionEditorSetup. The setup says which editor opens
 * and how it is filled. Row gives every case the same name and condition, so each test varies only
 * the type, tag and memo. The cases cover base rows with tag-dependent position locking, each
 * advanced tag's caption and item lists, and loading the stored memo into list or hot-cold
 * content, including refusals by exception.
 */
#include "filters/editing/condition_editor_setup.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

// The condition keeps its surrounding spaces, so a test can check that FilterValue is passed
// through untrimmed while the caption is built from the name.
FilterRowView Row(const QString& type, const QString& tag, const QString& memo = QString())
{
    FilterRowView row;
    row.Type = type;
    row.Tag = tag;
    row.Name = QStringLiteral("Sum Name");
    row.Condition = QStringLiteral(" 10-20 ");
    row.Memo = memo;
    return row;
}

TEST(ConditionEditorPlan, BaseRowsOpenTheBaseEditor)
{
    // Type "1" selects the base editor; 4 and 9 are the match and from arguments used throughout
    // these tests.
    const ConditionEditorSetup sum = PlanConditionEditor(Row("1", "6"), 4, 9);
    EXPECT_EQ(sum.Editor, ConditionEditor::Base);
    EXPECT_EQ(sum.Caption, QStringLiteral("Base Filters: Sum Name"));
    EXPECT_EQ(sum.FilterValue, QStringLiteral(" 10-20 "));
    EXPECT_FALSE(sum.PositionsFixed);

    // Each case pairs a tag and match count with the expected editor and position locking; tag
    // "41" opens no editor under match 3 but opens a fixed-position base editor under match 4.
    struct
    {
        const char* tag;
        int match;
        ConditionEditor editor;
        bool fixed;
    } const cases[] = {
        {"41", 3, ConditionEditor::None, false}, {"41", 4, ConditionEditor::Base, true},
        {"42", 3, ConditionEditor::Base, true},  {"44", 4, ConditionEditor::Base, true},
        {"45", 4, ConditionEditor::Base, false}, {"56", 3, ConditionEditor::Base, false},
    };
    for (const auto& c : cases) {
        const ConditionEditorSetup s = PlanConditionEditor(Row("1", c.tag), c.match, 9);
        EXPECT_EQ(s.Editor, c.editor) << c.tag << " in " << c.match;
        EXPECT_EQ(s.PositionsFixed, c.fixed) << c.tag;
    }
    // A tag that does not read as a number is refused with EConvertError rather than opening no
    // editor.
    EXPECT_THROW(PlanConditionEditor(Row("1", "six"), 4, 9), EConvertError);
}

TEST(ConditionEditorPlan, AdvancedKindsGetTheirCaptionAndItems)
{
    // Advanced rows are type "3", and match and from default to 4 and 9, so each call varies only
    // the tag.
    const auto plan = [](const char* tag, int match = 4, int from = 9) {
        return PlanConditionEditor(Row("3", tag), match, from);
    };
    EXPECT_EQ(plan("22").Caption, QStringLiteral("Adv Number Count"));
    EXPECT_EQ(plan("22").SubMeasureItems.join(u','), QStringLiteral("Odd,Even,High,Low,Prime"));
    EXPECT_EQ(plan("23").SubMeasureItems.size(), 6);
    // Tag "24" gives six sub-measure items under both match counts; under match 4 the last of them
    // reads "Successive 4".
    EXPECT_EQ(plan("24", 3).SubMeasureItems.size(), 6);
    EXPECT_EQ(plan("24", 4).SubMeasureItems.last(), QStringLiteral("Successive 4"));

    // With from 9 the range list holds the ten items 0 through 9, and the low and high indexes
    // start on "0" and "4".
    const ConditionEditorSetup range = plan("25", 4, 9);
    EXPECT_EQ(range.Editor, ConditionEditor::Adv1);
    EXPECT_TRUE(range.ShowRange);
    EXPECT_FALSE(range.ShowSubMeasures);
    EXPECT_EQ(range.RangeItems.join(u' '), QStringLiteral("0 1 2 3 4 5 6 7 8 9"));
    EXPECT_EQ(range.RangeItems.value(range.RangeLowIndex), QStringLiteral("0"));
    EXPECT_EQ(range.RangeItems.value(range.RangeHighIndex), QStringLiteral("4"));

    EXPECT_TRUE(plan("26").ShowNumbers);
    EXPECT_TRUE(plan("26").ShowCondition);
    EXPECT_EQ(plan("27").Caption, QStringLiteral("Must Contain the Numbers"));
    EXPECT_FALSE(plan("27").ShowCondition);

    const ConditionEditorSetup locked = plan("28");
    EXPECT_EQ(locked.Editor, ConditionEditor::Adv2);
    EXPECT_EQ(locked.Caption, QStringLiteral("Locked Numbers"));
    EXPECT_FALSE(locked.ShowResidueGroup);
    EXPECT_FALSE(locked.ShowAssistant);

    const ConditionEditorSetup by3 = plan("29");
    EXPECT_EQ(by3.Caption, QStringLiteral("Divided by 3"));
    EXPECT_EQ(by3.ResidueItems.join(u' '), QStringLiteral("0 1 2"));
    EXPECT_EQ(by3.ResidueCaption, QStringLiteral("Select Divided by 3: "));
    EXPECT_FALSE(by3.ShowNumberSelect);
    const ConditionEditorSetup by10 = plan("36");
    EXPECT_EQ(by10.Caption, QStringLiteral("Divided by 10"));
    EXPECT_EQ(by10.ResidueItems.size(), 10);
    EXPECT_EQ(by10.ResidueCaption, QStringLiteral("Select Divided by 10: "));
    EXPECT_EQ(plan("37").ResidueItems.join(u' '), QStringLiteral("7 5 3 2 1"));
    EXPECT_EQ(plan("37").ResidueCaption, QStringLiteral("Select multiple: "));

    EXPECT_EQ(plan("38").Editor, ConditionEditor::Adv3);
    EXPECT_EQ(plan("38").Caption, QStringLiteral("Delete History Drawings"));
    EXPECT_FALSE(plan("38").ShowHotCold);
    EXPECT_EQ(plan("39").Caption, QStringLiteral("Hot-Cold Filter"));
    EXPECT_TRUE(plan("39").ShowHotCold);

    // Tags are matched as written: " 22" and "022" open no editor even though both would read as
    // 22, and an empty tag opens none either.
    for (const char* tag : {"21", "40", "41", " 22", "022", ""})
        EXPECT_EQ(plan(tag).Editor, ConditionEditor::None) << tag;
}

TEST(ConditionEditorPlan, LoadsTheStoredCondition)
{
    // The memo is split at the bars into entries, the digit after $ ticks the logical box, and the
    // rest is the logical condition.
    const ConditionEditorSetup list =
        PlanConditionEditor(Row("2", "22", "Odd[1 2 3 ][1-2]|Low[1 2 ][0]|$1OR"), 4, 9);
    EXPECT_EQ(list.List.Entries, (QStringList{"Odd[1 2 3 ][1-2]", "Low[1 2 ][0]"}));
    EXPECT_TRUE(list.List.LogicalChecked);
    EXPECT_EQ(list.List.LogicalCondition, QStringLiteral("OR"));
    // An advanced row with an empty memo leaves the list unloaded.
    EXPECT_FALSE(PlanConditionEditor(Row("3", "26"), 4, 9).List.Loaded);
    // The old shorthand opens as the word the filtering run reads.
    EXPECT_EQ(PlanConditionEditor(Row("3", "25", "0-4[1 ][1]|$1&&"), 4, 9).List.LogicalCondition,
              QStringLiteral("AND"));

    // A list whose flag cannot be read opens no editor.
    EXPECT_THROW(PlanConditionEditor(Row("3", "37", "7[1 ][1]|$AND"), 4, 9), EConvertError);
    // The drawings editor keeps its own range whatever the row holds.
    EXPECT_NO_THROW(PlanConditionEditor(Row("3", "38", "not a list$"), 4, 9));

    // Tag "39" reads the memo as a hot item and a cold item rather than as a list.
    const ConditionEditorSetup hotCold =
        PlanConditionEditor(Row("3", "39", "01 05[1 2 3 ][1-2]|03 08[1 2 3 ][0]|"), 4, 9);
    EXPECT_EQ(hotCold.HotCold.HotNumbers, QStringLiteral("01 05"));
    EXPECT_EQ(hotCold.HotCold.ColdCondition, QStringLiteral("0"));
}

} // namespace
