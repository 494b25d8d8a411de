#include "filters/measures/filter_kinds.h"

#include "filters/measures/count_measures.h"
#include "filters/measures/measure_forms.h"

#include <array>

namespace {

// Positions lists are short (the drawn and bonus positions); a longer list, possible
// only with repeated positions typed by hand, uses a per-thread buffer that grows once.
constexpr std::size_t kStackSelection = 64;

// Kinds whose test looks at the ticket's numbers at the record's positions.
bool IsSelectionKind(int tag)
{
    return (tag >= 1 && tag <= 5) || (tag >= 45 && tag <= 55);
}

bool TestSelection(int tag, std::span<const int> selection, const ValueSet& values)
{
    switch (tag) {
    case 1: return OddCountTest(selection, values);
    case 2: return EvenCountTest(selection, values);
    case 3: return HighCountTest(selection, values);
    case 4: return LowCountTest(selection, values);
    case 5: return PrimeCountTest(selection, values);
    case 45: return DifferentNumberCountTest(selection, values);
    default: break;
    }
    if (tag >= 46 && tag <= 55)
        return UnitsNumberCountTest(selection, values, tag - 46);
    return false;
}

} // namespace

bool IsEvaluatedKind(int tag)
{
    // The condition-list kinds 22 to 39 are judged by their item lists, which this
    // dispatch does not read yet.
    return IsSelectionKind(tag);
}

bool EvaluateFilter(const TFilters_Structure& record, std::span<const int> ticket)
{
    const int tag = record.Tag;
    if (!IsSelectionKind(tag))
        return false;
    const std::span<const int> positions(record.Positions);
    if (positions.size() <= kStackSelection) {
        std::array<int, kStackSelection> buffer;
        const std::size_t n = SelectDigitsInto(ticket, positions, buffer);
        return TestSelection(tag, std::span<const int>(buffer.data(), n), record.Allowed);
    }
    thread_local std::vector<int> large;
    if (large.size() < positions.size())
        large.resize(positions.size());
    const std::size_t n = SelectDigitsInto(ticket, positions, large);
    return TestSelection(tag, std::span<const int>(large.data(), n), record.Allowed);
}
