#include "tickets/ticket_export_formats.h"

#include "change/file_replacement.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "tickets/tickets_reader.h"

#include <charconv>
#include <QFile>
#include <QFileInfo>
#include <string>

namespace {

void AppendDecimal(std::string& out, long long n)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

} // namespace

QStringList TicketLineFormatNames()
{
    return {QStringLiteral("XX XX XX XX XX XX"), QStringLiteral("XX-XX-XX-XX-XX-XX"),
            QStringLiteral("NO. XX XX XX XX XX XX"), QStringLiteral("NO. XX-XX-XX-XX-XX-XX")};
}

void ExportTicketsFormatted(const QString& ticketsPath, const QString& copyPath, const QString& textPath,
                            int format)
{
    const char separator = (format == 1 || format == 3) ? '-' : ' ';
    const bool numbered = format == 2 || format == 3;

    FileReplacement out(textPath);
    std::string buffer;
    constexpr std::size_t kFlush = 4 << 20;
    buffer.reserve(kFlush + 256);
    const auto flush = [&] {
        out.Write(buffer);
        buffer.clear();
    };

    // A copy that did not happen leaves no older copy to be read in its place. With no
    // tickets file the export is empty; a copy that fails (a full disk) is an error, not
    // an empty export written over the user's file.
    QFile::remove(copyPath);
    if (QFileInfo::exists(ticketsPath)) {
        CopyFileOver(ticketsPath, copyPath);
        const MappedFile file(copyPath, QStringLiteral("Read File Error: ") + copyPath);
        long long counter = 0;
        ScanTickets(
            file.View(),
            [&](const ScannedTicket& t) {
                ++counter;
                const std::size_t start = buffer.size();
                if (numbered) {
                    AppendDecimal(buffer, counter);
                    buffer.append(". ");
                }
                for (std::size_t i = 0; i < t.Numbers.size(); ++i) {
                    if (i > 0)
                        buffer.push_back(separator);
                    AppendDecimal(buffer, t.Numbers[i]);
                }
                // Trimmed: a ticket without numbers gives "" or "N."
                while (buffer.size() > start && static_cast<unsigned char>(buffer.back()) <= 0x20)
                    buffer.pop_back();
                buffer.append("\r\n");
                if (buffer.size() >= kFlush)
                    flush();
            },
            TicketScanOptions{false, false, false});
    }
    flush();
    out.Commit();
}

QString FormatExportFileName(const QString& chosen)
{
    return chosen.endsWith(QLatin1String(".Txt"), Qt::CaseSensitive) ||
                   chosen.endsWith(QLatin1String(".txt"), Qt::CaseSensitive)
               ? chosen
               : chosen + QStringLiteral(".txt");
}
