#pragma once

#include <QString>
#include <QStringList>

// The most recent drawings of the history as the new ticket set.

// The count that stands for every drawing, however many there are.
inline constexpr int kAllDrawings = 9999;

// The numbers texts (each line trimmed, the text after its first blank) of the last n
// lines, or of every line when n is kAllDrawings or not below the count; oldest first.
QStringList DrawingTicketTexts(const QStringList& lines, int n);

// Replaces the tickets file by the chosen drawings, one untagged ticket each, read as a
// plain text list by ImportTicketsText's rules. The list stays in memory, so no file but
// the tickets file is written and an error names the tickets file. Returns false,
// changing nothing, when the history file does not exist.
bool WriteDrawingsAsTickets(const QString& drawingsFile, int n, const QString& ticketsFile);
