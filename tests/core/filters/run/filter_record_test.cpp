/*
 * Tests how filter rows become TFilters_Structure records and how logical conditions are read and
 * judged. ReadLogicalCondition turns AND, OR, empty text or a number list into a combination, and
 * LogicalConditionAccepted is a looser check that trims the words. CombinationHolds judges how
 * many of a group's members were counted. CompileFilterRow builds records from base and advanced
 * rows, throws EFilterRowError naming the filter for faulty rows, and returns no record for other
 * types.
 */
#include "filters/editing/condition_memo.h"
#include "filters/run/filter_compiler.h"
#include "filters/run/filter_record.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

struct ConditionCase
{
    const char* text;
    std::vector<int> combination;
    bool refused;
};

TEST(LogicalCondition, ReadsWordsExactlyAndNumbersThroughTheListReader)
{
    // Only "AND", "OR" and empty text read as words, matched exactly in case and spacing; "null"
    // gives an empty list, and "1  2" is refused like other malformed lists.
    const ConditionCase cases[] = {
        {"AND", {AllMustPass}, false},
        {"", {AllMustPass}, false},
        {"OR", {AnyMayPass}, false},
        {"2 3", {2, 3}, false},
        {"1-3", {1, 2, 3}, false},
        {"null", {}, false},
        {"0", {0}, false},
        {"or", {}, true},
        {"And", {}, true},
        {"AND ", {}, true},
        {" OR", {}, true},
        {"1  2", {}, true},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.refused)
            EXPECT_THROW(ReadLogicalCondition(QString::fromUtf8(c.text)), EConvertError);
        else
            EXPECT_EQ(ReadLogicalCondition(QString::fromUtf8(c.text)), c.combination);
    }
}

TEST(LogicalCondition, StartCheckTrimsOnlyTheWords)
{
    // Words may carry spaces around them, but a number list with a leading space, lowercase words
    // and other text are refused.
    const std::pair<const char*, bool> cases[] = {
        {"AND", true}, {" AND ", true}, {"OR  ", true}, {"and", false}, {"2 3", true},
        {"1-3", true}, {"null", true},  {" 2", false},  {"x", false},
    };
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ(LogicalConditionAccepted(QString::fromUtf8(text)), accepted) << text;
}

TEST(CombinationRule, JudgesCountsOfAGroup)
{
    struct Case
    {
        std::vector<int> combination;
        int members, counted;
        bool holds;
    };
    // AllMustPass needs every member counted and holds for an empty group, while AnyMayPass needs
    // at least one and fails an empty group. A number list holds when the count is one of its
    // numbers, and an empty list never holds. A sentinel followed by a number changes the outcome,
    // as the last two pairs show.
    const Case cases[] = {
        {{AllMustPass}, 3, 3, true},
        {{AllMustPass}, 3, 2, false},
        {{AllMustPass}, 0, 0, true},
        {{AnyMayPass}, 3, 1, true},
        {{AnyMayPass}, 3, 0, false},
        {{AnyMayPass}, 0, 0, false},
        {{0}, 0, 0, true},
        {{3}, 4, 3, true},
        {{3}, 4, 4, false},
        {{2, 3}, 4, 2, true},
        {{}, 2, 0, false},
        {{AnyMayPass, 1}, 3, 2, false},
        {{AnyMayPass, 1}, 3, 1, true},
        {{AllMustPass, 0}, 2, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombinationHolds(c.combination, c.members, c.counted), c.holds)
            << "members " << c.members << " counted " << c.counted;
}

TEST(FilterRecord, CopiesShareNothing)
{
    // Changing the copy's values, an item set and its hit count leaves the original unchanged.
    TFilters_Structure a;
    a.Values = {1, 2};
    a.ItemSets = {{1}, {2, 3}};
    a.Caption = QStringLiteral("Odd");
    TFilters_Structure b = a;
    b.Values.push_back(9);
    b.ItemSets[1].push_back(4);
    b.HitCount = 5;
    EXPECT_EQ(a.Values, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.ItemSets[1], (std::vector<int>{2, 3}));
    EXPECT_EQ(a.HitCount, 0);
}

// A row of type and tag 1 captioned "Odd", checked, with condition, positions and hold varying by
// test.
FilterRow BaseRow(const char* condition, const char* positions = "1 2 3", const char* hold = "1")
{
    FilterRow row;
    row.Checked = QStringLiteral("1");
    row.Condition_Caption = QStringLiteral("Odd");
    row.Condition_Type = QStringLiteral("1");
    row.Condition_Tag = QStringLiteral("1");
    row.Condition = QString::fromUtf8(condition);
    row.IncludePos = QString::fromUtf8(positions);
    row.HoldRemove = QString::fromUtf8(hold);
    return row;
}

TEST(FilterRowCompilation, BaseRowGivesValuesPositionsAndHold)
{
    // Values keep their order and duplicates, and positions keep their given order.
    const auto record = CompileFilterRow(BaseRow("2 2 1", "3 1", "1"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Values, (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(record->Positions, (std::vector<int>{3, 1}));
    EXPECT_TRUE(record->Allowed.Contains(1));
    EXPECT_FALSE(record->Allowed.Contains(0));
    EXPECT_EQ(record->Tag, 1);
    EXPECT_EQ(record->Type, 1);
    EXPECT_EQ(record->Caption, QStringLiteral("Odd"));
    EXPECT_TRUE(record->Hold);
    // Only exactly "1" sets Hold; "0", empty text and " 1" do not.
    for (const char* hold : {"0", "", " 1"})
        EXPECT_FALSE(CompileFilterRow(BaseRow("1", "1", hold))->Hold) << hold;
}

TEST(FilterRowCompilation, FaultyRowsNameTheFilter)
{
    struct Case
    {
        FilterRow row;
        EFilterRowError::Reason reason;
    };
    FilterRow badTag = BaseRow("1");
    badTag.Condition_Tag = QStringLiteral("x");
    FilterRow emptyAdvanced = BaseRow("");
    emptyAdvanced.Condition_Type = QStringLiteral("3");
    emptyAdvanced.Condition_Memo = QStringLiteral("1 2[1 ][1]|$0AND");
    // An empty condition is reported as empty even when an advanced row's memo holds entries.
    // Unreadable values, positions that are blank after trimming, and a non-numeric tag are
    // reported as format errors.
    const Case cases[] = {
        {BaseRow(""), EFilterRowError::Reason::EmptyCondition},
        {emptyAdvanced, EFilterRowError::Reason::EmptyCondition},
        {BaseRow("1 a"), EFilterRowError::Reason::FormatError},
        {BaseRow("1  2"), EFilterRowError::Reason::FormatError},
        {BaseRow("1", " "), EFilterRowError::Reason::FormatError}, // positions after clearing
        {badTag, EFilterRowError::Reason::FormatError},
    };
    for (const Case& c : cases) {
        // A row that compiles fails the test; a thrown error must carry the expected reason and a
        // message built from the caption.
        try {
            CompileFilterRow(c.row);
            ADD_FAILURE() << "accepted " << c.row.Condition.toStdString();
        } catch (const EFilterRowError& e) {
            EXPECT_EQ(e.Why(), c.reason);
            EXPECT_EQ(e.Message(), c.reason == EFilterRowError::Reason::EmptyCondition
                                       ? QStringLiteral("Filter Name: [Odd] condition is empty!")
                                       : QStringLiteral("Filter Name: [Odd] condition format error!"));
        }
    }
}

TEST(FilterRowCompilation, AnAdvancedListWithNoEntriesIsAFormatError)
{
    // What an editor stores on OK with no entries: a ticked filter must not pass every ticket.
    FilterRow noEntries = BaseRow("......");
    noEntries.Condition_Caption = QStringLiteral("Divided by 3");
    noEntries.Condition_Type = QStringLiteral("3");
    noEntries.Condition_Tag = QStringLiteral("29");
    // The empty list is stored as "$0AND", and it must be a format error rather than a filter that
    // passes every ticket.
    noEntries.Condition_Memo = ConditionMemoText({}, false, QStringLiteral("AND"));
    try {
        CompileFilterRow(noEntries);
        ADD_FAILURE() << "accepted an empty list";
    } catch (const EFilterRowError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Filter Name: [Divided by 3] condition format error!"));
    }
}

TEST(FilterRowCompilation, AdvancedRowsKeepValuesEmptyAndOtherTypesGiveNoRecord)
{
    // The condition text is not empty, so the row gets past the empty check; Values, Positions and
    // ItemSets stay empty.
    FilterRow advanced = BaseRow("......");
    advanced.Condition_Type = QStringLiteral("2");
    advanced.Condition_Tag = QStringLiteral("22");
    advanced.Condition_Memo = QStringLiteral("Odd[1 2 ][1]|$1AND");
    const auto record = CompileFilterRow(advanced);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->Values.empty());
    EXPECT_TRUE(record->Positions.empty());
    EXPECT_TRUE(record->ItemSets.empty());
    EXPECT_EQ(record->Type, 2);
    EXPECT_EQ(record->Tag, 22);

    FilterRow other = BaseRow("1");
    // Type "4" yields an empty result rather than an error.
    other.Condition_Type = QStringLiteral("4");
    EXPECT_FALSE(CompileFilterRow(other));
}

} // namespace
