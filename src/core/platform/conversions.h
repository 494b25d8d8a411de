#pragma once

#include <optional>
#include <QString>
#include <QStringView>

// Text-to-integer the way the program has always read numbers: an optional sign,
// then decimal digits, or hexadecimal digits behind "$", "x", "X", "0x" or "0X".
// Nothing else is accepted, not even surrounding blanks; the value must fit 32 bits.
std::optional<int> TryStrToInt(QStringView text);

// As TryStrToInt, raising EConvertError with the text on failure.
int StrToInt(QStringView text);

// As TryStrToInt, giving fallback on failure.
int StrToIntDef(QStringView text, int fallback);

// Trims leading and trailing blanks and control characters (code 32 and below).
QString TrimText(const QString& text);

// The text cut to at most maxLength characters, "..." marking a cut, so that a message
// quoting a file's contents stays readable whatever the file holds.
QString BoundedText(const QString& text, qsizetype maxLength = 80);

// A text of the user's (or of a record's) as a message shows it: one line, control
// characters as blanks, cut short with "..." past limit characters.
QString OneLine(const QString& text, int limit);
