/*
 * Starts the program on a temporary folder that holds one drawings file and a tickets file, then
 * drives the main window through a filter pass, a build, a project save and reopen, and a lottery
 * switch. After each step it checks that the page total, ticket total and position captions keep
 * one fixed wording. Modal dialogs are answered in two ways: replies queued on the harness
 * prompter, and timers that click buttons while the blocking call runs.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "filters/run/filter_report_form.h"
#include "lottery/lottery_form.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "support/gui_fixture.h"
#include "widgets/control_kit.h"

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The totals and the position captions are written by many commands: each must use the
// same wording, or the player sees one thing under two names.
TEST(MainWindowLabels, ReadTheSameAfterStartFilterBuildLoadAndSwitch)
{
    TempProgramFolder folder;
    folder.Write(QStringLiteral("Drawings/Sample_Pick-4.dat"), "9/28/2025 5 6 7 8\r\n9/29/2025 1 2 3 4\r\n");
    folder.Write(QStringLiteral("Data/Tickets.Txt"), "1k2k3k4ktw5k6k7k8ktw1k3k5k7ktwp");
    ProgramHarness program{folder};
    TfrmMaim* w = program.Start();
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-4"));

    const QRegularExpression pages(QStringLiteral("^Total: \\d+ Pages\\.$"));
    const QRegularExpression tickets(QStringLiteral("^Total: \\d+ Tickets\\.$"));
    const auto expectLabels = [&](const char* after) {
        EXPECT_TRUE(pages.match(w->LabelPage->text()).hasMatch())
            << after << ": " << w->LabelPage->text().toStdString();
        EXPECT_TRUE(tickets.match(w->LabelTotal->text()).hasMatch())
            << after << ": " << w->LabelTotal->text().toStdString();
        // Reads g_Match on every call, so four captions are checked when it is at least 4 and
        // three otherwise.
        for (int p = 0; p < (g_Match >= 4 ? 4 : 3); ++p)
            EXPECT_EQ(w->PositionLabels[p]->text().toStdString(),
                      QStringLiteral("Position %1:").arg(p + 1).toStdString())
                << after;
    };
    expectLabels("start");
    // The two drawings fit on exactly one page at start.
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 1 Pages."));

    // A pass of the Odd filter (two odd digits), its report closed, nothing deleted.
    w->UnselectAllFilters1Click();
    Query* rows = DataMod->QueFilters;
    for (int r = 0; r < rows->RecordCount(); ++r)
        if (rows->Cell(r, rows->FieldIndex(QStringLiteral("Condition_Tag"))).toString() ==
            QLatin1String("1")) {
            // Record numbers are 1-based, while Cell takes the 0-based row r.
            rows->SetRecNo(r + 1);
            rows->Edit();
            rows->SetFieldByName(QStringLiteral("Condition"), QStringLiteral("2"));
            rows->SetFieldByName(QStringLiteral("IncludePos"), QStringLiteral("1 2 3 4"));
            rows->Post();
            QAbstractItemModel* m = w->DBGridEhFBase->model();
            // Ticks the row's check box in grid column 1 through the model, as a user click would;
            // the test fails if the model refuses the change.
            ASSERT_TRUE(m->setData(m->index(r, 1), Qt::Checked, Qt::CheckStateRole));
        }
    w->ComboRight->setCurrentText(QStringLiteral("AND"));
    // Filtering shows its report as a modal dialog, which blocks click(); this timer runs inside
    // that dialog's event loop and cancels the report once it is the active modal widget.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (filterrepForm && QApplication::activeModalWidget() == filterrepForm)
            filterrepForm->BitBtnCnacel->click();
    });
    closer.start(20);
    // Must be queued before the click, because the question is asked during it.
    program.Prompts().QueueButton(Prompter::No); // "Delete all Filtered out lines ?"
    w->BitBtnFiltering->click();
    // Stopped so it cannot cancel any later dialog.
    closer.stop();
    ASSERT_EQ(program.Prompts().Log().back().text, QStringLiteral("Delete all Filtered out lines ?"));
    expectLabels("filter");

    w->BitBtnBuild->click();
    expectLabels("build");

    const QString project = folder.File(QStringLiteral("evening"));
    program.Prompts().QueueFile(project);
    w->BtnSave->click();
    // Opening the name plus ".pr2" only works if the save stored the file under that extension.
    program.Prompts().QueueFile(project + QStringLiteral(".pr2"));
    w->BtnOpen->click();
    ASSERT_EQ(program.Prompts().Log().back().text,
              QStringLiteral("Project has been opened from: ") + project + QStringLiteral(".pr2"));
    expectLabels("load");

    // The catalogue's "Sample Pick-3", row 0 of the sample games.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TLotteryForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->DBGridEhFBase->setCurrentIndex(form->LotterySource->index(0, 2));
        form->RzBitBtn2->click();
        // Uses the second button to close the form if the first left it open.
        if (form->isVisible())
            form->RzBitBtn3->click();
    });
    w->MnuWelcome->trigger();
    ASSERT_EQ(g_LotteryName, QStringLiteral("Sample Pick-3"));
    expectLabels("switch");
}

} // namespace
