#include "app/data_module.h"
#include "app/filter_set_copies.h"
#include "change/file_replacement.h"
#include "platform/errors.h"
#include "support/core_fixture.h"
#include "support/small_file_system.h"
#include "tickets/drawings_as_tickets.h"
#include "tickets/ticket_building.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The commands that copy a whole file or make the ticket set from a list, on a full
// disk: the error names the file that could not be written (never a scratch file of the
// program's own) and then the system's reason; the old files stay as they were, and
// nothing is left beside them.
TEST(CopiesOnAFullDisk, NameTheFileThatFailedAndTheReason)
{
    SmallFileSystem disk;
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Problem().toStdString();
    TempProgramFolder outside; // the inputs, and the program's own staging database
    QByteArray drawings;
    for (int i = 0; i < 3000; ++i)
        drawings +=
            QStringLiteral("1/1/2020 %1 %2 %3\r\n").arg(i % 10).arg(i / 10 % 10).arg(i / 100 % 10).toUtf8();
    outside.Write(QStringLiteral("Drawings/Pick3.Txt"), drawings);
    outside.Write(QStringLiteral("big.Tck"), QByteArray(200000, 'k'));
    TDataMod data;
    data.DataModuleCreate(outside.Path());

    const QString tickets = disk.File(QStringLiteral("Data/Tickets.Txt"));
    const QString filterSet = disk.File(QStringLiteral("Lotto/Filters_Data.mdb"));
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"load tickets file", [&] { CopyFileOver(outside.File(QStringLiteral("big.Tck")), tickets); }},
        {"drawings as tickets",
         [&] {
             WriteDrawingsAsTickets(outside.File(QStringLiteral("Drawings/Pick3.Txt")), kAllDrawings,
                                    tickets);
         }},
        {"tickets from sums",
         [&] {
             BuildTicketsFromSums(outside.File(QStringLiteral("Data/1000.Txt")), {9, 10, 11, 12}, tickets);
         }},
    };
    disk.Write(QStringLiteral("Data/Tickets.Txt"), "1k2k3ktwp");
    disk.Write(QStringLiteral("Lotto/Filters_Data.mdb"), "old set");
    const QStringList files = disk.Files();
    disk.Fill();
    for (const auto& [name, run] : cases) {
        SCOPED_TRACE(name);
        try {
            run();
            ADD_FAILURE() << "no error raised";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Cannot write file: %1\nNo space left on device").arg(tickets));
        }
    }
    try {
        ExportFiltersToFile(data, outside.File(QStringLiteral("Data/Filters_Data.mdb")), filterSet);
        ADD_FAILURE() << "no error raised";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Cannot write file: %1\nNo space left on device").arg(filterSet));
    }
    EXPECT_EQ(disk.Files(), files);
    EXPECT_EQ(disk.Read(QStringLiteral("Data/Tickets.Txt")), "1k2k3ktwp");
    EXPECT_EQ(disk.Read(QStringLiteral("Lotto/Filters_Data.mdb")), "old set");
    EXPECT_EQ(outside.Read(QStringLiteral("big.Tck")), QByteArray(200000, 'k'));
}

} // namespace
