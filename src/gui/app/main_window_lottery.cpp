#include "app/data_module.h"
#include "app/globals.h"
#include "app/lottery_settings.h"
#include "app/lottery_switch.h"
#include "app/main_window.h"
#include "app/tickets_by_width.h"
#include "common/pass_progress.h"
#include "common/progress_form.h"
#include "lottery/drawing_history.h"
#include "lottery/lottery_catalogue.h"
#include "lottery/lottery_form.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "statistics/statistic_form.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

void TfrmMaim::BuildLotteryCommands()
{
    MnuWelcome = new QAction(QStringLiteral("Select Lottery"), MnuFile);
    MnuWelcome->setObjectName(QStringLiteral("MnuWelcome"));
    // First in the File menu, ahead of whatever else it holds.
    const QList<QAction*> existing = MnuFile->actions();
    MnuFile->insertAction(existing.isEmpty() ? nullptr : existing.first(), MnuWelcome);
    ConnectCommand(MnuWelcome, &QAction::triggered, this, &TfrmMaim::MnuWelcomeClick);
}

void TfrmMaim::MnuWelcomeClick()
{
    // The statistics window works on the lottery's history: it must not outlive it.
    CloseStatisticForm();
    SaveFiltersToLotteryFolder();
    m_chosenLotteryLoaded = false;
    {
        LotteryForm = new TLotteryForm(this, m_appFolder);
        struct Release
        {
            ~Release()
            {
                delete LotteryForm;
                LotteryForm = nullptr;
            }
        } release;
        LotteryForm->exec();
    }
    // Whether a lottery was chosen or not, the current lottery's saved state is
    // brought back; a lottery switched to has had it read already, with its page.
    if (!m_chosenLotteryLoaded)
        LoadCurrentSettings();
}

void TfrmMaim::SwitchLottery(const LotteryRow& row, const CatalogueChoice& choice)
{
    if (!DataMod)
        throw EDatabaseError(QStringLiteral("The data module is missing"));
    const int positions = row.match + row.bouns;
    LotterySwitch change;
    change.appFolder = m_appFolder;
    change.lotteryName = row.lotteryName;
    change.lotterySetIni = CatalogueChoiceBytes(m_appFolder + kLotterySetIni, row, choice);
    change.chosenFilterSet = LotteryFilterSetFile(m_appFolder, row.lotteryName);
    change.fromPositions = m_filtersGamePositions > 0 ? m_filtersGamePositions : g_Match + g_Bouns;
    change.toPositions = positions;
    change.files = &m_changeFiles;
    // The chosen lottery's history is read once before anything changes: one that cannot
    // be read stops the switch here rather than half-way through loading the lottery.
    const QString drawings = m_appFolder + QStringLiteral("Drawings/") + row.lotteryFile;
    if (QFileInfo::exists(drawings))
        LoadDrawingLines(drawings);
    DataMod->QueFilters->Close();
    // The lottery is taken from the bytes about to be written, not read again.
    const ChosenLottery chosen = ChosenLotteryOf(m_appFolder, change.lotterySetIni);
    AllSteps steps;
    QString note;
    {
        // A lottery of millions of tickets takes seconds: one bar shows how far the switch
        // has come, over its filters copied and loaded and the pass over the tickets for
        // its page then.
        const DelayedProgressScope progress(this, QStringLiteral("Opening the lottery ") + row.lotteryName);
        const std::int64_t switching = LotterySwitchCost(change);
        // The page is then read from the tickets the chosen width left, when its width
        // differs from the tickets file's.
        const int width = TicketsFileWidth(ReadChosenLottery(m_appFolder));
        const std::int64_t tickets =
            QFileInfo(width == chosen.match ? chosen.ticketsFile
                                            : SetAsideTicketsFile(m_appFolder, chosen.match))
                .size();
        PassPhases phases(switching + tickets);
        phases.Next(switching);
        try {
            note = CommitLotterySwitch(*DataMod, change);
        } catch (...) {
            // Not switched: nothing of the session has changed but the closed query.
            RzPageControl2Change(); // the grids show the unchanged filters again
            throw;
        }
        phases.Next(tickets);
        // Switched: the files and the database hold the new lottery, and so must the whole
        // session, as the next start would load it. So every step of loading it runs
        // whatever an earlier one met: a step left out would leave the old lottery's game,
        // drawings or results beside the new one's filters, and a filter set saved later
        // would keep that mix. The filters now fit the chosen game and the old lottery's
        // results are gone: loading it has nothing left to fit or to forget.
        m_filtersGamePositions = positions;
        steps.Run([this] { ReadResultQueriesAgain(); });
        // The grids, and a first visit's default conditions, read the new rows.
        steps.Run([this] { RzPageControl2Change(); });
        steps.Run([&] { LoadChosenLottery(chosen); });
        // Its saved state and page, under the same bar: the lottery window's closing does
        // not read the tickets again.
        steps.Run([this] { LoadCurrentSettings(); });
        m_chosenLotteryLoaded = true;
        phases.Done();
    }
    // Told once, once the progress window is gone, and the lottery window closes on the
    // lottery now chosen.
    RunReportingErrors([&steps] { steps.RaiseFirst(); });
    if (!note.isEmpty())
        prompter().MessageBox(note, QStringLiteral("Tip"), Prompter::Ok, Prompter::Icon::Information);
}
