// The main window's default conditions: the base filters' conditions taken from the
// last drawings of the history.
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/progress_form.h"
#include "filters/editing/default_conditions.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/sql_connection.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QFileInfo>
#include <QMenu>

void TfrmMaim::GenerateDefaultConditions(int n)
{
    if (!DataMod || !QFileInfo::exists(g_DrawingsFile))
        return;
    const QStringList lines = LoadDrawingLines(g_DrawingsFile);
    if (lines.isEmpty())
        return;
    // The Base Filters page shows the rows written; switching to it reloads the query
    // with the base filters, while an active page keeps the rows the query holds.
    if (RzPageControl2->currentIndex() != 0)
        RzPageControl2->setCurrentIndex(0);
    Query* q = DataMod->QueFilters;
    ProgressScope progress(this, q->RecordCount(),
                           QStringLiteral("Building filters default value now, please wait..."));
    // Everything is computed before the first row changes, and the rows are written in
    // one transaction: an error leaves every filter as it was.
    const DefaultConditions defaults = ReadingHistory(g_DrawingsFile, [&] {
        return ComputeDefaultConditions(lines, ComboDrawndata->currentIndex(), n, g_Match);
    });
    // The rolled-back table is the truth again after a failure: the grids show it.
    const auto showTable = [q] {
        q->Close();
        try {
            q->Open();
        } catch (...) {
            // The first error is the one to report.
        }
    };
    try {
        SqlTransaction transaction(q->ConnectionName());
        for (q->First(); !q->Eof(); q->Next()) {
            const int kind = StrToInt(q->FieldByName(QStringLiteral("Condition_Tag")));
            q->Edit();
            q->SetFieldByName(QStringLiteral("IncludePos"), defaults.IncludePos);
            if (const auto it = defaults.Conditions.find(kind); it != defaults.Conditions.end())
                q->SetFieldByName(QStringLiteral("Condition"), it->second);
            q->Post();
            progress.Step();
        }
        transaction.Commit();
    } catch (const EDatabaseError& e) {
        showTable();
        // A failing disk says only what the database said: the user learns which file.
        throw EDatabaseError(
            QStringLiteral("The default conditions cannot be stored in the table Filters of the database %1.\n%2")
                .arg(ConnectionTarget(q->ConnectionName()), e.Message()));
    } catch (...) {
        showTable();
        throw;
    }
    q->First();
}

void TfrmMaim::AddDefaultConditionItems(QMenu* menu)
{
    const auto item = [this, menu](const char* name, const QString& caption, void (TfrmMaim::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        ConnectCommand(a, &QAction::triggered, this, handler);
        return a;
    };
    Default1 = item("Default1", QStringLiteral("Generate Default Conditions - Previous 20 Drawings"),
                    &TfrmMaim::Default1Click);
    GenerateCurrentDrawingsCondition1 =
        item("GenerateCurrentDrawingsCondition1", QStringLiteral("Generate Current Drawings Condition"),
             &TfrmMaim::GenerateCurrentDrawingsCondition1Click);
    item("GenerateDefaultConditionLeast2Drawings1",
         QStringLiteral("Generate Default Conditions - Previous 2 Drawings"),
         &TfrmMaim::GenerateDefaultConditionLeast2Drawings1Click);
    item("GenerateDefaultConditionLeast3Drawings1",
         QStringLiteral("Generate Default Conditions - Previous 3 Drawings"),
         &TfrmMaim::GenerateDefaultConditionLeast3Drawings1Click);
    item("GenerateDefaultConditionLeast5Drawings1",
         QStringLiteral("Generate Default Conditions - Previous 5 Drawings"),
         &TfrmMaim::GenerateDefaultConditionLeast5Drawings1Click);
    // Its name says 20, its caption and count say 10.
    item("GenerateDefaultConditionLeast20Drawings1",
         QStringLiteral("Generate Default Conditions - Previous 10 Drawings"),
         &TfrmMaim::GenerateDefaultConditionLeast20Drawings1Click);
    item("GenerateDefaultConditionLeast30Drawings1",
         QStringLiteral("Generate Default Conditions - Previous 30 Drawings"),
         &TfrmMaim::GenerateDefaultConditionLeast30Drawings1Click);
    item("GenerateDefaultConditionTheLast50Drawings1",
         QStringLiteral("Generate Default Conditions - Previous 50 Drawings"),
         &TfrmMaim::GenerateDefaultConditionTheLast50Drawings1Click);
}

// The current-drawing item names the drawing whose measures it will write.
void TfrmMaim::PopupMenu2Popup()
{
    if (GenerateCurrentDrawingsCondition1)
        GenerateCurrentDrawingsCondition1->setText(QStringLiteral("Generate Current Drawings Conditions(") +
                                                   ComboDrawndata->currentText() + QStringLiteral(")"));
}

void TfrmMaim::Default1Click()
{
    GenerateDefaultConditions(20);
}
void TfrmMaim::GenerateCurrentDrawingsCondition1Click()
{
    GenerateDefaultConditions(1);
}
void TfrmMaim::GenerateDefaultConditionLeast2Drawings1Click()
{
    GenerateDefaultConditions(2);
}
void TfrmMaim::GenerateDefaultConditionLeast3Drawings1Click()
{
    GenerateDefaultConditions(3);
}
void TfrmMaim::GenerateDefaultConditionLeast5Drawings1Click()
{
    GenerateDefaultConditions(5);
}
void TfrmMaim::GenerateDefaultConditionLeast20Drawings1Click()
{
    GenerateDefaultConditions(10);
}
void TfrmMaim::GenerateDefaultConditionLeast30Drawings1Click()
{
    GenerateDefaultConditions(30);
}
void TfrmMaim::GenerateDefaultConditionTheLast50Drawings1Click()
{
    GenerateDefaultConditions(50);
}
