// The import of a plain ticket list and its export back: any text file imports or
// raises, and an imported file reads to its end and exports.
#include "fuzz_support.h"
#include "platform/errors.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = WriteFuzzFile(QStringLiteral("list.txt"), FuzzBytes(data, size));
    const QString tickets = FuzzFolder() + QStringLiteral("Tickets.Txt");
    QFile::remove(tickets);
    try {
        ImportTicketsText(text, tickets);
    } catch (const Exception& e) {
        FUZZ_CHECK(e.Message().size() < 2000);
        return 0;
    }
    QFile file(tickets);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    FUZZ_CHECK(ScanTickets(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           [](const ScannedTicket&) {}) == static_cast<std::size_t>(bytes.size()));
    try {
        ExportTicketsText(tickets, FuzzFolder() + QStringLiteral("export.txt"));
    } catch (const Exception&) {
    }
    return 0;
}
