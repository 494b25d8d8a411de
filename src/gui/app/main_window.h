#pragma once

#include "change/change_files.h"
#include "filters/run/filter_record.h"
#include "platform/ini_file.h"
#include "tickets/tickets_page_index.h"

#include <array>
#include <QMainWindow>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QToolBar;
class QueryModel;
struct CatalogueChoice;
struct ChosenLottery;
struct LotteryRow;
class TDBGridEh;
class TLabel;
class TRzBitBtn;
class TRzButton;
class TRzCheckBox;
class TRzComboBox;
class TRzFieldStatus;
class TRzListBox;
class TRzMemo;
class TRzPageControl;
class TRzPanel;
class TRzToolButton;

// The main window: the generator panels, the 3x3 grid, the tickets page, the filter
// grids, and the working state of the run. It loads the chosen lottery when it is first
// shown and stores the grid when it closes.
class TfrmMaim final : public QMainWindow
{
    Q_OBJECT

public:
    // appFolder is the program folder with a trailing "/"; by default the executable's.
    // changeFiles: the layer the program folder's changes of several files work through.
    explicit TfrmMaim(QWidget* owner = nullptr, const QString& appFolder = QString(),
                      ChangeFiles& changeFiles = SystemChangeFiles());
    ~TfrmMaim() override;

    // Start-up and lottery loading.
    void FormShow();
    // Loads the lottery "Lottery_Set.ini" names (LoadChosenLottery(const ChosenLottery&)).
    void LoadChosenLottery();
    // Makes `chosen` the lottery of the program and the window. Every step runs whatever
    // an earlier one met, so that nothing of the lottery shown before stays (its game's
    // rows, its drawings); the first failure is raised once all have run.
    void LoadChosenLottery(const ChosenLottery& chosen);
    // Makes the catalogue's row the current lottery, with its own filter set when its
    // folder holds one: written as one change (CommitLotterySwitch), then loaded. Until
    // the change commits, a failure leaves the program, "Lottery_Set.ini" and the working
    // filters on the old lottery and is raised; once it has, the session is loaded wholly
    // on the new lottery as the next start would load it (its state and page of tickets
    // too), and a failure of that loading is shown, not raised: the lottery is chosen.
    // One progress window, shown once the switch takes long, goes from start to end.
    void SwitchLottery(const LotteryRow& row, const CatalogueChoice& choice);
    // On a change of lottery: empties the result tables every lottery shares and fits
    // the working filters' positions to the game (FitPositionsToGame).
    void LeaveOtherLotteryBehind();
    // Reads again the queries that show the result tables every lottery shares.
    void ReadResultQueriesAgain();
    void LoadCurrentSettings();
    void ApplySelectedNumbers(const QString& t1, const QString& t2, const QString& t3, const QString& t4);
    void FillDrawnIndexCombo();
    void ComboDrawndataChange();
    void ballsRzComboBoxChange();
    void ShowHintInStatus(const QString& hint);
    void SaveGridRunSettings();
    void BtnExitClick();

    // Calls into the filter editing, the position panel and the sums page.
    void GenerateDefaultConditions(int n);
    // The filter menu's generate items (main_window_defaults.cpp): one line each, with
    // the number of drawings their caption names.
    void AddDefaultConditionItems(QMenu* menu);
    void PopupMenu2Popup();
    void Default1Click();
    void GenerateCurrentDrawingsCondition1Click();
    void GenerateDefaultConditionLeast2Drawings1Click();
    void GenerateDefaultConditionLeast3Drawings1Click();
    void GenerateDefaultConditionLeast5Drawings1Click();
    void GenerateDefaultConditionLeast20Drawings1Click();
    void GenerateDefaultConditionLeast30Drawings1Click();
    void GenerateDefaultConditionTheLast50Drawings1Click();
    QAction* Default1 = nullptr;
    QAction* GenerateCurrentDrawingsCondition1 = nullptr;
    QAction* BuildDefaultValue1 = nullptr;
    void RzPageControl2Change();
    void RefreshPositionInfo();
    void RzButton41Click();
    void sumclearRzBitBtnClick();

    // --- Filter editing (main_window_editing.cpp) ---
    // The condition-editor dispatch: the current row of DataMod->QueFilters opens the
    // editor of its kind.
    void condDBEditEhEditButtons0Click();
    // Lays the condition box over the Condition cell of a filter grid's current row.
    void PlaceConditionEditBox(TDBGridEh* grid);
    class TDBEditEh* condDBEditEh = nullptr;
    // --- end of filter editing ---

    // Game layout: index 0 three positions, 1 four positions.
    int GameIndex() const;
    const QString& AppFolder() const { return m_appFolder; }

    // Texts of the lottery's state file.
    QString ProgramName, Websiteurl, Websitehelpurl, WatchVideoTutorialurl, Mailtourl, Facebook, Twritter,
        Blog, Websitemylotto, Websiteshare;
    // The compiled filters of the current filtering run.
    std::vector<TFilters_Structure> ActiveFilters;

    IniFile RzRegIniFile;

    // Frame.
    QMenuBar* MainMenu1;
    QMenu* MnuFile;
    QMenu* MnuStatistics;
    QMenu* MnuTickets;
    QMenu* MnuSystem;
    QMenu* MnuHelp;
    QAction* MnuExit;
    QToolBar* TbrMain;
    TRzToolButton* BtnExit;
    TRzFieldStatus* RzFieldStatus;
    QTimer* Timer;
    TLabel* LabelLotteryName;

    // Drawing list, game type, rundown.
    TRzComboBox* ComboDrawndata;
    TRzComboBox* RzComboBox5;
    TRzComboBox* ballsRzComboBox;
    TRzComboBox* RzComboBox6;
    TRzComboBox* sdtRzComboBox;

    // Generator pages.
    TRzPageControl* GenRzPageControl;
    std::array<TLabel*, 4> PositionLabels;      // Label1 .. Label4
    std::array<TRzButton*, 40> DigitButtons;    // RzButton1 .. RzButton40, Tag 1 .. 40
    std::array<TRzComboBox*, 4> PickCombos;     // RzComboBox1 .. RzComboBox4
    std::array<TRzButton*, 4> InputButtons;     // RzButton82, 42, 45, 48
    std::array<TRzButton*, 4> ClearButtons;     // RzButton83, 43, 46, 49
    std::array<TRzBitBtn*, 4> AllButtons;       // charRzBitBtn, RzBitBtn2, 3, 4
    std::array<TRzBitBtn*, 4> AssistantButtons; // gensteRzBitBtn, RzBitBtn15, 16, 17
    TRzPanel* Panel13;
    TRzButton* RzButton41;
    TRzButton* RzButton51;
    TRzMemo* MemInfo;
    TRzComboBox* randomRzComboBox;
    TRzListBox* randomRzListBox;
    TLabel* sumRzLabel;                    // heading of the sums page
    std::array<TRzCheckBox*, 37> SumBoxes; // sumChecked0 .. sumChecked36, Tag sum + 1
    TRzMemo* sumRzMemo;
    TRzBitBtn* sumchekedRzBitBtn;
    TRzBitBtn* sumclearRzBitBtn;
    TRzBitBtn* assistantRzBitBtn2;

    // The 3x3 grid and the build.
    std::array<TRzComboBox*, 9> GridCells; // TrellisgramComboBox1 .. 9, Tag 111 .. 119
    TRzButton* RzButton61;
    TRzBitBtn* BitBtnBuild;

    // Tickets page.
    TDBGridEh* DBGridEhTickets;
    QueryModel* TicketsModel;
    TLabel* LabelPage;
    TLabel* LabelTotal;

    // Filters.
    TRzPageControl* RzPageControl2;
    TDBGridEh* DBGridEhFBase;
    QueryModel* FiltersModel;
    TRzComboBox* ComboRight;

    // --- Winnings check and printing (main_window_checking.cpp) ---
    // Also bound, when the ticket store has made them: the tickets grid's popup item
    // "PrintTickets1" and the buttons "BtnPrintToPaper" and "RzBitBtn5" beside the grid.
    void BtnOKClick();
    void BitBtnPrintClick();
    QAction* CheckWinning1;                  // Tickets menu "Check Winning"
    QAction* MnuPrintTickets;                // Tickets menu "Print Tickets"
    TRzToolButton* BtnOK;                    // tool button "Check Win"
    TRzToolButton* BtnPrint;                 // tool button "Print"
    TRzBitBtn* BitBtnPrint;                  // button "Print Tickets >>"
    TRzBitBtn* BitBtnCheckWinning = nullptr; // button "Check Winning", which prints
    // --- end of winnings check and printing ---

    // --- Filter grids and filtering runs (main_window_filters.cpp) ---
    void BitBtnFilteringClick();
    void ShowLastFilteringReport1Click();
    void SelectAllFilters1Click();
    void UnselectAllFilters1Click();
    void ClearFiltersValue1Click();
    // A tick box of a filter grid changed on the row (0-based) of QueFilters.
    void DBGridEhFBaseColumns1UpdateData(int row, const QString& checkedText);
    void DBGridEhFBaseCellClick(const QModelIndex& index);
    void DBGridEhAdv2CellClick(const QModelIndex& index);
    void DBGridEhFBaseDblClick(const QModelIndex& index);
    void DBGridEhTicketsColEnter();
    // The ticket store's "Delete 'x' Tag Tickets": drops the tickets marked filtered out
    // and shows page 1 with the new totals.
    void DeleteTagX1Click();
    QWidget* TabSheet4;
    QWidget* TabSheet5;
    QWidget* TabSheet6;
    TDBGridEh* DBGridEhAdv1;
    TDBGridEh* DBGridEhAdv2;
    class FiltersGridModel* FiltersGrid;
    TRzBitBtn* BitBtnFiltering;
    TRzToolButton* MenuButtonTwo;
    QMenu* PopupMenu2;
    QAction* SelectAllFilters1;
    QAction* UnselectAllFilters1;
    QAction* ClearFiltersValue1;
    QAction* FilteringNow1;
    QAction*
        FiltersReport1; // "Filters Report" of the filter grids' menu (FiltersReport2 is the tickets grid's)
    QMenu* MnuFilters;
    // The main menu's twins of the filter grids' Select, Unselect and Clear items.
    QAction* SelectAllFilters2;
    QAction* UnselectAllFilters2;
    QAction* ClearFiltersValue2;
    QAction* FilteringNow2;
    QAction* ShowLastFilteringReport1;
    // --- end of filter grids and filtering runs ---
    // --- Ticket store: page view, build, sums page, lottery filter sets ---------------
    // Page view of the tickets file (main_window_tickets.cpp).
    void RefreshTicketTotals();
    void ShowTicketsPage();
    // After a rewrite of the tickets file: a page the main database cannot hold is
    // reported as such, after what became of the file ("The tickets file ... " + done),
    // without ending the command.
    void ShowTicketsPageAfterRewrite(const QString& done = QStringLiteral("is written"));
    void ShowFirstTicketsPageAfterRewrite();
    // Whether the tickets file holds tickets. The page on screen answers when it shows
    // some; an empty page may be one the main database could not store, so the file is
    // then counted again (the totals on screen with it).
    bool HasTickets();
    // For a command that works from the page on screen: false when the tickets file holds
    // none; a page missing while the file holds tickets is loaded again first, and one
    // that still cannot be stored raises the database's error (the database and the
    // reason), so the command does not run without a word.
    bool TicketsPageReady();
    void BitBtnPriorClick();
    void BitBtnNextClick();
    void Goto1Click();
    void CopySelected1Click();
    void PopupMenu3Popup();
    void ClearTickets1Click();
    // Building from the 3x3 grid or the checked sums, and the grid's mirror.
    void BitBtnBuildClick();
    void RzButton83Click();
    // Sums page.
    void sumChecked0Click();
    void sumchekedRzBitBtnClick();
    void CheckSumsOfLastDrawings(int n);
    void Least1DrawingsSUMValue1Click();
    void Least2DrawingsSUMValue1Click();
    void Least3DrawingsSUMValue1Click();
    void Least5DrawingsSUMValue1Click();
    void Least10DrawingsSUMValue1Click();
    void Least15DrawingsSUMValue1Click();
    void Least20DrawingsSUMValue1Click();
    void Least30DrawingsSUMValue1Click();
    void assistantRzBitBtn2Click();
    // The filter assistant on a measure; waits for the assistant window.
    void OpenFilterAssistant(int filterTag, const QString& captionSuffix, const QStringList& positions);
    // The lottery's own filter set.
    void SaveFiltersToLotteryFolder();
    // Replaces the working filters by the set at `path`, made to fit a game of
    // `gamePositions` positions (drawn and bonus); without it, the current game.
    void LoadFiltersFromFile(const QString& path, int gamePositions);
    void LoadFiltersFromFile(const QString& path);

    TRzBitBtn* BitBtnPrior;
    TRzBitBtn* BitBtnNext;
    std::vector<TRzBitBtn*> TicketToolButtons; // the column beside the tickets grid
    QMenu* PopupMenu3;
    QAction* SaveToTxtFile1;
    QAction* LoadFromTxtFile1;
    QAction* Goto1;
    QAction* SavetoTicketsFile1;
    QAction* LoadTicketsFile1;
    QMenu* LoadDrawings1;
    QAction* FormateExport1;
    QAction* AddTicket1;
    QAction* DeleteTicket1;
    QAction* ArraySmallBig1;
    QAction* RemoveDuplicates1;
    QAction* CopySelected1;
    QAction* AddBonusNumber1;
    QAction* StatNumbersCont1;
    QAction* DeleteTagX1;
    QAction* DeleteTag1;
    QAction* ClearTickets1;
    QAction* PrintTickets1;
    QAction* FiltersReport2;
    QAction* buildTickets1;
    QAction* MnuClearTickets;
    TLabel* wrgLabel;
    TRzComboBox* wrgRzComboBox;
    TRzBitBtn* RzMenuButton1;
    QMenu* PopupMenu5;
    QAction* PickHotNumbers1;
    QAction* PickColdNumbers1;
    std::array<QAction*, 8> LeastDrawingsSUMItems; // Least1DrawingsSUMValue1 .. Least30DrawingsSUMValue1
    // --- end of the ticket store ------------------------------------------------------
    // --- Ticket list commands (main_window_ticket_commands.cpp) ---
    // Whole-set commands of the tickets grid's popup, the Tickets menu and the tool
    // column: ".Tck" and text copies, sorting, number hits, tag deletion, the "WRG"
    // reduction and duplicate removal. DeleteTagX1Click lives with the filter grids.
    void BuildTicketListCommands();
    void SavetoTicketsFile1Click();
    void LoadTicketsFile1Click();
    void SaveToTxtFile1Click();
    void LoadFromTxtFile1Click();
    void ArraySmallBig1Click();
    void StatNumbersCont1Click();
    void DeleteTag1Click();
    void wrgRzComboBoxChange();
    void RemoveDuplicates1Click();
    // The Tickets menu's items of these commands.
    QAction* SaveTicketsFile2 = nullptr;
    QAction* LoadTicketsFile2 = nullptr;
    QAction* SaveToTxtFile2 = nullptr;
    QAction* LoadFromTxtFile2 = nullptr;
    QAction* ArraySmallBig2 = nullptr;
    QAction* NumbersFrequency1 = nullptr;
    QAction* DeleteTagX2 = nullptr;
    QAction* DeleteTag2 = nullptr;
    // --- end of the ticket list commands ---
    // --- Statistics window commands (main_window_statistics.cpp) ---
    // Each opens the statistics window or brings the open one to the front; the page
    // commands then show their page.
    void BtnInsertImageClick();
    void ComprehensiveAnalyze1Click();
    void DrawingsDistributing1Click();
    void DrawingsNumber1Click();
    void HotColdAnalyze1Click();
    void OddEvenAnalyze1Click();
    void BigSmallAnalyze1Click();
    void BeJoinedAnalyze1Click();
    void SumAnalyze1Click();
    void ApartAnalyze1Click();
    void IntervalAnalyze1Click();
    void ACAnalyze1Click();
    void ResidueAnalyze1Click();
    void MultipleAnalyze1Click();
    void SameTheTimeAppearCountAnalyze1Click();
    void DraingsAnalyze1Click();
    void HitsSkip1Click();
    // Charts: the window's Chart button, on a new window's first measure of "Base".
    void ChartGraph1Click();
    TRzToolButton* BtnInsertImage = nullptr;
    std::array<QAction*, 17> StatisticsMenuItems{}; // ComprehensiveAnalyze1 .. HitsSkip1, ChartGraph1
    // --- end of the statistics window commands ---
    // --- Drawing history: editor and download (main_window_history.cpp) ---
    // Both close an open statistics window first, since its analyses read the history.
    void EditDraingsClick();
    void DrawingsUpdate2Click();
    QAction* EditDraings = nullptr;         // File menu "Edit Drawings"
    QAction* DrawingsUpdate2 = nullptr;     // File menu "Drawings Update"
    TRzToolButton* BtnJumptoLine = nullptr; // tool button "Drawings"
    TRzButton* RzButton50 = nullptr;        // button "Edit" beside the drawing list
    // --- end of the drawing history ---

    // --- Prediction window (main_window_prediction.cpp) ---
    // Opens a new prediction window, modally, and deletes it when it closes.
    void BttPredictionClick();
    QAction* Prediction1 = nullptr;         // Tickets menu "Prediction"
    TRzToolButton* BttPrediction = nullptr; // tool button "Prediction"
    // --- end of the prediction window ---

    // --- Drawings as tickets, bonus numbers, projects, export formats (main_window_formats.cpp) ---
    void BuildFormatCommands();
    void LoadDrawingsAsTickets(int n);
    void Last10Drawings1Click();
    void Last20Drawings1Click();
    void Last30Drawings1Click();
    void Last50Drawings1Click();
    void Last100Drawings1Click();
    void Last200Drawings1Click();
    void Last500Drawings1Click();
    void AllDrawings1Click();
    void AddBonusNumber1Click();
    void RzBitBtn13Click();             // the "Format Export" window
    void BtnSaveClick();                // save a project
    void BtnOpenClick();                // open a project
    QMenu* LoadDrawings2 = nullptr;     // Tickets menu "Load Drawings...", the same items as the popup's
    QAction* AddBounsNumber1 = nullptr; // Tickets menu "Add Bonus Number"
    TRzToolButton* BtnSave = nullptr;   // tool button "Save Project"
    TRzToolButton* BtnOpen = nullptr;   // tool button "Load Project"
    QAction* SaveProject1 = nullptr;    // File menu "Save Project"
    QAction* LoadProject1 = nullptr;    // File menu "Load Project"
    // --- end of drawings as tickets, bonus numbers, projects, export formats ---

    // --- Filter sets and the Filters Assistant (main_window_filter_sets.cpp) ---
    // Adds the filter-set items to the filter menus and installs the Filters Assistant
    // as the window the editors, the grid and the sums page open.
    void BuildFilterSetCommands();
    void SaveFilters1Click();
    void LoadFilters1Click();
    QAction* SaveFilters1 = nullptr; // "Save All Filters ..." of PopupMenu2
    QAction* LoadFilters1 = nullptr; // "Load All Filters..." of PopupMenu2
    QAction* SaveFilters2 = nullptr; // "Save Filters ..." of the menu "Filters(&F)"
    QAction* LoadFilters2 = nullptr; // "Load Filters..." of the menu "Filters(&F)"
    // --- end of filter sets and the Filters Assistant ---

    // --- Lottery catalogue (main_window_lottery.cpp) ---
    // "Select Lottery": closes the statistics window, saves the working filters into
    // the current lottery's folder, runs the catalogue (whose Ok loads the chosen
    // lottery with its own filter set), then restores the current lottery's state.
    void MnuWelcomeClick();
    QAction* MnuWelcome = nullptr; // File menu "Select Lottery"
    // --- end of the lottery catalogue ---

    // --- Digit panels: position panel, one-line page, ".Num" files, history picks
    //     (main_window_panels.cpp) ---
    // Position panel: presses, row commands, rule and random picks, the assistant.
    void RzButton1Click(TRzButton* sender);  // row 1 digits
    void RzButton11Click(TRzButton* sender); // row 2
    void RzButton21Click(TRzButton* sender); // row 3
    void RzButton31Click(TRzButton* sender); // row 4
    void RzButton43Click();
    void RzButton46Click();
    void RzButton49Click();
    void charRzBitBtnClick();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void RzBitBtn4Click();
    void SelectAllNumbers1Click();
    void RzButton82Click();
    void RzButton42Click();
    void RzButton45Click();
    void RzButton48Click();
    void RzComboBox1Change();
    void RzComboBox2Change();
    void RzComboBox3Change();
    void RzComboBox4Change();
    void gensteRzBitBtnClick();
    void RzBitBtn15Click();
    void RzBitBtn16Click();
    void RzBitBtn17Click();
    void GenRzPageControlChange();
    // Row commands by position 0..3.
    void PressPositionDigit(int position, TRzButton* button);
    void ClearPositionRow(int position);
    void SelectAllOfRow(int position);
    void InputPositionNumbers(int position);
    void PickPositionDigits(int position);
    void OpenPositionAssistant(int position);
    // Selects exactly the given numbers per position (set, not toggled) after "Clear All"
    // or the row clears, and makes them the selection lists.
    void ApplyPickResult(const std::vector<std::vector<int>>& result, bool clearSums);
    // One-line page.
    void RzButtonOL_0Click(TRzButton* sender); // all ten one-line digits
    void RzButton44Click();
    void RzBitBtn18Click();
    void RzButton85Click();
    void RefreshOneLineInfo();
    // Selected-numbers files.
    void SaveSelectedNumbers1Click();
    void LoadSelectedNumbers1Click();
    // Picks from the drawing history and the copy of the selection.
    void PickHotNumbersLast10Drawings1Click();
    void PickHotNumbersLast20Drawings1Click();
    void PickHotNumbersLast30Drawings1Click();
    void PickHotNumbersLast50Drawings1Click();
    void PickColdNumbersLast10Drawings1Click();
    void PickColdNumbersLast20Drawings1Click();
    void PickColdNumbersLast30Drawings1Click();
    void PickColdNumbersLast50Drawings1Click();
    void ApplyHotColdPick(int kind, int n);
    void Before1Numbers1Click(QAction* sender);
    void CopySelected2Click();

    std::array<TRzButton*, 10> OneLineButtons{}; // RzButtonOL_0 .. RzButtonOL_9, Tag 51 .. 60
    TRzButton* RzButton44 = nullptr;             // "Clear"
    TRzBitBtn* RzBitBtn18 = nullptr;             // "All"
    TRzMemo* MemInfoBOX = nullptr;
    TRzButton* RzButton85 = nullptr; // "Generate"
    TRzToolButton* MenuButtonOne = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* CopySelected2 = nullptr;
    QAction* SaveSelectedNumbers1 = nullptr;
    QAction* LoadSelectedNumbers1 = nullptr;
    QAction* SelectAllNumbers1 = nullptr;
    QAction* ClearNumbers1 = nullptr;
    QAction* InputNumbers1 = nullptr;
    QAction* BuildeTickets1 = nullptr;
    TRzBitBtn* pickRzMenuButton = nullptr;
    QMenu* PopupMenu4 = nullptr;
    std::array<QAction*, 8>
        HotColdPickItems{};                 // PickHotNumbersLast10Drawings1 .. PickColdNumbersLast50Drawings1
    std::array<QAction*, 10> BeforeItems{}; // Before1Numbers1 .. Before10Numbers2, Tag 1 .. 10
    std::array<QAction*, 10>
        UnBeforeItems{}; // Before1DrawingsNumbers1, UnBefore2.. 10DrawingsNumbers1, Tag 11 .. 20
    // --- end of the digit panels ---

    // --- Help and System menus, links and helper programs (main_window_help.cpp) ---
    // The menus' and tool bar's launchers of the about box, the video list and the
    // ticket number statistics, the web and mail links (through the Shell), the helper
    // programs, and the handlers with nothing to do.
    void BuildHelpCommands();
    void About1Click();
    void BtnVideoClick();
    void RzBitBtn11Click();
    void onlineToolButtonClick();
    void SubmitBug1Click();
    void VisitUsOnFacebook1Click();
    void VisitUsOnTwitter1Click();
    void VisitUsBlog1Click();
    void Share1Click();
    void playRzBitBtnClick();
    void RzBitBtn19Click();
    void RzBitBtn21Click();
    void BtnNewClick();
    void VisitHomepage1Click();
    void BtnInternetClick();
    void ContactUs1Click();
    void Manual1Click();
    void DrawingsUpdate1Click();
    void RzToolButton1Click();
    void RzToolButton2Click();
    void Notepad1Click();
    void calculatorcounter1Click();
    void CheckUpdate1Click();
    void DisplaySet1Click();
    void TimerTimer();
    QAction* DisplaySet1 = nullptr;        // System menu "System Set"
    QAction* Notepad1 = nullptr;           // System menu "Notepad..."
    QAction* calculatorcounter1 = nullptr; // System menu "Counter..."
    QAction* Manual1 = nullptr;            // Help menu "Watch Video Tutorial"
    QAction* DrawingsUpdate1 = nullptr;    // Help menu "Subscribe to my Youtube Channel"
    QAction* VisitHomepage1 = nullptr;
    QAction* VisitUsOnFacebook1 = nullptr;
    QAction* VisitUsOnTwitter1 = nullptr;
    QAction* VisitUsBlog1 = nullptr;
    QAction* Share1 = nullptr;
    QAction* SubmitBug1 = nullptr;
    QAction* ContactUs1 = nullptr;
    QAction* CheckUpdate1 = nullptr;
    QAction* About1 = nullptr;
    TRzToolButton* BtnVideo = nullptr;         // "Video"
    TRzToolButton* onlineToolButton = nullptr; // "Online"
    TRzToolButton* BtnNew = nullptr;           // the maker's home page
    TRzToolButton* BtnInternet = nullptr;      // "Home"
    TRzToolButton* RzToolButton1 = nullptr;    // "Subscribe Youtube Channel"
    TRzToolButton* RzToolButton2 = nullptr;    // the product's page
    TRzBitBtn* playRzBitBtn = nullptr;         // "Play Online" on "Advanced 2"
    TRzBitBtn* RzBitBtn11 = nullptr;           // "Numbers Statistics" beside the tickets grid
    // --- end of the Help and System menus ---

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildMenus();
    void BuildGeneratorPanel(QWidget* parent, class QBoxLayout* header, class QVBoxLayout* into);
    void BuildTicketsPanel(QWidget* parent, class QVBoxLayout* into);
    void BuildFiltersPanel(QWidget* parent, class QVBoxLayout* into);
    void AttachFilterGrids();
    void AttachConditionEditBox(); // filter editing
    void AttachDataModule();
    // The tickets grid's column widths, the same for every page.
    void LayOutTicketsColumns();
    void BuildTicketsPaging(QWidget* parent, class QVBoxLayout* into); // ticket store
    void ConnectTicketCommands();                                      // ticket store
    void BuildCheckingCommands();                                      // winnings check and printing
    void BuildStatisticsCommands();
    void BuildHistoryCommands();    // drawing history
    void BuildLotteryCommands();    // lottery catalogue
    void BuildPredictionCommands(); // prediction window
    void BuildPanelCommands();      // digit panels
    QString StateFile() const;
    // Counts the tickets file and shows the given page, kept within the file; a file
    // that cannot be read is reported and leaves an empty page and zero counters, a page
    // the main database cannot store is reported and leaves the file's counters.
    void RestoreTicketsPage(int page); // ticket store
    bool PageHasRows();

    QString m_appFolder;
    ChangeFiles& m_changeFiles;
    bool m_firstShowDone = false;
    // The number of positions of the game the working filters were last fitted to;
    // 0 until a lottery has been loaded. Loading the next lottery fits them from it.
    int m_filtersGamePositions = 0;
    // The lottery window's choice has loaded the chosen lottery's state and page
    // (SwitchLottery): closing the window reads them no more.
    bool m_chosenLotteryLoaded = false;
    // Where the pages of the tickets file begin; built with the totals and again by
    // the page loader whenever the file has changed since.
    TicketsPageIndex m_pageIndex; // ticket store
};

extern TfrmMaim* frmMaim;

// Sets a control's hint, shown as tooltip and in the status field.
void SetHint(QWidget* widget, const QString& hint);
