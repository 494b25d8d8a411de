// Start-up: the application, then the main window, then the data module, in that
// order; the main window loads the chosen lottery when it is first shown.
#include "app/data_module.h"
#include "app/main_window.h"
#include "app/program_changes.h"
#include "app/program_lock.h"
#include "change/saves_record.h"
#include "platform/prompter.h"
#include "widgets/application.h"
#include "widgets/desktop_shell.h"
#include "widgets/widget_prompter.h"

#include <QCoreApplication>
#include <stdexcept>

int main(int argc, char** argv)
{
    TrellisApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Trellisgram Generator"));
    WidgetPrompter widgetPrompter;
    SetPrompter(&widgetPrompter);
    DesktopShell desktopShell;
    SetShell(&desktopShell);
    // Before any file of the folder is read or written: a second copy leaves it alone.
    const QString appFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    ProgramFolderLock folderLock;
    if (!folderLock.TryLock(appFolder)) {
        widgetPrompter.MessageBox(folderLock.Problem(), QStringLiteral("Trellisgram Generator"), Prompter::Ok,
                                  Prompter::Icon::Warning);
        SetShell(nullptr);
        SetPrompter(nullptr);
        return 1;
    }
    int result = 0;
    try {
        // A change of several files that a kill cut short is completed, or undone, and
        // what a kill left behind is removed, before anything reads the folder; a change
        // that can be neither leaves every file alone and says why.
        QString notice;
        try {
            notice = TidyProgramFolderAtStart(appFolder);
        } catch (const std::exception& e) {
            ShowException(e);
            SetShell(nullptr);
            SetPrompter(nullptr);
            return 1;
        }
        // What the start did to an interrupted change, or why it waits, is said before
        // the window opens on the files it left.
        if (!notice.isEmpty())
            widgetPrompter.MessageBox(notice, QStringLiteral("Warning"), Prompter::Ok,
                                      Prompter::Icon::Warning);
        frmMaim = new TfrmMaim(nullptr, appFolder);
        DataMod = new TDataMod;
        try {
            DataMod->DataModuleCreate(frmMaim->AppFolder());
        } catch (const std::exception& e) {
            // Start-up goes on without the database; every later query reports it again.
            ShowException(e);
        }
        frmMaim->show();
        result = app.exec();
    } catch (const std::exception& e) {
        ShowException(e);
        result = 1;
    } catch (...) {
        // Whatever else escapes start-up is still reported, with no text of its own.
        ShowException(std::runtime_error(""));
        result = 1;
    }
    delete frmMaim;
    delete DataMod;
    // The saves record, kept empty between saves, goes with the program.
    SetSavesRecord(QString());
    SetShell(nullptr);
    SetPrompter(nullptr);
    return result;
}
