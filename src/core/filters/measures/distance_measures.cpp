/*
 * Minimum, maximum, spread and distance measures over selected numbers. A measure that needs
 * numbers returns std::optional: min, max and spread need one number, neighbour distances need
 * two. Series write 0 for a missing value, while tests fail on it. Distance takes the absolute
 * difference in 64 bits and clamps it to INT_MAX. DistinctCounter counts different distances with
 * a bit word for 0..63 and a sorted list above that.
 */
#include "filters/measures/distance_measures.h"

#include "filters/measures/measure_forms.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

namespace {

// For a = INT_MIN and b = INT_MAX the difference is -4294967295. That does not fit an int, so the
// absolute value is clamped to INT_MAX.
int Distance(int a, int b)
{
    const std::int64_t d = std::int64_t(a) - std::int64_t(b);
    return static_cast<int>(std::min<std::int64_t>(d < 0 ? -d : d, INT_MAX));
}

// Counts the different values among distances given one by one. Game numbers keep
// every distance below 64, so one machine word does; a larger distance (not a game
// number) goes to a sorted list.
class DistinctCounter
{
public:
    // Distances 0..63 set a bit. Larger ones go into a sorted vector through lower_bound and are
    // inserted only if absent, so duplicates count once.
    void Add(int d)
    {
        if (d >= 0 && d < 64) {
            m_small |= std::uint64_t(1) << d;
            return;
        }
        const auto at = std::lower_bound(m_large.begin(), m_large.end(), d);
        if (at == m_large.end() || *at != d)
            m_large.insert(at, d);
    }
    // The two stores never overlap, so their sizes add up.
    int Count() const { return std::popcount(m_small) + static_cast<int>(m_large.size()); }

private:
    std::uint64_t m_small = 0;
    std::vector<int> m_large;
};

// A selection without a value matches no allowed value.
bool Allowed(const ValueSet& values, std::optional<int> value)
{
    return value && values.Contains(*value);
}

// value_or(0) makes a drawing with too few selected numbers show 0, the same text as a real
// measure of 0.
template <typename OptionalMeasure>
QStringList OptionalSeries(const QStringList& drawings, const std::vector<int>& positions,
                           OptionalMeasure measure)
{
    return MeasureSeries(drawings, positions,
                         [measure](std::span<const int> s) { return measure(s).value_or(0); });
}

} // namespace

std::optional<int> MinimumNumberMeasure(std::span<const int> selection)
{
    if (selection.empty())
        return std::nullopt;
    return *std::min_element(selection.begin(), selection.end());
}

std::optional<int> MaximumNumberMeasure(std::span<const int> selection)
{
    if (selection.empty())
        return std::nullopt;
    return *std::max_element(selection.begin(), selection.end());
}

// The spread between the smallest and largest numbers, whatever their order: {5, 1, 8} gives 8 - 1
// = 7.
std::optional<int> FirstLastDistanceMeasure(std::span<const int> selection)
{
    if (selection.empty())
        return std::nullopt;
    const auto [lo, hi] = std::minmax_element(selection.begin(), selection.end());
    return Distance(*hi, *lo);
}

// Neighbours are taken in selection order, unsorted: {1, 9, 2} has the distances 8 and 7, so the
// maximum is 8 and the smallest is 7.
std::optional<int> MaxDistanceMeasure(std::span<const int> selection)
{
    if (selection.size() < 2)
        return std::nullopt;
    int best = 0;
    for (std::size_t i = 1; i < selection.size(); ++i)
        best = std::max(best, Distance(selection[i - 1], selection[i]));
    return best;
}

std::optional<int> SmallestDistanceMeasure(std::span<const int> selection)
{
    if (selection.size() < 2)
        return std::nullopt;
    int best = INT_MAX;
    for (std::size_t i = 1; i < selection.size(); ++i)
        best = std::min(best, Distance(selection[i - 1], selection[i]));
    return best;
}

// Distances between neighbours only: {1, 3, 5, 6} gives 2, 2, 1, which is 2 different values.
// Fewer than two numbers give 0, not a missing value.
int DifferentDistanceMeasure(std::span<const int> selection)
{
    DistinctCounter distances;
    for (std::size_t i = 1; i < selection.size(); ++i)
        distances.Add(Distance(selection[i - 1], selection[i]));
    return distances.Count();
}

// Every pair counts. For {1, 3, 5, 6} the distances are 2, 4, 5, 2, 3, 1, which gives 5 different
// values. An empty or one-number selection gives 0.
int ACValueMeasure(std::span<const int> selection)
{
    DistinctCounter distances;
    for (std::size_t i = 0; i + 1 < selection.size(); ++i)
        for (std::size_t j = i + 1; j < selection.size(); ++j)
            distances.Add(Distance(selection[i], selection[j]));
    return distances.Count();
}

QStringList MinimumNumberSeries(QStringList drawings, std::vector<int> positions)
{
    return OptionalSeries(drawings, positions, MinimumNumberMeasure);
}

QStringList MaximumNumberSeries(QStringList drawings, std::vector<int> positions)
{
    return OptionalSeries(drawings, positions, MaximumNumberMeasure);
}

QStringList FirstLastDistanceSeries(QStringList drawings, std::vector<int> positions)
{
    return OptionalSeries(drawings, positions, FirstLastDistanceMeasure);
}

QStringList MaxDistanceSeries(QStringList drawings, std::vector<int> positions)
{
    return OptionalSeries(drawings, positions, MaxDistanceMeasure);
}

QStringList SmallestDistanceSeries(QStringList drawings, std::vector<int> positions)
{
    return OptionalSeries(drawings, positions, SmallestDistanceMeasure);
}

QStringList DifferentDistanceSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, DifferentDistanceMeasure);
}

QStringList ACValueSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, ACValueMeasure);
}

// Allowed fails the ticket when the selection gives no value, whatever the allowed set holds.
bool MinimumNumberTest(std::span<const int> selection, const ValueSet& values)
{
    return Allowed(values, MinimumNumberMeasure(selection));
}

bool MaximumNumberTest(std::span<const int> selection, const ValueSet& values)
{
    return Allowed(values, MaximumNumberMeasure(selection));
}

bool FirstLastDistanceTest(std::span<const int> selection, const ValueSet& values)
{
    return Allowed(values, FirstLastDistanceMeasure(selection));
}

bool MaxDistanceTest(std::span<const int> selection, const ValueSet& values)
{
    return Allowed(values, MaxDistanceMeasure(selection));
}

bool SmallestDistanceTest(std::span<const int> selection, const ValueSet& values)
{
    return Allowed(values, SmallestDistanceMeasure(selection));
}

// These two measures always give a value, so a short selection is tested as the count 0.
bool DifferentDistanceTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(DifferentDistanceMeasure(selection));
}

bool ACValueTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(ACValueMeasure(selection));
}
