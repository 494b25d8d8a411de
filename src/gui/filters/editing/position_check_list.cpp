/*
 * Reads and sets the ticks of a position check list. Every function walks the items in list order,
 * and positions or ticks that have no item are ignored rather than added.
 */
#include "filters/editing/position_check_list.h"

#include "widgets/control_kit.h"

#include <algorithm>

void FillPositionList(TRzCheckList* list, int count)
{
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(false);
    FillPositionItems(list, count, 0);
}

QStringList TickedPositionLabels(const TRzCheckList* list)
{
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    return ticked;
}

void TickPositions(TRzCheckList* list, const std::vector<int>& positions, bool untickFirst)
{
    if (untickFirst)
        TickAllPositions(list, false);
    // Positions count from 1, so position 3 ticks item 2, while 0 or anything past the count is
    // skipped. Without untickFirst, the ticks already set stay.
    for (int p : positions)
        if (p >= 1 && p <= list->count())
            list->item(p - 1)->setCheckState(Qt::Checked);
}

void TickAllPositions(TRzCheckList* list, bool ticked)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

std::vector<bool> PositionTicks(const TRzCheckList* list)
{
    std::vector<bool> ticks;
    for (int i = 0; i < list->count(); ++i)
        ticks.push_back(list->item(i)->checkState() == Qt::Checked);
    return ticks;
}

void SetPositionTicks(TRzCheckList* list, const std::vector<bool>& ticks)
{
    // Only the shorter length is walked: with 5 items and 3 ticks, items 0 to 2 are set and items
    // 3 and 4 keep their ticks.
    const int count = std::min(list->count(), static_cast<int>(ticks.size()));
    for (int i = 0; i < count; ++i)
        list->item(i)->setCheckState(ticks[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
}

std::vector<std::pair<QString, bool>> PositionLabelsAndTicks(const TRzCheckList* list)
{
    std::vector<std::pair<QString, bool>> positions;
    for (int i = 0; i < list->count(); ++i)
        positions.emplace_back(list->item(i)->text(), list->item(i)->checkState() == Qt::Checked);
    return positions;
}
