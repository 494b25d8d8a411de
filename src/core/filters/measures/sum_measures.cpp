/*
 * Computes sum-based measures of a selection: the total, the average, the root sum and partial
 * sums of the numbers chosen by a predicate. Each measure is also wrapped as a series over history
 * drawings and as a ticket test against a ValueSet. The partial sums share SumIf, which adds in 64
 * bits and clamps to the int range only once at the end. The high/low split used by the series and
 * the low test comes from the global g_From through SumSplitValue.
 */
#include "filters/measures/sum_measures.h"

#include "app/globals.h"
#include "filters/measures/measure_forms.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Clamps instead of narrowing, so a total above INT_MAX gives INT_MAX rather than a wrapped
// negative number.
int Saturate(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// The predicate decides which numbers contribute; an empty selection, or one where no number
// matches, sums to 0.
template <typename Pred> int SumIf(std::span<const int> selection, Pred pred)
{
    std::int64_t sum = 0;
    for (int n : selection)
        if (pred(n))
            sum += n;
    return Saturate(sum);
}

bool Always(int)
{
    return true;
}

} // namespace

int NumberSumMeasure(std::span<const int> selection)
{
    return SumIf(selection, Always);
}

std::optional<int> AverageValueMeasure(std::span<const int> selection)
{
    if (selection.empty())
        return std::nullopt;
    std::int64_t sum = 0;
    for (int n : selection)
        sum += n;
    // Integer division of the 64-bit total drops the remainder toward zero: {3, 4} gives 7 / 2 =
    // 3.
    return Saturate(sum / static_cast<std::int64_t>(selection.size()));
}

int RootSumMeasure(std::span<const int> selection)
{
    const int sum = NumberSumMeasure(selection);
    // Digital root: a sum of 38 gives 1 + 37 % 9 = 2, the same as 3 + 8 = 11 and then 1 + 1 = 2. A
    // sum of 9 gives 9, not 0. Sums of 0 or below map to 0, which avoids a negative remainder.
    return sum <= 0 ? 0 : 1 + (sum - 1) % 9;
}

int HighNumbersSumMeasure(std::span<const int> selection, int threshold)
{
    // High includes the threshold and low excludes it, so with the same threshold each number
    // falls into exactly one of the two sums.
    return SumIf(selection, [threshold](int n) { return n >= threshold; });
}

int LowNumbersSumMeasure(std::span<const int> selection, int threshold)
{
    return SumIf(selection, [threshold](int n) { return n < threshold; });
}

int OddNumbersSumMeasure(std::span<const int> selection)
{
    return SumIf(selection, [](int n) { return n % 2 != 0; });
}

int EvenNumbersSumMeasure(std::span<const int> selection)
{
    return SumIf(selection, [](int n) { return n % 2 == 0; });
}

int PrimeSumMeasure(std::span<const int> selection)
{
    return SumIf(selection, [](int n) { return IsPrime(n); });
}

int SumSplitValue()
{
    // Integer division: g_From = 10 splits at 6, and both 8 and 9 split at 5.
    return g_From / 2 + 1;
}

QStringList NumberSumSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, NumberSumMeasure);
}

QStringList AverageValueSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions,
                         [](std::span<const int> s) { return AverageValueMeasure(s).value_or(0); });
}

QStringList RootSumSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, RootSumMeasure);
}

QStringList HighNumbersSumSeries(QStringList drawings, std::vector<int> positions)
{
    // The split is read once for the whole series, not once per drawing.
    const int h = SumSplitValue();
    return MeasureSeries(drawings, positions,
                         [h](std::span<const int> s) { return HighNumbersSumMeasure(s, h); });
}

QStringList LowNumbersSumSeries(QStringList drawings, std::vector<int> positions)
{
    const int h = SumSplitValue();
    return MeasureSeries(drawings, positions,
                         [h](std::span<const int> s) { return LowNumbersSumMeasure(s, h); });
}

QStringList OddNumbersSumSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, OddNumbersSumMeasure);
}

QStringList EvenNumbersSumSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, EvenNumbersSumMeasure);
}

QStringList PrimeSumSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, PrimeSumMeasure);
}

bool NumberSumTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(NumberSumMeasure(selection));
}

bool AverageValueTest(std::span<const int> selection, const ValueSet& values)
{
    const std::optional<int> average = AverageValueMeasure(selection);
    // The short-circuit means an empty selection fails even when 0 is an allowed value.
    return average && values.Contains(*average);
}

bool RootSumTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(RootSumMeasure(selection));
}

bool HighNumbersSumTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(HighNumbersSumMeasure(selection, 5));
}

bool LowNumbersSumTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(LowNumbersSumMeasure(selection, SumSplitValue()));
}

bool OddNumbersSumTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(OddNumbersSumMeasure(selection));
}

bool EvenNumbersSumTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(EvenNumbersSumMeasure(selection));
}

bool PrimeSumTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(PrimeSumMeasure(selection));
}
