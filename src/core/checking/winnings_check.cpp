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
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen())
        throw EDatabaseError(QStringLiteral("Cannot write CheckWinning: the database is not connected"));
    return db;
}

void Run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw EDatabaseError(QStringLiteral("Cannot run \"%1\": %2").arg(sql, q.lastError().text()));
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
    if (file.Size() == 0)
        return result;

    QSqlDatabase db = OpenDatabase(connectionName);
    SqlTransaction transaction(connectionName);
    QSqlQuery q(db);
    Run(q, QStringLiteral("delete from CheckWinning"));
    // Fields by position: win number, ticket ordinal, ticket text.
    const QString insert = QStringLiteral("insert into CheckWinning values (?, ?, ?)");
    if (!q.prepare(insert))
        throw EDatabaseError(QStringLiteral("Cannot run \"%1\": %2").arg(insert, q.lastError().text()));
    QString text;
    text.reserve(64);
    result.Tickets = CheckTicketBytes(
        file.View(), drawing, rule,
        [&](const WinningTicket& win) {
            text.truncate(0);
            AppendNumbers(text, win.Numbers);
            q.bindValue(0, QString::number(win.WinNo));
            q.bindValue(1, QString::number(win.TicketNo));
            q.bindValue(2, text);
            if (!q.exec())
                throw EDatabaseError(
                    QStringLiteral("Cannot run \"%1\": %2").arg(insert, q.lastError().text()));
            result.Wins = win.WinNo;
        },
        [&](int read) {
            if (onProgress)
                onProgress(read);
        });
    q.finish();
    transaction.Commit();
    result.Ran = true;
    return result;
}

void ClearWinnings(const QString& connectionName)
{
    QSqlDatabase db = OpenDatabase(connectionName);
    QSqlQuery q(db);
    Run(q, QStringLiteral("delete from CheckWinning"));
}
