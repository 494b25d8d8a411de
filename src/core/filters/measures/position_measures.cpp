/*
 * Maps a place value to an index in the ticket or drawing, then tests or lists the number found
 * there. The tests and the series both go through DigitPlaceIndex. A place missing for the game's
 * position count therefore fails every ticket and gives an empty series.
 */
#include "filters/measures/position_measures.h"

#include "filters/measures/measure_forms.h"
#include "platform/errors.h"

int DigitPlaceIndex(DigitPlace place, int positionCount)
{
    if (place == DigitPlace::Thousand)
        return 0;
    if (positionCount != 3 && positionCount != 4)
        return -1;
    const int fromFirst = place == DigitPlace::Hundred ? 0 : place == DigitPlace::Ten ? 1 : 2;
    // Counts from the first number, shifted by one when four positions are drawn; e.g. tens is
    // index 1 with three positions and index 2 with four.
    return fromFirst + (positionCount - 3);
}

namespace {

bool PlaceTest(std::span<const int> ticket, const ValueSet& values, int index)
{
    if (values.Empty() || index < 0 || static_cast<std::size_t>(index) >= ticket.size())
        return false;
    return values.Contains(ticket[static_cast<std::size_t>(index)]);
}

} // namespace

bool Position1DigitTest(std::span<const int> ticket, const ValueSet& values)
{
    return PlaceTest(ticket, values, DigitPlaceIndex(DigitPlace::Thousand, 4));
}

bool HundredDigitTest(std::span<const int> ticket, const ValueSet& values, int positionCount)
{
    return PlaceTest(ticket, values, DigitPlaceIndex(DigitPlace::Hundred, positionCount));
}

bool TenDigitTest(std::span<const int> ticket, const ValueSet& values, int positionCount)
{
    return PlaceTest(ticket, values, DigitPlaceIndex(DigitPlace::Ten, positionCount));
}

bool UnitsDigitTest(std::span<const int> ticket, const ValueSet& values, int positionCount)
{
    return PlaceTest(ticket, values, DigitPlaceIndex(DigitPlace::Units, positionCount));
}

QStringList PositionDigitSeries(QStringList drawings, DigitPlace place, int positionCount)
{
    // Drawings are read before the place is checked, so a text that does not read raises even when
    // the game has no such place.
    const std::vector<std::vector<int>> parsed = ParseDrawings(drawings);
    const int index = DigitPlaceIndex(place, positionCount);
    QStringList result;
    if (index < 0)
        return result;
    for (const std::vector<int>& numbers : parsed) {
        if (static_cast<std::size_t>(index) >= numbers.size())
            throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
        result.append(IntToText(numbers[static_cast<std::size_t>(index)]));
    }
    return result;
}
