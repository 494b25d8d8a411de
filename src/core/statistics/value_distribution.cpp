/*
 * Turns one column's values into a frequency table. A walk from newest to oldest records each
 * value's count and gaps in a map sorted by ValueOrderLess. One ordered pass then writes a row per
 * value and gathers the totals for the summary rows.
 */
#include "statistics/value_distribution.h"

#include <map>
#include <vector>

namespace {

struct Occurrences
{
    int count = 0;
    // Entries passed since the newer occurrence (or the range's end), newest first.
    std::vector<int> gaps;
    // Index of the occurrence met just before in the walk, which is the next newer one; it is -1
    // until the value is first met.
    qsizetype newer = -1;
};

QString TwoDecimals(float value)
{
    return QString::asprintf("%.2f", static_cast<double>(value));
}

} // namespace

int CellNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

bool ValueOrderLess(const QString& a, const QString& b)
{
    bool aNumber = false;
    bool bNumber = false;
    const int x = a.toInt(&aNumber);
    const int y = b.toInt(&bNumber);
    // When exactly one text is a number, that one sorts first. Equal numbers such as 7 and 07 fall
    // through to text order.
    if (aNumber != bNumber)
        return aNumber;
    if (aNumber && x != y)
        return x < y;
    return a < b;
}

AnalysisRows ValueDistributionRows(const QStringList& values)
{
    const qsizetype n = values.size();
    std::map<QString, Occurrences, ValueOrder> distinct;
    // One walk from the newest value back: each occurrence notes how many entries lie
    // between it and the next newer occurrence of the same value.
    for (qsizetype j = n - 1; j >= 0; --j) {
        Occurrences& o = distinct[values[j]];
        ++o.count;
        // Example: A, B, A with n = 3. The newest A gets gap 0, B gets 1, and the older A gets 1,
        // so A's history is 1 and its current gap is 0.
        o.gaps.push_back(static_cast<int>((o.newer < 0 ? n : o.newer) - j - 1));
        o.newer = j;
    }

    AnalysisRows rows;
    int total = 0;
    int valueSum = 0;
    int maxCount = 0;
    int minCount = 0;
    // Numbers come first in the order, so the last number is the largest one.
    QString largestNumber;
    for (const auto& [value, o] : distinct) {
        bool number = false;
        value.toInt(&number);
        if (number)
            largestNumber = value;
        total += o.count;
        valueSum += CellNumber(value);
        // The first distinct value seeds both extremes, since rows is still empty at that point.
        maxCount = rows.empty() ? o.count : std::max(maxCount, o.count);
        minCount = rows.empty() ? o.count : std::min(minCount, o.count);
        const float share = static_cast<float>(o.count) / static_cast<float>(n) * 100.0f;
        QString history = QStringLiteral("-");
        QString average = QStringLiteral("-");
        // gaps[0] is the current gap, not one between occurrences, so a history needs at least two
        // occurrences.
        if (o.gaps.size() >= 2) {
            QStringList between;
            int sum = 0;
            for (std::size_t g = 1; g < o.gaps.size(); ++g) {
                between << QString::number(o.gaps[g]);
                sum += o.gaps[g];
            }
            history = between.join(u'-');
            average = TwoDecimals(static_cast<float>(sum) / static_cast<float>(o.gaps.size() - 1));
        }
        rows.push_back({value, QString::number(o.count), TwoDecimals(share) + u'%', history, average,
                        QString::number(o.gaps.front())});
    }
    // Total is written even when there are no values, with a count of 0.
    rows.push_back({QStringLiteral("Total"), QString::number(total), QStringLiteral("100%")});
    if (!distinct.empty()) {
        rows.push_back({QStringLiteral("Max Frequency"), QString::number(maxCount)});
        rows.push_back({QStringLiteral("Min Frequency"), QString::number(minCount)});
        rows.push_back(
            {QStringLiteral("Max"), largestNumber.isEmpty() ? distinct.rbegin()->first : largestNumber});
        rows.push_back({QStringLiteral("Min"), distinct.begin()->first});
        // Averaged over the distinct values, not over their occurrences.
        rows.push_back({QStringLiteral("Average"),
                        TwoDecimals(static_cast<float>(valueSum) / static_cast<float>(distinct.size()))});
    }
    return rows;
}
