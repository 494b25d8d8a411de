/*
 * Dispatches one compiled filter record to the test of its kind. EvaluateFilter first handles the
 * kinds that read the whole ticket or compiled Items. Any other kind that IsSelectionKind accepts
 * has its numbers picked from the ticket at record.Positions into a buffer, and TestSelection then
 * chooses the measure test by Tag and asks record.Allowed. IsEvaluatedKind accepts the same tags
 * that EvaluateFilter answers, so a record can be checked before it is run.
 */
#include "filters/measures/filter_kinds.h"

#include "app/globals.h"
#include "filters/measures/composite_lists.h"
#include "filters/measures/count_measures.h"
#include "filters/measures/distance_measures.h"
#include "filters/measures/history_lists.h"
#include "filters/measures/locked_lists.h"
#include "filters/measures/measure_forms.h"
#include "filters/measures/must_contain_lists.h"
#include "filters/measures/position_measures.h"
#include "filters/measures/run_measures.h"
#include "filters/measures/same_last_drawn.h"
#include "filters/measures/set_lists.h"
#include "filters/measures/sum_measures.h"
#include "filters/measures/units_measures.h"

#include <array>

namespace {

// Positions lists are short (the drawn and bonus positions); a longer list, possible
// only with repeated positions typed by hand, uses a per-thread buffer that grows once.
constexpr std::size_t kStackSelection = 64;

// Kinds whose test looks at the ticket's numbers at the record's positions.
bool IsSelectionKind(int tag)
{
    // Tags 1 to 21 and 45 to 56 all take the selected numbers, and TestSelection answers every one
    // of them.
    return (tag >= 1 && tag <= 21) || (tag >= 45 && tag <= 56);
}

bool TestSelection(int tag, std::span<const int> selection, const ValueSet& values)
{
    switch (tag) {
    case 1:
        return OddCountTest(selection, values);
    case 2:
        return EvenCountTest(selection, values);
    case 3:
        return HighCountTest(selection, values);
    case 4:
        return LowCountTest(selection, values);
    case 5:
        return PrimeCountTest(selection, values);
    case 6:
        return NumberSumTest(selection, values);
    case 7:
        return AverageValueTest(selection, values);
    case 8:
        return UnitNumberSumTest(selection, values);
    case 9:
        return UnitNumberDifferentTest(selection, values);
    case 10:
        return SuccessiveTest(selection, values);
    case 11:
        return SuccessiveGroupsTest(selection, values);
    case 12:
        return OddSuccessiveTest(selection, values);
    case 13:
        return EvenSuccessiveTest(selection, values);
    case 14:
        return MinimumNumberTest(selection, values);
    case 15:
        return MaximumNumberTest(selection, values);
    case 16:
        return FirstLastDistanceTest(selection, values);
    case 17:
        return MaxDistanceTest(selection, values);
    case 18:
        return SmallestDistanceTest(selection, values);
    case 19:
        return DifferentDistanceTest(selection, values);
    case 20:
        return ACValueTest(selection, values);
    case 21:
        return SameLastDrawnTest(selection, values);
    case 45:
        return DifferentNumberCountTest(selection, values);
    case 56:
        return RootSumTest(selection, values);
    default:
        break;
    }
    // Tags 46 to 55 share one test that takes a digit from 0 to 9, e.g. tag 49 gives 3.
    if (tag >= 46 && tag <= 55)
        return UnitsNumberCountTest(selection, values, tag - 46);
    return false;
}

} // namespace

bool IsEvaluatedKind(int tag)
{
    // Tags 22 to 39 and 41 to 44 are the ones handled by EvaluateFilter's switch. Tag 40 is in
    // neither range, and EvaluateFilter gives false for it.
    return IsSelectionKind(tag) || (tag >= 22 && tag <= 39) || (tag >= 41 && tag <= 44);
}

bool EvaluateFilter(const TFilters_Structure& record, std::span<const int> ticket)
{
    const int tag = record.Tag;
    switch (tag) {
    case 41:
        return Position1DigitTest(ticket, record.Allowed);
    case 42:
        // The digit-place kinds take the program-wide g_Match as the position count, which decides
        // which index holds the place.
        return HundredDigitTest(ticket, record.Allowed, g_Match);
    case 43:
        return TenDigitTest(ticket, record.Allowed, g_Match);
    case 44:
        return UnitsDigitTest(ticket, record.Allowed, g_Match);
    case 22:
        return AdvNumberCountTest(ticket, record.Items);
    case 23:
        return AdvNumberSumTest(ticket, record.Items);
    case 24:
        return SuccessiveFilterTest(ticket, record.Items);
    case 27:
        return MustContainTest(ticket, record.Items);
    case 28:
        return LockedNumbersTest(ticket, record.Items);
    case 38:
        return HistoryDrawingTest(ticket, record.Items);
    case 25:
    case 26:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 39:
        return NumberSetItemsTest(ticket, record.Items);
    default:
        break;
    }
    // Past the switch only selection kinds remain; anything else, including tag 40 or a negative
    // tag, fails.
    if (!IsSelectionKind(tag))
        return false;
    const std::span<const int> positions(record.Positions);
    // The stack buffer is left unfilled. SelectDigitsInto writes at most positions.size() values,
    // here at most 64, and only the first n are read. n is smaller when a position lies outside
    // the ticket.
    if (positions.size() <= kStackSelection) {
        std::array<int, kStackSelection> buffer;
        const std::size_t n = SelectDigitsInto(ticket, positions, buffer);
        return TestSelection(tag, std::span<const int>(buffer.data(), n), record.Allowed);
    }
    // Each worker thread keeps its own buffer, which only grows. After the first long list no
    // further allocation happens, and threads never share it.
    thread_local std::vector<int> large;
    if (large.size() < positions.size())
        large.resize(positions.size());
    const std::size_t n = SelectDigitsInto(ticket, positions, large);
    return TestSelection(tag, std::span<const int>(large.data(), n), record.Allowed);
}
