#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TRzCheckList;

// The position lists of the condition editors: one row of check boxes labelled "1" to
// the number of positions.

// Empties the list and adds the items "1" to count, unticked, laid out as one row.
void FillPositionList(TRzCheckList* list, int count);
// The labels of the ticked items, in list order.
QStringList TickedPositionLabels(const TRzCheckList* list);
// Ticks item p for each listed p that has an item; others are skipped. With untickFirst
// every item is unticked before.
void TickPositions(TRzCheckList* list, const std::vector<int>& positions, bool untickFirst);
// Ticks or unticks every item.
void TickAllPositions(TRzCheckList* list, bool ticked);
// The tick of every item, in list order.
std::vector<bool> PositionTicks(const TRzCheckList* list);
// Ticks or unticks the items in list order as the ticks say; items past the ticks keep theirs.
void SetPositionTicks(TRzCheckList* list, const std::vector<bool>& ticks);
// The label and tick of every item, in list order.
std::vector<std::pair<QString, bool>> PositionLabelsAndTicks(const TRzCheckList* list);
