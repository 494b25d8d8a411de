/*
 * Describes the statistics window's sixteen pages in one function-local static table, built on the
 * first call and shared by reference afterwards. StatisticPageTable finds a page by its position
 * in that table, not by the stored index field. The entries must therefore stay in the order of
 * their indexes.
 */
#include "statistics/statistic_pages.h"

const std::array<StatisticPage, kStatisticPageCount>& StatisticPages()
{
    // The Hot-Cold tab caption really ends with a blank, and the doubled ampersand of
    // the last page shows as one on the tab and in the menu.
    static const std::array<StatisticPage, kStatisticPageCount> pages{{
        {kPageBase, "Base", "Base", "Base1", "comDBGridEh", "ComprehensiveAnalyze"},
        {kPageDrawingsDistributing, "Drawings Distributing", "Drawings Distributing", "DrawingsDistributing1",
         "distributingDBGridEh", "DrawingsDistributing"},
        {kPageDrawings, "Drawings", "Drawings", "Drawings1", "drawingsDBGridEh", "DrawingsNumber"},
        {kPageHotCold, "Hot-Cold ", "Hot-Cold", "HotCold1", "hotcoldDBGridEh", "hotcold"},
        {kPageOddEven, "Odd-Even", "Odd-Even", "OddEven1", "oddevenDBGridEh", "OddEven"},
        {kPageHighLow, "High-Low", "Low-High", "LowHigh1", "bigsmallDBGridEh", "BigSmall"},
        {kPageSuccessive, "Successive", "Successive", "Successive1", "bejoinedDBGridEh", "BeJoined"},
        {kPageSum, "Sum", "Sum", "Sum1", "sumDBGridEh", "SumA"},
        {kPageDistance, "Distance", "Distance", "Distance1", "apartDBGridEh", "Apart"},
        {kPageRange, "Range", "Range", "Range1", "intervalDBGridEh", "IntervalA"},
        {kPageAC, "AC", "AC", "AC1", "acDBGridEh", "ACA"},
        {kPageDivided, "Divided", "Divided", "Divided1", "divDBGridEh", "Residue"},
        {kPageMultiple, "Multiple", "Multiple", "Multiple1", "multipleDBGridEh", "Multiple"},
        {kPageAppearCount, "Same The Time Appear Count Analyze", "Locked Number", "LockedNumber1",
         "appearDBGridEh", "AppearCount"},
        {kPagePriorDrawings, "Prior Drawings", "Prior Drawing", "PriorDrawing1", "beforedrawingsDBGridEh",
         "BeforeDrawings"},
        {kPageHitsSkip, "Hits && Skip", "Hits && Skip", "HitsSkip1", "", ""},
    }};
    // A reference to the static table is returned, so its char pointers stay valid for the
    // program's life.
    return pages;
}

QString StatisticPageTable(int index)
{
    // An out-of-range index gives an empty name, as the Hits && Skip page does with its empty
    // table field.
    if (index < 0 || index >= kStatisticPageCount)
        return {};
    // All table names are plain ASCII literals, so Latin-1 conversion keeps them unchanged.
    return QString::fromLatin1(StatisticPages()[static_cast<std::size_t>(index)].table);
}
