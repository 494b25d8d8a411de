// The ticket number-combination count over generated 4-digit tickets files of 1 million
// and 10 million tickets, for single digits, pairs and triples (goal: triples over 10
// million tickets in under 1 second). Besides time, each case reports the peak resident
// memory reached while it ran (peak_MB, the mapped file's pages included), which should
// stay flat as the file grows, and its read speed over the tickets file.
#include "bench_support.h"
#include "statistics/combination_count.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

void BM_CountCombinations(benchmark::State& state)
{
    const QString source = Source(state.range(0));
    const int length = static_cast<int>(state.range(1));
    ResetPeak();
    std::int64_t total = 0;
    for (auto _ : state) {
        const CombinationCounts counts = CountTicketCombinations(source, length);
        total = counts.Total;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(source).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["total"] = static_cast<double>(total);
}

BENCHMARK(BM_CountCombinations)
    ->ArgNames({"tickets", "digits"})
    ->ArgsProduct({{1'000'000, 10'000'000}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
