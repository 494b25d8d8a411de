/*
 * Maps the sub-measure names of the three composite kinds (22, 23, 24) to ids, reads their
 * condition-list text into per-item key, position and allowed lists, and tests a ticket against
 * the compiled items. ParseCompositeMemo drives ReadConditionItems and turns each item's head into
 * an id through CompositeSubMeasureId. At test time CompositeTest gathers each item's ticket
 * numbers, sends the id to the kind's dispatcher, counts the passing items and leaves the verdict
 * to CombinationHolds. An id is a name's table index plus one, so each name table and its
 * dispatcher's switch cases must stay in the same order.
 */
#include "filters/measures/composite_lists.h"

#include "filters/measures/condition_list_reading.h"
#include "filters/measures/count_measures.h"
#include "filters/measures/run_measures.h"
#include "filters/measures/sum_measures.h"
#include "filters/measures/units_measures.h"
#include "filters/run/filter_record.h"

#include <array>

namespace {

// Stored ids depend on this order: "High" is index 2, so id 3, and CountSubTest sends 3 to
// HighCountTest.
const std::array<const char*, 5> kCountNames = {"Odd", "Even", "High", "Low", "Prime"};
const std::array<const char*, 7> kSumNames = {"Number Sum",         "High Numbers Sum", "Low Numbers Sum",
                                              "Odd Numbers Sum",    "Even Numbers Sum", "Prime Sum",
                                              "The Unit Number Sum"};
const std::array<const char*, 8> kSuccessiveNames = {"Successive",      "Successive Groups", "Odd Successive",
                                                     "Even Successive", "Successive 2",      "Successive 3",
                                                     "Successive 4",    "Successive 5"};

// Linear scan with an exact, case-sensitive comparison; 0 is free to mean "no such name" because
// ids start at 1.
template <std::size_t N> int IdIn(const std::array<const char*, N>& names, const QString& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

bool CountSubTest(int id, std::span<const int> s, const ValueSet& allowed)
{
    switch (id) {
    case 1:
        return OddCountTest(s, allowed);
    case 2:
        return EvenCountTest(s, allowed);
    case 3:
        return HighCountTest(s, allowed);
    case 4:
        return LowCountTest(s, allowed);
    case 5:
        return PrimeCountTest(s, allowed);
    default:
        return false;
    }
}

bool SumSubTest(int id, std::span<const int> s, const ValueSet& allowed)
{
    switch (id) {
    case 1:
        return NumberSumTest(s, allowed);
    case 2:
        return HighNumbersSumTest(s, allowed);
    case 3:
        return LowNumbersSumTest(s, allowed);
    case 4:
        return OddNumbersSumTest(s, allowed);
    case 5:
        return EvenNumbersSumTest(s, allowed);
    case 6:
        return PrimeSumTest(s, allowed);
    case 7:
        return UnitNumberSumTest(s, allowed);
    default:
        return false;
    }
}

bool SuccessiveSubTest(int id, std::span<const int> s, const ValueSet& allowed)
{
    switch (id) {
    case 1:
        return SuccessiveTest(s, allowed);
    case 2:
        return SuccessiveGroupsTest(s, allowed);
    case 3:
        return OddSuccessiveTest(s, allowed);
    case 4:
        return EvenSuccessiveTest(s, allowed);
    case 5:
    case 6:
    case 7:
    case 8:
        // Ids 5 to 8 become the run length id - 3: "Successive 2" (id 5) passes 2 and "Successive
        // 5" (id 8) passes 5.
        return SuccessiveNTest(s, allowed, id - 3);
    default:
        return false;
    }
}

// Items are judged independently. Positions outside the ticket are dropped by WithSelection, so a
// sub-test may see a shorter selection. Only the pass count and the item count reach
// CombinationHolds.
template <typename SubTest>
bool CompositeTest(std::span<const int> ticket, const ConditionItems& items, SubTest subTest)
{
    int passed = 0;
    for (const ConditionItem& item : items.Items)
        if (WithSelection(ticket, item.Positions,
                          [&](std::span<const int> s) { return subTest(item.Key, s, item.Allowed); }))
            ++passed;
    return CombinationHolds(items.Combination, static_cast<int>(items.Items.size()), passed);
}

} // namespace

// Any other kind gives 0, which ParseCompositeMemo rejects as an unknown item.
int CompositeSubMeasureId(int kind, const QString& name)
{
    switch (kind) {
    case 22:
        return IdIn(kCountNames, name);
    case 23:
        return IdIn(kSumNames, name);
    case 24:
        return IdIn(kSuccessiveNames, name);
    default:
        return 0;
    }
}

void ParseCompositeMemo(int kind, const QString& text, std::vector<int>& ItemKeys,
                        std::vector<std::vector<int>>& ItemPositions,
                        std::vector<std::vector<int>>& ItemAllowed, std::vector<int>& Combination)
{
    // Returns before ReadConditionItems runs, so all four output lists, Combination included, stay
    // as they were handed in.
    if (text.isEmpty())
        return;
    // Each item's text is cut from the front of rest. For "Odd[1 2 3 ][1-2]|..." the head is "Odd"
    // (id 1), the positions are read from "1 2 3 " and the allowed values from "1-2". The last cut
    // passes the closing ']', leaving rest at the item's closing '|'.
    Combination = ReadConditionItems(text, [&](QString& rest) {
        const QString head = TextBefore(rest, u'[');
        const int id = CompositeSubMeasureId(kind, head);
        // A head the kind does not know would leave the ids out of step with the
        // positions and allowed lists of the items after it.
        if (id == 0)
            throw EConditionListError(QStringLiteral("Unknown condition item: '%1'").arg(head));
        ItemKeys.push_back(id);
        CutThrough(rest, u'[');
        ItemPositions.push_back(ReadTrimmedList(TextBefore(rest, u']')));
        CutThrough(rest, u'[');
        ItemAllowed.push_back(ReadTrimmedList(TextBefore(rest, u']')));
        CutThrough(rest, u']');
    });
}

// The three public tests differ only in the dispatcher they hand to CompositeTest.
bool AdvNumberCountTest(std::span<const int> ticket, const ConditionItems& items)
{
    return CompositeTest(ticket, items, CountSubTest);
}

bool AdvNumberSumTest(std::span<const int> ticket, const ConditionItems& items)
{
    return CompositeTest(ticket, items, SumSubTest);
}

bool SuccessiveFilterTest(std::span<const int> ticket, const ConditionItems& items)
{
    return CompositeTest(ticket, items, SuccessiveSubTest);
}
