/*
 * Looks up a cell text's colour in a fixed seven-entry table by the integer CellNumber reads from
 * it, giving -1 for any value outside 0 to 6.
 */
#include "statistics/cell_colors.h"

#include "statistics/value_distribution.h"

#include <array>

int CellTextColor(const QString& text)
{
    static constexpr std::array<int, kCellColorCount> kColors{128,      32768,   8388608, 8421376,
                                                              16711935, 8388736, 32896};
    const int value = CellNumber(text);
    return value >= 0 && value < kCellColorCount ? kColors[static_cast<std::size_t>(value)] : -1;
}
