/*
 * Maps button Tags to the numbers they show and back, formats numbers for the input field, and
 * draws random picks without repeats.
 */
#include "filters/editing/number_panel.h"

#include "platform/random_source.h"

#include <algorithm>
#include <QStringList>

QString NumberButtonCaption(int tag)
{
    return QString::number(NumberOfButton(tag));
}

int NumberOfButton(int tag)
{
    // Tags 1 to 10 show 0 to 9, so Tag 10 shows "9" and Tags from 11 up show their own number.
    return tag <= 10 ? tag - 1 : tag;
}

int NumberButtonTag(int number)
{
    if (number >= 0 && number <= 9)
        return number + 1;
    // The number 10, negatives and numbers above 80 have no button and give 0.
    if (number >= 11 && number <= kNumberButtons)
        return number;
    return 0;
}

QString NumberInputFieldText(const std::vector<int>& numbers, int from)
{
    QStringList texts;
    for (int n : numbers)
        if (n <= from)
            texts << (n >= 0 && n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n));
    return texts.join(u' ');
}

std::vector<int> PickRandomNumbers(std::vector<int> candidates, int count, RandomSource& random)
{
    std::vector<int> picked;
    while (count-- > 0 && !candidates.empty()) {
        const auto i = static_cast<std::size_t>(random.Below(static_cast<int>(candidates.size())));
        picked.push_back(candidates[i]);
        // Removing the pick keeps later draws distinct: 3 candidates with a count of 5 give 3
        // picks.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return picked;
}
