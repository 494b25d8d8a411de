/*
 * Tests reading digit picks from a history file of dated drawings. These are the digits seen or
 * not seen per position in the last drawings, and the hot and cold digits over a window ending at
 * a chosen drawing. It also checks the errors raised for short lines, unreadable lines, missing
 * files and a huge bad line. Each test writes its history through the fixture into a temporary
 * folder, one line per drawing in date order, and passes the file's path.
 */
#include "platform/errors.h"
#include "support/core_fixture.h"
#include "tickets/history_picks.h"

#include <gtest/gtest.h>

namespace {

class HistoryPicksTest : public ::testing::Test
{
protected:
    // Writes one CRLF-ended line per drawing, dated from 1/1/2024 onward, and returns the file's
    // path.
    QString History(const QStringList& numbers)
    {
        QByteArray bytes;
        for (int i = 0; i < numbers.size(); ++i)
            bytes += QStringLiteral("1/%1/2024 %2\r\n").arg(i + 1).arg(numbers[i]).toUtf8();
        folder.Write(QStringLiteral("h.txt"), bytes);
        return folder.File(QStringLiteral("h.txt"));
    }
    TempProgramFolder folder{false};
};

TEST_F(HistoryPicksTest, CollectsTheDigitsOfTheLastDrawingsPerPosition)
{
    const QString path = History({"9 9 9", "1 2 3", "1 5 3", "7 2 3"});
    // The last three drawings give position 1 the digits 1, 1 and 7, so it holds 1 and 7 once
    // each; position 3 drew only 3.
    EXPECT_EQ(CollectDigitsSeenPerPosition(path, 3, 3), (PickResult{{1, 7}, {2, 5}, {3}}));
    EXPECT_EQ(CollectDigitsSeenPerPosition(path, 1, 3), (PickResult{{7}, {2}, {3}}));
    // Not-seen lists are the digits from 0 to the highest number that were missing. With highest 5
    // over all four drawings, position 3 drew 9 and 3, leaving 0, 1, 2, 4 and 5.
    EXPECT_EQ(CollectDigitsNotSeenPerPosition(path, 3, 3, 9),
              (PickResult{{0, 2, 3, 4, 5, 6, 8, 9}, {0, 1, 3, 4, 6, 7, 8, 9}, {0, 1, 2, 4, 5, 6, 7, 8, 9}}));
    EXPECT_EQ(CollectDigitsNotSeenPerPosition(path, 4, 3, 5)[2], (std::vector<int>{0, 1, 2, 4, 5}));
    // Asking for more drawings than the file holds is a range error.
    EXPECT_THROW(CollectDigitsNotSeenPerPosition(path, 5, 3, 9), ERangeError);
    EXPECT_THROW(CollectDigitsSeenPerPosition(path, 5, 3), ERangeError);

    EXPECT_EQ(CollectDigitsSeenPerPosition(History({"4 4 1 4"}), 1, 4), (PickResult{{4}, {4}, {1}, {4}}));

    // A line with too few digits is a range error, a non-digit a conversion error, and a missing
    // file a file error.
    EXPECT_THROW(CollectDigitsSeenPerPosition(History({"1 2"}), 1, 3), ERangeError);
    EXPECT_THROW(CollectDigitsSeenPerPosition(History({"1 x 3"}), 1, 3), EConvertError);
    EXPECT_THROW(CollectDigitsSeenPerPosition(folder.File(QStringLiteral("none.txt")), 1, 3), EFileError);
}

TEST_F(HistoryPicksTest, HotAndColdCountTheWindowEndingAtTheChosenDrawing)
{
    // Lines 0-9 draw the digits 0-9 once each at position 1; line 10 draws 5 again.
    QStringList lines;
    for (int d = 0; d < 10; ++d)
        lines << QStringLiteral("%1 0 0").arg(d);
    lines << QStringLiteral("5 0 0");
    const QString path = History(lines);
    // Over ten lines where every digit appears once, ties order hot upward from 0 and cold
    // downward from 9, and four digits are taken.
    const std::vector<int> even = {0, 1, 2, 3}, evenCold = {9, 8, 7, 6};
    const struct
    {
        int chosen, n;
        std::vector<int> hot, cold;
    } cases[] = {
        {5, 10, even, evenCold},              // lines 0-9
        {9, 10, even, evenCold},              // lines 0-9
        {10, 10, {5, 1, 2, 3}, {0, 9, 8, 7}}, // lines 1-10
        {10, 50, {5, 0, 1, 2}, evenCold},     // every line
        {-1, 10, even, evenCold},             // nothing chosen: the first lines
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindHotColdDigitsPerPosition(path, HotColdKind::Hot, c.n, c.chosen, 3, 9)[0], c.hot)
            << c.chosen << "/" << c.n;
        EXPECT_EQ(FindHotColdDigitsPerPosition(path, HotColdKind::Cold, c.n, c.chosen, 3, 9)[0], c.cold)
            << c.chosen << "/" << c.n;
    }
    // Position 2 always drew 0: hot starts with it, cold never holds it.
    const PickResult hot = FindHotColdDigitsPerPosition(path, HotColdKind::Hot, 10, 10, 3, 9);
    ASSERT_EQ(hot.size(), 3u);
    // Position 2 drew only 0, so hot puts 0 first and then the undrawn digits from 1 up.
    EXPECT_EQ(hot[1], (std::vector<int>{0, 1, 2, 3}));
    // A smaller highest number takes fewer candidates: six, of which three.
    EXPECT_EQ(FindHotColdDigitsPerPosition(path, HotColdKind::Cold, 10, 10, 3, 5)[0],
              (std::vector<int>{6, 4, 3}));
}

TEST_F(HistoryPicksTest, HotAndColdStopAtABadLineAndSkipAMissingHistory)
{
    // The window up to drawing 5 stops at the bad third line, so only the two "1 1 1" lines count,
    // and hot gives 1 then the undrawn 0, 2, 3.
    const QString path = History({"1 1 1", "1 1 1", "x 2 2", "2 2 2", "2 2 2", "2 2 2"});
    EXPECT_EQ(FindHotColdDigitsPerPosition(path, HotColdKind::Hot, 10, 5, 3, 9)[0],
              (std::vector<int>{1, 0, 2, 3}));
    // The short second line also ends the count, leaving only the first line's 3.
    const QString shortLine = History({"3 3 3", "4 4", "4 4 4"});
    EXPECT_EQ(FindHotColdDigitsPerPosition(shortLine, HotColdKind::Hot, 10, 2, 3, 9)[0],
              (std::vector<int>{3, 0, 1, 2}));
    // A missing or empty history yields an empty result rather than an error.
    EXPECT_TRUE(
        FindHotColdDigitsPerPosition(folder.File(QStringLiteral("none.txt")), HotColdKind::Hot, 10, 0, 3, 9)
            .empty());
    folder.Write(QStringLiteral("empty.txt"), "");
    EXPECT_TRUE(
        FindHotColdDigitsPerPosition(folder.File(QStringLiteral("empty.txt")), HotColdKind::Cold, 10, 0, 4, 9)
            .empty());
}

} // namespace

// A damaged history can hold one enormous line; the message quoting it must stay short
// enough to read and say where the line is.
TEST_F(HistoryPicksTest, AHugeBadLineGivesAShortMessageNamingFileAndLine)
{
    // The second line is 20 MiB of 'x', far longer than the message may quote.
    const QString path = History({"1 2 3", QString(20 * 1024 * 1024, QLatin1Char('x'))});
    try {
        CollectDigitsSeenPerPosition(path, 1, 3);
        FAIL() << "the bad line was read";
    } catch (const EConvertError& e) {
        const QString message = e.Message();
        // The message stays under 500 characters, starts with the quoted start of the line, and
        // names the line number and the file path.
        EXPECT_LT(message.size(), 500);
        EXPECT_TRUE(message.contains(QStringLiteral("line 2 of ") + path)) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("'xxx"))) << message.left(100).toStdString();
    }
}
