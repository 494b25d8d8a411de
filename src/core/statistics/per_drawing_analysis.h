#pragma once

#include "statistics/drawing_range.h"

#include <functional>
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

// The smallest high number: half the game's highest number, plus one (5 for 0 to 9).
int HighThreshold(int from);

// Repeated digit sum of a non-negative total, down to one digit (0 stays 0).
int RootSum(int total);

// Measures of one drawing's chosen digits, in field order from field 2 on.
QStringList OddEvenMeasures(const std::vector<int>& digits);
QStringList HighLowMeasures(const std::vector<int>& digits, int threshold);
QStringList SumMeasures(const std::vector<int>& digits, int threshold);
// Appends fifteen fields to a row: the digit at each chosen position, empty past the
// last one.
void AppendDrawingNumberFields(QStringList& row, const std::vector<int>& digits);
// Appends eighty fields to a row, eight blocks of ten digit columns: the first four
// chosen digits each write their own text into their own column of their block. A
// number outside 0 to 9 has no column of its own and leaves its block empty.
void AppendDistributionFields(QStringList& row, const std::vector<int>& digits);

inline constexpr int kDrawingNumberColumns = 15;
inline constexpr int kDistributionBlocks = 8;
inline constexpr int kDistributedPositions = 4;

// Whether the page has an analysis of its own (every page but the text report).
bool HasPageAnalysis(int page);

// The choices of the pages that have one: the Range page's number of digit groups and
// the Divided page's divisor.
struct PageSettings
{
    int rangeGroups = 2;
    int divisor = 3;
};

// Receives the rows of an analysis one at a time, in range order; the row is only
// valid during the call.
using AnalysisRowSink = std::function<void(const QStringList& row)>;

// Measures one page over a range of drawings and hands each row to the sink: the
// range row with the page's measures appended (only key and numbers for a page
// without an analysis). The Hot-Cold page adds a last row for the next drawing to a
// range of two or more, and gives an empty range one row of zero counts; the same-time
// appear count page gives one row per number 0 to `from` instead of one per drawing. positions are the chosen
// 1-based positions, from the game's highest number. Every drawing is read before the first row is handed on:
// EConvertError for a drawing that cannot be read comes first.
void AnalyzePage(int page, const std::vector<DrawingRangeRow>& range, const std::vector<int>& positions,
                 int from, const AnalysisRowSink& sink, AnalysisProgress* progress = nullptr,
                 const PageSettings& settings = {});

// The same rows collected.
AnalysisRows AnalyzePageRows(int page, const std::vector<DrawingRangeRow>& range,
                             const std::vector<int>& positions, int from,
                             AnalysisProgress* progress = nullptr, const PageSettings& settings = {});
