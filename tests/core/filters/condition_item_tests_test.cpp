#include "app/globals.h"
#include "filters/editing/condition_memo.h"
#include "filters/measures/composite_lists.h"
#include "filters/measures/filter_kinds.h"
#include "filters/measures/history_lists.h"
#include "filters/measures/locked_lists.h"
#include "filters/measures/measure_forms.h"
#include "filters/measures/must_contain_lists.h"
#include "filters/measures/set_lists.h"
#include "filters/run/filter_compiler.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// A ticked row of an advanced kind compiled as the start of a run compiles it.
TFilters_Structure Compiled(int tag, const char* caption, const QString& memo)
{
    FilterRow row;
    row.Checked = "1";
    row.Condition_Caption = QString::fromUtf8(caption);
    row.Condition_Type = tag <= 24 ? "2" : "3";
    row.Condition_Tag = QString::number(tag);
    row.Condition = kConditionListMarker;
    row.Condition_Memo = memo;
    row.HoldRemove = "1";
    return *CompileFilterRow(row);
}

const char* CaptionOf(int tag)
{
    switch (tag) {
    case 22:
        return "Adv Number Count";
    case 23:
        return "Adv Number Sum";
    case 24:
        return "Successive Number Filter";
    case 25:
        return "Range Filter";
    case 26:
        return "Number Groups Filter";
    case 27:
        return "Must Contain the Numbers";
    case 28:
        return "Locked Numbers";
    case 37:
        return "Multiple Filter";
    case 38:
        return "Delete History Drawings";
    case 39:
        return "Hot-Cold Filter";
    default:
        return "Divided by 3";
    }
}

bool Passes(const TFilters_Structure& r, std::vector<int> ticket)
{
    return EvaluateFilter(r, ticket);
}

// Which of the tickets a filter passes, as a string of 1 and 0.
std::string Verdicts(const TFilters_Structure& r, const std::vector<std::vector<int>>& tickets)
{
    std::string out;
    for (const std::vector<int>& t : tickets)
        out += Passes(r, t) ? '1' : '0';
    return out;
}

} // namespace

TEST(CompositeItemTests, CountPassingItemsAgainstTheCombination)
{
    g_From = 9;
    // Odd count 1, even count 2, high count 0 over the first three numbers:
    // 1 2 4 passes all three items, 1 3 4 only the high one, 1 2 6 the first two.
    const QString items = "Odd[1 2 3 ][1]|Even[1 2 3 ][2]|High[1 2 3 ][0]|";
    const std::vector<std::vector<int>> tickets = {{1, 2, 4}, {1, 3, 4}, {1, 2, 6}};
    const std::pair<const char*, const char*> cases[] = {
        {"$1AND", "100"},       {"$1OR", "111"},      {"$12", "001"},    {"$11 3", "110"},
        {"$11000000 1", "010"}, {"$11000000", "111"}, {"$1null", "000"}, {"$0null", "100"},
    };
    for (const auto& [combination, expected] : cases)
        EXPECT_EQ(Verdicts(Compiled(22, "Adv Number Count", items + combination), tickets), expected)
            << combination;

    // Without items: all of none pass, any of none do not, zero passing items is allowed.
    EXPECT_EQ(Verdicts(Compiled(22, "Adv Number Count", "|$1AND"), tickets), "111");
    EXPECT_EQ(Verdicts(Compiled(22, "Adv Number Count", "|$1OR"), tickets), "000");
    EXPECT_EQ(Verdicts(Compiled(22, "Adv Number Count", "|$10"), tickets), "111");
    EXPECT_EQ(Verdicts(Compiled(22, "Adv Number Count", ""), tickets), "000");
    // An empty allowed list never passes; empty positions measure nothing (odd count 0).
    EXPECT_EQ(Verdicts(Compiled(22, "Adv Number Count", "Odd[1 2 3 ][]|$1AND"), tickets), "000");
    EXPECT_EQ(Verdicts(Compiled(22, "Adv Number Count", "Odd[][0]|$1AND"), tickets), "111");
    // A position beyond the ticket contributes nothing.
    EXPECT_EQ(Verdicts(Compiled(22, "Adv Number Count", "Odd[1 2 3 4 ][1]|$1AND"), tickets), "101");
}

TEST(CompositeItemTests, SumAndSuccessiveSubMeasures)
{
    g_From = 9;
    const TFilters_Structure sum =
        Compiled(23, "Adv Number Sum", "Number Sum[1 2 ][5]|Prime Sum[3 ][7]|$1AND");
    EXPECT_EQ(Verdicts(sum, {{2, 3, 7}, {2, 4, 7}, {2, 3, 9}}), "100");
    // "Successive 3": runs of exactly three consecutive numbers.
    const TFilters_Structure three =
        Compiled(24, "Successive Number Filter", "Successive 3[1 2 3 4 ][1]|$1AND");
    EXPECT_EQ(Verdicts(three, {{1, 2, 3, 7}, {1, 2, 3, 4}, {7, 1, 2, 3}, {3, 2, 1, 0}}), "1010");
    // The positions' order is the order of the neighbours.
    const TFilters_Structure reversed =
        Compiled(24, "Successive Number Filter", "Successive[3 2 1 ][3]|$1AND");
    EXPECT_EQ(Verdicts(reversed, {{3, 2, 1}, {1, 2, 3}}), "10");
}

TEST(SetItemTests, CountSetMembersAtThePositions)
{
    // The worked example: 3 5 8 passes the first item only, enough for OR.
    const TFilters_Structure example = Compiled(25, "Range Filter", "0 3 6 9[1 2 3 ][1 2]|1-4[1 2][0]|$1OR");
    EXPECT_TRUE(Passes(example, {3, 5, 8}));
    EXPECT_FALSE(Passes(example, {1, 5, 8}));
    const std::pair<const char*, std::vector<int>> counts[] = {
        {"3 9", {3, 3, 8}}, // the repeated 3 counts once: count 1
        {"3 3", {3, 5, 8}}, // 3 listed twice counts twice: count 2
        {"", {3, 5, 8}},    // an empty set counts 0
    };
    const int expected[] = {1, 2, 0};
    for (std::size_t i = 0; i < std::size(counts); ++i)
        for (int allowed = 0; allowed <= 3; ++allowed) {
            const QString memo =
                QString::fromUtf8(counts[i].first) + QStringLiteral("[1 2 3 ][%1]|$1AND").arg(allowed);
            EXPECT_EQ(Passes(Compiled(26, "Number Groups Filter", memo), counts[i].second),
                      allowed == expected[i])
                << memo.toStdString();
        }
    // Position 4 on a three-number ticket: the count is over the three numbers.
    EXPECT_TRUE(Passes(Compiled(37, "Multiple Filter", "1 2 3 4[1 2 3 4 ][3]|$1AND"), {1, 2, 3}));
    EXPECT_EQ(SetMemberCountSeries({" 1 2 3 ", "5 5 5", "9 3 1"}, {1, 3, 3}, {1, 2}),
              QStringList({"1", "0", "2"}));
}

TEST(MustContainTests, EveryNumberOfTheSetAmongThePositions)
{
    const TFilters_Structure oneTwo = Compiled(27, "Must Contain the Numbers", "1 2[1 2 3 ][]|$1AND");
    EXPECT_EQ(Verdicts(oneTwo, {{2, 1, 5}, {1, 1, 5}, {1, 5, 2}, {1, 5, 6, 2}}), "1010");
    EXPECT_EQ(Verdicts(Compiled(27, "Must Contain the Numbers", "1 1[1 2 ][]|$1AND"), {{5, 1, 5}, {5, 5, 1}}),
              "10");
    EXPECT_EQ(Verdicts(Compiled(27, "Must Contain the Numbers", "[1 2 ][]|$1AND"), {{5, 1, 5}}), "1");
    EXPECT_EQ(Verdicts(Compiled(27, "Must Contain the Numbers", "1[][]|$1AND"), {{1, 1, 1}}), "0");
    EXPECT_EQ(Verdicts(Compiled(27, "Must Contain the Numbers", "4[4 ][]|$1AND"), {{4, 4, 4}}), "0");
    // Two items: 1 and 2 somewhere in the first three, 7 first.
    const std::vector<std::vector<int>> tickets = {{7, 1, 2}, {7, 1, 3}, {1, 2, 3}, {3, 3, 3}};
    const std::pair<const char*, const char*> cases[] = {
        {"$1AND", "1000"}, {"$1OR", "1110"}, {"$11", "0110"}, {"$10 2", "1001"}};
    for (const auto& [combination, expected] : cases)
        EXPECT_EQ(Verdicts(Compiled(27, "Must Contain the Numbers",
                                    QStringLiteral("1 2[1 2 3 ][]|7[1 ][]|") + combination),
                           tickets),
                  expected)
            << combination;
}

TEST(LockedNumbersTests, AnItemAppliesOnlyWhenItsKeyIsThere)
{
    struct Case
    {
        const char* item;
        std::vector<std::vector<int>> tickets;
        const char* expected;
    };
    const Case cases[] = {
        {"5[1 2 3][1 2 3 4 ][1 2 3]", {{5, 1, 0, 0}, {5, 0, 0, 0}, {0, 1, 2, 3}}, "101"},
        {"9[0][1 2 ][0]", {{9, 0, 4, 4}, {9, 1, 0, 4}, {1, 9, 4, 4}}, "011"},
        {"9[0][2 3 ][0]", {{9, 0, 4, 4}}, "1"},                      // the key only outside the positions
        {"5[5 6][1 2 3 4 ][2]", {{5, 6, 0, 0}, {5, 0, 0, 0}}, "10"}, // the key is one of its locked numbers
        {"5[6 6][1 2 3 4 ][2]", {{5, 6, 0, 0}}, "1"}, // a locked number written twice counts twice
        {"5[6][1 2 3 4 ][]", {{5, 6, 0, 0}, {1, 6, 0, 0}}, "01"},
        {"5[6][][0]", {{5, 6, 0, 0}}, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verdicts(Compiled(28, "Locked Numbers", QString::fromUtf8(c.item) + "|$1AND"), c.tickets),
                  c.expected)
            << c.item;
    const QString two = "5[1][1 2 3 ][1]|9[0][1 2 3 ][1]|";
    // Holding items: 2 (the second does not apply), 1, 0, 2 (the first does not apply).
    const std::vector<std::vector<int>> tickets = {{5, 1, 0}, {5, 2, 7}, {5, 2, 9}, {9, 0, 1}};
    EXPECT_EQ(Verdicts(Compiled(28, "Locked Numbers", two + "$1AND"), tickets), "1001");
    EXPECT_EQ(Verdicts(Compiled(28, "Locked Numbers", two + "$1OR"), tickets), "1101");
    EXPECT_EQ(Verdicts(Compiled(28, "Locked Numbers", two + "$11"), tickets), "0100");
    EXPECT_EQ(Verdicts(Compiled(28, "Locked Numbers", "|$1AND"), tickets), "1111");
    EXPECT_EQ(Verdicts(Compiled(28, "Locked Numbers", ""), tickets), "0000");
}

TEST(HistoryDrawingTests, ATicketFailsWhenItRepeatsAListedDrawing)
{
    struct Case
    {
        const char* memo;
        std::vector<std::vector<int>> tickets;
        const char* expected;
    };
    const Case cases[] = {
        {"1 2 3|4 5 6|1 2 3", {{1, 2, 3}, {4, 5, 6}, {3, 2, 1}, {1, 2, 4}}, "0011"},
        {"1 2 3|1 2", {{1, 2, 9}, {1, 3, 9}}, "01"},
        {"1 2 3|4", {{1, 2, 3}}, "1"},
        {"1 2 3|1 4", {{1, 2, 3}}, "1"},
        {"1 2 3 4|1 4", {{1, 2, 3}, {1, 0, 0, 4}}, "10"},
        {"1 2 3|", {{1, 2, 3}, {7, 7, 7}}, "00"}, // no positions: every drawing is repeated
        {"1 2 3", {{1, 2, 3}}, "1"},              // no drawing listed
        {"", {{1, 2, 3}}, "1"},
        {"1 2||1 2", {{1, 2, 3}, {3, 3}}, "01"},     // the empty drawing is never repeated here
        {"1 2 3|1 1", {{1, 5, 5}, {2, 1, 1}}, "01"}, // a position listed twice
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verdicts(Compiled(38, "Delete History Drawings", QString::fromUtf8(c.memo)), c.tickets),
                  c.expected)
            << c.memo;
}

// The compiled per-ticket forms (bits, hash table) against the plain definitions, on
// random items that include repeated entries, numbers outside the digit range and
// positions beyond the ticket.
TEST(ConditionItemTests, CompiledFormsAgreeWithThePlainDefinitions)
{
    std::mt19937 random(11);
    const auto draw = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const auto someNumber = [&] { return draw(0, 9) == 0 ? draw(-3, 300) : draw(0, 9); };
    const auto list = [&](int maxLength, auto value) {
        std::vector<int> out(static_cast<std::size_t>(draw(0, maxLength)));
        for (int& v : out)
            v = value();
        return out;
    };
    for (int round = 0; round < 400; ++round) {
        TFilters_Structure r;
        r.Combination = {AnyMayPass};
        r.ItemKeys = {someNumber()};
        r.ItemSets = {list(4, someNumber)};
        r.ItemPositions = {list(5, [&] { return draw(0, 5); })};
        r.ItemAllowed = {list(3, [&] { return draw(0, 4); })};
        const std::vector<int> ticket = list(5, someNumber);
        const std::vector<int> selection = SelectDigitsAtPositions(ticket, r.ItemPositions[0]);
        const ValueSet allowed(r.ItemAllowed[0]);
        for (int tag : {25, 27, 28}) {
            r.Tag = tag;
            CompileFilterRecord(r);
            const bool expected = tag == 25 ? SetMemberCountTest(selection, r.ItemSets[0], allowed)
                                  : tag == 27
                                      ? ContainsAllOfSet(selection, r.ItemSets[0])
                                      : LockedItemTest(selection, r.ItemKeys[0], r.ItemSets[0], allowed);
            ASSERT_EQ(EvaluateFilter(r, ticket), expected) << tag << " round " << round;
        }
    }

    // Many listed drawings: the hashed look-up against comparing with every drawing.
    TFilters_Structure history;
    history.Tag = 38;
    history.Positions = {3, 1, 3};
    for (int i = 0; i < 3000; ++i)
        history.ItemSets.push_back({draw(0, 9), draw(0, 9), draw(0, 9), draw(0, 9)});
    history.ItemSets.push_back({1, 2}); // too short to compare at position 3
    CompileFilterRecord(history);
    for (int i = 0; i < 2000; ++i) {
        const std::vector<int> ticket = {draw(0, 9), draw(0, 9), draw(0, 9)};
        const bool repeats =
            std::any_of(history.ItemSets.begin(), history.ItemSets.end(), [&](const auto& d) {
                return d.size() >= 3 && d[2] == ticket[2] && d[0] == ticket[0];
            });
        ASSERT_EQ(EvaluateFilter(history, ticket), !repeats);
    }
}

TEST(EvaluateFilter, EveryConditionListKindUsesItsItems)
{
    g_From = 9;
    struct Case
    {
        int tag;
        QString memo;
        std::vector<int> passing;
        std::vector<int> failing;
    };
    std::vector<Case> cases = {
        {22, "Odd[1 2 3 ][1]|$1AND", {1, 2, 4}, {1, 3, 4}},
        {23, "Number Sum[1 2 ][5]|$1AND", {2, 3, 9}, {2, 4, 9}},
        {24, "Successive[1 2 3 ][3]|$1AND", {1, 2, 3}, {1, 2, 4}},
        {25, "1-4[1 2 3 ][0]|$1AND", {5, 6, 7}, {1, 6, 7}},
        {26, "2 4 6[1 2 3 ][2]|$1AND", {2, 4, 5}, {2, 5, 5}},
        {27, "1 2[1 2 3 ][]|$1AND", {2, 1, 5}, {1, 1, 5}},
        {28, "5[1 2 3][1 2 3 ][1-3]|$1AND", {5, 1, 0}, {5, 0, 0}},
        {38, "1 2 3|4 5 6|1 2 3", {3, 2, 1}, {4, 5, 6}},
        {39, HotColdText("1 2", "1", "8 9", "0", {"1", "2", "3"}), {1, 5, 5}, {1, 8, 5}},
    };
    for (int tag = 29; tag <= 37; ++tag)
        cases.push_back({tag, "0 3 6 9[1 2 3 ][1]|$1AND", {3, 1, 1}, {3, 6, 1}});
    for (const Case& c : cases) {
        TFilters_Structure r = Compiled(c.tag, CaptionOf(c.tag), c.memo);
        EXPECT_TRUE(IsEvaluatedKind(c.tag));
        EXPECT_TRUE(Passes(r, c.passing)) << c.tag;
        EXPECT_FALSE(Passes(r, c.failing)) << c.tag;
    }
}

TEST(CompileFilterRow, ReadsTheConditionListTheCaptionNames)
{
    // A reader's error is the filter's format error.
    const std::pair<int, const char*> faulty[] = {
        {22, "Odd[1][x]|$1AND"}, {22, "Sum[1][1]|$1AND"}, {28, "x[1][1][1]|$1AND"},
        {27, "$1AND"},           {25, "1 2|$1AND"},       {38, "1 2 3 x|1 2"},
    };
    for (const auto& [tag, memo] : faulty) {
        try {
            Compiled(tag, CaptionOf(tag), QString::fromUtf8(memo));
            ADD_FAILURE() << memo;
        } catch (const EFilterRowError& e) {
            EXPECT_EQ(e.Why(), EFilterRowError::Reason::FormatError);
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Filter Name: [%1] condition format error!").arg(CaptionOf(tag)));
        }
    }
    // Every caption beginning with "Div" is a set list; another letter case is no reader's.
    const QString memo = "0 3 6 9[1 2 3 ][1]|$1AND";
    const TFilters_Structure divided = Compiled(33, "Divided by 7", memo);
    EXPECT_EQ(divided.ItemSets, (std::vector<std::vector<int>>{{0, 3, 6, 9}}));
    EXPECT_TRUE(divided.Values.empty());
    const TFilters_Structure unread = Compiled(33, "divided by 7", memo);
    EXPECT_TRUE(unread.ItemSets.empty() && unread.ItemPositions.empty() && unread.Combination.empty());
    EXPECT_FALSE(Passes(unread, {3, 1, 1}));
    // "Delete History Drawings" takes its positions from the text, not from IncludePos.
    const TFilters_Structure history = Compiled(38, "Delete History Drawings", "1 2 3|2 3");
    EXPECT_EQ(history.Positions, (std::vector<int>{2, 3}));
    EXPECT_TRUE(history.Combination.empty());
    // A composite row keeps Values, Positions and ItemSets empty.
    const TFilters_Structure composite = Compiled(22, "Adv Number Count", "Odd[1 ][1]|$1AND");
    EXPECT_TRUE(composite.Values.empty() && composite.Positions.empty() && composite.ItemSets.empty());
    EXPECT_EQ(composite.ItemKeys, std::vector<int>{1});
}
