// The process the kill test stops at random moments: runs one rewrite of a tickets file
// and exits. It prints "ready" just before the rewrite starts, so the test can time its
// kill from there.
//   tickets_rewrite_child sort|duplicates|filtering|bonus <tickets file> <scratch copy>
//   tickets_rewrite_child drawings <tickets file> <drawing history>
#include "filters/run/filtering_worker.h"
#include "platform/random_source.h"
#include "tickets/bonus_numbers.h"
#include "tickets/drawings_as_tickets.h"
#include "tickets/tickets_rewrites.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QString>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const char* op = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QString scratch = QString::fromLocal8Bit(argv[3]);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    if (std::strcmp(op, "sort") == 0) {
        SortTicketDigits(path, true);
    } else if (std::strcmp(op, "duplicates") == 0) {
        RemoveDuplicateTickets(path);
    } else if (std::strcmp(op, "filtering") == 0) {
        const std::atomic<bool> abort{false};
        RunFilteringPass(QStringLiteral("AND"), {}, path, abort);
    } else if (std::strcmp(op, "bonus") == 0) {
        RandomSource random;
        AddBonusToTickets(path, scratch, BonusParams{{3, 8}, 1, false}, random);
    } else if (std::strcmp(op, "drawings") == 0) {
        WriteDrawingsAsTickets(scratch, kAllDrawings, path);
    } else {
        return 2;
    }
    return 0;
}
