#pragma once

#include <array>
#include <QString>

// One page of the statistics window: its tab caption, its Switch menu item, the grid
// that shows it and the analysis table it fills (none for the text report page).
struct StatisticPage
{
    int index;
    const char* tabCaption;
    const char* switchCaption;
    const char* switchItemName;
    const char* gridName;
    const char* table;
};

inline constexpr int kStatisticPageCount = 16;

// Page indexes the window and its openers name.
enum StatisticPageIndex : int
{
    kPageBase = 0,
    kPageDrawingsDistributing = 1,
    kPageDrawings = 2,
    kPageHotCold = 3,
    kPageOddEven = 4,
    kPageHighLow = 5,
    kPageSuccessive = 6,
    kPageSum = 7,
    kPageDistance = 8,
    kPageRange = 9,
    kPageAC = 10,
    kPageDivided = 11,
    kPageMultiple = 12,
    kPageAppearCount = 13,
    kPagePriorDrawings = 14,
    kPageHitsSkip = 15,
};

// The sixteen pages in page order.
const std::array<StatisticPage, kStatisticPageCount>& StatisticPages();

// The analysis table of a page, "" for the report page or an index out of range.
QString StatisticPageTable(int index);
