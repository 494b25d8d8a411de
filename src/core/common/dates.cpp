/*
 * Gives the English weekday of a month/day/year date by splitting the text at its separator into
 * three integers and applying a weekday congruence to them.
 */
#include "common/dates.h"

#include "platform/conversions.h"

QString WeekdayName(const QString& date)
{
    const QChar sep = date.contains(u'-') ? u'-' : u'/';
    QString rest = date;
    qsizetype at = rest.indexOf(sep);
    int m = StrToInt(QStringView(rest).left(at < 0 ? rest.size() : at));
    rest = at < 0 ? QString() : rest.mid(at + 1);
    at = rest.indexOf(sep);
    int d = StrToInt(QStringView(rest).left(at < 0 ? rest.size() : at));
    rest = at < 0 ? QString() : rest.mid(at + 1);
    int y = StrToInt(rest);
    // January and February count as months 13 and 14 of the year before, so a leap day falls at
    // the end of the counted year.
    if (m == 1 || m == 2) {
        m += 12;
        y -= 1;
    }
    // Zeller-style congruence with truncating division; a negative sum names no day.
    const long long w = (3LL * m + 3) / 5 + 2LL * m + d + y + y / 4 - y / 100 + y / 400;
    static const char* const names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    // Example: 1/1/2000 becomes m 13, y 1999, so w = 8 + 26 + 1 + 1999 + 499 - 19 + 4 = 2518, and
    // 2518 % 7 = 5 gives Saturday.
    const long long r = w % 7;
    if (r < 0)
        return {};
    return QString::fromLatin1(names[r]);
}
