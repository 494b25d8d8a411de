/*
 * Drives the prediction window end to end. Each test writes a drawings file, makes it the chosen
 * lottery, starts the program and opens the window from the main window's button. The checks read
 * the trend grid, the back-test grid, the summary grid, the chart and the memo through their Qt
 * models, and they switch pages and click buttons. After the window closes, the tests inspect the
 * files and INI keys it left behind. Marks and settings written by one opening are read back by a
 * later opening in the same test.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/ini_file.h"
#include "platform/query.h"
#include "prediction/drawings_display_form.h"
#include "prediction/export_form.h"
#include "prediction/prediction_form.h"
#include "support/gui_fixture.h"
#include "widgets/control_kit.h"

#include <functional>
#include <gtest/gtest.h>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLineSeries>
#include <QValueAxis>
#include <QRadioButton>
#include <QTimer>

namespace {

// n drawings; drawing i (from 1) has the digits i, 2i, 3i (and 4i) modulo 10.
QByteArray History(int n, int match = 3)
{
    QByteArray text;
    for (int i = 1; i <= n; ++i) {
        // The date puts 28 drawings in each month, so drawing 16 is 1/16/2024 and drawing 29 is
        // 2/1/2024.
        QString line = QStringLiteral("%1/%2/2024").arg((i - 1) / 28 + 1).arg((i - 1) % 28 + 1);
        // Each line carries `match` digits after its date, so i = 16 with match 3 gives "1/16/2024
        // 6 2 8".
        for (int k = 1; k <= match; ++k)
            line += QStringLiteral(" %1").arg(k * i % 10);
        // Every line ends in CR LF, the last one included.
        text += line.toUtf8() + "\r\n";
    }
    return text;
}

// The fixture owns a temporary program folder and a harness that runs the program from it; only
// Start sets window.
class PredictionFormTest : public ::testing::Test
{
protected:
    // Must run before WithWindow: it writes the drawings, makes "Test Pick" the chosen lottery
    // with `match` digits, and launches the program.
    void Start(int drawings, int match = 3)
    {
        folder.Write(QStringLiteral("Drawings/Test.dat"), History(drawings, match));
        ChooseLottery(folder, QStringLiteral("Test Pick"), match, QStringLiteral("Test.dat"));
        window = program.Start();
    }

    // Opens the window through the main window's button and runs `work` in it.
    void WithWindow(const std::function<void(TPredictionForm*)>& work)
    {
        // `ran` proves the queued work ran at all. A failing ASSERT inside the lambda returns from
        // the lambda only, which leaves ran false for the EXPECT below.
        bool ran = false;
        // A zero-delay timer fires only once an event loop runs. The work is expected to have run
        // by the time the click returns, so the click must run that loop while the form is open.
        QTimer::singleShot(0, window, [&] {
            TPredictionForm* form = PredictionForm;
            ASSERT_NE(form, nullptr);
            ran = true;
            work(form);
            // Closing lets the click return; after that, the global PredictionForm is expected to
            // be back at null.
            form->close();
        });
        window->BttPrediction->click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(PredictionForm, nullptr);
    }

    // Reads one column's display text row by row, so whole summary columns can be compared as
    // lists.
    static QStringList Column(QAbstractItemModel* model, int column)
    {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, column).data().toString();
        return out;
    }

    // Declared before program because program is built from it, and members are initialised in
    // declaration order.
    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

TEST_F(PredictionFormTest, TrendPredictAndVerification)
{
    // With 35 drawings and a range of 20, the range covers drawings 16 to 35, so From starts at
    // index 15 (35 − 20) and grid row 0 is drawing 16.
    Start(35);
    WithWindow([&](TPredictionForm* form) {
        EXPECT_EQ(form->LabelTotal->text(), QStringLiteral("Total Drawings: 20"));
        EXPECT_EQ(form->fromComboBox->currentIndex(), 15);
        EXPECT_TRUE(form->BitBtnBuild->isHidden());
        QAbstractItemModel* trend = form->distributingDBGridEh->model();
        // There are 20 drawing rows plus the Next Drawing row at index 20.
        ASSERT_EQ(trend->rowCount(), 21);
        EXPECT_EQ(trend->index(20, 0).data().toString(), QStringLiteral("Next Drawing"));
        // Drawing 16 has the digits 6 2 8.
        EXPECT_EQ(trend->index(0, 2 + 6).data().toString(), QStringLiteral("6"));
        EXPECT_EQ(trend->index(0, 12 + 2).data().toString(), QStringLiteral("2"));
        EXPECT_EQ(trend->index(0, 22 + 8).data().toString(), QStringLiteral("8"));
        // With three positions the blocks end at column 31; column 32, where a fourth block would
        // start, stays hidden.
        EXPECT_TRUE(form->distributingDBGridEh->isColumnHidden(32));
        EXPECT_FALSE(form->distributingDBGridEh->isColumnHidden(31));
        // A header shows the digit within its block: column 13 is 12 + 1.
        EXPECT_EQ(trend->headerData(13, Qt::Horizontal).toString(), QStringLiteral("1"));

        // A click on a digit of the Next Drawing row marks it and saves the marks.
        form->distributingDBGridEhCellClick(trend->index(20, 2 + 7));
        // The marks file holds one character per trend column of the three blocks, 30 in all, with
        // '=' for unmarked; digit 7 of position 1 sits at offset 7.
        QByteArray marks(30, '=');
        marks[7] = '7';
        EXPECT_EQ(folder.Read(QStringLiteral("Test Pick/Num_Dis_Next.nxt")), marks + "\r\n");
        form->distributingDBGridEhCellClick(trend->index(3, 2 + 7)); // not the Next Drawing row
        EXPECT_EQ(folder.Read(QStringLiteral("Test Pick/Num_Dis_Next.nxt")), marks + "\r\n");

        // Sign mode writes the chosen letter into the filled cells.
        form->signRadioButton->click();
        // In sign mode, index 9 shows "c" in the filled drawing cells, while the Next Drawing row
        // keeps its marked digit.
        form->signComboBox->setCurrentIndex(9);
        EXPECT_EQ(trend->index(0, 2 + 6).data().toString(), QStringLiteral("c"));
        EXPECT_EQ(trend->index(20, 2 + 7).data().toString(), QStringLiteral("7"));

        // Verification: the last 20 drawings, each from the ten before it.
        form->RzPageControl->setCurrentIndex(2);
        // Page 2 is the back-test page, and the shared build button relabels itself for it.
        EXPECT_EQ(form->BitBtnBuild->text(), QStringLiteral("Verification"));
        QAbstractItemModel* rows = form->validationDBGridEh->model();
        ASSERT_EQ(rows->rowCount(), 20);
        // The seven columns are the date, the drawing, one prediction per position at columns 2 to
        // 4, then columns 5 and 6.
        EXPECT_EQ(rows->columnCount(), 7);
        EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("1/16/2024"));
        EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("6 2 8"));
        // Drawings 6 to 15 show each digit of position 1 once: the ranking is 0 1 2 ...
        EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("0 1 2"));
        // Row 0 is drawing 16 (6 2 8). Position 1's prediction 0 1 2 lacks 6, hence the first X,
        // and the single kept digit agrees with the count of 1 in column 6.
        EXPECT_EQ(rows->index(0, 5).data().toString(), QStringLiteral("X 2 X"));
        EXPECT_EQ(rows->index(0, 6).data().toString(), QStringLiteral("1"));
        EXPECT_EQ(rows->index(0, 6).data(Qt::ForegroundRole).value<QColor>(), ColorFromTColor(32768));
        // A digit list counts as 0; the first two columns keep the grid's colour.
        EXPECT_EQ(rows->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), ColorFromTColor(128));
        EXPECT_FALSE(rows->index(0, 1).data(Qt::ForegroundRole).isValid());
        // The summary grid ends with six fixed statistic rows, and Total's value equals the 20
        // back-tested drawings.
        const QStringList summary = Column(form->DBGridEh1->model(), 0);
        EXPECT_EQ(summary.mid(summary.size() - 6),
                  (QStringList{"Total", "Max Frequency", "Min Frequency", "Max", "Min", "Average"}));
        EXPECT_EQ(Column(form->DBGridEh1->model(), 1).at(summary.size() - 6), QStringLiteral("20"));
        // The first series holds one point per back-tested drawing.
        const auto* series = static_cast<QLineSeries*>(form->comChart2->chart()->series().front());
        EXPECT_EQ(series->count(), 20);
        // Every drawing charted lies on the horizontal axis, not only the first two.
        const auto* across =
            qobject_cast<QValueAxis*>(form->comChart2->chart()->axes(Qt::Horizontal).value(0));
        ASSERT_NE(across, nullptr);
        EXPECT_LE(across->min(), series->at(0).x());
        EXPECT_GE(across->max(), series->at(19).x());

        // Predict from the ten newest drawings.
        form->RzPageControl->setCurrentIndex(1);
        EXPECT_TRUE(form->addRzBitBtn->isVisible());
        form->formulaComboBox->setCurrentIndex(0);
        form->BitBtnBuild->click();
        EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Congratulations!"));
        const QStringList memo = form->RzMemo->toPlainText().split(u'\n');
        // There is one memo line per position of a three-digit game.
        ASSERT_EQ(memo.size(), 3);
        EXPECT_EQ(memo[0], QStringLiteral("Position 1 Prediction Numbers: 0 1 2 "));

        // Add to Panel hands the digits to the main window and, on No, stays open.
        program.Prompts().QueueButton(Prompter::No);
        form->addRzBitBtn->click();
        EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Information!"));
        // Position 1's predicted digits reach g_PositionDigits[0] as separate strings.
        EXPECT_EQ(g_PositionDigits[0], (QStringList{"0", "1", "2"}));
        EXPECT_TRUE(form->isVisible());

        // A formula needing more drawings than the range allows stops at once, and the
        // last back-test's rows, chart and summary stay as they were.
        form->formulaComboBox->setCurrentIndex(1);
        // Switching to page 2 reruns the back-test. Only drawings 1 to 15 precede the range, fewer
        // than the 20 that formula 1 requires, so the message appears and the earlier results
        // remain.
        form->RzPageControl->setCurrentIndex(2);
        EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Drawings data must >=20."));
        EXPECT_EQ(DataMod->tmpValidation->RecordCount(), 20);
        EXPECT_EQ(rows->rowCount(), 20);
        EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("1/16/2024"));
        EXPECT_EQ(series->count(), 20);
        EXPECT_EQ(Column(form->DBGridEh1->model(), 0), summary);
    });
    // The settings are written on close, and Formulaindex keeps the last choice, 1, even though
    // its back-test stopped.
    IniFile ini(folder.File(QStringLiteral("Current_Set.ini")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("LotteryParam"), QStringLiteral("Formulaindex"), -1), 1);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("LotteryParam"), QStringLiteral("signRadioButton"), false));
    // Trimmed because the first memo line ends in a blank.
    EXPECT_EQ(ini.ReadString(QStringLiteral("LotteryParam"), QStringLiteral("Pre"), QString()).trimmed(),
              QStringLiteral("Position 1 Prediction Numbers: 0 1 2"));

    // The next opening restores sign mode and the memo, but starts on the last 20 drawings.
    WithWindow([&](TPredictionForm* form) {
        EXPECT_TRUE(form->signRadioButton->isChecked());
        EXPECT_TRUE(form->signComboBox->isEnabled());
        EXPECT_EQ(form->signComboBox->currentText(), QStringLiteral("c"));
        // From is not restored from the settings; it is again index 15, the last 20 of 35
        // drawings.
        EXPECT_EQ(form->fromComboBox->currentIndex(), 15);
        EXPECT_TRUE(
            form->RzMemo->toPlainText().startsWith(QStringLiteral("Position 1 Prediction Numbers: 0 1 2")));
        // The mark on digit 7 comes back from Num_Dis_Next.nxt.
        EXPECT_EQ(form->distributingDBGridEh->model()->index(20, 2 + 7).data().toString(),
                  QStringLiteral("7"));
        // Clearing the marks empties the file as well, as the check after closing shows.
        form->ClearNextDrawingsNumbers1->trigger();
        EXPECT_EQ(form->distributingDBGridEh->model()->index(20, 2 + 7).data().toString(),
                  QStringLiteral("="));
    });
    EXPECT_EQ(folder.Read(QStringLiteral("Test Pick/Num_Dis_Next.nxt")), QByteArray());
}

TEST_F(PredictionFormTest, SideDialogsExportAndRestyleTheTrendGrid)
{
    // Twelve drawings are fewer than the range of 20.
    Start(12);
    WithWindow([&](TPredictionForm* form) {
        // Fewer than 20 drawings: From starts empty and the grid holds only the Next Drawing row.
        EXPECT_EQ(form->fromComboBox->currentIndex(), -1);
        EXPECT_EQ(form->LabelTotal->text(), QStringLiteral("Total Drawings: 0"));
        EXPECT_EQ(form->distributingDBGridEh->model()->rowCount(), 1);
        // Index 9 selects drawing 10, so the grid holds drawings 10 to 12 plus Next Drawing: 4
        // rows.
        form->fromComboBox->setCurrentIndex(9);
        EXPECT_EQ(form->distributingDBGridEh->model()->rowCount(), 4);

        // Queued before the export click so it runs while the export dialog is open, and
        // exportForm must already be set by then.
        QTimer::singleShot(0, form, [&] {
            ASSERT_NE(exportForm, nullptr);
            exportForm->txtRadioButton->setChecked(true);
            // The queued name answers the file prompt, and the written file gains the .txt
            // extension that the check below reads.
            program.Prompts().QueueFile(folder.File(QStringLiteral("trend")));
            exportForm->RzBitBtn2->click();
        });
        form->expSpeedButton->click();
        EXPECT_TRUE(folder.Read(QStringLiteral("trend.txt")).contains("Next Drawing"));

        // Both buttons of the display dialog are clicked in turn; the colours the grid then
        // reports are checked below.
        QTimer::singleShot(0, form, [&] {
            ASSERT_NE(drdisForm, nullptr);
            drdisForm->RzBitBtn1->click();
            drdisForm->RzBitBtn2->click();
        });
        form->setSpeedButton->click();
        // Font colour 255 is applied to the grid and is also saved under DBGridEh-Font-Color.
        EXPECT_EQ(form->TrendLook().fontColor, ColorFromTColor(255));
        EXPECT_EQ(form->TrendLook().color, ColorFromTColor(14286847));
    });
    IniFile ini(folder.File(QStringLiteral("Current_Set.ini")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("LotteryParam"), QStringLiteral("DBGridEh-Font-Color"), -1),
              255);
}

TEST_F(PredictionFormTest, FourPositionGameShowsTheFourthBlockAndColumn)
{
    // In a four-digit game, drawing i has the digits i, 2i, 3i and 4i mod 10.
    Start(25, 4);
    WithWindow([&](TPredictionForm* form) {
        EXPECT_EQ(form->LabelTotal->text(), QStringLiteral("Total Drawings: 20"));
        // The four blocks of ten run from column 2 to column 41.
        EXPECT_FALSE(form->distributingDBGridEh->isColumnHidden(41));
        EXPECT_TRUE(form->distributingDBGridEh->isColumnHidden(42));
        // Only 5 drawings lie before the range: the back-test stops with the message.
        form->RzPageControl->setCurrentIndex(2);
        // With 25 drawings, only drawings 1 to 5 precede a range of 20, fewer than the 10 the
        // formula needs.
        EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Drawings data must >=10."));
        // Index 10 starts the range at drawing 11, which leaves ten earlier drawings.
        form->fromComboBox->setCurrentIndex(10);
        form->BitBtnBuild->click();
        QAbstractItemModel* rows = form->validationDBGridEh->model();
        // A fourth prediction column raises the count from 7 to 8, and Pos4 lands at column 5.
        EXPECT_EQ(rows->columnCount(), 8);
        EXPECT_EQ(rows->headerData(5, Qt::Horizontal).toString(), QStringLiteral("PerdictionPos4"));
        // The range holds drawings 11 to 25, which makes 15 rows.
        ASSERT_EQ(rows->rowCount(), 15);
        // Drawing 11 gives 11, 22, 33 and 44 mod 10, which is 1 2 3 4.
        EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("1 2 3 4"));
    });
}

} // namespace
