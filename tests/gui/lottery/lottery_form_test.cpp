/*
 * Exercises the lottery chooser and its new-lottery dialog through the running program, checking
 * what a switch changes: the globals, the main window, Lottery_Set.ini, and the filter set kept in
 * each lottery's folder beside the working one. Both dialogs are modal, so each helper queues a
 * zero-delay timer before the action that opens one. The timer's lambda then runs inside the
 * dialog's event loop, finds the dialog as the active modal widget, lets the test act, and closes
 * it if the test did not. Filter sets are told apart by the Remark of one Filters row, written on
 * the working connection and read there or from a lottery's own Filters_Data.mdb.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "lottery/lottery_catalogue.h"
#include "lottery/lottery_form.h"
#include "lottery/new_lottery_form.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "statistics/statistic_form.h"
#include "support/gui_fixture.h"
#include "widgets/control_kit.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

namespace {

class LotteryFormTest : public ::testing::Test
{
protected:
    // Runs "Select Lottery" and lets `act` work the chooser while it is up; `act` must
    // close it.
    void RunCatalogue(const std::function<void(TLotteryForm*)>& act)
    {
        bool acted = false;
        // Queued before the trigger because the trigger only returns once the modal chooser
        // closes; the lambda runs in the chooser's loop once it shows.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TLotteryForm*>(QApplication::activeModalWidget());
            // An ASSERT inside a lambda only returns from the lambda, so a missing chooser also
            // shows up below as `acted` still false.
            ASSERT_NE(form, nullptr);
            acted = true;
            act(form);
            // Closing here ends the modal loop even when `act` left the chooser open, so the
            // trigger returns.
            if (form->isVisible())
                form->RzBitBtn3->click();
        });
        program.Window()->MnuWelcome->trigger();
        EXPECT_TRUE(acted);
        // Each chooser run must end with the global LotteryForm cleared, whether it closed by Ok
        // or by Close.
        EXPECT_EQ(LotteryForm, nullptr);
    }
    // Clicks New in the chooser and lets `act` work the new-lottery dialog.
    static void RunNewLottery(TLotteryForm* chooser, const std::function<void(TNewLotteryForm*)>& act)
    {
        // Capturing `act` by reference holds because the lambda runs before the click below
        // returns.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TNewLotteryForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            act(form);
            if (form->isVisible())
                form->RzBitBtn3->click();
        });
        // RzBitBtn1 is the chooser's New button.
        chooser->RzBitBtn1->click();
    }
    static QStringList GridNames(TLotteryForm* form)
    {
        QStringList names;
        // The name column is found by field name in the lottery query, so its place in the model
        // does not matter.
        const int column = DataMod->QueLottery->FieldIndex(QStringLiteral("Lottery_Name"));
        for (int r = 0; r < form->LotterySource->rowCount(); ++r)
            names << form->LotterySource->index(r, column).data().toString();
        return names;
    }
    static void PickRow(TLotteryForm* form, int row)
    {
        // Column 2 only gives a cell for the current index; the row is what picks the lottery.
        form->DBGridEhFBase->setCurrentIndex(form->LotterySource->index(row, 2));
    }
    static void SetFirstRemark(const QString& text)
    {
        Query q(TDataMod::daConnect);
        // Only the row with the smallest rowid changes, so one marker text stands for the whole
        // working filter set.
        q.SetSQL(QStringLiteral("update Filters set Remark=? where rowid=(select min(rowid) from Filters)"));
        q.SetParams({text});
        q.ExecSQL();
    }
    static QString FirstRemark(const QString& connection)
    {
        Query q(connection);
        q.SetSQL(QStringLiteral("select Remark from Filters"));
        q.Open();
        return q.Field(0);
    }
    QString SavedRemark(const QString& lottery)
    {
        const QString name = QStringLiteral("lottery_test_set");
        QString remark;
        {
            // A separate connection name leaves the program's connections alone. The inner scope
            // destroys `db` before removeDatabase, which Qt wants with no handle still alive.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            // Each lottery keeps its saved filter set in a folder named after the lottery.
            db.setDatabaseName(folder.File(lottery + QStringLiteral("/Filters_Data.mdb")));
            EXPECT_TRUE(db.open());
            remark = FirstRemark(name);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return remark;
    }

    TempProgramFolder folder;
    ProgramHarness program{folder};
};

TEST_F(LotteryFormTest, ChoosingAnotherLotteryLoadsItWithItsOwnFilterSet)
{
    TfrmMaim* w = program.Start();
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    ASSERT_EQ(g_Match, 4);
    // Opened so the switch can be checked to close it.
    QPointer<TstatisticForm> statistics = OpenStatisticForm(w);
    ASSERT_EQ(g_StatisticFormOpen, 1);
    // Marks the working filters as Pick-4's; after the switch this text must turn up in Pick-4's
    // folder.
    SetFirstRemark(QStringLiteral("kept with Pick-4"));

    RunCatalogue([&](TLotteryForm* form) {
        // The installed choice is restored: group "Other", state "Sample", row 2.
        EXPECT_EQ(form->ComboGroups->currentText(), QStringLiteral("Other"));
        EXPECT_EQ(form->Label1->text(), QStringLiteral("Country:"));
        EXPECT_EQ(form->ComboBoxState->currentText(), QStringLiteral("Sample"));
        EXPECT_EQ(GridNames(form),
                  (QStringList{QStringLiteral("Sample Pick-3"), QStringLiteral("Sample Pick-4")}));
        // RecNo counts from 1, so 2 is Sample Pick-4, the second grid row.
        EXPECT_EQ(DataMod->QueLottery->RecNo(), 2);
        PickRow(form, 0);
        // RzBitBtn2 is Ok; with a row picked it switches lotteries and closes the chooser.
        form->RzBitBtn2->click();
    });
    EXPECT_EQ(g_StatisticFormOpen, 0);
    EXPECT_TRUE(statistics.isNull() || !statistics->isVisible());
    EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
    EXPECT_EQ(g_Match, 3);
    EXPECT_EQ(g_DrawingsFile, folder.File(QStringLiteral("Drawings/Sample_Pick-3.dat")));
    EXPECT_EQ(w->LabelLotteryName->text(), QStringLiteral("Lottery  Name: Sample Pick-3"));
    // Pick-3's sample history has 1461 drawings, and the last one, index 1460, is selected.
    EXPECT_EQ(w->ComboDrawndata->count(), 1461);
    EXPECT_EQ(w->ComboDrawndata->currentIndex(), 1460);
    EXPECT_EQ(g_LastDrawingDigits.size(), 3u);
    // PositionLabels[3] is the fourth position. It is hidden for a three-number lottery and shown
    // again for Pick-4.
    EXPECT_FALSE(w->PositionLabels[3]->isVisible());
    EXPECT_TRUE(QDir(folder.File(QStringLiteral("Sample Pick-3"))).exists());
    EXPECT_EQ(SavedRemark(QStringLiteral("Sample Pick-4")), QStringLiteral("kept with Pick-4"));
    // The saved row is now 1, Pick-3's place in the grid, which the next run restores.
    EXPECT_TRUE(folder.Read(QStringLiteral("Lottery_Set.ini")).contains("RecNo=1"));

    // Back to Pick-4: Pick-3's filters go to its folder, Pick-4's come back.
    SetFirstRemark(QStringLiteral("kept with Pick-3"));
    RunCatalogue([&](TLotteryForm* form) {
        EXPECT_EQ(DataMod->QueLottery->RecNo(), 1);
        PickRow(form, 1);
        form->RzBitBtn2->click();
    });
    EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    EXPECT_EQ(g_Match, 4);
    EXPECT_TRUE(w->PositionLabels[3]->isVisible());
    // The working filters carry Pick-4's marker again, loaded back from its folder.
    EXPECT_EQ(FirstRemark(TDataMod::daConnect), QStringLiteral("kept with Pick-4"));
    EXPECT_EQ(SavedRemark(QStringLiteral("Sample Pick-3")), QStringLiteral("kept with Pick-3"));
}

TEST_F(LotteryFormTest, CloseOrOkWithoutALotteryKeepsTheCurrentOne)
{
    TfrmMaim* w = program.Start();
    // Raw bytes are kept so the later checks prove the file was not rewritten at all.
    const QByteArray ini = folder.Read(QStringLiteral("Lottery_Set.ini"));
    const QString label = w->LabelLotteryName->text();
    OpenStatisticForm(w);
    SetFirstRemark(QStringLiteral("working"));

    RunCatalogue([&](TLotteryForm* form) {
        // Group 1 labels its second list "State:" where Other says "Country:". Picking a row and
        // then pressing Close must not count as a choice.
        form->ComboGroups->setCurrentIndex(1);
        EXPECT_EQ(form->Label1->text(), QStringLiteral("State:"));
        EXPECT_FALSE(GridNames(form).isEmpty());
        PickRow(form, 0);
        form->RzBitBtn3->click();
    });
    // Even a chooser closed without choosing closes the statistics window and stores the working
    // filters in the current lottery's folder, as the "working" remark there shows.
    EXPECT_EQ(g_StatisticFormOpen, 0);
    EXPECT_EQ(folder.Read(QStringLiteral("Lottery_Set.ini")), ini);
    EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
    EXPECT_EQ(w->LabelLotteryName->text(), label);
    EXPECT_EQ(FirstRemark(TDataMod::daConnect), QStringLiteral("working"));
    EXPECT_EQ(SavedRemark(QStringLiteral("Sample Pick-4")), QStringLiteral("working"));

    // A group without lotteries: no state, no row, and Ok only closes.
    Query drop(TDataMod::daConnect);
    // Empties group Canada, which sits at index 1 in the chooser's group list.
    drop.SetSQL(QStringLiteral("delete from lottery where Groups='Canada'"));
    drop.ExecSQL();
    RunCatalogue([&](TLotteryForm* form) {
        form->ComboGroups->setCurrentIndex(1);
        EXPECT_EQ(form->ComboBoxState->count(), 0);
        EXPECT_TRUE(GridNames(form).isEmpty());
        // Ok with no row only closes: no switch, and the ini stays unchanged.
        form->RzBitBtn2->click();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(folder.Read(QStringLiteral("Lottery_Set.ini")), ini);
    EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
}

// A switch whose load fails changes nothing: the error is shown, and the program,
// "Lottery_Set.ini" and the working filters stay on the old lottery, also at the next
// start; the old lottery's set holds its latest filters.
TEST_F(LotteryFormTest, AFailedSwitchLeavesTheOldLotteryNowAndAtTheNextStart)
{
    struct Case
    {
        const char* name;
        // Spoils Sample Pick-3's saved set in the case's folder after the program has started.
        std::function<void(TempProgramFolder&)> damage;
    };
    const std::vector<Case> cases = {
        {"a chosen set that is no database",
         [](TempProgramFolder& f) {
             QDir(f.Path()).mkpath(QStringLiteral("Sample Pick-3"));
             // 4096 bytes of 'x' under the set's file name: a file that is no database.
             f.Write(QStringLiteral("Sample Pick-3/Filters_Data.mdb"), QByteArray(4096, 'x'));
         }},
        {"a chosen set without the filter columns",
         [](TempProgramFolder& f) {
             QDir(f.Path()).mkpath(QStringLiteral("Sample Pick-3"));
             const QString name = QStringLiteral("lottery_test_damaged");
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                 db.setDatabaseName(f.File(QStringLiteral("Sample Pick-3/Filters_Data.mdb")));
                 ASSERT_TRUE(db.open());
                 // A real database, but its Filters table has only an ID column.
                 QSqlQuery(db).exec(QStringLiteral("create table Filters (ID integer)"));
                 db.close();
             }
             QSqlDatabase::removeDatabase(name);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder and harness, so its damaged set and its restart stay apart
        // from the fixture's program and the other case.
        TempProgramFolder caseFolder;
        ProgramHarness run(caseFolder);
        run.Start();
        c.damage(caseFolder);
        const QByteArray ini = caseFolder.Read(QStringLiteral("Lottery_Set.ini"));
        // SetFirstRemark works on the working connection, here that of `run`, the only program
        // started in this test.
        SetFirstRemark(QStringLiteral("latest Pick-4 edit"));
        run.Prompts().Clear();

        bool acted = false;
        // RunCatalogue drives the fixture's program, so the chooser for `run` is worked inline
        // with the same zero-delay pattern.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TLotteryForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            acted = true;
            PickRow(form, 0);
            form->RzBitBtn2->click();
            EXPECT_TRUE(form->isVisible()); // the chooser stays up with the error
            form->RzBitBtn3->click();
        });
        run.Window()->MnuWelcome->trigger();
        ASSERT_TRUE(acted);

        ASSERT_FALSE(run.Prompts().Log().empty());
        EXPECT_EQ(run.Prompts().Log().front().caption, QStringLiteral("Error"));
        // The set the user has, not the scratch copy it was checked in.
        EXPECT_TRUE(run.Prompts().Log().front().text.startsWith(
            QStringLiteral("Cannot load the filter set ") + caseFolder.File(QStringLiteral("Sample Pick-3/Filters_Data.mdb"))))
            << run.Prompts().Log().front().text.toStdString();
        EXPECT_FALSE(run.Prompts().Log().front().text.contains(QStringLiteral("trellis-save")));
        EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
        EXPECT_EQ(g_Match, 4);
        EXPECT_EQ(run.Window()->LabelLotteryName->text(), QStringLiteral("Lottery  Name: Sample Pick-4"));
        EXPECT_EQ(caseFolder.Read(QStringLiteral("Lottery_Set.ini")), ini);
        EXPECT_EQ(FirstRemark(TDataMod::daConnect), QStringLiteral("latest Pick-4 edit"));
        // The failed switch leaves no trellisgram.journal file behind.
        EXPECT_FALSE(QFileInfo::exists(caseFolder.File(QStringLiteral("trellisgram.journal"))));

        // Stopping and starting again reloads the lottery and filters from disk, showing the
        // failure stored nothing.
        run.Stop();
        run.Start();
        EXPECT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));
        EXPECT_EQ(FirstRemark(TDataMod::daConnect), QStringLiteral("latest Pick-4 edit"));
        run.Stop();
    }
}

TEST_F(LotteryFormTest, NewLotteryIsListedOnceAndMakesNoFolder)
{
    program.Start();
    RunCatalogue([&](TLotteryForm* form) {
        // The dialog opens on the chooser's current group and state.
        RunNewLottery(form, [&](TNewLotteryForm* add) {
            EXPECT_EQ(add->ComboGroups->currentText(), QStringLiteral("Other"));
            EXPECT_EQ(add->ComboBoxState->currentText(), QStringLiteral("Sample"));
            EXPECT_EQ(add->Label1->text(), QStringLiteral("Country:"));
            add->ComboGroups->setCurrentIndex(1); // Canada: "Country:" here, unlike the chooser
            EXPECT_EQ(add->Label1->text(), QStringLiteral("Country:"));
            add->ComboGroups->setCurrentIndex(2);
            add->ComboBoxState->setCurrentIndex(add->ComboBoxState->findText(QStringLiteral("Sample")));
            // Index 1 here is stored as Match 4 in the row checked at the end.
            add->RzComboBox3->setCurrentIndex(1);
            // The spaces around the name are trimmed before storing, as the grid and the row at
            // the end show.
            add->Edit1->setText(QStringLiteral("   Ohio Test  "));
            add->RzBitBtn2->click();
            EXPECT_FALSE(add->isVisible());
        });
        EXPECT_EQ(GridNames(form),
                  (QStringList{QStringLiteral("Sample Pick-3"), QStringLiteral("Sample Pick-4"),
                               QStringLiteral("Ohio Test")}));
        // Adding leaves the chooser's selection on Sample Pick-4 instead of moving it to the new
        // row.
        EXPECT_EQ(DataMod->QueLottery->RecNo(), 2);

        // Refused in turn: the same name in other letter case, a blank name, and a name holding a
        // path. Each keeps the dialog up with exactly one message.
        for (const QString& refused :
             {QStringLiteral("ohio test"), QStringLiteral("  "), QStringLiteral("../Up")}) {
            program.Prompts().Clear();
            RunNewLottery(form, [&](TNewLotteryForm* add) {
                add->Edit1->setText(refused);
                add->RzBitBtn2->click();
                EXPECT_TRUE(add->isVisible()) << refused.toStdString();
            });
            ASSERT_EQ(program.Prompts().Log().size(), 1u);
        }
        // The last message, for "../Up", starts with "Lottery Name".
        EXPECT_EQ(program.Prompts().Log().back().text.left(12), QStringLiteral("Lottery Name"));
        EXPECT_EQ(GridNames(form).size(), 3);
    });
    Query q(TDataMod::daConnect);
    // '../Up' is queried too, to prove the refused name never reached the table.
    q.SetSQL(QStringLiteral("select * from lottery where Lottery_Name in ('Ohio Test', '../Up')"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Lottery_Name")), QStringLiteral("Ohio Test"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Match")), QStringLiteral("4"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Lottery_File")), QStringLiteral("Ohio Test49.dat"));
    // Adding only writes the catalogue row; no folder is made for the new lottery.
    EXPECT_FALSE(QDir(folder.File(QStringLiteral("Ohio Test"))).exists());
}

TEST_F(LotteryFormTest, SavedChoiceOutsideTheListsFallsBackToTheirFirstItems)
{
    // Group 9, State -1 and RecNo 99 all lie outside the catalogue's lists.
    folder.Write(QStringLiteral("Lottery_Set.ini"),
                 "[PlayLottery]\r\nLotteryName=Sample Pick-4\r\nFrom=9\r\nMatch=4\r\nBouns=0\r\n"
                 "LotteryFile=Sample_Pick-4.dat\r\n[SelectForm]\r\nGroup=9\r\nState=-1\r\nRecNo=99\r\n");
    program.Start();
    RunCatalogue([&](TLotteryForm* form) {
        EXPECT_EQ(form->ComboGroups->currentIndex(), 0);
        EXPECT_EQ(form->ComboBoxState->currentIndex(), 0);
        const int rows = static_cast<int>(GridNames(form).size());
        ASSERT_GT(rows, 0);
        // A RecNo past the rows is clamped to the last row rather than dropped.
        EXPECT_EQ(DataMod->QueLottery->RecNo(), rows); // beyond the rows: the last one
        EXPECT_EQ(form->DBGridEhFBase->currentIndex().row(), rows - 1);
    });
}

TEST_F(LotteryFormTest, TheChooserKeepsItsSizeAndPlaceWhateverGroupAndStateItShows)
{
    program.Start();
    // A name far longer than the others, in a country the chooser does not open on.
    {
        // The new row goes into the last state of Other, so the chooser, which opens on
        // Other/Sample, shows it only when the loop reaches that state.
        Query q(TDataMod::daConnect);
        LotteryRow row;
        row.groups = QStringLiteral("Other");
        row.countryState = OpenCatalogueStates(q, row.groups).constLast();
        row.lotteryName = QStringLiteral("A LOTTERY WHOSE NAME IS FAR WIDER THAN ANY OTHER NAME HERE");
        row.lotteryFile = QStringLiteral("Long39.dat");
        AppendLottery(q, row);
    }
    RunCatalogue([&](TLotteryForm* form) {
        QApplication::processEvents();
        // The geometry after the first layout pass is the one that every group and state must
        // keep.
        const QRect opened = form->frameGeometry();
        const QRect area = form->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(opened));
        const int name = DataMod->QueLottery->FieldIndex(QStringLiteral("Lottery_Name"));
        int shownStates = 0;
        for (int group = 0; group < form->ComboGroups->count(); ++group) {
            form->ComboGroups->setCurrentIndex(group);
            // shownStates counts every group/state pair visited.
            for (int state = 0; state < form->ComboBoxState->count(); ++state, ++shownStates) {
                form->ComboBoxState->setCurrentIndex(state);
                QApplication::processEvents();
                const QString where = form->ComboGroups->currentText() + QStringLiteral(" / ") +
                                      form->ComboBoxState->currentText();
                EXPECT_EQ(form->frameGeometry(), opened) << where.toStdString();
                // Every name of the catalogue has room in the name column as it is.
                for (const QString& lottery : GridNames(form))
                    EXPECT_GE(form->DBGridEhFBase->horizontalHeader()->sectionSize(name),
                              form->DBGridEhFBase->fontMetrics().horizontalAdvance(lottery))
                        << lottery.toStdString();
            }
        }
        EXPECT_GT(shownStates, 40); // every state and country of the three groups
    });
}

} // namespace

TEST_F(LotteryFormTest, TheChooserAndTheNewLotteryDialogShowTheirTextsWhole)
{
    const QString longName = QStringLiteral("MASSACHUSETTS NUMBERS GAME EVENING WITH A LONG EXTRA WO");
    ASSERT_EQ(longName.size(), 55); // in capitals, as wide as such a name gets
    program.Start();
    RunCatalogue([&](TLotteryForm* form) {
        RunNewLottery(form, [&](TNewLotteryForm* add) {
            // The title bar shows "Create a New Lottery" whole beside the window's buttons.
            QFont bold = add->font();
            bold.setBold(true);
            // Room for the title-bar buttons, taken as four title-bar heights.
            const int buttons = 4 * add->style()->pixelMetric(QStyle::PM_TitleBarHeight);
            // The title is measured in the dialog's font made bold.
            EXPECT_GE(add->width(), QFontMetrics(bold).horizontalAdvance(add->windowTitle()) + buttons);
            // Only the state is set; the dialog's other defaults are kept.
            add->ComboBoxState->setCurrentIndex(add->ComboBoxState->findText(QStringLiteral("Sample")));
            add->Edit1->setText(longName);
            add->RzBitBtn2->click();
        });
        ASSERT_TRUE(GridNames(form).contains(longName));
        QApplication::processEvents();
        TDBGridEh* grid = form->DBGridEhFBase;
        QHeaderView* header = grid->horizontalHeader();
        const int name = DataMod->QueLottery->FieldIndex(QStringLiteral("Lottery_Name"));
        const int match = DataMod->QueLottery->FieldIndex(QStringLiteral("Match"));
        // Both columns fit the grid, the Match title and the long name whole.
        EXPECT_LE(header->length(), grid->viewport()->width());
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        // The Match column is at least as wide as its title needs.
        EXPECT_GE(header->sectionSize(match), header->sectionSizeHint(match));
        // The 55-capital name must fit its column in the grid's own font.
        EXPECT_GE(header->sectionSize(name), grid->fontMetrics().horizontalAdvance(longName));
        EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
    });
}
