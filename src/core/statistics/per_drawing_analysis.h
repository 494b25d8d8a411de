#pragma once

#include "statistics/drawing_range.h"

#include <QString>
#include <QStringList>
#include <vector>

// Told how a page analysis advances: Begin once the drawings are read (before any row
// is measured), Step once per measured row. The statistics window shows its progress
// dialog through it.
class AnalysisProgress
{
public:
    virtual ~AnalysisProgress() = default;
    virtual void Begin(int rowCount) = 0;
    virtual void Step() = 0;
};

// A page table's rows as text by field index: 0 the drawing's key, 1 its numbers text,
// then the page's measures.
using AnalysisRows = std::vector<QStringList>;

// The chosen digits of every drawing: the trimmed numbers text read as a number list,
// kept at the 1-based positions in their given order; positions a drawing lacks are
// skipped. Raises EConvertError on the first text that is no number list, before any
// measure is taken.
std::vector<std::vector<int>> ChosenDigitLists(const QStringList& numbersTexts, const std::vector<int>& positions);

// The smallest high number: half the game's highest number, plus one (5 for 0 to 9).
int HighThreshold(int from);

// Repeated digit sum of a non-negative total, down to one digit (0 stays 0).
int RootSum(int total);

// Measures of one drawing's chosen digits, in field order from field 2 on.
QStringList OddEvenMeasures(const std::vector<int>& digits);
QStringList HighLowMeasures(const std::vector<int>& digits, int threshold);
QStringList SumMeasures(const std::vector<int>& digits, int threshold);
// Fifteen fields: the digit at each chosen position, empty past the last one.
QStringList DrawingNumberMeasures(const std::vector<int>& digits);
// Eighty fields, eight blocks of ten digit columns: the first four chosen digits each
// write their own text into their own column of their block. A number outside 0 to 9
// has no column of its own and leaves its block empty.
QStringList DistributionMeasures(const std::vector<int>& digits);

inline constexpr int kDrawingNumberColumns = 15;
inline constexpr int kDistributionBlocks = 8;
inline constexpr int kDistributedPositions = 4;

// Whether the page's analysis is one of the per-drawing pages built here.
bool IsPerDrawingPage(int page);

// The rows of one page for a range of drawings: the range rows with the page's
// measures appended (only key and numbers for a page whose analysis is not one of
// the per-drawing pages). positions are the chosen 1-based positions, from the
// game's highest number. Raises EConvertError for a drawing that cannot be read.
AnalysisRows AnalyzePageRows(int page, const std::vector<DrawingRangeRow>& range, const std::vector<int>& positions,
                             int from, AnalysisProgress* progress = nullptr);
