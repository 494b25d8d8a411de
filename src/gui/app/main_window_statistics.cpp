// The main window's commands that open the statistics window.
#include "app/globals.h"
#include "app/main_window.h"
#include "statistics/statistic_form.h"
#include "statistics/statistic_pages.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QMenu>
#include <QToolBar>

// Builds the statistics menu from a fixed table and adds the toolbar's "Statistics" button; every
// entry opens the statistics window, most of them on one page.
void TfrmMaim::BuildStatisticsCommands()
{
    using Handler = void (TfrmMaim::*)();
    // One menu entry: the object name it is known by, its visible caption, and the member it runs.
    struct Command
    {
        const char* name;
        const char* caption;
        Handler handler;
    };
    // Table order is menu order, and an entry's index is also the slot its action takes in
    // StatisticsMenuItems. In a QAction's text a lone ampersand marks a mnemonic, so "Hits &&
    // Skip" shows a single ampersand.
    static const std::array<Command, 17> commands{{
        {"ComprehensiveAnalyze1", "Base", &TfrmMaim::ComprehensiveAnalyze1Click},
        {"DrawingsDistributing1", "Drawings Distributing", &TfrmMaim::DrawingsDistributing1Click},
        {"DrawingsNumber1", "Drawings", &TfrmMaim::DrawingsNumber1Click},
        {"HotColdAnalyze1", "Hot-Cold", &TfrmMaim::HotColdAnalyze1Click},
        {"OddEvenAnalyze1", "Odd-Even", &TfrmMaim::OddEvenAnalyze1Click},
        {"BigSmallAnalyze1", "Low-High", &TfrmMaim::BigSmallAnalyze1Click},
        {"BeJoinedAnalyze1", "Successive", &TfrmMaim::BeJoinedAnalyze1Click},
        {"SumAnalyze1", "Sum", &TfrmMaim::SumAnalyze1Click},
        {"ApartAnalyze1", "Distance", &TfrmMaim::ApartAnalyze1Click},
        {"IntervalAnalyze1", "Range", &TfrmMaim::IntervalAnalyze1Click},
        {"ACAnalyze1", "AC", &TfrmMaim::ACAnalyze1Click},
        {"ResidueAnalyze1", "Divided", &TfrmMaim::ResidueAnalyze1Click},
        {"MultipleAnalyze1", "Multiple", &TfrmMaim::MultipleAnalyze1Click},
        {"SameTheTimeAppearCountAnalyze1", "Locked Number", &TfrmMaim::SameTheTimeAppearCountAnalyze1Click},
        {"DraingsAnalyze1", "Prior Drawing", &TfrmMaim::DraingsAnalyze1Click},
        {"HitsSkip1", "Hits && Skip", &TfrmMaim::HitsSkip1Click},
        {"ChartGraph1", "Chart/Graph", &TfrmMaim::ChartGraph1Click},
    }};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        QAction* item = MnuStatistics->addAction(QString::fromLatin1(commands[i].caption));
        item->setObjectName(QString::fromLatin1(commands[i].name));
        ConnectCommand(item, &QAction::triggered, this, commands[i].handler);
        StatisticsMenuItems[i] = item;
    }

    BtnInsertImage = new TRzToolButton(TbrMain);
    BtnInsertImage->setObjectName(QStringLiteral("BtnInsertImage"));
    BtnInsertImage->setText(QStringLiteral("Statistics"));
    SetHint(BtnInsertImage, QStringLiteral("Statistic Drawings"));
    // Inserting before the toolbar's first action puts this button at the far left; on an empty
    // toolbar value(0) gives a null action and the button is simply appended.
    TbrMain->insertWidget(TbrMain->actions().value(0), BtnInsertImage);
    ConnectCommand(BtnInsertImage, &QToolButton::clicked, this, &TfrmMaim::BtnInsertImageClick);
}

void TfrmMaim::BtnInsertImageClick()
{
    // No page is passed here, so the window opens on whatever page OpenStatisticForm picks by
    // default.
    OpenStatisticForm(this);
}

// This and each handler below it open the statistics window on the page named by its constant;
// they differ only in that constant.
void TfrmMaim::ComprehensiveAnalyze1Click()
{
    OpenStatisticForm(this, kPageBase);
}

void TfrmMaim::DrawingsDistributing1Click()
{
    OpenStatisticForm(this, kPageDrawingsDistributing);
}

void TfrmMaim::DrawingsNumber1Click()
{
    OpenStatisticForm(this, kPageDrawings);
}

void TfrmMaim::HotColdAnalyze1Click()
{
    OpenStatisticForm(this, kPageHotCold);
}

void TfrmMaim::OddEvenAnalyze1Click()
{
    OpenStatisticForm(this, kPageOddEven);
}

void TfrmMaim::BigSmallAnalyze1Click()
{
    OpenStatisticForm(this, kPageHighLow);
}

void TfrmMaim::BeJoinedAnalyze1Click()
{
    OpenStatisticForm(this, kPageSuccessive);
}

void TfrmMaim::SumAnalyze1Click()
{
    OpenStatisticForm(this, kPageSum);
}

void TfrmMaim::ApartAnalyze1Click()
{
    OpenStatisticForm(this, kPageDistance);
}

void TfrmMaim::IntervalAnalyze1Click()
{
    OpenStatisticForm(this, kPageRange);
}

void TfrmMaim::ACAnalyze1Click()
{
    OpenStatisticForm(this, kPageAC);
}

void TfrmMaim::ResidueAnalyze1Click()
{
    OpenStatisticForm(this, kPageDivided);
}

void TfrmMaim::MultipleAnalyze1Click()
{
    OpenStatisticForm(this, kPageMultiple);
}

void TfrmMaim::SameTheTimeAppearCountAnalyze1Click()
{
    OpenStatisticForm(this, kPageAppearCount);
}

void TfrmMaim::DraingsAnalyze1Click()
{
    OpenStatisticForm(this, kPagePriorDrawings);
}

void TfrmMaim::HitsSkip1Click()
{
    OpenStatisticForm(this, kPageHitsSkip);
}

void TfrmMaim::ChartGraph1Click()
{
    // While the statistics window is already open, the chart command is passed to that window
    // rather than opening a second one; both the flag and the pointer must be set.
    if (g_StatisticFormOpen == 1 && statisticForm) {
        statisticForm->BtnInsertImageClick();
        return;
    }
    // Otherwise a new window is opened, column 2 of the base page is selected, and then the chart
    // command runs on it.
    TstatisticForm* form = OpenStatisticForm(this);
    form->SelectColumn(kPageBase, 2);
    form->BtnInsertImageClick();
}
