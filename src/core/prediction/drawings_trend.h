#pragma once

#include "statistics/per_drawing_analysis.h"

#include <array>
#include <exception>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

// The lines of the prediction window's drawing range: from the first line whose label
// is fromLabel through the next later line whose label is toLabel, or to the last line
// when no later line has it. No line labelled fromLabel gives an empty range.
struct TrendRange
{
    int first = -1;
    int last = -1;
    int Count() const { return first < 0 ? 0 : last - first + 1; }
};
TrendRange FindTrendRange(const QStringList& labels, const QString& fromLabel, const QString& toLabel);

// Digit cells per trend row: ten per drawn position (30 or 40).
inline int TrendDigitColumns(int match)
{
    return match == 4 ? 40 : 30;
}

inline const QString kNextDrawingLabel = QStringLiteral("Next Drawing");
inline const QString kUnmarked = QStringLiteral("=");

// The rows of table DrawingsDistributing for the drawings of a range: label, numbers
// text, then the digit at each chosen position (the first four) in its own column of
// its block, as the digit or, when signText is not empty, as that letter. When a
// drawing cannot be read the rows are still made, without digit cells, and the
// EConvertError is handed back in `error` (raised when error is null).
AnalysisRows TrendRows(const QStringList& lines, TrendRange range, const std::vector<int>& positions,
                       const QString& signText, std::exception_ptr* error = nullptr);

// The Next Drawing row: its label, an empty numbers text and the marks cells.
QStringList NextDrawingRow(const QStringList& marks);

// The marks of the Next Drawing row from the marks file: n cells, "=" where the file's
// first line is shorter or the file is missing or empty; characters beyond n ignored.
QStringList ReadNextDrawingMarks(const QString& path, int n);

// The marks file line: every non-empty cell text, in order.
QString NextDrawingMarksLine(const QStringList& cells);

// Saves the line as the only line of the marks file (through a temporary file).
void SaveNextDrawingMarks(const QString& path, const QString& line);

// Empties an existing marks file; a missing one stays missing.
void ClearNextDrawingMarksFile(const QString& path);

// The lines of the "Pick Next Drawing Numbers" dialog: "Position k Numbers: " and the
// marked digits of block k, each followed by one blank; four lines when the row has
// n = 40 digit cells, else three. cells may be empty (no Next Drawing row).
QStringList MarkedDigitsLines(const QStringList& cells, int n);

// The digit-list texts of positions 1 to 4 taken from the Predictor memo: each line's
// text after its first ":" (the whole line without one), "" for a 3-position game's
// fourth. Nothing when the memo has fewer than `match` lines.
std::optional<std::array<QString, 4>> PanelTextsFromMemo(const QStringList& memoLines, int match);
