/*
 * Runs SQL on a named Qt connection and keeps the whole result as an in-memory snapshot of rows
 * that the cursor methods walk. Open reads the rows through ReadSqliteRows, or through QSqlQuery
 * when that returns false, and for a "select * from T" text adds the rowid as a leading column so
 * each row can be found again. Edit and Append copy a row into m_buffer, and Post writes it with a
 * parameterised insert, or an update by rowid, then changes the snapshot and emits the signals a
 * model needs. m_rowIds is indexed by the same row position as m_rows.
 */
#include "platform/query.h"

#include "platform/errors.h"
#include "platform/sql_connection.h"
#include "platform/sqlite_native.h"

#include <algorithm>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Alias of the rowid column that Open puts in front; ReadThroughQt leaves it out of the fields by
// its position, not by this name.
const QString kRowIdColumn = QStringLiteral("__rowid");

// "select * from Table ..." names the one table its rows come from.
QString EditableTable(const QString& sql)
{
    // Static, so the pattern is built once. "SELECT * FROM Items where x=1" gives "Items"; "select
    // id from Items" gives an empty name, so that query is read-only.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The database file itself is named by SqlFailure.
const QString kNotConnected = QStringLiteral("the database is not connected");

// Doubles any double quote inside the name and wraps it in quotes: my"t becomes "my""t".
QString QuoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

Query::Query(const QString& connectionName, QObject* parent) : QObject(parent), m_connection(connectionName)
{}

// New text clears the old parameters, so SetParams has to come after SetSQL.
void Query::SetSQL(const QString& sql)
{
    m_sql = sql;
    m_params.clear();
}

// Always throws, so a caller only goes on past it when the step succeeded.
void Query::Fail(const QString& what, const QString& reason) const
{
    throw SqlFailure(m_connection, what, reason);
}

// Opening a query that is already open does nothing; Close it first to read the rows again.
void Query::Open()
{
    if (m_active)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isValid() || !db.isOpen())
        Fail(QStringLiteral("Cannot open the query \"%1\"").arg(m_sql), kNotConnected);
    const QString table = EditableTable(m_sql);
    QString text = m_sql;
    // The regex only matches when the first "*" is the one right after select, so that is the one
    // replaced: "select * from T" runs as "select rowid as __rowid, * from T".
    if (!table.isEmpty()) {
        const qsizetype star = text.indexOf(QLatin1Char('*'));
        text.replace(star, 1, QStringLiteral("rowid as %1, *").arg(kRowIdColumn));
    }
    SqliteRows read;
    // The rowid column is asked for only when there is a table; a read-only query gets -1 as the
    // id of each row.
    if (ReadSqliteRows(db, text, m_params, !table.isEmpty(), read)) {
        m_fields = std::move(read.fields);
        m_rows = std::move(read.rows);
        m_rowIds = std::move(read.rowIds);
        if (table.isEmpty())
            m_rowIds.assign(m_rows.size(), -1);
    } else {
        ReadThroughQt(db, text, !table.isEmpty());
    }
    // The cursor starts on row 0 with Bof set, and Eof is set only when there are no rows. Reset
    // comes before CurrentChanged so a model rebuilds first; with no rows CurrentChanged gets -1,
    // since RecNo is 0.
    m_table = table;
    m_active = true;
    m_state = State::Browse;
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.empty();
    Q_EMIT Reset();
    Q_EMIT CurrentChanged(RecNo() - 1);
}

// The driver-neutral way, and the one that words every failure for SQLite too.
void Query::OpenOnRows(SqliteRows rows)
{
    // No connection check and no rowid rewrite here. Missing row ids are padded with -1 to the row
    // count, and whether rows can be written back depends only on the SQL text.
    m_fields = std::move(rows.fields);
    m_rows = std::move(rows.rows);
    m_rowIds = std::move(rows.rowIds);
    m_rowIds.resize(m_rows.size(), -1);
    m_table = EditableTable(m_sql);
    m_active = true;
    m_state = State::Browse;
    m_current = 0;
    m_bof = true;
    m_eof = m_rows.empty();
    Q_EMIT Reset();
    Q_EMIT CurrentChanged(RecNo() - 1);
}

// Forward-only, since the rows are copied out in one pass; parameters bind in order to the "?"
// marks. With leadingRowId, column 0 is left out of the fields and the row values and kept only in
// m_rowIds; without it every id is -1.
void Query::ReadThroughQt(const QSqlDatabase& db, const QString& text, bool leadingRowId)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(text))
        Fail(QStringLiteral("Cannot open the query \"%1\"").arg(m_sql), q.lastError().text());
    for (const QVariant& p : m_params)
        q.addBindValue(p);
    if (!q.exec())
        Fail(QStringLiteral("Cannot open the query \"%1\"").arg(m_sql), q.lastError().text());
    const QSqlRecord rec = q.record();
    const int first = leadingRowId ? 1 : 0;
    m_fields.clear();
    for (int i = first; i < rec.count(); ++i)
        m_fields.append(rec.fieldName(i));
    m_rows.clear();
    m_rowIds.clear();
    const int width = rec.count();
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<std::size_t>(width - first));
        for (int i = first; i < width; ++i)
            row.push_back(q.value(i));
        m_rows.push_back(std::move(row));
        m_rowIds.push_back(leadingRowId ? q.value(0).toLongLong() : -1);
    }
}

// Drops the snapshot and any pending edit without writing it. SQL text, parameters and table name
// are kept, so Open can be called again.
void Query::Close()
{
    if (!m_active)
        return;
    m_active = false;
    m_rows.clear();
    m_rowIds.clear();
    m_fields.clear();
    m_state = State::Browse;
    m_current = 0;
    m_eof = m_bof = true;
    Q_EMIT Reset();
}

// Works apart from the snapshot: the rows of an open query are not read again after the statement
// runs.
int Query::ExecSQL()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isValid() || !db.isOpen())
        Fail(QStringLiteral("Cannot run \"%1\"").arg(m_sql), kNotConnected);
    QSqlQuery q(db);
    if (!q.prepare(m_sql))
        Fail(QStringLiteral("Cannot run \"%1\"").arg(m_sql), q.lastError().text());
    for (const QVariant& p : m_params)
        q.addBindValue(p);
    if (!q.exec())
        Fail(QStringLiteral("Cannot run \"%1\"").arg(m_sql), q.lastError().text());
    return q.numRowsAffected();
}

void Query::RequireActive() const
{
    if (!m_active)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::RequireEditable() const
{
    RequireActive();
    if (m_table.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// A pending edit or insert is posted first, so a failed save throws before the cursor moves. Bof
// and Eof record a step past either end while the cursor stays clamped onto the rows: with 3 rows,
// MoveTo(3) keeps row 2 current and sets Eof. CurrentChanged fires only when the row index really
// changed.
void Query::MoveTo(int row)
{
    if (m_state != State::Browse)
        Post();
    if (m_rows.empty()) {
        m_current = 0;
        m_eof = m_bof = true;
        return;
    }
    const int last = static_cast<int>(m_rows.size()) - 1;
    m_bof = row < 0;
    m_eof = row > last;
    const int clamped = std::clamp(row, 0, last);
    const bool moved = clamped != m_current;
    m_current = clamped;
    if (moved)
        Q_EMIT CurrentChanged(m_current);
}

// Row numbers are 1-based, and a number out of range clamps to the first or last row. After the
// move, Eof and Bof are true only for an empty snapshot, unlike Next and Prior past the ends.
void Query::SetRecNo(int recNo)
{
    RequireActive();
    MoveTo(recNo - 1);
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
}

// Bof stays true on the first row, and Eof is false unless the snapshot is empty.
void Query::First()
{
    RequireActive();
    MoveTo(0);
    m_bof = true;
    m_eof = m_rows.empty();
}

// From the last row Next keeps that row current and sets Eof, which ends a while (!Eof()) loop.
void Query::Next()
{
    RequireActive();
    MoveTo(m_current + 1);
}

void Query::Prior()
{
    RequireActive();
    MoveTo(m_current - 1);
}

// Eof is set while the last row itself stays current.
void Query::Last()
{
    RequireActive();
    MoveTo(static_cast<int>(m_rows.size()) - 1);
    m_eof = true;
}

// A linear search ignoring letter case; when two fields share a name, the first one wins.
int Query::FieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// While editing or inserting, values come from the buffer, so reads see changes that are not yet
// saved. An empty snapshot gives a null QVariant.
QVariant Query::Value(int index) const
{
    RequireActive();
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Field index out of range: %1").arg(index));
    if (m_state != State::Browse)
        return m_buffer[static_cast<std::size_t>(index)];
    if (m_rows.empty())
        return {};
    return m_rows[static_cast<std::size_t>(m_current)][static_cast<std::size_t>(index)];
}

QString Query::Field(int index) const
{
    return Value(index).toString();
}

QString Query::FieldByName(const QString& name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(i);
}

// Any pending change is posted first, then a buffer of nulls is started. The row only enters
// m_rows when Post succeeds.
void Query::Append()
{
    RequireEditable();
    if (m_state != State::Browse)
        Post();
    m_buffer.assign(static_cast<std::size_t>(FieldCount()), QVariant());
    m_state = State::Insert;
}

// A second Edit while already editing, or during an insert, keeps the buffer as it is.
void Query::Edit()
{
    RequireEditable();
    if (m_state != State::Browse)
        return;
    if (m_rows.empty())
        throw EDatabaseError(QStringLiteral("Cannot edit an empty dataset"));
    m_buffer = m_rows[static_cast<std::size_t>(m_current)];
    m_state = State::Edit;
}

void Query::SetField(int index, const QVariant& value)
{
    RequireEditable();
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("Field index out of range: %1").arg(index));
    if (m_state == State::Browse)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    m_buffer[static_cast<std::size_t>(index)] = value;
}

void Query::SetFieldByName(const QString& name, const QVariant& value)
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    SetField(i, value);
}

// Every field is written, touched or not, and null values are bound as empty strings. The state
// goes back to Browse only after exec succeeds, so on failure the buffer is kept for another Post
// or a Cancel.
void Query::Post()
{
    if (m_state == State::Browse)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    const State state = m_state;
    QStringList columns;
    for (const QString& f : m_fields)
        columns << QuoteName(f);
    if (state == State::Insert) {
        QStringList marks;
        for (int i = 0; i < m_fields.size(); ++i)
            marks << QStringLiteral("?");
        // For fields a and b of table T this reads: insert into "T" ("a","b") values (?,?).
        q.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(QuoteName(m_table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    } else {
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral("=?");
        // For example: update "T" set "a"=?,"b"=? where rowid=?, with the current row's rowid
        // bound last.
        q.prepare(QStringLiteral("update %1 set %2 where rowid=?")
                      .arg(QuoteName(m_table), sets.join(QLatin1Char(','))));
    }
    for (const QVariant& v : m_buffer)
        q.addBindValue(v.isNull() ? QVariant(QString()) : v);
    if (state == State::Edit)
        q.addBindValue(m_rowIds[static_cast<std::size_t>(m_current)]);
    if (!q.exec())
        Fail(QStringLiteral("Cannot save the row of %1").arg(m_table), q.lastError().text());
    m_state = State::Browse;
    // The new row goes at the end of the snapshot, whatever order the SQL gives. It becomes
    // current, with its id taken from lastInsertId.
    if (state == State::Insert) {
        m_rows.push_back(std::move(m_buffer));
        m_rowIds.push_back(q.lastInsertId().toLongLong());
        m_current = static_cast<int>(m_rows.size()) - 1;
        m_eof = m_bof = false;
        Q_EMIT RowInserted(m_current);
        Q_EMIT CurrentChanged(m_current);
    } else {
        m_rows[static_cast<std::size_t>(m_current)] = std::move(m_buffer);
        Q_EMIT RowChanged(m_current);
    }
    m_buffer.clear();
}

// Nothing was written yet, so dropping the buffer leaves the snapshot as it was.
void Query::Cancel()
{
    m_state = State::Browse;
    m_buffer.clear();
}

// A pending edit is discarded, not posted, and then the current row is deleted by its rowid. The
// cursor keeps its index, which now holds the next row, or moves to the new last row: deleting
// index 4 of 5 rows leaves index 3 current.
void Query::Delete()
{
    RequireEditable();
    Cancel();
    if (m_rows.empty())
        throw EDatabaseError(QStringLiteral("Cannot delete from an empty dataset"));
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("delete from %1 where rowid=?").arg(QuoteName(m_table)));
    q.addBindValue(m_rowIds[static_cast<std::size_t>(m_current)]);
    if (!q.exec())
        Fail(QStringLiteral("Cannot delete the row of %1").arg(m_table), q.lastError().text());
    const int row = m_current;
    m_rows.erase(m_rows.begin() + row);
    m_rowIds.erase(m_rowIds.begin() + row);
    Q_EMIT RowRemoved(row);
    if (m_current >= static_cast<int>(m_rows.size()))
        m_current = std::max(0, static_cast<int>(m_rows.size()) - 1);
    m_eof = m_bof = m_rows.empty();
    Q_EMIT CurrentChanged(RecNo() - 1);
}

// Reads the snapshot, not the edit buffer, and gives a null QVariant for any row or column out of
// range instead of throwing.
QVariant Query::Cell(int row, int column) const
{
    if (row < 0 || row >= RecordCount() || column < 0 || column >= FieldCount())
        return {};
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Moves to the row (which posts any pending change), edits one field and posts at once, so each
// cell edit is one update statement.
void Query::SetCell(int row, int column, const QVariant& value)
{
    RequireEditable();
    SetRecNo(row + 1);
    Edit();
    SetField(column, value);
    Post();
}
