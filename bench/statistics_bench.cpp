// Each statistics page measuring a history of 30,000 drawings, as a recompute of the
// page over the whole history does, and the hits and skip report over the same
// history (goal: under 300 ms per page, the table's rewrite and reopening included).
#include "filters/measures/measure_forms.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "statistics/analysis_table.h"
#include "statistics/hits_skip_report.h"
#include "statistics/per_drawing_analysis.h"
#include "statistics/statistic_pages.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <QFile>
#include <QTemporaryDir>
#include <random>

namespace {

const std::vector<DrawingRangeRow>& Drawings()
{
    static const std::vector<DrawingRangeRow> range = [] {
        std::mt19937 random(20240101);
        std::uniform_int_distribution<int> digit(0, 9);
        std::vector<DrawingRangeRow> rows;
        rows.reserve(30000);
        for (int i = 0; i < 30000; ++i) {
            const QString numbers = QStringLiteral("%1 %2 %3 %4")
                                        .arg(digit(random))
                                        .arg(digit(random))
                                        .arg(digit(random))
                                        .arg(digit(random));
            rows.push_back(
                {QStringLiteral("%1/%2/%3").arg(i % 12 + 1).arg(i % 28 + 1).arg(1950 + i / 336), numbers});
        }
        return rows;
    }();
    return range;
}

void PageAnalysis(benchmark::State& state)
{
    const int page = static_cast<int>(state.range(0));
    const std::vector<int> positions{1, 2, 3, 4};
    for (auto _ : state) {
        qsizetype fields = 0;
        AnalyzePage(page, Drawings(), positions, 9,
                    [&fields](const QStringList& row) { fields += row.size(); });
        benchmark::DoNotOptimize(fields);
    }
    state.SetLabel(StatisticPages()[static_cast<std::size_t>(page)].tabCaption);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Drawings().size()));
}

BENCHMARK(PageAnalysis)
    ->Arg(kPageOddEven)
    ->Arg(kPageHighLow)
    ->Arg(kPageSum)
    ->Arg(kPageAC)
    ->Arg(kPageDrawings)
    ->Arg(kPageDrawingsDistributing)
    ->Arg(kPageBase)
    ->Arg(kPageHotCold)
    ->Arg(kPageSuccessive)
    ->Arg(kPageDistance)
    ->Arg(kPageRange)
    ->Arg(kPageDivided)
    ->Arg(kPageMultiple)
    ->Arg(kPageAppearCount)
    ->Arg(kPagePriorDrawings)
    ->Unit(benchmark::kMillisecond);

// The report page: the range read and the report's lines built.
void HitsSkipReport(benchmark::State& state)
{
    const QStringList texts = RangeNumbersTexts(Drawings());
    for (auto _ : state)
        benchmark::DoNotOptimize(HitsSkipReportLines(SelectDrawings(texts, {1, 2, 3, 4})));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Drawings().size()));
}

BENCHMARK(HitsSkipReport)->Unit(benchmark::kMillisecond);

// The whole recompute of a page as the window runs it: range, analysis, the table
// rewritten in one transaction, and the page's query reopened over the new rows. Runs on
// a copy of the installed main database, so every page table has its real layout.
void PageRecompute(benchmark::State& state)
{
    const int page = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    QFile::copy(QStringLiteral(TRELLIS_INSTALL_DATA_DIR "/Data/Corvandrel_data.mdb"), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    OpenSqliteConnection(QStringLiteral("bench"), path);
    QStringList lines;
    for (const DrawingRangeRow& row : Drawings())
        lines << row.key + u' ' + row.numbers;
    const QString table = StatisticPageTable(page);
    {
        Query shown(QStringLiteral("bench"));
        shown.SetSQL(QStringLiteral("select * from %1").arg(table));
        double recompute = 0, reopen = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            shown.Close();
            benchmark::DoNotOptimize(RecomputeStatisticTable(QStringLiteral("bench"), table, page, lines, 0,
                                                             static_cast<int>(lines.size()) - 1, {1, 2, 3, 4},
                                                             9));
            const auto written = std::chrono::steady_clock::now();
            shown.Open();
            if (shown.RecordCount() == 0)
                state.SkipWithError("the page's rows did not come back");
            recompute += std::chrono::duration<double, std::milli>(written - start).count();
            reopen +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - written).count();
        }
        const auto iterations = static_cast<double>(state.iterations());
        state.counters["recompute_ms"] = recompute / iterations;
        state.counters["reopen_ms"] = reopen / iterations;
    }
    CloseSqliteConnection(QStringLiteral("bench"));
    state.SetLabel(StatisticPages()[static_cast<std::size_t>(page)].tabCaption);
}

BENCHMARK(PageRecompute)
    ->Arg(kPageOddEven)
    ->Arg(kPageHighLow)
    ->Arg(kPageSum)
    ->Arg(kPageAC)
    ->Arg(kPageDrawings)
    ->Arg(kPageDrawingsDistributing)
    ->Arg(kPageBase)
    ->Arg(kPageHotCold)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
