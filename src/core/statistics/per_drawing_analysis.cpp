/*
 * Computes the per-drawing measures of the statistics pages and hands each finished row to a sink.
 * AnalyzePage starts every row from the drawing's key and numbers text. Depending on the page, it
 * then leaves the row so, adds one AC series value, replaces the drawing rows by one row per game
 * number, or appends the page's measures from the chosen digits. One row buffer is cleared and
 * refilled for every row, so a sink must copy what it keeps; AnalyzePageRows is the sink that
 * collects them into a list.
 */
#include "statistics/per_drawing_analysis.h"

#include "filters/measures/distance_measures.h"
#include "filters/measures/measure_forms.h"
#include "statistics/class_analysis.h"
#include "statistics/hot_cold_analysis.h"
#include "statistics/repeat_analysis.h"
#include "statistics/series_analysis.h"
#include "statistics/statistic_pages.h"

#include <algorithm>

namespace {

// One side of a two-way split (odd/even, low/high): its list text, count and sum.
struct Side
{
    QString list;
    int count = 0;
    int sum = 0;
    void Add(int digit)
    {
        // Every number is followed by a blank, so a list reads "3 7 ".
        list += QString::number(digit) + u' ';
        ++count;
        sum += digit;
    }
};

// The seven fields of a split: first side's list, second side's list, their counts,
// their sums and the pattern; an empty list reads `emptyList`.
QStringList SplitFields(const Side& first, const Side& second, const QString& pattern,
                        const QString& emptyList)
{
    // Digits 3 4 7 on the odd/even page give "3 7 ", "4 ", 2, 1, 10, 4 and the pattern "101".
    return {first.list.isEmpty() ? emptyList : first.list,
            second.list.isEmpty() ? emptyList : second.list,
            QString::number(first.count),
            QString::number(second.count),
            QString::number(first.sum),
            QString::number(second.sum),
            pattern};
}

} // namespace

int HighThreshold(int from)
{
    // A game up to 9 gives 5; one up to 39 gives 20.
    return from / 2 + 1;
}

int RootSum(int total)
{
    // The digit sum repeats until one digit is left: 1234 gives 10, then 1; totals up to 9 are
    // returned as they are.
    while (total > 9) {
        int s = 0;
        for (int t = total; t > 0; t /= 10)
            s += t % 10;
        total = s;
    }
    return total;
}

QStringList OddEvenMeasures(const std::vector<int>& digits)
{
    Side odd, even;
    QString pattern;
    for (const int d : digits) {
        const bool isOdd = d % 2 != 0;
        (isOdd ? odd : even).Add(d);
        pattern += isOdd ? u'1' : u'0';
    }
    return SplitFields(odd, even, pattern, QStringLiteral("0"));
}

QStringList HighLowMeasures(const std::vector<int>& digits, int threshold)
{
    Side low, high;
    QString pattern;
    for (const int d : digits) {
        const bool isHigh = d >= threshold;
        (isHigh ? high : low).Add(d);
        pattern += isHigh ? u'1' : u'0';
    }
    // Here an empty side reads "-1", where the odd/even page writes "0".
    return SplitFields(low, high, pattern, QStringLiteral("-1"));
}

QStringList SumMeasures(const std::vector<int>& digits, int threshold)
{
    int total = 0, high = 0, low = 0, odd = 0, even = 0, prime = 0;
    for (const int d : digits) {
        total += d;
        (d >= threshold ? high : low) += d;
        (d % 2 != 0 ? odd : even) += d;
        if (IsPrime(d))
            prime += d;
    }
    return {QString::number(total),         QString::number(high), QString::number(low),
            QString::number(odd),           QString::number(even), QString::number(prime),
            QString::number(RootSum(total))};
}

void AppendDrawingNumberFields(QStringList& row, const std::vector<int>& digits)
{
    const qsizetype first = row.size();
    // The row always grows by kDrawingNumberColumns fields; columns past the last digit stay empty
    // and digits beyond them are dropped.
    row.resize(first + kDrawingNumberColumns);
    for (std::size_t i = 0; i < digits.size() && i < kDrawingNumberColumns; ++i)
        row[first + static_cast<qsizetype>(i)] = QString::number(digits[i]);
}

void AppendDistributionFields(QStringList& row, const std::vector<int>& digits)
{
    const qsizetype first = row.size();
    // Ten columns per position block: digit d at position i goes to column i * 10 + d, so a 7 at
    // position 2 lands in offset 27 and holds "7".
    row.resize(first + kDistributionBlocks * 10);
    for (std::size_t i = 0; i < digits.size() && i < kDistributedPositions; ++i) {
        const int d = digits[i];
        // A larger number would spill into the next block's columns.
        if (d < 0 || d > 9)
            continue;
        row[first + static_cast<qsizetype>(i * 10) + d] = QString::number(d);
    }
}

bool HasPageAnalysis(int page)
{
    // Only pages from kPageBase up to, but not including, kPageHitsSkip have a measure analysis.
    return page >= kPageBase && page < kPageHitsSkip;
}

void AnalyzePage(int page, const std::vector<DrawingRangeRow>& range, const std::vector<int>& positions,
                 int from, const AnalysisRowSink& sink, AnalysisProgress* progress,
                 const PageSettings& settings)
{
    QStringList row;
    row.reserve(2 + kDistributionBlocks * 10);
    // Every row is built in the one buffer, reserved above for the widest distribution row.
    const auto startRow = [&](std::size_t i) -> QStringList& {
        row.clear();
        row << range[i].key << range[i].numbers;
        return row;
    };
    const auto begin = [progress](std::size_t count) {
        if (progress)
            progress->Begin(static_cast<int>(count));
    };
    const auto step = [progress] {
        if (progress)
            progress->Step();
    };
    // Pages without an analysis get the key and numbers of each drawing only.
    if (!HasPageAnalysis(page)) {
        for (std::size_t i = 0; i < range.size(); ++i)
            sink(startRow(i));
        return;
    }

    const QStringList texts = RangeNumbersTexts(range);
    if (page == kPageAC) {
        // The AC value comes as one series over every drawing of the range.
        begin(range.size());
        const QStringList ac = ACValueSeries(texts, positions);
        for (std::size_t i = 0; i < range.size(); ++i) {
            step();
            sink(startRow(i) << ac[static_cast<qsizetype>(i)]);
        }
        return;
    }

    // One digit list per range row, in the same order, so index i matches range[i].
    const std::vector<std::vector<int>> digitLists = SelectDrawings(texts, positions);
    if (page == kPageAppearCount) {
        // One row per number of the game, 0 included, in place of the drawing rows.
        const int numbers = std::max(from, 0);
        begin(static_cast<std::size_t>(numbers) + 1);
        for (int n = 0; n <= numbers; ++n) {
            step();
            sink(AppearCountRow(n, digitLists, from));
        }
        return;
    }

    begin(range.size());
    const int threshold = HighThreshold(from);
    // Built once before the loop, and only for the page that uses it.
    const std::vector<int> multipleClasses =
        page == kPageMultiple ? MultipleClasses(from) : std::vector<int>{};
    const std::vector<std::pair<int, int>> groups =
        page == kPageRange ? RangeGroups(settings.rangeGroups) : std::vector<std::pair<int, int>>{};
    for (std::size_t i = 0; i < range.size(); ++i) {
        step();
        const std::vector<int>& digits = digitLists[i];
        QStringList& r = startRow(i);
        switch (page) {
        case kPageOddEven:
            r += OddEvenMeasures(digits);
            break;
        case kPageHighLow:
            r += HighLowMeasures(digits, threshold);
            break;
        case kPageSum:
            r += SumMeasures(digits, threshold);
            break;
        case kPageDrawings:
            AppendDrawingNumberFields(r, digits);
            break;
        case kPageDrawingsDistributing:
            AppendDistributionFields(r, digits);
            break;
        case kPageMultiple:
            r += MultipleMeasures(digits, multipleClasses);
            break;
        case kPageDivided:
            r += ResidueMeasures(digits, settings.divisor);
            break;
        case kPageRange:
            r += RangeMeasures(digits, groups);
            break;
        case kPageDistance:
            AppendDistanceMeasures(r, digits);
            break;
        case kPageSuccessive:
            AppendSuccessiveMeasures(r, digits);
            break;
        // The Base page also gets the previous drawing's digits, and nullptr for the first row.
        case kPageBase: {
            const std::span<const int> previous =
                i > 0 ? std::span<const int>(digitLists[i - 1]) : std::span<const int>();
            AppendComprehensiveMeasures(r, digits, i > 0 ? &previous : nullptr);
            break;
        }
        case kPageHotCold:
            r += HotColdFields(digitLists, i, from);
            break;
        case kPagePriorDrawings:
            r += PriorDrawingsFields(digitLists, i);
            break;
        default:
            break;
        }
        sink(r);
    }
    // With no drawings the loop writes nothing, and pass 0 gives all-zero fields.
    if (page == kPageHotCold && range.empty()) {
        // An empty range still shows one row: no drawing, every class count 0.
        row.clear();
        row << QString() << QString() << HotColdFields(digitLists, 0, from);
        sink(row);
    }
    // The Next Drawing row only follows ranges of two or more drawings; a single drawing gets
    // none.
    if (page == kPageHotCold && range.size() >= 2) {
        row.clear();
        row << QString::fromLatin1(kNextDrawingKey) << QString::fromLatin1(kNextDrawingNumbers)
            << HotColdFields(digitLists, range.size(), from);
        sink(row);
    }
}

AnalysisRows AnalyzePageRows(int page, const std::vector<DrawingRangeRow>& range,
                             const std::vector<int>& positions, int from, AnalysisProgress* progress,
                             const PageSettings& settings)
{
    AnalysisRows rows;
    // One slot per range row; the appear-count page can sink a different number of rows.
    rows.reserve(range.size());
    AnalyzePage(
        page, range, positions, from, [&rows](const QStringList& row) { rows.push_back(row); }, progress,
        settings);
    return rows;
}
