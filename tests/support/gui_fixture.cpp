/*
 * Starts and stops the program's main window and data module in tests, in the order main() does,
 * on a temporary folder. Stop resets the globals a run leaves behind so the next Start begins
 * afresh. ChooseLottery writes a Lottery_Set.ini that selects one lottery.
 */
#include "support/gui_fixture.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/program_changes.h"
#include "change/saves_record.h"
#include "widgets/application.h"

#include <QApplication>

ProgramHarness::ProgramHarness(TempProgramFolder& folder) : m_folder(folder) {}

ProgramHarness::~ProgramHarness()
{
    Stop();
    // The saves record kept at the start names this one's folder: not past its end.
    SetSavesRecord(QString());
}

TfrmMaim* ProgramHarness::Start()
{
    // An earlier run is stopped first, so calling Start twice in a test gives a fresh window and
    // data module.
    Stop();
    // As every start does, with what it has to tell the user.
    if (const QString notice = TidyProgramFolderAtStart(m_folder.Path(), m_changes); !notice.isEmpty())
        prompter().MessageBox(notice, QStringLiteral("Warning"), Prompter::Ok, Prompter::Icon::Warning);
    // The global frmMaim and m_window point to the same window; Stop clears both.
    frmMaim = m_window = new TfrmMaim(nullptr, m_folder.Path(), m_changes);
    DataMod = new TDataMod;
    try {
        DataMod->DataModuleCreate(m_folder.Path());
    } catch (const std::exception& e) {
        ShowException(e);
    }
    m_window->show();
    // Lets the showing and any queued work run before the test looks at the window.
    QApplication::processEvents();
    return m_window;
}

void ProgramHarness::Stop()
{
    if (m_window) {
        m_window->close();
        delete m_window;
        m_window = nullptr;
    }
    delete DataMod;
    DataMod = nullptr;
    frmMaim = nullptr;
    // Drawing, page and ticket globals are cleared, and the current page is set back to 1, so no
    // run sees the previous one's state.
    g_LastDrawingDigits.clear();
    for (QStringList& digits : g_PositionDigits)
        digits.clear();
    g_OneLineDigits.clear();
    g_TotalPages = g_TicketCount = 0;
    g_iCurrentPage = 1;
}

void ChooseLottery(TempProgramFolder& folder, const QString& name, int match, const QString& file, int bouns)
{
    // Lines end in \r\n and From is fixed at 9. The placeholders are filled in argument order: %1
    // name, %2 match, %3 bouns, %4 file.
    folder.Write(
        QStringLiteral("Lottery_Set.ini"),
        QStringLiteral(
            "[PlayLottery]\r\nLotteryName=%1\r\nFrom=9\r\nMatch=%2\r\nBouns=%3\r\nLotteryFile=%4\r\n")
            .arg(name)
            .arg(match)
            .arg(bouns)
            .arg(file)
            .toUtf8());
}
