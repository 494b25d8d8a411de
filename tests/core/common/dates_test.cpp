/*
 * Tests WeekdayName on month/day/year dates with slash or dash separators and leading zeros,
 * including a leap day, and that a part that is not an integer, or a missing year, throws
 * EConvertError.
 */
#include "common/dates.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

TEST(WeekdayName, NamesTheDayOfDrawingDates)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1/1/2024", "Monday"},   {"2/29/2024", "Thursday"}, {"12/31/2023", "Sunday"},
        {"12-25-2023", "Monday"}, {"01/05/2024", "Friday"},  {"3/5/2009", "Thursday"},
    };
    for (const auto& [date, day] : cases)
        EXPECT_EQ(WeekdayName(QString::fromLatin1(date)), QString::fromLatin1(day)) << date;
}

TEST(WeekdayName, RefusesADatePartThatIsNoInteger)
{
    EXPECT_THROW(WeekdayName(QStringLiteral("3/x/2009")), EConvertError);
    EXPECT_THROW(WeekdayName(QStringLiteral("3/5")), EConvertError);
}
