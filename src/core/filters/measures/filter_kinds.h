#pragma once

#include "filters/run/filter_record.h"

#include <span>

// The verdict of one compiled filter on one ticket: whether the ticket passes the test
// of the record's kind (its Tag). Base kinds look at the ticket's numbers at the
// record's Positions and ask record.Allowed about the measure; the position digit kinds
// look at the whole ticket; the condition-list kinds use the record's compiled Items.
// Runs on the filtering worker's thread: no parsing, no allocation, no shared state
// but the program-wide game values. A kind this program does not evaluate gives false.
bool EvaluateFilter(const TFilters_Structure& record, std::span<const int> ticket);

// Whether the kind is one EvaluateFilter knows.
bool IsEvaluatedKind(int tag);
