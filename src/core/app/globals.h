#pragma once

#include <array>
#include <QString>
#include <QStringList>
#include <vector>

// Program-wide values of the current lottery and the working state every window reads.
// Paths end with "/". Only the lottery loading writes the paths and the game
// parameters; the counters follow the tickets file.
extern QString g_AppFolder;
extern QString g_LotteryFolder;
extern QString g_LotteryName;
extern QString g_DrawingsFile;
extern QString g_TicketsFile;
extern int g_From;
extern int g_Match;
extern int g_Bouns;

extern std::array<QStringList, 4> g_PositionDigits;
extern QStringList g_OneLineDigits;
extern std::vector<int> g_LastDrawingDigits;
extern QString g_AssistantDefaultValue;

extern int g_iCurrentPage;
extern int g_TotalPages;
extern int g_TicketCount;
extern unsigned char g_StatisticFormOpen;
