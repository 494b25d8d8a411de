#pragma once

#include <QString>
#include <memory>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// Bulk paths (rewriting an analysis table) talk to SQLite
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
