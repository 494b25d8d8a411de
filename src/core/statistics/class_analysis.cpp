/*
 * Counts how a drawing's chosen digits spread over three kinds of number classes and turns each
 * spread into text fields for the class pages. MultipleClasses builds a lookup table once, and
 * MultipleMeasures then consults it for every digit. ResidueMeasures works straight from the
 * digits, and RangeMeasures from the (low, high) pairs that RangeGroups cuts. JoinedCounts makes
 * the pattern field that leads the Multiple and Divided rows.
 */
#include "statistics/class_analysis.h"

#include <array>

namespace {

QString JoinedCounts(const int* counts, int n)
{
    QString pattern;
    for (int i = 0; i < n; ++i)
        pattern += QString::number(counts[i]);
    return pattern;
}

} // namespace

std::vector<int> MultipleClasses(int from)
{
    // One slot per number 0 to from, so slot 0 keeps -1; a negative from still gives the single
    // slot for 0.
    std::vector<int> classes(static_cast<std::size_t>(from < 0 ? 1 : from + 1), -1);
    constexpr std::array<int, 4> kDivisors{7, 5, 3, 2};
    for (int n = 1; n <= from; ++n) {
        int c = 0;
        // Divisors are tried in order, so 14 lands in class 0 (7) before class 3 (even), 15 in
        // class 1 before class 2, and 1 matches none and gets 4.
        while (c < static_cast<int>(kDivisors.size()) && n % kDivisors[static_cast<std::size_t>(c)] != 0)
            ++c;
        classes[static_cast<std::size_t>(n)] = c; // 4 (rest) when no divisor fits
    }
    return classes;
}

QStringList MultipleMeasures(const std::vector<int>& digits, const std::vector<int>& classes)
{
    std::array<int, kMultipleClassCount> counts{};
    for (const int d : digits)
        if (d >= 0 && d < static_cast<int>(classes.size()) && classes[static_cast<std::size_t>(d)] >= 0)
            ++counts[static_cast<std::size_t>(classes[static_cast<std::size_t>(d)])];
    QStringList fields{JoinedCounts(counts.data(), kMultipleClassCount)};
    for (const int c : counts)
        fields << QString::number(c);
    return fields;
}

QStringList ResidueMeasures(const std::vector<int>& digits, int divisor)
{
    // Returning no fields here keeps the modulo below from dividing by zero.
    if (divisor < 1)
        return {};
    std::vector<int> counts(static_cast<std::size_t>(divisor), 0);
    for (const int d : digits)
        if (d >= 0)
            ++counts[static_cast<std::size_t>(d % divisor)];
    QStringList fields{JoinedCounts(counts.data(), divisor)};
    for (const int c : counts)
        fields << QString::number(c);
    return fields;
}

int RangeGroupCount(const QString& text)
{
    bool ok = false;
    const int groups = text.trimmed().toInt(&ok);
    // A number outside 1 to 10 is returned as it stands; RangeGroups then gives no groups for it.
    return ok ? groups : 3;
}

std::vector<std::pair<int, int>> RangeGroups(int groups)
{
    std::vector<std::pair<int, int>> result;
    if (groups < 1 || groups > 10)
        return result;
    // For 3 groups size is 3: (0,2), (3,5), (6,9); for 4 groups size is 2: (0,1), (2,3), (4,5),
    // (6,9), the last widened to 9.
    const int size = 10 / groups;
    for (int g = 0; g < groups; ++g)
        result.emplace_back(g * size, g == groups - 1 ? 9 : g * size + size - 1);
    return result;
}

QStringList RangeGroupTitles(int groups)
{
    QStringList titles;
    for (const auto& [low, high] : RangeGroups(groups))
        titles << QStringLiteral("%1-%2").arg(low).arg(high);
    return titles;
}

QStringList RangeMeasures(const std::vector<int>& digits, const std::vector<std::pair<int, int>>& groups)
{
    QStringList fields;
    for (const auto& [low, high] : groups) {
        int count = 0;
        for (const int d : digits)
            count += d >= low && d <= high ? 1 : 0;
        fields << QString::number(count);
    }
    return fields;
}
