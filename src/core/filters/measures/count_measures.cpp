/*
 * Counting measures over a selection of numbers, each in three forms: the raw count, a history
 * series built through MeasureSeries, and a test that asks a ValueSet whether the count is
 * allowed. The only shared state read is g_From, through HighThreshold, and only the High test
 * reads it. The High series uses a fixed threshold of 5.
 */
#include "filters/measures/count_measures.h"

#include "app/globals.h"
#include "filters/measures/measure_forms.h"

#include <algorithm>

namespace {

template <typename Pred> int CountIf(std::span<const int> selection, Pred pred)
{
    return static_cast<int>(std::count_if(selection.begin(), selection.end(), pred));
}

} // namespace

int OddCountMeasure(std::span<const int> selection)
{
    // n % 2 != 0 also catches negative odd numbers, since -3 % 2 is -1.
    return CountIf(selection, [](int n) { return n % 2 != 0; });
}

int EvenCountMeasure(std::span<const int> selection)
{
    return CountIf(selection, [](int n) { return n % 2 == 0; });
}

int HighCountMeasure(std::span<const int> selection, int threshold)
{
    return CountIf(selection, [threshold](int n) { return n >= threshold; });
}

int LowCountMeasure(std::span<const int> selection)
{
    return CountIf(selection, [](int n) { return n <= 4; });
}

int PrimeCountMeasure(std::span<const int> selection)
{
    return CountIf(selection, [](int n) { return IsPrime(n); });
}

// Counts each value at its first occurrence: {4, 7, 4, 1} gives 3. An empty selection gives 0.
int DifferentNumberCountMeasure(std::span<const int> selection)
{
    // Selections are a handful of numbers: comparing with the earlier ones is cheaper
    // than any set and allocates nothing.
    int count = 0;
    for (std::size_t i = 0; i < selection.size(); ++i)
        if (std::find(selection.begin(), selection.begin() + static_cast<std::ptrdiff_t>(i), selection[i]) ==
            selection.begin() + static_cast<std::ptrdiff_t>(i))
            ++count;
    return count;
}

int UnitsNumberCountMeasure(std::span<const int> selection, int k)
{
    return CountIf(selection, [k](int n) { return n == k; });
}

// Integer halving: g_From 9 gives 5 and g_From 10 gives 6.
int HighThreshold()
{
    return g_From / 2 + 1;
}

QStringList OddCountSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, OddCountMeasure);
}

QStringList EvenCountSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, EvenCountMeasure);
}

QStringList HighCountSeries(QStringList drawings, std::vector<int> positions)
{
    // The fixed 5 equals HighThreshold() only when g_From is 8 or 9, so the series and the test
    // count alike only for those games.
    return MeasureSeries(drawings, positions, [](std::span<const int> s) { return HighCountMeasure(s, 5); });
}

QStringList LowCountSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, LowCountMeasure);
}

QStringList PrimeCountSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, PrimeCountMeasure);
}

// Ignores positions: each drawing parsed by ParseDrawings is measured whole and written as decimal
// text.
QStringList DifferentNumberCountSeries(QStringList drawings)
{
    QStringList result;
    for (const std::vector<int>& numbers : ParseDrawings(drawings))
        result.append(IntToText(DifferentNumberCountMeasure(numbers)));
    return result;
}

QStringList UnitsNumberCountSeries(QStringList drawings, std::vector<int> positions, int k)
{
    return MeasureSeries(drawings, positions,
                         [k](std::span<const int> s) { return UnitsNumberCountMeasure(s, k); });
}

// Each test computes its measure and passes when that count is one of the allowed values.
bool OddCountTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(OddCountMeasure(selection));
}

bool EvenCountTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(EvenCountMeasure(selection));
}

bool HighCountTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(HighCountMeasure(selection, HighThreshold()));
}

bool LowCountTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(LowCountMeasure(selection));
}

bool PrimeCountTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(PrimeCountMeasure(selection));
}

bool DifferentNumberCountTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(DifferentNumberCountMeasure(selection));
}

bool UnitsNumberCountTest(std::span<const int> selection, const ValueSet& values, int k)
{
    return values.Contains(UnitsNumberCountMeasure(selection, k));
}
