// The ticket number-combination count over generated 4-digit tickets files of 1 million
// and 10 million tickets, for single digits, pairs and triples (goal: triples over 10
// million tickets in under 1 second). Besides time, each case reports the peak resident
// memory reached while it ran (peak_MB, the mapped file's pages included), which should
// stay flat as the file grows, and its read speed over the tickets file.
#include "statistics/combination_count.h"
#include "tickets/tickets_file_writer.h"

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

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The generated tickets file of n tickets (made once per run), every seventh tagged.
QString Source(long long n)
{
    static std::map<long long, QString> made;
    auto it = made.find(n);
    if (it != made.end())
        return it->second;
    const QString path = Folder().filePath(QStringLiteral("source_%1.Txt").arg(n));
    std::mt19937 random(static_cast<unsigned>(n));
    TicketsFileWriter writer(path);
    int ticket[4];
    for (long long i = 0; i < n; ++i) {
        for (int& d : ticket)
            d = static_cast<int>(random() % 10);
        writer.WriteTicket(ticket, i % 7 == 0);
    }
    writer.Commit();
    return made.emplace(n, path).first->second;
}

// Resets the peak resident size of the process, so the next reading covers one case.
void ResetPeak()
{
    std::ofstream(std::string("/proc/self/clear_refs")) << "5";
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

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
