/*
 * Covers the parts the condition editors share. It turns stored IncludePos text into position
 * ticks, builds the range popup menu texts and maps the digit-place kinds to their assistant
 * chart. It also checks the writers that store a condition or a condition list into the current
 * Filters row. The writer test runs on a database inside a TempProgramFolder, opened as a named
 * SQLite connection and closed at the end.
 */
#include "filters/editing/base_condition.h"
#include "filters/editing/condition_memo.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>

namespace {

// There is one tick per position, match plus bouns of them. Blank text ticks the first match
// positions and leaves the bonus unticked. Listed numbers tick their positions, and numbers
// outside the range, like 7 and 0, are skipped.
TEST(BaseCondition, PositionTicksFollowTheStoredPositions)
{
    struct
    {
        const char* stored;
        int match, bouns;
        std::vector<bool> ticks;
    } const cases[] = {
        {"", 4, 1, {true, true, true, true, false}},
        {"  ", 3, 1, {true, true, true, false}},
        {"2 7", 4, 1, {false, true, false, false, false}},
        {" 0 5 ", 4, 1, {false, false, false, false, true}},
        {"1-3", 3, 0, {true, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncludePosTicks(QString::fromLatin1(c.stored), c.match, c.bouns), c.ticks) << c.stored;
    // Non-numeric stored positions raise EConvertError.
    EXPECT_THROW(IncludePosTicks(QStringLiteral("1 x"), 4, 1), EConvertError);
}

TEST(BaseCondition, RangeMenuSpansZeroToTheDrawnPositions)
{
    // After Copy, Past and a separator, each upper bound from n down to 1 lists every lower bound
    // below it, followed by a separator. For 3 this gives 3 + 4 + 3 + 2 = 12 texts.
    EXPECT_EQ(ConditionRangeMenuTexts(4).join(u','),
              QStringLiteral("Copy,Past,-,0-4,1-4,2-4,3-4,-,0-3,1-3,2-3,-,0-2,1-2,-,0-1,-"));
    EXPECT_EQ(ConditionRangeMenuTexts(3).size(), 12);
}

TEST(BaseCondition, PositionDigitKindsChartTheirDigitPlace)
{
    // Kind 41 charts filter tag 100 and kind 43 tag 102; kinds outside the digit places get no
    // assistant.
    EXPECT_EQ(PositionDigitAssistant(41)->FilterTag, 100);
    EXPECT_EQ(PositionDigitAssistant(43)->FilterTag, 102);
    EXPECT_EQ(PositionDigitAssistant(43)->CaptionSuffix, QStringLiteral(" - Ten"));
    EXPECT_EQ(PositionDigitAssistant(44)->CaptionSuffix, QStringLiteral(" - Units"));
    EXPECT_FALSE(PositionDigitAssistant(6).has_value());
    EXPECT_FALSE(PositionDigitAssistant(40).has_value());
}

// The writers change only their own columns of the current row.
TEST(BaseCondition, WritersTouchOnlyTheirColumns)
{
    TempProgramFolder folder;
    const QString connection = QStringLiteral("writers");
    OpenSqliteConnection(connection, folder.File(QStringLiteral("Data/Corvandrel_data.mdb")));
    {
        Query q(connection);
        q.SetSQL(QStringLiteral("select * from Filters where Condition_Tag = '6' or Condition_Tag = '22'"));
        q.Open();
        // Rows for tags 6 and 22; First is checked below as the tag-6 row, matching the check
        // query's ID order.
        ASSERT_EQ(q.RecordCount(), 2);
        q.First();
        // Checked and HoldRemove are set first so the checks can show the writers leave them
        // alone.
        q.Edit();
        q.SetFieldByName(QStringLiteral("Checked"), QStringLiteral("1"));
        q.SetFieldByName(QStringLiteral("HoldRemove"), QStringLiteral("0"));
        q.Post();
        // The condition is stored as given, spaces included, with its IncludePos, and
        // Condition_Memo is left empty.
        WriteBaseCondition(q, QStringLiteral(" 10-20 "), QStringLiteral("1 2"));
        q.Next();
        // A list stores kConditionListMarker as its condition and the list text in Condition_Memo.
        WriteConditionList(q, QStringLiteral("Odd[1 ][1]|$0AND"), QStringLiteral("1"));

        Query check(connection);
        check.SetSQL(
            QStringLiteral("select Condition_Tag, Condition, IncludePos, Condition_Memo, Checked, HoldRemove "
                           "from Filters where Condition_Tag = '6' or Condition_Tag = '22' order by ID"));
        check.Open();
        check.First();
        EXPECT_EQ(check.Field(1), QStringLiteral(" 10-20 "));
        EXPECT_EQ(check.Field(2), QStringLiteral("1 2"));
        EXPECT_EQ(check.Field(3), QString());
        // Checked and HoldRemove are joined, so "10" means both still hold what was posted.
        EXPECT_EQ(check.Field(4) + check.Field(5), QStringLiteral("10"));
        check.Next();
        EXPECT_EQ(check.Field(1), kConditionListMarker);
        EXPECT_EQ(check.Field(2), QStringLiteral("1"));
        EXPECT_EQ(check.Field(3), QStringLiteral("Odd[1 ][1]|$0AND"));

        // Without positions the row's IncludePos stays as it was.
        WriteConditionList(q, QStringLiteral("|$1OR"), std::nullopt);
        // Reopening reloads the rows, and Last is the tag-22 row in ID order.
        check.Close();
        check.Open();
        check.Last();
        EXPECT_EQ(check.Field(2), QStringLiteral("1"));
        EXPECT_EQ(check.Field(3), QStringLiteral("|$1OR"));
    }
    CloseSqliteConnection(connection);
}

} // namespace
