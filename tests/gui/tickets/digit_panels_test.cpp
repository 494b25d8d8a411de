/*
 * Drives the main window's digit-selection panels through a scripted program harness and checks
 * three things: the per-position selections in g_PositionDigits, the button colours, and the
 * summary memo. Each test starts the program, clicks buttons or triggers menu actions, and answers
 * any modal dialog through a WhenModal callback that is registered before the click that opens it.
 * Presets are read back from Current_Set.ini in g_LotteryFolder, and file-based commands are fed
 * paths through the harness's prompt queue. A few handlers are called directly rather than
 * clicked, so that an error they raise reaches EXPECT_ANY_THROW.
 */
#include "app/globals.h"
#include "app/main_window.h"
#include "filters/editing/condition_editor_launch.h"
#include "platform/ini_file.h"
#include "support/gui_fixture.h"
#include "support/when_modal.h"
#include "tickets/random_form.h"
#include "widgets/control_kit.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <set>

namespace {

// Fixture shared by all tests: owns a temporary program folder, the harness started on it and the
// main window it returns.
class DigitPanelsTest : public ::testing::Test
{
protected:
    // Only a value of 3 chooses the sample three-position lottery before starting; any other value
    // starts the harness without choosing one.
    TfrmMaim* Start(int match)
    {
        if (match == 3)
            ChooseLottery(folder, QStringLiteral("Sample Pick-3"), 3, QStringLiteral("Sample_Pick-3.dat"));
        return w = program.Start();
    }
    // Buttons are stored row by row, ten per position, so position 2 and digit 5 give index 25;
    // both arguments are zero-based.
    TRzButton* Digit(int position, int d) const { return w->DigitButtons[10 * position + d]; }
    // The selected digits of a row, from the buttons' colours.
    QString Selected(int position) const
    {
        QString s;
        // Scanning 0 to 9 returns the digits in ascending order, whatever the press order, and a
        // digit stored twice shows once.
        for (int d = 0; d < 10; ++d)
            if (Digit(position, d)->FontColor() == 17919)
                s += QString::number(d);
        return s;
    }
    QStringList Memo() const { return w->MemInfo->toPlainText().split(QLatin1Char('\n')); }
    QString Preset(const char* section, const char* key) const
    {
        return IniFile(g_LotteryFolder + QStringLiteral("Current_Set.ini"))
            .ReadString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    // Writes one drawing per line, dated by index and ended with CR LF, so numbers[0] is the first
    // line of the file.
    void WriteHistory(const QStringList& numbers)
    {
        QFile f(g_DrawingsFile);
        // An ASSERT in a void helper returns only from this helper, not from the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < numbers.size(); ++i)
            f.write(QStringLiteral("1/%1/2024 %2\r\n").arg(i + 1).arg(numbers[i]).toUtf8());
        f.close();
        // The window does not see the new file until its drawn-index list is refilled.
        w->FillDrawnIndexCombo();
    }

    // folder must be declared before program, since program is built from it.
    TempProgramFolder folder;
    ProgramHarness program{folder};
    // Stays null until Start is called; every helper dereferences it.
    TfrmMaim* w = nullptr;
};

TEST_F(DigitPanelsTest, PressesKeepEachRowAscendingAndTheMemoCounts)
{
    Start(3);
    Digit(1, 1)->click();
    Digit(1, 7)->click();
    Digit(1, 3)->click();
    // The three presses arrive as 1, 7, 3 but are stored ascending.
    EXPECT_EQ(g_PositionDigits[1], (QStringList{"1", "3", "7"}));
    EXPECT_EQ(Memo()[1], QStringLiteral("Position 2:  1 3 7"));
    Digit(0, 2)->click();
    Digit(0, 4)->click();
    // Row 3 is still empty, so the product of the row sizes is 0.
    EXPECT_EQ(Memo().back(), QStringLiteral("Total: 0 Combinations."));
    w->AllButtons[2]->click(); // row 3: all ten
    EXPECT_EQ(g_PositionDigits[2].size(), 10);
    // 2 × 3 × 10 = 60.
    EXPECT_EQ(Memo().back(), QStringLiteral("Total: 60 Combinations."));
    Digit(1, 7)->click(); // unselect
    EXPECT_EQ(g_PositionDigits[1], (QStringList{"1", "3"}));

    // The hidden fourth row takes no part: not in the memo, not in the count, not in "Select All".
    g_PositionDigits[3] = QStringList{"5"};
    w->RefreshPositionInfo();
    // Three position lines plus the total.
    EXPECT_EQ(Memo().size(), 4);
    w->RzButton51->click();
    EXPECT_EQ(Selected(0) + Selected(1) + Selected(2), QStringLiteral("0123456789").repeated(3));
    EXPECT_EQ(Selected(3), QString());
    // 10 × 10 × 10 over the three visible rows.
    EXPECT_EQ(Memo().back(), QStringLiteral("Total: 1000 Combinations."));

    w->ClearButtons[1]->click();
    EXPECT_TRUE(g_PositionDigits[1].isEmpty());
    EXPECT_EQ(Selected(1), QString());
    EXPECT_EQ(Memo()[1], QStringLiteral("Position 2: "));

    // "Clear All" empties every row and the sum boxes too, whichever page is on top.
    w->SumBoxes[5]->setChecked(true);
    // The sums page is not on top, yet Clear All still unchecks the sum box.
    w->GenRzPageControl->setCurrentIndex(2);
    w->RzButton41->click();
    EXPECT_FALSE(w->SumBoxes[5]->isChecked());
    EXPECT_EQ(Selected(0) + Selected(2), QString());
    EXPECT_TRUE(g_PositionDigits[0].isEmpty() && g_PositionDigits[2].isEmpty());

    // The ticket-kind list belongs to the "Position" page only.
    EXPECT_TRUE(w->sdtRzComboBox->isHidden());
    EXPECT_EQ(w->BitBtnBuild->text(), QStringLiteral("Generate Tickets >>"));
    w->GenRzPageControl->setCurrentIndex(0);
    EXPECT_FALSE(w->sdtRzComboBox->isHidden());
}

TEST_F(DigitPanelsTest, InputDialogSelectsTheTypedRowAndKeepsEveryCloseAsThePreset)
{
    Start(4);
    Digit(0, 9)->click();
    Digit(2, 5)->click();
    // The callback runs inside the dialog's exec, so it must be queued before the click that opens
    // it.
    WhenModal<TrandomForm>([](TrandomForm* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Input Numbers"));
        EXPECT_EQ(d->Label1->text(), QStringLiteral("Please input your numbers:"));
        EXPECT_EQ(d->Edit1->text(), QString());
        d->Edit1->setText(QStringLiteral("0-2 7 7 12"));
        QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
    w->InputButtons[2]->click();
    EXPECT_EQ(Selected(2), QStringLiteral("0127"));
    // The row keeps the parsed list as typed: the range is expanded, and the repeat and the 12 are
    // kept, though only buttons 0 to 9 can light.
    EXPECT_EQ(g_PositionDigits[2], (QStringList{"0", "1", "2", "7", "7", "12"}));
    EXPECT_EQ(Selected(0), QStringLiteral("9")); // other rows untouched
    EXPECT_EQ(Preset("Select", "SelectNumbers"), QStringLiteral("0-2 7 7 12"));

    // Cancel changes nothing but still stores the text, which presets the next dialog of any row.
    WhenModal<TrandomForm>([](TrandomForm* d) {
        d->Edit1->setText(QStringLiteral("3"));
        // The text was changed before cancelling, and that changed text is what gets stored as the
        // preset.
        d->BitBtnCnacel->click();
    });
    w->InputButtons[1]->click();
    EXPECT_EQ(g_PositionDigits[1], QStringList());
    EXPECT_EQ(Preset("Select", "SelectNumbers"), QStringLiteral("3"));
    WhenModal<TrandomForm>([](TrandomForm* d) {
        EXPECT_EQ(d->Edit1->text(), QStringLiteral("3"));
        // An empty line is ignored; Escape does not close.
        d->Edit1->clear();
        d->BitBtnOk->click();
        QTest::keyClick(d->Edit1, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        d->Edit1->setText(QStringLiteral("two words"));
        d->BitBtnOk->click();
    });
    // A list that does not read is reported and leaves the row as it was.
    EXPECT_ANY_THROW(w->RzButton48Click());
    EXPECT_EQ(Selected(3), QString());
    EXPECT_EQ(Preset("Select", "SelectNumbers"), QStringLiteral("two words"));
}

TEST_F(DigitPanelsTest, APresetThatCannotBeStoredStillClosesTheDialogWithTheUsersChoice)
{
    Start(3);
    const QString lotteryFolder = g_LotteryFolder;
    // Points at a folder that does not exist, so writing the preset ini fails.
    g_LotteryFolder = folder.File(QStringLiteral("no/such/folder/"));
    bool accepted = false;
    {
        TrandomForm form(w);
        form.setWindowTitle(QStringLiteral("Input Numbers"));
        WhenModal<TrandomForm>([](TrandomForm* d) {
            d->Edit1->setText(QStringLiteral("1 2"));
            d->BitBtnOk->click();
        });
        form.exec();
        // Read while the form still exists; the block then destroys it before the global is
        // restored.
        accepted = form.Accepted;
        EXPECT_FALSE(form.isVisible());
    }
    // Restored before the checks, so later code sees the real lottery folder again.
    g_LotteryFolder = lotteryFolder;
    EXPECT_TRUE(accepted);
    int errors = 0;
    // Exactly one "Error" prompt is expected: the failed store is reported once.
    for (const auto& asked : program.Prompts().Log())
        errors += asked.caption == QLatin1String("Error");
    EXPECT_EQ(errors, 1);
}

TEST_F(DigitPanelsTest, RandomAndRulePicksReplaceTheRow)
{
    Start(4);
    Digit(1, 0)->click();
    WhenModal<TrandomForm>([this](TrandomForm* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Random"));
        d->Edit1->setText(QStringLiteral("4 "));
        // The dialog stays open after the rejection and logs the prompt checked next.
        d->BitBtnOk->click(); // a trailing blank is not an integer
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Format error!"));
        d->Edit1->setText(QStringLiteral(" 4"));
        d->BitBtnOk->click();
    });
    w->PickCombos[1]->setCurrentText(QStringLiteral("Random"));
    // Setting the text does not run the handler, so the test calls it.
    w->RzComboBox2Change();
    EXPECT_EQ(Selected(1).size(), 4);
    EXPECT_EQ(g_PositionDigits[1].size(), 4);

    // More digits than the row has: every digit once, and the command ends.
    WhenModal<TrandomForm>([](TrandomForm* d) {
        d->Edit1->setText(QStringLiteral("25"));
        d->BitBtnOk->click();
    });
    // No new text is set, because the combo already shows "Random"; the handler is simply run
    // again for row 3.
    w->RzComboBox3Change(); // the combo still shows "Random"
    EXPECT_EQ(Selected(2), QStringLiteral("0123456789"));
    // The section and key are spelled as the program stores them.
    EXPECT_EQ(Preset("Ramdom", "RamdomNumbers"), QStringLiteral("25"));

    w->PickCombos[3]->setCurrentText(QStringLiteral("Odd"));
    w->RzComboBox4Change();
    EXPECT_EQ(Selected(3), QStringLiteral("13579"));
    EXPECT_EQ(g_PositionDigits[3], (QStringList{"1", "3", "5", "7", "9"}));
    w->PickCombos[3]->setCurrentText(QStringLiteral("Low"));
    w->RzComboBox4Change();
    EXPECT_EQ(Selected(3), QStringLiteral("01234"));
}

TEST_F(DigitPanelsTest, AssistantButtonsAskForTheirPositionWithoutThePositionList)
{
    Start(3);
    std::vector<FiltersAssistantRequest> asked;
    // Captures the request instead of opening the assistant window.
    SetFiltersAssistantRunner([&](QWidget*, const FiltersAssistantRequest& r) { asked.push_back(r); });
    w->AssistantButtons[2]->click();
    w->AssistantButtons[0]->click();
    // Reset so that later tests get the normal runner.
    SetFiltersAssistantRunner(nullptr);
    ASSERT_EQ(asked.size(), 2u);
    // Requests arrive in click order: the third button gives tag 103 and the first gives 101.
    EXPECT_EQ(asked[0].FilterTag, 103);
    EXPECT_EQ(asked[0].CaptionSuffix, QStringLiteral(" - Position 3"));
    EXPECT_FALSE(asked[0].ShowPositions);
    EXPECT_EQ(asked[1].FilterTag, 101);
}

TEST_F(DigitPanelsTest, OneLinePageSelectsInPressOrderAndDrawsRandomLines)
{
    Start(3);
    const auto press = [&](int d) { w->OneLineButtons[d]->click(); };
    const auto memo = [&] { return w->MemInfoBOX->toPlainText().split(QLatin1Char('\n')); };
    press(3);
    press(7);
    press(1);
    // Unlike the position rows, this page keeps press order; three digits on a three-position line
    // give one combination.
    EXPECT_EQ(memo(), (QStringList{"Selected Digits:  3 7 1", "Total: 1 Combinations."}));
    press(7);
    EXPECT_EQ(g_OneLineDigits, (QStringList{"3", "1"}));
    press(1);
    w->RzBitBtn18->click();
    // Only 3 was still selected; the button appends the other nine digits from 9 down to 0.
    EXPECT_EQ(g_OneLineDigits, (QStringList{"3", "9", "8", "7", "6", "5", "4", "2", "1", "0"}));
    // With ten digits, choosing three gives C(10,3) = 120.
    EXPECT_EQ(memo()[1], QStringLiteral("Total: 120 Combinations."));
    w->RzButton44->click();
    EXPECT_EQ(memo(), (QStringList{"Selected Digits: ", "Total: 0 Combinations."}));
    EXPECT_EQ(w->OneLineButtons[4]->FontColor(), 0);

    w->randomRzComboBox->setCurrentText(QStringLiteral("5"));
    w->RzButton85->click();
    const QByteArray file = folder.Read(QStringLiteral("randomlines.txt"));
    const QList<QByteArray> lines = file.split('\n');
    // Five CR LF lines split on '\n' give five parts plus an empty one after the last.
    ASSERT_EQ(lines.size(), 6); // five lines, each ended by CR LF
    QStringList shown;
    for (int i = 0; i < w->randomRzListBox->count(); ++i)
        shown << w->randomRzListBox->item(i)->text();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d \\d \\d\r$"))
                        .match(QString::fromLatin1(lines[i]))
                        .hasMatch())
            << lines[i].constData();
        // The list shows each line without the CR that the file keeps.
        EXPECT_EQ(shown[i] + QLatin1Char('\r'), QString::fromLatin1(lines[i]));
    }
}

TEST_F(DigitPanelsTest, SelectedNumbersFilesSaveAndLoadTheFourPositions)
{
    Start(3);
    for (int d : {0, 4, 7, 9})
        Digit(0, d)->click();
    g_PositionDigits[3] = QStringList{"6"}; // kept on the fourth line even in three positions
    // The queued path answers the save dialog; the logged prompt text is its filter string.
    program.Prompts().QueueFile(folder.File(QStringLiteral("mine")));
    w->SaveSelectedNumbers1->trigger();
    EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Numbers file(*.Num)|*.Num"));
    // One line per row for all four rows, each digit followed by a blank, and empty rows as bare
    // CR LF.
    EXPECT_EQ(folder.Read(QStringLiteral("mine.Num")), QByteArray("0 4 7 9 \r\n\r\n\r\n6 \r\n"));
    program.Prompts().QueueFile(folder.File(QStringLiteral("low.num")));
    w->SaveSelectedNumbers1->trigger();
    // A ".num" ending in lower case still gets ".Num" appended.
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("low.num.Num"))));

    w->SumBoxes[3]->setChecked(true);
    // Row 1 gets 5 twice, and row 2 gets the range 0-3 expanded; rows the file lacks are emptied.
    folder.Write(QStringLiteral("in.Num"), "5 5\r\n0-3\r\n");
    program.Prompts().QueueFile(folder.File(QStringLiteral("in.Num")));
    w->LoadSelectedNumbers1->trigger();
    EXPECT_EQ(Selected(0), QStringLiteral("5"));
    EXPECT_EQ(g_PositionDigits[0], (QStringList{"5", "5"}));
    EXPECT_EQ(Selected(1), QStringLiteral("0123"));
    EXPECT_TRUE(g_PositionDigits[2].isEmpty() && g_PositionDigits[3].isEmpty());
    EXPECT_TRUE(w->SumBoxes[3]->isChecked()); // the sums page is not touched

    program.Prompts().QueueFile(folder.File(QStringLiteral("mine.Num")));
    w->LoadSelectedNumbers1->trigger();
    // The fourth row comes back from the file, yet the memo still lists only three positions.
    EXPECT_EQ(g_PositionDigits[3], QStringList{"6"});
    EXPECT_EQ(Selected(3), QStringLiteral("6"));
    EXPECT_EQ(Memo().size(), 4);

    // A file that cannot be read leaves the panel as it was.
    program.Prompts().QueueFile(folder.File(QStringLiteral("gone.Num")));
    // Called directly so the read error reaches the test; the panel keeps the selection loaded
    // from mine.Num.
    EXPECT_ANY_THROW(w->LoadSelectedNumbers1Click());
    EXPECT_EQ(Selected(0), QStringLiteral("0479"));
}

TEST_F(DigitPanelsTest, HistoryPicksSelectPerPositionAndCopySelectedFeedsTheClipboard)
{
    Start(3);
    // Four drawings, with "7 2 3" as the last line of the file.
    WriteHistory({"0 0 0", "1 2 3", "1 5 3", "7 2 3"});
    QAction* previous3 = w->BeforeItems[2];
    EXPECT_EQ(previous3->text(), QStringLiteral("Previous 3 Drawings Numbers"));
    w->SumBoxes[2]->setChecked(true);
    previous3->trigger();
    // Taken from the last three lines, the columns are 1,1,7 / 2,5,2 / 3,3,3, so each row keeps
    // its distinct digits.
    EXPECT_EQ(Selected(0) + "|" + Selected(1) + "|" + Selected(2), QStringLiteral("17|25|3"));
    EXPECT_EQ(g_PositionDigits[1], (QStringList{"2", "5"}));
    EXPECT_FALSE(w->SumBoxes[2]->isChecked());

    QAction* unBefore1 = w->UnBeforeItems[0];
    EXPECT_EQ(unBefore1->text(), QStringLiteral("Un-Before 1 Drawings Numbers"));
    unBefore1->trigger();
    // Each row gets every digit except that position's digit in "7 2 3".
    EXPECT_EQ(Selected(0) + "|" + Selected(1) + "|" + Selected(2),
              QStringLiteral("012345689|013456789|012456789"));
    previous3->trigger();

    // Too few drawings: the error is raised and the panel stays.
    g_PositionDigits[3] = QStringList{"4"};
    // Ten drawings are asked of a history of four, so the handler throws and the selection stays
    // "17".
    EXPECT_ANY_THROW(w->Before1Numbers1Click(w->BeforeItems[9]));
    EXPECT_EQ(Selected(0), QStringLiteral("17"));

    w->PickHotNumbersLast10Drawings1Click();
    // The first column reads 0,1,1,7: 1 twice, then 0 and 7 once; a digit not drawn fills the
    // fourth place.
    EXPECT_EQ(g_PositionDigits[0], (QStringList{"1", "0", "7", "2"}));
    EXPECT_EQ(g_PositionDigits[2], (QStringList{"3", "0", "1", "2"}));
    EXPECT_TRUE(g_PositionDigits[3].isEmpty());
    EXPECT_EQ(Selected(0), QStringLiteral("0127"));
    w->PickColdNumbersLast10Drawings1Click();
    // Each row in this lottery is filled from digits not drawn in that column.
    EXPECT_EQ(g_PositionDigits[0], (QStringList{"9", "8", "6", "5"}));

    g_PositionDigits[3] = QStringList{"4"};
    w->CopySelected2->trigger();
    // Only the three positions are copied, one line each, each digit followed by a blank; the
    // fourth row's "4" is left out.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("9 8 6 5 \r\n9 8 7 6 \r\n9 8 7 6 \r\n"));
    w->RzButton41->click();
    w->CopySelected2Click();
    // After Clear All, the clipboard gets three empty lines.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\r\n\r\n\r\n"));
}

} // namespace
