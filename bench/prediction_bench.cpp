// The prediction window's runs over a history of 30,000 drawings: the predict run, the
// back-test of every drawing of the history, and the back-test with its rows written to
// Validation and summarised into tmp, as the Verification button does.
#include "platform/sql_connection.h"
#include "prediction/prediction_run.h"
#include "statistics/analysis_table.h"
#include "statistics/value_distribution.h"

#include <benchmark/benchmark.h>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <random>

namespace {

const QStringList& History()
{
    static const QStringList lines = [] {
        std::mt19937 random(20240101);
        std::uniform_int_distribution<int> digit(0, 9);
        QStringList out;
        out.reserve(30000);
        for (int i = 0; i < 30000; ++i)
            out << QStringLiteral("%1/%2/%3 %4 %5 %6 %7")
                       .arg(i % 12 + 1)
                       .arg(i % 28 + 1)
                       .arg(1950 + i / 336)
                       .arg(digit(random))
                       .arg(digit(random))
                       .arg(digit(random))
                       .arg(digit(random));
        return out;
    }();
    return lines;
}

// Only the window varies between cases; the other settings stay fixed so timings compare.
PredictionParams Params(int window)
{
    PredictionParams p;
    p.window = window;
    p.positions = 4;
    p.predictionCount = 6;
    p.from = 9;
    return p;
}

void PredictRun(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PredictNextDrawing(History(), Params(50)));
}
BENCHMARK(PredictRun)->Unit(benchmark::kMicrosecond);

void VerificationRun(benchmark::State& state)
{
    const int window = static_cast<int>(state.range(0));
    // The index of the newest drawing, 29,999, which is the back-test's end.
    const int last = static_cast<int>(History().size()) - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunVerification(History(), window, last, Params(window)));
    // Each iteration counts the drawings from the window to the last, so window 10 gives 29,990
    // and window 50 gives 29,950.
    state.SetItemsProcessed(state.iterations() * (last - window + 1));
}
BENCHMARK(VerificationRun)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// The whole Verification button: back-test, Validation rewritten, summary into tmp.
void VerificationWithTables(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("create"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(
            QStringLiteral("create table Validation (Verification, Drawings, PerdictionPos1, PerdictionPos2, "
                           "PerdictionPos3, PerdictionPos4, CorrectNumbers, CorrectCount)"));
        q.exec(QStringLiteral("create table tmp (c0, c1, c2, c3, c4, c5, c6)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("create"));
    // The tables are then reached only through the "bench" connection, which stays open for every
    // iteration and is closed before the temporary folder goes.
    OpenSqliteConnection(QStringLiteral("bench"), path);
    const int last = static_cast<int>(History().size()) - 1;
    for (auto _ : state) {
        const VerificationResult result = RunVerification(History(), 10, last, Params(10));
        // Validation is rewritten first, and tmp's summary comes from the same result rows, not
        // from reading the table back.
        ReplaceAnalysisTableRows(QStringLiteral("bench"), QStringLiteral("Validation"), result.rows);
        ReplaceAnalysisTableRows(QStringLiteral("bench"), QStringLiteral("tmp"),
                                 ValueDistributionRows(CorrectCountValues(result.rows, 7)));
    }
    CloseSqliteConnection(QStringLiteral("bench"));
}
BENCHMARK(VerificationWithTables)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
