/*
 * Turns the digit panels' selections into counts, summary lines and copy text, and draws random
 * digits from a RandomSource. Each routine works only on the arguments it is given and keeps no
 * state. The summary routines take their Total line from the counting routines, so each summary
 * shows the same count those routines return.
 */
#include "tickets/digit_selection.h"

#include "common/number_list.h"
#include "platform/random_source.h"

#include <algorithm>
#include <limits>
#include <set>

std::int64_t CountCombinations(int k, const QStringList& digits)
{
    if (k != 3 && k != 4)
        return 0;
    const std::int64_t n = digits.size();
    if (n < k)
        return 0;
    std::int64_t result = 1;
    for (int i = 0; i < k; ++i)
        result = result * (n - i) / (i + 1); // exact at every step: a product of i+1 consecutive numbers
    return result;
}

std::int64_t CountPositionalTickets(int k, const std::array<QStringList, 4>& lists)
{
    if (k != 3 && k != 4)
        return 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t product = 1;
    for (int p = 0; p < k; ++p) {
        const std::int64_t size = lists[p].size();
        if (size == 0)
            return 0;
        // The size is compared against kMax / size before multiplying, so the multiplication
        // cannot overflow. Once the product is clamped to kMax it stays there. For three lists of
        // 10 the result is 1000.
        product = product > kMax / size ? kMax : product * size;
    }
    return product;
}

namespace {

QString Spaced(const QString& label, const QStringList& entries)
{
    QString line = label;
    for (const QString& e : entries)
        line += QLatin1Char(' ') + e;
    return line;
}

QString TotalLine(std::int64_t n)
{
    return QStringLiteral("Total: ") + QString::number(n) + QStringLiteral(" Combinations.");
}

} // namespace

QStringList PositionInfoLines(int k, const std::array<QStringList, 4>& lists)
{
    QStringList lines;
    // The p < 4 test keeps a larger k inside the array. For such a k the Total line reads 0,
    // because CountPositionalTickets accepts only 3 or 4.
    for (int p = 0; p < k && p < 4; ++p)
        lines << Spaced(QStringLiteral("Position %1: ").arg(p + 1), lists[p]);
    lines << TotalLine(CountPositionalTickets(k, lists));
    return lines;
}

QStringList OneLineInfoLines(int match, const QStringList& digits)
{
    return {Spaced(QStringLiteral("Selected Digits: "), digits), TotalLine(CountCombinations(match, digits))};
}

std::optional<std::vector<int>> RuleDigits(const QString& rule)
{
    static const std::pair<const char*, const char*> kRules[] = {
        {"Odd", "1 3 5 7 9"}, {"Even", "0 2 4 6 8"}, {"High", "5 6 7 8 9"}, {"Low", "0 1 2 3 4"}};
    for (const auto& [name, list] : kRules)
        if (rule == QLatin1String(name))
            return ParseNumberList(QString::fromLatin1(list));
    return std::nullopt;
}

QStringList DrawRandomLines(int count, int match, RandomSource& random)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QStringList digits;
        for (int j = 0; j < match; ++j)
            digits << QString::number(random.Next() % 10);
        lines << digits.join(QLatin1Char(' '));
    }
    return lines;
}

std::vector<int> DrawDistinctDigits(int count, int from, const std::vector<int>& available,
                                    RandomSource& random)
{
    std::set<int> open;
    for (int d : available)
        if (d >= 0 && d <= from)
            open.insert(d);
    std::vector<int> drawn;
    while (static_cast<int>(drawn.size()) < count && !open.empty()) {
        // A draw that is not in open, either because it is not available or was already drawn, is
        // simply drawn again. With available {2, 5}, from 9 and count 3, the loop ends once both
        // are drawn and returns two digits.
        const int d = from + 1 == 0 ? 0 : random.Next() % (from + 1);
        if (open.erase(d))
            drawn.push_back(d);
    }
    return drawn;
}

QStringList SelectionLines(int k, const std::array<QStringList, 4>& lists)
{
    QStringList lines;
    for (int p = 0; p < k && p < 4; ++p) {
        QString line;
        for (const QString& e : lists[p])
            line += e + QLatin1Char(' ');
        lines << line;
    }
    return lines;
}

QStringList NumbersAsTexts(const std::vector<int>& numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts;
}
