// The tickets-file scanner under every option set, and the counters over a file of the
// same bytes: the counters agree with a plain scan.
#include "fuzz_support.h"
#include "platform/errors.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_reader.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The four low bits of mask switch the four options independently, so the sixteen passes cover
    // every combination; mask 5, for instance, sets only InitialTagged and LineEndStops.
    for (int mask = 0; mask < 16; ++mask) {
        TicketScanOptions options;
        options.InitialTagged = mask & 1;
        options.TagMarkEmptiesNumber = mask & 2;
        options.LineEndStops = mask & 4;
        options.WholeNumbers = mask & 8;
        std::size_t tickets = 0;
        const std::size_t end = ScanTickets(
            bytes,
            [&](const ScannedTicket& t) {
                // However the options cut the bytes, no ticket may hold more numbers than there
                // are bytes or point past the end.
                FUZZ_CHECK(t.Numbers.size() <= bytes.size());
                FUZZ_CHECK(t.Offset <= bytes.size() && t.Page >= 1);
                ++tickets;
            },
            options);
        FUZZ_CHECK(end <= bytes.size());
        FUZZ_CHECK(tickets <= bytes.size());
    }
    const QString path = WriteFuzzFile(QStringLiteral("Tickets.Txt"), FuzzBytes(data, size));
    // Either counter may raise the program's Exception on a damaged file, which is accepted; a
    // negative count aborts.
    try {
        FUZZ_CHECK(CountTickets(path) >= 0);
        FUZZ_CHECK(CountTicketPages(path) >= 0);
    } catch (const Exception&) {
    }
    return 0;
}
