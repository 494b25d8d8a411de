// Each statistics page measuring a history of 30,000 drawings, as a recompute of the
// page over the whole history does, and the hits and skip report over the same
// history (goal: under 300 ms per page).
#include "filters/measures/measure_forms.h"
#include "platform/sql_connection.h"
#include "statistics/analysis_table.h"
#include "statistics/hits_skip_report.h"
#include "statistics/per_drawing_analysis.h"
#include "statistics/statistic_pages.h"

#include <benchmark/benchmark.h>
#include <QSqlDatabase>
#include <QSqlQuery>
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

// The whole recompute of a page: range, analysis and the table rewritten in one
// transaction, on a scratch database holding the page tables' layouts.
void PageRecompute(benchmark::State& state)
{
    const int page = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("create"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        const auto create = [&q](const char* table, int width) {
            QStringList columns;
            for (int c = 0; c < width; ++c)
                columns << QStringLiteral("c%1").arg(c);
            q.exec(
                QStringLiteral("create table %1 (%2)").arg(QString::fromLatin1(table), columns.join(u',')));
        };
        create("OddEven", 9);
        create("DrawingsDistributing", 82);
        create("ComprehensiveAnalyze", 33);
        create("hotcold", 8);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("create"));
    OpenSqliteConnection(QStringLiteral("bench"), path);
    QStringList lines;
    for (const DrawingRangeRow& row : Drawings())
        lines << row.key + u' ' + row.numbers;
    const QString table = StatisticPageTable(page);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RecomputeStatisticTable(QStringLiteral("bench"), table, page, lines,
                                                         Drawings().front().key, QString(), {1, 2, 3, 4}, 9));
    }
    CloseSqliteConnection(QStringLiteral("bench"));
    state.SetLabel(StatisticPages()[static_cast<std::size_t>(page)].tabCaption);
}

BENCHMARK(PageRecompute)
    ->Arg(kPageOddEven)
    ->Arg(kPageDrawingsDistributing)
    ->Arg(kPageBase)
    ->Arg(kPageHotCold)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
