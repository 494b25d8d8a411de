#include "app/data_module.h"
#include "app/main_window.h"
#include "filters/run/filter_report_form.h"
#include "platform/query.h"
#include "support/gui_fixture.h"
#include "widgets/control_kit.h"

#include <gtest/gtest.h>
#include <QAction>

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

} // namespace
