#pragma once

#include "filters/measures/value_set.h"

#include <QStringList>
#include <span>
#include <vector>

// The number at one place value of a drawn combination: thousands, hundreds, tens or
// units. Which number of the list holds a place depends on how many positions the game
// draws: with four the places are the 1st to 4th numbers, with three the hundreds, tens
// and units are the 1st to 3rd and there is no thousands place. The thousands place is
// always the 1st number. Numbers after the place (bonus numbers) are never looked at.

enum class DigitPlace
{
    Thousand,
    Hundred,
    Ten,
    Units,
};

// The 0-based index of the number that holds the place, or -1 when a game of that many
// positions has no such place (hundreds, tens and units exist only for 3 and 4).
int DigitPlaceIndex(DigitPlace place, int positionCount);

// The ticket tests take the ticket's whole numbers. A ticket too short to hold the place
// fails, as does any ticket when the game has no such place or no value is allowed.
bool Position1DigitTest(std::span<const int> ticket, const ValueSet& values);
bool HundredDigitTest(std::span<const int> ticket, const ValueSet& values, int positionCount);
bool TenDigitTest(std::span<const int> ticket, const ValueSet& values, int positionCount);
bool UnitsDigitTest(std::span<const int> ticket, const ValueSet& values, int positionCount);

// The number at the place of every drawing, as decimal text; positionCount is ignored
// for the thousands place. Empty when the game has no such place. A drawing that does
// not read raises EConvertError; one too short for the place raises ERangeError.
QStringList PositionDigitSeries(QStringList drawings, DigitPlace place, int positionCount = 4);
