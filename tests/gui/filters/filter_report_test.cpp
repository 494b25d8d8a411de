/*
 * GUI tests of the filter report window, opened from the main window's menu after rows are
 * inserted straight into the FilterReport table. The first test checks that the window is not
 * modal and that it saves its grid as text, Excel and HTML, with file names answered through the
 * harness's queued prompts. The second checks the window's size and scrolling for a short and a
 * long report.
 */
#include "app/data_module.h"
#include "app/main_window.h"
#include "filters/run/filter_report_form.h"
#include "platform/query.h"
#include "support/gui_fixture.h"
#include "widgets/control_kit.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QScreen>

namespace {

TEST(FilterReportWindow, ShowsTheTableWithoutBlockingAndSavesItAsText)
{
    TempProgramFolder folder;
    ProgramHarness program(folder);
    TfrmMaim* w = program.Start();
    Query* q = DataMod->tmpQuery;
    q->Close();
    q->SetSQL(
        QStringLiteral("insert into FilterReport values ('1', 'Odd', '12'), ('', 'Total Tickets', '40')"));
    q->ExecSQL();

    w->ShowLastFilteringReport1->trigger();
    ASSERT_TRUE(filterrepForm);
    EXPECT_TRUE(filterrepForm->isVisible());
    EXPECT_FALSE(filterrepForm->isModal());
    EXPECT_EQ(filterrepForm->windowTitle(), QStringLiteral("Filters Report"));
    EXPECT_EQ(filterrepForm->RzPageControl1->tabText(0), QStringLiteral("Filters Report"));
    EXPECT_EQ(filterrepForm->DBGridEhFBase->model()->rowCount(), 2);

    // The queued name has no extension, and the saving code appends .txt, .xls or .html. The text
    // form is a header of field names followed by tab-separated rows, each ending in CRLF.
    program.Prompts().QueueFile(folder.File(QStringLiteral("report")));
    filterrepForm->SaveGridToTxtT1->trigger();
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Save As"));
    EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Txt File(*.txt)|*.txt"));
    EXPECT_EQ(folder.Read(QStringLiteral("report.txt")),
              QByteArray("Row_No\tFilter_Name\tTickets\r\n1\tOdd\t12\r\n\tTotal Tickets\t40\r\n"));
    program.Prompts().QueueFile(folder.File(QStringLiteral("report")));
    filterrepForm->SaveToExcel1->trigger();
    EXPECT_TRUE(folder.Read(QStringLiteral("report.xls")).contains("Total Tickets"));
    program.Prompts().QueueFile(folder.File(QStringLiteral("report")));
    filterrepForm->SaveGridToHtmlH1->trigger();
    EXPECT_TRUE(folder.Read(QStringLiteral("report.html")).contains("<td>Total Tickets</td>"));

    filterrepForm->BitBtnCnacel->click();
    EXPECT_FALSE(filterrepForm->isVisible());
}

// The report of a pass opens with its totals in sight on a laptop screen (that of these
// tests), for a few filters and for more than the screen has room for.
TEST(FilterReportWindow, OpensWithTheTotalsInSight)
{
    TempProgramFolder folder;
    ProgramHarness program(folder);
    TfrmMaim* w = program.Start();
    // Both rounds reuse one program. The table is emptied before each insert so the rounds do not
    // add up, giving the filters plus one separator and four totals, hence filters + 5 rows.
    for (const int filters : {6, 40}) {
        SCOPED_TRACE(filters);
        QString rows;
        for (int f = 1; f <= filters; ++f)
            rows += QStringLiteral("('%1', 'The Unit Number Sum', '%1'), ").arg(f);
        rows +=
            QStringLiteral("('======', '==========================================', '=================='), "
                           "('', 'Total Selected', '%1'), ('', 'Total Tickets', '1000'), "
                           "('', 'Total Passed', '600'), ('', 'Total Filtered Out', '400')")
                .arg(filters);
        Query* q = DataMod->tmpQuery;
        q->Close();
        q->SetSQL(QStringLiteral("delete from FilterReport"));
        q->ExecSQL();
        q->SetSQL(QStringLiteral("insert into FilterReport values ") + rows);
        q->ExecSQL();

        w->ShowLastFilteringReport1->trigger();
        ASSERT_TRUE(filterrepForm);
        // Lets pending show and layout events finish before the frame and cells are measured.
        QApplication::processEvents();
        EXPECT_TRUE(filterrepForm->screen()->availableGeometry().contains(filterrepForm->frameGeometry()));
        TDBGridEh* grid = filterrepForm->DBGridEhFBase;
        const int count = grid->model()->rowCount();
        ASSERT_EQ(count, filters + 5);
        // The last two rows are Total Passed and Total Filtered Out. Each must lie wholly inside
        // the grid's viewport, not merely partly scrolled into view.
        for (int row : {count - 2, count - 1}) {
            const QModelIndex total = grid->model()->index(row, 1);
            const QRect cell = grid->visualRect(total);
            EXPECT_TRUE(grid->viewport()->rect().contains(cell))
                << total.data().toString().toStdString() << " at " << cell.y() << ", the grid shows "
                << grid->viewport()->height() << " pixels";
        }
        // Every row in sight where the screen has room for them all.
        if (filters == 6)
            EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(0, 1))));
        filterrepForm->close();
    }
}

} // namespace
