#include "platform/sql_connection.h"

#include "platform/errors.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

// Guards g_targets, which any thread may read or write.
QMutex g_targetsMutex;
// Maps each connection name to the file it was last opened on. Closing a connection does not
// remove its entry, so ConnectionTarget still names the file afterwards.
QHash<QString, QString> g_targets;

} // namespace

QString ConnectionTarget(const QString& connectionName)
{
    const QMutexLocker lock(&g_targetsMutex);
    return g_targets.value(connectionName);
}

EDatabaseError SqlFailure(const QString& connectionName, const QString& what, const QString& reason)
{
    const QString target = ConnectionTarget(connectionName);
    if (target.isEmpty())
        return EDatabaseError(QStringLiteral("%1: %2").arg(what, reason));
    return EDatabaseError(QStringLiteral("%1 in the database %2: %3").arg(what, target, reason));
}

QSqlDatabase OpenSqliteConnection(const QString& connectionName, const QString& path)
{
    CloseSqliteConnection(connectionName);
    {
        const QMutexLocker lock(&g_targetsMutex);
        // Recorded before the checks below, so the name now maps to this path even when opening
        // then fails.
        g_targets.insert(connectionName, path);
    }
    if (!QFileInfo(path).isFile())
        throw EDatabaseError(QStringLiteral("Could not find file '%1'.").arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // A busy file waits a little instead of failing at once (another window's copy).
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QString reason = db.lastError().text();
        // The local handle is dropped before removeDatabase, so no copy of the connection is still
        // alive when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EDatabaseError(QStringLiteral("Cannot open database '%1': %2").arg(path, reason));
    }
    // Reading a table proves the file is a database and not just any file.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QString reason = probe.lastError().text();
        probe = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EDatabaseError(QStringLiteral("Cannot open database '%1': %2").arg(path, reason));
    }
    probe.exec(QStringLiteral("pragma journal_mode=DELETE"));
    // A commit is durable only once its rollback journal's removal is: with FULL a power
    // cut can bring the journal back, and the next open rolls the commit back.
    probe.exec(QStringLiteral("pragma synchronous=EXTRA"));
    return db;
}

void UseAsWorkCopy(const QString& connectionName)
{
    // false: the connection is looked up without being opened.
    QSqlQuery pragma(QSqlDatabase::database(connectionName, false));
    pragma.exec(QStringLiteral("pragma synchronous=OFF"));
    pragma.exec(QStringLiteral("pragma journal_mode=MEMORY"));
}

void CloseSqliteConnection(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // Scoped so that this handle is gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString ThreadConnectionName(const QString& base)
{
    // For example, base "Data" on a thread whose id is 1234 gives "Data@1234"; two running threads
    // never share an id.
    return QStringLiteral("%1@%2").arg(base).arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

SqlTransaction::SqlTransaction(const QString& connectionName) : m_connection(connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        throw SqlFailure(m_connection, QStringLiteral("Cannot start a transaction"),
                         QStringLiteral("the database is not connected"));
    if (!db.transaction())
        throw SqlFailure(m_connection, QStringLiteral("Cannot start a transaction"), db.lastError().text());
    // Set only after transaction() succeeded, so the destructor rolls back only a transaction that
    // was begun.
    m_open = true;
}

SqlTransaction::~SqlTransaction()
{
    // Also reached when Commit threw, because m_open stays true then.
    if (m_open)
        QSqlDatabase::database(m_connection, false).rollback();
}

void SqlTransaction::Commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.commit())
        throw SqlFailure(m_connection, QStringLiteral("Cannot commit"), db.lastError().text());
    m_open = false;
}

ScopedSqliteConnection::~ScopedSqliteConnection()
{
    CloseSqliteConnection(m_name);
}
