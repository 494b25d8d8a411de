#include "tickets/tickets_width.h"

#include "platform/conversions.h"
#include "platform/mapped_file.h"
#include "tickets/tickets_reader.h"

#include <algorithm>
#include <QFileInfo>

namespace {

// The widths seen so far: what each ticket written as digits says, by its count.
class WidthVotes
{
public:
    void Add(int count)
    {
        if (count <= 0)
            return;
        if (m_width == kNone)
            m_width = count;
        else if (m_width != count)
            m_width = kMixed;
    }
    int Width() const { return m_width == 3 || m_width == 4 ? m_width : 0; }

private:
    static constexpr int kNone = -1;
    static constexpr int kMixed = -2;
    int m_width = kNone;
};

} // namespace

int TicketsWidthOfBytes(std::string_view bytes)
{
    WidthVotes votes;
    // The plain reader takes exactly the tickets of single digits; every other ticket
    // reaches the scanner's callback and says nothing.
    ScanTicketsPlainFirst(
        bytes, [&votes](const DigitTicket& t) { votes.Add(t.Count); }, [](const ScannedTicket&) {});
    return votes.Width();
}

int TicketsWidthOfFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return 0;
    const MappedFile file(path, QStringLiteral("Cannot read file: ") + path);
    return TicketsWidthOfBytes(file.View());
}

int TicketsWidthOfLines(const QStringList& lines)
{
    WidthVotes votes;
    for (const QString& line : lines) {
        const QString ticket = TrimText(line).remove(QLatin1Char(' '));
        const bool digits = std::all_of(ticket.cbegin(), ticket.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (digits)
            votes.Add(static_cast<int>(ticket.size()));
    }
    return votes.Width();
}

QString WidthWords(int positions)
{
    return QStringLiteral("%1 numbers").arg(positions);
}
