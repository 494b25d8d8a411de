#pragma once

#include "filters/measures/condition_items.h"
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
    // The item lists (and Combination) compiled for the condition-list kinds' tests.
    ConditionItems Items;
};

// How many members of a group (the filters of a run, the items of one condition) must
// count. A combination list holding only one of these sentinels means "all" or "any";
// in a longer list they are ordinary numbers that no count reaches.
inline constexpr int AllMustPass = 1000001;
inline constexpr int AnyMayPass = 1000000;

// Reads a logical-condition text into a combination list: exactly "AND" or the empty
// text give {AllMustPass}, exactly "OR" gives {AnyMayPass}, anything else is read as a
// number list ("2 3", "1-3", "null" for none). Nothing is trimmed and the words are
// case-sensitive; a text the number-list reader refuses raises its EConvertError.
std::vector<int> ReadLogicalCondition(const QString& LogicalConditionText);

// Whether a group of `members` of which `counted` count holds under the combination list.
bool CombinationHolds(const std::vector<int>& combination, int members, int counted);

// Fills record.Allowed from record.Values; done once when the record is compiled.
void CompileAllowedValues(TFilters_Structure& record);

// Fills every compiled form of the record: Allowed from Values and Items from the item
// lists, Combination and (for "Delete History Drawings") Positions. Call it again after
// changing any of those lists.
void CompileFilterRecord(TFilters_Structure& record);

// Whether a filter kind exists at all (1 to 39 and 41 to 56); a record of any other
// kind counts no ticket.
bool IsDefinedFilterKind(int tag);
