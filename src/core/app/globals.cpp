/*
 * Defines the program-wide lottery values and working state declared in globals.h. Every counter
 * and game parameter starts at zero except the current page, which starts at one.
 */
#include "app/globals.h"

QString g_AppFolder;
QString g_LotteryFolder;
QString g_LotteryName;
QString g_DrawingsFile;
QString g_TicketsFile;
int g_From = 0;
int g_Match = 0;
int g_Bouns = 0;

std::array<QStringList, 4> g_PositionDigits;
QStringList g_OneLineDigits;
std::vector<int> g_LastDrawingDigits;
QString g_AssistantDefaultValue;

int g_iCurrentPage = 1;
int g_TotalPages = 0;
int g_TicketCount = 0;
unsigned char g_StatisticFormOpen = 0;
