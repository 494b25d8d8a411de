#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The number sets the number-set condition editor builds from its ticked classes, over
// the numbers 0 to `from` of the game.

// The divisor of a "Divided by N" caption (3 to 10), 0 for any other caption.
int DivisorOfCaption(const QString& caption);

// The numbers whose remainder modulo `divisor` is one of the ticked remainders, ascending.
std::vector<int> DividedNumberSet(int divisor, const std::vector<int>& remainders, int from);

// The members of the ticked multiple classes (7, 5, 3, 2, 1), ascending. Each number
// belongs to the first of 7, 5, 3, 2 that divides it (0 to class 7); class 1 holds the
// remaining numbers above 0.
std::vector<int> MultipleNumberSet(const std::vector<int>& classes, int from);

// The numbers joined by one blank, without leading zeros.
QString NumberSetText(const std::vector<int>& numbers);

// The key numbers of "Locked Numbers": 1 to `from`, two digits below 10 ("01").
QStringList LockedKeyItems(int from);
