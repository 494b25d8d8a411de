/*
 * The prediction window, with three tabs: a trend grid of past drawings, a memo of predicted
 * digits, and a back-test chart with two grids. Each view is filled by writing rows into a table
 * through ReplaceAnalysisTableRows, reopening one of DataMod's queries on that table, and showing
 * it through a QueryModel and a PredictionGridModel. Settings are read from Current_Set.ini on the
 * first show and written back when the dialog finishes. Digits clicked in the trend's Next Drawing
 * row are kept in the marks file. The From/To combos and the position list rebuild the trend on
 * every change.
 */
#include "prediction/prediction_form.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "change/file_replacement.h"
#include "common/class_names.h"
#include "common/grid_export_view.h"
#include "common/progress_form.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "prediction/drawings_display_form.h"
#include "prediction/drawings_trend.h"
#include "prediction/export_form.h"
#include "prediction/getnum_form.h"
#include "prediction/prediction_grid_model.h"
#include "prediction/prediction_run.h"
#include "prediction/prediction_settings.h"
#include "statistics/analysis_table.h"
#include "statistics/drawing_range.h"
#include "statistics/value_distribution.h"
#include "widgets/application.h"
#include "widgets/chart_axes.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <optional>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QValueAxis>
#include <QVBoxLayout>

// Cleared by the destructor, but only while it still points at the window being destroyed.
TPredictionForm* PredictionForm = nullptr;
// Refilled from the ticked position items each time the trend is rebuilt, and passed to TrendRows
// from there.
std::vector<int> g_TrendPositions;

namespace {

constexpr int kFieldColor = 14286847;
constexpr int kTrendFontColor = 17919;
constexpr int kBlueColor = 16711680;
// Column of the distribution grid that FillCorrectCountSummary hides.
constexpr int kUnusedValueField = 6;
const QString kTrendTable = QStringLiteral("DrawingsDistributing");

// Base is the role that fields, lists and grids paint their background with.
void SetBackground(QWidget* w, int color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ColorFromTColor(color));
    w->setPalette(p);
}

// Packs the colour as red in the low byte, green next and blue above that; the settings store
// colours in this integer form. Example: red 1, green 2, blue 3 gives 1 + 512 + 196608 = 197121.
int TColorOf(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// A size of zero or less keeps the font's default point size.
QFont SettingsFont(const QString& name, int size)
{
    QFont font(name);
    if (size > 0)
        font.setPointSize(size);
    return font;
}

// Four positions select one more predicted column than any other count, eight columns against
// seven. SetValidationWidths must keep the same two counts.
QString ValidationSelect(int positions)
{
    return positions == 4
               ? QStringLiteral(
                     "select Verification, Drawings, PerdictionPos1, PerdictionPos2, PerdictionPos3, "
                     "PerdictionPos4, CorrectNumbers, CorrectCount from Validation")
               : QStringLiteral("select Verification,Drawings,PerdictionPos1,PerdictionPos2,PerdictionPos3,"
                                "CorrectNumbers,CorrectCount from Validation");
}

// The progress dialog of one back-test, shown once the range is known.
class RunProgress final : public AnalysisProgress
{
public:
    explicit RunProgress(QWidget* owner) : m_owner(owner) {}
    // Each Begin replaces any earlier dialog with one sized to the new row count. A Step before
    // Begin does nothing, and End closes the dialog before any message is shown.
    void Begin(int rowCount) override { m_scope.emplace(m_owner, rowCount); }
    void Step() override
    {
        if (m_scope)
            m_scope->Step();
    }
    void End() { m_scope.reset(); }

private:
    QWidget* m_owner;
    std::optional<ProgressScope> m_scope;
};

// Keeps a grid from repainting while its table is rewritten, also after a failure.
class FrozenGrid
{
public:
    // The destructor turns painting back on even when the rewrite throws, so a failed fill never
    // leaves the grid frozen.
    explicit FrozenGrid(QWidget* grid) : m_grid(grid) { m_grid->setUpdatesEnabled(false); }
    ~FrozenGrid() { m_grid->setUpdatesEnabled(true); }
    FrozenGrid(const FrozenGrid&) = delete;
    FrozenGrid& operator=(const FrozenGrid&) = delete;

private:
    QWidget* m_grid;
};

} // namespace

TPredictionForm::TPredictionForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("PredictionForm"));
    setWindowTitle(QStringLiteral("Prediction"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(900, 560);

    // The three views share DataMod's queries. Closing, reopening or changing the SQL of a query
    // here changes what the wrapping model shows.
    m_trendQuery = new QueryModel(DataMod->tmpStatistic, this);
    m_validationQuery = new QueryModel(DataMod->tmpValidation, this);
    m_tmpQuery = new QueryModel(DataMod->tmpQuery, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    BuildTopBar(layout);
    BuildPages(layout);
    BuildBottomBar(layout);

    // Signals are connected only after every control is built and given its first index, so
    // building fires no handler. Both range combos go to the same handler.
    ConnectCommand(RzPageControl, &QTabWidget::currentChanged, this, &TPredictionForm::RzPageControlChange);
    ConnectCommand(fromComboBox, &QComboBox::currentIndexChanged, this, &TPredictionForm::fromComboBoxChange);
    ConnectCommand(toComboBox, &QComboBox::currentIndexChanged, this, &TPredictionForm::fromComboBoxChange);
    ConnectCommand(digitRadioButton, &QRadioButton::clicked, this, &TPredictionForm::digitRadioButtonClick);
    ConnectCommand(signRadioButton, &QRadioButton::clicked, this, &TPredictionForm::signRadioButtonClick);
    ConnectCommand(signComboBox, &QComboBox::currentIndexChanged, this, &TPredictionForm::signComboBoxChange);
    ConnectCommand(setSpeedButton, &QToolButton::clicked, this, &TPredictionForm::setSpeedButtonClick);
    ConnectCommand(expSpeedButton, &QToolButton::clicked, this, &TPredictionForm::expSpeedButtonClick);
    ConnectCommand(getnumSpeedButton, &QToolButton::clicked, this, &TPredictionForm::getnumSpeedButtonClick);
    ConnectCommand(seposCheckList, &QListWidget::itemChanged, this, &TPredictionForm::seposCheckListChange);
    ConnectCommand(distributingDBGridEh, &QAbstractItemView::clicked, this,
                   &TPredictionForm::distributingDBGridEhCellClick);
    ConnectCommand(addRzBitBtn, &QPushButton::clicked, this, &TPredictionForm::addRzBitBtnClick);
    ConnectCommand(BitBtnBuild, &QPushButton::clicked, this, &TPredictionForm::BitBtnBuildClick);
    // Centred over its owner, whole on the screen, before it is first shown.
    CentreOnScreen(this, owner);
}

TPredictionForm::~TPredictionForm()
{
    if (PredictionForm == this)
        PredictionForm = nullptr;
}

// BitBtnBuild starts hidden; RzPageControlChange shows it on the two later tabs. The default
// Prediction Count is index 3 of "3" to "8", that is "6".
void TPredictionForm::BuildTopBar(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    Label1 = MakeControl<TLabel>(this, QStringLiteral("Label1"), QStringLiteral("From:"));
    fromComboBox = MakeControl<TRzComboBox>(this, QStringLiteral("fromComboBox"));
    Label2 = MakeControl<TLabel>(this, QStringLiteral("Label2"), QStringLiteral("To:"));
    toComboBox = MakeControl<TRzComboBox>(this, QStringLiteral("toComboBox"));
    LabelTotal = MakeControl<TLabel>(this, QStringLiteral("LabelTotal"), QStringLiteral("Total: Drawings"));
    Label3 = MakeControl<TLabel>(this, QStringLiteral("Label3"), QStringLiteral("Formula:"));
    formulaComboBox = MakeControl<TRzComboBox>(this, QStringLiteral("formulaComboBox"));
    formulaComboBox->addItems({QStringLiteral("Formula-1"), QStringLiteral("Formula-2"),
                               QStringLiteral("Formula-3"), QStringLiteral("Formula-4"),
                               QStringLiteral("Formula-5")});
    formulaComboBox->setCurrentIndex(0);
    Label4 = MakeControl<TLabel>(this, QStringLiteral("Label4"), QStringLiteral("Prediction Count:"));
    precountComboBox = MakeControl<TRzComboBox>(this, QStringLiteral("precountComboBox"));
    precountComboBox->addItems({QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    precountComboBox->setCurrentIndex(3);
    BitBtnBuild = MakeControl<TRzBitBtn>(this, QStringLiteral("BitBtnBuild"), QStringLiteral("Predict Now"));
    BitBtnBuild->hide();
    for (TRzComboBox* box : {fromComboBox, toComboBox}) {
        box->setMaxVisibleItems(20);
        SetBackground(box, kFieldColor);
    }
    SetBackground(formulaComboBox, kFieldColor);
    SetBackground(precountComboBox, kFieldColor);
    // The buddies let the labels' mnemonics move focus to the combos.
    Label1->setBuddy(fromComboBox);
    Label2->setBuddy(toComboBox);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, fromComboBox, Label2, toComboBox, LabelTotal,
                                                      Label3, formulaComboBox, Label4, precountComboBox})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(BitBtnBuild);
    layout->addLayout(row);
}

void TPredictionForm::BuildPages(QVBoxLayout* layout)
{
    RzPageControl = MakeControl<TRzPageControl>(this, QStringLiteral("RzPageControl"));

    // Tab 0: the trend grid and its strip of tools.
    TabSheet1 = MakeControl<QWidget>(RzPageControl, QStringLiteral("TabSheet1"));
    auto* trendRow = new QHBoxLayout(TabSheet1);
    trendRow->setContentsMargins(0, 0, 0, 0);
    distributingDBGridEh = MakeControl<TDBGridEh>(TabSheet1, QStringLiteral("distributingDBGridEh"));
    m_trendModel = new PredictionGridModel(PredictionGridModel::Colouring::Trend, distributingDBGridEh);
    m_trendModel->setSourceModel(m_trendQuery);
    distributingDBGridEh->setModel(m_trendModel);
    trendRow->addWidget(distributingDBGridEh, 1);
    auto* strip = new QVBoxLayout;
    setSpeedButton =
        MakeControl<TRzToolButton>(TabSheet1, QStringLiteral("setSpeedButton"), QStringLiteral("Display"));
    expSpeedButton =
        MakeControl<TRzToolButton>(TabSheet1, QStringLiteral("expSpeedButton"), QStringLiteral("Export"));
    getnumSpeedButton =
        MakeControl<TRzToolButton>(TabSheet1, QStringLiteral("getnumSpeedButton"), QStringLiteral("Pick"));
    getnumSpeedButton->setToolTip(QStringLiteral("Pick Next Drawing Numbers"));
    digitRadioButton =
        MakeControl<QRadioButton>(TabSheet1, QStringLiteral("digitRadioButton"), QStringLiteral("Digit"));
    signRadioButton =
        MakeControl<QRadioButton>(TabSheet1, QStringLiteral("signRadioButton"), QStringLiteral("Sign"));
    digitRadioButton->setChecked(true);
    signComboBox = MakeControl<TRzComboBox>(TabSheet1, QStringLiteral("signComboBox"));
    // The letter list stays disabled until Sign is chosen, and its text is handed to TrendRows
    // only in sign mode.
    for (const char* letter : {"A", "B", "C", "D", "E", "F", "G", "a", "b", "c", "d", "e", "f", "g"})
        signComboBox->addItem(QString::fromLatin1(letter));
    signComboBox->setCurrentIndex(0);
    signComboBox->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{setSpeedButton, expSpeedButton, getnumSpeedButton,
                                                      digitRadioButton, signRadioButton, signComboBox})
        strip->addWidget(w);
    strip->addStretch(1);
    trendRow->addLayout(strip);
    RzPageControl->addTab(TabSheet1, QStringLiteral("Drawings Trend"));

    // Tab 1: the predicted digits.
    TabSheet2 = MakeControl<QWidget>(RzPageControl, QStringLiteral("TabSheet2"));
    auto* memoColumn = new QVBoxLayout(TabSheet2);
    RzMemo = MakeControl<TRzMemo>(TabSheet2, QStringLiteral("RzMemo"));
    RzMemo->setReadOnly(true);
    RzMemo->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; font-weight: bold; }"));
    SetBackground(RzMemo, kFieldColor);
    memoColumn->addWidget(RzMemo);
    RzPageControl->addTab(TabSheet2, QStringLiteral("Predictor"));

    // Tab 2: the back-test chart over its rows and their correct-count distribution.
    TabSheet3 = MakeControl<QWidget>(RzPageControl, QStringLiteral("TabSheet3"));
    auto* verifyColumn = new QVBoxLayout(TabSheet3);
    verifyColumn->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, TabSheet3);
    comChart2 = new QChartView(new QChart, splitter);
    comChart2->setObjectName(QStringLiteral("comChart2"));
    comChart2->chart()->legend()->hide();
    // FillCorrectCountSummary finds this series as the chart's first, so it must stay series 0.
    auto* series = new QLineSeries;
    series->setColor(ColorFromTColor(kBlueColor));
    series->setPointsVisible(true);
    comChart2->chart()->addSeries(series);
    auto* lower = new QWidget(splitter);
    auto* lowerRow = new QHBoxLayout(lower);
    lowerRow->setContentsMargins(0, 0, 0, 0);
    // Made before the back-test grid: the export commands walk the grids in this order.
    DBGridEh1 = MakeControl<TDBGridEh>(lower, QStringLiteral("DBGridEh1"));
    validationDBGridEh = MakeControl<TDBGridEh>(lower, QStringLiteral("validationDBGridEh"));
    auto* validationModel =
        new PredictionGridModel(PredictionGridModel::Colouring::Verification, validationDBGridEh);
    validationModel->setSourceModel(m_validationQuery);
    validationDBGridEh->setModel(validationModel);
    auto* tmpModel = new PredictionGridModel(PredictionGridModel::Colouring::Verification, DBGridEh1);
    tmpModel->setSourceModel(m_tmpQuery);
    DBGridEh1->setModel(tmpModel);
    // The back-test grid sits on the left and takes three parts of the width to the distribution
    // grid's two.
    lowerRow->addWidget(validationDBGridEh, 3);
    lowerRow->addWidget(DBGridEh1, 2);
    splitter->addWidget(comChart2);
    splitter->addWidget(lower);
    // A chart needs room for its title, axes and a few lines of plot to be read at all.
    comChart2->setMinimumHeight(14 * comChart2->fontMetrics().height());
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    verifyColumn->addWidget(splitter);
    RzPageControl->addTab(TabSheet3, QStringLiteral("Verification"));

    // When no grid has the focus, ExportFocusedGrid falls back to the last qualifying grid in this
    // list.
    m_grids = {distributingDBGridEh, DBGridEh1, validationDBGridEh};
    editPopupMenu = new QMenu(this);
    editPopupMenu->setObjectName(QStringLiteral("editPopupMenu"));
    const auto addItem = [this](const char* name, const char* caption, void (TPredictionForm::*handler)()) {
        QAction* item = editPopupMenu->addAction(QString::fromLatin1(caption));
        item->setObjectName(QString::fromLatin1(name));
        ConnectCommand(item, &QAction::triggered, this, handler);
        return item;
    };
    SaveGridToHtmlH1 = addItem("SaveGridToHtmlH1", "Save To Html", &TPredictionForm::SaveGridToHtmlH1Click);
    SaveGridToTxtT1 = addItem("SaveGridToTxtT1", "Save To Txt", &TPredictionForm::SaveGridToTxtT1Click);
    SaveToExcel1 = addItem("SaveToExcel1", "Save To Excel", &TPredictionForm::SaveToExcel1Click);
    editPopupMenu->addSeparator();
    PickNestDrawingNumbers1 = addItem("PickNestDrawingNumbers1", "Pick Next Drawing Numbers",
                                      &TPredictionForm::PickNestDrawingNumbers1Click);
    ClearNextDrawingsNumbers1 = addItem("ClearNextDrawingsNumbers1", "Clear Next Drawings Numbers",
                                        &TPredictionForm::ClearNextDrawingsNumbers1Click);
    // Every grid is read-only and shares one context menu. The requested point is in viewport
    // coordinates, so it is mapped from the viewport to the screen.
    for (TDBGridEh* grid : m_grids) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        SetBackground(grid, kFieldColor);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        ConnectCommand(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            editPopupMenu->popup(grid->viewport()->mapToGlobal(at));
        });
    }
    validationDBGridEh->setItemDelegate(new FocusedCellDelegate(validationDBGridEh));
    DBGridEh1->setItemDelegate(new FocusedCellDelegate(DBGridEh1));

    // The built-in look is applied first, and FormShow replaces it with the saved one when a
    // settings file exists.
    TrendGridLook look;
    look.titleFont = SettingsFont(QStringLiteral("MS Sans Serif"), 9);
    look.titleFont.setBold(true);
    look.titleColor = ColorFromTColor(0);
    look.font = SettingsFont(QStringLiteral("MS Sans Serif"), 9);
    look.fontColor = ColorFromTColor(kTrendFontColor);
    look.color = ColorFromTColor(kFieldColor);
    ApplyTrendLook(look);
    layout->addWidget(RzPageControl, 1);
}

void TPredictionForm::BuildBottomBar(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    Label5 = MakeControl<TLabel>(this, QStringLiteral("Label5"), QStringLiteral("Contain Positions:"));
    // The positions sit in one row flowing left to right, capped in height, with no horizontal
    // scroll bar.
    seposCheckList = MakeControl<TRzCheckList>(this, QStringLiteral("seposCheckList"));
    seposCheckList->setFlow(QListView::LeftToRight);
    seposCheckList->setMaximumHeight(28);
    seposCheckList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBackground(seposCheckList, kFieldColor);
    Label5->setBuddy(seposCheckList);
    addRzBitBtn = MakeControl<TRzBitBtn>(this, QStringLiteral("addRzBitBtn"), QStringLiteral("Add to Panel"));
    // Shown only on the Predictor tab, by RzPageControlChange.
    addRzBitBtn->hide();
    row->addWidget(Label5);
    row->addWidget(seposCheckList, 1);
    row->addWidget(addRzBitBtn);
    layout->addLayout(row);
}

// The title colour comes from m_titleColor, not from the header palette, so it returns exactly
// what ApplyTrendLook last stored.
TrendGridLook TPredictionForm::TrendLook() const
{
    TrendGridLook look;
    look.titleFont = distributingDBGridEh->horizontalHeader()->font();
    look.titleColor = m_titleColor;
    look.font = distributingDBGridEh->font();
    look.fontColor = distributingDBGridEh->palette().color(QPalette::Text);
    look.color = distributingDBGridEh->palette().color(QPalette::Base);
    return look;
}

void TPredictionForm::ApplyTrendLook(const TrendGridLook& look)
{
    distributingDBGridEh->setFont(look.font);
    QPalette p = distributingDBGridEh->palette();
    p.setColor(QPalette::Text, look.fontColor);
    p.setColor(QPalette::Base, look.color);
    distributingDBGridEh->setPalette(p);
    QHeaderView* header = distributingDBGridEh->horizontalHeader();
    // The title colour goes into both text roles the header may draw with, and m_titleColor keeps
    // it for TrendLook.
    header->setFont(look.titleFont);
    QPalette hp = header->palette();
    hp.setColor(QPalette::ButtonText, look.titleColor);
    hp.setColor(QPalette::WindowText, look.titleColor);
    header->setPalette(hp);
    m_titleColor = look.titleColor;
    // Repaints the cells so the new palette shows at once.
    distributingDBGridEh->viewport()->update();
}

QString TPredictionForm::MarksFile()
{
    // The name is appended directly, so g_LotteryFolder must end in a separator for the file to
    // land inside that folder.
    return g_LotteryFolder + QStringLiteral("Num_Dis_Next.nxt");
}

// FormShow runs only once, on the first show, and its errors are reported instead of escaping the
// event.
void TPredictionForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunReportingErrors([this] { FormShow(); });
}

void TPredictionForm::done(int result)
{
    // FormClose runs once even if done is reached more than once, and always before the dialog
    // actually closes.
    if (!m_closed) {
        m_closed = true;
        RunReportingErrors([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TPredictionForm::FillPositions()
{
    // Signals are blocked so refilling does not fire seposCheckListChange and rebuild the trend
    // once per item.
    const QSignalBlocker block(seposCheckList);
    // The drawn positions start ticked, the bonus ones not.
    FillPositionItems(seposCheckList, g_Match + g_Bouns, g_Match);
}

void TPredictionForm::LoadDrawingLabels()
{
    {
        // The tab is switched with signals blocked, so RzPageControlChange does not run and no
        // back-test starts here.
        const QSignalBlocker blockPages(RzPageControl);
        RzPageControl->setCurrentIndex(0);
    }
    if (QFileInfo::exists(g_DrawingsFile)) {
        const QStringList labels = DrawingKeys(LoadDrawingLines(g_DrawingsFile));
        const QSignalBlocker blockFrom(fromComboBox);
        const QSignalBlocker blockTo(toComboBox);
        fromComboBox->clear();
        toComboBox->clear();
        fromComboBox->addItems(labels);
        toComboBox->addItems(labels);
        const int n = static_cast<int>(labels.size());
        // With fewer than 20 drawings the From list starts without a choice.
        fromComboBox->setCurrentIndex(n >= 20 ? n - 20 : -1);
        toComboBox->setCurrentIndex(n - 1);
    }
    // Makes sure the folder for the marks file exists.
    if (!g_LotteryFolder.isEmpty())
        QDir().mkpath(g_LotteryFolder);
    FillPositions();
    FillDrawingsTrend();
}

// The trend is built by LoadDrawingLabels and then rebuilt at the end, once the saved look and
// mode are applied. RzPageControlChange then sets the controls for whichever tab is current.
void TPredictionForm::FormShow()
{
    LoadDrawingLabels();
    RzRegIniFile.SetPath(g_AppFolder + QStringLiteral("Current_Set.ini"));
    if (QFileInfo::exists(RzRegIniFile.Path())) {
        QStringList blanks;
        // One blank line per drawn position.
        for (int i = 0; i < g_Match; ++i)
            blanks << QStringLiteral(" ");
        const PredictionSettings s = LoadPredictionSettings(RzRegIniFile, g_LotteryName);
        // A saved index beyond the list leaves the combo with no choice.
        formulaComboBox->setCurrentIndex(s.formulaIndex < formulaComboBox->count() ? s.formulaIndex : -1);
        precountComboBox->setCurrentIndex(s.precountIndex < precountComboBox->count() ? s.precountIndex : -1);
        // The stored lines fill the memo's first lines; lines past the game's positions
        // are kept only when they hold something.
        QStringList memo = blanks;
        for (int i = 0; i < 4; ++i) {
            if (i < memo.size())
                memo[i] = s.memoLines.value(i);
            else if (!s.memoLines.value(i).isEmpty()) {
                while (memo.size() < i)
                    memo << QString();
                memo << s.memoLines.value(i);
            }
        }
        RzMemo->setPlainText(memo.join(u'\n'));
        {
            // Blocked so the index change does not rebuild the trend before the mode is known.
            const QSignalBlocker blockSign(signComboBox);
            signComboBox->setCurrentIndex(s.signIndex < signComboBox->count() ? s.signIndex : -1);
        }
        // Starts from the current look so font details the settings do not hold, such as bold, are
        // kept.
        TrendGridLook look = TrendLook();
        look.titleFont.setFamily(s.titleFontName);
        if (s.titleFontSize > 0)
            look.titleFont.setPointSize(s.titleFontSize);
        look.titleColor = ColorFromTColor(s.titleFontColor);
        look.font.setFamily(s.fontName);
        if (s.fontSize > 0)
            look.font.setPointSize(s.fontSize);
        look.fontColor = ColorFromTColor(s.fontColor);
        look.color = ColorFromTColor(s.color);
        ApplyTrendLook(look);
        // Sign mode is restored only when Sign was saved checked and Digit unchecked; anything
        // else returns to Digit.
        if (s.signMode && !s.digitMode) {
            signRadioButton->setChecked(true);
            signRadioButtonClick();
        } else {
            digitRadioButton->setChecked(true);
        }
    }
    // Recomputes the Total label for the current range and rebuilds the trend.
    fromComboBoxChange();
    FillPositions();
    FillDrawingsTrend();
    RzPageControlChange();
}

void TPredictionForm::FormClose()
{
    PredictionSettings s;
    s.fromIndex = fromComboBox->currentIndex();
    s.toIndex = toComboBox->currentIndex();
    s.formulaIndex = formulaComboBox->currentIndex();
    s.precountIndex = precountComboBox->currentIndex();
    // Missing memo lines are saved as empty strings through value().
    const QStringList memo = MemoLines();
    for (int i = 0; i < 4; ++i)
        s.memoLines[i] = memo.value(i);
    s.memoLottery = g_LotteryName;
    s.digitMode = digitRadioButton->isChecked();
    s.signMode = signRadioButton->isChecked();
    s.signIndex = signComboBox->currentIndex();
    const TrendGridLook look = TrendLook();
    s.titleFontSize = look.titleFont.pointSize();
    s.titleFontName = look.titleFont.family();
    s.titleFontColor = TColorOf(look.titleColor);
    s.fontSize = look.font.pointSize();
    s.fontName = look.font.family();
    s.fontColor = TColorOf(look.fontColor);
    s.color = TColorOf(look.color);
    // Colours are saved in the packed integer form from TColorOf.
    RzRegIniFile.SetPath(g_AppFolder + QStringLiteral("Current_Set.ini"));
    SavePredictionSettings(RzRegIniFile, s);
}

QStringList TPredictionForm::MemoLines() const
{
    const QString text = RzMemo->toPlainText();
    // Without this test an empty memo would split into one empty line rather than none.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TPredictionForm::RzPageControlChange()
{
    // On Drawings Trend the range and positions are editable; on Predictor the range is fixed; on
    // Verification positions are off.
    const int tab = RzPageControl->currentIndex();
    BitBtnBuild->setVisible(tab != 0);
    if (tab == 1)
        BitBtnBuild->setText(QStringLiteral("Predict Now"));
    else if (tab == 2)
        BitBtnBuild->setText(QStringLiteral("Verification"));
    addRzBitBtn->setVisible(tab == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, formulaComboBox, Label4, precountComboBox})
        w->setVisible(tab != 0);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, fromComboBox, Label2, toComboBox})
        w->setEnabled(tab != 1);
    Label5->setEnabled(tab == 0);
    seposCheckList->setEnabled(tab == 0);
    if (tab != 2)
        return;

    // The caption is set to Verification above, so BitBtnBuildClick below runs a back-test each
    // time this tab is opened, after the last saved rows are shown.
    OpenValidation();
    SetValidationWidths();
    FillCorrectCountSummary(validationDBGridEh, comChart2, QStringLiteral("Correct Count"),
                            CorrectCountField(g_Match));
    BitBtnBuildClick();
    DBGridEh1->setColumnWidth(3, 70);
}

void TPredictionForm::OpenValidation()
{
    Query* q = DataMod->tmpValidation;
    // The query is closed before its SQL changes, then reopened on the column list for the current
    // position count.
    q->Close();
    q->SetSQL(ValidationSelect(g_Match));
    q->Open();
}

void TPredictionForm::SetValidationWidths()
{
    // Eight widths for four positions and seven otherwise, matching ValidationSelect's columns.
    // Each is passed to TitleWidth as the fallback width.
    const std::vector<int> widths = g_Match == 4 ? std::vector<int>{70, 60, 85, 85, 85, 85, 80, 80}
                                                 : std::vector<int>{70, 60, 85, 85, 85, 80, 80};
    for (std::size_t c = 0; c < widths.size(); ++c)
        validationDBGridEh->setColumnWidth(static_cast<int>(c),
                                           TitleWidth(validationDBGridEh, static_cast<int>(c), widths[c]));
}

void TPredictionForm::fromComboBoxChange()
{
    // Re-reads the history file so the range count matches what is on disk now.
    const QStringList labels = DrawingKeys(LoadDrawingLines(g_DrawingsFile));
    const TrendRange range = FindTrendRange(labels, fromComboBox->currentText(), toComboBox->currentText());
    LabelTotal->setText(QStringLiteral("Total Drawings: ") + QString::number(range.Count()));
    FillDrawingsTrend();
}

void TPredictionForm::digitRadioButtonClick()
{
    signComboBox->setEnabled(false);
    FillDrawingsTrend();
}

void TPredictionForm::signRadioButtonClick()
{
    signComboBox->setEnabled(true);
    signComboBoxChange();
    FillDrawingsTrend();
}

void TPredictionForm::signComboBoxChange()
{
    FillDrawingsTrend();
}

bool TPredictionForm::SignMode() const
{
    // True only while Sign is checked and Digit is not.
    return !digitRadioButton->isChecked() && signRadioButton->isChecked();
}

void TPredictionForm::setSpeedButtonClick()
{
    // The display dialog reads and writes the look through the PredictionForm pointer, not through
    // the owner passed here.
    drdisForm = new TdrdisForm(this);
    drdisForm->exec();
    delete drdisForm;
    drdisForm = nullptr;
}

void TPredictionForm::expSpeedButtonClick()
{
    exportForm = new TexportForm(this);
    exportForm->exec();
    delete exportForm;
    exportForm = nullptr;
}

void TPredictionForm::ExportFocusedGrid(int kind)
{
    // Takes the first grid that has the focus. Without one, the last grid in m_grids that passes
    // the class test is used, and with none at all nothing is exported. Kinds: 3 Html, 1 text, 2
    // spreadsheet.
    TDBGridEh* chosen = nullptr;
    for (TDBGridEh* grid : m_grids) {
        if (!IsClassNamed(grid, QStringLiteral("TDBGridEh")))
            continue;
        chosen = grid;
        if (grid->hasFocus())
            break;
    }
    if (chosen)
        ExportGridToFile(chosen, true, kind);
}

void TPredictionForm::SaveGridToHtmlH1Click()
{
    ExportFocusedGrid(3);
}

void TPredictionForm::SaveGridToTxtT1Click()
{
    ExportFocusedGrid(1);
}

void TPredictionForm::SaveToExcel1Click()
{
    ExportFocusedGrid(2);
}

// --- The trend grid -----------------------------------------------------------------

void TPredictionForm::RebuildTrendPositions()
{
    // Each ticked item's text is turned into a number and added in list order; an empty list
    // follows when nothing is ticked.
    g_TrendPositions.clear();
    for (int i = 0; i < seposCheckList->count(); ++i) {
        const QListWidgetItem* item = seposCheckList->item(i);
        if (item->checkState() == Qt::Checked)
            g_TrendPositions.push_back(StrToInt(item->text()));
    }
}

void TPredictionForm::FillDrawingsTrend()
{
    Query* q = DataMod->tmpStatistic;
    const QString select = QStringLiteral("select * from ") + kTrendTable;
    // Painting stays off until this function returns or throws.
    const FrozenGrid frozen(distributingDBGridEh);
    q->Close();
    // With no history file the table is emptied, an empty file is created where the path names
    // one, and the empty grid is laid out.
    if (!QFileInfo::exists(g_DrawingsFile)) {
        ReplaceAnalysisTableRows(q->ConnectionName(), kTrendTable, {});
        if (!g_DrawingsFile.isEmpty()) {
            QDir().mkpath(QFileInfo(g_DrawingsFile).absolutePath());
            ReplaceFileBytes(g_DrawingsFile, QByteArray());
        }
        q->SetSQL(select);
        q->Open();
        LayOutTrendColumns();
        return;
    }
    const QStringList lines = LoadDrawingLines(g_DrawingsFile);
    const TrendRange range =
        FindTrendRange(DrawingKeys(lines), fromComboBox->currentText(), toComboBox->currentText());
    // TrendRows takes the ticked positions and, in sign mode only, the chosen letter.
    RebuildTrendPositions();
    std::exception_ptr failure;
    AnalysisRows rows = TrendRows(lines, range, g_TrendPositions,
                                  SignMode() ? signComboBox->currentText() : QString(), &failure);
    // The Next Drawing row, built from the saved marks, is added only when the history read
    // without failure.
    if (!failure)
        rows.push_back(NextDrawingRow(ReadNextDrawingMarks(MarksFile(), TrendDigitColumns(g_Match))));
    ReplaceAnalysisTableRows(q->ConnectionName(), kTrendTable, rows);
    q->SetSQL(select);
    q->Open();
    LayOutTrendColumns();
    // Whatever rows were read are shown first; then the stored error is raised again inside
    // ReadingHistory for the history file.
    if (failure)
        ReadingHistory(g_DrawingsFile, [&] { std::rethrow_exception(failure); });
    // Moves to the last row, the Next Drawing row when there is one, and selects it in the grid.
    q->Last();
    const QModelIndex last = m_trendModel->index(m_trendModel->rowCount() - 1, 0);
    if (last.isValid())
        distributingDBGridEh->setCurrentIndex(last);
}

void TPredictionForm::LayOutTrendColumns()
{
    // Columns 0 and 1 stay as they are, digit columns run from 2 to n + 1, and all later ones are
    // hidden. Example: column 13 is titled 1 and takes group colour 1, since (13 - 2) % 10 = 1 and
    // (13 - 2) / 10 = 1.
    const int n = TrendDigitColumns(g_Match);
    QHeaderView* header = distributingDBGridEh->horizontalHeader();
    m_trendModel->ClearColumnStyles();
    for (int c = 0; c < header->count(); ++c) {
        header->setSectionHidden(c, c >= n + 2);
        if (c >= 2 && c < n + 2) {
            m_trendModel->SetColumnTitle(c, QString::number((c - 2) % 10));
            m_trendModel->SetColumnColor(c, ColorFromTColor(SevenColor((c - 2) / 10)));
            distributingDBGridEh->setColumnWidth(c, 22);
        }
    }
}

void TPredictionForm::seposCheckListChange()
{
    // FillDrawingsTrend rebuilds the list from the ticks as well.
    RebuildTrendPositions();
    FillDrawingsTrend();
}

QStringList TPredictionForm::NextDrawingCells() const
{
    Query* q = DataMod->tmpStatistic;
    // Returns nothing unless the last row is the Next Drawing row. Otherwise it returns that row's
    // digit cells from column 2, stopping at the query's last field.
    const int rows = q->Active() ? q->RecordCount() : 0;
    if (rows == 0 || q->Cell(rows - 1, 0).toString() != kNextDrawingLabel)
        return {};
    const int n = TrendDigitColumns(g_Match);
    QStringList cells;
    for (int i = 0; i < n && i + 2 < q->FieldCount(); ++i)
        cells << q->Cell(rows - 1, i + 2).toString();
    return cells;
}

void TPredictionForm::distributingDBGridEhCellClick(const QModelIndex& index)
{
    Query* q = DataMod->tmpStatistic;
    const int n = TrendDigitColumns(g_Match);
    // Only the digit cells of the Next Drawing row carry marks.
    if (!index.isValid() || index.column() < 2 || index.column() >= n + 2 ||
        q->Cell(index.row(), 0).toString() != kNextDrawingLabel)
        return;
    // Toggles the cell: an empty or unmarked cell takes its column title, the digit, and a marked
    // one goes back to kUnmarked.
    const QString text = q->Cell(index.row(), index.column()).toString();
    const QString title = m_trendModel->headerData(index.column(), Qt::Horizontal).toString();
    // The record number counts from 1, so the grid's row 0 is record 1.
    q->SetRecNo(index.row() + 1);
    q->Edit();
    q->SetField(index.column(), text.isEmpty() || text == kUnmarked ? title : kUnmarked);
    q->Post();
    distributingDBGridEh->viewport()->update();
    // The whole row is saved to the marks file after each click, so FillDrawingsTrend can restore
    // it.
    SaveNextDrawingMarks(MarksFile(), NextDrawingMarksLine(NextDrawingCells()));
}

void TPredictionForm::ClearNextDrawingsNumbers1Click()
{
    Query* q = DataMod->tmpStatistic;
    // The table row is reset only when a Next Drawing row exists, but the marks file is cleared
    // either way.
    if (!NextDrawingCells().isEmpty()) {
        q->Last();
        q->Edit();
        for (int i = 0; i < TrendDigitColumns(g_Match); ++i)
            q->SetField(i + 2, kUnmarked);
        q->Post();
    }
    ClearNextDrawingMarksFile(MarksFile());
}

void TPredictionForm::getnumSpeedButtonClick()
{
    getmnuForm = new TgetmnuForm(this);
    // Lists the digits marked in the Next Drawing row, filled in before the dialog runs.
    getmnuForm->Memo->setPlainText(
        MarkedDigitsLines(NextDrawingCells(), TrendDigitColumns(g_Match)).join(u'\n'));
    getmnuForm->exec();
    delete getmnuForm;
    getmnuForm = nullptr;
}

void TPredictionForm::PickNestDrawingNumbers1Click()
{
    getnumSpeedButtonClick();
}

void TPredictionForm::addRzBitBtnClick()
{
    // Without a usable set of four panel texts from the memo nothing happens. The main window is
    // updated only when it exists, and Yes closes this window.
    const auto texts = PanelTextsFromMemo(MemoLines(), g_Match);
    if (!texts)
        return;
    if (frmMaim)
        frmMaim->ApplySelectedNumbers((*texts)[0], (*texts)[1], (*texts)[2], (*texts)[3]);
    const int answer = prompter().MessageBox(
        QStringLiteral(
            "The prediction numbers have been added to the picking number panel. \nGo to main window now ?"),
        QStringLiteral("Information!"), Prompter::Yes | Prompter::No, Prompter::Icon::Information);
    if (answer == Prompter::Yes)
        close();
}

// --- Predict and verification ---------------------------------------------------------

void TPredictionForm::BitBtnBuildClick()
{
    // The button's caption picks the action; any other caption does nothing.
    const QString caption = BitBtnBuild->text();
    if (caption == QLatin1String("Predict Now"))
        PredictRun();
    else if (caption == QLatin1String("Verification"))
        VerificationRun();
}

namespace {

PredictionParams ParamsOf(int formulaIndex, const QString& countText)
{
    PredictionParams p;
    // The window size comes from the formula index and the prediction count from the combo's text,
    // so "6" gives 6.
    p.window = PredictionWindowSize(formulaIndex);
    p.positions = g_Match;
    p.predictionCount = StrToInt(countText);
    p.from = g_From;
    return p;
}

} // namespace

void TPredictionForm::PredictRun()
{
    const PredictionParams params =
        ParamsOf(formulaComboBox->currentIndex(), precountComboBox->currentText());
    std::vector<std::vector<int>> predictions;
    {
        // The progress dialog closes at the end of this block, before any message is shown.
        ProgressScope progress(this, 4);
        progress.Step();
        const QStringList lines = LoadDrawingLines(g_DrawingsFile);
        predictions = ReadingHistory(g_DrawingsFile, [&] { return PredictNextDrawing(lines, params); });
    }
    // An empty result means too few drawings for the window; the memo is then left as it was.
    if (predictions.empty()) {
        prompter().ShowMessage(TooFewDrawingsMessage(params.window));
        return;
    }
    RzMemo->setPlainText(PredictionMemoLines(predictions).join(u'\n'));
    prompter().MessageBox(
        QStringLiteral("Prediction numbers have been generated! \nYou can click   Add to Panel   "
                       "button add the numbers to the numbers panel."),
        QStringLiteral("Congratulations!"), Prompter::Ok, Prompter::Icon::Information);
}

void TPredictionForm::VerificationRun()
{
    const PredictionParams params =
        ParamsOf(formulaComboBox->currentIndex(), precountComboBox->currentText());
    Query* q = DataMod->tmpValidation;
    const QString connection = q->ConnectionName();
    RunProgress progress(this);
    // The rows of the last run, its chart and summary stay until this run has a result
    // to put in their place: a refused or failed run changes none of them.
    const QStringList lines = LoadDrawingLines(g_DrawingsFile);
    const VerificationResult result = ReadingHistory(g_DrawingsFile, [&] {
        return RunVerification(lines, fromComboBox->currentIndex(), toComboBox->currentIndex(), params,
                               &progress);
    });
    // Closes the progress dialog before any message.
    progress.End();
    if (result.tooFewDrawings) {
        prompter().ShowMessage(TooFewDrawingsMessage(params.window));
        return;
    }
    // The query is closed before its table is rewritten, then reopened, sized and charted from the
    // new rows.
    q->Close();
    ReplaceAnalysisTableRows(connection, QStringLiteral("Validation"), result.rows);
    OpenValidation();
    SetValidationWidths();
    validationDBGridEh->setFocus();
    FillCorrectCountSummary(validationDBGridEh, comChart2, QStringLiteral("Correct Count"),
                            CorrectCountField(params.positions));
}

void TPredictionForm::FillCorrectCountSummary(TDBGridEh* grid, QChartView* chart, const QString& title,
                                              int countField)
{
    // The rows are always read from tmpValidation; the grid passed in is only frozen while they
    // are read. The current record is saved here and put back at the end.
    Query* rowsQuery = DataMod->tmpValidation;
    const int recNo = rowsQuery->RecNo();
    const FrozenGrid frozen(grid);
    AnalysisRows rows;
    const int count = rowsQuery->Active() ? rowsQuery->RecordCount() : 0;
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        QStringList row;
        for (int c = 0; c < rowsQuery->FieldCount(); ++c)
            row << rowsQuery->Cell(r, c).toString();
        rows.push_back(row);
    }

    auto* series = qobject_cast<QLineSeries*>(chart->chart()->series().value(0));
    QList<QPointF> points;
    // x is the row's index and y its count field, for rows whose column 5 is not empty. Example:
    // rows 0 and 2 charted give points at x 0 and 2.
    for (int i = 0; i < count; ++i)
        if (!rows[static_cast<std::size_t>(i)].value(5).isEmpty())
            points.append(QPointF(i, CellNumber(rows[static_cast<std::size_t>(i)].value(countField))));
    if (series) {
        series->replace(points);
        // The axes are made once and then follow the points: axes made again over a chart
        // already drawn leave the old labels on screen beside the new ones.
        if (chart->chart()->axes().isEmpty())
            chart->chart()->createDefaultAxes();
        FitWholeNumberAxis(chart->chart());
        // The horizontal axis spans every drawing charted, not the default 0 to 1.
        const QList<QAbstractAxis*> across = chart->chart()->axes(Qt::Horizontal, series);
        // Example: points at x 0 and 2 give a range of 0 to 2; a single point at x 4 gives 4 to 5,
        // so the axis is never zero-wide.
        if (!across.isEmpty() && !points.isEmpty())
            across.constFirst()->setRange(points.constFirst().x(),
                                          std::max(points.constLast().x(), points.constFirst().x() + 1));
    }

    Query* tmp = DataMod->tmpQuery;
    // The distribution of correct counts is written into table tmp and shown in DBGridEh1.
    tmp->Close();
    ReplaceAnalysisTableRows(tmp->ConnectionName(), QStringLiteral("tmp"),
                             ValueDistributionRows(CorrectCountValues(rows, countField)));
    chart->chart()->setTitle(title);
    tmp->SetSQL(QStringLiteral("select * from tmp"));
    tmp->Open();
    DBGridEh1->setColumnHidden(kUnusedValueField, true);
    tmp->First();
    if (recNo > 0)
        rowsQuery->SetRecNo(recNo);
}
