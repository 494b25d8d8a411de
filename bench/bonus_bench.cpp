// The bonus-number rewrite of the tickets file over generated 4-digit ticket sets of 10
// thousand and 1 million tickets: random mode (two of six numbers per ticket) and
// combination mode (each ticket becomes one ticket per number of a list of four).
// Reports the output tickets per second besides time.
#include "bench_support.h"
#include "change/file_replacement.h"
#include "platform/random_source.h"
#include "tickets/bonus_numbers.h"
#include "tickets/tickets_file.h"

#include <benchmark/benchmark.h>
#include <map>
#include <QTemporaryDir>
#include <random>

namespace {

void Run(benchmark::State& state, const BonusParams& params, long long perTicket)
{
    const long long n = state.range(0);
    const QString source = Source(n);
    const QString tickets = Folder().filePath(QStringLiteral("Tickets.Txt"));
    const QString copy = Folder().filePath(QStringLiteral("tmp.Txt"));
    RandomSource random;
    for (auto _ : state) {
        state.PauseTiming();
        CopyFileOver(source, tickets);
        state.ResumeTiming();
        AddBonusToTickets(tickets, copy, params, random);
    }
    state.counters["out_tickets_per_s"] =
        benchmark::Counter(static_cast<double>(n * perTicket), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["out_tickets"] = static_cast<double>(CountTickets(tickets));
}

void BM_BonusRandom(benchmark::State& state)
{
    Run(state, BonusParams{{1, 5, 12, 17, 23, 30}, 2, true}, 1);
}

void BM_BonusCombinations(benchmark::State& state)
{
    Run(state, BonusParams{{1, 5, 12, 17}, 1, false}, 4);
}

} // namespace

BENCHMARK(BM_BonusRandom)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BonusCombinations)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
