/*
 * Builds the number sets of the Divided-by and Multiple filters over the numbers 0 to from, writes
 * them as blank-separated text, and lists the Locked Numbers keys.
 */
#include "filters/editing/number_set_classes.h"

#include <algorithm>
#include <array>

int DivisorOfCaption(const QString& caption)
{
    const QString prefix = QStringLiteral("Divided by ");
    if (!caption.startsWith(prefix))
        return 0;
    bool ok = false;
    const int n = caption.mid(prefix.size()).toInt(&ok);
    // Only the divisors 3 to 10 are accepted; anything else gives 0, for which DividedNumberSet
    // returns an empty set.
    return ok && n >= 3 && n <= 10 ? n : 0;
}

std::vector<int> DividedNumberSet(int divisor, const std::vector<int>& remainders, int from)
{
    std::vector<int> set;
    if (divisor <= 0)
        return set;
    for (int j = 0; j <= from; ++j)
        if (std::find(remainders.begin(), remainders.end(), j % divisor) != remainders.end())
            set.push_back(j);
    return set;
}

std::vector<int> MultipleNumberSet(const std::vector<int>& classes, int from)
{
    const auto classOf = [](int n) {
        // 7 is tried before 5, 3 and 2, so a number gets its largest listed divisor: 14 → 7, 15 →
        // 5, 6 → 3, 0 → 7; a number none of them divides falls in class 1.
        for (int d : std::array<int, 4>{7, 5, 3, 2})
            if (n % d == 0)
                return d;
        return 1;
    };
    std::vector<int> set;
    for (int j = 0; j <= from; ++j)
        if (std::find(classes.begin(), classes.end(), classOf(j)) != classes.end())
            set.push_back(j);
    return set;
}

QString NumberSetText(const std::vector<int>& numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts.join(u' ');
}

QStringList LockedKeyItems(int from)
{
    QStringList items;
    // Keys start at 1, not 0, and get a leading zero below 10: "01" to "09", then "10" and up.
    for (int n = 1; n <= from; ++n)
        items << (n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n));
    return items;
}
