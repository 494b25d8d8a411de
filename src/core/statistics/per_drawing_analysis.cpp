#include "statistics/per_drawing_analysis.h"

#include "common/number_list.h"
#include "statistics/statistic_pages.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::vector<int> SelectDigits(const std::vector<int>& numbers, const std::vector<int>& positions)
{
    std::vector<int> out;
    out.reserve(positions.size());
    for (const int p : positions)
        if (p >= 1 && p <= static_cast<int>(numbers.size()))
            out.push_back(numbers[static_cast<std::size_t>(p - 1)]);
    return out;
}

bool IsPrimeNumber(int n)
{
    if (n < 2)
        return false;
    if (n % 2 == 0)
        return n == 2;
    for (int d = 3; d * d <= n; d += 2)
        if (n % d == 0)
            return false;
    return true;
}

// Number of distinct |a - b| over all pairs of digits taken at two positions.
int ACValue(const std::vector<int>& digits)
{
    std::vector<int> seen;
    for (std::size_t i = 0; i < digits.size(); ++i)
        for (std::size_t j = i + 1; j < digits.size(); ++j) {
            const int d = std::abs(digits[i] - digits[j]);
            if (std::find(seen.begin(), seen.end(), d) == seen.end())
                seen.push_back(d);
        }
    return static_cast<int>(seen.size());
}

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
QStringList SplitFields(const Side& first, const Side& second, const QString& pattern, const QString& emptyList)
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

std::vector<std::vector<int>> ChosenDigitLists(const QStringList& numbersTexts, const std::vector<int>& positions)
{
    std::vector<std::vector<int>> lists;
    lists.reserve(static_cast<std::size_t>(numbersTexts.size()));
    for (const QString& text : numbersTexts)
        lists.push_back(SelectDigits(ParseNumberList(text.trimmed()), positions));
    return lists;
}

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
        if (IsPrimeNumber(d))
            prime += d;
    }
    return {QString::number(total), QString::number(high),  QString::number(low),          QString::number(odd),
            QString::number(even),  QString::number(prime), QString::number(RootSum(total))};
}

QStringList DrawingNumberMeasures(const std::vector<int>& digits)
{
    QStringList fields(kDrawingNumberColumns);
    for (std::size_t i = 0; i < digits.size() && i < kDrawingNumberColumns; ++i)
        fields[static_cast<qsizetype>(i)] = QString::number(digits[i]);
    return fields;
}

QStringList DistributionMeasures(const std::vector<int>& digits)
{
    QStringList fields(kDistributionBlocks * 10);
    for (std::size_t i = 0; i < digits.size() && i < kDistributedPositions; ++i) {
        const int d = digits[i];
        // A larger number would spill into the next block's columns.
        if (d < 0 || d > 9)
            continue;
        fields[static_cast<qsizetype>(i * 10) + d] = QString::number(d);
    }
    return fields;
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

AnalysisRows AnalyzePageRows(int page, const std::vector<DrawingRangeRow>& range, const std::vector<int>& positions,
                             int from, AnalysisProgress* progress)
{
    AnalysisRows rows;
    rows.reserve(range.size());
    for (const DrawingRangeRow& r : range)
        rows.push_back({r.key, r.numbers});
    if (!IsPerDrawingPage(page))
        return rows;

    const std::vector<std::vector<int>> digitLists = ChosenDigitLists(RangeNumbersTexts(range), positions);
    if (progress)
        progress->Begin(static_cast<int>(rows.size()));
    const int threshold = HighThreshold(from);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (progress)
            progress->Step();
        const std::vector<int>& digits = digitLists[i];
        switch (page) {
        case kPageOddEven:
            rows[i] += OddEvenMeasures(digits);
            break;
        case kPageHighLow:
            rows[i] += HighLowMeasures(digits, threshold);
            break;
        case kPageSum:
            rows[i] += SumMeasures(digits, threshold);
            break;
        case kPageAC:
            rows[i] += QString::number(ACValue(digits));
            break;
        case kPageDrawings:
            rows[i] += DrawingNumberMeasures(digits);
            break;
        case kPageDrawingsDistributing:
            rows[i] += DistributionMeasures(digits);
            break;
        default:
            break;
        }
    }
    return rows;
}
