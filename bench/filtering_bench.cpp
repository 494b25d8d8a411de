// A filtering pass over generated files of 4-digit tickets (form 0; forms 1 and 2 add a
// bonus digit or a two-digit bonus number) with every evaluated kind ticked, next to a plain copy of the same
// file (read it, write it). Figures per size: pass seconds, copy seconds, their ratio and the process's peak
// resident memory; also the copy written as a safe replacement (beside the file, flushed, renamed over it),
// as the pass writes, and the pass's ratio to that (replace_s, ratio_replace: the goal for 10 million
// bonus tickets is a ratio of 3 at most).
#include "app/globals.h"
#include "filters/measures/filter_kinds.h"
#include "filters/run/filter_record.h"
#include "filters/run/filtering_worker.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <vector>

namespace {

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The forms of generated tickets: four digits (the common case), four digits and a bonus
// digit, and four digits with a two-digit bonus number (read number by number).
enum TicketForm
{
    kFourDigits = 0,
    kBonusDigit = 1,
    kTwoDigitBonus = 2
};

// The tickets file of `count` pseudo-random tickets of the given form, written in blocks.
QString TicketsFile(int count, int form)
{
    static std::map<std::pair<int, int>, QString> made;
    if (auto it = made.find({count, form}); it != made.end())
        return it->second;
    const QString path = Folder().filePath(QStringLiteral("Tickets_%1_%2.Txt").arg(count).arg(form));
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::vector<char> block;
    block.reserve(1 << 20);
    unsigned state = 2024;
    const auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (int i = 0; i < count; ++i) {
        for (int p = 0; p < 4; ++p) {
            block.push_back(static_cast<char>('0' + next(10)));
            block.push_back('k');
        }
        if (form == kBonusDigit) {
            block.push_back(static_cast<char>('0' + next(10)));
            block.push_back('k');
        } else if (form == kTwoDigitBonus) {
            block.push_back('1');
            block.push_back(static_cast<char>('0' + next(10)));
            block.push_back('k');
        }
        block.push_back('t');
        block.push_back('w');
        if ((i + 1) % 100 == 0)
            block.push_back('p');
        if (block.size() > (1u << 20) - 16) {
            std::fwrite(block.data(), 1, block.size(), f);
            block.clear();
        }
    }
    if (count % 100)
        block.push_back('p');
    std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
    made[{count, form}] = path;
    return path;
}

// Every kind the pass can evaluate, each with a condition that keeps part of the tickets.
std::vector<TFilters_Structure> EveryKind()
{
    std::vector<TFilters_Structure> filters;
    for (int tag = 1; tag <= 56; ++tag) {
        if (!IsEvaluatedKind(tag))
            continue;
        TFilters_Structure r;
        r.Tag = tag;
        r.Type = 1;
        r.Values = {0, 1, 2, 3};
        r.Positions = {1, 2, 3, 4};
        r.Hold = tag % 2 == 1;
        r.Caption = QStringLiteral("Kind %1").arg(tag);
        CompileAllowedValues(r);
        filters.push_back(r);
    }
    return filters;
}

double CopySeconds(const QString& from)
{
    const QString to = from + QStringLiteral(".copy");
    const auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(QFile::encodeName(from).constData(), "rb");
    std::FILE* out = std::fopen(QFile::encodeName(to).constData(), "wb");
    std::vector<char> buffer(1 << 20);
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        std::fwrite(buffer.data(), 1, n, out);
    std::fclose(out);
    std::fclose(in);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QFile::remove(to);
    return seconds;
}

// The same copy written the way every rewrite of a user file is written: beside the
// target, flushed to disk and renamed over an existing file.
double SafeReplaceSeconds(const QString& from)
{
    const QString to = from + QStringLiteral(".replaced");
    QFile::copy(from, to);
    const auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(QFile::encodeName(from).constData(), "rb");
    QSaveFile out(to);
    out.open(QIODevice::WriteOnly);
    std::vector<char> buffer(1 << 20);
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        out.write(buffer.data(), static_cast<qint64>(n));
    out.commit();
    std::fclose(in);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    QFile::remove(to);
    return seconds;
}

double PeakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_FilteringPass(benchmark::State& state)
{
    g_From = 9;
    g_Match = 4;
    const int count = static_cast<int>(state.range(0));
    const QString path = TicketsFile(count, static_cast<int>(state.range(1)));
    const std::vector<TFilters_Structure> filters = EveryKind();
    std::atomic<bool> abort{false};
    double pass = 0, copy = 0, replace = 0;
    int passed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const FilteringOutcome outcome = RunFilteringPass(QStringLiteral("OR"), filters, path, abort);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        pass += seconds;
        passed = outcome.TicketsPassed;
        copy += CopySeconds(path);
        replace += SafeReplaceSeconds(path);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["kinds"] = static_cast<double>(filters.size());
    state.counters["passed"] = passed;
    state.counters["pass_s"] = pass / iterations;
    state.counters["copy_s"] = copy / iterations;
    state.counters["ratio"] = pass / copy;
    state.counters["replace_s"] = replace / iterations;
    state.counters["ratio_replace"] = pass / replace;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

} // namespace

BENCHMARK(BM_FilteringPass)
    ->ArgNames({"tickets", "form"})
    ->Args({1000000, kFourDigits})
    ->Args({10000000, kFourDigits})
    ->Args({1000000, kBonusDigit})
    ->Args({1000000, kTwoDigitBonus})
    ->Args({10000000, kTwoDigitBonus})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
