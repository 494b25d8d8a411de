#pragma once

#include "filters/measures/value_set.h"

#include <QString>
#include <vector>

// The compiled form of one ticked filter row: what the filtering pass evaluates for
// every ticket. A plain value: copying a record copies every list.
struct TFilters_Structure
{
    std::vector<int> Values;    // allowed values of the measure (base kinds)
    std::vector<int> Positions; // 1-based positions the measure looks at
    bool Hold = true;           // true: counts a ticket whose test passes; false: one whose test fails
    int Tag = 0;                // the filter kind
    int Type = 0;               // 1 base, 2 composite, 3 set or list
    QString Caption;
    int HitCount = 0;
    int SpareInt = 0;
    bool SpareFlag = false;
    std::vector<int> ItemKeys;
    std::vector<std::vector<int>> ItemSets;
    std::vector<std::vector<int>> ItemPositions;
    std::vector<std::vector<int>> ItemAllowed;
    std::vector<int> Combination;
    // Values compiled for the ticket tests; the start of a run fills it from Values.
    ValueSet Allowed;
};
