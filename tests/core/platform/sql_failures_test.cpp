/*
 * Runs each of the program's ways of writing to the database against a connection set to SQLite's
 * query_only mode, and checks every error text. The ways are plain statements, opened queries,
 * edited and deleted rows, nested transactions, and the analysis, winnings and combination-count
 * tables. A table of named lambdas lets one try/catch loop check all of them.
 */
#include "checking/winnings_check.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "statistics/analysis_table.h"
#include "statistics/combination_count.h"
#include "support/core_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Every statement that fails says which database file it ran on, with the database's
// reason, whichever way it was run: a query, a row written back, a transaction, the
// analysis and result tables. Here the database refuses every write.
TEST(SqlFailures, NameTheDatabaseFileAndTheReason)
{
    TempProgramFolder folder;
    const QString connection = QStringLiteral("sql-failures");
    const QString database = folder.File(QStringLiteral("Data/Corvandrel_data.mdb"));
    OpenSqliteConnection(connection, database);
    // query_only makes SQLite refuse every write while reads still work, which is why filters()
    // can still open its select.
    ASSERT_TRUE(
        QSqlQuery(QSqlDatabase::database(connection, false)).exec(QStringLiteral("PRAGMA query_only = ON")));
    const QString readOnly = QStringLiteral("attempt to write a readonly database");
    // The Filters select is opened on the heap and returned owned by a unique_ptr, so a case can
    // call Edit or Delete on it and the query is freed even when that call throws.
    const auto filters = [&] {
        auto* q = new Query(connection);
        q->SetSQL(QStringLiteral("select * from Filters"));
        q->Open();
        return std::unique_ptr<Query>(q);
    };
    const struct
    {
        const char* name;
        std::function<void()> run;
        QString what;   // what failed, before the database
        QString reason; // part of the database's reason
    } failures[] = {
        {"statement",
         [&] {
             Query q(connection);
             q.SetSQL(QStringLiteral("delete from Filters"));
             q.ExecSQL();
         },
         QStringLiteral("Cannot run \"delete from Filters\""), readOnly},
        {"query",
         [&] {
             Query q(connection);
             q.SetSQL(QStringLiteral("select * from Missing"));
             q.Open();
         },
         QStringLiteral("Cannot open the query \"select * from Missing\""), QStringLiteral("no such table")},
        {"edited row",
         [&] {
             const auto q = filters();
             q->Edit();
             q->SetField(1, QStringLiteral("1"));
             q->Post();
         },
         QStringLiteral("Cannot save the row of Filters"), readOnly},
        {"deleted row", [&] { filters()->Delete(); }, QStringLiteral("Cannot delete the row of Filters"),
         readOnly},
        {"transaction in a transaction",
         [&] {
             // With one SqlTransaction still alive, the second one's start on the same connection
             // fails.
             SqlTransaction outer(connection);
             SqlTransaction inner(connection);
         },
         QStringLiteral("Cannot start a transaction"), QStringLiteral("within a transaction")},
        {"analysis table", [&] { ReplaceAnalysisTableRows(connection, QStringLiteral("OddEven"), {}); },
         QStringLiteral("Cannot empty OddEven"), readOnly},
        {"winnings", [&] { ClearWinnings(connection); },
         QStringLiteral("Cannot run \"delete from CheckWinning\""), readOnly},
        {"combination counts", [&] { WriteCombinationRows(CombinationCounts{}, connection); },
         QStringLiteral("Cannot run \"delete from nsStat\""), readOnly},
    };
    for (const auto& c : failures) {
        try {
            c.run();
            ADD_FAILURE() << "no error: " << c.name;
        } catch (const EDatabaseError& e) {
            const QString message = e.Message();
            // The message must be: what failed, " in the database ", the file path, a colon, and
            // then the database's own reason.
            EXPECT_TRUE(message.startsWith(c.what + QStringLiteral(" in the database ") + database + u':'))
                << c.name << ": " << message.toStdString();
            EXPECT_TRUE(message.contains(c.reason)) << c.name << ": " << message.toStdString();
        }
    }
    // A closed connection is said with the file it was made on.
    CloseSqliteConnection(connection);
    // After the close, a Query built on the connection name still reports the path the connection
    // was made on.
    Query closed(connection);
    closed.SetSQL(QStringLiteral("delete from Filters"));
    try {
        closed.ExecSQL();
        ADD_FAILURE() << "no error on a closed connection";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(
            e.Message().toStdString(),
            (QStringLiteral("Cannot run \"delete from Filters\" in the database %1: the database is not "
                            "connected")
                 .arg(database))
                .toStdString());
    }
}

} // namespace
