#pragma once

#include <QString>

// The English weekday of a drawing date written month/day/year (or month-day-year when
// the text holds a "-"), "" for a date before the calendar's reach. A part that is not
// an integer raises EConvertError.
QString WeekdayName(const QString& date);
