/*
 * Replaces the rows of the CheckWinning table with the winners of a tickets file check, or empties
 * the table. CheckWinnings maps the file, takes the already open connection and, inside one
 * transaction, deletes the old rows, prepares a single insert and runs it for each winner that
 * CheckTicketBytes hands over, then commits. Every failed statement becomes an SqlFailure naming
 * the statement and the driver's error text.
 */
#include "checking/winnings_check.h"

#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/sql_connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QSqlDatabase OpenDatabase(const QString& connectionName)
{
    // Passing false means a closed connection is not opened here: a connection that is not already
    // open raises instead.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen())
        throw SqlFailure(connectionName, QStringLiteral("Cannot write CheckWinning"),
                         QStringLiteral("the database is not connected"));
    return db;
}

[[noreturn]] void Failed(const QString& connectionName, const QString& sql, const QSqlQuery& q)
{
    throw SqlFailure(connectionName, QStringLiteral("Cannot run \"%1\"").arg(sql), q.lastError().text());
}

void Run(const QString& connectionName, QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        Failed(connectionName, sql, q);
}

void AppendNumbers(QString& text, std::span<const int> numbers)
{
    for (int n : numbers) {
        text += QString::number(n);
        text += QLatin1Char(' ');
    }
}

} // namespace

QString WinningTicketText(std::span<const int> numbers)
{
    QString text;
    AppendNumbers(text, numbers);
    return text;
}

WinningsCheckResult CheckWinnings(const QString& ticketsFile, std::span<const int> drawing,
                                  const BetRule& rule, const QString& connectionName,
                                  const std::function<void(int)>& onProgress)
{
    const MappedFile file(ticketsFile, QStringLiteral("File error!"));
    WinningsCheckResult result;
    // An empty file returns before the database is touched, so the previous rows stay and Ran
    // stays false.
    if (file.Size() == 0)
        return result;

    QSqlDatabase db = OpenDatabase(connectionName);
    SqlTransaction transaction(connectionName);
    QSqlQuery q(db);
    Run(connectionName, q, QStringLiteral("delete from CheckWinning"));
    // Fields by position: win number, ticket ordinal, ticket text.
    const QString insert = QStringLiteral("insert into CheckWinning values (?, ?, ?)");
    if (!q.prepare(insert))
        Failed(connectionName, insert, q);
    QString text;
    // One buffer serves every winner and is reset per win, so a long check builds no new string
    // for each row.
    text.reserve(64);
    result.Tickets = CheckTicketBytes(
        file.View(), drawing, rule,
        [&](const WinningTicket& win) {
            text.truncate(0);
            AppendNumbers(text, win.Numbers);
            // Values are bound by position as text, in the column order the insert expects.
            q.bindValue(0, QString::number(win.WinNo));
            q.bindValue(1, QString::number(win.TicketNo));
            q.bindValue(2, text);
            if (!q.exec())
                Failed(connectionName, insert, q);
            // WinNo counts up from 1, so the last winner's number is the count of winners; with no
            // winner Wins stays 0.
            result.Wins = win.WinNo;
        },
        [&](int read) {
            if (onProgress)
                onProgress(read);
        });
    // The driver is told no more data will be fetched from the statement before the transaction
    // commits.
    q.finish();
    transaction.Commit();
    result.Ran = true;
    return result;
}

void ClearWinnings(const QString& connectionName)
{
    QSqlDatabase db = OpenDatabase(connectionName);
    QSqlQuery q(db);
    Run(connectionName, q, QStringLiteral("delete from CheckWinning"));
}
