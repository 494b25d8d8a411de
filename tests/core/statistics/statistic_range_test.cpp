/*
 * Tests how a span of history lines is chosen by place and how analysis rows are written to and
 * read back from SQLite tables. Each history line is a key, a space, then the numbers text. The
 * range tests check the keys picked, and that From and To are clamped to the history. The table
 * fixture opens a named connection on a temporary data file before each test and closes it after.
 * Each table test recomputes or replaces a table and reads it back through Query. The last tests
 * cover NULL versus empty text across consecutive inserts, an insert that fails and is not
 * committed, and rows kept from a recompute matching what a query reads.
 */
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "statistics/analysis_table.h"
#include "statistics/drawing_range.h"
#include "statistics/statistic_pages.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

QStringList History(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("1/%1/2020 %2 %3 %4").arg(i).arg(i % 10).arg((i * 3) % 10).arg((i * 7) % 10);
    return lines;
}

// Keeps only the key of each selected row, so range tests compare which drawings were picked.
QStringList Keys(const std::vector<DrawingRangeRow>& rows)
{
    QStringList keys;
    for (const DrawingRangeRow& r : rows)
        keys << r.key;
    return keys;
}

TEST(DrawingRange, RunsFromTheFromDrawingToTheToDrawingByTheirPlaces)
{
    const QStringList lines = History(100);
    // Places count from 0: LastDrawingsFromIndex(100, 30) is 70, so places 70 to 99 give the
    // thirty drawings from 1/71/2020.
    const std::vector<DrawingRangeRow> last30 = SelectDrawingRange(lines, LastDrawingsFromIndex(100, 30), 99);
    ASSERT_EQ(last30.size(), 30u);
    EXPECT_EQ(last30.front().key, QStringLiteral("1/71/2020"));
    EXPECT_EQ(last30.front().numbers, QStringLiteral("1 3 7"));
    EXPECT_EQ(SelectDrawingRange(lines, 49, 49).size(), 1u) << "From equal to To is one drawing";

    struct Case
    {
        int from;
        int to;
        QStringList keys;
    };
    const QStringList five = History(5);
    // From is raised to 0 and To lowered to the last place; a From after To or past the last place
    // yields nothing.
    const Case cases[] = {
        {1, 3, {"1/2/2020", "1/3/2020", "1/4/2020"}},
        {2, 2, {"1/3/2020"}},
        {3, 1, {}},                        // To before From
        {-8, 1, {"1/1/2020", "1/2/2020"}}, // a start before the first drawing
        {3, 9, {"1/4/2020", "1/5/2020"}},  // a To past the last drawing
        {5, 9, {}},                        // From past the last drawing
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(SelectDrawingRange(five, c.from, c.to)), c.keys) << c.from << " to " << c.to;
    // With fewer drawings than asked for, the start is 0 rather than negative.
    EXPECT_EQ(LastDrawingsFromIndex(12, 30), 0);
    EXPECT_EQ(LastDrawingsFromIndex(100, 20), 80);
}

TEST(DrawingRange, TwoDrawingsOnOneDateAreTwoDrawings)
{
    // A line without a space becomes a drawing with an empty key whose numbers text is the whole
    // line.
    const QStringList lines{"1/26/1982 1 2 3", "1/27/1982 4 5 6", "1/27/1982 7 8 9", "1/28/1982 0 0 0",
                            "nokey"};
    // From on the second drawing of 1/27/1982: that drawing and the two after it.
    const std::vector<DrawingRangeRow> rows = SelectDrawingRange(lines, 2, 4);
    EXPECT_EQ(Keys(rows), (QStringList{"1/27/1982", "1/28/1982", ""}));
    EXPECT_EQ(rows[0].numbers, QStringLiteral("7 8 9"));
    EXPECT_EQ(rows[2].numbers, QStringLiteral("nokey"));
    // The whole history counts every drawing, the repeated date included.
    EXPECT_EQ(SelectDrawingRange(lines, 0, 4).size(), 5u);
    EXPECT_EQ(DrawingKeys(lines), (QStringList{"1/26/1982", "1/27/1982", "1/27/1982", "1/28/1982", ""}));
}

// The connection is opened on the data file in the temporary folder before each test and closed
// after it, so each test starts from the folder's own file.
class AnalysisTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenSqliteConnection(kConnection, folder.File(QStringLiteral("Data/Corvandrel_data.mdb")));
    }
    void TearDown() override { CloseSqliteConnection(kConnection); }

    // Reads a table through Query as text, one list of field texts per record, in the order the
    // query returns them.
    std::vector<QStringList> Rows(const QString& table)
    {
        Query q(kConnection);
        q.SetSQL(QStringLiteral("select * from ") + table);
        q.Open();
        std::vector<QStringList> rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row << q.Field(i);
            rows.push_back(row);
        }
        return rows;
    }

    const QString kConnection = QStringLiteral("stat");
    TempProgramFolder folder;
};

TEST_F(AnalysisTableTest, WritesTheMeasuredRangeOverThePreviousRows)
{
    const QStringList lines{"1/1/2020 2 4 6", "1/2/2020 1 2 7", "1/3/2020 9 9 9"};
    // A stale row is seeded first, so the recompute is seen to replace the table's rows rather
    // than add to them.
    ReplaceAnalysisTableRows(kConnection, "OddEven", {{"old", "1 1 1"}});
    // From 1 to 2 covers the second and third lines, so two rows are written and 2 is returned.
    EXPECT_EQ(RecomputeStatisticTable(kConnection, "OddEven", kPageOddEven, lines, 1, 2, {1, 2, 3}, 9), 2);
    const auto rows = Rows("OddEven");
    ASSERT_EQ(rows.size(), 2u);
    // Row 0 matches the hand-computed OddEven case for "1 2 7"; the "9 9 9" row has the all-odd
    // pattern "111".
    EXPECT_EQ(rows[0], (QStringList{"1/2/2020", "1 2 7", "1 7 ", "2 ", "2", "1", "8", "2", "101"}));
    EXPECT_EQ(rows[1][8], QStringLiteral("111"));

    // The report page refills the table it is given with the range alone.
    EXPECT_EQ(RecomputeStatisticTable(kConnection, "OddEven", kPageHitsSkip, lines, 0, 2, {1, 2}, 9), 3);
    // The page's own fields now hold empty text instead of the earlier measures.
    EXPECT_EQ(Rows("OddEven")[0], (QStringList{"1/1/2020", "2 4 6", "", "", "", "", "", "", ""}));
}

TEST_F(AnalysisTableTest, EachRowHoldsOnlyItsOwnDigitsInAWideTable)
{
    const QStringList lines{"1/1/2020 1 2 3", "1/2/2020 4 5 6", "1/3/2020 4 5 6", "1/4/2020 1 2"};
    // The two "4 5 6" lines fill the same columns, and the short line "1 2" fills only its first
    // two blocks.
    RecomputeStatisticTable(kConnection, "DrawingsDistributing", kPageDrawingsDistributing, lines, 0, 3,
                            {1, 2, 3}, 9);
    const auto rows = Rows("DrawingsDistributing");
    ASSERT_EQ(rows.size(), 4u);
    // Each entry is 2 + 10 × block + digit, so 14 is block 1 digit 2. A -1 marks a block with no
    // digit, and (f - 2) % 10 gives back the digit text expected there.
    const int filled[4][3] = {{3, 14, 25}, {6, 17, 28}, {6, 17, 28}, {3, 14, -1}};
    for (int r = 0; r < 4; ++r) {
        // 82 fields are the key, the numbers and eight blocks of ten.
        QStringList expected(82);
        // section splits at the first space: the key comes before it and the numbers text after
        // it.
        expected[0] = lines[r].section(u' ', 0, 0);
        expected[1] = lines[r].section(u' ', 1);
        for (const int f : filled[r])
            if (f >= 0)
                expected[f] = QString::number((f - 2) % 10);
        EXPECT_EQ(rows[static_cast<std::size_t>(r)], expected) << "row " << r;
    }
}

TEST_F(AnalysisTableTest, ADrawingThatCannotBeReadLeavesTheRangeWithoutMeasures)
{
    const QStringList lines{"1/1/2020 2 4 6", "1/2/2020 1 x 7"};
    // The "x" stops the measuring, yet the table is still refilled with both range rows.
    EXPECT_THROW(RecomputeStatisticTable(kConnection, "SumA", kPageSum, lines, 0, 1, {1, 2, 3}, 9),
                 EConvertError);
    const auto rows = Rows("SumA");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], QStringLiteral("1 x 7"));
    // The readable first drawing has no measures either: its field 2 holds no text.
    EXPECT_EQ(rows[0][2], QString());
}

TEST_F(AnalysisTableTest, KeepsEmptyTextsApartFromMissingFieldsRowAfterRow)
{
    // A raw Qt query on the same connection creates a table with a NOT NULL column, so NULL can be
    // told apart from empty text.
    QSqlQuery setup(QSqlDatabase::database(kConnection, false));
    ASSERT_TRUE(setup.exec(QStringLiteral("create table Scratch (a text, b text, c text not null)")));
    ReplaceAnalysisTableRows(kConnection, "Scratch", {{"old", "", "kept"}});

    // Each row differs from the one before in a single way: a field that stays bound
    // from the previous insert must still be written as this row has it.
    const AnalysisRows rows{
        {"1", "", "x"},           {"1", QString(), "x"}, {"1", "", "x"},
        {"", "", "x", "dropped"}, {"2", "", "x"},        {"2", "", QString()},
    };
    {
        // The fourth row's extra field is dropped, as the stored rows show later, and the last row
        // puts NULL into c, which must raise.
        AnalysisTableWriter writer(kConnection, "Scratch");
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            writer.Add(rows[i]);
        try {
            writer.Add(rows.back());
            ADD_FAILURE() << "a NULL in a NOT NULL field was written";
        } catch (const EDatabaseError& e) {
            // The message joins the table name, the database file path and the driver's own text,
            // in that order.
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Cannot fill Scratch in the database %1: NOT NULL constraint failed: "
                                     "Scratch.c Unable to fetch row")
                          .arg(folder.File(QStringLiteral("Data/Corvandrel_data.mdb"))));
        }
        // Never committed: the table keeps its rows.
    }
    EXPECT_EQ(Rows("Scratch"), (std::vector<QStringList>{{"old", "", "kept"}}));

    // All rows except the NULL one are written through ReplaceAnalysisTableRows; coalesce then
    // shows which fields were stored as NULL.
    ReplaceAnalysisTableRows(kConnection, "Scratch", {rows.begin(), rows.end() - 1});
    ASSERT_TRUE(setup.exec(QStringLiteral("select coalesce(a, 'NULL'), coalesce(b, 'NULL'), c from Scratch "
                                          "order by rowid")));
    std::vector<QStringList> stored;
    while (setup.next())
        stored.push_back({setup.value(0).toString(), setup.value(1).toString(), setup.value(2).toString()});
    // Only the QString() field is stored as NULL; the empty strings bound just before and after it
    // stay empty.
    EXPECT_EQ(stored,
              (std::vector<QStringList>{
                  {"1", "", "x"}, {"1", "NULL", "x"}, {"1", "", "x"}, {"", "", "x"}, {"2", "", "x"}}));
}

TEST_F(AnalysisTableTest, KeptRowsAreTheRowsAQueryReadsBackAndEditsInPlace)
{
    // The third line is short and the fourth cannot be read. OddEven and DrawingsDistributing
    // measure places 0 to 2, while SumA up to place 3 throws and keeps the range rows alone.
    const QStringList lines{"1/1/2020 2 4 6", "1/2/2020 1 2 7", "1/3/2020 9 9", "1/4/2020 1 x 7"};
    struct Case
    {
        const char* table;
        int page;
        int to;            // index of the last drawing of the range
        bool convertError; // the range rows alone are kept
    };
    const Case cases[] = {{"OddEven", kPageOddEven, 2, false},
                          {"DrawingsDistributing", kPageDrawingsDistributing, 2, false},
                          {"SumA", kPageSum, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString select = QStringLiteral("select * from ") + QString::fromLatin1(c.table);
        ReplaceAnalysisTableRows(kConnection, c.table, {{"old", "1 1 1"}, {"older", "2 2 2"}});
        // kept is filled by the recompute with the rows it wrote, including when it throws, and is
        // then adopted by a second query instead of being read from the database.
        SqliteRows kept;
        try {
            RecomputeStatisticTable(kConnection, c.table, c.page, lines, 0, c.to, {1, 2, 3}, 9, nullptr, {},
                                    &kept);
            EXPECT_FALSE(c.convertError);
        } catch (const EConvertError&) {
            EXPECT_TRUE(c.convertError);
        }
        Query read(kConnection);
        read.SetSQL(select);
        read.Open();
        Query adopted(kConnection);
        adopted.SetSQL(select);
        adopted.OpenOnRows(std::move(kept));
        // Field names, record count, each value's type, its text and whether that text is null
        // must all match a fresh select.
        ASSERT_EQ(adopted.FieldNames(), read.FieldNames());
        ASSERT_EQ(adopted.RecordCount(), read.RecordCount());
        // Every range here covers at least three drawings, so the two seeded rows cannot be what
        // is read.
        ASSERT_GE(read.RecordCount(), 3);
        for (int r = 0; r < read.RecordCount(); ++r)
            for (int f = 0; f < read.FieldCount(); ++f) {
                const QVariant a = adopted.Cell(r, f), b = read.Cell(r, f);
                ASSERT_EQ(a.typeId(), b.typeId()) << r << "," << f;
                ASSERT_EQ(a.toString(), b.toString()) << r << "," << f;
                ASSERT_EQ(a.toString().isNull(), b.toString().isNull()) << r << "," << f;
            }
        // An edit of an adopted row is written to the row it came from.
        adopted.SetRecNo(2);
        adopted.Edit();
        adopted.SetField(0, QStringLiteral("edited"));
        adopted.Post();
        read.Close();
        read.Open();
        EXPECT_EQ(read.Cell(0, 0).toString(), QStringLiteral("1/1/2020"));
        EXPECT_EQ(read.Cell(1, 0).toString(), QStringLiteral("edited"));
    }
}

} // namespace
