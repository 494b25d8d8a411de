#include "statistics/analysis_table.h"

#include "platform/errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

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
        throw SqlFailure(connection, QStringLiteral("Cannot fill %1").arg(table),
                         QStringLiteral("the database is not connected"));
    if (db.record(table).isEmpty())
        throw SqlFailure(connection, QStringLiteral("Cannot fill %1").arg(table),
                         QStringLiteral("no such table"));
    return connection;
}

} // namespace

AnalysisTableWriter::AnalysisTableWriter(const QString& connection, const QString& table)
    : m_connection(connection), m_table(table), m_transaction(CheckedConnection(connection, table))
{
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    const QSqlRecord record = db.record(table);
    m_width = record.count();
    for (int i = 0; i < m_width; ++i)
        m_fields << record.fieldName(i);
    QSqlQuery empty(db);
    if (!empty.exec(QStringLiteral("delete from %1").arg(QuoteName(table))))
        throw SqlFailure(connection, QStringLiteral("Cannot empty %1").arg(table), empty.lastError().text());
    // Tens of thousands of wide rows per page: Qt's driver would convert and rebind
    // every value on each insert, so the rows go to SQLite directly.
    m_db = NativeSqliteHandle(db);
    if (!m_db)
        throw SqlFailure(connection, QStringLiteral("Cannot fill %1").arg(table),
                         QStringLiteral("the database is not an SQLite database"));
    QStringList marks;
    for (int i = 0; i < m_width; ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("insert into %1 values (%2)").arg(QuoteName(table), marks.join(u','));
    sqlite3_stmt* insert = nullptr;
    const int rc = sqlite3_prepare16_v2(
        m_db, sql.constData(), static_cast<int>(sql.size() * qsizetype(sizeof(QChar))), &insert, nullptr);
    m_insert.reset(insert);
    if (rc != SQLITE_OK)
        Fail(QStringLiteral("Unable to execute statement"));
    m_bound = QStringList(m_width);
    m_ascii.resize(static_cast<std::size_t>(m_width));
}

void AnalysisTableWriter::Fail(const QString& doing)
{
    const QString reason = SqliteErrorText(m_db, doing);
    // Whatever was bound may not have been: the next row binds every field again.
    m_first = true;
    throw SqlFailure(m_connection, QStringLiteral("Cannot fill %1").arg(m_table), reason);
}

// m_bound and m_ascii hold a field's text unchanged until it is bound again, so SQLite
// reads it in place. ASCII goes as UTF-8, the database's own encoding, so SQLite need
// not convert the field again on every insert that keeps it.
int AnalysisTableWriter::BindText(int field)
{
    const QString& text = m_bound[field];
    std::string& ascii = m_ascii[static_cast<std::size_t>(field)];
    ascii.resize(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return sqlite3_bind_text16(m_insert.get(), field + 1, text.constData(),
                                       static_cast<int>(text.size() * qsizetype(sizeof(QChar))),
                                       SQLITE_STATIC);
        ascii[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return sqlite3_bind_text(m_insert.get(), field + 1, ascii.data(), static_cast<int>(ascii.size()),
                             SQLITE_STATIC);
}

void AnalysisTableWriter::Add(const QStringList& row)
{
    sqlite3_stmt* insert = m_insert.get();
    // A bound value stays bound from one insert to the next, and binding costs more
    // than the insert itself on wide tables: rebind only the fields that changed.
    for (int i = 0; i < m_width; ++i) {
        static const QString kNoText;
        const QString& value = i < row.size() ? row[i] : kNoText;
        QString& bound = m_bound[i];
        if (!m_first && bound == value && bound.isNull() == value.isNull())
            continue;
        bound = value;
        const int rc = bound.isNull() ? sqlite3_bind_null(insert, i + 1) : BindText(i);
        if (rc != SQLITE_OK)
            Fail(QStringLiteral("Unable to bind parameters"));
    }
    m_first = false;
    const int stepped = sqlite3_step(insert);
    if (stepped != SQLITE_DONE) {
        // As Qt's driver words it: a generic failure is reset first to learn the
        // specific reason, any other is reported as it stands.
        const bool generic = stepped == SQLITE_ERROR || stepped == SQLITE_CONSTRAINT;
        if (generic)
            sqlite3_reset(insert);
        const QString reason = SqliteErrorText(m_db, QStringLiteral("Unable to fetch row"));
        if (!generic)
            sqlite3_reset(insert);
        m_first = true;
        throw SqlFailure(m_connection, QStringLiteral("Cannot fill %1").arg(m_table), reason);
    }
    if (sqlite3_reset(insert) != SQLITE_OK)
        Fail(QStringLiteral("Unable to reset statement"));
    if (m_kept) {
        // The values as they read back from text fields: a text as it is, a field
        // without text as NULL.
        std::vector<QVariant> kept;
        kept.reserve(static_cast<std::size_t>(m_width));
        for (int i = 0; i < m_width; ++i) {
            if (i < row.size() && !row[i].isNull())
                kept.emplace_back(row[i]);
            else
                kept.emplace_back(QMetaType::fromType<QString>());
        }
        m_kept->rows.push_back(std::move(kept));
        m_kept->rowIds.push_back(sqlite3_last_insert_rowid(m_db));
    }
}

void AnalysisTableWriter::KeepRows(SqliteRows* into)
{
    m_kept = into;
    if (m_kept) {
        *m_kept = {};
        m_kept->fields = m_fields;
    }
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
                            const QStringList& lines, int fromIndex, int toIndex,
                            const std::vector<int>& positions, int from, AnalysisProgress* progress,
                            const PageSettings& settings, SqliteRows* written)
{
    const std::vector<DrawingRangeRow> range = SelectDrawingRange(lines, fromIndex, toIndex);
    try {
        AnalysisTableWriter writer(connection, table);
        writer.KeepRows(written);
        AnalyzePage(
            page, range, positions, from, [&writer](const QStringList& row) { writer.Add(row); }, progress,
            settings);
        writer.Commit();
    } catch (const EConvertError&) {
        // A drawing that cannot be read: the range rows without measures, then the error.
        AnalysisTableWriter writer(connection, table);
        writer.KeepRows(written);
        AnalyzePage(-1, range, positions, from, [&writer](const QStringList& row) { writer.Add(row); });
        writer.Commit();
        throw;
    }
    return static_cast<int>(range.size());
}
