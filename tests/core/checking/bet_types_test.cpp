/*
 * Checks the bet-type rules of the three- and four-position games through a table of drawing and
 * ticket cases run as a parameterized suite, plus direct tests of IsTwoPairs and of the per-game
 * name and help-line lists. Each row passes its drawing, ticket, bet name and game to
 * TicketWinsBetType and compares the verdict with the expected one. The rows cover exact and
 * reordered matches, repeated digits that rule a box kind out, extra trailing numbers, lists
 * shorter than the game, and names or games that are not offered.
 */
#include "checking/bet_types.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One table row: game is the position count, bet the name exactly as listed by BetTypeNames, and
// wins the expected verdict of TicketWinsBetType.
struct BetCase
{
    int game;
    const char* bet;
    std::vector<int> drawing;
    std::vector<int> ticket;
    bool wins;
};

// Lets gtest print a failing row readably, for example 3 "Straight" drawing 1 2 3 ticket 1 3 2
// loses, instead of a raw byte dump of the struct.
std::ostream& operator<<(std::ostream& os, const BetCase& c)
{
    os << c.game << " \"" << c.bet << "\" drawing";
    for (int n : c.drawing)
        os << ' ' << n;
    os << " ticket";
    for (int n : c.ticket)
        os << ' ' << n;
    return os << (c.wins ? " wins" : " loses");
}

// A box kind wins only when the drawing has its pattern of repeats: 3-Way Box needs one repeated
// digit, so it loses against 1 2 3 even for the exact ticket, and 6-Way Box needs three distinct
// digits, so it loses against 2 2 3. Name matching is case-sensitive, so "straight" loses.
const BetCase kCases[] = {
    // Three positions, drawing 1 2 3.
    {3, "Straight", {1, 2, 3}, {1, 2, 3}, true},
    {3, "Straight", {1, 2, 3}, {1, 3, 2}, false},
    {3, "6-Way Box", {1, 2, 3}, {1, 2, 3}, true},
    {3, "6-Way Box", {1, 2, 3}, {1, 3, 2}, true},
    {3, "6-Way Box", {1, 2, 3}, {2, 1, 3}, true},
    {3, "6-Way Box", {1, 2, 3}, {2, 3, 1}, true},
    {3, "6-Way Box", {1, 2, 3}, {3, 1, 2}, true},
    {3, "6-Way Box", {1, 2, 3}, {3, 2, 1}, true},
    {3, "6-Way Box", {1, 2, 3}, {1, 2, 2}, false},
    {3, "6-Way Box", {1, 2, 3}, {1, 2, 4}, false},
    {3, "3-Way Box", {1, 2, 3}, {1, 2, 3}, false},
    {3, "3-Way Box", {1, 2, 3}, {1, 1, 2}, false},
    // Three positions, drawing 2 2 3.
    {3, "3-Way Box", {2, 2, 3}, {2, 2, 3}, true},
    {3, "3-Way Box", {2, 2, 3}, {2, 3, 2}, true},
    {3, "3-Way Box", {2, 2, 3}, {3, 2, 2}, true},
    {3, "3-Way Box", {2, 2, 3}, {2, 3, 3}, false},
    {3, "3-Way Box", {2, 2, 3}, {2, 2, 2}, false},
    {3, "6-Way Box", {2, 2, 3}, {2, 3, 2}, false},
    {3, "6-Way Box", {2, 2, 3}, {2, 3, 4}, false},
    // Pairs, drawing 1 2 7.
    {3, "Front Pair", {1, 2, 7}, {1, 2, 5}, true},
    {3, "Front Pair", {1, 2, 7}, {2, 1, 7}, false},
    {3, "Back Pair", {1, 2, 7}, {5, 2, 7}, true},
    {3, "Back Pair", {1, 2, 7}, {1, 2, 5}, false},
    {3, "Split Pair", {1, 2, 7}, {1, 5, 7}, true},
    {3, "Split Pair", {1, 2, 7}, {5, 2, 7}, false},
    {3, "Front Pair", {1, 2, 7}, {1, 2, 7}, true},
    {3, "Back Pair", {1, 2, 7}, {1, 2, 7}, true},
    {3, "Split Pair", {1, 2, 7}, {1, 2, 7}, true},
    {3, "Straight", {1, 2, 7}, {1, 2, 7}, true},
    // Four positions: 4-Way Box, drawing 1 2 2 2.
    {4, "4-Way Box", {1, 2, 2, 2}, {2, 1, 2, 2}, true},
    {4, "4-Way Box", {1, 2, 2, 2}, {2, 2, 2, 1}, true},
    {4, "4-Way Box", {1, 2, 2, 2}, {1, 1, 2, 2}, false},
    {4, "4-Way Box", {1, 2, 2, 2}, {1, 1, 1, 2}, false},
    // 6-Way Box of four positions, drawing 1 1 2 2.
    {4, "6-Way Box", {1, 1, 2, 2}, {2, 1, 2, 1}, true},
    {4, "6-Way Box", {1, 1, 2, 2}, {1, 2, 2, 1}, true},
    {4, "6-Way Box", {1, 1, 2, 2}, {1, 2, 2, 2}, false},
    {4, "6-Way Box", {1, 1, 2, 2}, {1, 1, 3, 3}, false},
    {4, "4-Way Box", {1, 1, 2, 2}, {1, 1, 2, 2}, false},
    {4, "4-Way Box", {1, 1, 2, 2}, {1, 2, 2, 2}, false},
    // 12-Way Box, drawing 1 2 3 3.
    {4, "12-Way Box", {1, 2, 3, 3}, {3, 1, 3, 2}, true},
    {4, "12-Way Box", {1, 2, 3, 3}, {3, 3, 2, 1}, true},
    {4, "12-Way Box", {1, 2, 3, 3}, {1, 2, 2, 3}, false},
    {4, "12-Way Box", {1, 2, 3, 3}, {1, 2, 3, 4}, false},
    // 24-Way Box, drawing 1 2 3 4.
    {4, "24-Way Box", {1, 2, 3, 4}, {4, 3, 2, 1}, true},
    {4, "24-Way Box", {1, 2, 3, 4}, {1, 2, 3, 3}, false},
    // Drawing 2 2 2 2: only the exact ticket, only Straight.
    {4, "Straight", {2, 2, 2, 2}, {2, 2, 2, 2}, true},
    {4, "4-Way Box", {2, 2, 2, 2}, {2, 2, 2, 2}, false},
    {4, "6-Way Box", {2, 2, 2, 2}, {2, 2, 2, 2}, false},
    {4, "12-Way Box", {2, 2, 2, 2}, {2, 2, 2, 2}, false},
    {4, "24-Way Box", {2, 2, 2, 2}, {2, 2, 2, 2}, false},
    // A fifth number on the ticket counts in the box kinds (pair count 5).
    {4, "24-Way Box", {1, 2, 3, 4}, {1, 2, 3, 4, 4}, false},
    {4, "24-Way Box", {1, 2, 3, 4}, {4, 3, 2, 1, 7}, true},
    {4, "12-Way Box", {1, 2, 3, 3}, {3, 1, 3, 2, 3}, false},
    // Bonus numbers do not spoil a straight match of the drawn positions.
    {4, "Straight", {1, 2, 3, 4, 9}, {1, 2, 3, 4}, true},
    {4, "Straight", {1, 2, 3, 4, 9}, {1, 2, 3, 4, 9}, true},
    {4, "Straight", {1, 2, 3, 4, 9}, {1, 2, 3, 4, 5}, true},
    {3, "Straight", {1, 2, 3}, {1, 2, 3, 8}, true},
    // Positions a short list lacks never match.
    {3, "Straight", {1, 2}, {1, 2}, false},
    {3, "Straight", {}, {}, false},
    {3, "Straight", {1, 2, 3}, {1, 2}, false},
    {3, "Back Pair", {1, 2, 7}, {1, 2}, false},
    {3, "Split Pair", {1, 2}, {1, 2, 7}, false},
    {3, "3-Way Box", {1, 2}, {2, 1}, false},
    {3, "6-Way Box", {1, 2, 3}, {3, 2}, false},
    {4, "6-Way Box", {1, 1, 2}, {1, 2, 1}, false},
    // Names the game does not offer.
    {4, "Front Pair", {1, 2, 3, 4}, {1, 2, 3, 4}, false},
    {4, "3-Way Box", {1, 1, 2, 3}, {1, 1, 2, 3}, false},
    {3, "24-Way Box", {1, 2, 3}, {1, 2, 3}, false},
    {5, "Straight", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, false},
    {3, "straight", {1, 2, 3}, {1, 2, 3}, false},
};

// Empty fixture, needed only because TEST_P requires a TestWithParam class.
class BetTypeRules : public ::testing::TestWithParam<BetCase>
{
};

TEST_P(BetTypeRules, DecideWhetherTheTicketWins)
{
    const BetCase& c = GetParam();
    // The bet name is converted with fromLatin1, so the table's plain ASCII names reach the rule
    // unchanged.
    EXPECT_EQ(TicketWinsBetType(c.drawing, c.ticket, QString::fromLatin1(c.bet), c.game), c.wins);
}

// ValuesIn creates one test instance per kCases row under the EdgeCases prefix.
INSTANTIATE_TEST_SUITE_P(EdgeCases, BetTypeRules, ::testing::ValuesIn(kCases));

// Only the first four numbers count: 2 1 2 1 1 is two pairs although 1 occurs three times; four
// equal numbers are not two pairs, and a two-number list is never two pairs.
TEST(BetTypes, TwoPairsReadTheFirstFourNumbersOnly)
{
    EXPECT_TRUE(IsTwoPairs(std::vector<int>{1, 1, 2, 2}));
    EXPECT_TRUE(IsTwoPairs(std::vector<int>{2, 1, 2, 1, 1}));
    EXPECT_FALSE(IsTwoPairs(std::vector<int>{1, 2, 2, 2}));
    EXPECT_FALSE(IsTwoPairs(std::vector<int>{2, 2, 2, 2}));
    EXPECT_FALSE(IsTwoPairs(std::vector<int>{1, 1, 2, 3}));
    EXPECT_FALSE(IsTwoPairs(std::vector<int>{1, 2}));
}

// The lists are ordered, so the comparisons also fix the order shown to the user. Every offered
// name has exactly three help lines, a name the game does not offer gets none, and 6-Way Box has
// different help for each game.
TEST(BetTypes, EachGameOffersItsOwnListWithHelpLines)
{
    EXPECT_EQ(BetTypeNames(3),
              (QStringList{"Straight", "3-Way Box", "6-Way Box", "Front Pair", "Back Pair", "Split Pair"}));
    EXPECT_EQ(BetTypeNames(4),
              (QStringList{"Straight", "4-Way Box", "6-Way Box", "12-Way Box", "24-Way Box"}));
    EXPECT_TRUE(BetTypeNames(5).isEmpty());
    for (int game : {3, 4})
        for (const QString& name : BetTypeNames(game))
            EXPECT_EQ(BetTypeHelpLines(name, game).size(), 3) << game << ' ' << name.toStdString();
    // The trailing space belongs to the expected text.
    EXPECT_EQ(BetTypeHelpLines(QStringLiteral("Back Pair"), 3).at(1),
              QStringLiteral("Example: If you play: X12 "));
    EXPECT_TRUE(BetTypeHelpLines(QStringLiteral("Front Pair"), 4).isEmpty());
    EXPECT_NE(BetTypeHelpLines(QStringLiteral("6-Way Box"), 3),
              BetTypeHelpLines(QStringLiteral("6-Way Box"), 4));
}

} // namespace
