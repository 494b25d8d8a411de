#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/query.h"
#include "printing/print_form.h"
#include "support/gui_fixture.h"
#include "support/small_file_system.h"
#include "support/when_modal.h"
#include "tickets/tickets_file.h"
#include "widgets/control_kit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <QAction>
#include <QFile>

namespace {

// 250 tickets over three pages, every fifth one tagged (filtered out).
QByteArray ThreePagesOfTickets()
{
    QByteArray bytes;
    for (int i = 1; i <= 250; ++i) {
        for (int n : {i % 10, i / 10 % 10, i / 100 % 10})
            bytes += QByteArray::number(n) + 'k';
        bytes += i % 5 == 0 ? "yw" : "tw";
        if (i % 100 == 0 || i == 250)
            bytes += 'p';
    }
    return bytes;
}

} // namespace

// The main database's disk is full at start: the page of tickets cannot be stored, but the
// tickets file is intact. The window tells the file's totals, each command that works from
// the page says why it cannot run while the disk stays full, and runs once there is room.
TEST(TicketsPageStore, AfterAStartOnAFullDiskCommandsSayWhyAndLaterRebuildThePage)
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

    // A first session leaves its page in the Tickets table.
    ProgramHarness program{folder};
    TfrmMaim* w = program.Start();
    ASSERT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 250 Tickets."));
    ASSERT_EQ(DataMod->QueTickets->RecordCount(), 100);
    program.Stop();

    disk.Fill();
    program.Prompts().Clear();
    w = program.Start();
    const auto& log = program.Prompts().Log();
    const QString database = folder.File(QStringLiteral("Data/Corvandrel_data.mdb"));
    const auto saysWhy = [&](const ScriptedPrompter::Asked& asked) {
        return asked.caption == QStringLiteral("Error") &&
               asked.text.contains(QStringLiteral("cannot be stored in the table Tickets of the database ") +
                                   database) &&
               asked.text.contains(QStringLiteral("database or disk is full"));
    };
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 250 Tickets."));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 3 Pages."));
    ASSERT_EQ(log.size(), 1u) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_TRUE(saysWhy(log[0])) << log[0].text.toStdString();
    EXPECT_FALSE(DataMod->QueTickets->Active() && !DataMod->QueTickets->IsEmpty());

    // While the disk stays full, each command that works from the page says why it
    // cannot run, and the file stays as it is. The popup offers them.
    w->PopupMenu3Popup();
    EXPECT_TRUE(w->DeleteTagX1->isEnabled());
    EXPECT_TRUE(w->DeleteTag1->isEnabled());
    for (QAction* command : {w->DeleteTagX2, w->DeleteTag2, w->FilteringNow2}) {
        program.Prompts().Clear();
        command->trigger();
        ASSERT_EQ(log.size(), 1u) << command->objectName().toStdString();
        EXPECT_TRUE(saysWhy(log[0])) << command->objectName().toStdString() << ": " << log[0].text.toStdString();
        EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), tickets);
    }
    // Printing reads the file, not the page: it is no "empty" set.
    bool printing = false;
    WhenModal<TprintForm>([&](TprintForm* form) {
        printing = true;
        form->close();
    });
    program.Prompts().Clear();
    w->BitBtnPrint->click();
    EXPECT_TRUE(printing);
    EXPECT_TRUE(log.empty()) << program.Prompts().Texts().join(u'|').toStdString();

    // With room again, the command loads the page and runs.
    ASSERT_TRUE(QFile::remove(disk.File(QStringLiteral("filler"))));
    program.Prompts().Clear();
    w->DeleteTagX2->trigger();
    EXPECT_TRUE(log.empty()) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_EQ(CountTickets(g_TicketsFile), 200);
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 200 Tickets."));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 2 Pages."));
    EXPECT_EQ(DataMod->QueTickets->RecordCount(), 100);
    EXPECT_EQ(g_iCurrentPage, 1);
}
