#pragma once

#include <cstddef>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

// The building blocks every filter measure shares: picking a drawing's or ticket's
// numbers at 1-based positions, the decimal text of a value, the prime test, and the
// history series form (one decimal text per drawing).

// The numbers at the given positions, in the order of the positions; a position below
// 1 or beyond the numbers selects nothing. Repeated positions select repeatedly.
std::vector<int> SelectDigitsAtPositions(std::vector<int> numbers, std::vector<int> positions);

// The same selection written into a caller's buffer, for the per-ticket path that must
// not allocate. Gives the number of values written; stops when the buffer is full, so
// a buffer of positions.size() entries always holds the whole selection.
std::size_t SelectDigitsInto(std::span<const int> numbers, std::span<const int> positions,
                             std::span<int> out);

// Decimal text: no fill, no leading zeros, "-" for negative values.
QString IntToText(int n);

// Trial-division prime test for n >= 0 (0 and 1 are not prime).
bool IsPrime(int n);

// Each drawing text trimmed of blanks and control characters, read as a number list
// and reduced to its numbers at the positions. A text that is no number list raises
// EConvertError and no selection is returned.
std::vector<std::vector<int>> SelectDrawings(const QStringList& drawings, const std::vector<int>& positions);

// Each drawing text trimmed and read whole, without selecting positions.
std::vector<std::vector<int>> ParseDrawings(const QStringList& drawings);

// The common history series: the measure of every drawing's selection as decimal text,
// one text per drawing, in order.
template <typename Measure>
QStringList MeasureSeries(const QStringList& drawings, const std::vector<int>& positions, Measure measure)
{
    const std::vector<std::vector<int>> selections = SelectDrawings(drawings, positions);
    QStringList result;
    result.reserve(static_cast<qsizetype>(selections.size()));
    for (const std::vector<int>& selection : selections)
        result.append(IntToText(measure(std::span<const int>(selection))));
    return result;
}
