/*
 * Tests the ticket digit helpers: combination and positional ticket counts, the info and selection
 * text lines, the fixed rule picks, and random draws through a RandomSource. SequenceRandom
 * replaces the generator by cycling through given values, so each draw can be traced. The last
 * test checks that each new thread's default generator starts from the same seed. It also checks
 * that SetRandomSource affects only the calling thread until it is reset with nullptr.
 */
#include "platform/random_source.h"
#include "tickets/digit_selection.h"

#include <deque>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <thread>

namespace {

// Hands out a fixed sequence of values.
class SequenceRandom final : public RandomSource
{
public:
    explicit SequenceRandom(std::deque<int> values) : m_values(std::move(values)) {}
    // Returns the front value and moves it to the back, so the sequence repeats once used up; the
    // deque must not be empty.
    int Next() override
    {
        const int v = m_values.front();
        m_values.pop_front();
        m_values.push_back(v);
        return v;
    }
    void Seed(std::uint32_t) override {}

private:
    std::deque<int> m_values;
};

QStringList Digits(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QString::number(i);
    return list;
}

// CountCombinations is n choose k only when k is 3 or 4 and k ≤ n, and 0 otherwise; ten digits
// give 120 for three and 210 for four.
TEST(DigitSelectionTest, CountsCombinationsAndPositionalTickets)
{
    const struct
    {
        int k, n;
        std::int64_t expected;
    } choose[] = {{3, 3, 1},    {4, 3, 0},  {3, 2, 0},  {3, 10, 120},
                  {4, 10, 210}, {5, 10, 0}, {2, 10, 0}, {3, 0, 0}};
    for (const auto& c : choose)
        EXPECT_EQ(CountCombinations(c.k, Digits(c.n)), c.expected) << c.k << " of " << c.n;

    const std::array<QStringList, 4> lists = {Digits(2), Digits(3), Digits(4), Digits(5)};
    // Positional counts multiply the first k list sizes: 2·3·4 = 24 and 2·3·4·5 = 120. An empty
    // list among them, or a k of 2, gives 0.
    EXPECT_EQ(CountPositionalTickets(3, lists), 24);
    EXPECT_EQ(CountPositionalTickets(4, lists), 120);
    EXPECT_EQ(CountPositionalTickets(2, lists), 0);
    EXPECT_EQ(CountPositionalTickets(3, {Digits(2), QStringList(), Digits(4), Digits(5)}), 0);
    // Long typed lists must not wrap round to a negative or small total.
    const std::array<QStringList, 4> huge = {Digits(100000), Digits(100000), Digits(100000), Digits(100000)};
    // 100000³ is 10¹⁵ and fits in 64 bits, while 100000⁴ would not and is capped at the largest
    // int64.
    EXPECT_EQ(CountPositionalTickets(3, huge), std::int64_t{1000000000000000});
    EXPECT_EQ(CountPositionalTickets(4, huge), std::numeric_limits<std::int64_t>::max());
}

TEST(DigitSelectionTest, SummariesListEachEntryAfterABlank)
{
    const std::array<QStringList, 4> lists = {QStringList{"2", "3"}, QStringList{}, QStringList{"12"},
                                              QStringList{"9"}};
    // Each entry follows a blank, so an empty list leaves "Position 2: " with nothing after it.
    // The total is the positional count, 0 here, and 1·3·1·1 = 3 for the second call.
    EXPECT_EQ(PositionInfoLines(3, lists),
              (QStringList{"Position 1:  2 3", "Position 2: ", "Position 3:  12", "Total: 0 Combinations."}));
    EXPECT_EQ(PositionInfoLines(
                  4, {QStringList{"1"}, QStringList{"1", "3", "7"}, QStringList{"0"}, QStringList{"9"}}),
              (QStringList{"Position 1:  1", "Position 2:  1 3 7", "Position 3:  0", "Position 4:  9",
                           "Total: 3 Combinations."}));
    // Three listed digits taken three at a time give one combination.
    EXPECT_EQ(OneLineInfoLines(3, {"3", "7", "1"}),
              (QStringList{"Selected Digits:  3 7 1", "Total: 1 Combinations."}));
    EXPECT_EQ(OneLineInfoLines(4, {}), (QStringList{"Selected Digits: ", "Total: 0 Combinations."}));
    // Each of the first k lists becomes one line with a space after every entry, and an empty list
    // becomes an empty line.
    EXPECT_EQ(SelectionLines(3, lists), (QStringList{"2 3 ", "", "12 "}));
}

TEST(DigitSelectionTest, RulePicksAreFixedLists)
{
    EXPECT_EQ(RuleDigits(QStringLiteral("Odd")), (std::vector<int>{1, 3, 5, 7, 9}));
    EXPECT_EQ(RuleDigits(QStringLiteral("Even")), (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_EQ(RuleDigits(QStringLiteral("High")), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(RuleDigits(QStringLiteral("Low")), (std::vector<int>{0, 1, 2, 3, 4}));
    // Rule names must match exactly, so lower case and unknown names give no list.
    EXPECT_FALSE(RuleDigits(QStringLiteral("odd")));
    EXPECT_FALSE(RuleDigits(QStringLiteral("Random")));
}

TEST(DigitSelectionTest, RandomLinesTakeEachValueModuloTen)
{
    SequenceRandom random({13, 7, 20, 99, 5, 1});
    // Values are taken modulo 10: 13, 7, 20 give "3 7 0" and 99, 5, 1 give "9 5 1"; the sequence
    // then wraps for the next call.
    EXPECT_EQ(DrawRandomLines(2, 3, random), (QStringList{"3 7 0", "9 5 1"}));
    EXPECT_EQ(DrawRandomLines(1, 4, random), (QStringList{"3 7 0 9"}));
    EXPECT_TRUE(DrawRandomLines(0, 3, random).isEmpty());
}

TEST(DigitSelectionTest, DistinctDrawsRedrawAndAlwaysEnd)
{
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    SequenceRandom repeats({3, 13, 3, 25, 7});
    // 3 is kept, the later 13 and 3 add no new digit, then 25 and 7 give 5 and 7 to complete the
    // three.
    EXPECT_EQ(DrawDistinctDigits(3, 9, all, repeats), (std::vector<int>{3, 5, 7}));

    // More digits asked than the row offers: every available one once, then stop.
    SequenceRandom counting({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // Highest 4 leaves five candidates, fewer than the eight asked for, so all five come back once
    // and the draw ends.
    const std::vector<int> upTo4 = DrawDistinctDigits(8, 4, all, counting);
    EXPECT_EQ(std::set<int>(upTo4.begin(), upTo4.end()), (std::set<int>{0, 1, 2, 3, 4}));
    // Only the given digits are candidates, so two is all that can be returned.
    EXPECT_EQ(DrawDistinctDigits(5, 9, {1, 2}, counting).size(), 2u);
    // A count of zero or below, or a negative highest digit, returns nothing.
    EXPECT_TRUE(DrawDistinctDigits(0, 9, all, counting).empty());
    EXPECT_TRUE(DrawDistinctDigits(-3, 9, all, counting).empty());
    EXPECT_TRUE(DrawDistinctDigits(4, -1, all, counting).empty());

    // The real generator gives four different digits for a count of 4.
    const std::vector<int> four = DrawDistinctDigits(4, 9, all, randomSource());
    EXPECT_EQ(std::set<int>(four.begin(), four.end()).size(), 4u);
}

TEST(RandomSourceTest, EachThreadStartsFromTheSameSeedAndTestsCanInstallOne)
{
    // Takes the first five values from the calling thread's generator.
    auto firstDraws = [] {
        std::vector<int> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(randomSource().Next());
        return v;
    };
    std::vector<int> a, b;
    std::thread([&] { a = firstDraws(); }).join();
    std::thread([&] { b = firstDraws(); }).join();
    // Two fresh threads start from the same seed, so their first draws agree and none is negative.
    EXPECT_EQ(a, b);
    for (int v : a)
        EXPECT_GE(v, 0);

    SequenceRandom fixed({42});
    SetRandomSource(&fixed);
    EXPECT_EQ(randomSource().Next(), 42);
    // The installed source is seen only by this thread; a new thread still starts from the default
    // seed, so its first value is a[0].
    std::thread([&] { EXPECT_EQ(randomSource().Next(), a[0]); }).join(); // other threads keep their own
    // Resetting with nullptr removes the installed source, so later tests use the default again.
    SetRandomSource(nullptr);
}

} // namespace
