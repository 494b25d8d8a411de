#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/progress_form.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/shell.h"
#include "platform/text_lines.h"
#include "statistics/statistic_form.h"
#include "statistics/statistic_pages.h"
#include "support/gui_fixture.h"
#include "support/recording_shell.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineSeries>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>

namespace {

// A history of n drawings dated 1/1/2024 on, the digits of drawing i being i, 2i and
// 3i modulo 10, and a bonus number.
QByteArray History(int n)
{
    QByteArray text;
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("%1/%2/2024 %3 %4 %5 %6\r\n")
                    .arg((i - 1) / 28 + 1)
                    .arg((i - 1) % 28 + 1)
                    .arg(i % 10)
                    .arg(2 * i % 10)
                    .arg(3 * i % 10)
                    .arg(i % 7)
                    .toUtf8();
    return text;
}

int StatisticWindowCount()
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        count += qobject_cast<TstatisticForm*>(w) && w->isVisible() ? 1 : 0;
    return count;
}

QStringList TableRow(int row, Query* q = DataMod->tmpStatistic)
{
    QStringList fields;
    for (int c = 0; c < q->FieldCount(); ++c)
        fields << q->Cell(row, c).toString();
    return fields;
}

// The points of a page's chart.
int ChartPoints(TstatisticForm* form, int page)
{
    const QList<QAbstractSeries*> series = form->PageChart(page)->chart()->series();
    return series.isEmpty() ? -1 : static_cast<int>(static_cast<QLineSeries*>(series.front())->count());
}

class StatisticFormTest : public ::testing::Test
{
protected:
    void Start(int drawings)
    {
        folder.Write(QStringLiteral("Drawings/Test_Pick-3.dat"), History(drawings));
        ChooseLottery(folder, QStringLiteral("Test Pick-3"), 3, QStringLiteral("Test_Pick-3.dat"), 1);
        window = program.Start();
    }
    void Run(const char* menuItem)
    {
        QAction* item = window->findChild<QAction*>(QString::fromLatin1(menuItem));
        ASSERT_NE(item, nullptr) << menuItem;
        item->trigger();
        QApplication::processEvents();
    }
    void TearDown() override { CloseStatisticForm(); }

    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

TEST_F(StatisticFormTest, OpensOnceOnTheChosenPageWithTheLastThirtyDrawings)
{
    Start(100);
    Run("OddEvenAnalyze1");
    TstatisticForm* form = statisticForm;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(g_StatisticFormOpen, 1);
    EXPECT_EQ(form->RzPageControl->currentIndex(), kPageOddEven);
    EXPECT_EQ(form->fromComboBox->currentText(), QStringLiteral("3/15/2024")); // drawing 71
    EXPECT_EQ(form->toComboBox->currentText(), QStringLiteral("4/16/2024"));   // drawing 100
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 30 Drawings"));
    // Positions 1 to 4 offered, the drawn ones ticked.
    ASSERT_EQ(form->seposCheckList->count(), 4);
    EXPECT_EQ(form->seposCheckList->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(g_ContainPositions, (std::vector<int>{1, 2, 3}));
    // Drawing 71 is "1 2 3 1": odd 1 and 3, even 2.
    EXPECT_EQ(DataMod->tmpStatistic->TableName(), QStringLiteral("OddEven"));
    EXPECT_EQ(TableRow(0), (QStringList{"3/15/2024", "1 2 3 1", "1 3 ", "2 ", "2", "1", "4", "2", "101"}));

    // A second command reuses the window and shows its own page.
    Run("SumAnalyze1");
    EXPECT_EQ(statisticForm, form);
    EXPECT_EQ(StatisticWindowCount(), 1);
    EXPECT_EQ(form->RzPageControl->currentIndex(), kPageSum);
    EXPECT_EQ(TableRow(0), (QStringList{"3/15/2024", "1 2 3 1", "6", "0", "6", "4", "2", "5", "6"}));

    // The Chart button charts the selected column and lists its values in tmp: totals
    // 6, 12, 18, 14, 10, 16, 12, 18, 24, 0 three times over.
    form->SelectColumn(kPageSum, 2);
    form->BtnInsertImage->click();
    EXPECT_EQ(ChartPoints(form, kPageSum), 30);
    EXPECT_EQ(form->PageChart(kPageSum)->chart()->title(), QStringLiteral("Sum Analyze (Total_Sum)"));
    Query* tmp = DataMod->tmpQuery;
    ASSERT_EQ(tmp->RecordCount(), 8 + 6);
    EXPECT_EQ(TableRow(0, tmp).mid(0, 6), (QStringList{"0", "3", "10.00%", "9-9", "9.00", "0"}));
    EXPECT_EQ(TableRow(3, tmp).mid(0, 3), (QStringList{"12", "6", "20.00%"}));
    EXPECT_EQ(TableRow(8, tmp).mid(0, 3), (QStringList{"Total", "30", "100%"}));
    EXPECT_EQ(TableRow(13, tmp).mid(0, 2), (QStringList{"Average", "12.50"}));
    EXPECT_TRUE(form->ValueGrid(kPageSum)->isColumnHidden(6));
    // A click on the numbers column changes neither.
    form->SelectColumn(kPageSum, 1);
    form->BtnInsertImage->click();
    EXPECT_EQ(tmp->RecordCount(), 14);

    // Closing ends it; the next command opens a new one.
    form->BtnExit->click();
    QApplication::processEvents();
    EXPECT_EQ(g_StatisticFormOpen, 0);
    EXPECT_EQ(StatisticWindowCount(), 0);
    Run("ACAnalyze1");
    EXPECT_EQ(StatisticWindowCount(), 1);
    EXPECT_EQ(statisticForm->RzPageControl->currentIndex(), kPageAC);
    EXPECT_EQ(TableRow(0)[2], QStringLiteral("2"));

    // Chart/Graph on a closed window opens it on "Base" charting its first measure column.
    statisticForm->close();
    QApplication::processEvents();
    Run("ChartGraph1");
    ASSERT_NE(statisticForm, nullptr);
    EXPECT_EQ(statisticForm->RzPageControl->currentIndex(), kPageBase);
    EXPECT_EQ(statisticForm->SelectedColumn(kPageBase), 2);
    EXPECT_EQ(statisticForm->PageChart(kPageBase)->chart()->title(), QStringLiteral("Base (Units_0_Count)"));
    // Drawings 80, 90 and 100 hold three 0s, 75, 85 and 95 one, the others none.
    EXPECT_EQ(TableRow(0, tmp).mid(0, 3), (QStringList{"0", "24", "80.00%"}));
}

TEST_F(StatisticFormTest, ValueTableGoesByNumberAndEveryRecomputeStartsItAfresh)
{
    // Four-position drawings whose sums run from 33 down to 2.
    QByteArray history;
    for (int sum = 33, day = 1; sum >= 2; --sum, ++day) {
        QString line = QStringLiteral("1/%1/2024").arg(day);
        for (int p = 0, left = sum; p < 4; ++p, left -= std::min(left, 9))
            line += QStringLiteral(" %1").arg(std::min(left, 9));
        history += line.toLatin1() + "\r\n";
    }
    folder.Write(QStringLiteral("Drawings/Test_Pick-4.dat"), history);
    ChooseLottery(folder, QStringLiteral("Test Pick-4"), 4, QStringLiteral("Test_Pick-4.dat"));
    window = program.Start();
    Run("SumAnalyze1");
    TstatisticForm* form = statisticForm;
    ASSERT_NE(form, nullptr);
    form->fromComboBox->setCurrentIndex(0);
    ASSERT_EQ(form->totalLabel->text(), QStringLiteral("Total: 32 Drawings"));
    form->SelectColumn(kPageSum, 2);
    form->BtnInsertImage->click();
    Query* tmp = DataMod->tmpQuery;
    ASSERT_EQ(tmp->RecordCount(), 32 + 6);
    EXPECT_EQ(TableRow(0, tmp)[0], QStringLiteral("2"));
    EXPECT_EQ(TableRow(8, tmp)[0], QStringLiteral("10"));
    EXPECT_EQ(TableRow(31, tmp)[0], QStringLiteral("33"));
    EXPECT_EQ(TableRow(35, tmp).mid(0, 2), (QStringList{"Max", "33"}));
    EXPECT_EQ(TableRow(36, tmp).mid(0, 2), (QStringList{"Min", "2"}));

    // Another page that draws no distribution of its own shows none, not the Sum's.
    Run("OddEvenAnalyze1");
    EXPECT_EQ(tmp->RecordCount(), 0);
    EXPECT_EQ(ChartPoints(form, kPageOddEven), -1);
    // A recompute of the Sum page on its numbers column empties its chart too.
    Run("SumAnalyze1");
    ASSERT_EQ(ChartPoints(form, kPageSum), 32);
    form->SelectColumn(kPageSum, 1);
    form->fromComboBox->setCurrentIndex(1);
    EXPECT_EQ(ChartPoints(form, kPageSum), -1);
    EXPECT_EQ(tmp->RecordCount(), 0);
}

TEST_F(StatisticFormTest, RecomputesWhenTheRangeOrThePositionsChange)
{
    Start(100);
    Run("DrawingsNumber1");
    TstatisticForm* form = statisticForm;
    ASSERT_NE(form, nullptr);

    form->fromComboBox->setCurrentIndex(95);
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 5 Drawings"));
    form->toComboBox->setCurrentIndex(97);
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 3 Drawings"));
    form->toComboBox->setCurrentIndex(95); // From equal to To: that one drawing
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 1 Drawings"));
    form->toComboBox->setCurrentIndex(10); // before From: no drawing
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 0 Drawings"));
    form->toComboBox->setCurrentIndex(99);
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 5 Drawings"));

    // Positions 1 and 3, then an untick that would leave one is refused.
    form->seposCheckList->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(g_ContainPositions, (std::vector<int>{1, 3}));
    EXPECT_EQ(TableRow(0).mid(2, 3), (QStringList{"6", "8", ""})); // drawing 96 is "6 2 8 5"
    const QHeaderView* header = form->drawingsDBGridEh->horizontalHeader();
    EXPECT_FALSE(header->isSectionHidden(3));
    EXPECT_TRUE(header->isSectionHidden(4));
    EXPECT_TRUE(header->isSectionHidden(16));
    form->seposCheckList->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(form->seposCheckList->item(0)->checkState(), Qt::Checked);
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Contain Positions must >=2. "));
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Tip"));
    EXPECT_EQ(g_ContainPositions, (std::vector<int>{1, 3}));

    // The Switch menu reaches every page; Drawings Distributing shows three blocks.
    form->SwitchItems[kPageDrawingsDistributing]->trigger();
    EXPECT_EQ(form->RzPageControl->currentIndex(), kPageDrawingsDistributing);
    EXPECT_EQ(TableRow(0)[2 + 6], QStringLiteral("6"));
    EXPECT_EQ(TableRow(0)[2 + 18], QStringLiteral("8"));
    const QHeaderView* blocks = form->distributingDBGridEh->horizontalHeader();
    EXPECT_FALSE(blocks->isSectionHidden(31));
    EXPECT_TRUE(blocks->isSectionHidden(32));
    EXPECT_EQ(form->distributingDBGridEh->model()->headerData(15, Qt::Horizontal).toString(),
              QStringLiteral("3"));

    // The Divided page shows the remainder counts of its divisor only.
    form->SwitchItems[kPageDivided]->trigger();
    const QHeaderView* residues = form->divDBGridEh->horizontalHeader();
    EXPECT_FALSE(residues->isSectionHidden(5));
    EXPECT_TRUE(residues->isSectionHidden(6));
    EXPECT_TRUE(residues->isSectionHidden(12));
    form->SelectDivisor(10);
    for (int c = 0; c < 13; ++c)
        EXPECT_FALSE(residues->isSectionHidden(c)) << c;

    // The report page refills the table computed before with the range alone.
    form->SwitchItems[kPageDrawingsDistributing]->trigger();
    form->SwitchItems[kPageHitsSkip]->trigger();
    EXPECT_EQ(g_AnalysisTable, QStringLiteral("DrawingsDistributing"));
    EXPECT_EQ(TableRow(0)[8], QString());
}

TEST_F(StatisticFormTest, EachAnalysisPageFillsItsMeasureColumns)
{
    Start(100);
    // The range is drawings 71 to 100; drawing 71 is "1 2 3 1", 72 "2 4 6 2", 73 "3 6 9 3".
    struct PageCase
    {
        const char* menuItem;
        int page;
        int row;
        int firstField;
        QStringList fields;
    };
    const PageCase cases[] = {
        {"ComprehensiveAnalyze1", kPageBase, 0, 12, {"2", "1"}}, // odd and even counts
        {"ComprehensiveAnalyze1", kPageBase, 1, 31, {"2", "1"}}, // AC and the repeat of the 2
        {"HotColdAnalyze1", kPageHotCold, 2, 2, {"2 1 3", "9 8 7", "4 6 0 5", "1", "1", "1"}},
        {"BeJoinedAnalyze1", kPageSuccessive, 0, 2, {"3", "1", "0", "0"}},
        {"ApartAnalyze1", kPageDistance, 0, 2, {"2", "1", "1", "1"}},
        {"IntervalAnalyze1", kPageRange, 0, 2, {"3", "0", "", ""}},
        {"ResidueAnalyze1", kPageDivided, 0, 2, {"111", "1", "1", "1", ""}},
        {"MultipleAnalyze1", kPageMultiple, 0, 2, {"00111", "0", "0", "1", "1", "1"}},
        {"SameTheTimeAppearCountAnalyze1", kPageAppearCount, 0, 0, {"0"}},
        {"DraingsAnalyze1", kPagePriorDrawings, 2, 2, {"1", "1", "0", "0", "0", "0", "0", "0"}},
    };
    for (const PageCase& c : cases) {
        Run(c.menuItem);
        ASSERT_EQ(statisticForm->RzPageControl->currentIndex(), c.page) << c.menuItem;
        EXPECT_EQ(TableRow(c.row).mid(c.firstField, c.fields.size()), c.fields) << c.menuItem;
        EXPECT_EQ(statisticForm->totalLabel->text(), QStringLiteral("Total: 30 Drawings")) << c.menuItem;
    }
    TstatisticForm* form = statisticForm;

    // Hot-Cold ends with the classes for the next drawing.
    Run("HotColdAnalyze1");
    ASSERT_EQ(DataMod->tmpStatistic->RecordCount(), 31);
    EXPECT_EQ(TableRow(30).mid(0, 2), (QStringList{"Next Drawing", " ============== "}));
    EXPECT_EQ(form->hotcoldDBGridEh->columnWidth(3), 270);

    // The Range page titles the groups it uses and hides the rest; four groups show all.
    Run("IntervalAnalyze1");
    const QAbstractItemModel* range = form->intervalDBGridEh->model();
    EXPECT_EQ(range->headerData(2, Qt::Horizontal).toString(), QStringLiteral("0-4"));
    EXPECT_EQ(range->headerData(3, Qt::Horizontal).toString(), QStringLiteral("5-9"));
    EXPECT_TRUE(form->intervalDBGridEh->isColumnHidden(4));
    EXPECT_TRUE(form->intervalDBGridEh->isColumnHidden(5));
    form->IntervalRzComboBox->setCurrentIndex(2);
    EXPECT_EQ(TableRow(0).mid(2), (QStringList{"1", "2", "0", "0"}));
    EXPECT_EQ(range->headerData(5, Qt::Horizontal).toString(), QStringLiteral("6-9"));
    EXPECT_FALSE(form->intervalDBGridEh->isColumnHidden(5));

    // The same-time page has a row per number, not per drawing.
    Run("SameTheTimeAppearCountAnalyze1");
    EXPECT_EQ(DataMod->tmpStatistic->RecordCount(), 10); // the digits 0 to 9
    EXPECT_EQ(TableRow(9)[0], QStringLiteral("9"));
    EXPECT_TRUE(form->appearDBGridEh->isColumnHidden(6));

    // The report page lists the digits' hits and skips over the range.
    Run("HitsSkip1");
    const QStringList report = form->HitsMemo->toPlainText().split(u'\n');
    ASSERT_GE(report.size(), 20);
    EXPECT_EQ(report[4], QStringLiteral("0(12 times), 2(12 times), 4(12 times), 6(12 times), 8(12 times), "
                                        "1(6 times), 3(6 times), 5(6 times), 7(6 times), 9(6 times)."));
    EXPECT_EQ(report[14],
              QStringLiteral("0(Current), 1(3), 2(4), 3(7), 4(2), 5(5), 6(2), 7(1), 8(1), 9(1)."));
    EXPECT_EQ(form->HitsMemo->textCursor().position(), 0);
    // Unticking a position narrows the report to the others.
    form->seposCheckList->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(form->HitsMemo->toPlainText().split(u'\n')[14].startsWith(
        QStringLiteral("0(Current), 1(9), 2(4), 3(7)")));
    EXPECT_NE(form->HitsMemo->toPlainText().split(u'\n')[4], report[4]);
}

TEST_F(StatisticFormTest, GridsColourTheirValuesZoomExportAndPrint)
{
    Start(100);
    Run("OddEvenAnalyze1");
    TstatisticForm* form = statisticForm;
    ASSERT_NE(form, nullptr);
    // Drawing 71 on Odd-Even: "1 3 ", "2 ", 2, 1, 4, 2, "101"; counts and sums take colours.
    const auto color = [](TDBGridEh* grid, int row, int column) {
        return grid->model()->index(row, column).data(Qt::ForegroundRole);
    };
    EXPECT_EQ(color(form->oddevenDBGridEh, 0, 4).value<QColor>(), ColorFromTColor(8388608)); // 2: navy
    EXPECT_EQ(color(form->oddevenDBGridEh, 0, 5).value<QColor>(), ColorFromTColor(32768));   // 1: green
    EXPECT_FALSE(color(form->oddevenDBGridEh, 0, 8).isValid()); // the pattern column is not coloured
    EXPECT_FALSE(color(form->oddevenDBGridEh, 0, 2).isValid());
    Run("SumAnalyze1");
    EXPECT_EQ(color(form->sumDBGridEh, 0, 3).value<QColor>(), ColorFromTColor(128)); // high sum 0: maroon
    EXPECT_FALSE(color(form->sumDBGridEh, 1, 2).isValid());                          // a total of 12
    // A share with its per cent sign counts as 0 in the value grid.
    form->SelectColumn(kPageSum, 2);
    form->BtnInsertImage->click();
    EXPECT_EQ(color(form->ValueGrid(kPageSum), 0, 2).value<QColor>(), ColorFromTColor(128));

    // Zoom by a fifth each way; Undo restores every grid, shown or not.
    form->BtnInsertRecord->click();
    form->BtnInsertRecord->click();
    EXPECT_EQ(form->hotcoldDBGridEh->font().pointSize(), 12);
    form->RzColorComboBox1->setCurrentIndex(2);
    EXPECT_EQ(form->apartDBGridEh->palette().color(QPalette::Base), ColorFromTColor(128));
    form->BtnUndo->click();
    for (TDBGridEh* grid : form->Grids()) {
        EXPECT_EQ(grid->font().pointSize(), 9) << grid->objectName().toStdString();
        EXPECT_EQ(grid->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(grid->palette().color(QPalette::Base), Qt::white) << grid->objectName().toStdString();
    }
    EXPECT_EQ(form->Grids().size(), 27u);
    EXPECT_EQ(form->RzColorComboBox1->currentText(), QStringLiteral("White"));
    form->BtnDeleteRecord->click();
    EXPECT_EQ(form->ValueGrid(kPagePriorDrawings)->font().pointSize(), 7);

    // The print shows the active page's table under the lottery's report title.
    const QString pdf = folder.File(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    form->PrintAnalysisTable(&printer);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString printed =
        QString::fromUtf8(p.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("\\s+")), " ");
    EXPECT_TRUE(printed.contains(QStringLiteral("Test Pick-3: Sum Analysis Report")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("3/15/2024 1 2 3 1 6 0 6 4 2 5 6"))) << printed.toStdString();

    RecordingShell desktop;
    form->BtnHelp->click();
    EXPECT_EQ(desktop.opened, QStringList{g_AppFolder + QStringLiteral("Manual.Chm")});
}

// Save writes what the page shows: the values of the column charted, the table itself
// while no column is charted or when the player works in it, and nothing, said so, where
// the page shows no row.
TEST_F(StatisticFormTest, SaveWritesTheGridInViewOrSaysThereIsNothingToSave)
{
    Start(100);
    Run("SumAnalyze1");
    TstatisticForm* form = statisticForm;
    ASSERT_NE(form, nullptr);
    int saves = 0;
    // The lines Save writes.
    const auto save = [&] {
        const QString file = folder.File(QStringLiteral("saved%1.txt").arg(++saves));
        program.Prompts().QueueFile(file);
        form->SaveGridToTxtT1->trigger();
        return QFileInfo::exists(file) ? LoadTextLines(file) : QStringList();
    };
    // Whether Save, asking for no file, said there is nothing to save.
    const auto refused = [&] {
        program.Prompts().Clear();
        form->SaveGridToTxtT1->trigger();
        const std::vector<ScriptedPrompter::Asked>& asked = program.Prompts().Log();
        return asked.size() == 1u && asked[0].kind == QStringLiteral("message") &&
               asked[0].text == QStringLiteral("There is nothing to save on this page.") &&
               asked[0].caption == QStringLiteral("Tip");
    };
    // Drawing 71 on the Sum page; the table's 30 drawings under their titles.
    const QString firstDrawing = QStringLiteral("3/15/2024\t1 2 3 1\t6\t0\t6");

    // No column charted yet: the value table is empty, the page's table is saved.
    form->setFocus();
    QStringList lines = save();
    ASSERT_EQ(lines.size(), 31);
    EXPECT_TRUE(lines[1].startsWith(firstDrawing)) << lines[1].toStdString();

    // A column charted: its values.
    form->SelectColumn(kPageSum, 2);
    form->BtnInsertImage->click();
    form->setFocus();
    lines = save();
    ASSERT_EQ(lines.size(), 1 + 8 + 6);
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("Total\t30\t100%"))) << lines[9].toStdString();
    // The player back in the table: the table.
    form->sumDBGridEh->setFocus();
    lines = save();
    ASSERT_EQ(lines.size(), 31);
    EXPECT_TRUE(lines[1].startsWith(firstDrawing)) << lines[1].toStdString();

    // A range of no drawing on a page without a chart shows no row: no file, and a word why.
    form->SwitchItems[kPageDrawingsDistributing]->trigger();
    form->toComboBox->setCurrentIndex(10); // before From
    ASSERT_EQ(form->totalLabel->text(), QStringLiteral("Total: 0 Drawings"));
    EXPECT_TRUE(refused());
    // The report page shows a report, which is no table.
    form->toComboBox->setCurrentIndex(99);
    Run("HitsSkip1");
    EXPECT_FALSE(form->HitsMemo->toPlainText().isEmpty());
    EXPECT_TRUE(refused());
}

// On a laptop screen (that of these tests) the page's table has the whole page while no
// column is charted; a chart makes room for itself and keeps the cell charted in sight;
// and every tab is in sight whole, whichever page is open.
TEST_F(StatisticFormTest, OnALaptopScreenTheTableHasThePageUntilAColumnIsCharted)
{
    Start(100);
    Run("SumAnalyze1");
    TstatisticForm* form = statisticForm;
    ASSERT_NE(form, nullptr);
    form->fromComboBox->setCurrentIndex(0);
    QApplication::processEvents();
    TDBGridEh* grid = form->sumDBGridEh;
    const QWidget* page = form->RzPageControl->currentWidget();
    const auto chartShown = [&] {
        return form->PageChart(kPageSum)->isVisible() && form->ValueGrid(kPageSum)->isVisible();
    };
    EXPECT_FALSE(form->PageChart(kPageSum)->isVisible());
    EXPECT_FALSE(form->ValueGrid(kPageSum)->isVisible());
    EXPECT_GE(grid->height(), page->height() - 8);
    EXPECT_GE(grid->width(), page->width() - 8);

    // A click on a sum low in the table: the chart comes, and the cell stays in sight.
    const QModelIndex cell = grid->model()->index(95, 2);
    grid->scrollTo(cell);
    grid->setCurrentIndex(cell);
    form->BtnInsertImage->click();
    QApplication::processEvents();
    EXPECT_TRUE(chartShown());
    EXPECT_EQ(ChartPoints(form, kPageSum), 100);
    EXPECT_LT(grid->height(), page->height() - 100);
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(cell)));
    // Another range charts the same column again; the numbers column charts nothing.
    form->fromComboBox->setCurrentIndex(50);
    EXPECT_TRUE(chartShown());
    form->SelectColumn(kPageSum, 1);
    form->fromComboBox->setCurrentIndex(60);
    QApplication::processEvents();
    EXPECT_FALSE(chartShown());
    EXPECT_GE(grid->height(), page->height() - 8);

    // Every tab whole and in sight, on the first page and on the last.
    const QTabBar* tabs = form->RzPageControl->tabBar();
    for (const int shown : {kPageBase, kPageHitsSkip, kPageAppearCount}) {
        form->RzPageControl->setCurrentIndex(shown);
        QApplication::processEvents();
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i)))
                << "page " << shown << ": tab " << tabs->tabText(i).toStdString() << " at "
                << tabs->tabRect(i).x() << ", the bar is " << tabs->width() << " wide";
    }
    EXPECT_EQ(tabs->tabText(kPageAppearCount), QStringLiteral("Same The Time Appear Count Analyze"));
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
}

TEST_F(StatisticFormTest, AShortHistoryStartsWithAllItsDrawings)
{
    // Two drawings share a date: the second of them is a drawing of its own.
    QByteArray history = History(12);
    history.replace("1/3/2024", "1/2/2024");
    folder.Write(QStringLiteral("Drawings/Test_Pick-3.dat"), history);
    ChooseLottery(folder, QStringLiteral("Test Pick-3"), 3, QStringLiteral("Test_Pick-3.dat"), 1);
    window = program.Start();
    window->BtnInsertImage->click();
    QApplication::processEvents();
    TstatisticForm* form = statisticForm;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->RzPageControl->currentIndex(), kPageBase);
    EXPECT_EQ(form->fromComboBox->currentIndex(), 0);
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 12 Drawings"));
    EXPECT_EQ(DataMod->tmpStatistic->RecordCount(), 12);
    form->fromComboBox->setCurrentIndex(2); // the second drawing dated 1/2/2024
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 10 Drawings"));
    EXPECT_EQ(TableRow(0)[1], QStringLiteral("3 6 9 3"));
    form->fromComboBox->setCurrentIndex(0);
    form->SwitchItems[kPageHitsSkip]->trigger();
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 12 Drawings"));
    form->SwitchItems[kPageBase]->trigger();

    // The chart command on an open window keeps its page.
    Run("ChartGraph1");
    EXPECT_EQ(StatisticWindowCount(), 1);
    EXPECT_EQ(form->RzPageControl->currentIndex(), kPageBase);
}

TEST_F(StatisticFormTest, ADrawingThatCannotBeReadEndsTheRunWithTheWindowUsable)
{
    QByteArray history = History(40);
    history.replace("2/10/2024 8 6 4 3", "2/10/2024 8 x 4 3"); // drawing 38
    folder.Write(QStringLiteral("Drawings/Test_Pick-3.dat"), history);
    ChooseLottery(folder, QStringLiteral("Test Pick-3"), 3, QStringLiteral("Test_Pick-3.dat"), 1);
    window = program.Start();
    window->BtnInsertImage->click();
    TstatisticForm* form = statisticForm;
    ASSERT_NE(form, nullptr);

    // The AC series reads the drawings with its progress dialog already up.
    // The failure is shown where it happened and does not travel through the signal.
    program.Prompts().Clear();
    form->RzPageControl->setCurrentIndex(kPageAC);
    ASSERT_EQ(program.Prompts().Log().size(), 1u);
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    // The message names the file and the line, so that the damaged drawing can be found.
    EXPECT_EQ(program.Prompts().Log()[0].text,
              QStringLiteral("'x' is not a valid integer value (line 38 of %1)").arg(g_DrawingsFile));
    EXPECT_TRUE(g_DrawingsFile.endsWith(QStringLiteral("Test_Pick-3.dat")));
    EXPECT_EQ(progresForm, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TprogresForm*>(w)) << "a progress dialog is left";
    EXPECT_TRUE(form->acDBGridEh->updatesEnabled());
    // The grid shows the range without measures.
    ASSERT_TRUE(DataMod->tmpStatistic->Active());
    EXPECT_EQ(DataMod->tmpStatistic->TableName(), QStringLiteral("ACA"));
    EXPECT_EQ(DataMod->tmpStatistic->RecordCount(), 30);
    EXPECT_EQ(TableRow(27), (QStringList{"2/10/2024", "8 x 4 3", ""}));

    // A range without the bad drawing computes again.
    form->fromComboBox->setCurrentIndex(38);
    EXPECT_EQ(form->totalLabel->text(), QStringLiteral("Total: 2 Drawings"));
    EXPECT_EQ(TableRow(0)[2], QStringLiteral("2")); // 9 8 7: distances 1, 2 and 1
}

} // namespace

TEST_F(StatisticFormTest, TheChartLabelsOnlyThePointsOfTheRangeItShows)
{
    // 100 drawings: the chart shows the last 50 points; the first 50 lie left of its range.
    Start(100);
    Run("OddEvenAnalyze1");
    TstatisticForm* form = statisticForm;
    ASSERT_NE(form, nullptr);
    form->fromComboBox->setCurrentIndex(0);
    form->SelectColumn(kPageOddEven, 4);
    form->BtnInsertImage->click();
    QApplication::processEvents();
    ASSERT_EQ(ChartPoints(form, kPageOddEven), 100);
    QChartView* view = form->PageChart(kPageOddEven);
    QChart* chart = view->chart();
    auto* series = static_cast<QLineSeries*>(chart->series().front());
    // Labels in a colour nothing else of the chart has.
    const QColor mark(255, 0, 255);
    series->setPointLabelsColor(mark);
    const QRectF plot = chart->plotArea();
    ASSERT_GT(plot.width(), 0);
    const QImage image = view->grab().toImage();
    const QPointF plotLeft = view->mapFromScene(chart->mapToScene(plot.topLeft()));
    // The label of the first point shown stands centred over the plot's left edge; any
    // label further left belongs to a point outside the range.
    const int room = QFontMetrics(series->pointLabelsFont()).horizontalAdvance(QStringLiteral("00"));
    int stray = 0;
    int labelled = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 160 || c.blue() < 160 || c.green() > 100)
                continue;
            ++(x < plotLeft.x() - room ? stray : labelled);
        }
    EXPECT_GT(labelled, 0); // the points of the range are labelled
    EXPECT_EQ(stray, 0) << "label pixels left of the plot, which begins at x " << plotLeft.x();
}
