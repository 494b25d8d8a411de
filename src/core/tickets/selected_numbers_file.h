#pragma once

#include <array>
#include <QString>
#include <QStringList>
#include <vector>

// The selected-numbers file (".Num"): four lines, the selections of positions 1 to 4,
// each entry followed by one blank, every line ended by CR LF. Read back, each of the
// first four lines is a number list (ranges allowed), trimmed first.

// Writes the four selections, replacing any file of that name. EFileError on failure.
void SaveSelectedNumbersFile(const QString& path, const std::array<QStringList, 4>& lists);

// The numbers of positions 1 to 4. Missing lines are empty; a line that is not a number
// list empties that position and every later one. EFileError when the file cannot be
// read.
std::array<std::vector<int>, 4> ReadSelectedNumbersFile(const QString& path);
