#include "app/main_window.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "app/lottery_settings.h"
#include "app/lottery_switch.h"
#include "app/tickets_by_width.h"
#include "common/class_names.h"
#include "common/number_list.h"
#include "common/progress_form.h"
#include "filters/editing/advanced_editors.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "platform/sql_connection.h"
#include "platform/text_lines.h"
#include "tickets/digit_selection.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <algorithm>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TfrmMaim* frmMaim = nullptr;

namespace {

// The colour number of a selected digit button.
constexpr int kSelectedColor = 17919;
// The window's size as designed; its contents may need more.
constexpr QSize kDesignedSize(798, 568);

} // namespace

void SetHint(QWidget* widget, const QString& hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

TfrmMaim::TfrmMaim(QWidget* owner, const QString& appFolder, ChangeFiles& changeFiles)
    : QMainWindow(owner),
      m_appFolder(appFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                      : appFolder),
      m_changeFiles(changeFiles)
{
    // The paths hold before any step of the start can fail: a command run after a
    // failed start still works on the files of the program folder, never on files of
    // whatever folder the program was started from. Loading the lottery sets them again.
    SetProgramPaths(m_appFolder, ReadChosenLottery(m_appFolder));
    setObjectName(QStringLiteral("frmMaim"));
    setWindowTitle(QStringLiteral("Trellisgram Generator"));

    BuildMenus();
    auto* central = new QWidget(this);
    auto* page = new QVBoxLayout(central);
    // The lottery's line spans the window, so its name has room whatever the panels need.
    auto* header = new QHBoxLayout;
    page->addLayout(header);
    auto* columns = new QHBoxLayout;
    page->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    BuildGeneratorPanel(central, header, left);
    BuildTicketsPanel(central, right);
    BuildFiltersPanel(central, left);
    setCentralWidget(central);
    ConnectTicketCommands();
    BuildTicketListCommands();
    BuildFormatCommands();
    BuildFilterSetCommands();

    RzFieldStatus = new TRzFieldStatus(this);
    RzFieldStatus->setObjectName(QStringLiteral("RzFieldStatus"));
    statusBar()->addWidget(RzFieldStatus, 1);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    Timer->start(); // its tick has nothing to do; kept so the window's timer exists as designed
    BuildCheckingCommands();
    BuildHistoryCommands();
    InstallAdvancedConditionEditors();
    BuildPredictionCommands();
    BuildPanelCommands();
    BuildHelpCommands();

    g_iCurrentPage = 1;
    g_StatisticFormOpen = 0;
    FitAndCentre(this, kDesignedSize);
}

TfrmMaim::~TfrmMaim()
{
    ActiveFilters.clear();
    if (frmMaim == this)
        frmMaim = nullptr;
}

void TfrmMaim::BuildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MnuFile = MainMenu1->addMenu(QStringLiteral("File"));
    MnuStatistics = MainMenu1->addMenu(QStringLiteral("Statistics"));
    MnuTickets = MainMenu1->addMenu(QStringLiteral("&Tickets(&T)"));
    MnuSystem = MainMenu1->addMenu(QStringLiteral("&System(S)"));
    MnuHelp = MainMenu1->addMenu(QStringLiteral("&Help(H)"));
    MnuExit = MnuFile->addAction(QStringLiteral("E&xit"));
    MnuExit->setObjectName(QStringLiteral("MnuExit"));
    MnuExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    ConnectCommand(MnuExit, &QAction::triggered, this, &TfrmMaim::BtnExitClick);

    TbrMain = addToolBar(QStringLiteral("TbrMain"));
    TbrMain->setObjectName(QStringLiteral("TbrMain"));
    BtnExit = new TRzToolButton(TbrMain);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setText(QStringLiteral("Exit"));
    SetHint(BtnExit, QStringLiteral("Exit Program"));
    TbrMain->addWidget(BtnExit);
    ConnectCommand(BtnExit, &QToolButton::clicked, this, &TfrmMaim::BtnExitClick);
    BuildStatisticsCommands();
    BuildLotteryCommands();
}

void TfrmMaim::setVisible(bool visible)
{
    if (visible && !m_firstShowDone) {
        m_firstShowDone = true;
        // The tickets file must hold the chosen game's width before anything shows it: a
        // folder of an earlier version may hold another width's tickets.
        QString kept;
        RunReportingErrors([this, &kept] { kept = KeepTicketsOfTheChosenWidth(m_appFolder, m_changeFiles); });
        // The show handler runs as the window is being shown, before it appears: a
        // failing step ends it there, and the window is still shown and usable.
        RunReportingErrors([this] { FormShow(); });
        if (!kept.isEmpty())
            prompter().MessageBox(kept, QStringLiteral("Tip"), Prompter::Ok, Prompter::Icon::Information);
        // The lottery's game decides which rows show: size and centre for what it shows,
        // once, before the window exists, so that the window manager puts the frame there
        // and nothing moves it afterwards. A screen smaller than that scrolls the
        // window's contents rather than cutting them off.
        ScrollWhereTheScreenIsSmall(this);
        FitAndCentre(this, kDesignedSize);
    }
    QMainWindow::setVisible(visible);
}

void TfrmMaim::closeEvent(QCloseEvent* event)
{
    RunReportingErrors([this] { SaveGridRunSettings(); });
    QMainWindow::closeEvent(event);
}

bool TfrmMaim::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        ShowHintInStatus(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMaim::ShowHintInStatus(const QString& hint)
{
    RzFieldStatus->setText(hint);
}

void TfrmMaim::BtnExitClick()
{
    close();
}

QString TfrmMaim::StateFile() const
{
    return g_LotteryFolder + kCurrentSetIni;
}

int TfrmMaim::GameIndex() const
{
    return ballsRzComboBox->currentIndex();
}

void TfrmMaim::FormShow()
{
    if (!DataMod)
        throw EDatabaseError(QStringLiteral("The data module is missing"));
    AttachDataModule();
    for (Query* q : {DataMod->QueTickets, DataMod->QueFilters}) {
        q->Open();
        q->First();
    }
    LoadChosenLottery();
    if (QFileInfo::exists(StateFile())) {
        RzRegIniFile.SetPath(StateFile());
        for (int k = 0; k < 9; ++k)
            GridCells[k]->setCurrentIndex(RzRegIniFile.ReadInteger(QStringLiteral("LotteryParam"),
                                                                   QStringLiteral("Run%1").arg(k), k, 0,
                                                                   GridCells[k]->count() - 1));
    }
    LoadCurrentSettings();
    RzPageControl2Change();
    const int positions = GameIndex() == 0 ? 3 : 4;
    for (int p = 0; p < positions; ++p)
        PositionLabels[p]->setText(QStringLiteral("Position %1:").arg(p + 1));
    RefreshPositionInfo();
    g_AssistantDefaultValue.clear();
}

void TfrmMaim::LoadChosenLottery()
{
    LoadChosenLottery(ReadChosenLottery(m_appFolder));
}

void TfrmMaim::LoadChosenLottery(const ChosenLottery& chosen)
{
    AllSteps steps;
    const QString shownBefore = g_LotteryName;
    SetProgramPaths(m_appFolder, chosen);
    RzRegIniFile.SetPath(m_appFolder + kLotterySetIni);
    if (!chosen.problem.isEmpty())
        prompter().MessageBox(chosen.problem, QStringLiteral("Warning"), Prompter::Ok,
                              Prompter::Icon::Warning);
    steps.Run([this] { LeaveOtherLotteryBehind(); });

    // The layout follows the game list; keep the list on the chosen lottery's game so
    // a four-position lottery gets its fourth row.
    {
        const QSignalBlocker block(ballsRzComboBox);
        ballsRzComboBox->setCurrentIndex(g_Match >= 4 ? 1 : 0);
    }
    ballsRzComboBoxChange();

    sdtRzComboBox->clear();
    const bool four = GameIndex() == 1;
    QList<QWidget*> fourthRow = {PositionLabels[3], Panel13,         PickCombos[3], AssistantButtons[3],
                                 InputButtons[3],   ClearButtons[3], AllButtons[3]};
    for (int i = 30; i < 40; ++i)
        fourthRow << DigitButtons[i];
    for (QWidget* w : fourthRow)
        w->setVisible(four);
    sdtRzComboBox->addItems({QStringLiteral("All"), QStringLiteral("Single"), QStringLiteral("Double"),
                             QStringLiteral("Triple")});
    if (four)
        sdtRzComboBox->addItem(QStringLiteral("Quadruple"));
    sdtRzComboBox->setCurrentIndex(0);

    LabelLotteryName->setText(QStringLiteral("Lottery  Name: ") + g_LotteryName);
    if (g_LotteryName != shownBefore)
        g_LastDrawingDigits.clear(); // the other lottery's drawing, whatever this one's history holds
    steps.Run([this] { FillDrawnIndexCombo(); });
    for (int p = 0; p < (four ? 4 : 3); ++p)
        PositionLabels[p]->setText(QStringLiteral("Position %1:").arg(p + 1));
    for (TRzCheckBox* box : findChildren<TRzCheckBox*>()) {
        if (!IsClassNamed(box, QStringLiteral("TRzCheckBox")) || box->Tag() < 1 || box->Tag() > 37)
            continue;
        box->setVisible(four || box->Tag() <= 28);
    }

    if (!QFileInfo::exists(QDir::cleanPath(g_LotteryFolder))) {
        // The first visit gives the lottery its default conditions, all of them or none
        // (one transaction). The folder marks the visit as done, so it is made only once
        // they are stored: after the database refused them, or a kill before the folder,
        // the filters are as the switch left them and the next visit or start tries
        // again. A history that does not read is the user's to mend (the menu then gives
        // the defaults); it must not keep the lottery from loading as a visited one.
        // Either error is shown, and the lottery loads.
        bool stored = true;
        try {
            GenerateDefaultConditions(20);
        } catch (const EDatabaseError& e) {
            stored = false;
            ShowException(e);
        } catch (const std::exception& e) {
            ShowException(e);
        }
        if (stored)
            CreateLotteryFolderIfMissing(g_LotteryFolder);
    }
    // A state file that cannot be copied is told, and the lottery loads on the defaults;
    // the next load copies again.
    RunReportingErrors([this] { EnsureLotteryStateFile(m_appFolder, g_LotteryFolder); });
    steps.RaiseFirst();
}

void TfrmMaim::ReadResultQueriesAgain()
{
    if (!DataMod)
        return;
    // A query still showing rows of the shared result tables is read again.
    for (Query* q : {DataMod->checkQuery, DataMod->tmpValidation, DataMod->tmpQuery}) {
        if (!q->Active())
            continue;
        const auto shared = [q](const char* table) {
            return q->TableName().compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
        };
        if (std::any_of(std::begin(kLotteryResultTables), std::end(kLotteryResultTables), shared)) {
            q->Close();
            q->Open();
        }
    }
}

void TfrmMaim::LeaveOtherLotteryBehind()
{
    if (!DataMod || !DataMod->MainConnected())
        return;
    const QString connection = TDataMod::daConnect;
    if (ForgetOtherLotteryResults(connection, g_LotteryName))
        ReadResultQueriesAgain();
    // The working filters were made for the game last loaded, unless the chosen
    // lottery's own set has just replaced them: filters inherited from a game with more
    // positions must not name positions this game does not have, and those inherited
    // from a smaller game must not leave its extra positions unjudged.
    const int positions = g_Match + g_Bouns;
    const int from = m_filtersGamePositions > 0 ? m_filtersGamePositions : positions;
    const int fitted = FitPositionsToGame(connection, from, positions);
    m_filtersGamePositions = positions;
    if (fitted > 0 && DataMod->QueFilters->Active()) {
        DataMod->QueFilters->Close();
        DataMod->QueFilters->Open();
    }
}

void TfrmMaim::FillDrawnIndexCombo()
{
    // Without a drawing there is nothing to choose from, and nothing of the lottery
    // shown before may stay chosen.
    if (!QFileInfo::exists(g_DrawingsFile)) {
        ComboDrawndata->clear();
        g_LastDrawingDigits.clear();
        return;
    }
    // Emptied before the history is read: one that cannot be read leaves no list behind
    // that may be another lottery's.
    {
        const QSignalBlocker block(ComboDrawndata);
        ComboDrawndata->clear();
    }
    const QStringList lines = LoadDrawingLines(g_DrawingsFile);
    if (lines.isEmpty())
        g_LastDrawingDigits.clear();
    {
        const QSignalBlocker block(ComboDrawndata);
        for (const QString& line : lines)
            ComboDrawndata->addItem(DrawingLabel(line));
        ComboDrawndata->setCurrentIndex(static_cast<int>(lines.size()) - 1);
    }
    ComboDrawndataChange();
}

void TfrmMaim::ComboDrawndataChange()
{
    if (!QFileInfo::exists(g_DrawingsFile))
        return;
    const QStringList lines = LoadDrawingLines(g_DrawingsFile);
    const int index = ComboDrawndata->currentIndex();
    // An empty history or a selection beyond it names no drawing: keep the last one.
    if (index < 0 || index >= lines.size())
        return;
    try {
        g_LastDrawingDigits = DrawingNumbers(lines[index]);
    } catch (const EConvertError&) {
        // A drawing that does not read leaves the previous digits in force.
    }
}

void TfrmMaim::ballsRzComboBoxChange()
{
    RzComboBox6->clear();
    if (GameIndex() == 0)
        RzComboBox6->addItems({QStringLiteral("111 Rundown"), QStringLiteral("123  Rundown"),
                               QStringLiteral("321 Rundown"), QStringLiteral("317 Rundown")});
    else
        RzComboBox6->addItems({QStringLiteral("1111 Rundown"), QStringLiteral("1234  Rundown"),
                               QStringLiteral("3214 Rundown"), QStringLiteral("3172 Rundown")});
    RzComboBox6->setCurrentIndex(0);
}

void TfrmMaim::SaveGridRunSettings()
{
    // Without a lottery folder there is no state file to keep the grid in.
    if (g_LotteryFolder.isEmpty() || !QFileInfo(g_LotteryFolder).isDir())
        return;
    RzRegIniFile.SetPath(StateFile());
    // One save for the nine cells: closing the program waits for it.
    std::vector<std::pair<QString, QString>> cells;
    for (int k = 0; k < 9; ++k)
        cells.emplace_back(QStringLiteral("Run%1").arg(k), QString::number(GridCells[k]->currentIndex()));
    RzRegIniFile.WriteStrings(QStringLiteral("LotteryParam"), cells);
}

void TfrmMaim::LoadCurrentSettings()
{
    const bool hasState = QFileInfo::exists(StateFile());
    // A state file that is there but cannot be read (a named pipe, a folder, no right to
    // read it) gives the defaults below; the user is told which file and why.
    if (const QString reason = hasState ? UnreadableFileReason(StateFile()) : QString(); !reason.isEmpty())
        ShowException(EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(StateFile(), reason)));
    const QString section = QStringLiteral("LotteryParam");
    int page = g_iCurrentPage;
    if (hasState) {
        RzRegIniFile.SetPath(StateFile());
        const auto text = [&](const char* key, const QString& fallback = QString()) {
            return RzRegIniFile.ReadString(section, QString::fromLatin1(key), fallback);
        };
        const int drawingIndex = RzRegIniFile.ReadInteger(section, QStringLiteral("DraingsIndex"), -1);
        if (drawingIndex > 0 && drawingIndex < ComboDrawndata->count()) {
            const QSignalBlocker block(ComboDrawndata);
            ComboDrawndata->setCurrentIndex(drawingIndex);
        }
        const QString s1 = text("SelectedNumbers_1"), s2 = text("SelectedNumbers_2"),
                      s3 = text("SelectedNumbers_3"), s4 = text("SelectedNumbers_4");
        ProgramName = text("ProgramName");
        Websiteurl = text("Websiteurl");
        Websitehelpurl = text("Websitehelpurl");
        WatchVideoTutorialurl = text("WatchVideoTutorialurl");
        Mailtourl = text("Mailtourl");
        Facebook = text("Facebook");
        Twritter = text("Twritter");
        Blog = text("Blog");
        Websitemylotto = text("Websitemylotto");
        Websiteshare = text("Websiteshare");
        ApplySelectedNumbers(s1, s2, s3, s4);
        ComboRight->setCurrentText(text("RightCountValue", QStringLiteral("AND")));
        page = RzRegIniFile.ReadInteger(section, QStringLiteral("g_iCurrentPage"), 0);
        ComboDrawndataChange();
    }
    // The page and ticket counters come from the tickets file itself, not from keys
    // nothing writes, so the labels, Next and Go to always agree with the file, with or
    // without a state file; the saved page stands while the file still has it.
    RestoreTicketsPage(page);
    if (hasState) {
        GenRzPageControl->setCurrentIndex(RzRegIniFile.ReadInteger(QStringLiteral("GenActivePageIndex"),
                                                                   QStringLiteral("PageIndex"), 0, 0,
                                                                   GenRzPageControl->count() - 1));
        randomRzComboBox->setCurrentIndex(RzRegIniFile.ReadInteger(QStringLiteral("randomComboBox"),
                                                                   QStringLiteral("ranComboBox"), 0, 0,
                                                                   randomRzComboBox->count() - 1));
        RzPageControl2Change();
        RzFieldStatus->setText(QStringLiteral("Velmora Generator"));
        QCoreApplication::setApplicationName(QStringLiteral("Velmora Generator"));
        setWindowTitle(QStringLiteral("Velmora Generator"));
    }
    const QString randomLines = m_appFolder + QStringLiteral("randomlines.txt");
    if (QFileInfo::exists(randomLines)) {
        randomRzListBox->clear();
        randomRzListBox->addItems(LoadTextLines(randomLines));
    }
}

void TfrmMaim::ApplySelectedNumbers(const QString& t1, const QString& t2, const QString& t3,
                                    const QString& t4)
{
    std::array<std::vector<int>, 4> lists;
    const std::array<QString, 4> texts = {t1, t2, t3, t4};
    try {
        for (int p = 0; p < 4; ++p)
            lists[p] = ParseNumberList(TrimText(texts[p]));
    } catch (const EConvertError&) {
        // A text that does not read ends the reading: the positions before it stand, the
        // failing one and those after it stay empty.
    }
    RzButton41->click();
    for (int p = 0; p < 4; ++p) {
        for (int n : lists[p])
            for (TRzButton* b : findChildren<TRzButton*>())
                if (IsClassNamed(b, QStringLiteral("TRzButton")) && b->Tag() >= 10 * p + 1 &&
                    b->Tag() <= 10 * p + 10 && StrToIntDef(b->text(), -1) == n)
                    b->SetFontColor(kSelectedColor);
        g_PositionDigits[p].clear();
        for (int n : lists[p])
            g_PositionDigits[p] << QString::number(n);
    }
    RefreshPositionInfo();
}

void TfrmMaim::RzButton41Click()
{
    for (QStringList& digits : g_PositionDigits)
        digits.clear();
    for (TRzButton* b : DigitButtons)
        if (!b->isHidden() && b->FontColor() == kSelectedColor)
            b->SetFontColor(0);
    sumclearRzBitBtn->click();
    RefreshPositionInfo();
}

void TfrmMaim::sumclearRzBitBtnClick()
{
    const int last = GameIndex() == 0 ? 28 : 37;
    for (TRzCheckBox* box : SumBoxes)
        if (box->Tag() >= 1 && box->Tag() <= last)
            box->setChecked(false);
}

void TfrmMaim::RefreshPositionInfo()
{
    MemInfo->setPlainText(
        PositionInfoLines(GameIndex() == 0 ? 3 : 4, g_PositionDigits).join(QLatin1Char('\n')));
}
