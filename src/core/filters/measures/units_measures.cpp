#include "filters/measures/units_measures.h"

#include "filters/measures/measure_forms.h"

#include <bitset>
#include <cstdint>

int UnitsDigitOf(int n)
{
    // The second character of the decimal text: for a negative number (which no game
    // draws) that is the first digit after the sign.
    std::int64_t v = n;
    if (v < 0) {
        v = -v;
        while (v >= 10)
            v /= 10;
        return static_cast<int>(v);
    }
    if (v <= 9)
        return static_cast<int>(v);
    while (v >= 100)
        v /= 10;
    return static_cast<int>(v % 10);
}

int UnitNumberSumMeasure(std::span<const int> selection)
{
    int sum = 0; // at most 9 per number: no overflow for any selection a ticket holds
    for (int n : selection)
        sum += UnitsDigitOf(n);
    return sum;
}

int UnitNumberDifferentMeasure(std::span<const int> selection)
{
    std::bitset<10> seen;
    for (int n : selection)
        seen.set(static_cast<std::size_t>(UnitsDigitOf(n)));
    return static_cast<int>(seen.count());
}

QStringList UnitNumberSumSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, UnitNumberSumMeasure);
}

QStringList UnitNumberDifferentSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, UnitNumberDifferentMeasure);
}

bool UnitNumberSumTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(UnitNumberSumMeasure(selection));
}

bool UnitNumberDifferentTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(UnitNumberDifferentMeasure(selection));
}
