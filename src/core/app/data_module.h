#pragma once

#include "platform/query.h"

#include <QObject>

// The program's one data module: the connection to the main database, the connection
// to one filter-set database at a time, and the shared queries every window runs its
// SQL through. Created once at start-up, right after the main window.
class TDataMod final : public QObject
{
    Q_OBJECT

public:
    // Builds the queries, all closed. Connecting is DataModuleCreate's work.
    explicit TDataMod(QObject* parent = nullptr);
    ~TDataMod() override;

    // Connects daConnect to appFolder + "Data/Corvandrel_data.mdb", with the tables every
    // show fills again (the page of tickets, the statistics pages) in temporary tables of
    // the connection's own; raises
    // EDatabaseError when the file is missing or is no database, leaving the
    // connection closed (every later query on it fails the same way).
    void DataModuleCreate(const QString& appFolder);
    bool MainConnected() const;

    // Points daConnectFilters at a filter-set database and connects it.
    void ConnectFilters(const QString& path);
    void DisconnectFilters();

    static const QString daConnect;
    static const QString daConnectFilters;

    Query* QueFilters;
    Query* QueLottery;
    Query* QueLotteryEdit;
    Query* QueTickets;
    Query* tmpQuery;
    Query* tmpDrawings;
    Query* tmpStatistic;
    Query* checkQuery;
    Query* filterrepQuery;
    Query* nsADOQuery;
    Query* QueFilters2;
    Query* tmpValidation;
    Query* perdictionQuery;

private:
    Query* MakeQuery(const char* name, const QString& connection, const QString& sql);
    QString m_mainPath;
};

// The data module of this run (null before start-up creates it).
extern TDataMod* DataMod;
