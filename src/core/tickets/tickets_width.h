#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

// How many drawn positions the tickets of a file were made for, judged from the tickets
// themselves, where nothing records it (a ".Tck" or ".Txt" file of the user's, a project
// or a tickets file of an earlier version). Only the tickets written as single digits say
// it: every build and the drawings as tickets write them so, one digit a position. A
// ticket with a number of two or more characters carries bonus numbers and says nothing,
// and so does an empty one. The tickets are of width N (3 or 4) when every ticket that
// says something has N numbers; otherwise (none says anything, or they disagree) the
// width is not known: 0.

// The width of the tickets in a tickets file's bytes.
int TicketsWidthOfBytes(std::string_view bytes);
// The same for the tickets file at path: 0 for a missing or empty file. Raises EFileError
// naming the file when it is there but cannot be read.
int TicketsWidthOfFile(const QString& path);
// The width of a plain text list of tickets (one ticket a line, every character but a
// blank one number, as the text import reads it).
int TicketsWidthOfLines(const QStringList& lines);

// "3 numbers" or "4 numbers", for messages.
QString WidthWords(int positions);
