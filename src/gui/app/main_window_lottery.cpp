#include "app/globals.h"
#include "app/main_window.h"
#include "lottery/lottery_form.h"
#include "statistics/statistic_form.h"
#include "widgets/command_connect.h"

#include <QAction>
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
    // brought back.
    LoadCurrentSettings();
}
