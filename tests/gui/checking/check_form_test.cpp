/*
 * Drives the winnings-check window from start to end. Each test writes a drawing history and a
 * game choice into a temporary program folder, starts the program and loads tickets into the
 * ticket query. It then opens TcheckForm and presses its controls. Results are read back from the
 * grid model and from the prompt log the harness keeps, so each check covers both what the window
 * shows and what it told the user. Tests call Start before WriteTickets or any window, because the
 * window pointer and the data module are used afterwards.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "checking/check_form.h"
#include "platform/query.h"
#include "printing/print_form.h"
#include "support/gui_fixture.h"
#include "tickets/tickets_file.h"
#include "widgets/control_kit.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

namespace {

// The middle line has no date and no numbers, so the date combo shows an empty entry for it and
// the drawing edit shows the whole line; the form opens on the last line, 04/05/2021.
const QByteArray kHistory = "12/30/2023 7 8 9\r\nno-blank-line\r\n04/05/2021 1 2 3\r\n";

class CheckFormTest : public ::testing::Test
{
protected:
    // match is the game's count of numbers: the default 3 yields the six bet kinds, and 4 yields
    // five.
    void Start(int match = 3, const QByteArray& history = kHistory)
    {
        folder.Write(QStringLiteral("Drawings/Test.dat"), history);
        ChooseLottery(folder, QStringLiteral("Test Pick"), match, QStringLiteral("Test.dat"));
        window = program.Start();
    }

    // Writes the tickets file and shows its first page, as the ticket store leaves them.
    void WriteTickets(const QList<QStringList>& tickets)
    {
        WriteTicketsFile(tickets, g_TicketsFile);
        // The count is set by hand next to the file, so the window's emptiness check sees the same
        // number of tickets the file holds.
        g_TicketCount = static_cast<int>(tickets.size());
        Query* q = DataMod->QueTickets;
        // Emptying the Tickets table first makes the loaded page hold only these tickets, not rows
        // left by an earlier call.
        q->Close();
        q->SetSQL(QStringLiteral("delete from Tickets"));
        q->ExecSQL();
        LoadTicketsPage(1, q, g_TicketsFile, QStringLiteral("Tickets"));
    }

    // Reads one grid column as display text, row by row through the model; an empty grid gives an
    // empty list.
    QStringList GridColumn(TcheckForm& form, int column) const
    {
        QStringList out;
        auto* model = form.checkDBGridEh->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, column).data().toString();
        return out;
    }

    // folder is declared before program because program is built from it, and members are
    // initialised in declaration order.
    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

// Tickets 123, 321, 789 and 125 are checked against drawing 1 2 3 and then 7 8 9; each bet kind
// picks a different subset, and the last check decides what a fresh window shows.
TEST_F(CheckFormTest, ChecksTheTicketsAgainstTheChosenDrawingAndKeepsTheResults)
{
    Start();
    WriteTickets({{"1", "2", "3"}, {"3", "2", "1"}, {"7", "8", "9"}, {"1", "2", "5"}});
    {
        TcheckForm form(window);
        form.show();
        ASSERT_EQ(form.fromComboBox->count(), 3);
        EXPECT_EQ(form.fromComboBox->itemText(1), QString());
        EXPECT_EQ(form.fromComboBox->currentText(), QStringLiteral("04/05/2021"));
        EXPECT_EQ(form.winRzEdit->text(), QStringLiteral("1 2 3"));
        form.fromComboBox->setCurrentIndex(1);
        EXPECT_EQ(form.winRzEdit->text(), QStringLiteral("no-blank-line"));
        form.fromComboBox->setCurrentIndex(2);
        // Selecting the 1 2 3 drawing again leaves six bet kinds for a three-number game, with
        // Straight first.
        EXPECT_EQ(form.winfhRzComboBox->count(), 6);
        EXPECT_TRUE(
            form.MemInfo->toPlainText().startsWith(QStringLiteral("Straight: 3 digits in exact order")));

        form.winfhRzComboBox->setCurrentText(QStringLiteral("6-Way Box"));
        EXPECT_EQ(form.MemInfo->toPlainText().count(QLatin1Char('\n')), 2);
        form.BtnPost->click();
        EXPECT_EQ(program.Prompts().Texts().last(), QStringLiteral("Total Win: 2 tickets."));
        EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Information"));
        // 6-Way Box on 1 2 3 takes tickets one and two (123, 321); column 1 holds the ticket's
        // place in the file and column 2 its numbers with a trailing space.
        EXPECT_EQ(GridColumn(form, 1), (QStringList{"1", "2"}));
        EXPECT_EQ(GridColumn(form, 2), (QStringList{"1 2 3 ", "3 2 1 "}));

        form.winfhRzComboBox->setCurrentText(QStringLiteral("Front Pair"));
        form.BtnPost->click();
        // Front Pair matches the leading 1 2, so tickets one and four win; column 0 counts the
        // result rows and column 1 keeps the file places 1 and 4.
        EXPECT_EQ(GridColumn(form, 0), (QStringList{"1", "2"}));
        EXPECT_EQ(GridColumn(form, 1), (QStringList{"1", "4"}));

        // A drawing without winners empties the results and reports 0.
        form.fromComboBox->setCurrentIndex(0);
        // Split Pair on 7 8 9 needs 7 first and 9 last, which only ticket three (789) has.
        form.winfhRzComboBox->setCurrentText(QStringLiteral("Split Pair"));
        form.BtnPost->click();
        EXPECT_EQ(program.Prompts().Texts().last(), QStringLiteral("Total Win: 1 tickets."));
        form.winfhRzComboBox->setCurrentText(QStringLiteral("3-Way Box"));
        form.BtnPost->click();
        EXPECT_EQ(program.Prompts().Texts().last(), QStringLiteral("Total Win: 0 tickets."));
        // Straight on 7 8 9 wins ticket three; its result is the one the next window must show.
        form.winfhRzComboBox->setCurrentText(QStringLiteral("Straight"));
        form.BtnPost->click();
    }
    // A new window shows the last results; Clear empties them at once.
    TcheckForm again(window);
    // The inner form has gone out of scope, so these results come from what the check stored, not
    // from a live window.
    again.show();
    EXPECT_EQ(GridColumn(again, 2), QStringList{"7 8 9 "});
    // The popup's export commands write the whole grid in the chosen kind.
    program.Prompts().QueueFile(folder.File(QStringLiteral("wins")));
    again.SaveGridToTxtT1->trigger();
    EXPECT_TRUE(folder.Read(QStringLiteral("wins.txt")).contains("7 8 9 "));
    program.Prompts().QueueFile(folder.File(QStringLiteral("wins")));
    again.SaveGridToHtmlH1->trigger();
    EXPECT_TRUE(folder.Read(QStringLiteral("wins.html")).contains("7 8 9"));
    // Comparing log sizes proves Clear empties the grid without asking anything first.
    const auto asked = program.Prompts().Log().size();
    again.BtnHelp->click();
    EXPECT_EQ(again.checkDBGridEh->model()->rowCount(), 0);
    EXPECT_EQ(program.Prompts().Log().size(), asked);
}

TEST_F(CheckFormTest, RefusesWithoutTicketsOrWithABadDrawingText)
{
    // The prepended drawing gives combo entries 05/06/2021, 12/30/2023, empty and 04/05/2021, and
    // the form still opens on the last one, 1 2 3.
    Start(3, "05/06/2021 1 2\r\n" + kHistory);
    WriteTickets({{"1", "2", "3"}});
    TcheckForm form(window);
    form.show();
    form.BtnPost->click();
    ASSERT_EQ(form.checkDBGridEh->model()->rowCount(), 1);

    form.fromComboBox->setCurrentIndex(2); // "no-blank-line" is no number list
    form.BtnPost->click();
    EXPECT_EQ(program.Prompts().Texts().last(), QStringLiteral("Win number format error!"));
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Error"));
    EXPECT_EQ(form.checkDBGridEh->model()->rowCount(), 1);

    // A drawing short of the game's three numbers is refused the same way, the last
    // results kept, rather than counted as a check nobody won.
    form.fromComboBox->setCurrentIndex(0);
    ASSERT_EQ(form.winRzEdit->text(), QStringLiteral("1 2"));
    form.BtnPost->click();
    EXPECT_EQ(program.Prompts().Texts().last(), QStringLiteral("Win number format error!"));
    EXPECT_EQ(form.checkDBGridEh->model()->rowCount(), 1);
    EXPECT_EQ(form.checkDBGridEh->model()->index(0, 2).data().toString(), QStringLiteral("1 2 3 "));

    // Writing no tickets sets the count to zero, which is refused before any drawing is read, and
    // the earlier result row stays.
    WriteTickets({});
    form.BtnPost->click();
    EXPECT_EQ(program.Prompts().Texts().last(), QStringLiteral("Tickets are empty!"));
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Information"));
    EXPECT_EQ(form.checkDBGridEh->model()->rowCount(), 1);
}

TEST_F(CheckFormTest, AnEmptyHistoryLeavesTheDrawingEmptyAndFourPositionsOfferFiveBets)
{
    // An empty history file leaves the date combo empty, and a four-number game offers no Front
    // Pair.
    Start(4, QByteArray());
    TcheckForm form(window);
    form.show();
    EXPECT_EQ(form.fromComboBox->count(), 0);
    EXPECT_EQ(form.winRzEdit->text(), QString());
    EXPECT_EQ(form.winfhRzComboBox->count(), 5);
    EXPECT_EQ(form.winfhRzComboBox->findText(QStringLiteral("Front Pair")), -1);
}

TEST_F(CheckFormTest, TheMainWindowCommandsOpenTheCheckAndPrintWindows)
{
    Start();
    // The zero-timeout shot runs inside the modal dialog's own event loop, records whether the
    // active modal widget has the expected class, and closes it so the click returns.
    const auto closeModal = [](const char* expectedClass, bool* seen) {
        QTimer::singleShot(0, [expectedClass, seen] {
            QWidget* modal = QApplication::activeModalWidget();
            *seen = modal && QLatin1String(modal->metaObject()->className()) == QLatin1String(expectedClass);
            if (modal)
                modal->close();
        });
    };
    bool seen = false;
    closeModal("TcheckForm", &seen);
    window->BtnOK->click();
    EXPECT_TRUE(seen);
    // After the dialog closes, the window's global pointer is reset to null.
    EXPECT_EQ(checkForm, nullptr);
    seen = false;
    closeModal("TcheckForm", &seen);
    window->CheckWinning1->trigger();
    EXPECT_TRUE(seen);

    // Printing needs a page of tickets on screen.
    WriteTickets({});
    window->BitBtnPrint->click();
    EXPECT_EQ(program.Prompts().Texts().last(), QStringLiteral("Tickets are empty!"));
    WriteTickets({{"1", "2", "3"}});
    seen = false;
    closeModal("TprintForm", &seen);
    window->MnuPrintTickets->trigger();
    EXPECT_TRUE(seen);
    // The print window's global pointer is reset to null once the window closes, as it is for the
    // check window.
    EXPECT_EQ(printForm, nullptr);
    // So do the ticket column's print button and the "Check Winning" step button.
    for (const char* name : {"BtnPrintToPaper", "BitBtnCheckWinning"}) {
        seen = false;
        closeModal("TprintForm", &seen);
        window->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
        EXPECT_TRUE(seen) << name;
    }
    // The check button beside the tickets grid opens the winnings check.
    seen = false;
    closeModal("TcheckForm", &seen);
    // The button is found by object name because the test reaches it only through the widget tree.
    window->findChild<QAbstractButton*>(QStringLiteral("RzBitBtn5"))->click();
    EXPECT_TRUE(seen);
}

} // namespace
