// The ticket number-combination count over generated 4-digit tickets files of 1 million
// and 10 million tickets, for single digits, pairs and triples (goal: triples over 10
// million tickets in under 1 second). Besides time, each case reports the peak resident
// memory reached while it ran (peak_MB, the mapped file's pages included), which should
// stay flat as the file grows, and its read speed over the tickets file.
// BM_ProgressCost prints the cost of the progress reports: the same count timed without
// anybody listening to the pass (without_ms) and with a listener that does what the
// progress dialog does short of painting (it reads the clock at every report and takes
// the figures at most every 50 ms) (with_ms), the two alternating so that the machine's
// other work weighs on both alike; each is the best of the runs, cost_pct the difference,
// in_listener_pct the time spent in the listener per count (goal: at most 2% on 10
// million tickets).
#include "bench_support.h"
#include "common/pass_progress.h"
#include "statistics/combination_count.h"

#include <algorithm>
#include <chrono>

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

// The progress dialog's side of a pass, without the window. It also sums the time spent
// in it, the cost of the reports as such, which the machine's other work does not blur.
class ClockedListener final : public PassProgressListener
{
public:
    void PassAdvanced(std::int64_t done, std::int64_t total) override
    {
        const auto now = std::chrono::steady_clock::now();
        ++reports;
        if (done == 0 || done == total || now - m_shown >= std::chrono::milliseconds(50)) {
            m_shown = now;
            ++shown;
            value = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
        }
        inside += std::chrono::steady_clock::now() - now;
    }
    std::int64_t reports = 0;
    std::int64_t shown = 0;
    int value = 0;
    std::chrono::steady_clock::duration inside{};

private:
    std::chrono::steady_clock::time_point m_shown{};
};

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

double CountMs(const QString& source, int length)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(CountTicketCombinations(source, length).Total);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ProgressCost(benchmark::State& state)
{
    const QString source = Source(state.range(0));
    const int length = static_cast<int>(state.range(1));
    ClockedListener listener;
    double without = 1e300;
    double with = 1e300;
    const auto withListener = [&] {
        PassProgressScope listening(&listener);
        with = std::min(with, CountMs(source, length));
    };
    bool withFirst = false;
    for (auto _ : state) {
        // Each order half of the time, so neither run always follows the other.
        if (withFirst)
            withListener();
        without = std::min(without, CountMs(source, length));
        if (!withFirst)
            withListener();
        withFirst = !withFirst;
        state.SetIterationTime((without + with) / 2000.0);
    }
    const double insideMs =
        std::chrono::duration<double, std::milli>(listener.inside).count() / static_cast<double>(state.iterations());
    state.counters["without_ms"] = without;
    state.counters["with_ms"] = with;
    state.counters["cost_pct"] = (with - without) * 100.0 / without;
    state.counters["in_listener_pct"] = insideMs * 100.0 / without;
    state.counters["reports"] =
        benchmark::Counter(static_cast<double>(listener.reports), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ProgressCost)
    ->ArgNames({"tickets", "digits"})
    ->ArgsProduct({{10'000'000}, {2, 3}})
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
