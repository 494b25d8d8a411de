#pragma once

#include <QString>
#include <vector>

// Reads a number-list text: "" or "null" for no numbers, otherwise items separated by
// single blanks, each an integer or an inclusive range "a-b" (no numbers when a > b).
// Order and repeats are kept. The text is not trimmed. A bad item raises EConvertError
// naming that item (or the part of it that failed); so does a range that would take the
// list past kMaxListItems values, which could otherwise exhaust memory.
std::vector<int> ParseNumberList(QString text);

inline constexpr int kMaxListItems = 1000000;

// The list written back as text, numbers separated by single blanks.
QString NumberListToText(const std::vector<int>& numbers);
