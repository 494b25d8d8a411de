#include "statistics/per_drawing_analysis.h"

#include "filters/measures/distance_measures.h"
#include "filters/measures/measure_forms.h"
#include "statistics/statistic_pages.h"

namespace {

// One side of a two-way split (odd/even, low/high): its list text, count and sum.
struct Side
{
    QString list;
    int count = 0;
    int sum = 0;
    void Add(int digit)
    {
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
    return from / 2 + 1;
}

int RootSum(int total)
{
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
    row.resize(first + kDrawingNumberColumns);
    for (std::size_t i = 0; i < digits.size() && i < kDrawingNumberColumns; ++i)
        row[first + static_cast<qsizetype>(i)] = QString::number(digits[i]);
}

void AppendDistributionFields(QStringList& row, const std::vector<int>& digits)
{
    const qsizetype first = row.size();
    row.resize(first + kDistributionBlocks * 10);
    for (std::size_t i = 0; i < digits.size() && i < kDistributedPositions; ++i) {
        const int d = digits[i];
        // A larger number would spill into the next block's columns.
        if (d < 0 || d > 9)
            continue;
        row[first + static_cast<qsizetype>(i * 10) + d] = QString::number(d);
    }
}

bool IsPerDrawingPage(int page)
{
    switch (page) {
    case kPageDrawingsDistributing:
    case kPageDrawings:
    case kPageOddEven:
    case kPageHighLow:
    case kPageSum:
    case kPageAC:
        return true;
    default:
        return false;
    }
}

void AnalyzePage(int page, const std::vector<DrawingRangeRow>& range, const std::vector<int>& positions,
                 int from, const AnalysisRowSink& sink, AnalysisProgress* progress)
{
    const qsizetype width = page == kPageDrawingsDistributing ? 2 + kDistributionBlocks * 10
                            : page == kPageDrawings           ? 2 + kDrawingNumberColumns
                                                              : 9;
    QStringList row;
    row.reserve(width);
    const auto startRow = [&](std::size_t i) -> QStringList& {
        row.clear();
        row << range[i].key << range[i].numbers;
        return row;
    };
    if (!IsPerDrawingPage(page)) {
        for (std::size_t i = 0; i < range.size(); ++i)
            sink(startRow(i));
        return;
    }

    const QStringList texts = RangeNumbersTexts(range);
    if (page == kPageAC) {
        // The AC value comes as one series over every drawing of the range.
        if (progress)
            progress->Begin(static_cast<int>(range.size()));
        const QStringList ac = ACValueSeries(texts, positions);
        for (std::size_t i = 0; i < range.size(); ++i) {
            if (progress)
                progress->Step();
            sink(startRow(i) << ac[static_cast<qsizetype>(i)]);
        }
        return;
    }

    const std::vector<std::vector<int>> digitLists = SelectDrawings(texts, positions);
    if (progress)
        progress->Begin(static_cast<int>(range.size()));
    const int threshold = HighThreshold(from);
    for (std::size_t i = 0; i < range.size(); ++i) {
        if (progress)
            progress->Step();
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
        default:
            break;
        }
        sink(r);
    }
}

AnalysisRows AnalyzePageRows(int page, const std::vector<DrawingRangeRow>& range,
                             const std::vector<int>& positions, int from, AnalysisProgress* progress)
{
    AnalysisRows rows;
    rows.reserve(range.size());
    AnalyzePage(
        page, range, positions, from, [&rows](const QStringList& row) { rows.push_back(row); }, progress);
    return rows;
}
