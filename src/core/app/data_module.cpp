#include "app/data_module.h"

#include "platform/sql_connection.h"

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
    // The page of the tickets file the main window shows is filled again from the file at
    // every show: nothing in it needs to outlast the program. Its rows live in the
    // connection's own temporary schema, which shadows the main file's table of that name
    // and whose commits make no sync; in the main file each show would be two durable
    // commits (and turning their syncs off there could cost the whole file in a power
    // cut). Only this connection shows the page.
    QSqlQuery page(QSqlDatabase::database(daConnect, false));
    if (!page.exec(QStringLiteral("create temp table if not exists Tickets (ID INTEGER, Tickets TEXT, Tag TEXT)"))) {
        const EDatabaseError failure =
            SqlFailure(daConnect, QStringLiteral("Cannot make the table Tickets"), page.lastError().text());
        page = QSqlQuery();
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
