#include "app/data_module.h"

#include "platform/sql_connection.h"
#include "statistics/statistic_pages.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

TDataMod* DataMod = nullptr;

const QString TDataMod::daConnect = QStringLiteral("daConnect");
const QString TDataMod::daConnectFilters = QStringLiteral("daConnectFilters");

TDataMod::TDataMod(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataMod"));
    const QString filters = QStringLiteral("select * from filters");
    QueFilters = MakeQuery("QueFilters", daConnect, filters);
    QueLottery = MakeQuery("QueLottery", daConnect, QStringLiteral("select * from lottery"));
    QueLotteryEdit = MakeQuery("QueLotteryEdit", daConnect, QStringLiteral("select * from lottery"));
    QueTickets = MakeQuery("QueTickets", daConnect, QStringLiteral("select * from Tickets"));
    tmpQuery = MakeQuery("tmpQuery", daConnect, filters);
    tmpDrawings = MakeQuery("tmpDrawings", daConnect, filters);
    tmpStatistic = MakeQuery("tmpStatistic", daConnect, filters);
    checkQuery = MakeQuery("checkQuery", daConnect, filters);
    filterrepQuery = MakeQuery("filterrepQuery", daConnect, filters);
    nsADOQuery = MakeQuery("nsADOQuery", daConnect, filters);
    QueFilters2 = MakeQuery("QueFilters2", daConnectFilters, filters);
    tmpValidation = MakeQuery("tmpValidation", daConnect, filters);
    perdictionQuery = MakeQuery("perdictionQuery", daConnect, filters);
}

TDataMod::~TDataMod()
{
    for (Query* q : findChildren<Query*>())
        q->Close();
    CloseSqliteConnection(daConnectFilters);
    CloseSqliteConnection(daConnect);
    if (DataMod == this)
        DataMod = nullptr;
}

Query* TDataMod::MakeQuery(const char* name, const QString& connection, const QString& sql)
{
    auto* q = new Query(connection, this);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    return q;
}

void TDataMod::DataModuleCreate(const QString& appFolder)
{
    m_mainPath = appFolder + QStringLiteral("Data/Corvandrel_data.mdb");
    OpenSqliteConnection(daConnect, m_mainPath);
    // The tables the windows fill again at every show (the page of the tickets file, the
    // statistics pages) hold nothing that needs to outlast the program. Their rows live in
    // the connection's own temporary schema, whose commits make no sync, in tables of the
    // main file's shape that hide the main file's own from this connection; in the main
    // file each show would be durable commits (and turning their syncs off there could
    // cost the whole file in a power cut). Every window reads them through this connection.
    QStringList tables = {QStringLiteral("Tickets")};
    for (int page = 0; page < kStatisticPageCount; ++page)
        if (const QString table = StatisticPageTable(page); !table.isEmpty())
            tables << table;
    QSqlQuery make(QSqlDatabase::database(daConnect, false));
    for (const QString& table : std::as_const(tables)) {
        if (make.exec(QStringLiteral("create temp table if not exists %1 as select * from main.%1 where 0")
                          .arg(table)))
            continue;
        const EDatabaseError failure =
            SqlFailure(daConnect, QStringLiteral("Cannot make the table ") + table, make.lastError().text());
        make = QSqlQuery();
        CloseSqliteConnection(daConnect);
        throw failure;
    }
}

bool TDataMod::MainConnected() const
{
    return QSqlDatabase::contains(daConnect) && QSqlDatabase::database(daConnect, false).isOpen();
}

void TDataMod::ConnectFilters(const QString& path)
{
    QueFilters2->Close();
    OpenSqliteConnection(daConnectFilters, path);
}

void TDataMod::DisconnectFilters()
{
    QueFilters2->Close();
    CloseSqliteConnection(daConnectFilters);
}
