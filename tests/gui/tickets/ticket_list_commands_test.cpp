#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/query.h"
#include "support/gui_fixture.h"
#include "support/small_file_system.h"
#include "support/when_modal.h"
#include "tickets/frequency_form.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_file_writer.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <vector>

namespace {

struct Ticket
{
    std::vector<int> numbers;
    bool tagged;
};

// Five tickets with numbers above 9, two tagged, the first and third alike.
const std::vector<Ticket> kSample = {
    {{12, 3, 7}, false}, {{5, 1, 10}, true}, {{12, 3, 7}, false}, {{9, 0, 4}, true}, {{3, 12, 7}, false},
};

class TicketListCommandsTest : public ::testing::Test
{
protected:
    // A three-digit game: the sample's tickets and the lists loaded are of three numbers.
    void SetUp() override
    {
        ChooseLottery(folder, QStringLiteral("Sample Pick-3"), 3, QStringLiteral("Sample_Pick-3.dat"));
        w = program.Start();
    }

    // Replaces the tickets file and shows its first page.
    void Load(const std::vector<Ticket>& tickets, int page = 1)
    {
        TicketsFileWriter writer(g_TicketsFile);
        for (const Ticket& t : tickets)
            writer.WriteTicket(t.numbers, t.tagged);
        writer.Commit();
        w->RefreshTicketTotals();
        g_iCurrentPage = page;
        w->ShowTicketsPage();
    }
    // The page on screen as "ID|Tickets|Tag" rows.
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
    const ScriptedPrompter::Asked& Last() { return program.Prompts().Log().back(); }
    TRzBitBtn* Tool(const char* name) { return w->findChild<TRzBitBtn*>(QString::fromLatin1(name)); }

    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* w = nullptr;
};

TEST_F(TicketListCommandsTest, TckCopiesSaveAndLoadTheFileByteForByte)
{
    Load(kSample);
    const QByteArray original = Bytes(g_TicketsFile);

    // Cancel does nothing; a name without the exact extension gets it appended.
    w->SavetoTicketsFile1->trigger();
    EXPECT_EQ(Last().kind, QStringLiteral("save"));
    EXPECT_EQ(Last().text, QStringLiteral("Tickets file(*.Tck)|*.Tck"));
    program.Prompts().QueueFile(folder.File(QStringLiteral("set")));
    w->SavetoTicketsFile1->trigger();
    program.Prompts().QueueFile(folder.File(QStringLiteral("set.tck")));
    w->SaveTicketsFile2->trigger();
    EXPECT_EQ(Bytes(folder.File(QStringLiteral("set.Tck"))), original);
    EXPECT_EQ(Bytes(folder.File(QStringLiteral("set.tck.Tck"))), original);
    EXPECT_EQ(program.Prompts().Log().size(), 3u);

    // Loading replaces the file and shows page 1 with the new totals; saving again gives the same bytes.
    Load({{{1, 2, 3}, false}});
    program.Prompts().QueueFile(folder.File(QStringLiteral("set.Tck")));
    w->LoadTicketsFile1->trigger();
    EXPECT_EQ(Last().kind, QStringLiteral("open"));
    EXPECT_EQ(Last().text, QStringLiteral("Tickets file(*.Tck)|*.Tck"));
    EXPECT_EQ(Bytes(g_TicketsFile), original);
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 5 Tickets."));
    EXPECT_EQ(Rows().at(1), QStringLiteral("2|5 1 10|x"));
    program.Prompts().QueueFile(folder.File(QStringLiteral("again.Tck")));
    w->SavetoTicketsFile1Click();
    EXPECT_EQ(Bytes(folder.File(QStringLiteral("again.Tck"))), original);

    // A copy that cannot be made says which file failed and why, and changes nothing.
    program.Prompts().QueueFile(folder.File(QStringLiteral("missing.Tck")));
    w->LoadTicketsFile2->trigger();
    EXPECT_EQ(Last().caption, QStringLiteral("Error"));
    EXPECT_EQ(Last().text, QStringLiteral("Cannot read file: %1\nNo such file or directory")
                               .arg(folder.File(QStringLiteral("missing.Tck"))));
    EXPECT_EQ(Bytes(g_TicketsFile), original);
    EXPECT_EQ(Rows().size(), 5);
    program.Prompts().QueueFile(folder.File(QStringLiteral("no/such/dir/x")));
    w->SavetoTicketsFile1->trigger();
    EXPECT_EQ(Last().caption, QStringLiteral("Error"));
    EXPECT_EQ(Last().text, QStringLiteral("Cannot write file: %1\nNo such file or directory")
                               .arg(folder.File(QStringLiteral("no/such/dir/x.Tck"))));
}

// Loading a ".Tck" file onto a full disk: the error names the tickets file, the one that
// could not be written, with the system's reason; the old tickets stay and are shown.
TEST_F(TicketListCommandsTest, ALoadOntoAFullDiskNamesTheTicketsFileAndTheReason)
{
    SmallFileSystem disk(256);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Problem().toStdString();
    struct Restore
    {
        QString file = g_TicketsFile;
        ~Restore() { g_TicketsFile = file; }
    } restore;
    g_TicketsFile = disk.File(QStringLiteral("Data/Tickets.Txt"));
    QDir().mkpath(disk.File(QStringLiteral("Data")));
    Load(kSample);
    const QByteArray original = Bytes(g_TicketsFile);
    disk.Fill();
    std::vector<Ticket> many(20000, Ticket{{1, 2, 3}, false});
    const QString chosen = folder.File(QStringLiteral("many.Tck"));
    {
        TicketsFileWriter writer(chosen);
        for (const Ticket& t : many)
            writer.WriteTicket(t.numbers, t.tagged);
        writer.Commit();
    }
    program.Prompts().QueueFile(chosen);
    w->LoadTicketsFile1->trigger();
    EXPECT_EQ(Last().caption, QStringLiteral("Error"));
    EXPECT_EQ(Last().text,
              QStringLiteral("Cannot write file: %1\nNo space left on device").arg(g_TicketsFile));
    EXPECT_EQ(Bytes(g_TicketsFile), original);
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 5 Tickets."));
    EXPECT_EQ(Rows().size(), 5);
}

TEST_F(TicketListCommandsTest, TextListsSaveAndLoadUntagged)
{
    QFile::remove(g_TicketsFile);
    Tool("BtnSaveToTxt")->click(); // no tickets file: no dialog
    EXPECT_TRUE(program.Prompts().Log().empty());

    Load(kSample);
    program.Prompts().QueueFile(folder.File(QStringLiteral("list.txt")));
    Tool("BtnSaveToTxt")->click();
    EXPECT_EQ(Last().text, QStringLiteral("Txt file(*.Txt)|*.Txt"));
    const QString saved = folder.File(QStringLiteral("list.txt.Txt"));
    EXPECT_EQ(Bytes(saved), QByteArray("12 3 7 \r\n5 1 10 \r\n12 3 7 \r\n9 0 4 \r\n3 12 7 \r\n"));

    Load({{{1, 2, 3}, true}}, 1);
    program.Prompts().QueueFile(saved);
    Tool("BtnLoadFromTxt")->click();
    EXPECT_EQ(Last().kind, QStringLiteral("open"));
    // A text list holds one digit per character: numbers above 9 come back as their digits.
    EXPECT_EQ(Rows(), (QStringList{"1|1 2 3 7| ", "2|5 1 1 0| ", "3|1 2 3 7| ", "4|9 0 4| ", "5|3 1 2 7| "}));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 5 Tickets."));

    // An unreadable list leaves the file and the page as they were.
    const QByteArray before = Bytes(g_TicketsFile);
    program.Prompts().QueueFile(folder.File(QStringLiteral("missing.Txt")));
    program.Prompts().Clear();
    w->LoadFromTxtFile2->trigger();
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(Last().caption, QStringLiteral("Error"));
    EXPECT_EQ(Bytes(g_TicketsFile), before);
    EXPECT_EQ(Rows().size(), 5);
}

TEST_F(TicketListCommandsTest, SortsEveryNumberAndDeletesUntaggedTickets)
{
    Load(kSample);
    w->ArraySmallBig1->trigger();
    EXPECT_EQ(Rows(), (QStringList{"1|3 7 12| ", "2|1 5 10|x", "3|3 7 12| ", "4|0 4 9|x", "5|3 7 12| "}));

    // An empty page on screen says nothing about the file, which holds tickets: the page
    // is loaded again and the command runs.
    g_iCurrentPage = 2;
    w->ShowTicketsPage();
    ASSERT_TRUE(Rows().isEmpty());
    w->DeleteTag1->trigger();
    EXPECT_EQ(Rows(), (QStringList{"1|1 5 10| ", "2|0 4 9| "}));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 2 Tickets."));
    EXPECT_TRUE(program.Prompts().Log().empty());

    Load(kSample);
    w->DeleteTag2->trigger();
    EXPECT_EQ(Rows(), (QStringList{"1|5 1 10| ", "2|9 0 4| "}));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 2 Tickets."));
    EXPECT_TRUE(program.Prompts().Log().empty());

    // Bonus numbers are offered on a full page of a lottery with bonus positions only.
    g_Bouns = 2;
    w->PopupMenu3Popup();
    EXPECT_TRUE(w->ArraySmallBig1->isEnabled());
    EXPECT_TRUE(w->AddBonusNumber1->isEnabled());
    g_Bouns = 0;
    w->PopupMenu3Popup();
    EXPECT_FALSE(w->AddBonusNumber1->isEnabled());
    EXPECT_TRUE(Tool("RzBitBtn13")->isEnabled());
    EXPECT_TRUE(Tool("RzBitBtn11")->isEnabled());
}

// A main database that refuses writes cannot hold the page, but the sort of the tickets
// file is done: the message says so, and names the database and what it could not store.
TEST_F(TicketListCommandsTest, SortOverAReadOnlyDatabaseSaysWhatFailed)
{
    Load(kSample);
    const auto readOnly = [](bool on) {
        QSqlQuery(QSqlDatabase::database(TDataMod::daConnect))
            .exec(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
    };
    readOnly(true);
    w->ArraySmallBig1->trigger();
    readOnly(false);
    EXPECT_TRUE(Bytes(g_TicketsFile).startsWith("3k7k12kt")) << Bytes(g_TicketsFile).toStdString();
    ASSERT_EQ(program.Prompts().Log().size(), 1u);
    EXPECT_EQ(Last().caption, QStringLiteral("Error"));
    for (const QString& part :
         {QStringLiteral("The numbers of every ticket in ") + g_TicketsFile + " are sorted",
          QStringLiteral("cannot be stored in the table Tickets of the database ") +
              folder.File(QStringLiteral("Data/Corvandrel_data.mdb"))})
        EXPECT_TRUE(Last().text.contains(part)) << Last().text.toStdString();
}

// Over a main database that refuses writes, the rewrite of the tickets file is done but
// its page cannot be shown: the user is told both, gets the command's own tip, and a
// thinning stays done once (a second pick would thin the thinned set again).
TEST_F(TicketListCommandsTest, RewritesOverAReadOnlyDatabaseAreDoneAndSaySo)
{
    const auto readOnly = [](bool on) {
        QSqlQuery(QSqlDatabase::database(TDataMod::daConnect))
            .exec(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
    };
    const auto check = [&](const QString& tip) {
        const QStringList texts = program.Prompts().Texts();
        ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
        EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("The tickets file ") + g_TicketsFile + " is written"))
            << texts[0].toStdString();
        EXPECT_TRUE(
            texts[0].contains(QStringLiteral("cannot be stored in the table Tickets of the database ") +
                              folder.File(QStringLiteral("Data/Corvandrel_data.mdb"))))
            << texts[0].toStdString();
        EXPECT_EQ(texts[1], tip);
    };

    Load(kSample, 1);
    program.Prompts().Clear();
    readOnly(true);
    w->RemoveDuplicates1->trigger();
    readOnly(false);
    EXPECT_EQ(CountTickets(g_TicketsFile), 4);
    check(QStringLiteral("Total Remove Duplicates: 1 lines!"));

    std::vector<Ticket> many;
    for (int i = 0; i < 250; ++i)
        many.push_back({{i % 50, 11, i % 7}, i % 3 == 0});
    Load(many, 1);
    program.Prompts().Clear();
    readOnly(true);
    w->wrgRzComboBox->setCurrentIndex(2); // "50%"
    readOnly(false);
    EXPECT_EQ(CountTickets(g_TicketsFile), 125);
    check(QStringLiteral("After optimization, 125 lines are left!"));
    EXPECT_FALSE(w->wrgRzComboBox->isEnabled());
}

// Over a main database that refuses writes, a command that replaces the whole set still
// replaces it: the totals tell the new file, and the message names the database that
// refused the page.
TEST_F(TicketListCommandsTest, SetReplacementsOverAReadOnlyDatabaseTellTheNewTotals)
{
    const auto readOnly = [](bool on) {
        QSqlQuery(QSqlDatabase::database(TDataMod::daConnect))
            .exec(on ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("PRAGMA query_only = OFF"));
    };
    folder.Write(QStringLiteral("list.Txt"), "1 2 3\r\n4 5 6\r\n");
    struct Case
    {
        const char* name;
        std::function<void()> run;
        int tickets;
    };
    const std::vector<Case> cases = {
        {"load text",
         [&] {
             program.Prompts().QueueFile(folder.File(QStringLiteral("list.Txt")));
             w->LoadFromTxtFile1->trigger();
         },
         2},
        {"build", [&] { w->BitBtnBuild->click(); }, 8},
        {"clear",
         [&] {
             program.Prompts().QueueButton(Prompter::Yes);
             w->ClearTickets1->trigger();
         },
         0},
    };
    for (const Case& c : cases) {
        Load(kSample);
        program.Prompts().Clear();
        readOnly(true);
        c.run();
        readOnly(false);
        EXPECT_EQ(CountTickets(g_TicketsFile), c.tickets) << c.name;
        EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: %1 Tickets.").arg(c.tickets)) << c.name;
        const auto& log = program.Prompts().Log();
        const auto error = std::find_if(log.begin(), log.end(), [](const ScriptedPrompter::Asked& a) {
            return a.caption == QStringLiteral("Error");
        });
        ASSERT_NE(error, log.end()) << c.name;
        EXPECT_TRUE(
            error->text.contains(QStringLiteral("cannot be stored in the table Tickets of the database ") +
                                 folder.File(QStringLiteral("Data/Corvandrel_data.mdb"))))
            << c.name << ": " << error->text.toStdString();
    }
}

TEST_F(TicketListCommandsTest, ReductionRunsOncePerBuildAndKeepsThePageNumber)
{
    std::vector<Ticket> nine(9, Ticket{{12, 3, 7}, false});
    Load(nine);
    w->wrgRzComboBox->setCurrentIndex(2); // "50%"
    EXPECT_EQ(CountTickets(g_TicketsFile), 9);
    EXPECT_TRUE(program.Prompts().Log().empty());
    EXPECT_TRUE(w->wrgRzComboBox->isEnabled());

    w->wrgRzComboBox->setCurrentIndex(0);
    std::vector<Ticket> many;
    for (int i = 0; i < 250; ++i)
        many.push_back({{i % 50, 11, i % 7}, i % 3 == 0});
    Load(many, 3);
    w->wrgRzComboBox->setCurrentIndex(2);
    EXPECT_EQ(Last().caption, QStringLiteral("Tip"));
    EXPECT_EQ(Last().text, QStringLiteral("After optimization, 125 lines are left!"));
    EXPECT_EQ(CountTickets(g_TicketsFile), 125);
    EXPECT_EQ(g_iCurrentPage, 3);
    EXPECT_TRUE(Rows().isEmpty()); // page 3 no longer exists
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 2 Pages."));
    EXPECT_FALSE(w->wrgRzComboBox->isEnabled());
    EXPECT_FALSE(w->wrgLabel->isEnabled());

    w->BitBtnBuild->click();
    EXPECT_TRUE(w->wrgRzComboBox->isEnabled());
    EXPECT_TRUE(w->wrgLabel->isEnabled());
    EXPECT_EQ(w->wrgRzComboBox->currentText(), QStringLiteral("100%"));
}

TEST_F(TicketListCommandsTest, RemovesDuplicatesAndReportsHowMany)
{
    Load(kSample, 1);
    w->RemoveDuplicates1->trigger();
    EXPECT_EQ(Last().caption, QStringLiteral("Tip"));
    EXPECT_EQ(Last().text, QStringLiteral("Total Remove Duplicates: 1 lines!"));
    EXPECT_EQ(Rows(), (QStringList{"1|12 3 7| ", "2|3 12 7| ", "3|5 1 10| ", "4|9 0 4| "}));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 4 Tickets."));
    w->RemoveDuplicates1Click();
    EXPECT_EQ(Last().text, QStringLiteral("Total Remove Duplicates: 0 lines!"));
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("tmp.txt"))));
}

TEST_F(TicketListCommandsTest, NumbersHitsListsTheDigitsHotToCold)
{
    QString title, text;
    const auto read = [&] {
        WhenModal<TfrequencyForm>([&](TfrequencyForm* form) {
            title = form->windowTitle();
            text = form->Memo->toPlainText();
            EXPECT_EQ(form->Memo->textCursor().position(), 0);
            form->BitBtnClose->click();
        });
    };
    const QString rule(77, QLatin1Char('='));
    Load(kSample);
    read();
    {
        // The count reads the whole tickets file: the progress dialog shows it.
        const ProgressShownWatch progress;
        w->StatNumbersCont1->trigger();
        EXPECT_EQ(progress.Shown(), 1);
    }
    EXPECT_EQ(title, QStringLiteral("Numbers Hits"));
    EXPECT_EQ(text,
              QStringLiteral("Tickets Store Numbers Hits: \n\nNumbers (Hot->Cold): 3 7 0 1 4 5 9 2 6 8 \n") +
                  rule +
                  QStringLiteral("\n3: 3 times \n7: 3 times \n0: 1 times \n1: 1 times \n4: 1 times \n"
                                 "5: 1 times \n9: 1 times \n2: 0 times \n6: 0 times \n8: 0 times "));
    EXPECT_EQ(frequencyForm, nullptr);

    QFile::remove(g_TicketsFile);
    read();
    w->NumbersFrequency1->trigger();
    EXPECT_TRUE(text.contains(QStringLiteral("Numbers (Hot->Cold): 0 1 2 3 4 5 6 7 8 9 \n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("9: 0 times ")));
}

} // namespace
