/*
 * Tests CheckWinnings, which reads the tickets file, applies a bet rule to each ticket against a
 * drawing and writes the winners to the CheckWinning table of an SQLite connection, together with
 * ClearWinnings. The fixture opens the named connection on the temporary program folder's data
 * file before each test and closes it after, and TicketBytes builds files in the ticket store's
 * byte format. The tests cover winner ordinals across a page mark, an unterminated last ticket,
 * reading that stops at a line feed, empty and missing files, and a failed insert that must leave
 * the earlier rows in place.
 */
#include "checking/winnings_check.h"
#include "platform/errors.h"
#include "platform/sql_connection.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <vector>

namespace {

const QString kConnection = QStringLiteral("checking");

// Tickets file bytes as the ticket store writes them; a page mark after every 100th.
QByteArray TicketBytes(const std::vector<std::vector<int>>& tickets, const std::vector<bool>& tagged = {})
{
    // Each number is followed by 'k', so {{1, 2, 3}} becomes "1k2k3ktwp".
    QByteArray bytes;
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        for (int n : tickets[i])
            bytes += QByteArray::number(n) + 'k';
        // A ticket past the end of tagged counts as untagged.
        bytes += (i < tagged.size() && tagged[i]) ? "yw" : "tw";
        if ((i + 1) % 100 == 0)
            bytes += 'p';
    }
    // The closing 'p' is added even after a 100th ticket, so exactly 100 tickets end in "twpp".
    return bytes + 'p';
}

class WinningsCheckTest : public ::testing::Test
{
protected:
    // Every Check, Rows and ClearWinnings call in these tests goes through this connection name.
    void SetUp() override
    {
        OpenSqliteConnection(kConnection, folder.File(QStringLiteral("Data/Corvandrel_data.mdb")));
    }
    void TearDown() override { CloseSqliteConnection(kConnection); }

    // The rows of CheckWinning, each as "win|ordinal|text".
    QStringList Rows() const
    {
        QSqlQuery q(QSqlDatabase::database(kConnection));
        q.exec(QStringLiteral("select * from CheckWinning"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString();
        return rows;
    }

    QStringList Ordinals() const
    {
        QStringList ordinals;
        for (const QString& row : Rows())
            ordinals << row.section('|', 1, 1);
        return ordinals;
    }

    WinningsCheckResult Check(const char* bet, std::vector<int> drawing, int game = 3)
    {
        // BetRuleOf turns the name and game into the rule; game defaults to the three-position
        // game.
        return CheckWinnings(ticketsFile, drawing, BetRuleOf(QString::fromLatin1(bet), game), kConnection);
    }

    // Declared before ticketsFile because members initialize in declaration order and ticketsFile
    // is built from folder.
    TempProgramFolder folder;
    QString ticketsFile = folder.File(QStringLiteral("Data/Tickets.Txt"));
};

TEST_F(WinningsCheckTest, ListsTheWinnersOfEveryBetTypeByTheirOrdinalInTheFile)
{
    std::vector<std::vector<int>> tickets = {{1, 2, 3}, {3, 2, 1}, {1, 2, 9},
                                             {9, 2, 3}, {1, 9, 3}, {2, 2, 3}};
    // Zero tickets fill positions 7 to 100 so that the 101st lands after the first page mark.
    while (tickets.size() < 100)
        tickets.push_back({0, 0, 0});
    tickets.push_back({1, 2, 3}); // the 101st, on page 2
    // Ticket 2 is tagged "yw" and still wins the 6-Way Box, so the tag does not affect matching.
    QByteArray bytes = TicketBytes(tickets, {false, true});
    bytes += "1k2k3kt"; // a last ticket without its end mark is not read
    folder.Write(QStringLiteral("Data/Tickets.Txt"), bytes);

    const struct
    {
        const char* bet;
        QStringList ordinals;
    } expected[] = {
        {"Straight", {"1", "101"}},
        {"3-Way Box", {}},
        {"6-Way Box", {"1", "2", "101"}},
        {"Front Pair", {"1", "3", "101"}},
        {"Back Pair", {"1", "4", "6", "101"}},
        {"Split Pair", {"1", "5", "101"}},
    };
    // Ordinals must equal exactly the current bet's list, so each check replaces the table's rows
    // instead of adding to them.
    for (const auto& e : expected) {
        const WinningsCheckResult r = Check(e.bet, {1, 2, 3});
        EXPECT_TRUE(r.Ran);
        EXPECT_EQ(r.Tickets, 101) << e.bet;
        EXPECT_EQ(r.Wins, e.ordinals.size()) << e.bet;
        EXPECT_EQ(Ordinals(), e.ordinals) << e.bet;
    }
    Check("6-Way Box", {1, 2, 3});
    // Win numbers count winners from 1 while the ordinal is the ticket's position in the file, and
    // each number in the text is followed by a space.
    EXPECT_EQ(Rows(), (QStringList{"1|1|1 2 3 ", "2|2|3 2 1 ", "3|101|1 2 3 "}));

    // Against 2 2 3 only the 3-Way Box pattern wins.
    Check("3-Way Box", {2, 2, 3});
    EXPECT_EQ(Rows(), QStringList{"1|6|2 2 3 "});
}

TEST_F(WinningsCheckTest, ReadingStopsAtALineFeedAndAnEmptyFileChangesNothing)
{
    QByteArray bytes = TicketBytes({{1, 1, 2, 2}, {2, 1, 2, 1}});
    // Drops the closing 'p' so the line feed directly follows the second ticket's end mark; the
    // ticket after it is not read, giving a count of 2.
    bytes.chop(1);
    bytes += "\n1k2k1k2ktwp";
    folder.Write(QStringLiteral("Data/Tickets.Txt"), bytes);
    WinningsCheckResult r = Check("6-Way Box", {1, 1, 2, 2}, 4);
    EXPECT_EQ(r.Tickets, 2);
    EXPECT_EQ(Ordinals(), (QStringList{"1", "2"}));

    // An empty file reports Ran as false and leaves the two rows of the previous check.
    folder.Write(QStringLiteral("Data/Tickets.Txt"), QByteArray());
    r = Check("6-Way Box", {1, 1, 2, 2}, 4);
    EXPECT_FALSE(r.Ran);
    EXPECT_EQ(Rows().size(), 2);

    QFile::remove(ticketsFile);
    try {
        Check("Straight", {1, 2, 3});
        FAIL() << "a missing tickets file must fail";
    } catch (const EFileError& e) {
        // The message holds the path and the system reason on separate lines, and the rows stay as
        // they were.
        EXPECT_EQ(e.Message(), QStringLiteral("File error!\n%1\nNo such file or directory").arg(ticketsFile));
    }
    EXPECT_EQ(Rows().size(), 2);

    ClearWinnings(kConnection);
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(WinningsCheckTest, AFailedWriteKeepsThePreviousResults)
{
    folder.Write(QStringLiteral("Data/Tickets.Txt"), TicketBytes({{1, 2, 3}, {1, 2, 3}}));
    Check("Straight", {1, 2, 3});
    ASSERT_EQ(Rows().size(), 2);
    // A trigger makes the second insert fail midway.
    QSqlQuery q(QSqlDatabase::database(kConnection));
    // The trigger aborts only the insert with Win_No '2', so the second check fails after writing
    // its first row; the unchanged rows show the old results survive a write failure.
    ASSERT_TRUE(
        q.exec(QStringLiteral("create trigger stop before insert on CheckWinning when new.Win_No = '2' "
                              "begin select raise(abort, 'stop'); end")));
    EXPECT_THROW(Check("Straight", {1, 2, 3}), EDatabaseError);
    EXPECT_EQ(Rows(), (QStringList{"1|1|1 2 3 ", "2|2|1 2 3 "}));
}

} // namespace
