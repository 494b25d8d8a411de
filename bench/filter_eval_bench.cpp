// One filter record evaluated on a million generated 4-digit tickets, per kind.
#include "app/globals.h"
#include "filters/measures/filter_kinds.h"
#include "filters/run/filter_compiler.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kTickets = 1000000;

// A flat list of 4 million digits from a fixed seed, made once; ticket t is digits 4t to 4t+3, and
// both benchmarks read the same tickets.
const std::vector<int>& Tickets()
{
    static const std::vector<int> numbers = [] {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> digit(0, 9);
        std::vector<int> out(static_cast<std::size_t>(kTickets) * 4);
        for (int& n : out)
            n = digit(random);
        return out;
    }();
    return numbers;
}

void BM_EvaluateFilter(benchmark::State& state)
{
    // Process-wide settings, written before the record is built; every case writes the same
    // values, so no case depends on the ones run before it.
    g_Match = 4;
    g_LastDrawingDigits = {1, 2, 3, 4};
    TFilters_Structure record;
    // The benchmark argument is the filter kind, one case per kind listed below.
    record.Tag = static_cast<int>(state.range(0));
    record.Type = 1;
    record.Values = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    record.Positions = {1, 2, 3, 4};
    // Allowed is derived from Values at this point, so any change to Values has to come before
    // this line.
    record.Allowed = ValueSet(record.Values);
    const std::vector<int>& numbers = Tickets();
    for (auto _ : state) {
        int passed = 0;
        // Steps four digits at a time and passes each ticket as a four-element span; passed sums
        // EvaluateFilter's results, and DoNotOptimize keeps the loop from being dropped.
        for (std::size_t t = 0; t < numbers.size(); t += 4)
            passed += EvaluateFilter(record, std::span<const int>(numbers.data() + t, 4));
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * kTickets);
}
// Odd count, number sum, average, successive, AC, same last drawn, units digit, units (3) count.
BENCHMARK(BM_EvaluateFilter)
    ->Arg(1)
    ->Arg(6)
    ->Arg(7)
    ->Arg(10)
    ->Arg(20)
    ->Arg(21)
    ->Arg(44)
    ->Arg(49)
    ->Unit(benchmark::kMillisecond);

// Condition-list kinds, each compiled from a text as the start of a run reads it.
void BM_EvaluateConditionList(benchmark::State& state)
{
    // Set once before the row is compiled; each case writes the same value.
    g_From = 9;
    const int tag = static_cast<int>(state.range(0));
    FilterRow row;
    // Of the tags run, 22 gets condition type 2 and 25 upward get type 3.
    row.Condition_Type = tag <= 24 ? "2" : "3";
    row.Condition_Tag = QString::number(tag);
    row.Condition = "......";
    switch (tag) {
    case 22:
        row.Condition_Caption = "Adv Number Count";
        row.Condition_Memo = "Odd[1 2 3 4 ][1-2]|High[1 2 ][0 1]|Prime[3 4 ][1]|$12 3";
        break;
    case 25:
        row.Condition_Caption = "Range Filter";
        row.Condition_Memo = "0-3[1 2 3 4 ][1 2]|4-6[1 2 3 4 ][1]|7-9[1 2 ][0]|$1OR";
        break;
    case 27:
        row.Condition_Caption = "Must Contain the Numbers";
        row.Condition_Memo = "1 2[1 2 3 4 ][]|7[1 ][]|$1OR";
        break;
    case 28:
        row.Condition_Caption = "Locked Numbers";
        row.Condition_Memo = "5[1 2 3][1 2 3 4 ][1-3]|9[0][1 2 ][0]|$1AND";
        break;
    // Any tag other than the four above lands here, 38 included.
    default: { // 38: ten thousand drawings, all four positions compared
        row.Condition_Caption = "Delete History Drawings";
        std::mt19937 random(5);
        std::uniform_int_distribution<int> digit(0, 9);
        QString memo;
        // 10,000 random drawings, each closed by a bar, then 1 2 3 4 after the last bar, so the
        // memo holds 10,001 bar-separated groups.
        for (int i = 0; i < 10000; ++i)
            memo += QStringLiteral("%1 %2 %3 %4|")
                        .arg(digit(random))
                        .arg(digit(random))
                        .arg(digit(random))
                        .arg(digit(random));
        row.Condition_Memo = memo + "1 2 3 4";
        break;
    }
    }
    // Compiled once outside the loop, so only evaluation is timed, in the same loop as
    // BM_EvaluateFilter.
    const TFilters_Structure record = *CompileFilterRow(row);
    const std::vector<int>& numbers = Tickets();
    for (auto _ : state) {
        int passed = 0;
        for (std::size_t t = 0; t < numbers.size(); t += 4)
            passed += EvaluateFilter(record, std::span<const int>(numbers.data() + t, 4));
        benchmark::DoNotOptimize(passed);
    }
    // Items are tickets, so both benchmarks report tickets per second and their cases can be set
    // side by side.
    state.SetItemsProcessed(state.iterations() * kTickets);
}
// Adv number count, range filter, must contain, locked numbers, delete history drawings.
BENCHMARK(BM_EvaluateConditionList)
    ->Arg(22)
    ->Arg(25)
    ->Arg(27)
    ->Arg(28)
    ->Arg(38)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
