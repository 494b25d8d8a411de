#pragma once

#include <QString>
#include <QStringList>

// What the print window's settings ask of the layout.
struct TicketPrintSettings
{
    int Columns = 1;    // tickets to a line
    bool Lines = false; // an empty line after every GroupSize ticket lines
    int GroupSize = 5;
    bool PrintTitle = false;
    QString Title;
    bool PrintDate = false;
};

// One ticket as a layout item: its number right-aligned in 5 characters (longer numbers
// whole), ". ", the ticket's numbers trimmed, then 3 blanks.
QString TicketPrintItem(int number, const QString& ticketLine);

// The lines of the printed ticket list: the optional title block (an empty line, 11
// blanks and the title, an empty line), the optional date line, one empty line, then
// the ticket items, Columns to a line, with an empty line after every GroupSize lines
// (the last included) when Lines is set. ticketLines holds one ticket per line in
// file order; dateText is the local date and time to print.
QStringList BuildTicketPrintLines(const QStringList& ticketLines, const TicketPrintSettings& settings,
                                  const QString& dateText);
