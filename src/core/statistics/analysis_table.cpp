#include "statistics/analysis_table.h"

#include "platform/errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

namespace {

QString QuoteName(QString name)
{
    name.replace(u'"', QStringLiteral("\"\""));
    return u'"' + name + u'"';
}

// The connection, once it is known to be open on a database holding the table.
const QString& CheckedConnection(const QString& connection, const QString& table)
{
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("Cannot fill %1: the database is not connected").arg(table));
    if (db.record(table).isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot fill %1: no such table").arg(table));
    return connection;
}

} // namespace

AnalysisTableWriter::AnalysisTableWriter(const QString& connection, const QString& table)
    : m_table(table), m_transaction(CheckedConnection(connection, table)),
      m_insert(QSqlDatabase::database(connection, false))
{
    m_width = QSqlDatabase::database(connection, false).record(table).count();
    if (!m_insert.exec(QStringLiteral("delete from %1").arg(QuoteName(table))))
        throw EDatabaseError(QStringLiteral("Cannot empty %1: %2").arg(table, m_insert.lastError().text()));
    QStringList marks;
    for (int i = 0; i < m_width; ++i)
        marks << QStringLiteral("?");
    if (!m_insert.prepare(
            QStringLiteral("insert into %1 values (%2)").arg(QuoteName(table), marks.join(u','))))
        throw EDatabaseError(QStringLiteral("Cannot fill %1: %2").arg(table, m_insert.lastError().text()));
    m_bound = QStringList(m_width);
}

void AnalysisTableWriter::Add(const QStringList& row)
{
    // A bound value stays bound from one execution to the next, and binding costs more
    // than the insert itself on wide tables: rebind only the fields that changed.
    for (int i = 0; i < m_width; ++i) {
        static const QString kNoText;
        const QString& value = i < row.size() ? row[i] : kNoText;
        QString& bound = m_bound[i];
        if (!m_first && bound == value && bound.isNull() == value.isNull())
            continue;
        bound = value;
        m_insert.bindValue(i, bound.isNull() ? QVariant() : QVariant(bound));
    }
    m_first = false;
    if (!m_insert.exec())
        throw EDatabaseError(QStringLiteral("Cannot fill %1: %2").arg(m_table, m_insert.lastError().text()));
}

void AnalysisTableWriter::Commit()
{
    m_transaction.Commit();
}

void ReplaceAnalysisTableRows(const QString& connection, const QString& table, const AnalysisRows& rows)
{
    AnalysisTableWriter writer(connection, table);
    for (const QStringList& row : rows)
        writer.Add(row);
    writer.Commit();
}

int RecomputeStatisticTable(const QString& connection, const QString& table, int page,
                            const QStringList& lines, const QString& fromKey, const QString& toKey,
                            const std::vector<int>& positions, int from, AnalysisProgress* progress,
                            const PageSettings& settings)
{
    const std::vector<DrawingRangeRow> range = SelectDrawingRange(lines, fromKey, toKey);
    try {
        AnalysisTableWriter writer(connection, table);
        AnalyzePage(
            page, range, positions, from, [&writer](const QStringList& row) { writer.Add(row); }, progress,
            settings);
        writer.Commit();
    } catch (const EConvertError&) {
        // A drawing that cannot be read: the range rows without measures, then the error.
        AnalysisTableWriter writer(connection, table);
        AnalyzePage(-1, range, positions, from, [&writer](const QStringList& row) { writer.Add(row); });
        writer.Commit();
        throw;
    }
    return static_cast<int>(range.size());
}
