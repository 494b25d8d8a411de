/*
 * Lays out a ticket list as text lines for printing. Each ticket becomes a numbered item, and the
 * items are packed Columns to a line after the optional title and date lines.
 */
#include "printing/ticket_print_layout.h"

#include <algorithm>

QString TicketPrintItem(int number, const QString& ticketLine)
{
    return QString::number(number).rightJustified(5, QLatin1Char(' ')) + QStringLiteral(". ") +
           ticketLine.trimmed() + QStringLiteral("   ");
}

QStringList BuildTicketPrintLines(const QStringList& ticketLines, const TicketPrintSettings& settings,
                                  const QString& dateText)
{
    QStringList out;
    if (settings.PrintTitle)
        out << QString() << QString(11, QLatin1Char(' ')) + settings.Title << QString();
    if (settings.PrintDate)
        out << QString(24, QLatin1Char(' ')) + QStringLiteral("Print datetime\uFF1A") + dateText;
    out << QString();

    // A Columns value below 1 counts as 1.
    const int columns = std::max(1, settings.Columns);
    const int n = static_cast<int>(ticketLines.size());
    QString line;
    int items = 0;
    int linesInGroup = 0;
    for (int i = 0; i < n; ++i) {
        line += TicketPrintItem(i + 1, ticketLines[i]);
        // A line is emitted when it is full or at the last ticket, so 7 tickets at 3 columns give
        // lines of 3, 3 and 1 items.
        if (++items == columns || i == n - 1) {
            out << line;
            // The counter starts at 1, so a GroupSize of 0 or less never adds an empty line.
            if (settings.Lines && ++linesInGroup == settings.GroupSize) {
                out << QString();
                linesInGroup = 0;
            }
            items = 0;
            line.clear();
        }
    }
    return out;
}
