#pragma once

#include <QString>
#include <QStringList>

// The whole ticket set as a text file of one line per ticket, in one of four formats:
// numbers separated by blanks or by hyphens, each with or without the ticket's running
// number in front ("2. 3 7 1"). Numbers are written in decimal without leading zeros;
// tags and page marks leave no trace, and a stray line feed or NUL byte is read past.

// The list items of the formats, in index order.
QStringList TicketLineFormatNames();

// Exports the tickets file in format (0 to 3) to textPath, lines ending in CR LF. The
// tickets file is first copied to copyPath (kept afterwards) and the copy is read. A
// missing or empty tickets file gives an empty text file, never the tickets of an older
// copy. A copy that cannot be written raises EFileError naming it, and the text file is
// replaced only once completely written (EFileError otherwise).
void ExportTicketsFormatted(const QString& ticketsPath, const QString& copyPath, const QString& textPath,
                            int format);

// The chosen name, with ".txt" appended unless it ends in ".Txt" or ".txt".
QString FormatExportFileName(const QString& chosen);
