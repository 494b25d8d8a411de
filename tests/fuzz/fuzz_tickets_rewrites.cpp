// The rewrites of the tickets file on any bytes: each either completes or raises with
// the file left exactly as it was and a short message; no input makes one crash, read
// out of bounds or spin.
#include "fuzz_support.h"
#include "platform/errors.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_rewrites.h"

#include <array>
#include <functional>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = FuzzBytes(data, size);
    const std::array<std::function<void(const QString&)>, 7> rewrites = {
        [](const QString& p) { SortTicketDigits(p, true); },
        [](const QString& p) { SortTicketDigits(p, false); },
        [](const QString& p) { DeleteTaggedTickets(p); },
        [](const QString& p) { DeleteUntaggedTickets(p); },
        [](const QString& p) { ThinTicketsByPercent(p, QStringLiteral("50%")); },
        [](const QString& p) { RemoveDuplicateTickets(p); },
        [](const QString& p) {
            std::array<HitPair, 80> pairs{};
            CountDigitHits(p, pairs, false);
        },
    };
    for (const auto& rewrite : rewrites) {
        const QString path = WriteFuzzFile(QStringLiteral("Tickets.Txt"), input);
        try {
            rewrite(path);
        } catch (const Exception& e) {
            FUZZ_CHECK(ReadAll(path) == input);
            FUZZ_CHECK(e.Message().size() < 2000);
        }
    }
    return 0;
}
