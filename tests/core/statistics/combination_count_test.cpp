/*
 * Checks the counting of digit combinations on tickets. CountCombinationsInBytes and
 * CountTicketCombinations fill a CombinationCounts whose Counts hold, for each of the 10, 100 or
 * 1000 combinations of length 1 to 3, how many tickets hold it as neighbouring single-digit
 * numbers. CombinationText and CombinationShare turn an index and a count into display text.
 * WriteCombinationRows replaces the nsStat table with one row per combination, or leaves it as it
 * was when a write fails. The options choosing the length round-trip through the state INI file.
 */
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/sql_connection.h"
#include "statistics/combination_count.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <string>

namespace {

// The combinations a count found, by text, with their counts.
std::map<std::string, std::int64_t> Found(const CombinationCounts& counts)
{
    // Keeps only combinations with a nonzero count, keyed by their text, so each case's expected
    // map lists just what was found.
    std::map<std::string, std::int64_t> found;
    for (int i = 0; i < counts.Combinations(); ++i)
        if (counts.Counts[static_cast<std::size_t>(i)] > 0)
            found[CombinationText(i, counts.Length).toStdString()] =
                counts.Counts[static_cast<std::size_t>(i)];
    return found;
}

struct CountCase
{
    const char* name;
    const char* bytes;
    int length;
    std::map<std::string, std::int64_t> expected;
};

// In the worked example, 1 2 1 2 holds 1 2 twice and 2 1 once, 2 1 3 adds 2 1 and 1 3, and 5 5 5
// adds 5 5 once, so Total is 5 for three tickets. A number of two or more digits ends a run, so 1
// 2 12 3 4 gives only 1 2 and 3 4.
const CountCase kCases[] = {
    // Tickets 1 2 1 2, 2 1 3 and 5 5 5: a ticket holding a pair twice counts it once.
    {"WorkedExample", "1k2k1k2ktw2k1k3ktw5k5k5ktwp", 2, {{"1 2", 1}, {"2 1", 2}, {"1 3", 1}, {"5 5", 1}}},
    {"SingleDigitRepeated", "3k3k3ktw", 1, {{"3", 1}}},
    {"PairsAreNeighboursInOrder", "1k2k3ktw", 2, {{"1 2", 1}, {"2 3", 1}}},
    {"TriplesOfThreeNumberTickets", "1k2k3ktw3k2k1ktw1k2k3ktw", 3, {{"1 2 3", 2}, {"3 2 1", 1}}},
    {"ZeroPairIsOne", "0k0k7ktw", 2, {{"0 0", 1}, {"0 7", 1}}},
    {"TwoDigitNumberBreaksRuns", "1k2k12k3k4ktw1k12k2ktw", 2, {{"1 2", 1}, {"3 4", 1}}},
    {"TaggedTicketsCount", "1k2kyw1k2ktw", 2, {{"1 2", 2}}},
    {"ShortTicketAddsNothing", "1k2ktw", 3, {}},
    {"PageMarksChangeNothing", "1kp2ktw", 2, {{"1 2", 1}}},
    // Only a number's first characters are read: "12345" is 123, no digit, never an overflow.
    {"LongNumberIsReadSafely", "12345k1k2ktw", 2, {{"1 2", 1}}},
    // A line feed ends the reading; a ticket without its "w" is dropped.
    {"LineFeedEndsTheReading", "1k2ktw\n3k4ktw", 2, {{"1 2", 1}}},
    {"UnendedTicketIsDropped", "1k2ktw3k4k", 2, {{"1 2", 1}}},
    {"NoLengthChosen", "1k2k3ktw", 0, {}},
};

class CombinationCountCase : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(CombinationCountCase, CountsEachTicketOncePerCombination)
{
    const CountCase& c = GetParam();
    const CombinationCounts counts = CountCombinationsInBytes(c.bytes, c.length);
    EXPECT_EQ(Found(counts), c.expected);
    std::int64_t sum = 0;
    for (const auto& [text, count] : c.expected)
        sum += count;
    EXPECT_EQ(counts.Total, sum);
    EXPECT_EQ(counts.Combinations(), c.length == 0 ? 0 : c.length == 1 ? 10 : c.length == 2 ? 100 : 1000);
}

INSTANTIATE_TEST_SUITE_P(Tickets, CombinationCountCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CombinationCount, TextsAndSharesFollowTheListOrder)
{
    EXPECT_EQ(CombinationText(0, 2), QStringLiteral("0 0"));
    EXPECT_EQ(CombinationText(7, 2), QStringLiteral("0 7"));
    EXPECT_EQ(CombinationText(10, 2), QStringLiteral("1 0"));
    // The index is written as Length digits with leading zeros, so index order is numeric order: 7
    // reads 0 7 and 339 reads 3 3 9.
    EXPECT_EQ(CombinationText(339, 3), QStringLiteral("3 3 9"));
    EXPECT_EQ(CombinationText(9, 1), QStringLiteral("9"));

    EXPECT_EQ(CombinationShare(2, 5), QStringLiteral("40.00%"));
    EXPECT_EQ(CombinationShare(1, 5), QStringLiteral("20.00%"));
    EXPECT_EQ(CombinationShare(2, 3), QStringLiteral("66.67%"));
    EXPECT_EQ(CombinationShare(0, 5), QStringLiteral("0.00%"));
    // Shares are rounded to two places, so 2 of 3 gives 66.67%. A zero Total gives 0.00% rather
    // than dividing by zero.
    EXPECT_EQ(CombinationShare(0, 0), QStringLiteral("0.00%"));
}

TEST(CombinationCount, TheDigitSharesOfSingleDigitsAddUpToAWhole)
{
    const CombinationCounts counts = CountCombinationsInBytes("1k2k3ktw4k5k6ktw7k8k9ktw0k0k0ktw", 1);
    double sum = 0;
    for (int i = 0; i < 10; ++i)
        sum +=
            CombinationShare(counts.Counts[static_cast<std::size_t>(i)], counts.Total).chopped(1).toDouble();
    EXPECT_NEAR(sum, 100.0, 0.05);
}

TEST(CombinationCount, AMissingOrEmptyFileHoldsNoTicket)
{
    TempProgramFolder folder(false);
    const CombinationCounts missing = CountTicketCombinations(folder.File(QStringLiteral("none.Txt")), 2);
    // A missing file still sizes the table by the length alone.
    EXPECT_EQ(missing.Combinations(), 100);
    EXPECT_EQ(missing.Total, 0);
    folder.Write(QStringLiteral("empty.Txt"), QByteArray());
    const CombinationCounts empty = CountTicketCombinations(folder.File(QStringLiteral("empty.Txt")), 3);
    EXPECT_EQ(empty.Combinations(), 1000);
    EXPECT_EQ(empty.Total, 0);
    EXPECT_TRUE(Found(empty).empty());
}

// Long enough that the scan releases the pages behind it several times over.
TEST(CombinationCount, AFileLongerThanAStretchIsCountedWhole)
{
    TempProgramFolder folder(false);
    QByteArray bytes;
    const int tickets = 1000000;
    bytes.reserve(tickets * 11 + tickets / 100);
    for (int i = 1; i <= tickets; ++i) {
        // Odd tickets hold 1 2 3 and 2 3 4, and even ones hold 4 3 2 and 3 2 1, so each triple is
        // found on half the tickets.
        bytes += i % 2 ? "1k2k3k4ktw" : "4k3k2k1kyw";
        if (i % 100 == 0)
            bytes += 'p';
    }
    folder.Write(QStringLiteral("Tickets.Txt"), bytes);
    const CombinationCounts counts = CountTicketCombinations(folder.File(QStringLiteral("Tickets.Txt")), 3);
    EXPECT_EQ(counts.Tickets, tickets);
    EXPECT_EQ(
        Found(counts),
        (std::map<std::string, std::int64_t>{
            {"1 2 3", tickets / 2}, {"2 3 4", tickets / 2}, {"4 3 2", tickets / 2}, {"3 2 1", tickets / 2}}));
}

class CombinationRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test opens the connection on its own folder's data file, and TearDown closes it, so
        // rows never carry over from one test to the next.
        OpenSqliteConnection(kConnection, folder.File(QStringLiteral("Data/Corvandrel_data.mdb")));
    }
    void TearDown() override { CloseSqliteConnection(kConnection); }

    QStringList Rows(const char* where = "") const
    {
        QSqlQuery q(QSqlDatabase::database(kConnection));
        // Each row is read as its first four columns joined by |: row number, combination text,
        // count and share.
        q.exec(QStringLiteral("select * from nsStat %1").arg(QLatin1String(where)));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString());
        return rows;
    }

    const QString kConnection = QStringLiteral("numstat");
    TempProgramFolder folder;
};

TEST_F(CombinationRowsTest, WritesOneRowPerCombinationAndKeepsTheOldRowsOnAFailure)
{
    WriteCombinationRows(CountCombinationsInBytes("1k2k1k2ktw2k1k3ktw5k5k5ktw", 2), kConnection);
    const QStringList all = Rows();
    ASSERT_EQ(all.size(), 100);
    EXPECT_EQ(all[0], QStringLiteral("1|0 0|0|0.00%"));
    EXPECT_EQ(all[99], QStringLiteral("100|9 9|0|0.00%"));
    // Row numbers are the index plus one, so 1 2 at index 12 is row 13. With Total 5, a count of 1
    // is 20.00% and a count of 2 is 40.00%.
    EXPECT_EQ(Rows("where AppearCount > 0"),
              (QStringList{"13|1 2|1|20.00%", "14|1 3|1|20.00%", "22|2 1|2|40.00%", "56|5 5|1|20.00%"}));

    // No length chosen: the table is emptied and lists nothing.
    int written = 0;
    // The per-row callback never runs when no length is chosen.
    WriteCombinationRows(CountCombinationsInBytes("1k2ktw", 0), kConnection, [&] { ++written; });
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(Rows().isEmpty());

    WriteCombinationRows(CountCombinationsInBytes("1k2ktw", 1), kConnection, [&] { ++written; });
    // With length 1 the callback runs once for each of the ten rows, and digits 1 and 2 each hold
    // one of 2 counts, hence 50.00%.
    EXPECT_EQ(written, 10);
    EXPECT_EQ(Rows("where AppearCount > 0"), (QStringList{"2|1|1|50.00%", "3|2|1|50.00%"}));

    // A failure midway rolls the whole rewrite back.
    QSqlQuery(QSqlDatabase::database(kConnection))
        .exec(QStringLiteral("create trigger refuse before insert on nsStat when NEW.Row_No = 50 "
                             "begin select raise(abort, 'refused'); end"));
    // The trigger refuses row 50 of the pair rewrite, so the ten single-digit rows written before
    // must survive as they were.
    EXPECT_THROW(WriteCombinationRows(CountCombinationsInBytes("1k2ktw", 2), kConnection), EDatabaseError);
    EXPECT_EQ(Rows().size(), 10);
    EXPECT_EQ(Rows("where AppearCount > 0").size(), 2);
}

TEST(CombinationStatOptions, StartOnPairsAndRoundTripThroughTheStateFile)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("Current_Set.ini"), "[LotteryParam]\r\nRun0=3\r\n");
    IniFile ini(folder.File(QStringLiteral("Current_Set.ini")));
    // The file holds only Run0, so every option takes its default: pairs, with only-appeared on.
    const CombinationStatOptions defaults = ReadCombinationStatOptions(ini);
    EXPECT_FALSE(defaults.One);
    EXPECT_TRUE(defaults.Two);
    EXPECT_FALSE(defaults.Three);
    EXPECT_TRUE(defaults.OnlyAppeared);
    EXPECT_EQ(defaults.Length(), 2);

    // With only the third flag set, Length reads 3 and OnlyAppeared reads false. The test then
    // finds both under the named section alongside the existing Run0 key.
    WriteCombinationStatOptions(ini, {false, false, true, false});
    const CombinationStatOptions read = ReadCombinationStatOptions(ini);
    EXPECT_EQ(read.Length(), 3);
    EXPECT_FALSE(read.OnlyAppeared);
    const QByteArray text = folder.Read(QStringLiteral("Current_Set.ini"));
    EXPECT_TRUE(text.contains("[Multi-Number Combination of Stat]\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("nsRadioButton2=0\r\nnsRadioButton3=1\r\nonlyCheckBox=0"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Run0=3"));

    WriteCombinationStatOptions(ini, {false, false, false, true});
    EXPECT_EQ(ReadCombinationStatOptions(ini).Length(), 0);
}

} // namespace
