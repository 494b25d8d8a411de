#include "app/data_module.h"
#include "app/globals.h"
#include "app/lottery_settings.h"
#include "app/main_window.h"
#include "app/program_changes.h"
#include "change/file_change_set.h"
#include "checking/check_form.h"
#include "common/number_list.h"
#include "filters/run/filter_compiler.h"
#include "filters/run/filtering_worker.h"
#include "lottery/lottery_form.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "prediction/prediction_form.h"
#include "support/change_points.h"
#include "support/failing_sqlite_writes.h"
#include "support/failing_system_calls.h"
#include "support/gui_fixture.h"
#include "support/progress_watch.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <sys/stat.h>

namespace {

// Two small lotteries of the installed catalogue: "Sample Pick-4" with 25 drawings,
// the last of 9/29/2025, and "Sample Pick-3" without any history.
class LotterySwitchTest : public ::testing::Test
{
protected:
    void SetUp() override { WriteHistories(folder); }

    static void WriteHistories(const TempProgramFolder& folder)
    {
        QByteArray history;
        for (int i = 1; i <= 24; ++i)
            history += QStringLiteral("9/%1/2025 %2 %3 %4 %5\r\n")
                           .arg(i)
                           .arg(i % 10)
                           .arg((i + 3) % 10)
                           .arg((i + 5) % 10)
                           .arg((i + 7) % 10)
                           .toLatin1();
        folder.Write(QStringLiteral("Drawings/Sample_Pick-4.dat"), history + "9/29/2025 1 2 3 4\r\n");
        QFile::remove(folder.File(QStringLiteral("Drawings/Sample_Pick-3.dat")));
    }

    // Chooses the catalogue's row of the "Other" / "Sample" lotteries (0: Pick-3, 1: Pick-4).
    void Choose(int row) { Choose(window, row); }
    // The same in a given window; a choice the window refuses is cancelled after its error.
    static void Choose(TfrmMaim* in, int row)
    {
        QTimer::singleShot(0, [row] {
            auto* form = qobject_cast<TLotteryForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->DBGridEhFBase->setCurrentIndex(form->LotterySource->index(row, 2));
            form->RzBitBtn2->click();
            if (form->isVisible())
                form->RzBitBtn3->click();
        });
        in->MnuWelcome->trigger();
    }

    // A program folder on Sample Pick-3, with the catalogue opened on the sample games
    // and Sample Pick-4 never visited.
    static void OnPickThree(TempProgramFolder& folder)
    {
        ChooseLottery(folder, QStringLiteral("Sample Pick-3"), 3, QStringLiteral("Sample_Pick-3.dat"));
        folder.Write(QStringLiteral("Lottery_Set.ini"),
                     folder.Read(QStringLiteral("Lottery_Set.ini")) +
                         "[SelectForm]\r\nGroup=2\r\nState=3\r\nRecNo=1\r\n");
    }

    void WithPrediction(const std::function<void(TPredictionForm*)>& work)
    {
        QTimer::singleShot(0, window, [&] {
            ASSERT_NE(PredictionForm, nullptr);
            work(PredictionForm);
            PredictionForm->close();
        });
        window->BttPrediction->click();
    }

    static int Rows(const QString& table)
    {
        Query q(TDataMod::daConnect);
        q.SetSQL(QStringLiteral("select * from ") + table);
        q.Open();
        return q.RecordCount();
    }
    static void AddRow(const QString& table, const QStringList& texts)
    {
        Query q(TDataMod::daConnect);
        q.SetSQL(QStringLiteral("select * from ") + table);
        q.Open();
        q.Append();
        for (int i = 0; i < texts.size(); ++i)
            q.SetField(i, texts[i]);
        q.Post();
    }
    // The positions of every working filter row, as the filter grids read them.
    static QStringList FilterPositions()
    {
        Query q(TDataMod::daConnect);
        q.SetSQL(QStringLiteral("select IncludePos from Filters"));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Field(0);
        return out;
    }

    // Gives the working filter rows, in table order, the positions of `patterns` in turn.
    static void SetFilterPositions(const QStringList& patterns)
    {
        Query ids(TDataMod::daConnect);
        ids.SetSQL(QStringLiteral("select ID from Filters"));
        ids.Open();
        QStringList keys;
        for (ids.First(); !ids.Eof(); ids.Next())
            keys << ids.Field(0);
        ids.Close();
        Query q(TDataMod::daConnect);
        q.SetSQL(QStringLiteral("update Filters set IncludePos = ? where ID = ?"));
        for (int i = 0; i < keys.size(); ++i) {
            q.SetParams({patterns[i % patterns.size()], keys[i]});
            q.ExecSQL();
        }
    }
    static void SetCondition(const QString& caption, const QString& condition)
    {
        Query q(TDataMod::daConnect);
        q.SetSQL(QStringLiteral("update Filters set Condition = ? where Condition_Caption = ?"));
        q.SetParams({condition, caption});
        q.ExecSQL();
    }

    // How many of the 10,000 four-digit tickets the working filter row `caption` passes.
    int PassedOfAllFourDigitTickets(const QString& caption)
    {
        QByteArray tickets;
        for (int n = 0; n < 10000; ++n) {
            for (int place : {1000, 100, 10, 1})
                tickets += QByteArray::number(n / place % 10) + 'k';
            tickets += (n + 1) % 100 == 0 ? "twp" : "tw";
        }
        folder.Write(QStringLiteral("Data/Tickets.Txt"), tickets);
        Query q(TDataMod::daConnect);
        q.SetSQL(QStringLiteral("select * from Filters where Condition_Caption = ?"));
        q.SetParams({caption});
        q.Open();
        const std::optional<TFilters_Structure> record = CompileFilterRow(ReadFilterRow(q));
        if (!record)
            return -1;
        const std::atomic<bool> abort{false};
        const FilteringOutcome outcome = RunFilteringPass(
            QStringLiteral("AND"), {*record}, folder.File(QStringLiteral("Data/Tickets.Txt")), abort);
        return outcome.Completed ? outcome.TicketsPassed : -1;
    }

    // What the running program holds of its lottery: the program-wide values and the
    // window's game, the drawings it offers, the working filters and shared results of
    // the main database, and the filter rows the grids show (none: the query is closed).
    struct Session
    {
        QStringList lottery, drawings, filters, shown;
        bool operator==(const Session&) const = default;
    };
    static Session SessionOf(const TfrmMaim* in, const TempProgramFolder& at)
    {
        Session s;
        s.lottery << g_LotteryName << QDir(at.Path()).relativeFilePath(g_LotteryFolder)
                  << QDir(at.Path()).relativeFilePath(g_DrawingsFile)
                  << QStringLiteral("%1 %2 %3").arg(g_From).arg(g_Match).arg(g_Bouns)
                  << in->LabelLotteryName->text() << QString::number(in->ballsRzComboBox->currentIndex())
                  << QString::number(in->sdtRzComboBox->count());
        for (int i = 0; i < in->ComboDrawndata->count(); ++i)
            s.drawings << in->ComboDrawndata->itemText(i);
        for (int digit : g_LastDrawingDigits)
            s.drawings << QString::number(digit);
        s.filters = change_points::FiltersRows(at.File(QStringLiteral("Data/Corvandrel_data.mdb")));
        s.filters << QStringLiteral("results: %1").arg(Rows(QStringLiteral("CheckWinning")));
        Query* q = DataMod->QueFilters;
        if (q->Active()) {
            for (q->First(); !q->Eof(); q->Next()) {
                QStringList fields;
                for (int i = 0; i < q->FieldCount(); ++i)
                    fields << q->Field(i);
                s.shown << fields.join(QLatin1Char('|'));
            }
            q->First();
        }
        return s;
    }
    // Chooses the row as Choose does, with the system calls on the program folder from
    // the click on OK to the end of the command counted, and the failAt-th failed.
    static void ChooseFailing(TfrmMaim* in, int row, const TempProgramFolder& at, int failAt)
    {
        QTimer::singleShot(0, [row, &at, failAt] {
            auto* form = qobject_cast<TLotteryForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->DBGridEhFBase->setCurrentIndex(form->LotterySource->index(row, 2));
            failing_system_calls::Arm(at.Path(), failAt);
            form->RzBitBtn2->click();
            if (form->isVisible())
                form->RzBitBtn3->click();
        });
        in->MnuWelcome->trigger();
        failing_system_calls::Disarm();
    }

    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

TEST_F(LotterySwitchTest, TheNewLotteryShowsNothingOfTheOldOne)
{
    // Pick-3 has its own filter set, saved while it still offered a fourth position.
    QDir().mkpath(folder.File(QStringLiteral("Sample Pick-3")));
    QFile::copy(folder.File(QStringLiteral("Data/Filters_Data.mdb")),
                folder.File(QStringLiteral("Sample Pick-3/Filters_Data.mdb")));
    window = program.Start();
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    ASSERT_EQ(g_LastDrawingDigits, (std::vector<int>{1, 2, 3, 4}));

    // Pick-4's results: a prediction, a win, a back-test and a value table.
    QString predicted;
    WithPrediction([&](TPredictionForm* form) {
        form->RzPageControl->setCurrentIndex(1);
        form->BitBtnBuild->click();
        predicted = form->RzMemo->toPlainText();
    });
    ASSERT_TRUE(predicted.contains(QStringLiteral("Position 4 Prediction Numbers: ")));
    AddRow(QStringLiteral("CheckWinning"), {"1", "7", "1 2 3 4 "});
    AddRow(QStringLiteral("Validation"), {"9/29/2025", "1 2 3 4", "1", "2", "3", "4", "1 2 3 4", "4"});
    AddRow(QStringLiteral("tmp"), {"4", "1", "100.00%"});

    Choose(0);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
    EXPECT_EQ(window->ComboDrawndata->count(), 0);
    EXPECT_TRUE(g_LastDrawingDigits.empty()) << "the old lottery's last drawing, 9/29/2025";
    for (const QString& table :
         {QStringLiteral("CheckWinning"), QStringLiteral("Validation"), QStringLiteral("tmp")})
        EXPECT_EQ(Rows(table), 0) << table.toStdString();
    // Its own filter set named a fourth position: the grids show the game's three.
    const QStringList positions = FilterPositions();
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.front(), QStringLiteral("1 2 3"));
    for (const QString& p : positions)
        for (int n : ParseNumberList(p))
            EXPECT_LE(n, 3) << p.toStdString();
    DataMod->QueFilters->First();
    EXPECT_EQ(DataMod->QueFilters->FieldByName(QStringLiteral("IncludePos")), QStringLiteral("1 2 3"));

    {
        TcheckForm check(window);
        check.show();
        EXPECT_EQ(check.fromComboBox->count(), 0);
        EXPECT_EQ(check.checkDBGridEh->model()->rowCount(), 0);
    }
    QString memo;
    WithPrediction([&](TPredictionForm* form) { memo = form->RzMemo->toPlainText(); });
    EXPECT_FALSE(memo.contains(QStringLiteral("Prediction Numbers"))) << memo.toStdString();

    // Back on Pick-4 its drawings are there again.
    Choose(1);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    EXPECT_EQ(window->ComboDrawndata->count(), 25);
    EXPECT_EQ(g_LastDrawingDigits, (std::vector<int>{1, 2, 3, 4}));
}

// Tickets built in a four-digit game stay with the four-digit games: the three-digit game
// shows, builds on and keeps only its own, and each width's tickets come back whole, with
// the page and totals, when a game of that width is chosen again.
TEST_F(LotterySwitchTest, EachGameShowsOnlyTicketsOfItsOwnWidth)
{
    const auto build = [this](int expected) {
        window->GenRzPageControl->setCurrentIndex(2);
        for (TRzCheckBox* box : window->SumBoxes)
            box->setChecked(box->Tag() == 2 || box->Tag() == 3); // sums 1 and 2
        window->BitBtnBuild->click();
        EXPECT_EQ(program.Prompts().Log().back().text,
                  QStringLiteral("Total generated: %1 lines!").arg(expected));
        return folder.Read(QStringLiteral("Data/Tickets.Txt"));
    };
    const auto shown = [this] {
        Query* q = DataMod->QueTickets;
        QStringList rows;
        for (int r = 0; r < q->RecordCount(); ++r)
            rows << q->Cell(r, 1).toString();
        return rows;
    };
    window = program.Start();
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    const QByteArray four = build(14);
    ASSERT_EQ(window->LabelTotal->text(), QStringLiteral("Total: 14 Tickets."));

    Choose(0);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
    EXPECT_EQ(window->LabelTotal->text(), QStringLiteral("Total: 0 Tickets."));
    EXPECT_EQ(window->LabelPage->text(), QStringLiteral("Total: 0 Pages."));
    EXPECT_TRUE(shown().isEmpty());
    const QByteArray three = build(9);
    EXPECT_EQ(shown().first(), QStringLiteral("0 0 1"));

    Choose(1);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), four);
    EXPECT_EQ(window->LabelTotal->text(), QStringLiteral("Total: 14 Tickets."));
    EXPECT_EQ(shown().size(), 14);
    EXPECT_EQ(shown().first(), QStringLiteral("0 0 0 1"));

    Choose(0);
    EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), three);
    EXPECT_EQ(window->LabelTotal->text(), QStringLiteral("Total: 9 Tickets."));
    EXPECT_EQ(shown().size(), 9);

    // Four-digit tickets saved as a ".Tck" file are refused here, naming both widths.
    folder.Write(QStringLiteral("four.Tck"), four);
    program.Prompts().QueueFile(folder.File(QStringLiteral("four.Tck")));
    window->LoadTicketsFile1->trigger();
    EXPECT_TRUE(program.Prompts().Log().back().text.contains(
        QStringLiteral("are of a game of 4 numbers, and the lottery Sample Pick-3 plays 3 numbers")))
        << program.Prompts().Log().back().text.toStdString();
    EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), three);
}

// A program folder of an earlier version on Pick-3 whose shared tickets file holds
// four-digit tickets: the start keeps them aside, says where, and shows Pick-3 none of
// them; the four-digit game gets them back.
TEST_F(LotterySwitchTest, AnEarlierFoldersTicketsOfTheOtherWidthAreKeptAsideAtStart)
{
    OnPickThree(folder);
    const QByteArray four = "1k2k3k4ktw5k6k7k8kywp";
    folder.Write(QStringLiteral("Data/Tickets.Txt"), four);
    window = program.Start();
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
    EXPECT_EQ(window->LabelTotal->text(), QStringLiteral("Total: 0 Tickets."));
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Tip"));
    EXPECT_TRUE(
        program.Prompts().Log().back().text.contains(folder.File(QStringLiteral("Data/Tickets_Pick-4.Txt"))))
        << program.Prompts().Log().back().text.toStdString();

    Choose(1);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), four);
    EXPECT_EQ(window->LabelTotal->text(), QStringLiteral("Total: 2 Tickets."));
}

TEST_F(LotterySwitchTest, ResultsOutliveARestartOnlyForTheirLottery)
{
    window = program.Start();
    AddRow(QStringLiteral("CheckWinning"), {"1", "7", "1 2 3 4 "});
    AddRow(QStringLiteral("Validation"), {"9/29/2025", "1 2 3 4", "1", "2", "3", "4", "1 2 3 4", "4"});
    program.Stop();

    window = program.Start();
    EXPECT_EQ(Rows(QStringLiteral("CheckWinning")), 1);
    EXPECT_EQ(Rows(QStringLiteral("Validation")), 1);
    program.Stop();

    ChooseLottery(folder, QStringLiteral("Sample Pick-3"), 3, QStringLiteral("Sample_Pick-3.dat"));
    window = program.Start();
    EXPECT_EQ(Rows(QStringLiteral("CheckWinning")), 0);
    EXPECT_EQ(Rows(QStringLiteral("Validation")), 0);
    EXPECT_EQ(window->ComboDrawndata->count(), 0);
    EXPECT_TRUE(g_LastDrawingDigits.empty());
}

// Choosing a lottery (its filters copied and loaded, then the tickets read for its page)
// and saving the filter set, anew and over the earlier one on a disk without hard links
// (its kept copy, then the new set): each command shows one bar that goes from its start
// to its end once.
TEST_F(LotterySwitchTest, TheSwitchAndAFilterSetSaveShowOneBarFromStartToEnd)
{
    QByteArray tickets;
    for (int i = 0; i < 5000; ++i)
        tickets += QStringLiteral("%1k%2k%3ktw%4")
                       .arg(i % 10)
                       .arg(i / 10 % 10)
                       .arg(i / 100 % 10)
                       .arg((i + 1) % 100 == 0 ? "p" : "")
                       .toLatin1();
    folder.Write(QStringLiteral("Data/Tickets.Txt"), tickets);
    QDir().mkpath(folder.File(QStringLiteral("Sample Pick-3")));
    QFile::copy(folder.File(QStringLiteral("Data/Filters_Data.mdb")),
                folder.File(QStringLiteral("Sample Pick-3/Filters_Data.mdb")));
    window = program.Start();
    program.Changes().keptCopiesByLink = false;
    const ShownAtOnce atOnce;
    const QString set = folder.File(QStringLiteral("Mine"));
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"choose a lottery", [&] { Choose(0); }},
        {"save a filter set",
         [&] {
             program.Prompts().QueueFile(set);
             window->SaveFilters1->trigger();
         }},
        {"save it over the earlier one",
         [&] {
             program.Prompts().QueueFile(set);
             window->SaveFilters1->trigger();
         }},
    };
    for (const auto& [command, run] : commands) {
        SCOPED_TRACE(command);
        program.Prompts().Clear();
        BarWatch watch;
        run();
        for (const ScriptedPrompter::Asked& asked : program.Prompts().Log())
            EXPECT_NE(asked.kind, QStringLiteral("message")) << asked.text.toStdString();
        watch.ExpectOneBarFromStartToEnd();
    }
    EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
    EXPECT_EQ(window->LabelTotal->text(), QStringLiteral("Total: 5000 Tickets."));
    EXPECT_TRUE(QFileInfo::exists(set + QStringLiteral("/Filters_Data.mdb")));
}

// A filter set saved for a 4-digit game and loaded by hand into a 3-digit one, through
// the filter-set command and through a project: its rows name the game's positions only.
TEST_F(LotterySwitchTest, AFilterSetLoadedByHandKeepsToTheGamesPositions)
{
    window = program.Start();
    const QString sets = folder.File(QStringLiteral("Sets"));
    QDir().mkpath(sets);
    program.Prompts().QueueFile(sets + QStringLiteral("/Four"));
    window->SaveFilters1->trigger();
    ASSERT_TRUE(QFileInfo::exists(sets + QStringLiteral("/Four/Filters_Data.mdb")));
    program.Prompts().QueueFile(sets + QStringLiteral("/game"));
    window->BtnSaveClick();
    program.Stop();

    ChooseLottery(folder, QStringLiteral("Sample Pick-3"), 3, QStringLiteral("Sample_Pick-3.dat"));
    const auto expectThreePositions = [](const char* how) {
        const QStringList positions = FilterPositions();
        ASSERT_FALSE(positions.isEmpty()) << how;
        EXPECT_EQ(positions.front(), QStringLiteral("1 2 3")) << how;
        for (const QString& p : positions)
            for (int n : ParseNumberList(p))
                EXPECT_LE(n, 3) << how << ": " << p.toStdString();
    };
    window = program.Start();
    program.Prompts().QueueFile(sets + QStringLiteral("/Four.FLT"));
    window->LoadFilters1Click();
    expectThreePositions("Load Filters");
    program.Prompts().QueueFile(sets + QStringLiteral("/game.pr2"));
    window->BtnOpenClick();
    expectThreePositions("project");
}

// Pick-4 -> Pick-3 (a first visit) -> Pick-4 through the lottery window: Pick-4's own set
// comes back as it was saved, position 4 included, and judges all four positions.
TEST_F(LotterySwitchTest, AFourPositionSetSurvivesAVisitToAThreePositionGame)
{
    window = program.Start();
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    SetFilterPositions({"1 2 3 4", "4", "2 4", "1 3", "4 3 2 1", "1 2 3", ""});
    SetCondition(QStringLiteral("Odd"), QStringLiteral("3"));
    const QStringList pickFour = FilterPositions();
    ASSERT_EQ(PassedOfAllFourDigitTickets(QStringLiteral("Odd")), 2500);

    Choose(0);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
    for (const QString& p : FilterPositions())
        for (int n : ParseNumberList(p))
            EXPECT_LE(n, 3) << p.toStdString();

    Choose(1);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    EXPECT_EQ(FilterPositions(), pickFour);
    DataMod->QueFilters->First();
    EXPECT_EQ(DataMod->QueFilters->FieldByName(QStringLiteral("IncludePos")), QStringLiteral("1 2 3 4"));
    // Exactly three odd digits of four: 4 x 5^4 tickets, not the 5^3 x 10 of three positions.
    EXPECT_EQ(PassedOfAllFourDigitTickets(QStringLiteral("Odd")), 2500);

    // Leaving again saves the set whole.
    Choose(0);
    Choose(1);
    EXPECT_EQ(FilterPositions(), pickFour);
}

// Pick-3 -> Pick-4 chosen for the first time (no history, so no default conditions) ->
// Pick-3 -> Pick-4. On the first visit Pick-4 keeps the working filters, and a row that
// named the whole Pick-3 game names the whole Pick-4 game; each game's set then comes
// back as it was saved.
TEST_F(LotterySwitchTest, AFirstVisitToALargerGameWidensTheWholeGameRows)
{
    QFile::remove(folder.File(QStringLiteral("Drawings/Sample_Pick-4.dat")));
    ChooseLottery(folder, QStringLiteral("Sample Pick-3"), 3, QStringLiteral("Sample_Pick-3.dat"));
    // The catalogue opens on the sample games, as the shipped settings have it.
    folder.Write(QStringLiteral("Lottery_Set.ini"), folder.Read(QStringLiteral("Lottery_Set.ini")) +
                                                        "[SelectForm]\r\nGroup=2\r\nState=3\r\nRecNo=1\r\n");
    window = program.Start();
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
    const QStringList patterns = {"1 2 3", "3", "1 2", "3 1 2", "2 3", ""};
    SetFilterPositions(patterns);
    const QStringList pickThree = FilterPositions();
    ASSERT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Sample Pick-4"))));

    Choose(1);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    QStringList widened;
    for (int i = 0; i < pickThree.size(); ++i) {
        const QString& p = patterns[i % patterns.size()];
        widened << (p == QLatin1String("1 2 3") || p == QLatin1String("3 1 2") ? QStringLiteral("1 2 3 4")
                                                                               : p);
    }
    EXPECT_EQ(FilterPositions(), widened);
    SetCondition(QStringLiteral("Odd"), QStringLiteral("3"));
    EXPECT_EQ(PassedOfAllFourDigitTickets(QStringLiteral("Odd")), 2500);

    Choose(0);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
    EXPECT_EQ(FilterPositions(), pickThree);

    Choose(1);
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    EXPECT_EQ(FilterPositions(), widened);
}

// Sample Pick-3's state file is a named pipe: choosing it is refused with the file and
// the reason, and Sample Pick-4 stays wholly in place, on screen, in its files and at the
// next start.
TEST_F(LotterySwitchTest, ALotteryWhoseStateFileCannotBeReadIsNotSwitchedTo)
{
    window = program.Start();
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    SetCondition(QStringLiteral("Odd"), QStringLiteral("3"));
    AddRow(QStringLiteral("CheckWinning"), {"1", "7", "1 2 3 4 "});
    const QString state = folder.File(QStringLiteral("Sample Pick-3/Current_Set.ini"));
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("Sample Pick-3"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(state).constData(), 0644), 0);
    const QByteArray choice = folder.Read(QStringLiteral("Lottery_Set.ini"));
    const QStringList filters = FilterPositions();
    const QStringList conditions =
        change_points::FiltersRows(folder.File(QStringLiteral("Data/Corvandrel_data.mdb")));
    program.Prompts().Clear();

    Choose(0);
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(program.Prompts().Log()[0].text.toStdString(),
              QStringLiteral("Cannot read file: %1\nNot a regular file").arg(state).toStdString());
    const auto stayed = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(g_LotteryName.toStdString(), "Sample Pick-4");
        EXPECT_EQ(window->LabelLotteryName->text().toStdString(), "Lottery  Name: Sample Pick-4");
        EXPECT_EQ(window->ComboDrawndata->count(), 25);
        EXPECT_EQ(folder.Read(QStringLiteral("Lottery_Set.ini")).toStdString(), choice.toStdString());
        EXPECT_TRUE(FilterPositions() == filters);
        EXPECT_TRUE(change_points::FiltersRows(folder.File(QStringLiteral("Data/Corvandrel_data.mdb"))) ==
                    conditions);
        EXPECT_EQ(Rows(QStringLiteral("CheckWinning")), 1);
    };
    stayed("after the choice");
    program.Stop();
    window = program.Start();
    stayed("at the next start");
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(state).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)); // the pipe is left as it was
}

// The first visit to Sample Pick-4 gives it its default conditions. The database fails a
// write at every point of writing them, once (a passing EIO) or from there on (a full
// disk): the conditions are written all or none, the filters stay as the switch left
// them, the user learns which database failed and why, and the lottery's folder, the mark
// of a first visit done, is not made, so the next start writes them after all.
TEST_F(LotterySwitchTest, DefaultConditionsOfAFirstVisitAreWrittenWholeOrTriedAgain)
{
    using namespace failing_sqlite_writes;
    Install(); // before any connection is opened
    // How many rows of b differ from a's, for a short message.
    const auto differing = [](const QStringList& a, const QStringList& b) {
        qsizetype n = std::abs(a.size() - b.size());
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            n += a[i] != b[i];
        return n;
    };
    const QString mainDatabase = QStringLiteral("Data/Corvandrel_data.mdb");

    // The filters once the switch has been written, and once the visit is done.
    QStringList switched, visited;
    const auto visit = [&](TempProgramFolder& at, ProgramHarness& program, int failAt, Failure failure) {
        WriteHistories(at);
        OnPickThree(at);
        TfrmMaim* w = program.Start();
        program.Prompts().Clear();
        // From the end of the switch on: the writes of the first visit.
        program.Changes().onPoint = [&](const QString& point) {
            if (point != QLatin1String("tidied"))
                return;
            switched = change_points::FiltersRows(at.File(mainDatabase));
            Arm(QStringLiteral("Corvandrel_data.mdb"), failAt, failure, failure == Failure::FullDisk);
        };
        Choose(w, 1);
        program.Changes().onPoint = nullptr;
        Disarm();
        visited = change_points::FiltersRows(at.File(mainDatabase));
    };
    QStringList clean;
    {
        TempProgramFolder at;
        ProgramHarness program{at};
        visit(at, program, 0, Failure::InputOutput);
        ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
        ASSERT_TRUE(visited != switched) << "no default conditions to write";
        ASSERT_TRUE(QFileInfo(at.File(QStringLiteral("Sample Pick-4"))).isDir());
        clean = visited;
    }

    const struct
    {
        Failure failure;
        const char* reason;
    } cases[] = {{Failure::InputOutput, "disk I/O error"}, {Failure::FullDisk, "database or disk is full"}};
    for (const auto& c : cases) {
        int failed = 0;
        for (int write = 1; write < 60; ++write) {
            SCOPED_TRACE(
                QStringLiteral("%1 at write %2").arg(QLatin1String(c.reason)).arg(write).toStdString());
            TempProgramFolder folder;
            ProgramHarness program{folder};
            visit(folder, program, write, c.failure);
            ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
            if (visited == clean)
                break; // every write of the conditions went through
            ++failed;
            EXPECT_EQ(differing(visited, switched), 0) << "rows other than the switch left them";
            EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Sample Pick-4"))));
            const QStringList said = program.Prompts().Texts();
            ASSERT_FALSE(said.isEmpty());
            EXPECT_TRUE(said.front().startsWith(
                QStringLiteral(
                    "The default conditions cannot be stored in the table Filters of the database %1.\n")
                    .arg(folder.File(mainDatabase))))
                << said.front().toStdString();
            EXPECT_TRUE(said.front().contains(QLatin1String(c.reason))) << said.front().toStdString();

            program.Stop();
            program.Start();
            EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
            EXPECT_EQ(differing(change_points::FiltersRows(folder.File(mainDatabase)), clean), 0)
                << "rows other than a visit without a failure leaves them";
            EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("Sample Pick-4"))).isDir());
        }
        EXPECT_GT(failed, 2) << c.reason;
    }
}

// A switch whose disk fails one system call (an I/O error at each call on the program
// folder in turn, from the click on OK to the end of the command): the running program
// holds wholly the old lottery or wholly the new one, as the next start finds it, in its
// program-wide values and window, in the working filters and results of the main
// database and in the rows the grids show. A list the failure kept from being read may
// stay empty (never the other lottery's) once the failure has been told. A switch that
// did not happen is always told.
TEST_F(LotterySwitchTest, AFailedSwitchLeavesTheSessionWhollyOnOneLottery)
{
    const struct
    {
        const char* name;
        std::function<void(TempProgramFolder&)> prepare;
        int row; // the lottery chosen
    } cases[] = {
        {"Pick-4 to Pick-3 with its own set, without a history or a state file",
         [](TempProgramFolder& at) {
             QDir().mkpath(at.File(QStringLiteral("Sample Pick-3")));
             QFile::copy(at.File(QStringLiteral("Data/Filters_Data.mdb")),
                         at.File(QStringLiteral("Sample Pick-3/Filters_Data.mdb")));
         },
         0},
        {"Pick-3 with a history to Pick-4 with its own set and its history",
         [](TempProgramFolder& at) {
             OnPickThree(at);
             at.Write(QStringLiteral("Drawings/Sample_Pick-3.dat"), "9/1/2025 1 2 3\r\n9/2/2025 4 5 6\r\n");
             QDir().mkpath(at.File(QStringLiteral("Sample Pick-3")));
             QDir().mkpath(at.File(QStringLiteral("Sample Pick-4")));
             QFile::copy(at.File(QStringLiteral("Data/Filters_Data.mdb")),
                         at.File(QStringLiteral("Sample Pick-4/Filters_Data.mdb")));
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The program on the old lottery, with results and a condition of its own.
        const auto start = [&](TempProgramFolder& at, ProgramHarness& on) {
            WriteHistories(at);
            c.prepare(at);
            TfrmMaim* w = on.Start();
            AddRow(QStringLiteral("CheckWinning"), {"1", "7", "1 2 3 4 "});
            SetCondition(QStringLiteral("Odd"), QStringLiteral("2"));
            on.Window()->RzPageControl2Change();
            on.Prompts().Clear();
            return w;
        };
        // Without a failure: the old session, the new one, and the calls of the switch.
        Session old, fresh;
        QStringList calls;
        {
            TempProgramFolder at;
            ProgramHarness on{at};
            TfrmMaim* w = start(at, on);
            old = SessionOf(w, at);
            ChooseFailing(w, c.row, at, 0);
            calls = failing_system_calls::Calls();
            fresh = SessionOf(w, at);
            ASSERT_TRUE(on.Prompts().Log().empty()) << on.Prompts().Texts().join("\n").toStdString();
            ASSERT_NE(old.lottery, fresh.lottery);
            ASSERT_NE(old.filters, fresh.filters);
            ASSERT_FALSE(fresh.shown.isEmpty());
            w = on.Start();
            EXPECT_TRUE(SessionOf(w, at) == fresh) << "the next start loads what the switch loaded";
        }
        ASSERT_GT(calls.size(), 50);

        int oldOnes = 0, newOnes = 0;
        for (int failAt = 1; failAt <= calls.size(); ++failAt) {
            SCOPED_TRACE(QStringLiteral("an I/O error at call %1: %2")
                             .arg(failAt)
                             .arg(calls[failAt - 1])
                             .toStdString());
            TempProgramFolder at;
            ProgramHarness on{at};
            TfrmMaim* w = start(at, on);
            ChooseFailing(w, c.row, at, failAt);
            if (failing_system_calls::Failed().isEmpty())
                continue; // the switch took another way to here
            const Session now = SessionOf(w, at);
            const bool told =
                std::any_of(on.Prompts().Log().begin(), on.Prompts().Log().end(),
                            [](const ScriptedPrompter::Asked& a) { return a.caption == "Error"; });
            const bool onOld = now.lottery == old.lottery;
            const Session& whole = onOld ? old : fresh;
            (onOld ? oldOnes : newOnes)++;
            EXPECT_TRUE(now.lottery == whole.lottery) << now.lottery.join(", ").toStdString();
            EXPECT_TRUE(now.filters == whole.filters) << "the working filters or results of neither lottery";
            EXPECT_TRUE(now.drawings == whole.drawings || (told && now.drawings.isEmpty()))
                << now.drawings.join(", ").toStdString();
            EXPECT_TRUE(now.shown == whole.shown || (told && now.shown.isEmpty()))
                << "the grids show " << now.shown.size() << " rows of neither lottery";
            EXPECT_TRUE(told || !onOld) << "a choice that did not take, and nothing said";

            // The next start finds the same lottery in the files and the database.
            on.Stop();
            TidyProgramFolderAtStart(at.Path());
            EXPECT_EQ(ReadChosenLottery(at.Path()).name, now.lottery.first());
            EXPECT_TRUE(change_points::FiltersRows(at.File(QStringLiteral("Data/Corvandrel_data.mdb"))) ==
                        whole.filters.mid(0, whole.filters.size() - 1));
        }
        EXPECT_GT(oldOnes, 10);
        EXPECT_GT(newOnes, 10);
    }
}

// The chosen lottery has no state file yet: the template's copy is written in its folder
// as the switch loads it. A failure of any call that writes it is told, naming the file
// and the system's reason, and leaves no state file but a whole one; the lottery is
// chosen all the same.
TEST_F(LotterySwitchTest, AStateFileThatCannotBeCopiedFromTheTemplateIsTold)
{
    const auto prepare = [](TempProgramFolder& at) {
        WriteHistories(at);
        QDir().mkpath(at.File(QStringLiteral("Sample Pick-3")));
    };
    const QString state = QStringLiteral("Sample Pick-3/Current_Set.ini");
    QStringList calls;
    {
        TempProgramFolder at;
        prepare(at);
        ProgramHarness on{at};
        ChooseFailing(on.Start(), 0, at, 0);
        calls = failing_system_calls::Calls();
        ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
        ASSERT_EQ(at.Read(state), at.Read(kCurrentSetIni));
    }
    // The calls that write it: on its scratch copy, its rename, and the sync of its folder.
    const auto writesState = [](const QString& call) {
        return call.contains(QStringLiteral("/Sample Pick-3/Current_Set.ini.trellis")) ||
               call.endsWith(QStringLiteral("/Sample Pick-3")) ||
               (call.startsWith(QStringLiteral("rename of")) &&
                call.endsWith(QStringLiteral("/Sample Pick-3/Current_Set.ini")));
    };
    int failed = 0;
    for (int failAt = 1; failAt <= calls.size(); ++failAt) {
        const QString& call = calls[failAt - 1];
        if (!writesState(call))
            continue;
        SCOPED_TRACE(call.toStdString());
        ++failed;
        TempProgramFolder at;
        prepare(at);
        ProgramHarness on{at};
        TfrmMaim* w = on.Start();
        on.Prompts().Clear();
        ChooseFailing(w, 0, at, failAt);
        ASSERT_TRUE(writesState(failing_system_calls::Failed()))
            << failing_system_calls::Failed().toStdString();
        EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
        const QStringList said = on.Prompts().Texts();
        ASSERT_EQ(said.size(), 1);
        EXPECT_EQ(on.Prompts().Log()[0].caption, QStringLiteral("Error"));
        EXPECT_TRUE(said[0].contains(at.File(state))) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(QStringLiteral("Input/output error"))) << said[0].toStdString();
        EXPECT_TRUE(!QFileInfo::exists(at.File(state)) || at.Read(state) == at.Read(kCurrentSetIni))
            << "a state file cut short";
    }
    EXPECT_GE(failed, 3) << calls.join("\n").toStdString();
}

// "Lottery_Set.ini" read while the disk fails one call of the read, at each call in
// turn: the program takes the chosen lottery whole, or the default one whole and says
// why, never one lottery's name with another's game.
TEST(LotteryChoiceRead, AFailedReadGivesTheWholeChoiceOrTheDefaults)
{
    TempProgramFolder at;
    ChooseLottery(at, QStringLiteral("Sample Pick-3"), 3, QStringLiteral("Sample_Pick-3.dat"));
    failing_system_calls::Arm(at.Path(), 0);
    ReadChosenLottery(at.Path());
    const int calls = failing_system_calls::Counted();
    failing_system_calls::Disarm();
    ASSERT_GT(calls, 1);
    for (int failAt = 1; failAt <= calls; ++failAt) {
        failing_system_calls::Arm(at.Path(), failAt);
        const ChosenLottery c = ReadChosenLottery(at.Path());
        failing_system_calls::Disarm();
        SCOPED_TRACE(failing_system_calls::Failed().toStdString());
        const QString read =
            QStringLiteral("%1|%2|%3 %4 %5").arg(c.name, c.lotteryFile).arg(c.from).arg(c.match).arg(c.bouns);
        if (c.problem.isEmpty()) {
            EXPECT_EQ(read.toStdString(), "Sample Pick-3|Sample_Pick-3.dat|9 3 0");
        } else {
            EXPECT_EQ(read.toStdString(), "Delaware Midday Pick-4|Delaware_Midday_Pick-4.dat|9 4 1");
            EXPECT_TRUE(c.problem.contains(QStringLiteral("Input/output error"))) << c.problem.toStdString();
        }
    }
}

} // namespace
