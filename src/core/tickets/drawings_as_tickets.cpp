/*
 * Replaces the tickets file with the last drawings of the history, passing their numbers texts in
 * memory through the plain-text ticket import.
 */
#include "tickets/drawings_as_tickets.h"

#include "lottery/drawing_history.h"
#include "platform/text_lines.h"
#include "tickets/tickets_file.h"

#include <QFileInfo>
#include <string_view>

QStringList DrawingTicketTexts(const QStringList& lines, int n)
{
    const qsizetype count = lines.size();
    const qsizetype first = (n != kAllDrawings && n >= 0 && n < count) ? count - n : 0;
    QStringList out;
    out.reserve(count - first);
    for (qsizetype i = first; i < count; ++i)
        out.append(DrawingNumbersText(lines[i].trimmed()));
    return out;
}

bool WriteDrawingsAsTickets(const QString& drawingsFile, int n, const QString& ticketsFile)
{
    if (!QFileInfo::exists(drawingsFile))
        return false;
    const QByteArray list = TextLinesBytes(DrawingTicketTexts(LoadDrawingLines(drawingsFile), n));
    ImportTicketsTextBytes(std::string_view(list.constData(), static_cast<std::size_t>(list.size())),
                           ticketsFile);
    return true;
}
