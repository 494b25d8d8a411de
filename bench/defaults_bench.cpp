// Default conditions of every base kind from a long window of drawings, against the
// same work done through the text series one kind at a time.
#include "filters/editing/default_conditions.h"
#include "filters/measures/count_measures.h"
#include "filters/measures/distance_measures.h"
#include "filters/measures/position_measures.h"
#include "filters/measures/run_measures.h"
#include "filters/measures/same_last_drawn.h"
#include "filters/measures/sum_measures.h"
#include "filters/measures/units_measures.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// Builds count lines of a date-like field followed by match random digits; for i = 400 the field
// is 5/9/1991 (400 % 12 + 1, 400 % 28 + 1, 1990 + 400 / 365).
QStringList History(int count, int match)
{
    // A fixed seed, so both benchmarks work on the same history.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> digit(0, 9);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line = QStringLiteral("%1/%2/%3").arg(i % 12 + 1).arg(i % 28 + 1).arg(1990 + i / 365);
        for (int p = 0; p < match; ++p)
            line += QLatin1Char(' ') + QString::number(digit(random));
        lines << line;
    }
    return lines;
}

void BM_DefaultConditions(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // The history is built before the loop, so only the conditions are timed; the 4 given here is
    // also the last argument of ComputeDefaultConditions.
    const QStringList lines = History(n, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeDefaultConditions(lines, n - 1, n, 4));
    // Items are lines, so the rate can be set beside BM_EverySeries at 1000.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DefaultConditions)->Arg(20)->Arg(1000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_EverySeries(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    QStringList window;
    // section keeps everything after the first space, dropping the date-like field: 5/9/1991 3 7 0
    // 2 becomes 3 7 0 2.
    for (const QString& line : History(n, 4))
        window << line.section(QLatin1Char(' '), 1);
    const std::vector<int> all = {1, 2, 3, 4};
    using Series = QStringList (*)(QStringList, std::vector<int>);
    // Twenty-two series of one signature; with the ten units counts and four positions below, each
    // iteration makes 36 calls.
    const Series series[] = {OddCountSeries,
                             EvenCountSeries,
                             HighCountSeries,
                             LowCountSeries,
                             PrimeCountSeries,
                             NumberSumSeries,
                             AverageValueSeries,
                             UnitNumberSumSeries,
                             UnitNumberDifferentSeries,
                             SuccessiveSeries,
                             SuccessiveGroupsSeries,
                             OddSuccessiveSeries,
                             EvenSuccessiveSeries,
                             MinimumNumberSeries,
                             MaximumNumberSeries,
                             FirstLastDistanceSeries,
                             MaxDistanceSeries,
                             SmallestDistanceSeries,
                             DifferentDistanceSeries,
                             ACValueSeries,
                             SameLastDrawnSeries,
                             RootSumSeries};
    for (auto _ : state) {
        for (Series s : series)
            benchmark::DoNotOptimize(s(window, all));
        // One call per units digit k from 0 to 9.
        for (int k = 0; k <= 9; ++k)
            benchmark::DoNotOptimize(UnitsNumberCountSeries(window, all, k));
        for (DigitPlace place :
             {DigitPlace::Thousand, DigitPlace::Hundred, DigitPlace::Ten, DigitPlace::Units})
            benchmark::DoNotOptimize(PositionDigitSeries(window, place, 4));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EverySeries)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

// BENCHMARK_MAIN supplies main, so no Qt application object exists in this program.
BENCHMARK_MAIN();
