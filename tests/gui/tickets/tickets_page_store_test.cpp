#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/query.h"
#include "support/gui_fixture.h"
#include "support/small_file_system.h"
#include "tickets/tickets_file.h"
#include "widgets/control_kit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <QAction>
#include <QFile>

namespace {

// 250 tickets of the installed four-digit game over three pages, every fifth one tagged
// (filtered out).
QByteArray ThreePagesOfTickets()
{
    QByteArray bytes;
    for (int i = 1; i <= 250; ++i) {
        for (int n : {i % 10, i / 10 % 10, i / 100 % 10, 0})
            bytes += QByteArray::number(n) + 'k';
        bytes += i % 5 == 0 ? "yw" : "tw";
        if (i % 100 == 0 || i == 250)
            bytes += 'p';
    }
    return bytes;
}

} // namespace

// The main database's disk is full at start: the page of tickets is shown all the same,
// since it needs no room there (it lives in the connection's temporary tables), and the
// commands that work from the page run once there is room for what they write.
TEST(TicketsPageStore, AStartOnAFullDiskShowsThePageAndItsCommandsRunOnceThereIsRoom)
{
    const SmallFileSystem disk(4096);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Problem().toStdString();
    TempProgramFolder folder;
    namespace fs = std::filesystem;
    const fs::path data = fs::path(folder.File(QStringLiteral("Data")).toStdString());
    fs::copy(data, disk.File(QStringLiteral("Data")).toStdString(), fs::copy_options::recursive);
    fs::remove_all(data);
    fs::create_directory_symlink(disk.File(QStringLiteral("Data")).toStdString(), data);
    const QByteArray tickets = ThreePagesOfTickets();
    folder.Write(QStringLiteral("Data/Tickets.Txt"), tickets);

    ProgramHarness program{folder};
    TfrmMaim* w = program.Start();
    ASSERT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 250 Tickets."));
    ASSERT_EQ(DataMod->QueTickets->RecordCount(), 100);
    program.Stop();

    disk.Fill();
    program.Prompts().Clear();
    w = program.Start();
    const auto& log = program.Prompts().Log();
    EXPECT_TRUE(log.empty()) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 250 Tickets."));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 3 Pages."));
    EXPECT_EQ(DataMod->QueTickets->RecordCount(), 100);
    // Paging needs no room either.
    w->BitBtnNextClick();
    EXPECT_EQ(g_iCurrentPage, 2);
    EXPECT_EQ(DataMod->QueTickets->RecordCount(), 100);
    EXPECT_TRUE(log.empty()) << program.Prompts().Texts().join(u'|').toStdString();

    // With room again, a command that rewrites the file runs and shows its first page.
    ASSERT_TRUE(QFile::remove(disk.File(QStringLiteral("filler"))));
    w->DeleteTagX2->trigger();
    EXPECT_TRUE(log.empty()) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_EQ(CountTickets(g_TicketsFile), 200);
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 200 Tickets."));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 2 Pages."));
    EXPECT_EQ(DataMod->QueTickets->RecordCount(), 100);
    EXPECT_EQ(g_iCurrentPage, 1);
}
