#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "change/change_rollback.h"
#include "common/number_list.h"
#include "common/pass_progress.h"
#include "common/progress_form.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/query.h"
#include "support/gui_fixture.h"
#include "support/progress_watch.h"
#include "support/when_modal.h"
#include "tickets/bouns_form.h"
#include "tickets/forexp_form.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_file_writer.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <sys/stat.h>

namespace {

// 150 drawings; drawing i holds the digits of i from the units up ("i%10 (i/10)%10 i/100").
QByteArray History()
{
    QByteArray bytes;
    for (int i = 1; i <= 150; ++i)
        bytes += QStringLiteral("%1/1/2000 %2 %3 %4\r\n")
                     .arg(i % 12 + 1)
                     .arg(i % 10)
                     .arg(i / 10 % 10)
                     .arg(i / 100)
                     .toUtf8();
    return bytes;
}

class TicketFormatsGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write(QStringLiteral("Drawings/Test.dat"), History());
        ChooseLottery(folder, QStringLiteral("Test Pick"), 3, QStringLiteral("Test.dat"), 1);
        w = program.Start();
    }
    void Load(const std::vector<std::pair<std::vector<int>, bool>>& tickets)
    {
        TicketsFileWriter writer(g_TicketsFile);
        for (const auto& [numbers, tagged] : tickets)
            writer.WriteTicket(numbers, tagged);
        writer.Commit();
        w->RefreshTicketTotals();
        g_iCurrentPage = 1;
        w->ShowTicketsPage();
    }
    static QStringList Rows()
    {
        Query* q = DataMod->QueTickets;
        QStringList rows;
        for (int r = 0; r < q->RecordCount(); ++r)
            rows << q->Cell(r, 0).toString() + QLatin1Char('|') + q->Cell(r, 1).toString() +
                        QLatin1Char('|') + q->Cell(r, 2).toString();
        return rows;
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QAction* Item(const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    const ScriptedPrompter::Asked& Last() { return program.Prompts().Log().back(); }
    // The first working filter's condition.
    static QString FirstCondition()
    {
        Query* q = DataMod->tmpQuery;
        q->Close();
        q->SetSQL(
            QStringLiteral("select Condition from Filters where rowid = (select min(rowid) from Filters)"));
        q->Open();
        const QString value = q->Field(0);
        q->Close();
        return value;
    }
    static void SetFirstCondition(const QString& text)
    {
        Query* q = DataMod->tmpQuery;
        q->Close();
        q->SetSQL(QStringLiteral(
                      "update Filters set Condition = '%1' where rowid = (select min(rowid) from Filters)")
                      .arg(text));
        q->ExecSQL();
    }

    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* w = nullptr;
};

} // namespace

TEST_F(TicketFormatsGui, DrawingsMenusLoadTheLastDrawingsAsTickets)
{
    Load({{{9, 9, 9}, true}});
    Item("Last10Drawings1")->trigger();
    EXPECT_EQ(Rows().size(), 10);
    EXPECT_EQ(Rows().front(), QStringLiteral("1|1 4 1| "));
    EXPECT_EQ(Rows().back(), QStringLiteral("10|0 5 1| "));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 10 Tickets."));

    g_iCurrentPage = 2;
    Item("AllDrawings2")->trigger(); // the Tickets menu's twin
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 2 Pages."));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 150 Tickets."));
    EXPECT_EQ(g_iCurrentPage, 1);
    EXPECT_EQ(w->DBGridEhTickets->toolTip(), QStringLiteral("Current Page: 1"));
    EXPECT_EQ(Rows().size(), 100);
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("tmp.tmp"))));

    // Without a history nothing changes.
    QFile::remove(g_DrawingsFile);
    const QByteArray before = Bytes(g_TicketsFile);
    Item("Last20Drawings1")->trigger();
    EXPECT_EQ(Bytes(g_TicketsFile), before);
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 150 Tickets."));
}

// A main database that refuses writes cannot hold the first page of the rewritten file:
// the tickets file is rewritten all the same, and the user learns that only the page
// could not be shown, and why, instead of seeing the old page under the new totals.
TEST_F(TicketFormatsGui, BonusOverAReadOnlyDatabaseSaysThePageCannotBeShown)
{
    Load({{{1, 2, 3}, true}, {{12, 5, 7}, false}});
    const auto readOnly = [](bool on) {
        QSqlQuery(QSqlDatabase::database(TDataMod::daConnect))
            .exec(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
    };
    WhenModal<TbounsForm>([](TbounsForm* f) {
        f->RzComboBox1->setCurrentIndex(0);
        f->RzEdit1->setText(QStringLiteral("4"));
        f->RzCheckBox1->setChecked(false);
        f->RzBitBtn1->click();
    });
    program.Prompts().Clear();
    readOnly(true);
    w->AddBonusNumber1->trigger();
    readOnly(false);
    EXPECT_TRUE(Bytes(g_TicketsFile).startsWith("01k02k03k04ktw")) << Bytes(g_TicketsFile).toStdString();
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 2 Tickets."));
    ASSERT_EQ(program.Prompts().Log().size(), 1u);
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    for (const QString& part : {QStringLiteral("The tickets file ") + g_TicketsFile +
                                    QStringLiteral(" is written, but the page cannot be shown"),
                                QStringLiteral("cannot be stored in the table Tickets of the database ") +
                                    folder.File(QStringLiteral("Data/Corvandrel_data.mdb"))})
        EXPECT_TRUE(program.Prompts().Log()[0].text.contains(part))
            << program.Prompts().Log()[0].text.toStdString();
}

// A project name that is there but no file to read (a named pipe, a folder) is said with
// its reason, not as missing, and changes nothing; the open never waits on the pipe.
TEST_F(TicketFormatsGui, AProjectThatIsNoReadableFileIsSaidWithItsReason)
{
    Load({{{4, 4, 4}, false}});
    const QByteArray state = Bytes(g_LotteryFolder + QStringLiteral("Current_Set.ini"));
    const QByteArray tickets = Bytes(g_TicketsFile);
    const QString pipe = folder.File(QStringLiteral("pipe.pr2"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString inFolder = folder.File(QStringLiteral("folder.pr2"));
    ASSERT_TRUE(QDir().mkdir(inFolder));
    const QString missing = folder.File(QStringLiteral("none.pr2"));
    const std::pair<QString, QString> opened[] = {
        {pipe, QStringLiteral("Cannot read file: %1\nNot a regular file").arg(pipe)},
        {inFolder, QStringLiteral("Cannot read file: %1\nIs a directory").arg(inFolder)},
        {missing, QStringLiteral("Cannot find file:  ") + missing},
    };
    for (const auto& [chosen, message] : opened) {
        program.Prompts().Clear();
        program.Prompts().QueueFile(chosen);
        w->LoadProject1->trigger();
        EXPECT_EQ(Last().caption, QStringLiteral("Error")) << chosen.toStdString();
        EXPECT_EQ(Last().text.toStdString(), message.toStdString());
        EXPECT_EQ(Bytes(g_LotteryFolder + QStringLiteral("Current_Set.ini")), state);
        EXPECT_EQ(Bytes(g_TicketsFile), tickets);
        EXPECT_EQ(Rows(), QStringList{"1|4 4 4| "});
    }
    EXPECT_FALSE(QFileInfo(pipe).isFile()); // the pipe is left as it was
}

TEST_F(TicketFormatsGui, BonusDialogExtendsTicketsAndKeepsItsSettings)
{
    Load({{{1, 2, 3}, true}, {{12, 5, 7}, false}});
    w->PopupMenu3Popup();
    EXPECT_TRUE(w->AddBonusNumber1->isEnabled());

    WhenModal<TbounsForm>([](TbounsForm* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Add Bonus Numbers"));
        EXPECT_TRUE(f->RzCheckBox1->isChecked());
        f->RzComboBox1->setCurrentIndex(1);
        f->RzEdit1->setText(QStringLiteral("1 2 3 "));
        f->RzCheckBox1->setChecked(false);
        f->RzBitBtn1->click();
    });
    w->AddBonusNumber1->trigger();
    EXPECT_EQ(Rows(), (QStringList{"1|1 2 3 1 2| ", "2|1 2 3 1 3| ", "3|1 2 3 2 3| ", "4|12 5 7 1 2| ",
                                   "5|12 5 7 1 3| ", "6|12 5 7 2 3| "}));
    EXPECT_TRUE(Bytes(g_TicketsFile).startsWith("01k02k03k01k02ktw"));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 1 Pages."));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 6 Tickets."));
    IniFile state(g_LotteryFolder + QStringLiteral("Current_Set.ini"));
    EXPECT_EQ(state.ReadInteger(QStringLiteral("AddBouns"), QStringLiteral("Count"), -1), 1);
    // The list as typed; the ini file, like the profile functions, drops the blank at its end.
    EXPECT_EQ(state.ReadString(QStringLiteral("AddBouns"), QStringLiteral("Bumbers"), QString()),
              QStringLiteral("1 2 3"));
    EXPECT_EQ(state.ReadInteger(QStringLiteral("AddBouns"), QStringLiteral("RandomChecked"), -1), 0);

    // Reopened as it was left; a count above the list keeps it open, Close changes nothing.
    const QByteArray before = Bytes(g_TicketsFile);
    bool stayedOpen = false;
    WhenModal<TbounsForm>([&](TbounsForm* f) {
        EXPECT_EQ(f->RzComboBox1->currentText(), QStringLiteral("2"));
        EXPECT_EQ(f->RzEdit1->text(), QStringLiteral("1 2 3"));
        EXPECT_FALSE(f->RzCheckBox1->isChecked());
        // Each refusal keeps the dialog open and says why.
        const std::pair<bool, const char*> refused[] = {{false, "1000 2 3"}, {true, "4 4 5"}, {false, "1 2"}};
        for (const auto& [random, list] : refused) {
            f->RzComboBox1->setCurrentIndex(2);
            f->RzCheckBox1->setChecked(random);
            f->RzEdit1->setText(QString::fromLatin1(list));
            program.Prompts().Clear();
            f->RzBitBtn1->click();
            stayedOpen = f->isVisible() && f->Accepted == 0;
            EXPECT_TRUE(stayedOpen) << list;
            EXPECT_EQ(program.Prompts().Texts(), QStringList{BonusSettingsRefusal(
                                                     ParseNumberList(QString::fromLatin1(list)), 3, random)});
            for (const ScriptedPrompter::Asked& asked : program.Prompts().Log())
                EXPECT_EQ(asked.caption, QStringLiteral("Tip"));
        }
        f->RzCheckBox1->setChecked(false);
        f->RzBitBtn3->click();
    });
    w->AddBounsNumber1->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Bytes(g_TicketsFile), before);
    EXPECT_EQ(state.ReadString(QStringLiteral("AddBouns"), QStringLiteral("Bumbers"), QString()),
              QStringLiteral("1 2"));
    EXPECT_EQ(bounsForm, nullptr);
}

// Settings the bonus dialog cannot store (a list pasted with a line break, which the ini
// file refuses) close it all the same, with the failure shown once where it happened.
TEST_F(TicketFormatsGui, BonusDialogClosesWhenItsSettingsCannotBeStored)
{
    Load({{{1, 2, 3}, false}});
    const QByteArray before = Bytes(g_TicketsFile);
    bool closed = false;
    WhenModal<TbounsForm>([&](TbounsForm* f) {
        f->RzEdit1->setText(QStringLiteral("1 2"));
        f->RzEdit1->insert(QStringLiteral("\n3"));
        program.Prompts().Clear();
        f->done(QDialog::Rejected); // what Close, Escape and the title bar's close end in
        closed = !f->isVisible();
    });
    w->AddBonusNumber1->trigger();
    EXPECT_TRUE(closed);
    ASSERT_EQ(program.Prompts().Log().size(), 1u);
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(Bytes(g_TicketsFile), before);
}

TEST_F(TicketFormatsGui, ProjectSavedWithoutTicketsHoldsNoTicketsFile)
{
    Load({{{1, 2, 3}, false}});
    const QString name = folder.File(QStringLiteral("game"));
    program.Prompts().QueueFile(name);
    w->BtnSave->click();
    ASSERT_TRUE(QFileInfo::exists(name + QStringLiteral("/Tickets.Txt")));

    // Saved again over it with no tickets file: the earlier copy goes rather than
    // standing in for tickets the lottery does not have, and no empty one takes its place.
    QFile::remove(g_TicketsFile);
    program.Prompts().QueueFile(name);
    program.Prompts().QueueButton(Prompter::Yes);
    w->BtnSave->click();
    EXPECT_EQ(Last().text, QStringLiteral("Project has been saved to: ") + name);
    EXPECT_FALSE(QFileInfo::exists(name + QStringLiteral("/Tickets.Txt")));
    EXPECT_TRUE(QFileInfo::exists(name + QStringLiteral("/Filters_Data.mdb")));
}

TEST_F(TicketFormatsGui, ExportDialogWritesEachChosenFormat)
{
    Load({{{5, 12, 0}, true}, {{3, 7, 1}, false}});
    WhenModal<TforexpForm>([this](TforexpForm* f) {
        EXPECT_EQ(f->RzListBox->currentRow(), 0);
        EXPECT_EQ(f->RzListBox->count(), 4);
        program.Prompts().QueueFile(folder.File(QStringLiteral("plain")));
        f->RzBitBtn2->click();
        f->RzListBox->setCurrentRow(3);
        program.Prompts().QueueFile(folder.File(QStringLiteral("numbered.Txt")));
        f->RzBitBtn2->click();
        f->RzBitBtn2->click(); // cancelled: nothing written
        f->RzBitBtn3->click();
    });
    w->TicketToolButtons[3]->click();
    EXPECT_EQ(w->TicketToolButtons[3]->objectName(), QStringLiteral("RzBitBtn13"));
    EXPECT_EQ(Last().kind, QStringLiteral("save"));
    EXPECT_EQ(Last().text, QStringLiteral("Txt File(*.txt)|*.txt"));
    EXPECT_EQ(Bytes(folder.File(QStringLiteral("plain.txt"))), QByteArray("5 12 0\r\n3 7 1\r\n"));
    EXPECT_EQ(Bytes(folder.File(QStringLiteral("numbered.Txt"))), QByteArray("1. 5-12-0\r\n2. 3-7-1\r\n"));
    EXPECT_EQ(forexpForm, nullptr);
}

TEST_F(TicketFormatsGui, ProjectSavesAndOpensTheWorkingState)
{
    Load({{{1, 2, 3}, false}, {{12, 5, 7}, true}});
    const QByteArray tickets = Bytes(g_TicketsFile);
    folder.Write(QStringLiteral("randomlines.txt"), "1 2 3\r\n4 5 6\r\n");
    SetFirstCondition(QStringLiteral("kept"));
    w->GridCells[0]->setCurrentIndex(7);

    const QString name = folder.File(QStringLiteral("game"));
    program.Prompts().QueueFile(name);
    w->BtnSave->click();
    EXPECT_EQ(Last().caption, QStringLiteral("Tip!"));
    EXPECT_EQ(Last().text, QStringLiteral("Project has been saved to: ") + name);
    EXPECT_EQ(Bytes(name + QStringLiteral("/Tickets.Txt")), tickets);
    EXPECT_EQ(Bytes(name + QStringLiteral("/randomlines.txt")), QByteArray("1 2 3\r\n4 5 6\r\n"));
    EXPECT_TRUE(QFileInfo::exists(name + QStringLiteral("/Filters_Data.mdb")));
    EXPECT_TRUE(Bytes(name + QStringLiteral(".pr2")).contains("Run0=7\r\n"));

    // Everything changes; a second save answered No leaves the project alone.
    w->GridCells[0]->setCurrentIndex(2);
    Load({{{4, 4, 4}, false}});
    SetFirstCondition(QStringLiteral("changed"));
    folder.Write(QStringLiteral("randomlines.txt"), "9 9 9\r\n");
    program.Prompts().QueueFile(name + QStringLiteral(".pr2"));
    program.Prompts().QueueButton(Prompter::No);
    w->SaveProject1->trigger();
    EXPECT_EQ(Last().text, QStringLiteral("File already exists, overwrite") + QChar(0xFF1F));
    EXPECT_EQ(Last().icon, Prompter::Icon::Warning);
    EXPECT_EQ(Bytes(name + QStringLiteral("/Tickets.Txt")), tickets);

    program.Prompts().QueueFile(name + QStringLiteral(".pr2"));
    // The project's page is shown once: each row comes in one time.
    int rowsIn = 0;
    const QMetaObject::Connection counting =
        QObject::connect(DataMod->QueTickets, &Query::RowInserted, [&rowsIn] { ++rowsIn; });
    w->BtnOpen->click();
    QObject::disconnect(counting);
    EXPECT_EQ(rowsIn, 2);
    EXPECT_EQ(Last().text, QStringLiteral("Project has been opened from: ") + name + QStringLiteral(".pr2"));
    EXPECT_EQ(Bytes(g_TicketsFile), tickets);
    EXPECT_EQ(Rows(), (QStringList{"1|1 2 3| ", "2|12 5 7|x"}));
    EXPECT_EQ(FirstCondition(), QStringLiteral("kept"));
    ASSERT_EQ(w->randomRzListBox->count(), 2); // the project's lines, after the window's reload too
    EXPECT_EQ(w->randomRzListBox->item(1)->text(), QStringLiteral("4 5 6"));
    EXPECT_EQ(w->GridCells[0]->currentIndex(), 7);

    // Cancelling the open still reloads the window from the lottery's state.
    w->LabelTotal->setText(QStringLiteral("stale"));
    w->BtnOpen->click();
    EXPECT_NE(w->LabelTotal->text(), QStringLiteral("stale"));

    // A project folder without its filters stops the open with the path it missed,
    // before the lottery's state, its tickets or the screen change.
    Load({{{4, 4, 4}, false}});
    w->GridCells[0]->setCurrentIndex(3);
    w->SaveGridRunSettings();
    const QByteArray state = Bytes(g_LotteryFolder + QStringLiteral("Current_Set.ini"));
    const QByteArray current = Bytes(g_TicketsFile);
    const QString filters = name + QStringLiteral("/Filters_Data.mdb");
    QFile::remove(filters);
    program.Prompts().QueueFile(name + QStringLiteral(".pr2"));
    try {
        w->BtnOpenClick();
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot find file:  ") + filters);
    }
    EXPECT_EQ(Bytes(g_LotteryFolder + QStringLiteral("Current_Set.ini")), state);
    EXPECT_EQ(Bytes(g_TicketsFile), current);
    EXPECT_EQ(Rows(), QStringList{"1|4 4 4| "});
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 1 Tickets."));
    EXPECT_EQ(FirstCondition(), QStringLiteral("kept"));
    EXPECT_TRUE(DataMod->QueFilters->Active()); // the grids show the filters again
    // A name that is no file changes nothing.
    program.Prompts().QueueFile(folder.File(QStringLiteral("none.pr2")));
    program.Prompts().Clear();
    w->LoadProject1->trigger();
    ASSERT_EQ(program.Prompts().Log().size(), 2u);
    EXPECT_EQ(program.Prompts().Log()[1].caption, QStringLiteral("Error"));
    EXPECT_TRUE(program.Prompts().Log()[1].text.contains(QStringLiteral("none.pr2")))
        << program.Prompts().Log()[1].text.toStdString();
    EXPECT_EQ(Bytes(g_LotteryFolder + QStringLiteral("Current_Set.ini")), state);
}

namespace {

// A save of a project shows its progress once it has taken ShowAfter (half a second in
// the program), following the copy of the tickets file; a save quicker than that shows
// no window at all. Afterwards the passes reach whoever heard them before, not a window
// that is gone.
TEST_F(TicketFormatsGui, ALongProjectSaveShowsItsProgressAndAQuickOneNothing)
{
    struct Heard : PassProgressListener
    {
        int passes = 0;
        void PassAdvanced(std::int64_t, std::int64_t) override { ++passes; }
    } before;
    const PassProgressScope hearing(&before);
    Load({{{1, 2, 3}, false}, {{12, 5, 7}, true}});
    const auto showAfter = DelayedProgressScope::ShowAfter;
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow" : "quick");
        DelayedProgressScope::ShowAfter = slow ? std::chrono::milliseconds(0) : std::chrono::hours(1);
        bool shown = false;
        program.Changes().onPoint = [&](const QString& point) {
            if (point.startsWith(QStringLiteral("prepared")) && progresForm && progresForm->isVisible())
                shown = true;
        };
        const QString name = folder.File(slow ? QStringLiteral("slow") : QStringLiteral("quick"));
        program.Prompts().QueueFile(name);
        w->BtnSave->click();
        program.Changes().onPoint = nullptr;
        EXPECT_EQ(shown, slow);
        EXPECT_EQ(progresForm, nullptr);
        EXPECT_EQ(Last().text, QStringLiteral("Project has been saved to: ") + name);
        const int heard = before.passes;
        PassProgress(10, true).Done();
        EXPECT_GT(before.passes, heard);
    }
    DelayedProgressScope::ShowAfter = showAfter;
}

// Saving a project over an earlier one on a disk without hard links copies its tickets
// twice (the kept copy, then the new file), and opening it copies them and then reads
// them for the page: each command shows one bar that goes from its start to its end once.
TEST_F(TicketFormatsGui, ProjectSaveAndOpenShowOneBarFromStartToEnd)
{
    std::vector<std::pair<std::vector<int>, bool>> tickets;
    for (int i = 0; i < 5000; ++i)
        tickets.push_back({{i % 10, i / 10 % 10, i / 100 % 10}, i % 3 == 0});
    Load(tickets);
    program.Changes().keptCopiesByLink = false;
    const ShownAtOnce atOnce;
    const QString name = folder.File(QStringLiteral("game"));
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"save",
         [&] {
             program.Prompts().QueueFile(name);
             w->BtnSave->click();
         }},
        {"save over it",
         [&] {
             program.Prompts().QueueFile(name + QStringLiteral(".pr2"));
             program.Prompts().QueueButton(Prompter::Yes);
             w->BtnSave->click();
         }},
        {"open",
         [&] {
             program.Prompts().QueueFile(name + QStringLiteral(".pr2"));
             w->BtnOpen->click();
         }},
    };
    for (const auto& [command, run] : commands) {
        SCOPED_TRACE(command);
        BarWatch watch;
        run();
        EXPECT_EQ(Last().caption, QStringLiteral("Tip!")) << Last().text.toStdString();
        watch.ExpectOneBarFromStartToEnd();
    }
}

} // namespace
