#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "lottery/lottery_form.h"
#include "support/gui_fixture.h"
#include "support/pipe_rescue.h"
#include "tickets/tickets_file.h"
#include "widgets/control_kit.h"

#include <array>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kSelected = 17919;

// Seven drawings, so that a saved drawing index of 5 lies inside the list and differs
// from the last one.
const QByteArray kHistory = "1/1/2024 1 2 3 4\r\n1/2/2024 2 3 4 5\r\n1/3/2024 3 4 5 6\r\n1/4/2024 4 5 6 7\r\n"
                            "1/5/2024 5 6 7 8\r\n1/6/2024 6 7 8 9\r\n1/7/2024 0 0 0 1\r\n";

using LinkText = QString TfrmMaim::*;
const std::pair<const char*, LinkText> kLinks[] = {
    {"ProgramName", &TfrmMaim::ProgramName},
    {"Websiteurl", &TfrmMaim::Websiteurl},
    {"Websitehelpurl", &TfrmMaim::Websitehelpurl},
    {"WatchVideoTutorialurl", &TfrmMaim::WatchVideoTutorialurl},
    {"Mailtourl", &TfrmMaim::Mailtourl},
    {"Facebook", &TfrmMaim::Facebook},
    {"Twritter", &TfrmMaim::Twritter},
    {"Blog", &TfrmMaim::Blog},
    {"Websitemylotto", &TfrmMaim::Websitemylotto},
    {"Websiteshare", &TfrmMaim::Websiteshare},
};

class LotteryStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write(QStringLiteral("Drawings/Test_Pick-4.dat"), kHistory);
        ChooseLottery(folder, QStringLiteral("Test Pick-4"), 4, QStringLiteral("Test_Pick-4.dat"));
        QDir().mkpath(folder.File(QStringLiteral("Test Pick-4")));
    }
    void WriteState(const QByteArray& text)
    {
        folder.Write(QStringLiteral("Test Pick-4/Current_Set.ini"), text);
    }
    // 150 tickets: two pages, the second starting with ticket 101.
    void WriteTickets()
    {
        QList<QStringList> tickets;
        for (int i = 0; i < 150; ++i)
            tickets << QStringList{QString::number(i / 100), QString::number(i / 10 % 10),
                                   QString::number(i % 10), QStringLiteral("5")};
        WriteTicketsFile(tickets, folder.File(QStringLiteral("Data/Tickets.Txt")));
    }
    static QString FirstRow()
    {
        Query* q = DataMod->QueTickets;
        return q->RecordCount() == 0 ? QString()
                                     : q->Cell(0, 0).toString() + QLatin1Char('|') + q->Cell(0, 1).toString();
    }
    static QString SelectedButtons(const TfrmMaim* w, int position)
    {
        QStringList digits;
        for (int d = 0; d < 10; ++d)
            if (w->DigitButtons[static_cast<std::size_t>(10 * position + d)]->FontColor() == kSelected)
                digits << QString::number(d);
        return digits.join(QLatin1Char(' '));
    }

    TempProgramFolder folder;
    ProgramHarness program{folder};
};

TEST_F(LotteryStateTest, RestoresTheMainWindowFromTheStateFile)
{
    // What the window shows after a load, beside the digits.
    struct Shown
    {
        int drawing;       // item of the drawing list
        int generatorPage; // page of the generator
        int randomItem;    // item of the one-line count list
        int ticketsPage;   // page of the tickets file on screen
    };
    struct Case
    {
        const char* name;
        QByteArray keys; // lines of section LotteryParam, then any other sections
        bool links;      // the ten link texts are written as "v-" + key
        std::array<QString, 4> digits;
        QString logic;
        Shown shown;
    } cases[] = {
        {"ranges and lists",
         "SelectedNumbers_1=1 3 5\r\nSelectedNumbers_2=0-2\r\nDraingsIndex=5\r\nRightCountValue=OR\r\n"
         "g_iCurrentPage=2\r\n[GenActivePageIndex]\r\nPageIndex=2\r\n[randomComboBox]\r\nranComboBox=3\r\n",
         true,
         {"1 3 5", "0 1 2", "", ""},
         "OR",
         {5, 2, 3, 2}},
        {"blanks around a digit",
         "SelectedNumbers_1=  7  \r\nSelectedNumbers_4=9 0\r\nRightCountValue=1-3 5\r\n",
         false,
         {"7", "", "", "9 0"},
         "1-3 5",
         {1, 0, 0, 1}},
        {"a letter ends the reading",
         "SelectedNumbers_1=4\r\nSelectedNumbers_2=x\r\nSelectedNumbers_3=5\r\nSelectedNumbers_4=6\r\n"
         "DraingsIndex=0\r\n[GenActivePageIndex]\r\nPageIndex=1\r\n",
         false,
         {"4", "", "", ""},
         "AND",
         {1, 1, 0, 1}},
        {"a letter in the first position",
         "SelectedNumbers_1=1 a\r\nSelectedNumbers_2=3\r\n",
         false,
         {"", "", "", ""},
         "AND",
         {1, 0, 0, 1}},
        {"a drawing beyond the list, a page beyond the file",
         "DraingsIndex=50\r\ng_iCurrentPage=9\r\n",
         false,
         {"", "", "", ""},
         "AND",
         {1, 0, 0, 2}},
        {"no keys of the main window", "", false, {"", "", "", ""}, "AND", {1, 0, 0, 1}},
    };

    WriteTickets();
    TfrmMaim* w = program.Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the window held before must give way to what the file says: every digit
        // selected, another drawing, page and count list, a stale logic and title.
        for (TRzBitBtn* all : w->AllButtons)
            all->click();
        w->ComboDrawndata->setCurrentIndex(1);
        w->ComboRight->setCurrentText(QStringLiteral("stale"));
        w->GenRzPageControl->setCurrentIndex(1);
        w->randomRzComboBox->setCurrentIndex(6);
        for (const auto& link : kLinks)
            w->*link.second = QStringLiteral("stale");
        w->setWindowTitle(QStringLiteral("stale"));

        QByteArray text = "[LotteryParam]\r\n";
        if (c.links)
            for (const auto& link : kLinks)
                text += QByteArray(link.first) + "=v-" + link.first + "\r\n";
        text += c.keys;
        WriteState(text);
        w->LoadCurrentSettings();

        for (int p = 0; p < 4; ++p) {
            // The buttons show the digits in their own order, the list keeps the file's.
            QStringList buttons = c.digits[p].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            buttons.sort();
            EXPECT_EQ(SelectedButtons(w, p), buttons.join(QLatin1Char(' '))) << "position " << p + 1;
            EXPECT_EQ(g_PositionDigits[p].join(QLatin1Char(' ')), c.digits[p]) << "position " << p + 1;
        }
        // A saved index of 0 or none is not applied: the list keeps its own choice.
        EXPECT_EQ(w->ComboDrawndata->currentIndex(), c.shown.drawing);
        const std::vector<int> drawn =
            c.shown.drawing == 5 ? std::vector<int>{6, 7, 8, 9} : std::vector<int>{2, 3, 4, 5};
        EXPECT_EQ(g_LastDrawingDigits, drawn);
        for (const auto& link : kLinks)
            EXPECT_EQ(w->*link.second, c.links ? QStringLiteral("v-") + link.first : QString()) << link.first;
        EXPECT_EQ(w->ComboRight->currentText(), c.logic);
        EXPECT_EQ(w->GenRzPageControl->currentIndex(), c.shown.generatorPage);
        EXPECT_EQ(w->randomRzComboBox->currentIndex(), c.shown.randomItem);
        // The counters follow the tickets file whatever the file says of them.
        EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 2 Pages."));
        EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 150 Tickets."));
        EXPECT_EQ(g_iCurrentPage, c.shown.ticketsPage);
        EXPECT_EQ(w->DBGridEhTickets->toolTip(), QStringLiteral("Current Page: %1").arg(c.shown.ticketsPage));
        EXPECT_EQ(FirstRow(),
                  c.shown.ticketsPage == 1 ? QStringLiteral("1|0 0 0 5") : QStringLiteral("101|1 0 0 5"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Velmora Generator"));
        EXPECT_EQ(w->RzFieldStatus->text(), QStringLiteral("Velmora Generator"));
    }
    EXPECT_TRUE(program.Prompts().Log().empty())
        << program.Prompts().Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(LotteryStateTest, WithoutAStateFileTheCountersStillFollowTheTicketsFile)
{
    // No template to copy: the lottery folder stays without a state file.
    QFile::remove(folder.File(QStringLiteral("Current_Set.ini")));
    WriteTickets();
    TfrmMaim* w = program.Start();
    ASSERT_FALSE(QFile::exists(g_LotteryFolder + QStringLiteral("Current_Set.ini")));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 2 Pages."));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 150 Tickets."));
    EXPECT_EQ(g_iCurrentPage, 1);
    EXPECT_EQ(FirstRow(), QStringLiteral("1|0 0 0 5"));
    // The rest of the state stays as the window had it.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Trellisgram Generator"));
    EXPECT_EQ(w->ComboDrawndata->currentIndex(), 6);
}

TEST_F(LotteryStateTest, AnUnreadableTicketsFileLeavesAnEmptyPageAndLoadsTheRest)
{
    WriteState("[LotteryParam]\r\ng_iCurrentPage=2\r\n[GenActivePageIndex]\r\nPageIndex=2\r\n"
               "[randomComboBox]\r\nranComboBox=4\r\n");
    // A folder in the place of the tickets file cannot be mapped.
    QDir().mkpath(folder.File(QStringLiteral("Data/Tickets.Txt")));
    TfrmMaim* w = program.Start();
    const auto check = [&] {
        EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 0 Pages."));
        EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 0 Tickets."));
        EXPECT_EQ(g_TotalPages, 0);
        EXPECT_EQ(g_TicketCount, 0);
        EXPECT_EQ(g_iCurrentPage, 1);
        EXPECT_EQ(DataMod->QueTickets->RecordCount(), 0);
        EXPECT_EQ(w->GenRzPageControl->currentIndex(), 2);
        EXPECT_EQ(w->randomRzComboBox->currentIndex(), 4);
        EXPECT_TRUE(DataMod->QueFilters->Active());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Velmora Generator"));
        // The user is told once why the counters read 0.
        ASSERT_EQ(program.Prompts().Log().size(), 1u);
        EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(program.Prompts().Log()[0].text,
                  QStringLiteral("Failed to create a mapping file!\n%1\nIs a directory").arg(g_TicketsFile));
    };
    check();

    // Loading again (as after the lottery catalogue) over a page that was on screen.
    QDir(folder.File(QStringLiteral("Data/Tickets.Txt"))).removeRecursively();
    WriteTickets();
    w->RefreshTicketTotals();
    g_iCurrentPage = 1;
    w->ShowTicketsPage();
    ASSERT_EQ(DataMod->QueTickets->RecordCount(), 100);
    QFile::remove(folder.File(QStringLiteral("Data/Tickets.Txt")));
    QDir().mkpath(folder.File(QStringLiteral("Data/Tickets.Txt")));
    DataMod->QueFilters->Close();
    w->GenRzPageControl->setCurrentIndex(0);
    w->setWindowTitle(QStringLiteral("stale"));
    program.Prompts().Clear();
    w->LoadCurrentSettings();
    check();
}

// A named pipe in the place of the tickets file would hold the start waiting for a
// writer: it is refused as a file that cannot be read, and the rest loads.
TEST_F(LotteryStateTest, ANamedPipeInThePlaceOfTheTicketsFileIsRefusedWithoutWaiting)
{
    const QByteArray pipe = QFile::encodeName(folder.File(QStringLiteral("Data/Tickets.Txt")));
    QFile::remove(folder.File(QStringLiteral("Data/Tickets.Txt")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    PipeRescue rescue(QFile::decodeName(pipe));
    TfrmMaim* w = program.Start();
    EXPECT_EQ(rescue.Stop(), 0) << "the start waited on the pipe";
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 0 Tickets."));
    ASSERT_EQ(program.Prompts().Log().size(), 1u) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(w->ComboDrawndata->count(), 7);
}

// A named pipe in the place of the lottery's state file: the start and a later "Select
// Lottery" say which file cannot be read and why, and go on with the defaults.
TEST_F(LotteryStateTest, ANamedPipeInThePlaceOfTheStateFileIsSaidWithItsReason)
{
    const QString state = folder.File(QStringLiteral("Test Pick-4/Current_Set.ini"));
    QFile::remove(state);
    ASSERT_EQ(::mkfifo(QFile::encodeName(state).constData(), 0644), 0);
    const QString message = QStringLiteral("Cannot read file: %1\nNot a regular file").arg(state);
    TfrmMaim* w = program.Start();
    ASSERT_EQ(program.Prompts().Log().size(), 1u) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(program.Prompts().Log()[0].text, message);
    EXPECT_EQ(w->ComboDrawndata->count(), 7);

    program.Prompts().Clear();
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TLotteryForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->RzBitBtn3->click(); // the current lottery stays
    });
    w->MnuWelcome->trigger();
    ASSERT_EQ(program.Prompts().Log().size(), 1u) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_EQ(program.Prompts().Log()[0].text, message);
    EXPECT_FALSE(QFileInfo(state).isFile()); // the pipe is left as it was
}

// A named pipe in the place of "Lottery_Set.ini": the start says which file cannot be
// read and why and goes on with the default lottery, without waiting on the pipe; a
// lottery chosen then is refused with the same reason, and the pipe is left as it was.
TEST_F(LotteryStateTest, ANamedPipeInThePlaceOfTheLotteryChoiceIsSaidWithItsReason)
{
    const QString choice = folder.File(QStringLiteral("Lottery_Set.ini"));
    const QByteArray pipe = QFile::encodeName(choice);
    QFile::remove(choice);
    ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
    PipeRescue rescue(QFile::decodeName(pipe));
    TfrmMaim* w = program.Start();
    ASSERT_EQ(program.Prompts().Log().size(), 1u) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(program.Prompts().Log()[0].text.toStdString(),
              QStringLiteral("The settings file %1 cannot be read (Not a regular file), so the lottery "
                             "Delaware Midday Pick-4 is used.")
                  .arg(choice)
                  .toStdString());
    EXPECT_EQ(g_LotteryName, QStringLiteral("Delaware Midday Pick-4"));

    program.Prompts().Clear();
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TLotteryForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->RzBitBtn2->click(); // the lottery the list opens on
        if (form->isVisible())
            form->RzBitBtn3->click();
    });
    w->MnuWelcome->trigger();
    EXPECT_EQ(rescue.Stop(), 0) << "the start or the choice waited on the pipe";
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(program.Prompts().Log()[0].text.toStdString(),
              QStringLiteral("Cannot open file: %1\nNot a regular file").arg(choice).toStdString());
    EXPECT_EQ(g_LotteryName, QStringLiteral("Delaware Midday Pick-4"));
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(pipe.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)); // the pipe is left as it was
}

} // namespace

// Values of the state file that name no item (a damaged or hand-edited file) give the
// defaults instead of an empty grid cell or list.
TEST_F(LotteryStateTest, StateValuesOutsideTheirListsGiveTheDefaults)
{
    WriteState("[LotteryParam]\r\nRun0=999\r\nRun1=-3\r\nRun2=5\r\n[GenActivePageIndex]\r\nPageIndex=7\r\n"
               "[randomComboBox]\r\nranComboBox=-1\r\n");
    TfrmMaim* w = program.Start();
    EXPECT_EQ(w->GridCells[0]->currentIndex(), 0);
    EXPECT_EQ(w->GridCells[1]->currentIndex(), 1);
    EXPECT_EQ(w->GridCells[2]->currentIndex(), 5);
    EXPECT_EQ(w->GenRzPageControl->currentIndex(), 0);
    EXPECT_EQ(w->randomRzComboBox->currentIndex(), 0);
}
