/*
 * Runs the free-standing "Statistics" window, with one tab per statistic page. Most tabs hold a
 * grid over the shared tmpStatistic query; the chart pages add a chart and a value-frequency grid
 * over tmpQuery. Changing the tab, the From/To drawing range, the contain positions or a page
 * option calls RecomputeActivePage. That method rebuilds the page's table from the drawings file,
 * opens the query on the rows just written and lays out that page's columns. Clicking a cell, or
 * pressing Chart, plots the selected column and fills its value grid. statisticForm and
 * g_StatisticFormOpen track the open window through OpenStatisticForm, closeEvent and the
 * destructor.
 */
#include "statistics/statistic_form.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/grid_export_view.h"
#include "common/grid_print_renderer.h"
#include "common/progress_form.h"
#include "filters/measures/measure_forms.h"
#include "lottery/drawing_history.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "platform/shell.h"
#include "statistics/analysis_table.h"
#include "statistics/class_analysis.h"
#include "statistics/drawing_range.h"
#include "statistics/hits_skip_report.h"
#include "statistics/statistic_grid_model.h"
#include "statistics/statistic_pages.h"
#include "statistics/value_distribution.h"
#include "widgets/application.h"
#include "widgets/chart_axes.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <algorithm>
#include <optional>
#include <QChartView>
#include <QCloseEvent>
#include <QDateTime>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QProxyStyle>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTextCursor>
#include <QToolBar>
#include <QValueAxis>
#include <QVBoxLayout>

// Set by OpenStatisticForm and cleared by the destructor; while it is non-null, OpenStatisticForm
// reuses the window instead of making a new one.
TstatisticForm* statisticForm = nullptr;
// The numbers of the ticked contain positions. RebuildContainPositions refills it before each
// recompute, and the drawing-number columns are shown to match its size.
std::vector<int> g_ContainPositions;
// Not reassigned on the Hits-Skip page, so that page recomputes the table of the page shown before
// it, and does nothing while the name is still empty.
QString g_AnalysisTable;

namespace {

// Text colours of the Drawings Distributing blocks, one per distributed position.
constexpr std::array<int, 4> kBlockColors{128, 32768, 8388608, 8421376};

// The width given to column 1 of most page grids in AdjustPageColumns.
constexpr int kNumbersColumnWidth = 60;

// The grids' look as the window starts and as "Undo" restores it.
const char* const kGridFontName = "MS Sans Serif";
constexpr int kGridFontSize = 9;
// The background of most page grids and of every value grid, and the colour the box's "Default"
// item applies.
constexpr int kGridBackground = 14286847;
// The background of the Hot-Cold and Appear Count grids; Undo puts it on every grid and selects
// the box's last item, White.
constexpr int kWhite = 16777215;
constexpr int kGridTextColor = 8388608;
// Zoom leaves alone a grid whose font has grown past this size.
constexpr int kLargestZoomedSize = 105;

// The colour box: "Default", then the sixteen standard colours.
struct NamedColor
{
    const char* name;
    int color;
};
// Each item carries its colour as item data, which RzColorComboBox1Change reads back; index 16 is
// White, the item Undo selects.
constexpr std::array<NamedColor, 17> kBackgroundColors{{
    {"Default", kGridBackground},
    {"Black", 0},
    {"Maroon", 128},
    {"Green", 32768},
    {"Olive", 32896},
    {"Navy", 8388608},
    {"Purple", 8388736},
    {"Teal", 8421376},
    {"Gray", 8421504},
    {"Silver", 12632256},
    {"Red", 255},
    {"Lime", 65280},
    {"Yellow", 65535},
    {"Blue", 16711680},
    {"Fuchsia", 16711935},
    {"Aqua", 16776960},
    {"White", kWhite},
}};

// The columns of a page grid whose values pick their colour from the seven-colour
// table (first, last; last -1 to the end; first -1 for none), and its focus colour.
struct GridColoring
{
    int first;
    int last;
    int focus;
};
// Pages not listed colour from column 2 to the end with focus 32768. Odd-Even and High-Low, for
// example, colour only columns 4 to 7, while Drawings-Distributing, Drawings and Appear Count
// colour none.
GridColoring PageGridColoring(int page)
{
    switch (page) {
    case kPageBase:
        return {2, -1, 15780518};
    case kPageDrawingsDistributing:
        return {-1, -1, 15780518};
    case kPageHotCold:
        return {5, -1, 32768};
    case kPageOddEven:
    case kPageHighLow:
        return {4, 7, 32768};
    case kPageDivided:
    case kPageMultiple:
        return {3, -1, 32768};
    case kPageDrawings:
    case kPageAppearCount:
        return {-1, -1, 32768};
    default:
        return {2, -1, 32768};
    }
}

// Only the Base role changes, so text and highlight colours stay as set before.
void SetGridBackground(TDBGridEh* grid, int color)
{
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, ColorFromTColor(color));
    grid->setPalette(p);
}

// Sets a grid's cell and title fonts to the family and size; a size of 0 keeps each
// font's own size.
void SetGridFonts(TDBGridEh* grid, const QString& family, int size)
{
    QFont cells = grid->font();
    QFont titles = grid->horizontalHeader()->font();
    // An empty family keeps each font's own family.
    if (!family.isEmpty()) {
        cells.setFamily(family);
        titles.setFamily(family);
    }
    if (size > 0) {
        cells.setPointSize(size);
        titles.setPointSize(size);
    }
    grid->setFont(cells);
    grid->horizontalHeader()->setFont(titles);
}

// The starting look: the standard family at 9 points on cells and titles, plus the given
// background and focus colours with the fixed text colour.
void SetUpGridLook(TDBGridEh* grid, int background, int focus)
{
    SetGridFonts(grid, QString::fromLatin1(kGridFontName), kGridFontSize);
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, ColorFromTColor(background));
    p.setColor(QPalette::Text, ColorFromTColor(kGridTextColor));
    p.setColor(QPalette::Highlight, ColorFromTColor(focus));
    grid->setPalette(p);
}

// The pages that chart a column: their chart, its caption and their value-frequency grid.
struct ChartPage
{
    int page;
    const char* chartName;
    const char* caption;
    const char* valueGridName;
};
// Only the pages listed here get a chart and a value grid from BuildChartPage; on any other page
// PageCellClick does nothing.
constexpr std::array<ChartPage, 12> kChartPages{{
    {kPageBase, "comChart2", "Base", "DBGridEh1"},
    {kPageDrawings, "drawingsChart2", "Drawings Number", "DBGridEh5"},
    {kPageOddEven, "oddevenChart2", "Odd-Even Analyze", "DBGridEh3"},
    {kPageHighLow, "bigsmallChart2", "Big-Small Analyze", "DBGridEh4"},
    {kPageSuccessive, "bejoinedChart2", "Be Joined Analyze", "DBGridEh2"},
    {kPageSum, "sumChart2", "Sum Analyze", "DBGridEh6"},
    {kPageDistance, "disChart2", "Apart Analyze", "DBGridEh8"},
    {kPageRange, "intervalChart2", "Interval Analyze", "DBGridEh10"},
    {kPageAC, "acChart2", "AC Analyze", "DBGridEh9"},
    {kPageDivided, "divChart2", "Residue Analyze", "DBGridEh11"},
    {kPageMultiple, "muChart2", "Multiple Analyze", "DBGridEh12"},
    {kPagePriorDrawings, "priChart2", "Drawings Analyze", "DBGridEh13"},
}};

// Returns null for a page that has no chart.
const ChartPage* FindChartPage(int page)
{
    for (const ChartPage& c : kChartPages)
        if (c.page == page)
            return &c;
    return nullptr;
}

// Shows the label of each point of `series` whose x lies from `low` to `high`, and of
// no other.
void LabelPointsWithin(QXYSeries* series, qreal low, qreal high)
{
    // The map holds only the points outside the range and is built fresh on each call: with 80
    // points and a range of 10 to 59, the labels of points 0 to 9 and 60 to 79 are hidden.
    QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> hidden;
    for (int i = 0; i < series->count(); ++i) {
        const qreal x = series->at(i).x();
        if (x < low || x > high)
            hidden[i][QXYSeries::PointConfiguration::LabelVisibility] = false;
    }
    series->setPointsConfiguration(hidden);
}

// Points a chart shows at once; the rest is reached by scrolling.
constexpr int kChartPagePoints = 50;
// The value-frequency table's field that is never written.
constexpr int kUnusedValueField = 6;

// The progress dialog of one analysis: shown once the drawings are read, gone when
// the run ends, whether it ends well or on an error.
class StatisticProgress final : public AnalysisProgress
{
public:
    explicit StatisticProgress(QWidget* owner) : m_owner(owner) {}
    // The dialog exists only from Begin until this object is destroyed; a Step before Begin does
    // nothing, and a second Begin replaces the dialog through emplace.
    void Begin(int rowCount) override { m_scope.emplace(m_owner, rowCount); }
    void Step() override
    {
        if (m_scope)
            m_scope->Step();
    }

private:
    QWidget* m_owner;
    std::optional<ProgressScope> m_scope;
};

// The style of the page control's tab bar: the desktop's own, with half its room beside
// each caption, so that the sixteen captions fit side by side on a laptop screen.
class CompactTabsStyle final : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Only the horizontal room around a tab caption is halved (a style value of 24 becomes
        // 12); every other metric passes through unchanged.
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

// Keeps a grid from repainting while its table is rewritten; the grid is live again
// when the scope ends, also after a failure.
class FrozenGrid
{
public:
    // A null grid makes the guard do nothing.
    explicit FrozenGrid(QWidget* grid) : m_grid(grid)
    {
        if (m_grid)
            m_grid->setUpdatesEnabled(false);
    }
    ~FrozenGrid()
    {
        if (m_grid)
            m_grid->setUpdatesEnabled(true);
    }
    // A copy would let two destructors turn updates back on, so copying is not allowed.
    FrozenGrid(const FrozenGrid&) = delete;
    FrozenGrid& operator=(const FrozenGrid&) = delete;

private:
    QWidget* m_grid;
};

} // namespace

// The data module is used without a check, so DataMod must exist before the window is made. The
// window deletes itself when closed.
TstatisticForm::TstatisticForm(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("statisticForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Statistics"));

    m_tableModel = new QueryModel(DataMod->tmpStatistic, this);
    m_valueModel = new QueryModel(DataMod->tmpQuery, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The bars come first because BuildPages attaches the save actions that BuildGridTools creates
    // to the page control and to each grid.
    BuildBars();
    layout->insertWidget(0, findChild<QToolBar*>(QStringLiteral("TopToolBar")));
    BuildPages();
    layout->addWidget(RzPageControl, 1);
    layout->addWidget(findChild<QWidget*>(QStringLiteral("BottomPanel")));
    // Centred over the main window, no larger than the screen leaves room for, and wide
    // enough to show the sixteen tabs in one row where the screen is.
    FitAndCentre(this, QSize(std::max(1040, WidthForAllTabs()), 570), owner);

    // The handlers are connected only after every control is built and given its first index, so
    // building fires none of them.
    ConnectCommand(RzPageControl, &QTabWidget::currentChanged, this, &TstatisticForm::RzPageControlChange);
    // From and To share one handler; either change recomputes the page now shown.
    ConnectCommand(fromComboBox, &QComboBox::currentIndexChanged, this, &TstatisticForm::fromComboBoxChange);
    ConnectCommand(toComboBox, &QComboBox::currentIndexChanged, this, &TstatisticForm::fromComboBoxChange);
    ConnectCommand(seposCheckList, &QListWidget::itemChanged, this, &TstatisticForm::seposCheckListChange);
    ConnectCommand(IntervalRzComboBox, &QComboBox::currentIndexChanged, this,
                   &TstatisticForm::IntervalRzComboBoxChange);
    ConnectCommand(divRzComboBox, &QComboBox::currentIndexChanged, this,
                   &TstatisticForm::IntervalRzComboBoxChange);
    // clicked rather than toggled, so only the player's own clicks change the window flag.
    ConnectCommand(stayRzCheckBox, &QCheckBox::clicked, this, &TstatisticForm::stayRzCheckBoxClick);
    ConnectCommand(BtnInsertImage, &QToolButton::clicked, this, &TstatisticForm::BtnInsertImageClick);
    ConnectCommand(BtnExit, &QToolButton::clicked, this, &TstatisticForm::BtnExitClick);
}

TstatisticForm::~TstatisticForm()
{
    // Freed with its owner without being closed, the window is gone all the same.
    if (statisticForm == this) {
        statisticForm = nullptr;
        g_StatisticFormOpen = 0;
    }
}

void TstatisticForm::BuildBars()
{
    auto* top = new QToolBar(this);
    top->setObjectName(QStringLiteral("TopToolBar"));
    BtnInsertImage = new TRzToolButton(top);
    BtnInsertImage->setObjectName(QStringLiteral("BtnInsertImage"));
    BtnInsertImage->setText(QStringLiteral("Chart"));
    top->addWidget(BtnInsertImage);
    stayRzCheckBox = new TRzCheckBox(QStringLiteral("Stay On Top"), top);
    stayRzCheckBox->setObjectName(QStringLiteral("stayRzCheckBox"));
    top->addWidget(stayRzCheckBox);
    BuildGridTools(top);
    BtnExit = new TRzToolButton(top);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setText(QStringLiteral("Exit"));
    top->addWidget(BtnExit);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    // Each bottom control follows its caption label, which names it as the label's buddy.
    const auto addLabelled = [&](const QString& caption, QWidget* control) {
        auto* label = new TLabel(caption, bottom);
        label->setBuddy(control);
        row->addWidget(label);
        row->addWidget(control);
    };
    fromComboBox = new TRzComboBox(bottom);
    fromComboBox->setObjectName(QStringLiteral("fromComboBox"));
    fromComboBox->setMaxVisibleItems(20);
    addLabelled(QStringLiteral("From:"), fromComboBox);
    toComboBox = new TRzComboBox(bottom);
    toComboBox->setObjectName(QStringLiteral("toComboBox"));
    toComboBox->setMaxVisibleItems(20);
    addLabelled(QStringLiteral("To:"), toComboBox);
    totalLabel = new TLabel(bottom);
    totalLabel->setObjectName(QStringLiteral("totalLabel"));
    row->addWidget(totalLabel);
    seposCheckList = new TRzCheckList(bottom);
    seposCheckList->setObjectName(QStringLiteral("seposCheckList"));
    seposCheckList->setFlow(QListView::LeftToRight);
    seposCheckList->setMaximumHeight(28);
    seposCheckList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    addLabelled(QStringLiteral("Contain Position:"), seposCheckList);
    switchMenuButton = new TRzToolButton(bottom);
    switchMenuButton->setObjectName(QStringLiteral("switchMenuButton"));
    switchMenuButton->setText(QStringLiteral("Switch"));
    switchMenuButton->setPopupMode(QToolButton::InstantPopup);
    SwitchMenu = new QMenu(switchMenuButton);
    SwitchMenu->setObjectName(QStringLiteral("SwitchMenu"));
    // One menu item per statistic page. The page index is captured by value, so each item opens
    // its own page through SwitchMenuItemClick.
    for (const StatisticPage& page : StatisticPages()) {
        QAction* item = SwitchMenu->addAction(QString::fromLatin1(page.switchCaption));
        item->setObjectName(QString::fromLatin1(page.switchItemName));
        const int index = page.index;
        ConnectCommand(item, &QAction::triggered, this, [this, index] { SwitchMenuItemClick(index); });
        SwitchItems[static_cast<std::size_t>(index)] = item;
    }
    switchMenuButton->setMenu(SwitchMenu);
    row->addWidget(switchMenuButton);
}

void TstatisticForm::BuildGridTools(QToolBar* top)
{
    // At this point the last action is the Stay On Top box, so the font label and box land between
    // Chart and that box; everything after this is appended at the end, and Exit comes last.
    top->insertWidget(top->actions().constLast(), new TLabel(QStringLiteral("Font:"), top));
    RzFontComboBox1 = new QFontComboBox(top);
    RzFontComboBox1->setObjectName(QStringLiteral("RzFontComboBox1"));
    {
        const QSignalBlocker block(RzFontComboBox1);
        RzFontComboBox1->setCurrentFont(QFont(QString::fromLatin1(kGridFontName)));
    }
    top->insertWidget(top->actions().constLast(), RzFontComboBox1);
    auto* spacer = new QWidget(top);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(spacer);

    const auto addButton = [top](const char* name, const char* caption) {
        auto* button = new TRzToolButton(top);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromLatin1(caption));
        top->addWidget(button);
        return button;
    };
    BtnPrint = addButton("BtnPrint", "Print");
    BtnInsertRecord = addButton("BtnInsertRecord", "Zoom In");
    BtnDeleteRecord = addButton("BtnDeleteRecord", "Zoom Out");
    BtnUndo = addButton("BtnUndo", "Undo");
    BtnSave = addButton("BtnSave", "Save");
    auto* saveMenu = new QMenu(BtnSave);
    saveMenu->setObjectName(QStringLiteral("SaveMenu"));
    SaveGridToHtmlH1 = saveMenu->addAction(QStringLiteral("Save To Html"));
    SaveGridToHtmlH1->setObjectName(QStringLiteral("SaveGridToHtmlH1"));
    SaveGridToTxtT1 = saveMenu->addAction(QStringLiteral("Save To Txt"));
    SaveGridToTxtT1->setObjectName(QStringLiteral("SaveGridToTxtT1"));
    SaveToExcel1 = saveMenu->addAction(QStringLiteral("Save To Excel"));
    SaveToExcel1->setObjectName(QStringLiteral("SaveToExcel1"));
    BtnSave->setMenu(saveMenu);
    BtnSave->setPopupMode(QToolButton::InstantPopup);
    top->addWidget(new TLabel(QStringLiteral("Background Color:"), top));
    RzColorComboBox1 = new TRzComboBox(top);
    RzColorComboBox1->setObjectName(QStringLiteral("RzColorComboBox1"));
    for (const NamedColor& c : kBackgroundColors)
        RzColorComboBox1->addItem(QString::fromLatin1(c.name), c.color);
    top->addWidget(RzColorComboBox1);
    BtnHelp = addButton("BtnHelp", "Help");

    ConnectCommand(RzFontComboBox1, &QFontComboBox::currentFontChanged, this,
                   &TstatisticForm::RzFontComboBox1Change);
    ConnectCommand(RzColorComboBox1, &QComboBox::currentIndexChanged, this,
                   &TstatisticForm::RzColorComboBox1Change);
    ConnectCommand(BtnInsertRecord, &QToolButton::clicked, this, &TstatisticForm::BtnInsertRecordClick);
    ConnectCommand(BtnDeleteRecord, &QToolButton::clicked, this, &TstatisticForm::BtnDeleteRecordClick);
    ConnectCommand(BtnUndo, &QToolButton::clicked, this, &TstatisticForm::BtnUndoClick);
    ConnectCommand(SaveGridToHtmlH1, &QAction::triggered, this, &TstatisticForm::SaveGridToHtmlH1Click);
    ConnectCommand(SaveGridToTxtT1, &QAction::triggered, this, &TstatisticForm::SaveGridToTxtT1Click);
    ConnectCommand(SaveToExcel1, &QAction::triggered, this, &TstatisticForm::SaveToExcel1Click);
    ConnectCommand(BtnHelp, &QToolButton::clicked, this, &TstatisticForm::BtnHelpClick);
    ConnectCommand(BtnPrint, &QToolButton::clicked, this, &TstatisticForm::BtnPrintClick);
}

// The page grid and then the value grid of each page, in page order, leaving out pages that lack
// either.
std::vector<TDBGridEh*> TstatisticForm::Grids() const
{
    std::vector<TDBGridEh*> grids;
    for (int page = 0; page < kStatisticPageCount; ++page) {
        if (TDBGridEh* grid = PageGrid(page))
            grids.push_back(grid);
        if (TDBGridEh* values = ValueGrid(page))
            grids.push_back(values);
    }
    return grids;
}

void TstatisticForm::RzFontComboBox1Change()
{
    // Size 0 changes only the family, so each grid keeps its zoomed size.
    const QString family = RzFontComboBox1->currentFont().family();
    for (TDBGridEh* grid : Grids())
        SetGridFonts(grid, family, 0);
}

void TstatisticForm::RzColorComboBox1Change()
{
    const int index = RzColorComboBox1->currentIndex();
    // currentIndex is -1 only while the box has no selection.
    if (index < 0)
        return;
    const QString family = RzFontComboBox1->currentFont().family();
    const int color = RzColorComboBox1->itemData(index).toInt();
    // The family is set again on the cells only, not on the titles. A grid whose model has no
    // columns keeps its background.
    for (TDBGridEh* grid : Grids()) {
        QFont cells = grid->font();
        cells.setFamily(family);
        grid->setFont(cells);
        if (grid->model() && grid->model()->columnCount() > 0)
            SetGridBackground(grid, color);
    }
}

void TstatisticForm::ZoomGrids(int direction)
{
    for (TDBGridEh* grid : Grids()) {
        QFont cells = grid->font();
        // The check is made on the cell font, and a grid above the limit is skipped in both
        // directions, so Zoom Out also leaves it alone.
        if (cells.pointSize() > kLargestZoomedSize)
            continue;
        // A fifth of the old size more or less, the fraction dropped: 9 grows to 10,
        // then 12, and shrinks to 7. A font keeps at least size 1, which Qt can draw.
        const auto zoomed = [direction](int size) {
            return std::max(1, (size * 10 + direction * size * 2) / 10);
        };
        cells.setPointSize(zoomed(cells.pointSize()));
        grid->setFont(cells);
        QFont titles = grid->horizontalHeader()->font();
        titles.setPointSize(zoomed(titles.pointSize()));
        grid->horizontalHeader()->setFont(titles);
    }
}

void TstatisticForm::BtnInsertRecordClick()
{
    ZoomGrids(1);
}

void TstatisticForm::BtnDeleteRecordClick()
{
    ZoomGrids(-1);
}

void TstatisticForm::BtnUndoClick()
{
    const QString family = QString::fromLatin1(kGridFontName);
    for (TDBGridEh* grid : Grids()) {
        SetGridFonts(grid, family, kGridFontSize);
        SetGridBackground(grid, kWhite);
    }
    // The boxes are set back under blockers, so their change handlers do not run again over the
    // grids just reset.
    const QSignalBlocker blockFont(RzFontComboBox1);
    const QSignalBlocker blockColor(RzColorComboBox1);
    RzFontComboBox1->setCurrentFont(QFont(family));
    RzColorComboBox1->setCurrentIndex(16);
}

TDBGridEh* TstatisticForm::GridToSave() const
{
    // The grids the page shows: the one the player works in first, then the values of
    // the column charted, then the page's own table.
    const int page = RzPageControl->currentIndex();
    std::vector<TDBGridEh*> shown;
    for (TDBGridEh* grid : {ValueGrid(page), PageGrid(page)})
        if (grid && grid->isVisible())
            shown.push_back(grid);
    // When the focused widget is one of the shown grids, rotate moves it to the front and keeps
    // the others in order: [values, table] with the table focused becomes [table, values].
    const auto focused = std::find(shown.begin(), shown.end(), focusWidget());
    if (focused != shown.end())
        std::rotate(shown.begin(), focused, focused + 1);
    for (TDBGridEh* grid : shown)
        if (grid->model() && grid->model()->rowCount() > 0)
            return grid;
    // Null when no shown grid has rows, as on the Hits-Skip page, which has no grid.
    return nullptr;
}

void TstatisticForm::ExportFocusedGrid(int kind)
{
    TDBGridEh* grid = GridToSave();
    if (!grid) {
        prompter().MessageBox(QStringLiteral("There is nothing to save on this page."), QStringLiteral("Tip"),
                              Prompter::Ok, Prompter::Icon::Information);
        return;
    }
    ExportGridToFile(grid, true, kind);
}

void TstatisticForm::SaveGridToHtmlH1Click()
{
    ExportFocusedGrid(3);
}

void TstatisticForm::SaveGridToTxtT1Click()
{
    ExportFocusedGrid(1);
}

void TstatisticForm::SaveToExcel1Click()
{
    ExportFocusedGrid(2);
}

void TstatisticForm::BtnPrintClick()
{
    // A stay-on-top window would hide the preview; it stays normal until ticked again.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        // Changing window flags hides a visible window, so it is shown again.
        show();
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("PrintPreviewDialog"));
    // The preview asks for its pages through paintRequested whenever it lays them out, and again
    // when the player prints from it.
    ConnectCommand(&preview, &QPrintPreviewDialog::paintRequested, this,
                   [this](QPrinter* target) { PrintAnalysisTable(target); });
    preview.exec();
}

void TstatisticForm::PrintAnalysisTable(QPrinter* printer)
{
    // The Base grid's model reads the same tmpStatistic query as every page grid, so the rows
    // printed are those of the page last recomputed, under the caption of the tab now shown.
    GridPrintRenderer renderer(comDBGridEh->model());
    QString caption = QString::fromLatin1(
        StatisticPages()[static_cast<std::size_t>(RzPageControl->currentIndex())].tabCaption);
    // Tab captions double & to show one ampersand; the report title shows it once.
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    renderer.PageHeader =
        (frmMaim ? frmMaim->ProgramName : QString()) + QStringLiteral(" - Lottery Software");
    renderer.Title = g_LotteryName + QStringLiteral(": ") + caption + QStringLiteral(" Analysis Report");
    const QLocale locale;
    // Footer: the time and then the date, both in the locale's short format.
    renderer.FooterRight = locale.toString(QTime::currentTime(), QLocale::ShortFormat) + u' ' +
                           locale.toString(QDate::currentDate(), QLocale::ShortFormat);
    renderer.FooterLeft = frmMaim ? frmMaim->Websiteurl : QString();
    renderer.Render(printer);
}

void TstatisticForm::BtnHelpClick()
{
    shell().OpenDocument(g_AppFolder + QStringLiteral("Manual.Chm"));
}

void TstatisticForm::BuildPages()
{
    RzPageControl = new TRzPageControl(this);
    RzPageControl->setObjectName(QStringLiteral("RzPageControl"));
    RzPageControl->addActions({SaveGridToHtmlH1, SaveGridToTxtT1, SaveToExcel1});
    RzPageControl->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Captions stay whole; where the screen is too narrow for every tab, the bar scrolls
    // with its arrow buttons.
    RzPageControl->setElideMode(Qt::ElideNone);
    RzPageControl->setUsesScrollButtons(true);
    auto* compact = new CompactTabsStyle;
    // A widget does not own the style given to it, so the tab bar is made its parent and deletes
    // it.
    compact->setParent(RzPageControl->tabBar());
    RzPageControl->tabBar()->setStyle(compact);
    for (const StatisticPage& page : StatisticPages()) {
        auto* sheet = new QWidget(RzPageControl);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 0, 0, 0);
        // The Hits-Skip page gets a read-only memo and no grid, so nothing is stored for it in
        // m_grids or m_models.
        if (page.index == kPageHitsSkip) {
            HitsMemo = new TRzMemo(sheet);
            HitsMemo->setObjectName(QStringLiteral("HitsMemo"));
            HitsMemo->setReadOnly(true);
            column->addWidget(HitsMemo);
        } else {
            if (page.index == kPageRange || page.index == kPageDivided) {
                auto* options = new QHBoxLayout;
                auto* box = new TRzComboBox(sheet);
                QStringList items;
                // The Range box offers 2 to 4 and the Divided box 3 to 10, each starting at its
                // first value; SelectDivisor relies on index = divisor - 3.
                for (int v = page.index == kPageRange ? 2 : 3; v <= (page.index == kPageRange ? 4 : 10); ++v)
                    items << QString::number(v);
                box->addItems(items);
                box->setCurrentIndex(0);
                const bool range = page.index == kPageRange;
                box->setObjectName(range ? QStringLiteral("IntervalRzComboBox")
                                         : QStringLiteral("divRzComboBox"));
                (range ? IntervalRzComboBox : divRzComboBox) = box;
                options->addWidget(
                    new TLabel(range ? QStringLiteral("Range:") : QStringLiteral("Divided by:"), sheet));
                options->addWidget(box);
                options->addStretch(1);
                column->addLayout(options);
            }
            auto* grid = new TDBGridEh(sheet);
            grid->setObjectName(QString::fromLatin1(page.gridName));
            // Each page has its own proxy over the one shared m_tableModel: every page grid shows
            // the same query rows, and they differ only in colouring and column layout.
            auto* model = new StatisticGridModel(grid);
            model->setSourceModel(m_tableModel);
            grid->setModel(model);
            const GridColoring coloring = PageGridColoring(page.index);
            model->SetValueColoredColumns(coloring.first, coloring.last);
            const bool white = page.index == kPageHotCold || page.index == kPageAppearCount;
            SetUpGridLook(grid, white ? kWhite : kGridBackground, coloring.focus);
            // The Drawings grid gets no save actions, so its context menu has no items.
            if (page.index != kPageDrawings)
                grid->addActions({SaveGridToHtmlH1, SaveGridToTxtT1, SaveToExcel1});
            grid->setContextMenuPolicy(Qt::ActionsContextMenu);
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
            const int index = page.index;
            // Remembers, per page, the column last made current; ShowColumnDistribution charts
            // that column.
            ConnectCommand(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                           [this, index](const QModelIndex& current) {
                               if (current.isValid())
                                   m_selectedColumns[static_cast<std::size_t>(index)] = current.column();
                           });
            ConnectCommand(grid, &QAbstractItemView::clicked, this, [this, index] { PageCellClick(index); });
            m_grids[static_cast<std::size_t>(page.index)] = grid;
            m_models[static_cast<std::size_t>(page.index)] = model;
            // On a chart page BuildChartPage moves the grid into a splitter under the chart; on
            // any other page it returns the grid as it is.
            column->addWidget(BuildChartPage(sheet, page.index, grid), 1);
        }
        RzPageControl->addTab(sheet, QString::fromLatin1(page.tabCaption));
    }
    // The named members are filled from m_grids after the loop, so each one matches its page's
    // index constant.
    comDBGridEh = m_grids[kPageBase];
    distributingDBGridEh = m_grids[kPageDrawingsDistributing];
    drawingsDBGridEh = m_grids[kPageDrawings];
    hotcoldDBGridEh = m_grids[kPageHotCold];
    oddevenDBGridEh = m_grids[kPageOddEven];
    bigsmallDBGridEh = m_grids[kPageHighLow];
    bejoinedDBGridEh = m_grids[kPageSuccessive];
    sumDBGridEh = m_grids[kPageSum];
    apartDBGridEh = m_grids[kPageDistance];
    intervalDBGridEh = m_grids[kPageRange];
    acDBGridEh = m_grids[kPageAC];
    divDBGridEh = m_grids[kPageDivided];
    multipleDBGridEh = m_grids[kPageMultiple];
    appearDBGridEh = m_grids[kPageAppearCount];
    beforedrawingsDBGridEh = m_grids[kPagePriorDrawings];
}

int TstatisticForm::WidthForAllTabs()
{
    // Polishing first lets the tab bar's compact style apply before its width is measured: tabs
    // 1100 wide, margins of 2 and a frame of 1 give 1106.
    ensurePolished();
    // A bar's hint is the width of all its tabs side by side.
    const int width = RzPageControl->tabBar()->sizeHint().width();
    // Beside the tabs, the window's margins and the page control's frame.
    const QMargins around = layout()->contentsMargins();
    const int frame =
        RzPageControl->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, RzPageControl);
    return width + around.left() + around.right() + 2 * frame;
}

TDBGridEh* TstatisticForm::PageGrid(int page) const
{
    // An index outside the pages gives null instead of reading past the array.
    return page >= 0 && page < kStatisticPageCount ? m_grids[static_cast<std::size_t>(page)] : nullptr;
}

StatisticGridModel* TstatisticForm::PageModel(int page) const
{
    return page >= 0 && page < kStatisticPageCount ? m_models[static_cast<std::size_t>(page)] : nullptr;
}

void TstatisticForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // FormShow fills the lists and runs the first recompute on the first show only.
    RunReportingErrors([this] { FormShow(); });
}

void TstatisticForm::closeEvent(QCloseEvent* event)
{
    // FormClose: the window frees itself once closed.
    g_StatisticFormOpen = 0;
    QWidget::closeEvent(event);
}

void TstatisticForm::FillPositions()
{
    // Filling the items must not reach seposCheckListChange, which would recompute once for each
    // item.
    const QSignalBlocker block(seposCheckList);
    // The drawn positions start ticked, the bonus ones not.
    FillPositionItems(seposCheckList, g_Match + g_Bouns, g_Match);
}

void TstatisticForm::RebuildContainPositions()
{
    // Rebuilt from the texts of the ticked items read as numbers; a text that is not a number
    // gives 0.
    g_ContainPositions.clear();
    for (int i = 0; i < seposCheckList->count(); ++i) {
        const QListWidgetItem* item = seposCheckList->item(i);
        if (item->checkState() == Qt::Checked)
            g_ContainPositions.push_back(item->text().toInt());
    }
}

void TstatisticForm::FormShow()
{
    FillPositions();
    const QStringList keys = DrawingKeys(LoadDrawingLines(g_DrawingsFile));
    {
        // Both boxes are filled under blockers, so the filling causes no recompute; one recompute
        // follows after both are set.
        const QSignalBlocker blockFrom(fromComboBox);
        const QSignalBlocker blockTo(toComboBox);
        fromComboBox->clear();
        toComboBox->clear();
        fromComboBox->addItems(keys);
        toComboBox->addItems(keys);
        const int n = static_cast<int>(keys.size());
        // The last 30 drawings, or all of a shorter history.
        fromComboBox->setCurrentIndex(n > 0 ? LastDrawingsFromIndex(n, 30) : -1);
        // Selects the last drawing, or none (-1) when there are no drawings.
        toComboBox->setCurrentIndex(n - 1);
    }
    fromComboBoxChange();
}

void TstatisticForm::fromComboBoxChange()
{
    // Each of these handlers recomputes only the page shown; another page is rebuilt when its tab
    // becomes current.
    RecomputeActivePage();
}

void TstatisticForm::RzPageControlChange()
{
    RecomputeActivePage();
}

void TstatisticForm::IntervalRzComboBoxChange()
{
    RecomputeActivePage();
}

void TstatisticForm::SwitchMenuItemClick(int page)
{
    // The index change fires currentChanged, and so a recompute; choosing the tab already shown
    // fires nothing.
    RzPageControl->setCurrentIndex(page);
}

void TstatisticForm::seposCheckListChange(QListWidgetItem* item)
{
    // Counted after the change: with two ticked, unticking one leaves 1, so the item is ticked
    // again without a signal, the tip is shown and nothing is recomputed.
    int ticked = 0;
    for (int i = 0; i < seposCheckList->count(); ++i)
        ticked += seposCheckList->item(i)->checkState() == Qt::Checked ? 1 : 0;
    if (ticked < 2) {
        {
            const QSignalBlocker block(seposCheckList);
            item->setCheckState(Qt::Checked);
        }
        prompter().MessageBox(QStringLiteral("Contain Positions must >=2. "), QStringLiteral("Tip"),
                              Prompter::Ok, Prompter::Icon::Information);
        return;
    }
    RebuildContainPositions();
    RecomputeActivePage();
}

void TstatisticForm::RecomputeActivePage()
{
    const int page = RzPageControl->currentIndex();
    // The old chart and value grid are cleared first, so a failed or tableless recompute leaves no
    // chart of older data.
    ClearColumnDistribution(page);
    if (page != kPageHitsSkip)
        g_AnalysisTable = StatisticPageTable(page);
    // A page without a table returns here, before the query, the label or the columns change.
    if (g_AnalysisTable.isEmpty())
        return;

    Query* table = DataMod->tmpStatistic;
    const QString select = QStringLiteral("select * from ") + g_AnalysisTable;
    int count = 0;
    {
        const FrozenGrid frozen(PageGrid(page));
        // The query is closed before the table behind it is rewritten.
        table->Close();
        // After a failure the grid still shows what the table then holds.
        struct ReopenOnFailure
        {
            Query* q;
            QString sql;
            bool done = false;
            // Runs only when the compute throws before done is set, and reopens the old select.
            // Errors from that reopen are swallowed, because an exception leaving a destructor
            // during unwinding ends the program.
            ~ReopenOnFailure()
            {
                if (done)
                    return;
                try {
                    q->SetSQL(sql);
                    q->Open();
                } catch (...) {
                    // The failure that ended the run is the one to report.
                }
            }
        } reopen{table, select};
        const QStringList lines = LoadDrawingLines(g_DrawingsFile);
        // Refreshed here too, so the positions match the list when the recompute comes from a tab
        // or range change.
        RebuildContainPositions();
        StatisticProgress progress(this);
        // The range group count comes from the Range box's text, and the divisor from the Divided
        // box's text read as a number.
        const PageSettings settings{RangeGroupCount(IntervalRzComboBox->currentText()),
                                    divRzComboBox->currentText().toInt()};
        // The grid gets the rows just written as they are, not read back from the table.
        SqliteRows written;
        count = ReadingHistory(g_DrawingsFile, [&] {
            return RecomputeStatisticTable(table->ConnectionName(), g_AnalysisTable, page, lines,
                                           fromComboBox->currentIndex(), toComboBox->currentIndex(),
                                           g_ContainPositions, g_From, &progress, settings, &written);
        });
        // Set only after the compute has returned, so from here on the guard leaves the query
        // alone.
        reopen.done = true;
        table->SetSQL(select);
        // The query opens on the rows held in memory, not on a new read of the table.
        table->OpenOnRows(std::move(written));
    }
    // The count the compute returned, for example "Total: 30 Drawings".
    totalLabel->setText(QStringLiteral("Total: %1 Drawings").arg(count));
    table->First();
    AdjustPageColumns(page);
    if (page == kPageHitsSkip)
        BuildHitsSkipReport();
}

void TstatisticForm::BuildHitsSkipReport()
{
    // The report reads the same From/To range as the table, and only the drawings at the contain
    // positions.
    const std::vector<DrawingRangeRow> range = SelectDrawingRange(
        LoadDrawingLines(g_DrawingsFile), fromComboBox->currentIndex(), toComboBox->currentIndex());
    // A drawing that cannot be read ends the report here, with the memo as it was.
    const QStringList report = ReadingHistory(g_DrawingsFile, [&] {
        return HitsSkipReportLines(SelectDrawings(RangeNumbersTexts(range), g_ContainPositions));
    });
    totalLabel->setText(QStringLiteral("Total: %1 Drawings").arg(range.size()));
    HitsMemo->setPlainText(report.join(u'\n'));
    QTextCursor start = HitsMemo->textCursor();
    // The cursor goes back to the start so that the top of the report is in view.
    start.movePosition(QTextCursor::Start);
    HitsMemo->setTextCursor(start);
}

void TstatisticForm::AdjustPageColumns(int page)
{
    TDBGridEh* grid = PageGrid(page);
    if (!grid)
        return;
    QHeaderView* header = grid->horizontalHeader();
    // Styles are cleared and every column is unhidden before the page's rules apply. Without this,
    // divisor 3 followed by divisor 5 would leave columns 6 and 7 hidden from the first run.
    PageModel(page)->ClearColumnStyles();
    for (int c = 0; c < header->count(); ++c)
        header->setSectionHidden(c, false);
    const int columns = header->count();
    switch (page) {
    case kPageDrawingsDistributing:
        SetUpDistributionColumns();
        grid->setColumnWidth(1, kNumbersColumnWidth);
        break;
    case kPageDrawings:
        SetUpDrawingNumberColumns();
        grid->setColumnWidth(1, kNumbersColumnWidth);
        // Charts the page's selected column straight away, when it is column 2 or later.
        PageCellClick(page);
        break;
    case kPageBase:
    case kPageOddEven:
    case kPageHighLow:
    case kPageSuccessive:
    case kPageAC:
    case kPageMultiple:
    case kPagePriorDrawings:
        grid->setColumnWidth(1, kNumbersColumnWidth);
        PageCellClick(page);
        break;
    case kPageSum:
    case kPageDistance:
        PageCellClick(page);
        grid->setColumnWidth(1, kNumbersColumnWidth);
        break;
    case kPageRange: {
        const QStringList titles = RangeGroupTitles(RangeGroupCount(IntervalRzComboBox->currentText()));
        // Groups are titled from column 2 on; columns whose title still begins with "Tmp" after
        // the renaming are hidden.
        for (int g = 0; g < titles.size() && g + 2 < columns; ++g)
            PageModel(page)->SetColumnTitle(g + 2, titles[g]);
        for (int c = 2; c < columns; ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString().startsWith(QLatin1String("Tmp")))
                header->setSectionHidden(c, true);
        PageCellClick(page);
        grid->setColumnWidth(1, kNumbersColumnWidth);
        break;
    }
    case kPageHotCold:
        grid->setColumnWidth(1, kNumbersColumnWidth);
        for (int c = 2; c <= 4 && c < columns; ++c)
            grid->setColumnWidth(c, 270);
        break;
    case kPageDivided: {
        grid->setColumnWidth(1, kNumbersColumnWidth);
        PageCellClick(page);
        const int divisor = divRzComboBox->currentText().toInt();
        // Divisor d keeps columns up to d + 2 and hides d + 3 to 12: divisor 5 hides columns 8 to
        // 12.
        for (int c = divisor + 3; c <= 12 && c < columns; ++c)
            header->setSectionHidden(c, true);
        break;
    }
    case kPageAppearCount:
        grid->setColumnWidth(1, 300);
        for (int c = 2; c <= 5; ++c)
            grid->setColumnWidth(c, 200);
        for (int c = 6; c <= 8 && c < columns; ++c)
            header->setSectionHidden(c, true);
        break;
    default:
        break;
    }
    // Every shown column at least as wide as its title in this desktop's font.
    for (int c = 0; c < columns; ++c)
        if (!header->isSectionHidden(c))
            grid->setColumnWidth(c, TitleWidth(grid, c, grid->columnWidth(c)));
}

void TstatisticForm::SetUpDrawingNumberColumns()
{
    QHeaderView* header = drawingsDBGridEh->horizontalHeader();
    const int chosen = static_cast<int>(g_ContainPositions.size());
    // Column i + 1 is shown only when at least i positions are chosen: with 3 positions, columns 2
    // to 4 show and the rest hide.
    for (int i = 1; i <= kDrawingNumberColumns && i + 1 < header->count(); ++i)
        header->setSectionHidden(i + 1, chosen < i);
}

void TstatisticForm::SetUpDistributionColumns()
{
    QHeaderView* header = distributingDBGridEh->horizontalHeader();
    StatisticGridModel* model = PageModel(kPageDrawingsDistributing);
    // Three or four blocks, one per drawn position of the game.
    const int shown = g_Match == 4 ? 40 : 30;
    for (int c = 2; c < header->count(); ++c) {
        if (c >= shown + 2) {
            header->setSectionHidden(c, true);
            continue;
        }
        // Column c is titled with digit (c - 2) % 10 and coloured for block (c - 2) / 10: column
        // 15 is titled 3 and takes the second block colour.
        model->SetColumnTitle(c, QString::number((c - 2) % 10));
        model->SetColumnColor(c, ColorFromTColor(kBlockColors[static_cast<std::size_t>((c - 2) / 10)]));
    }
}

QWidget* TstatisticForm::BuildChartPage(QWidget* sheet, int page, TDBGridEh* grid)
{
    const ChartPage* chartPage = FindChartPage(page);
    // A page without a chart keeps its grid as its only pane.
    if (!chartPage)
        return grid;
    auto* splitter = new QSplitter(Qt::Vertical, sheet);
    auto* chart = new QChartView(new QChart, splitter);
    chart->setObjectName(QString::fromLatin1(chartPage->chartName));
    chart->chart()->setTitle(QString::fromLatin1(chartPage->caption));
    chart->chart()->legend()->hide();
    chart->setRubberBand(QChartView::HorizontalRubberBand);
    // The point labels stand above the line, outside the area the series tells the view
    // it paints: a view that repaints only that area leaves the labels of the highest
    // points cut at their top.
    chart->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    auto* lower = new QWidget(splitter);
    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(0, 0, 0, 0);
    // The grid moves into the lower pane, to the left of the value grid, with a 3 to 2 share of
    // the width.
    grid->setParent(lower);
    row->addWidget(grid, 3);
    auto* values = new TDBGridEh(lower);
    values->setObjectName(QString::fromLatin1(chartPage->valueGridName));
    auto* valueModel = new StatisticGridModel(values);
    valueModel->setSourceModel(m_valueModel);
    valueModel->SetValueColoredColumns(2);
    values->setModel(valueModel);
    SetUpGridLook(values, kGridBackground, 15780518);
    values->addActions({SaveGridToHtmlH1, SaveGridToTxtT1, SaveToExcel1});
    values->setContextMenuPolicy(Qt::ActionsContextMenu);
    values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    row->addWidget(values, 2);
    splitter->addWidget(chart);
    splitter->addWidget(lower);
    // The chart starts 308 high and the grids 250.
    splitter->setSizes({308, 250});
    // Until a column is charted the page's table has the whole page.
    chart->hide();
    values->hide();
    m_charts[static_cast<std::size_t>(page)] = chart;
    m_valueGrids[static_cast<std::size_t>(page)] = values;
    return splitter;
}

QChartView* TstatisticForm::PageChart(int page) const
{
    return page >= 0 && page < kStatisticPageCount ? m_charts[static_cast<std::size_t>(page)] : nullptr;
}

TDBGridEh* TstatisticForm::ValueGrid(int page) const
{
    return page >= 0 && page < kStatisticPageCount ? m_valueGrids[static_cast<std::size_t>(page)] : nullptr;
}

int TstatisticForm::SelectedColumn(int page) const
{
    // 0 outside the pages, which ShowColumnDistribution treats as nothing to chart.
    return page >= 0 && page < kStatisticPageCount ? m_selectedColumns[static_cast<std::size_t>(page)] : 0;
}

void TstatisticForm::SelectColumn(int page, int column)
{
    TDBGridEh* grid = PageGrid(page);
    if (!grid)
        return;
    m_selectedColumns[static_cast<std::size_t>(page)] = column;
    const QModelIndex current = grid->currentIndex();
    // Keeps the current row, or row 0 when no cell is current, and moves only the column.
    const QModelIndex cell = grid->model()->index(current.isValid() ? current.row() : 0, column);
    if (cell.isValid())
        grid->setCurrentIndex(cell);
}

void TstatisticForm::PageCellClick(int page)
{
    if (FindChartPage(page))
        ShowColumnDistribution(page);
}

void TstatisticForm::ShowColumnDistribution(int page)
{
    const ChartPage* chartPage = FindChartPage(page);
    const int column = SelectedColumn(page);
    Query* table = DataMod->tmpStatistic;
    // Columns 0 and 1 are not charted, and nothing happens while the table is closed or the column
    // lies past its fields.
    if (!chartPage || column < 2 || !table->Active() || column >= table->FieldCount())
        return;

    // The current record is saved and put back at the end; a record number of 0 or less is not
    // restored.
    const int recNo = table->RecNo();
    auto* series = new QLineSeries;
    series->setColor(ColorFromTColor(255));
    series->setPointsVisible(true);
    series->setMarkerSize(2);
    series->setPointLabelsVisible(true);
    series->setPointLabelsFormat(QStringLiteral("@yPoint"));
    series->setPointLabelsClipping(false); // the highest and outermost labels whole
    QStringList values;
    const int rows = table->RecordCount();
    for (int i = 0; i < rows; ++i) {
        const QString text = table->Cell(i, column).toString();
        if (text.isEmpty())
            continue; // an empty cell still takes its place on the x axis
        series->append(i, CellNumber(text));
        // The cell texts are kept for the value-frequency rows below.
        values << text;
    }
    QChart* chart = PageChart(page)->chart();
    // The earlier series is removed before the new one is added; createDefaultAxes then makes axes
    // that fit the new series.
    chart->removeAllSeries();
    chart->addSeries(series);
    chart->createDefaultAxes();
    FitWholeNumberAxis(chart);
    if (auto* xAxis = qobject_cast<QValueAxis*>(
            chart->axes(Qt::Horizontal).isEmpty() ? nullptr : chart->axes(Qt::Horizontal).constFirst())) {
        // The labels are not clipped, so that the highest and outermost stay whole: a
        // point outside the range shown keeps its line to the edge but not its label,
        // which would stand in the margin beside the axis.
        ConnectCommand(xAxis, &QValueAxis::rangeChanged, series,
                       [series](qreal low, qreal high) { LabelPointsWithin(series, low, high); });
        // More than 50 rows show the last 50: with 80 rows the range is 30 to 79.
        if (rows > kChartPagePoints)
            xAxis->setRange(rows - kChartPagePoints, rows - 1);
        // Applied here as well, because rangeChanged does not fire when the range stays as
        // createDefaultAxes set it.
        LabelPointsWithin(series, xAxis->min(), xAxis->max());
    }
    chart->setTitle(QStringLiteral("%1 (%2)").arg(
        QString::fromLatin1(chartPage->caption),
        PageGrid(page)->model()->headerData(column, Qt::Horizontal).toString()));

    Query* tmp = DataMod->tmpQuery;
    tmp->Close();
    // The tmp table is rewritten with the distribution of the charted column's values.
    ReplaceAnalysisTableRows(tmp->ConnectionName(), QStringLiteral("tmp"), ValueDistributionRows(values));
    tmp->SetSQL(QStringLiteral("select * from tmp"));
    tmp->Open();
    tmp->First();
    // Every value grid reads the same tmpQuery, so the unused field is hidden in all of them.
    for (TDBGridEh* grid : m_valueGrids)
        if (grid)
            grid->setColumnHidden(kUnusedValueField, true);
    ValueGrid(page)->setColumnWidth(3, 70);
    if (recNo > 0)
        table->SetRecNo(recNo);
    ShowDistributionPanes(page, true);
}

void TstatisticForm::ShowDistributionPanes(int page, bool shown)
{
    QChartView* chart = PageChart(page);
    TDBGridEh* values = ValueGrid(page);
    // Nothing happens when a pane is missing or the panes are already in the wanted state; the
    // test uses visibility within the parent, so it works while the window itself is hidden.
    if (!chart || !values || chart->isVisibleTo(chart->parentWidget()) == shown)
        return;
    chart->setVisible(shown);
    values->setVisible(shown);
    if (!shown)
        return;
    // The table makes room for the chart at once, and the cell charted stays in sight.
    TDBGridEh* grid = PageGrid(page);
    if (auto* splitter = qobject_cast<QSplitter*>(chart->parentWidget()))
        splitter->refresh();
    if (QLayout* row = values->parentWidget()->layout())
        row->activate();
    if (grid->currentIndex().isValid())
        grid->scrollTo(grid->currentIndex());
}

void TstatisticForm::ClearColumnDistribution(int page)
{
    Query* tmp = DataMod->tmpQuery;
    tmp->Close();
    // The tmp table is emptied and reopened, so every value grid shows no rows.
    ReplaceAnalysisTableRows(tmp->ConnectionName(), QStringLiteral("tmp"), {});
    tmp->SetSQL(QStringLiteral("select * from tmp"));
    tmp->Open();
    ShowDistributionPanes(page, false);
    if (QChartView* chart = PageChart(page)) {
        chart->chart()->removeAllSeries();
        for (QAbstractAxis* axis : chart->chart()->axes()) {
            chart->chart()->removeAxis(axis);
            // removeAxis passes ownership of the axis to the caller, so each axis is deleted here.
            delete axis;
        }
        if (const ChartPage* chartPage = FindChartPage(page))
            chart->chart()->setTitle(QString::fromLatin1(chartPage->caption));
    }
}

void TstatisticForm::BtnInsertImageClick()
{
    // Charts the current page's selected column, the same as a cell click.
    PageCellClick(RzPageControl->currentIndex());
}

void TstatisticForm::stayRzCheckBoxClick()
{
    const bool visible = isVisible();
    // Changing the flag hides a visible window, so it is shown again only if it was visible
    // before.
    setWindowFlag(Qt::WindowStaysOnTopHint, stayRzCheckBox->isChecked());
    if (visible)
        show();
}

void TstatisticForm::SelectDivisor(int divisor)
{
    // Divisor 3 selects index 0; a divisor below 3 or past the box's items is ignored.
    if (divisor >= 3 && divisor - 3 < divRzComboBox->count())
        divRzComboBox->setCurrentIndex(divisor - 3);
}

void TstatisticForm::BtnExitClick()
{
    close();
}

TstatisticForm* OpenStatisticForm(QWidget* owner, int page)
{
    // An open window is raised and reused; a page below 0 leaves its tab as it is.
    if (g_StatisticFormOpen == 1 && statisticForm) {
        statisticForm->raise();
        statisticForm->activateWindow();
        if (page >= 0)
            statisticForm->RzPageControl->setCurrentIndex(page);
        return statisticForm;
    }
    statisticForm = new TstatisticForm(owner);
    // Shown first, so FormShow runs before the page is chosen; a page other than the first then
    // recomputes through currentChanged.
    statisticForm->show();
    if (page >= 0)
        statisticForm->RzPageControl->setCurrentIndex(page);
    g_StatisticFormOpen = 1;
    return statisticForm;
}

void CloseStatisticForm()
{
    if (g_StatisticFormOpen == 1 && statisticForm)
        statisticForm->close();
    g_StatisticFormOpen = 0;
}
