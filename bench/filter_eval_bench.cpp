// One filter record evaluated on a million generated 4-digit tickets, per kind.
#include "app/globals.h"
#include "filters/measures/filter_kinds.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kTickets = 1000000;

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
    g_Match = 4;
    g_LastDrawingDigits = {1, 2, 3, 4};
    TFilters_Structure record;
    record.Tag = static_cast<int>(state.range(0));
    record.Type = 1;
    record.Values = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    record.Positions = {1, 2, 3, 4};
    record.Allowed = ValueSet(record.Values);
    const std::vector<int>& numbers = Tickets();
    for (auto _ : state) {
        int passed = 0;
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

} // namespace

BENCHMARK_MAIN();
