#pragma once

#include <array>
#include <QWidget>
#include <vector>

class QAction;
class QChartView;
class QFontComboBox;
class QPrinter;
class QListWidgetItem;
class QMenu;
class QueryModel;
class StatisticGridModel;
class TDBGridEh;
class TLabel;
class TRzCheckBox;
class TRzCheckList;
class TRzComboBox;
class TRzMemo;
class TRzPageControl;
class TRzToolButton;

// The statistics window: one page per analysis of the drawing history, each a grid on
// its analysis table, over a range of drawings and a choice of positions. Modeless and
// single: the openers keep it in statisticForm while g_StatisticFormOpen is 1, and it
// frees itself when closed. Every change of page, range or positions recomputes the
// active page from scratch.
class TstatisticForm final : public QWidget
{
    Q_OBJECT

public:
    explicit TstatisticForm(QWidget* owner);
    ~TstatisticForm() override;

    void FormShow();
    void RecomputeActivePage();
    void fromComboBoxChange();
    void seposCheckListChange(QListWidgetItem* item);
    void RzPageControlChange();
    void IntervalRzComboBoxChange();
    void stayRzCheckBoxClick();
    // The Switch menu's items: show the item's page.
    void SwitchMenuItemClick(int page);
    // "Chart": the active page grid's cell-click action.
    void BtnInsertImageClick();
    void BtnExitClick();
    // Grid look: font and background of every grid, zoom, and back to the defaults.
    void RzFontComboBox1Change();
    void RzColorComboBox1Change();
    void BtnInsertRecordClick();
    void BtnDeleteRecordClick();
    void BtnUndoClick();
    // "Save": the grid the page shows to a text, spreadsheet or HTML file (see
    // GridToSave); where the page shows no row, it says there is nothing to save.
    void SaveGridToHtmlH1Click();
    void SaveGridToTxtT1Click();
    void SaveToExcel1Click();
    void BtnHelpClick();
    // "Print": a preview of the analysis table as the first page grid shows it.
    void BtnPrintClick();
    // The printed report of the analysis table: the program's name over every page,
    // the lottery and the active page in the title, time, date and web site below.
    void PrintAnalysisTable(QPrinter* printer);
    // Every grid of the window: the page grids and the value-frequency grids.
    std::vector<TDBGridEh*> Grids() const;
    // The grid "Save" writes: of the grids the page shows that hold rows, the one with the
    // focus, else the values of the column charted, else the page's table; null when the
    // page shows no row (an empty range, the report page).
    TDBGridEh* GridToSave() const;

    // Chooses the Divided page's divisor (3 to 10; others are ignored).
    void SelectDivisor(int divisor);

    // The grid of a page (null for the report page).
    TDBGridEh* PageGrid(int page) const;
    // The chart and the value-frequency grid of a page (null on pages without a chart).
    QChartView* PageChart(int page) const;
    TDBGridEh* ValueGrid(int page) const;
    // The page grid's selected column, which the chart shows; kept across recomputes.
    int SelectedColumn(int page) const;
    void SelectColumn(int page, int column);
    // The report page: hits and skips of the digits 0 to 9 over the range, into HitsMemo.
    void BuildHitsSkipReport();
    // Charts the page grid's selected column over the range and lists its values'
    // distribution in table tmp; nothing on the key and numbers columns.
    void ShowColumnDistribution(int page);
    // Empties the value table `tmp` and the page's distribution chart, so a page never
    // shows what another page (or another window) left there.
    void ClearColumnDistribution(int page);

    TRzPageControl* RzPageControl;
    TRzComboBox* fromComboBox;
    TRzComboBox* toComboBox;
    TLabel* totalLabel;
    TRzCheckList* seposCheckList;
    TRzToolButton* switchMenuButton;
    QMenu* SwitchMenu;
    std::array<QAction*, 16> SwitchItems; // Base1 .. HitsSkip1
    TRzComboBox* IntervalRzComboBox;
    TRzComboBox* divRzComboBox;
    TRzToolButton* BtnInsertImage;
    TRzCheckBox* stayRzCheckBox;
    TRzToolButton* BtnExit;
    QFontComboBox* RzFontComboBox1;
    TRzComboBox* RzColorComboBox1;
    TRzToolButton* BtnPrint;
    TRzToolButton* BtnInsertRecord;
    TRzToolButton* BtnDeleteRecord;
    TRzToolButton* BtnUndo;
    TRzToolButton* BtnSave;
    TRzToolButton* BtnHelp;
    QAction* SaveGridToHtmlH1;
    QAction* SaveGridToTxtT1;
    QAction* SaveToExcel1;
    TRzMemo* HitsMemo;

    TDBGridEh* comDBGridEh;
    TDBGridEh* distributingDBGridEh;
    TDBGridEh* drawingsDBGridEh;
    TDBGridEh* hotcoldDBGridEh;
    TDBGridEh* oddevenDBGridEh;
    TDBGridEh* bigsmallDBGridEh;
    TDBGridEh* bejoinedDBGridEh;
    TDBGridEh* sumDBGridEh;
    TDBGridEh* apartDBGridEh;
    TDBGridEh* intervalDBGridEh;
    TDBGridEh* acDBGridEh;
    TDBGridEh* divDBGridEh;
    TDBGridEh* multipleDBGridEh;
    TDBGridEh* appearDBGridEh;
    TDBGridEh* beforedrawingsDBGridEh;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildPages();
    void BuildBars();
    void BuildGridTools(class QToolBar* bar);
    void ExportFocusedGrid(int kind);
    void ZoomGrids(int direction);
    void FillPositions();
    void RebuildContainPositions();
    // The page grid's column set-up after its analysis has written the table.
    void AdjustPageColumns(int page);
    void SetUpDistributionColumns();
    void SetUpDrawingNumberColumns();
    // The page grid's cell-click action: the column chart on pages that have one.
    void PageCellClick(int page);
    QWidget* BuildChartPage(QWidget* sheet, int page, TDBGridEh* grid);
    // Shows or hides the page's chart and value-frequency grid, which stand empty until a
    // column is charted: while hidden, the page's table takes their room.
    void ShowDistributionPanes(int page, bool shown);
    StatisticGridModel* PageModel(int page) const;
    // The window width that shows every tab of the page control whole in one row.
    int WidthForAllTabs();

    QueryModel* m_tableModel = nullptr;
    std::array<TDBGridEh*, 16> m_grids{};
    std::array<StatisticGridModel*, 16> m_models{};
    std::array<QChartView*, 16> m_charts{};
    std::array<TDBGridEh*, 16> m_valueGrids{};
    std::array<int, 16> m_selectedColumns{};
    QueryModel* m_valueModel = nullptr;
    bool m_shown = false;
};

// The statistics window while it exists (see g_StatisticFormOpen).
extern TstatisticForm* statisticForm;

// The statistics window's list of ticked positions, which every analysis reads.
extern std::vector<int> g_ContainPositions;
// The analysis table of the page computed last ("" before the first).
extern QString g_AnalysisTable;

// Opens the statistics window, or brings the open one to the front, and shows the
// page `page` (a negative page keeps the page the window has). The window is owned by
// `owner` and lives until it is closed.
TstatisticForm* OpenStatisticForm(QWidget* owner, int page = -1);

// Closes an open statistics window (before the lottery, its history or its drawings
// change under it).
void CloseStatisticForm();
