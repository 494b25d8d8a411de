#pragma once

#include <QString>

// The seven-colour table of the statistics grids: a cell whose text is an integer
// from 0 to 6 is drawn in the colour of that index (maroon, green, navy, teal,
// fuchsia, purple, olive), as an old colour number 0x00BBGGRR.
inline constexpr int kCellColorCount = 7;

// The colour number of a cell text, or -1 when the text is no integer from 0 to 6
// (text that is no integer counts as 0, so a share such as "20.00%" takes colour 0).
int CellTextColor(const QString& text);
