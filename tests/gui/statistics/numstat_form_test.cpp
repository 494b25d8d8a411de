/*
 * Drives the ticket-number statistics window through the main window and checks the grid, its
 * switch, the kept choices, error recovery and the progress bar. Each test starts with a fresh
 * program folder holding a one-drawing, three-position lottery and a three-ticket tickets file.
 * Tests read the grid through its model, reach the database through the data module's connection,
 * and read the lottery's state file directly.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/progress_form.h"
#include "platform/query.h"
#include "statistics/numstat_form.h"
#include "support/gui_fixture.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_file_writer.h"
#include "widgets/control_kit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

namespace {

// The fixture's three members build in declaration order, so the harness is given a folder that
// already exists; SetUp must start the program before writing the tickets file, since the tickets
// path is only known once the program has started.
class NumstatFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write(QStringLiteral("Drawings/Test.dat"), "12/30/2023 7 8 9\r\n");
        ChooseLottery(folder, QStringLiteral("Test Pick"), 3, QStringLiteral("Test.dat"));
        window = program.Start();
        // Tickets 1 2 1 2, 2 1 3 and 5 5 5.
        WriteTicketsFile({{"1", "2", "1", "2"}, {"2", "1", "3"}, {"5", "5", "5"}}, g_TicketsFile);
    }

    // Returns one grid column's display text, top row first; it is empty when the model has no
    // rows.
    static QStringList Column(TnumstatForm& form, int column)
    {
        QStringList out;
        const QAbstractItemModel* model = form.nsDBGridEh->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, column).data().toString();
        return out;
    }

    // Runs raw SQL on the same connection the form uses, so triggers made here act on the form's
    // own inserts; a failed statement stops the test and reports the SQL.
    static void Exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(TDataMod::daConnect));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    // The file where the form keeps its radio and switch choices, under the lottery folder.
    QString StateFile() const { return g_LotteryFolder + QStringLiteral("Current_Set.ini"); }

    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

TEST_F(NumstatFormTest, TheButtonOpensTheWindowModallyAndDeletesIt)
{
    ASSERT_NE(window->RzBitBtn11, nullptr);
    EXPECT_EQ(window->RzBitBtn11->text(), QStringLiteral("Numbers Statistics"));
    EXPECT_EQ(window->RzBitBtn11->toolTip(), QStringLiteral("Tickets Numbers Statistics"));
    EXPECT_TRUE(window->RzBitBtn11->isEnabled());
    QString caption;
    // A zero-delay timer fires only once the modal loop is running, so it finds the form as the
    // active modal widget and closes it; otherwise the click would never return.
    QTimer::singleShot(0, [&caption] {
        if (auto* form = qobject_cast<TnumstatForm*>(QApplication::activeModalWidget())) {
            caption = form->windowTitle();
            form->RzBitBtn3->click();
        }
    });
    window->RzBitBtn11->click();
    EXPECT_EQ(caption, QStringLiteral("Tickets Numbers Statistics"));
    // After the modal call the global form pointer is cleared, which shows the window was deleted
    // rather than just hidden.
    EXPECT_EQ(numstatForm, nullptr);
}

TEST_F(NumstatFormTest, CountsFillTheGridTheSwitchFiltersItAndTheChoicesAreKept)
{
    {
        TnumstatForm form(window);
        form.show();
        // A lottery without saved choices starts on pairs, showing counts above 0 only.
        EXPECT_TRUE(form.nsRadioButton2->isChecked());
        EXPECT_FALSE(form.nsRadioButton1->isChecked());
        EXPECT_TRUE(form.onlyCheckBox->isChecked());
        // The switch does nothing before the first count.
        form.onlyCheckBox->setChecked(false);
        // Unticking before any count leaves the grid empty, so the first model has no rows at all.
        EXPECT_EQ(form.nsDBGridEh->model()->rowCount(), 0);
        form.onlyCheckBox->setChecked(true);

        form.statBitBtn->click();
        EXPECT_EQ(progresForm, nullptr);
        EXPECT_EQ(Column(form, 1), (QStringList{"1 2", "1 3", "2 1", "5 5"}));
        EXPECT_EQ(Column(form, 2), (QStringList{"1", "1", "2", "1"}));
        // Shares are of the 5 pairs counted in all: 1 of 5 gives 20.00%, and the 2 of "2 1" gives
        // 40.00%.
        EXPECT_EQ(Column(form, 3), (QStringList{"20.00%", "20.00%", "40.00%", "20.00%"}));
        const QAbstractItemModel* model = form.nsDBGridEh->model();
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Appear Count"));
        EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Share"));
        // Only counts above 0 are coloured; row 2 is "2 1", whose count of 2 is shown in colour
        // 128.
        EXPECT_EQ(model->index(2, 2).data(Qt::ForegroundRole).value<QColor>(), ColorFromTColor(128));
        // The designed width, widened to show the title whole.
        EXPECT_GE(form.nsDBGridEh->columnWidth(0), 40);
        EXPECT_GE(form.nsDBGridEh->columnWidth(0), form.nsDBGridEh->horizontalHeader()->sectionSizeHint(0));
        EXPECT_EQ(form.nsDBGridEh->columnWidth(2), 110);

        // Unticking the switch lists every pair without counting again: a changed
        // tickets file shows only at the next count.
        WriteTicketsFile({{"9", "9"}}, g_TicketsFile);
        form.onlyCheckBox->setChecked(false);
        // All 100 pairs from "0 0" to "9 9" in order, so the pair "a b" sits at row 10a+b: "2 1"
        // is row 21.
        ASSERT_EQ(model->rowCount(), 100);
        EXPECT_EQ(model->index(21, 1).data().toString(), QStringLiteral("2 1"));
        EXPECT_EQ(model->index(21, 2).data().toString(), QStringLiteral("2"));
        // Row 0 is "0 0" with a count of 0, which takes no colour.
        EXPECT_FALSE(model->index(0, 2).data(Qt::ForegroundRole).isValid());

        form.nsRadioButton3->click();
        form.statBitBtn->click();
        ASSERT_EQ(model->rowCount(), 1000);
        EXPECT_EQ(model->index(999, 1).data().toString(), QStringLiteral("9 9 9"));
        // The tickets file now holds a two-number ticket only, so no triple occurs and "9 9 9"
        // shows a count of 0.
        EXPECT_EQ(model->index(999, 3).data().toString(), QStringLiteral("0.00%"));

        // The queued answer has no extension; the read below expects ".txt" to be added to it.
        program.Prompts().QueueFile(folder.File(QStringLiteral("triples")));
        form.SaveGridToTxtT1->trigger();
        EXPECT_TRUE(folder.Read(QStringLiteral("triples.txt")).contains("9 9 9"));
        form.RzBitBtn3->click();
    }
    // The state file is read only after the form's scope ends, so it holds what the form wrote on
    // closing.
    const QByteArray state = folder.Read(QString(StateFile()).remove(folder.Path()));
    EXPECT_TRUE(state.contains("[Multi-Number Combination of Stat]")) << state.toStdString();
    EXPECT_TRUE(state.contains("nsRadioButton2=0\r\nnsRadioButton3=1\r\nonlyCheckBox=0"))
        << state.toStdString();

    // A new window starts from the kept choices with an empty grid.
    TnumstatForm again(window);
    again.show();
    EXPECT_TRUE(again.nsRadioButton3->isChecked());
    EXPECT_FALSE(again.nsRadioButton2->isChecked());
    EXPECT_FALSE(again.onlyCheckBox->isChecked());
    EXPECT_EQ(again.nsDBGridEh->model()->rowCount(), 0);
}

TEST_F(NumstatFormTest, NoChoiceListsNothingAndAFailedCountLeavesTheWindowUsable)
{
    // Saved choices with every radio button off, which the form must load as is instead of falling
    // back to pairs.
    folder.Write(QString(StateFile()).remove(folder.Path()),
                 "[Multi-Number Combination of Stat]\r\nnsRadioButton1=0\r\nnsRadioButton2=0\r\n"
                 "nsRadioButton3=0\r\nonlyCheckBox=0\r\n");
    TnumstatForm form(window);
    form.show();
    for (QRadioButton* r : {form.nsRadioButton1, form.nsRadioButton2, form.nsRadioButton3})
        EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
    form.statBitBtn->click();
    EXPECT_EQ(form.nsDBGridEh->model()->rowCount(), 0);
    EXPECT_TRUE(program.Prompts().Log().empty());

    form.nsRadioButton1->click();
    form.onlyCheckBox->setChecked(true);
    form.statBitBtn->click();
    EXPECT_EQ(Column(form, 1), (QStringList{"1", "2", "3", "5"}));

    // A refused row stops the count: the error is shown, the progress window is gone and
    // the grid keeps the last rows.
    Exec(QStringLiteral("create trigger refuse before insert on nsStat when NEW.Row_No = 5 "
                        "begin select raise(abort, 'refused'); end"));
    WriteTicketsFile({{"9", "9"}}, g_TicketsFile);
    form.statBitBtn->click();
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Error"));
    EXPECT_EQ(progresForm, nullptr);
    // The grid still shows the earlier single-number rows, not a partial result.
    EXPECT_EQ(Column(form, 1), (QStringList{"1", "2", "3", "5"}));
    EXPECT_TRUE(form.isVisible());

    Exec(QStringLiteral("drop trigger refuse"));
    form.statBitBtn->click();
    // With the trigger gone the same button counts the new tickets file, so the failure left
    // nothing that blocks a later run.
    EXPECT_EQ(Column(form, 1), QStringList{"9"});
}

TEST_F(NumstatFormTest, TheBarMovesWhileTheTicketsFileIsCounted)
{
    {
        // 300000 tickets make the file pass long enough for the bar to be painted many times.
        TicketsFileWriter writer(g_TicketsFile);
        const int ticket[4] = {1, 2, 3, 4};
        for (int i = 0; i < 300000; ++i)
            writer.WriteTicket(ticket, false);
        writer.Commit();
    }
    // The bar as the user sees it: its range and value at each of its paints.
    struct Watch final : QObject
    {
        bool eventFilter(QObject* object, QEvent* event) override
        {
            // Records the bar's maximum and value at each paint, which is what the user sees;
            // other widgets' paints are ignored.
            if (event->type() == QEvent::Paint && progresForm && object == progresForm->ProgressBar)
                seen.emplace_back(progresForm->ProgressBar->maximum(), progresForm->ProgressBar->value());
            // Returning false lets every event go on to its widget.
            return false;
        }
        std::vector<std::pair<int, int>> seen;
    } watch;
    // Saved so that the throttle can be restored for later tests.
    const auto interval = TprogresForm::RepaintInterval;
    TprogresForm::RepaintInterval = {}; // every update shown: the test does not hang on the clock
    qApp->installEventFilter(&watch);
    TnumstatForm form(window);
    form.show();
    form.statBitBtn->click();
    qApp->removeEventFilter(&watch);
    TprogresForm::RepaintInterval = interval;
    EXPECT_EQ(Column(form, 1), (QStringList{"1 2", "2 3", "3 4"}));

    // First the reading of the file, shown from its start on, then the 100 rows.
    ASSERT_FALSE(watch.seen.empty());
    // Reading starts with the file-pass range at 0, before any ticket is read.
    EXPECT_EQ(watch.seen.front(), std::make_pair(TprogresForm::kPassRange, 0));
    const auto reading = std::count_if(watch.seen.begin(), watch.seen.end(), [](const auto& s) {
        return s.first == TprogresForm::kPassRange && s.second > 0 && s.second < TprogresForm::kPassRange;
    });
    // At least ten paints fall strictly inside the file pass, so the bar moves during reading
    // instead of jumping to its end.
    EXPECT_GE(reading, 10);
    // The last paint is the row phase complete: the 100 pair rows out of 100.
    EXPECT_EQ(watch.seen.back(), std::make_pair(100, 100));
}

} // namespace
