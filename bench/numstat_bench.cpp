// The ticket number-combination count over generated 4-digit tickets files of 1 million
// and 10 million tickets, for single digits, pairs and triples (goal: triples over 10
// million tickets in under 1 second). Besides time, each case reports the peak resident
// memory reached while it ran (peak_MB, the mapped file's pages included), which should
// stay flat as the file grows, and its read speed over the tickets file. Each case runs
// twice: progress 0 with nobody listening to the pass, progress 1 with a listener that
// does what the progress dialog does short of painting (it reads the clock at every
// report and takes the figures at most every 50 ms); the two times side by side give
// the cost of the progress reports (goal: at most 2% on 10 million tickets).
#include "bench_support.h"
#include "common/pass_progress.h"
#include "statistics/combination_count.h"

#include <chrono>
#include <optional>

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

// The progress dialog's side of a pass, without the window.
class ClockedListener final : public PassProgressListener
{
public:
    void PassAdvanced(std::int64_t done, std::int64_t total) override
    {
        ++reports;
        const auto now = std::chrono::steady_clock::now();
        if (done != 0 && done != total && now - m_shown < std::chrono::milliseconds(50))
            return;
        m_shown = now;
        ++shown;
        value = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
    }
    std::int64_t reports = 0;
    std::int64_t shown = 0;
    int value = 0;

private:
    std::chrono::steady_clock::time_point m_shown{};
};

void BM_CountCombinations(benchmark::State& state)
{
    const QString source = Source(state.range(0));
    const int length = static_cast<int>(state.range(1));
    ClockedListener listener;
    std::optional<PassProgressScope> listening;
    if (state.range(2) != 0)
        listening.emplace(&listener);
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
    state.counters["reports"] = benchmark::Counter(static_cast<double>(listener.reports),
                                                   benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_CountCombinations)
    ->ArgNames({"tickets", "digits", "progress"})
    ->ArgsProduct({{1'000'000, 10'000'000}, {1, 2, 3}, {0, 1}})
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
