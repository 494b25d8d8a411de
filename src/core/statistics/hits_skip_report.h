#pragma once

#include <QStringList>
#include <vector>

// The text report of the statistics window's last page: for the digits 0 to 9 over
// the chosen numbers of a range of drawings (oldest first), how often each was drawn,
// the digits from hot to cold, how many drawings each has been absent, and the digits
// ordered by that skip. Numbers above 9 are neither counted nor reported. Gives the
// report's twenty lines.
QStringList HitsSkipReportLines(const std::vector<std::vector<int>>& chosen);
