#pragma once

#include <memory>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// Bulk paths (rewriting an analysis table, snapshotting a page of rows) talk to SQLite
// itself under the Qt connection: Qt's driver converts and copies every value on each
// row, which costs many times the work SQLite does. Everything else stays on Qt Sql.

// The SQLite connection under an open QSQLITE connection; nullptr for any other driver.
sqlite3* NativeSqliteHandle(const QSqlDatabase& db);

// A failure of the SQLite connection in the words Qt's driver uses: SQLite's message,
// then what was being done ("Unable to fetch row", ...), as QSqlError::text() gives it.
QString SqliteErrorText(sqlite3* db, const QString& doing);

struct SqliteStatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// Every row of a statement, each value of the type Qt's QSQLITE driver gives for it
// (integers as qlonglong, reals as double, texts as QString, blobs as QByteArray, NULL
// as a null QString variant), and the field names as Qt's record names them.
struct SqliteRows
{
    QStringList fields;
    std::vector<std::vector<QVariant>> rows;
    std::vector<qint64> rowIds;
};

// Runs the statement `sql` with `params` bound to its "?" placeholders in order, as
// Qt's driver runs it, and reads all its rows. With `leadingRowId` the first column
// is the row id: it goes to rowIds, not to the fields and rows. Returns false, having
// read nothing, when the statement is one for Qt's driver to run: any failure (so Qt
// reports it in its own words), placeholders the text names itself, parameters of
// types other than null, bool, integers, doubles, texts and byte arrays, or a
// numerical precision policy other than doubles.
bool ReadSqliteRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params, bool leadingRowId,
                    SqliteRows& out);
