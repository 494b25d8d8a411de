/*
 * Appends one drawing's Distance, Successive and Base measures to a statistics row as decimal
 * text, calling the filter measure functions directly on its digits. AppendComprehensiveMeasures
 * calls the two other appenders in the middle of its own field order, so changing either one
 * shifts the Base page's columns as well.
 */
#include "statistics/series_analysis.h"

#include "filters/measures/count_measures.h"
#include "filters/measures/distance_measures.h"
#include "filters/measures/run_measures.h"
#include "filters/measures/same_last_drawn.h"
#include "filters/measures/sum_measures.h"
#include "filters/measures/units_measures.h"

namespace {

// The series split high and low at 5 whatever the game's highest number.
constexpr int kSeriesHighThreshold = 5;

void Add(QStringList& row, int value)
{
    row.append(QString::number(value));
}

} // namespace

void AppendDistanceMeasures(QStringList& row, std::span<const int> digits)
{
    // A measure that gives no value, such as a distance over too few digits, is written as 0, so
    // the row keeps its field count.
    Add(row, FirstLastDistanceMeasure(digits).value_or(0));
    Add(row, MaxDistanceMeasure(digits).value_or(0));
    Add(row, SmallestDistanceMeasure(digits).value_or(0));
    Add(row, DifferentDistanceMeasure(digits));
}

void AppendSuccessiveMeasures(QStringList& row, std::span<const int> digits)
{
    Add(row, LongestRunMeasure(digits, RunRule::Ascending));
    Add(row, SuccessiveGroupsMeasure(digits));
    Add(row, LongestRunMeasure(digits, RunRule::Odd));
    Add(row, LongestRunMeasure(digits, RunRule::Even));
}

void AppendComprehensiveMeasures(QStringList& row, std::span<const int> digits,
                                 const std::span<const int>* previous)
{
    // Ten digit counts, nine single measures, four successive, minimum and maximum, four distance,
    // AC and Same Last Drawn make up the 31 fields of kComprehensiveMeasureCount.
    for (int k = 0; k <= 9; ++k)
        Add(row, UnitsNumberCountMeasure(digits, k));
    Add(row, OddCountMeasure(digits));
    Add(row, EvenCountMeasure(digits));
    Add(row, HighCountMeasure(digits, kSeriesHighThreshold));
    Add(row, LowCountMeasure(digits));
    Add(row, PrimeCountMeasure(digits));
    Add(row, NumberSumMeasure(digits));
    Add(row, AverageValueMeasure(digits).value_or(0));
    Add(row, UnitNumberSumMeasure(digits));
    Add(row, UnitNumberDifferentMeasure(digits));
    AppendSuccessiveMeasures(row, digits);
    Add(row, MinimumNumberMeasure(digits).value_or(0));
    Add(row, MaximumNumberMeasure(digits).value_or(0));
    AppendDistanceMeasures(row, digits);
    Add(row, ACValueMeasure(digits));
    Add(row, previous ? SharedEntriesCount(digits, *previous) : 0);
}
