// The main window's default conditions: the base filters' conditions taken from the
// last drawings of the history.
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/progress_form.h"
#include "filters/editing/default_conditions.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/sql_connection.h"
#include "widgets/control_kit.h"

#include <QFileInfo>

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
    const DefaultConditions defaults =
        ComputeDefaultConditions(lines, ComboDrawndata->currentIndex(), n, g_Match);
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
    } catch (...) {
        // The rolled-back table is the truth again: let the grids show it.
        q->Close();
        try {
            q->Open();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
    q->First();
}
