#include "statistics/analysis_table.h"

#include "platform/errors.h"
#include "platform/sql_connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString QuoteName(QString name)
{
    name.replace(u'"', QStringLiteral("\"\""));
    return u'"' + name + u'"';
}

} // namespace

void ReplaceAnalysisTableRows(const QString& connection, const QString& table, const AnalysisRows& rows)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("Cannot fill %1: the database is not connected").arg(table));
    const int width = db.record(table).count();
    if (width == 0)
        throw EDatabaseError(QStringLiteral("Cannot fill %1: no such table").arg(table));

    SqlTransaction transaction(connection);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("delete from %1").arg(QuoteName(table))))
        throw EDatabaseError(QStringLiteral("Cannot empty %1: %2").arg(table, q.lastError().text()));
    QStringList marks;
    for (int i = 0; i < width; ++i)
        marks << QStringLiteral("?");
    if (!q.prepare(QStringLiteral("insert into %1 values (%2)").arg(QuoteName(table), marks.join(u','))))
        throw EDatabaseError(QStringLiteral("Cannot fill %1: %2").arg(table, q.lastError().text()));
    for (const QStringList& row : rows) {
        for (int i = 0; i < width; ++i)
            q.bindValue(i, i < row.size() ? row[i] : QString());
        if (!q.exec())
            throw EDatabaseError(QStringLiteral("Cannot fill %1: %2").arg(table, q.lastError().text()));
    }
    transaction.Commit();
}

int RecomputeStatisticTable(const QString& connection, const QString& table, int page, const QStringList& lines,
                            const QString& fromKey, const QString& toKey, const std::vector<int>& positions, int from,
                            AnalysisProgress* progress)
{
    const std::vector<DrawingRangeRow> range = SelectDrawingRange(lines, fromKey, toKey);
    AnalysisRows rows;
    try {
        rows = AnalyzePageRows(page, range, positions, from, progress);
    } catch (...) {
        ReplaceAnalysisTableRows(connection, table, AnalyzePageRows(-1, range, positions, from));
        throw;
    }
    ReplaceAnalysisTableRows(connection, table, rows);
    return static_cast<int>(range.size());
}
