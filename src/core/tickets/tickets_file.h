#pragma once

#include <cstddef>
#include <QList>
#include <QString>
#include <QStringList>
#include <string_view>

class Query;
class TicketsPageIndex;

// The tickets file: the whole ticket set of the current lottery as one line of marks
// ("1k2k3ktw" per ticket, "p" after every 100 tickets). These routines take the paths
// they work on and never touch the page counters, the labels or the grid: callers
// recount and reload themselves.

// Replaces the file by the given tickets, each written untagged with its texts as
// given. An empty list gives an empty file.
void WriteTicketsFile(const QList<QStringList>& tickets, const QString& path);

// Removes the tickets file; one already gone is no error. A file that cannot be removed
// raises EFileError "Cannot delete file: " + path, then the system's reason on a line of
// its own, and stays as it was.
void RemoveTicketsFile(const QString& path);

// The number of pages ("p" bytes) and of tickets ("w" bytes) over the whole file;
// 0 for a missing or empty file. A file that cannot be mapped raises EFileError
// ("Failed to create a mapping file!" / "File read error!").
int CountTicketPages(const QString& path);
int CountTickets(const QString& path);

// Reopens query on "Select * from " + tableName and appends the rows of the 1-based
// page: ID (running number), Tickets (numbers joined by blanks), Tag (" " or "x").
// It does not empty the table. A missing or empty file appends nothing; a file that
// cannot be mapped raises EFileError("File error!"). With an index, a page past the
// first is found through it (the index is built again first when it does not describe
// the file as it is now) instead of by reading the file up to the page.
void LoadTicketsPage(int page, Query* query, const QString& path, const QString& tableName,
                     TicketsPageIndex* index = nullptr);

// Writes every ticket as one line, each number followed by a blank, lines ending in
// CR LF; a stray line feed or NUL byte in the tickets file is read past. A missing, empty or unreadable
// tickets file raises EFileError("Read File Error!") and leaves textPath untouched.
void ExportTicketsText(const QString& ticketsPath, const QString& textPath);

// Replaces the tickets file by the lines of a plain text list, every character but
// blanks one number, all untagged. A character that is not a digit is written as "0":
// a letter in a user's list must never turn into a mark of the file. A UTF-8 byte-order
// mark at the start of the text is skipped. A text file that cannot be read raises
// EFileError and leaves the tickets file unchanged.
void ImportTicketsText(const QString& textPath, const QString& ticketsPath);
// The same from text in memory (UTF-8): a list the program makes itself needs no file
// of its own on the way, which a kill could leave behind.
void ImportTicketsTextBytes(std::string_view text, const QString& ticketsPath);

// Counts one byte value over a whole view; word-at-a-time, for the counters.
std::size_t CountByteInView(std::string_view bytes, char c);
