/*
 * Shared helpers for the measures: position selection in an allocating form and a buffer-writing
 * form, decimal text, a prime test, and reading drawing texts. SelectDigitsAtPositions and
 * SelectDrawings both go through SelectDigitsInto, so history series and ticket tests select the
 * numbers the same way.
 */
#include "filters/measures/measure_forms.h"

#include "common/number_list.h"
#include "platform/conversions.h"

std::vector<int> SelectDigitsAtPositions(std::vector<int> numbers, std::vector<int> positions)
{
    std::vector<int> result(positions.size());
    // The vector starts at positions.size() and shrinks to what was written, e.g. numbers 4 8 15
    // with positions 3 0 1 give 15 4.
    result.resize(SelectDigitsInto(numbers, positions, result));
    return result;
}

std::size_t SelectDigitsInto(std::span<const int> numbers, std::span<const int> positions, std::span<int> out)
{
    std::size_t written = 0;
    const auto count = static_cast<long long>(numbers.size());
    for (int p : positions) {
        if (written == out.size())
            break;
        if (p >= 1 && p <= count)
            out[written++] = numbers[static_cast<std::size_t>(p - 1)];
    }
    return written;
}

QString IntToText(int n)
{
    return QString::number(n);
}

// Odd divisors are compared as d <= n / d rather than d * d <= n, so the square never overflows.
bool IsPrime(int n)
{
    if (n < 2)
        return false;
    if (n == 2)
        return true;
    if (n % 2 == 0)
        return false;
    // Odd divisors up to the square root decide the same as every divisor below n.
    for (int d = 3; d <= n / d; d += 2)
        if (n % d == 0)
            return false;
    return true;
}

std::vector<std::vector<int>> ParseDrawings(const QStringList& drawings)
{
    std::vector<std::vector<int>> result;
    result.reserve(static_cast<std::size_t>(drawings.size()));
    for (const QString& text : drawings)
        result.push_back(ParseNumberList(TrimText(text)));
    return result;
}

std::vector<std::vector<int>> SelectDrawings(const QStringList& drawings, const std::vector<int>& positions)
{
    // Every text is parsed before any selection, so a text that does not read raises before a
    // single drawing is reduced.
    std::vector<std::vector<int>> result = ParseDrawings(drawings);
    for (std::vector<int>& numbers : result)
        numbers = SelectDigitsAtPositions(std::move(numbers), positions);
    return result;
}
