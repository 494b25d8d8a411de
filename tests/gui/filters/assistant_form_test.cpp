/*
 * GUI tests for the filter assistant window, opened from the base filter editor, the main window's
 * toolbar and its filter grid. The AssistantTest fixture writes a synthetic drawing history,
 * starts the program on it and offers helpers that run code inside the assistant while it is up.
 * Results are gathered inside that callback and checked once it returns. Most tests also check the
 * global g_AssistantDefaultValue, which carries the last proposal out to the caller.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "filters/editing/assistant_filter_form.h"
#include "filters/editing/assistant_value_charts.h"
#include "filters/editing/base_filters_form.h"
#include "filters/editing/condition_editor_launch.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "statistics/statistic_form.h"
#include "statistics/statistic_pages.h"
#include "support/gui_fixture.h"
#include "widgets/control_kit.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAbstractSeries>
#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QLineSeries>
#include <QMenu>
#include <QPrinter>
#include <QTimer>

namespace {

// Each test must call Start first; the helpers assume a running program and an open Filters query.
class AssistantTest : public ::testing::Test
{
protected:
    // A history of `count` drawings; drawing i (1-based) is "i%10 (i+1)%10 (i+2)%10 ...".
    void Start(int match, int count = 25, int bouns = 0)
    {
        QByteArray history;
        for (int i = 1; i <= count; ++i) {
            // Each line is a date followed by `match` numbers and ends in CRLF, so drawing i is
            // dated January i of 2024.
            QByteArray line = QStringLiteral("1/%1/2024").arg(i).toLatin1();
            for (int p = 0; p < match; ++p)
                line += ' ' + QByteArray::number((i + p) % 10);
            history += line + "\r\n";
        }
        // The history is written before the lottery is chosen and the program starts, so the
        // program reads it from the beginning.
        folder.Write(QStringLiteral("Drawings/Test.dat"), history);
        ChooseLottery(folder, QStringLiteral("Test Game"), match, QStringLiteral("Test.dat"), bouns);
        window = program.Start();
        ASSERT_TRUE(DataMod->QueFilters->Active());
    }
    // g_AssistantDefaultValue is a global that outlives the test, so a proposal one test leaves
    // must not reach the next.
    void TearDown() override { g_AssistantDefaultValue.clear(); }

    // Runs trigger; act runs while the assistant is up, which is then closed as by the
    // toolbar's Close (no effect when act closed it). False when no assistant opened.
    static bool WhileAssistantOpen(const std::function<void()>& trigger,
                                   const std::function<void(TassistantfilterForm*)>& act)
    {
        bool opened = false;
        // The zero-delay timer is queued before trigger. If trigger blocks in the assistant's own
        // event loop, it fires there; otherwise it fires at the processEvents below and finds no
        // form.
        QTimer::singleShot(0, [&] {
            TassistantfilterForm* form = assistantfilterForm;
            opened = form != nullptr;
            if (!form)
                return;
            act(form);
            // reject mirrors the toolbar's Close, so tests can check what that path leaves in
            // g_AssistantDefaultValue.
            form->reject(); // like the toolbar's Close; nothing more once act closed it
        });
        trigger();
        // This runs the queued timer when trigger returned without running an event loop. It keeps
        // the timer from firing later, in another test.
        QApplication::processEvents();
        return opened;
    }

    void StandOn(const QString& tag)
    {
        Query* q = DataMod->QueFilters;
        // This stops with the cursor on the first row of that tag. When none matches, the test
        // fails and the cursor is left past the last row.
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Condition_Tag")) == tag)
                return;
        FAIL() << "no row of kind " << tag.toStdString();
    }

    // The Filters rows as "tag:checked:condition", in table order.
    static QStringList FilterRows()
    {
        Query* q = DataMod->tmpQuery;
        // tmpQuery is shared, so it is closed before its SQL is replaced and closed again
        // afterwards.
        q->Close();
        q->SetSQL(QStringLiteral("select * from Filters"));
        q->Open();
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << q->FieldByName(QStringLiteral("Condition_Tag")) + QLatin1Char(':') +
                        q->FieldByName(QStringLiteral("Checked")) + QLatin1Char(':') +
                        q->FieldByName(QStringLiteral("Condition"));
        q->Close();
        return rows;
    }
    // A column of the assistant's value table.
    static QStringList ValueColumn(const TassistantfilterForm* a, int column)
    {
        // Column 0 holds the row labels: the values, then summary rows such as Total, Max, Min and
        // Average.
        const QAbstractItemModel* model = a->DBGridEhFBase->model();
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, column).data().toString();
        return texts;
    }
    static int ChartPoints(QChartView* view)
    {
        // The chart must hold at least one series. An empty series gives 0, which is how the
        // "nothing charted" cases read.
        QAbstractSeries* s = view->chart()->series().constFirst();
        if (auto* bars = qobject_cast<QBarSeries*>(s))
            return static_cast<int>(bars->barSets().constFirst()->count());
        // Any series that is not a bar series is taken to be a line series.
        return static_cast<int>(qobject_cast<QLineSeries*>(s)->count());
    }

    // folder is declared before program, so it is built first and can be handed to ProgramHarness.
    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

TEST_F(AssistantTest, BaseEditorTakesTheAcceptedProposal)
{
    // A game of four numbers plus one bonus, with 25 drawings.
    Start(4, 25, 1);
    StandOn(QStringLiteral("6"));
    DataMod->QueFilters->Edit();
    // The row is set to positions 1 and 2 with the condition "0-1", so the assistant opens with
    // those positions ticked. The stored condition also differs from any proposal, so a change to
    // it would show.
    DataMod->QueFilters->SetFieldByName(QStringLiteral("IncludePos"), QStringLiteral("1 2"));
    DataMod->QueFilters->SetFieldByName(QStringLiteral("Condition"), QStringLiteral("0-1"));
    DataMod->QueFilters->Post();
    const QString caption = DataMod->QueFilters->FieldByName(QStringLiteral("Condition_Caption"));

    QString title, count, from, to, proposal, titleOfChart, lineProposal, fieldAfterAccept, fieldAfterCancel;
    QStringList ticked, values, lineRows;
    int bars = 0, items = 0;
    bool lineShown = false;
    // This opens the base filter editor for the current row, runs act in it and then cancels it.
    // Cancelling means only the assistant's effect on the editor's field is seen, never a stored
    // row.
    const auto inEditor = [&](const std::function<void(TbasefiltersForm*)>& act) {
        QTimer::singleShot(0, [&] {
            TbasefiltersForm* editor = basefiltersForm;
            ASSERT_NE(editor, nullptr);
            act(editor);
            editor->BitBtnCnacel->click();
        });
        window->condDBEditEhEditButtons0Click();
        QApplication::processEvents();
    };
    inEditor([&](TbasefiltersForm* editor) {
        EXPECT_TRUE(WhileAssistantOpen([&] { editor->RzBitBtn1->click(); },
                                       [&](TassistantfilterForm* a) {
                                           title = a->windowTitle();
                                           items = a->seposCheckList->count();
                                           for (int i = 0; i < items; ++i)
                                               if (a->seposCheckList->item(i)->checkState() == Qt::Checked)
                                                   ticked << a->seposCheckList->item(i)->text();
                                           count = a->Label->text();
                                           from = a->fromComboBox->currentText();
                                           to = a->toComboBox->currentText();
                                           proposal = a->EditDefaultValue->text();
                                           titleOfChart = a->Chart->chart()->title();
                                           bars = ChartPoints(a->Chart);
                                           values = ValueColumn(a, 0);
                                           // The line chart: one point per drawing, the frequency rows added.
                                           a->RzToolButtonLine->click();
                                           lineShown = a->Chart2->isVisibleTo(a) && !a->Chart->isVisibleTo(a);
                                           lineRows = ValueColumn(a, 0);
                                           lineProposal = a->EditDefaultValue->text();
                                           // Twenty drawings in range, so the line chart has
                                           // twenty points.
                                           EXPECT_EQ(ChartPoints(a->Chart2), 20);
                                           a->BitBtnOkDefault->click();
                                       }));
        fieldAfterAccept = editor->filterEdit->text();
        // The second opening is closed with the assistant's own cancel button, which must leave
        // the editor's field alone.
        EXPECT_TRUE(WhileAssistantOpen([&] { editor->RzBitBtn1->click(); },
                                       [](TassistantfilterForm* a) { a->BitBtnCnacel->click(); }));
        fieldAfterCancel = editor->filterEdit->text();
    });

    EXPECT_EQ(title, QStringLiteral("Filters Assistant - ") + caption);
    // Four numbers plus one bonus give five position entries.
    EXPECT_EQ(items, 5);
    EXPECT_EQ(ticked, QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    // By default the range covers the newest 20 of the 25 drawings, so it starts at drawing 6.
    EXPECT_EQ(count, QStringLiteral("Total: 20 Drawings"));
    EXPECT_EQ(from, QStringLiteral("1/6/2024"));
    EXPECT_EQ(to, QStringLiteral("1/25/2024"));
    // Drawings 6 to 25 at positions 1 and 2: i%10 + (i+1)%10 gives 1, 3, ..., 17 and 9.
    EXPECT_EQ(proposal, QStringLiteral("1-17"));
    EXPECT_EQ(titleOfChart, QStringLiteral("Number Sum (Position: 1,2)"));
    // The sums are the odd numbers 1 to 17, nine distinct values, so nine bars.
    EXPECT_EQ(bars, 9);
    EXPECT_EQ(values.mid(0, 3), QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
    // The nine value rows are followed by the four summary rows.
    EXPECT_EQ(values.mid(9), QStringList({QStringLiteral("Total"), QStringLiteral("Max"),
                                          QStringLiteral("Min"), QStringLiteral("Average")}));
    EXPECT_TRUE(lineShown);
    EXPECT_TRUE(lineRows.contains(QStringLiteral("Max Frequency")));
    EXPECT_EQ(lineProposal, QStringLiteral("1-17"));
    EXPECT_EQ(fieldAfterAccept, QStringLiteral("1-17"));
    EXPECT_EQ(fieldAfterCancel, QStringLiteral("1-17")) << "Close(&C) leaves the field as it was";
    // On the editor path the proposal goes into the editor's field and the global is left empty.
    EXPECT_TRUE(g_AssistantDefaultValue.isEmpty());
    StandOn(QStringLiteral("6"));
    EXPECT_EQ(DataMod->QueFilters->FieldByName(QStringLiteral("Condition")), QStringLiteral("0-1"))
        << "only the editor's OK stores the proposal";
}

TEST_F(AssistantTest, SumsPageOpensTheNumberSumOverEveryPosition)
{
    // Only 12 drawings, fewer than the default range of 20, with three positions each.
    Start(3, 12);
    QString title, openCount, proposal, afterRange, afterUntick;
    QStringList ticked;
    std::vector<int> positionsAfterUntick;
    ASSERT_TRUE(WhileAssistantOpen([&] { window->assistantRzBitBtn2->click(); },
                                   [&](TassistantfilterForm* a) {
                                       title = a->windowTitle();
                                       for (int i = 0; i < a->seposCheckList->count(); ++i)
                                           if (a->seposCheckList->item(i)->checkState() == Qt::Checked)
                                               ticked << a->seposCheckList->item(i)->text();
                                       // Fewer than 20 drawings: the range starts at the first one.
                                       openCount = a->Label->text();
                                       proposal = a->EditDefaultValue->text();
                                       // This selects the earliest drawing and runs the change
                                       // handler. The range already starts there, so the proposal
                                       // stays 3-24.
                                       a->fromComboBox->setCurrentIndex(0);
                                       a->fromComboBoxChange();
                                       afterRange = a->EditDefaultValue->text();
                                       // Unticking the third position updates g_AssistantPositions
                                       // and the proposal straight away, without a handler call
                                       // from the test.
                                       a->seposCheckList->item(2)->setCheckState(Qt::Unchecked);
                                       positionsAfterUntick = g_AssistantPositions;
                                       afterUntick = a->EditDefaultValue->text();
                                       EXPECT_EQ(a->Label->text(), QStringLiteral("Total: 12 Drawings"));
                                   }));
    EXPECT_EQ(title, QStringLiteral("Filters Assistant - Number Sum"));
    EXPECT_EQ(ticked, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(openCount, QStringLiteral("Total: 12 Drawings"));
    EXPECT_EQ(proposal, QStringLiteral("3-24"));
    // Sums of i%10, (i+1)%10, (i+2)%10 for i = 1..12: from 3 (i = 10) to 24 (i = 7).
    EXPECT_EQ(afterRange, QStringLiteral("3-24"));
    EXPECT_EQ(positionsAfterUntick, std::vector<int>({1, 2}));
    // i%10 + (i+1)%10 for i = 1..12 runs from 1 (i = 10) to 17 (i = 8).
    EXPECT_EQ(afterUntick, QStringLiteral("1-17"));
    // Closing by the toolbar leaves the last proposal for the caller.
    EXPECT_EQ(g_AssistantDefaultValue, QStringLiteral("1-17"));
}

TEST_F(AssistantTest, LeavesAnOpenStatisticsWindowsValueTableAlone)
{
    // With 40 drawings, the statistics window has data beyond the default range.
    Start(3, 40);
    TstatisticForm* statistics = OpenStatisticForm(window, kPageSum);
    ASSERT_NE(statistics, nullptr);
    // Selecting column 2 and inserting the image fills the statistics grid, including its "Max
    // Frequency" row.
    statistics->SelectColumn(kPageSum, 2);
    statistics->BtnInsertImage->click();
    const QAbstractItemModel* grid = statistics->ValueGrid(kPageSum)->model();
    const auto firstColumn = [grid] {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->index(r, 0).data().toString();
        return texts;
    };
    // This snapshot is compared after the assistant has built its own table.
    const QStringList before = firstColumn();
    ASSERT_TRUE(before.contains(QStringLiteral("Max Frequency")));

    QStringList assistantRows;
    ASSERT_TRUE(WhileAssistantOpen([&] { window->assistantRzBitBtn2->click(); },
                                   [&](TassistantfilterForm* a) {
                                       a->fromComboBox->setCurrentIndex(0);
                                       a->fromComboBoxChange();
                                       assistantRows = ValueColumn(a, 0);
                                   }));
    EXPECT_TRUE(assistantRows.contains(QStringLiteral("Max"))) << "the assistant had its own rows";
    // The statistics grid must read exactly as before the assistant opened.
    EXPECT_EQ(firstColumn(), before);
    CloseStatisticForm();
}

TEST_F(AssistantTest, DigitPlacesAndKindsWithoutChart)
{
    Start(3);
    QString title, proposal;
    bool listShown = true;
    QStringList rows;
    ASSERT_TRUE(
        WhileAssistantOpen([&] { window->OpenFilterAssistant(101, QStringLiteral(" - Position 1"), {}); },
                           [&](TassistantfilterForm* a) {
                               title = a->windowTitle();
                               listShown = a->seposCheckList->isVisibleTo(a) || a->Label3->isVisibleTo(a);
                               proposal = a->EditDefaultValue->text();
                               rows = ValueColumn(a, 0);
                           }));
    EXPECT_EQ(title, QStringLiteral("Hundred"));
    EXPECT_FALSE(listShown);
    // The hundreds place of a three-position game is the first number: drawings 6..25.
    EXPECT_EQ(proposal, QStringLiteral("0-9"));
    // Ten digit rows plus the four summary rows.
    EXPECT_EQ(rows.size(), 10 + 4);

    // The grid's double click on a kind without a chart: nothing charted, and the
    // proposal an earlier opening left for another filter is neither shown nor handed back.
    g_AssistantDefaultValue = QStringLiteral("2-7");
    QModelIndex cell;
    // Each row is made current in turn to read its tag. The last row tagged "41" wins, and the
    // cursor ends on the grid's last row.
    for (int r = 0; r < window->DBGridEhFBase->model()->rowCount(); ++r) {
        DataMod->QueFilters->SetRecNo(r + 1);
        if (DataMod->QueFilters->FieldByName(QStringLiteral("Condition_Tag")) == QLatin1String("41"))
            cell = window->DBGridEhFBase->model()->index(r, 0);
    }
    ASSERT_TRUE(cell.isValid());
    int points = -1;
    ASSERT_TRUE(WhileAssistantOpen([&] { window->DBGridEhFBaseDblClick(cell); },
                                   [&](TassistantfilterForm* a) {
                                       proposal = a->EditDefaultValue->text();
                                       rows = ValueColumn(a, 0);
                                       points = ChartPoints(a->Chart);
                                       a->BitBtnOkDefault->click();
                                   }));
    // Kind 41 has no chart: empty proposal, empty table, an empty series, and OK hands back
    // nothing.
    EXPECT_TRUE(proposal.isEmpty());
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(points, 0);
    EXPECT_TRUE(g_AssistantDefaultValue.isEmpty());
}

TEST_F(AssistantTest, DrawingTooShortForThePlaceIsReportedWithNothingCharted)
{
    // Start writes a four-number history. This test then overwrites that file.
    Start(4);
    // The newest drawing lost a number: the units place cannot be read from it.
    QByteArray history;
    for (int i = 1; i <= 20; ++i)
        history += QStringLiteral("1/%1/2024 1 2 3 4\r\n").arg(i).toLatin1();
    // Twenty full drawings plus a newer one with only three numbers, so the fourth place cannot be
    // read from it.
    folder.Write(QStringLiteral("Drawings/Test.dat"), history + "2/1/2024 5 6 7\r\n");
    g_AssistantDefaultValue = QStringLiteral("4");
    // The log is cleared so only prompts from this opening are counted.
    program.Prompts().Clear();
    QString proposal;
    QStringList rows;
    int points = -1;
    bool throwsAgain = false;
    ASSERT_TRUE(
        WhileAssistantOpen([&] { window->OpenFilterAssistant(103, QStringLiteral(" - Position 4"), {}); },
                           [&](TassistantfilterForm* a) {
                               proposal = a->EditDefaultValue->text();
                               rows = ValueColumn(a, 0);
                               points = ChartPoints(a->Chart);
                               try {
                                   // Asking for the line chart again, directly, throws ERangeError
                                   // rather than prompting.
                                   a->RzToolButtonLineClick();
                               } catch (const ERangeError&) {
                                   throwsAgain = true;
                               }
                           }));
    // One prompt, captioned "Error", from the failed first chart. The window still opens and is
    // left empty.
    ASSERT_EQ(program.Prompts().Log().size(), 1u) << "the failed first chart is reported, the window opens";
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(points, 0);
    EXPECT_TRUE(proposal.isEmpty());
    EXPECT_TRUE(g_AssistantDefaultValue.isEmpty());
    EXPECT_TRUE(throwsAgain);
}

TEST_F(AssistantTest, ChartPagesPictureAndPrint)
{
    // 120 drawings over four positions, so the line chart needs several pages.
    Start(4, 120);
    std::vector<int> linePages, barPages;
    const QString pictures = folder.File(QStringLiteral("chart"));
    ASSERT_TRUE(WhileAssistantOpen(
        [&] { window->assistantRzBitBtn2->click(); },
        [&](TassistantfilterForm* a) {
            a->fromComboBox->setCurrentIndex(0);
            a->fromComboBoxChange();
            a->RzToolButtonLine->click();
            // At 50 drawings a page, 120 drawings need 3 pages.
            EXPECT_EQ(AssistantChartPageCount(a->Chart2), 3) << "120 drawings, 50 a page";
            for (int i = 0; i < 3; ++i) {
                // Three right clicks from page 1 give 2, 3 and then 3 again, since paging stops at
                // the last page. The bar chart stays on page 1.
                a->BtnRightClick();
                linePages.push_back(AssistantChartPage(a->Chart2));
                barPages.push_back(AssistantChartPage(a->Chart));
            }
            // One left click from page 3 goes back to page 2.
            a->BtnLeftClick();
            linePages.push_back(AssistantChartPage(a->Chart2));

            // "chart" is saved as "chart.Bmp", and "chart.bmp" as "chart.bmp.Bmp", as the checks
            // below the callback show.
            program.Prompts().QueueFile(pictures);
            a->BtnSaveClick();
            program.Prompts().QueueFile(pictures + QStringLiteral(".bmp"));
            a->BtnSaveClick();
            // This is the size of the first picture, read before the attempt to replace it.
            const qint64 size = QFileInfo(pictures + QStringLiteral(".Bmp")).size();
            program.Prompts().Clear();
            // Saving to an existing file asks "Replace?". The queued No keeps the file as it was.
            program.Prompts().QueueFile(pictures + QStringLiteral(".Bmp"));
            program.Prompts().QueueButton(Prompter::No);
            a->BtnSaveClick();
            // Two log entries: the file choice, then the replace question.
            ASSERT_EQ(program.Prompts().Log().size(), 2u);
            EXPECT_EQ(program.Prompts().Log()[1].text, QStringLiteral("File exists replace it? "));
            EXPECT_EQ(program.Prompts().Log()[1].caption, QStringLiteral("Replace?"));
            EXPECT_GT(size, 0);

            // Printing goes to a PDF file, so the print path can be checked by file size without a
            // printer.
            a->Printer()->setOutputFormat(QPrinter::PdfFormat);
            a->Printer()->setOutputFileName(folder.File(QStringLiteral("chart.pdf")));
            a->BtnPrintClick();
        }));
    EXPECT_EQ(linePages, std::vector<int>({2, 3, 3, 2}));
    EXPECT_EQ(barPages, std::vector<int>({1, 1, 1})) << "the sums fit one page";
    EXPECT_TRUE(QFileInfo::exists(pictures + QStringLiteral(".Bmp")));
    EXPECT_TRUE(QFileInfo::exists(pictures + QStringLiteral(".bmp.Bmp")));
    EXPECT_GT(QFileInfo(folder.File(QStringLiteral("chart.pdf"))).size(), 0);
}

TEST_F(AssistantTest, FilterSetSavesAndLoadsTheWholeTable)
{
    Start(4);
    // The texts of the filter grid's popup menu, with "-" for separators.
    const QStringList menu = [&] {
        QStringList texts;
        for (QAction* a : window->PopupMenu2->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }();
    EXPECT_EQ(menu.mid(0, 6),
              QStringList({QStringLiteral("Select All Filters"), QStringLiteral("Unselect All Filters"),
                           QStringLiteral("-"), QStringLiteral("Save All Filters ..."),
                           QStringLiteral("Load All Filters..."), QStringLiteral("-")}));
    // SaveFilters2 is the third action of the Filters menu.
    EXPECT_EQ(window->MnuFilters->actions().at(2), window->SaveFilters2);

    // Every row is ticked and tag 6 gets "9-20", so the saved table differs from the start state.
    window->SelectAllFilters1Click();
    StandOn(QStringLiteral("6"));
    DataMod->QueFilters->Edit();
    DataMod->QueFilters->SetFieldByName(QStringLiteral("Condition"), QStringLiteral("9-20"));
    DataMod->QueFilters->Post();
    const QStringList saved = FilterRows();

    const QString sets = folder.File(QStringLiteral("My.Sets"));
    QDir().mkpath(sets);
    // The queued name has no extension; saving adds ".FLT".
    program.Prompts().QueueFile(sets + QStringLiteral("/Weekly"));
    window->SaveFilters1->trigger();
    EXPECT_TRUE(QFileInfo::exists(sets + QStringLiteral("/Weekly.FLT")));
    // The .FLT file is an empty marker. The table itself is written to a folder of the same name.
    EXPECT_EQ(QFileInfo(sets + QStringLiteral("/Weekly.FLT")).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(sets + QStringLiteral("/Weekly/Filters_Data.mdb")));

    // Unticking all rows and changing tag 6 again makes the current table differ from the saved
    // one.
    window->UnselectAllFilters1Click();
    StandOn(QStringLiteral("6"));
    DataMod->QueFilters->Edit();
    DataMod->QueFilters->SetFieldByName(QStringLiteral("Condition"), QStringLiteral("1"));
    DataMod->QueFilters->Post();
    ASSERT_NE(FilterRows(), saved);

    // Loading is done by choosing the marker file; the table comes from its folder.
    program.Prompts().QueueFile(sets + QStringLiteral("/Weekly.FLT"));
    window->LoadFilters1Click();
    EXPECT_EQ(FilterRows(), saved);
    EXPECT_TRUE(DataMod->QueFilters->Active()) << "the page shown selects its rows again";

    // A marker whose folder is gone: nothing changes.
    QDir(sets + QStringLiteral("/Weekly")).removeRecursively();
    window->UnselectAllFilters1Click();
    const QStringList before = FilterRows();
    program.Prompts().QueueFile(sets + QStringLiteral("/Weekly.FLT"));
    // The load must throw EFileError. Reaching the next line means it loaded without error.
    try {
        window->LoadFilters1Click();
        ADD_FAILURE() << "a missing set loads nothing";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Cannot find file:  ") + sets + QStringLiteral("/Weekly/Filters_Data.mdb"));
    }
    // The failed load leaves the table exactly as it was before.
    EXPECT_EQ(FilterRows(), before);
}

} // namespace
