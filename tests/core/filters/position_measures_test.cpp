/*
 * Tests the place-digit checks, which pick one number of a ticket by its place given the game's
 * number count, and PositionDigitSeries. Places count from the front of the drawn numbers, so
 * numbers after them are ignored. Counts other than 3 and 4 pass nothing, and short tickets fail
 * rather than being read past.
 */
#include "filters/measures/position_measures.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

namespace {

// A set that allows only v.
ValueSet Only(int v)
{
    return ValueSet(std::vector<int>{v});
}

} // namespace

TEST(PositionMeasures, PlacesOfThreeAndFourPositionGames)
{
    // With four numbers, the hundreds place is the second number and units the fourth;
    // Position1DigitTest takes no count and reads the first number.
    const std::vector<int> four = {1, 2, 3, 4};
    EXPECT_TRUE(HundredDigitTest(four, Only(2), 4));
    EXPECT_FALSE(Position1DigitTest(four, Only(2)));
    EXPECT_FALSE(TenDigitTest(four, Only(2), 4));
    EXPECT_FALSE(UnitsDigitTest(four, Only(2), 4));
    EXPECT_TRUE(UnitsDigitTest(four, Only(4), 4));
    EXPECT_TRUE(Position1DigitTest(four, Only(1)));

    // With three numbers, the hundreds, tens and units places are the first, second and third
    // numbers.
    const std::vector<int> three = {7, 8, 9};
    EXPECT_TRUE(HundredDigitTest(three, Only(7), 3));
    EXPECT_TRUE(TenDigitTest(three, Only(8), 3));
    EXPECT_TRUE(UnitsDigitTest(three, Only(9), 3));
    EXPECT_TRUE(Position1DigitTest(three, Only(7)));
    // Bonus numbers after the drawn ones are not looked at.
    EXPECT_TRUE(UnitsDigitTest(std::vector<int>{7, 8, 9, 1, 2}, Only(9), 3));

    const ValueSet any({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Counts 0 and 5 fail every check even with all digits allowed, and their series is empty.
    for (int count : {0, 5}) {
        EXPECT_FALSE(HundredDigitTest(four, any, count));
        EXPECT_FALSE(TenDigitTest(four, any, count));
        EXPECT_FALSE(UnitsDigitTest(four, any, count));
        EXPECT_TRUE(PositionDigitSeries({QStringLiteral("1 2 3 4")}, DigitPlace::Ten, count).isEmpty());
    }
}

TEST(PositionMeasures, ShortTicketsFailInsteadOfReadingPastThem)
{
    const ValueSet any({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // A three-number ticket has no units place under count 4, so the check fails.
    EXPECT_FALSE(UnitsDigitTest(std::vector<int>{1, 2, 3}, any, 4));
    EXPECT_FALSE(Position1DigitTest(std::vector<int>{}, any));
    EXPECT_FALSE(HundredDigitTest(std::vector<int>{}, ValueSet(), 3));
}

TEST(PositionMeasures, Series)
{
    const QStringList drawings = {QStringLiteral("1 2 3 4"), QStringLiteral(" 5 6 7 8 ")};
    // Tens under count 4 is the third number, giving 3 and 7; Thousand with its default reads the
    // first number; Units under count 3 reads the third.
    EXPECT_EQ(PositionDigitSeries(drawings, DigitPlace::Ten, 4),
              QStringList({QStringLiteral("3"), QStringLiteral("7")}));
    EXPECT_EQ(PositionDigitSeries(drawings, DigitPlace::Thousand),
              QStringList({QStringLiteral("1"), QStringLiteral("5")}));
    EXPECT_EQ(PositionDigitSeries(drawings, DigitPlace::Units, 3),
              QStringList({QStringLiteral("3"), QStringLiteral("7")}));
    // The series throws ERangeError for a drawing shorter than the count, whereas the place checks
    // return false.
    EXPECT_THROW(PositionDigitSeries({QStringLiteral("1 2 3")}, DigitPlace::Units, 4), ERangeError);
    EXPECT_THROW(PositionDigitSeries({QString()}, DigitPlace::Hundred, 3), ERangeError);
}
