/*
 * Decides whether a ticket wins under a named bet type of a 3- or 4-digit game, and gives each
 * type's name and help text. A static table maps a game size and a shown name to a BetKind and
 * three help lines. Lookups match on both keys, since "Straight" and "6-Way Box" occur for both
 * sizes. TicketWinsBetType checks the positional kinds digit by digit. It checks the box kinds by
 * comparing which values each side holds and how often, using small helpers that collect distinct
 * values and count them.
 */
#include "checking/bet_types.h"

#include <array>
#include <cstddef>

namespace {

// One row of the bet table: the game size it belongs to, the name shown and looked up, the rule
// kind it stands for, and its help text.
struct BetTypeText
{
    int gameSize;
    const char* name;
    BetKind kind;
    // Always three lines: the rule with its odds, an example play, and the drawings that win it.
    const char* lines[3];
};

// The help texts are shown as they are; the "Back Pair" and "Split Pair" examples end
// with a blank.
const BetTypeText kBetTypes[] = {
    {3,
     "Straight",
     BetKind::Straight,
     {"Straight: 3 digits in exact order,1 way to win Odds: 1 in 1,000", "Example: If you play: 123",
      "You Win if any of these combinations are drawn: 123 only exact match wins"}},
    {3,
     "3-Way Box",
     BetKind::ThreeWayBox,
     {"3-Way Box: all 3 digits with 2 digits the same, in any order, 3 ways to win. Odds: 1 in 333",
      "Example: If you play: 223", "You Win if any of these combinations are drawn: 223, 232, 322"}},
    {3,
     "6-Way Box",
     BetKind::SixWayBox,
     {"6-Way Box: all 3 digits, in any order, 6 ways to win. Odds: 1 in 167", "Example: If you play: 123",
      "You Win if any of these combinations are drawn: 123, 213, 312, 132, 231, 321"}},
    {3,
     "Front Pair",
     BetKind::FrontPair,
     {"Front Pair: Front Pair with any 2 digits in exact order, 10 ways to win. Odds: 1 in 100",
      "Example: If you play: 12X", "You Win if any of these combinations are drawn: 12X, X is any digit"}},
    {3,
     "Back Pair",
     BetKind::BackPair,
     {"Back Pair: Back Pair with any 2 digits in exact order, 10 ways to win. Odds: 1 in 100",
      "Example: If you play: X12 ", "You Win if any of these combinations are drawn: X12, X is any digit"}},
    {3,
     "Split Pair",
     BetKind::SplitPair,
     {"Split Pair: Split Pair with any 2 digits in exact order, 10 ways to win. Odds: 1 in 100",
      "Example: If you play: 1X2 ", "You Win if any of these combinations are drawn: 1X2, X is any digit"}},
    {4,
     "Straight",
     BetKind::Straight,
     {"Straight: all 4 digits in exact order, 1 way to win. Odds: 1 in 10,000", "Example: If you play: 1234",
      "You Win if any of these combinations are drawn: 1234 only exact match wins"}},
    {4,
     "4-Way Box",
     BetKind::FourWayBox,
     {"4-Way Box: all 4 digits with 3 digits the same, in any order, 4 ways to win. Odds: 1 in 2,500",
      "Example: If you play: 1222",
      "You Win if any of these combinations are drawn: 1222, 2212, 2122, 2221"}},
    {4,
     "6-Way Box",
     BetKind::SixWayBox,
     {"6-Way Box: all 4 digits with 2 pair in any order, 6 ways to win. Odds: 1 in 1,667",
      "Example: If you play: 1122",
      "You Win if any of these combinations are drawn: 1122, 1221, 2121, 1212, 2112, 2211"}},
    {4,
     "12-Way Box",
     BetKind::TwelveWayBox,
     {"12-Way Box: all 4 digits with 2 digits the same, in any order, 12 ways to win. Odds: 1 in 833",
      "Example: If you play: 1233",
      "You Win if any of these combinations are drawn: 1233, 1323, 1332, 2133, 2313, 2331, 3123, 3132, 3213, "
      "3231, 3312, 3321"}},
    {4,
     "24-Way Box",
     BetKind::TwentyFourWayBox,
     {"24-Way Box: all 4 digits, in any order, 24 ways to win. Odds: 1 in 417", "Example: If you play: 1234",
      "You Win if any of these combinations are drawn: 1234, 1243, 1324, 1342, 1423, 1432, 2134, 2143, 2314, "
      "2341, 2413, 2431, 3124, 3142, 3214, 3241, 3412, 3421, 4123, 4132, 4213, 4231, 4312, 4321"}},
};

// A linear search over the table; the name must match exactly and the size too, otherwise nullptr.
const BetTypeText* FindBetType(const QString& betType, int gameSize)
{
    for (const BetTypeText& t : kBetTypes)
        if (t.gameSize == gameSize && betType == QLatin1String(t.name))
            return &t;
    return nullptr;
}

// The different values among the first n numbers (n is at most 4).
struct Distinct
{
    std::array<int, 4> values{};
    int count = 0;

    bool Holds(int v) const
    {
        for (int i = 0; i < count; ++i)
            if (values[static_cast<std::size_t>(i)] == v)
                return true;
        return false;
    }
};

// Keeps values in order of first appearance, looking only at the first n entries or fewer when the
// span is shorter. n must not exceed 4, the size of values. For 2,3,2 with n 3 this gives values
// 2,3 and count 2.
Distinct DistinctOf(std::span<const int> numbers, int n)
{
    Distinct d;
    for (int i = 0; i < n && i < static_cast<int>(numbers.size()); ++i)
        if (!d.Holds(numbers[static_cast<std::size_t>(i)]))
            d.values[static_cast<std::size_t>(d.count++)] = numbers[static_cast<std::size_t>(i)];
    return d;
}

// Counts over the whole span, not just the first gameSize entries.
int CountOf(std::span<const int> numbers, int value)
{
    int count = 0;
    for (int n : numbers)
        count += (n == value);
    return count;
}

// A position past the end of either side counts as no match, so short lists never read out of
// range.
bool SameAt(std::span<const int> drawing, std::span<const int> ticket, std::size_t position)
{
    return position < drawing.size() && position < ticket.size() && drawing[position] == ticket[position];
}

// Both sides show `wanted` different values among their drawn positions, the same
// values, each standing as often in the whole ticket as in the whole drawing.
bool SameValuesAndCounts(std::span<const int> drawing, std::span<const int> ticket, int gameSize, int wanted)
{
    // For ticket 223 and drawing 232 with wanted 2, both hold {2,3}, with 2 twice and 3 once on
    // each side, so the result is true. Drawing 233 fails, because 2 then stands once against
    // twice.
    const Distinct t = DistinctOf(ticket, gameSize);
    const Distinct d = DistinctOf(drawing, gameSize);
    if (t.count != wanted || d.count != wanted)
        return false;
    for (int i = 0; i < t.count; ++i) {
        const int v = t.values[static_cast<std::size_t>(i)];
        if (!d.Holds(v) || CountOf(ticket, v) != CountOf(drawing, v))
            return false;
    }
    return true;
}

// All different values on both sides, and every drawing number meets exactly one
// ticket number over the whole lists.
bool AllDifferentAndPaired(std::span<const int> drawing, std::span<const int> ticket, int gameSize)
{
    if (DistinctOf(ticket, gameSize).count != gameSize || DistinctOf(drawing, gameSize).count != gameSize)
        return false;
    // Each drawing value adds how often it stands in the ticket. For 123 against 312 each meets
    // one, giving 3. For 123 against 124 the sum is 2, so the check fails.
    int pairs = 0;
    for (int d : drawing)
        pairs += CountOf(ticket, d);
    return pairs == gameSize;
}

} // namespace

// Table order, with an empty list for any size other than 3 or 4.
QStringList BetTypeNames(int gameSize)
{
    QStringList names;
    for (const BetTypeText& t : kBetTypes)
        if (t.gameSize == gameSize)
            names << QLatin1String(t.name);
    return names;
}

BetRule BetRuleOf(const QString& betType, int gameSize)
{
    const BetTypeText* t = FindBetType(betType, gameSize);
    // An unknown name or size gives a value-initialized BetRule.
    return t ? BetRule{t->kind, gameSize} : BetRule{};
}

// Empty when the name and size match no row.
QStringList BetTypeHelpLines(const QString& betType, int gameSize)
{
    QStringList lines;
    if (const BetTypeText* t = FindBetType(betType, gameSize))
        for (const char* line : t->lines)
            lines << QLatin1String(line);
    return lines;
}

// Two distinct values, and the first standing exactly twice, means a 2+2 pattern. 1122 passes,
// while 1222 (1 once) and 2221 (2 three times) are 3+1 patterns and fail. Fewer than four numbers
// is never two pairs.
bool IsTwoPairs(std::span<const int> numbers)
{
    if (numbers.size() < 4)
        return false;
    const std::span<const int> first4 = numbers.first(4);
    const Distinct d = DistinctOf(first4, 4);
    return d.count == 2 && CountOf(first4, d.values[0]) == 2;
}

// Any game size but 3 or 4 wins nothing, whatever the kind.
bool TicketWinsBetType(const BetRule& rule, std::span<const int> drawing, std::span<const int> ticket)
{
    const int n = rule.GameSize;
    if (n != 3 && n != 4)
        return false;
    const auto size = static_cast<std::size_t>(n);
    switch (rule.Kind) {
    case BetKind::None:
        return false;
    case BetKind::Straight:
        for (std::size_t p = 0; p < size; ++p)
            if (!SameAt(drawing, ticket, p))
                return false;
        return true;
    // The pair kinds exist only for 3-digit games and match just the two named positions; the
    // third may be any digit.
    case BetKind::FrontPair:
        return n == 3 && SameAt(drawing, ticket, 0) && SameAt(drawing, ticket, 1);
    case BetKind::BackPair:
        return n == 3 && SameAt(drawing, ticket, 1) && SameAt(drawing, ticket, 2);
    case BetKind::SplitPair:
        return n == 3 && SameAt(drawing, ticket, 0) && SameAt(drawing, ticket, 2);
    // Only the box kinds fall through to the second switch.
    default:
        break;
    }
    // The box kinds read the pattern of every drawn position on both sides.
    if (drawing.size() < size || ticket.size() < size)
        return false;
    switch (rule.Kind) {
    case BetKind::ThreeWayBox:
        return n == 3 && SameValuesAndCounts(drawing, ticket, 3, 2);
    case BetKind::SixWayBox:
        if (n == 3)
            return AllDifferentAndPaired(drawing, ticket, 3);
        // A 4-digit 6-way box needs a 2+2 pattern on both sides with the same two values, such as
        // 1122 against 2121.
        return IsTwoPairs(ticket) && IsTwoPairs(drawing) && SameValuesAndCounts(drawing, ticket, 4, 2);
    case BetKind::FourWayBox:
        // Two distinct values that are not two pairs means one value three times and one once, so
        // 1222 wins against 2212.
        return n == 4 && !IsTwoPairs(ticket) && !IsTwoPairs(drawing) &&
               SameValuesAndCounts(drawing, ticket, 4, 2);
    case BetKind::TwelveWayBox:
        // Three distinct values among four digits means exactly one of them is doubled, as in
        // 1233.
        return n == 4 && SameValuesAndCounts(drawing, ticket, 4, 3);
    case BetKind::TwentyFourWayBox:
        return n == 4 && AllDifferentAndPaired(drawing, ticket, 4);
    default:
        return false;
    }
}

// Looks up the rule from the name and size on each call; an unknown name never wins.
bool TicketWinsBetType(std::span<const int> drawing, std::span<const int> ticket, const QString& betType,
                       int gameSize)
{
    return TicketWinsBetType(BetRuleOf(betType, gameSize), drawing, ticket);
}
