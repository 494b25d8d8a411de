#pragma once

#include "platform/errors.h"

#include <QSqlDatabase>
#include <QString>

// Opens (or reopens) the named SQLite connection on an existing database file. The
// file must already exist: the program never creates an empty database by accident.
// Raises EDatabaseError with a message naming the file when it cannot be opened.
QSqlDatabase OpenSqliteConnection(const QString& connectionName, const QString& path);

// A connection opened for one piece of work (OpenSqliteConnection) and closed however
// that work ends.
class ScopedSqliteConnection
{
public:
    ScopedSqliteConnection(const QString& connectionName, const QString& path) : m_name(connectionName)
    {
        OpenSqliteConnection(connectionName, path);
    }
    ~ScopedSqliteConnection();
    ScopedSqliteConnection(const ScopedSqliteConnection&) = delete;
    ScopedSqliteConnection& operator=(const ScopedSqliteConnection&) = delete;

private:
    QString m_name;
};

// The database file last given for the named connection ("" when none was).
QString ConnectionTarget(const QString& connectionName);

// A failed statement or transaction on the named connection, as the user reads it: what
// failed, the database file it ran on, and the database's reason, e.g. `Cannot run
// "delete from Filters" in the database /x/Data/Corvandrel_data.mdb: database or disk
// is full`. Every SQL failure is worded here, so each names its database once; a
// connection with no file known is left out.
EDatabaseError SqlFailure(const QString& connectionName, const QString& what, const QString& reason);

// Closes and forgets the named connection; nothing happens when it does not exist.
// A database that is only a work copy under a scratch name, of no use after any stop and
// removed by the next start (or a change's new file, which the change syncs once it is
// closed): its commits skip the syncs that make them last, and its rollback journal stays
// in memory, so no file comes and goes beside it. (A file the program opens again after
// a stop must not: a power cut could leave it unreadable.)
void UseAsWorkCopy(const QString& connectionName);

void CloseSqliteConnection(const QString& connectionName);

// A connection name of the calling thread for the given database file, so that each
// thread works through a connection of its own.
QString ThreadConnectionName(const QString& base);

// Groups writes into one transaction; rolled back unless Commit() was reached, so an
// error midway leaves the tables as they were.
class SqlTransaction
{
public:
    explicit SqlTransaction(const QString& connectionName);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;
    void Commit();

private:
    QString m_connection;
    bool m_open = false;
};
