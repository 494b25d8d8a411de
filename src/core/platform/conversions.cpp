/*
 * Parses and shapes text for the program. TryStrToInt reads a signed decimal or hexadecimal
 * integer, and StrToInt and StrToIntDef wrap it with a raise or a fallback. The other functions
 * trim, cut short or flatten text for messages.
 */
#include "platform/conversions.h"

#include "platform/errors.h"

#include <cstdint>

std::optional<int> TryStrToInt(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, or a sign or prefix with no digit after it, fails here: "-", "$" and "0x" each
    // give nullopt.
    if (i >= n)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Stopping just past INT32_MAX + 1 keeps the 64-bit value from overflowing on long input,
        // while "-2147483648" (or "-$80000000") still reaches the negation.
        if (value > std::int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // The positive side is only bounded now: "2147483648" passes the loop's bound but fails here.
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

int StrToInt(QStringView text)
{
    if (const auto v = TryStrToInt(text))
        return *v;
    throw EConvertError(text.toString());
}

int StrToIntDef(QStringView text, int fallback)
{
    return TryStrToInt(text).value_or(fallback);
}

QString TrimText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString BoundedText(const QString& text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    return text.left(maxLength) + QStringLiteral("...");
}

QString OneLine(const QString& text, int limit)
{
    QString line;
    for (const QChar c : text)
        line += c.isPrint() ? c : QLatin1Char(' ');
    line = line.simplified();
    // Keeping limit - 3 characters makes the cut line, with its "...", exactly limit characters
    // long.
    if (line.size() > limit)
        line = line.left(limit - 3) + QStringLiteral("...");
    return line;
}
