// The main window's filter sets: the whole working Filters table saved under a name
// ("Name.FLT" with the folder "Name/" beside it) and loaded back. Also where the
// Filters Assistant is made the window that the filter editors open.
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/progress_form.h"
#include "filters/editing/assistant_filter_form.h"
#include "filters/editing/condition_editor_launch.h"
#include "filters/editing/filter_sets.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "widgets/command_connect.h"

#include <QAction>
#include <QMenu>

namespace {

const QString kFilterSetFilter = QStringLiteral("Filters (*.FLT)|*.FLT");

} // namespace

void TfrmMaim::BuildFilterSetCommands()
{
    SetFiltersAssistantRunner(RunAssistantFilterForm);

    const auto item = [this](const char* name, const QString& caption, void (TfrmMaim::*handler)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        ConnectCommand(a, &QAction::triggered, this, handler);
        return a;
    };
    // The filter menu: after Select/Unselect and their separator, a group of its own.
    SaveFilters1 = item("SaveFilters1", QStringLiteral("Save All Filters ..."), &TfrmMaim::SaveFilters1Click);
    LoadFilters1 = item("LoadFilters1", QStringLiteral("Load All Filters..."), &TfrmMaim::LoadFilters1Click);
    PopupMenu2->insertAction(ClearFiltersValue1, SaveFilters1);
    PopupMenu2->insertAction(ClearFiltersValue1, LoadFilters1);
    PopupMenu2->insertSeparator(ClearFiltersValue1);

    // The main menu's "Filters(&F)": after "Unselect All Filters".
    SaveFilters2 = item("SaveFilters2", QStringLiteral("Save Filters ..."), &TfrmMaim::SaveFilters1Click);
    LoadFilters2 = item("LoadFilters2", QStringLiteral("Load Filters..."), &TfrmMaim::LoadFilters1Click);
    QAction* before = nullptr;
    for (QAction* a : MnuFilters->actions())
        if (a->text() == QLatin1String("Clear All Filter Condition"))
            before = a;
    MnuFilters->insertAction(before, SaveFilters2);
    MnuFilters->insertAction(before, LoadFilters2);
}

void TfrmMaim::SaveFilters1Click()
{
    const QString chosen =
        prompter().SaveFileName(QStringLiteral("Save Filters"), kFilterSetFilter, QString());
    if (chosen.isEmpty() || !DataMod)
        return;
    if (DataMod->QueFilters->Editing())
        DataMod->QueFilters->Post();
    QString note;
    {
        // A large set on a slow stick takes a while: it shows how far it has come.
        const DelayedProgressScope progress(this, QStringLiteral("Saving the filter set ") + chosen);
        note = SaveFilterSetFiles(*DataMod, g_AppFolder, FilterSetMarkerPath(chosen), m_changeFiles);
    }
    // The set is saved: only what the save could not tidy is told.
    if (!note.isEmpty())
        prompter().MessageBox(note, QStringLiteral("Tip"), Prompter::Ok, Prompter::Icon::Information);
}

void TfrmMaim::LoadFilters1Click()
{
    const QString chosen =
        prompter().OpenFileName(QStringLiteral("Load Filters"), kFilterSetFilter, QString());
    if (chosen.isEmpty())
        return;
    LoadFiltersFromFile(FilterSetDatabase(chosen));
}
