/*
 * Runs the Filters Assistant dialog: it loads the drawing lines of the drawings file, fills the
 * From and To boxes with their keys, copies the chosen range into the tmpDrawings table shown in
 * the upper grid, and charts a measure of the current filter kind over the ticked positions as a
 * bar or line chart with a values table. Every range or tick change rebuilds the table, the
 * position list and the charts in that order. The default value left in g_AssistantDefaultValue by
 * a refresh is shown at the bottom and is kept only by Default Value, which accepts the dialog.
 * RunAssistantFilterForm creates, configures and runs the form modally, with assistantfilterForm
 * pointing at it meanwhile.
 */
#include "filters/editing/assistant_filter_form.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "change/file_replacement.h"
#include "filters/editing/assistant_range.h"
#include "filters/editing/assistant_value_charts.h"
#include "filters/editing/condition_editor_launch.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "platform/shell.h"
#include "statistics/analysis_table.h"
#include "statistics/drawing_range.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <algorithm>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

// Set by RunAssistantFilterForm; the destructor clears it only while it still points at that form.
TassistantfilterForm* assistantfilterForm = nullptr;
// Numbers of the ticked positions in list order, rebuilt by RebuildPositions and passed to the
// measure on each refresh.
std::vector<int> g_AssistantPositions;

namespace {

// Field background in the TColor encoding that ColorFromTColor converts, shared by every field
// style below.
constexpr int kFieldColor = 14286847;

// Builds one style-sheet rule for a widget class, e.g. "QComboBox" gives a rule setting that
// class's background to the field colour.
QString FieldStyle(const char* widget)
{
    return QStringLiteral("%1 { background-color: %2; }")
        .arg(QLatin1String(widget), ColorFromTColor(kFieldColor).name());
}

// Adds a text-under-icon button to bar; an empty hint falls back to the button text as the
// tooltip.
TRzToolButton* MakeTool(QToolBar* bar, const QString& name, const QString& text, const QString& hint,
                        QStyle::StandardPixmap icon)
{
    auto* b = new TRzToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    b->setIcon(bar->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addWidget(b);
    return b;
}

// The object name is set only when one is given, so unnamed labels keep Qt's empty name.
TLabel* MakeLabel(QWidget* parent, const QString& text, const QString& name = QString())
{
    auto* l = new TLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: navy;"));
    return l;
}

// Read-only grid over model, with the field background.
TDBGridEh* MakeGrid(QWidget* parent, const QString& name, QAbstractItemModel* model)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setStyleSheet(FieldStyle("QTableView"));
    return grid;
}

// The view is given a new empty chart, then set up for the bar or line type.
QChartView* MakeChart(QWidget* parent, const QString& name, AssistantChartType type)
{
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    PrepareAssistantChart(view, type);
    return view;
}

// Empties the assistant's drawing range table and reopens it.
void EmptyDrawingsTable(const std::vector<DrawingRangeRow>& rows = {})
{
    // The query is closed before its table rows are replaced and reopened afterwards on the whole
    // table; with the default empty rows the table ends up empty.
    Query* d = DataMod->tmpDrawings;
    d->Close();
    AnalysisRows table;
    table.reserve(rows.size());
    // Each row keeps only its key and its numbers, in the given order.
    for (const DrawingRangeRow& r : rows)
        table.push_back({r.key, r.numbers});
    ReplaceAnalysisTableRows(d->ConnectionName(), QStringLiteral("tmpDrawings"), table);
    d->SetSQL(QStringLiteral("select * from tmpDrawings"));
    d->Open();
}

// Restores the normal cursor however printing ends.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable, so one guard restores exactly the one override cursor it set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Builds the toolbar, the range and position row, a splitter holding the two grids beside the two
// charts, and the default-value row, then wires every command.
TassistantfilterForm::TassistantfilterForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("assistantfilterForm"));
    setWindowTitle(QStringLiteral("Filters Assistant"));
    resize(720, 496);
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* tools = new QToolBar(this);
    BtnSave = MakeTool(tools, QStringLiteral("BtnSave"), QStringLiteral("Save"), QString(),
                       QStyle::SP_DialogSaveButton);
    BtnPrint = MakeTool(tools, QStringLiteral("BtnPrint"), QStringLiteral("Print"), QString(),
                        QStyle::SP_FileDialogContentsView);
    BtnLeft =
        MakeTool(tools, QStringLiteral("BtnLeft"), QStringLiteral("Pre"), QString(), QStyle::SP_ArrowLeft);
    BtnRight =
        MakeTool(tools, QStringLiteral("BtnRight"), QStringLiteral("Next"), QString(), QStyle::SP_ArrowRight);
    RzToolButtonBar = MakeTool(tools, QStringLiteral("RzToolButtonBar"), QStringLiteral("Bar"),
                               QStringLiteral("Bar Chart"), QStyle::SP_FileDialogListView);
    RzToolButtonLine = MakeTool(tools, QStringLiteral("RzToolButtonLine"), QStringLiteral("Line"),
                                QStringLiteral("Line Chart"), QStyle::SP_FileDialogDetailedView);
    BtnHelp = MakeTool(tools, QStringLiteral("BtnHelp"), QStringLiteral("Help"), QString(),
                       QStyle::SP_DialogHelpButton);
    BtnCancel = MakeTool(tools, QStringLiteral("BtnCancel"), QStringLiteral("Close"), QString(),
                         QStyle::SP_DialogCloseButton);
    // Exclusive group with Bar checked at start, so a refresh finds one chart type chosen.
    auto* chartType = new QButtonGroup(this);
    chartType->setExclusive(true);
    for (TRzToolButton* b : {RzToolButtonBar, RzToolButtonLine}) {
        b->setCheckable(true);
        chartType->addButton(b);
    }
    RzToolButtonBar->setChecked(true);
    layout->addWidget(tools);

    auto* top = new QHBoxLayout;
    top->addWidget(MakeLabel(this, QStringLiteral("From:")));
    fromComboBox = new TRzComboBox(this);
    fromComboBox->setObjectName(QStringLiteral("fromComboBox"));
    toComboBox = new TRzComboBox(this);
    toComboBox->setObjectName(QStringLiteral("toComboBox"));
    for (TRzComboBox* box : {fromComboBox, toComboBox}) {
        box->setEditable(false);
        box->setMaxVisibleItems(20);
        box->setMinimumWidth(100);
        box->setStyleSheet(FieldStyle("QComboBox"));
    }
    top->addWidget(fromComboBox);
    top->addWidget(MakeLabel(this, QStringLiteral("To:")));
    top->addWidget(toComboBox);
    Label = MakeLabel(this, QString(), QStringLiteral("Label"));
    top->addWidget(Label);
    Label3 = MakeLabel(this, QStringLiteral("Contain Positions:"), QStringLiteral("Label3"));
    top->addWidget(Label3);
    seposCheckList = new TRzCheckList(this);
    seposCheckList->setObjectName(QStringLiteral("seposCheckList"));
    seposCheckList->setFlow(QListView::LeftToRight);
    seposCheckList->setWrapping(true);
    seposCheckList->setGridSize(QSize(36, 18));
    seposCheckList->setMaximumHeight(42);
    // Room for four 36-pixel grid columns plus an 8-pixel margin; 18-pixel rows in 42 pixels fit
    // two rows.
    seposCheckList->setMaximumWidth(4 * 36 + 8);
    seposCheckList->setStyleSheet(FieldStyle("QListWidget"));
    top->addWidget(seposCheckList, 1);
    layout->addLayout(top);

    auto* middle = new QSplitter(Qt::Horizontal, this);
    auto* left = new QSplitter(Qt::Vertical, middle);
    // The upper grid shows tmpDrawings through a query model; the lower grid shows the values
    // table that the chart builders fill.
    m_drawingsModel = new QueryModel(DataMod->tmpDrawings, this);
    m_valuesModel = MakeAssistantValueModel(this);
    DBGridEhdrawings = MakeGrid(left, QStringLiteral("DBGridEhdrawings"), m_drawingsModel);
    DBGridEhFBase = MakeGrid(left, QStringLiteral("DBGridEhFBase"), m_valuesModel);
    auto* charts = new QWidget(middle);
    auto* chartLayout = new QVBoxLayout(charts);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    Chart = MakeChart(charts, QStringLiteral("Chart"), AssistantChartType::Bar);
    Chart2 = MakeChart(charts, QStringLiteral("Chart2"), AssistantChartType::Line);
    chartLayout->addWidget(Chart);
    chartLayout->addWidget(Chart2);
    // Only the bar chart is visible at first, matching the checked Bar button.
    Chart2->hide();
    middle->setSizes({230, 490});
    layout->addWidget(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(MakeLabel(this, QStringLiteral("Default Condition Value:")));
    EditDefaultValue = new TRzEdit(this);
    EditDefaultValue->setObjectName(QStringLiteral("EditDefaultValue"));
    EditDefaultValue->setReadOnly(true);
    EditDefaultValue->setFrame(false);
    EditDefaultValue->setStyleSheet(FieldStyle("QLineEdit"));
    bottom->addWidget(EditDefaultValue, 1);
    BitBtnOkDefault = new TRzBitBtn(QStringLiteral("Default Value (&S)"), this);
    BitBtnOkDefault->setObjectName(QStringLiteral("BitBtnOkDefault"));
    BitBtnOkDefault->setAutoDefault(false);
    BitBtnCnacel = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    BitBtnCnacel->setObjectName(QStringLiteral("BitBtnCnacel"));
    BitBtnCnacel->setToolTip(QStringLiteral("Close"));
    BitBtnCnacel->setAutoDefault(false);
    bottom->addWidget(BitBtnOkDefault);
    bottom->addWidget(BitBtnCnacel);
    layout->addLayout(bottom);

    // Only the user's choices run the handlers: activated, not a change of index, and
    // check marks only once the window is up.
    ConnectCommand(fromComboBox, &QComboBox::activated, this, &TassistantfilterForm::fromComboBoxChange);
    ConnectCommand(toComboBox, &QComboBox::activated, this, &TassistantfilterForm::fromComboBoxChange);
    // Tick changes made before the first show do not refresh; showEvent sets m_shown.
    ConnectCommand(seposCheckList, &QListWidget::itemChanged, this, [this] {
        if (m_shown)
            seposCheckListChange();
    });
    ConnectCommand(RzToolButtonBar, &QToolButton::clicked, this, &TassistantfilterForm::RzToolButtonBarClick);
    ConnectCommand(RzToolButtonLine, &QToolButton::clicked, this,
                   &TassistantfilterForm::RzToolButtonLineClick);
    ConnectCommand(BtnLeft, &QToolButton::clicked, this, &TassistantfilterForm::BtnLeftClick);
    ConnectCommand(BtnRight, &QToolButton::clicked, this, &TassistantfilterForm::BtnRightClick);
    ConnectCommand(BtnSave, &QToolButton::clicked, this, &TassistantfilterForm::BtnSaveClick);
    ConnectCommand(BtnPrint, &QToolButton::clicked, this, &TassistantfilterForm::BtnPrintClick);
    ConnectCommand(BtnHelp, &QToolButton::clicked, this, &TassistantfilterForm::BtnHelpClick);
    ConnectCommand(BtnCancel, &QToolButton::clicked, this, &TassistantfilterForm::BtnCancelClick);
    ConnectCommand(BitBtnOkDefault, &QPushButton::clicked, this, &TassistantfilterForm::BitBtnOkDefaultClick);
    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &TassistantfilterForm::BitBtnCnacelClick);
}

// Clears the global only if no other form has taken it over.
TassistantfilterForm::~TassistantfilterForm()
{
    if (assistantfilterForm == this)
        assistantfilterForm = nullptr;
}

// Only the first show runs FormShow; any later show goes to QDialog alone.
void TassistantfilterForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Reported here, not passed on: the window is half-shown while this runs, and an
    // error must leave it open and usable.
    RunReportingErrors([this] { FormShow(); });
}

void TassistantfilterForm::FormShow()
{
    // A proposal left by an earlier opening belongs to another filter: a kind without a
    // chart, or a range too short to chart, must hand back nothing rather than that.
    g_AssistantDefaultValue.clear();
    // The range table is emptied before the boxes are refilled, so no old rows stay while the file
    // is read.
    EmptyDrawingsTable();
    const QStringList lines = LoadDrawingLines(g_DrawingsFile);
    const QStringList labels = DrawingKeys(lines);
    // Both boxes get the same keys, one for each drawing line, without emitting signals while
    // filled.
    for (TRzComboBox* box : {fromComboBox, toComboBox}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(labels);
    }
    const int lineCount = static_cast<int>(lines.size());
    // With no lines both boxes end at -1; otherwise To starts at the last line and From at
    // AssistantFromIndex(lineCount), e.g. 100 lines put To at index 99.
    fromComboBox->setCurrentIndex(lineCount > 0 ? AssistantFromIndex(lineCount) : -1);
    toComboBox->setCurrentIndex(lineCount - 1);
    // Called directly because setting an index does not emit activated, the only combo-box signal
    // wired.
    fromComboBoxChange();
    // Selects the first row of the values table that the refresh has just filled.
    DBGridEhFBase->setCurrentIndex(m_valuesModel->index(0, 0));
}

// Rereads the drawings file on every change and copies the drawings between the two chosen indexes
// into tmpDrawings before counting them.
void TassistantfilterForm::fromComboBoxChange()
{
    const QStringList lines = LoadDrawingLines(g_DrawingsFile);
    EmptyDrawingsTable(SelectDrawingRange(lines, fromComboBox->currentIndex(), toComboBox->currentIndex()));
    Label->setText(AssistantCountText(DataMod->tmpDrawings->RecordCount()));
    // Positions are rebuilt before the charts, which read g_AssistantPositions.
    RebuildPositions();
    ReadingHistory(g_DrawingsFile, [this] { RefreshAssistantCharts(); });
}

// A tick change keeps the current range and redoes only the positions and the charts.
void TassistantfilterForm::seposCheckListChange()
{
    RebuildPositions();
    ReadingHistory(g_DrawingsFile, [this] { RefreshAssistantCharts(); });
}

// Collects the texts of the ticked items as integers, in list order; with nothing ticked the list
// stays empty.
void TassistantfilterForm::RebuildPositions()
{
    g_AssistantPositions.clear();
    for (int i = 0; i < seposCheckList->count(); ++i)
        if (seposCheckList->item(i)->checkState() == Qt::Checked)
            g_AssistantPositions.push_back(StrToInt(seposCheckList->item(i)->text()));
}

// Shows the chart matching the checked button, empties the values table, gathers the range rows
// and draws the measure of FilterTag on the chosen chart.
void TassistantfilterForm::RefreshAssistantCharts()
{
    const bool bar = RzToolButtonBar->isChecked();
    const bool line = RzToolButtonLine->isChecked();
    if (bar) {
        Chart->show();
        Chart2->hide();
    }
    if (line) {
        Chart2->show();
        Chart->hide();
    }

    ClearAssistantValueTable(DBGridEhFBase);

    Query* drawings = DataMod->tmpDrawings;
    QStringList numbers;
    QStringList labels;
    // Column 1 holds a row's numbers and column 0 its key, both trimmed; keys become the line
    // chart's labels.
    for (int r = 0; r < drawings->RecordCount(); ++r) {
        numbers << TrimText(drawings->Cell(r, 1).toString());
        labels << TrimText(drawings->Cell(r, 0).toString());
    }
    // Leaves the query at its first record.
    drawings->First();

    try {
        // Only kinds that have a caption rename the window.
        if (const std::optional<QString> caption = AssistantCaptionFor(FilterTag))
            setWindowTitle(*caption);
        const AssistantMeasure m =
            AssistantMeasureFor(FilterTag, numbers, g_AssistantPositions, g_Match, EditorSettings);
        // A measure that is not charted draws nothing and leaves the values table empty.
        if (m.Charted && bar)
            BuildFrequencyBarChart(Chart, DBGridEhFBase, m.Series, m.MeasureName, m.PositionText);
        if (m.Charted && line)
            BuildValueLineChart(Chart2, DBGridEhFBase, m.Series, labels, m.MeasureName, m.PositionText);
    } catch (...) {
        // A measure that could not be taken leaves no chart beside the empty table.
        ClearAssistantChart(Chart);
        ClearAssistantChart(Chart2);
        // Column widths and the default value are still set before the error goes on to the
        // caller.
        FinishRefresh();
        throw;
    }
    FinishRefresh();
}

// Shows g_AssistantDefaultValue as the refresh left it, empty when FormShow cleared it and no
// chart set one.
void TassistantfilterForm::FinishRefresh()
{
    DBGridEhFBase->setColumnWidth(2, 90);
    DBGridEhdrawings->setColumnWidth(1, 120);
    EditDefaultValue->setText(g_AssistantDefaultValue);
}

// Redraws because the checked button decides which chart is shown and built.
void TassistantfilterForm::RzToolButtonBarClick()
{
    RefreshAssistantCharts();
}

// Redraws because the checked button decides which chart is shown and built.
void TassistantfilterForm::RzToolButtonLineClick()
{
    RefreshAssistantCharts();
}

// Steps each chart back one page unless it is on page 1; the hidden chart moves too.
void TassistantfilterForm::BtnLeftClick()
{
    for (QChartView* c : {Chart, Chart2})
        if (AssistantChartPage(c) > 1)
            ShowAssistantChartPage(c, AssistantChartPage(c) - 1);
}

// Steps each chart forward one page until its last page; the hidden chart moves too.
void TassistantfilterForm::BtnRightClick()
{
    for (QChartView* c : {Chart, Chart2})
        if (AssistantChartPage(c) < AssistantChartPageCount(c))
            ShowAssistantChartPage(c, AssistantChartPage(c) + 1);
}

// The bar chart when it is visible, otherwise the line chart; used by save and print.
QChartView* TassistantfilterForm::VisibleChart() const
{
    return Chart->isVisible() ? Chart : Chart2;
}

// Saves a picture of the visible chart as a bitmap; a name without the exact ".Bmp" ending gets it
// added, e.g. chart1 becomes chart1.Bmp.
void TassistantfilterForm::BtnSaveClick()
{
    QString path = prompter().SaveFileName(QStringLiteral("Save"),
                                           QStringLiteral("Bitmap file (*.Bmp)|*.Bmp"), QString());
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".Bmp")))
        path += QStringLiteral(".Bmp");
    // An existing file is replaced only after the user answers Yes.
    if (QFileInfo::exists(path) &&
        prompter().MessageBox(QStringLiteral("File exists replace it? "), QStringLiteral("Replace?"),
                              Prompter::Yes | Prompter::No, Prompter::Icon::Warning) != Prompter::Yes)
        return;
    const QImage picture = VisibleChart()->grab().toImage();
    // Encoded into memory first, so a failed encoding throws before the file is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
        throw EFileError(QStringLiteral("File error!"));
    ReplaceFileBytes(path, bytes);
}

void TassistantfilterForm::BtnPrintClick()
{
    // The wait cursor is restored whether printing ends normally or by a throw.
    const WaitCursor wait;
    QPrinter* printer = Printer();
    QPainter painter;
    if (!painter.begin(printer))
        throw EFileError(QStringLiteral("Printing failed: the printer could not be started."));
    const int w = printer->width();
    const int h = printer->height();
    // The chart fills the page from a fifth to four fifths of its width and from a third to four
    // fifths of its height, e.g. a 1000 by 1500 page gives (200,500) to (800,1200).
    const QRect target(QPoint(w / 5, h / 3), QPoint(w - w / 5, h - h / 5));
    VisibleChart()->render(&painter, target);
    if (!painter.end())
        throw EFileError(QStringLiteral("Printing failed."));
}

// Created on first use and kept for the form's lifetime, so later prints reuse the same printer.
QPrinter* TassistantfilterForm::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return m_printer.get();
}

void TassistantfilterForm::BtnHelpClick()
{
    // Opens the manual in the application folder with the shell's default handler.
    shell().OpenDocument(g_AppFolder + QStringLiteral("Manual.Chm"));
}

void TassistantfilterForm::BtnCancelClick()
{
    // Closes without touching g_AssistantDefaultValue, unlike the bottom Close button.
    reject();
}

void TassistantfilterForm::BitBtnOkDefaultClick()
{
    // Hands back the value shown at the bottom and accepts the dialog.
    g_AssistantDefaultValue = EditDefaultValue->text();
    accept();
}

void TassistantfilterForm::BitBtnCnacelClick()
{
    // Clears any proposal before closing, so the caller receives no default value.
    g_AssistantDefaultValue.clear();
    reject();
}

// Creates the form, fills or hides the position list, sets the filter kind and editor settings,
// then runs it modally; the form is destroyed on return.
void RunAssistantFilterForm(QWidget* owner, const FiltersAssistantRequest& request)
{
    auto form = std::make_unique<TassistantfilterForm>(owner);
    assistantfilterForm = form.get();
    if (!request.ShowPositions) {
        form->Label3->hide();
        form->seposCheckList->hide();
    } else {
        // Blocked so that adding and ticking items emits no itemChanged.
        const QSignalBlocker block(form->seposCheckList);
        for (const auto& [text, ticked] : request.Positions) {
            auto* item = new QListWidgetItem(text, form->seposCheckList);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    form->FilterTag = request.FilterTag;
    form->EditorSettings = request.Editor;
    // The suffix goes after the constructor's title; a refresh may still replace the title with
    // the kind's caption.
    form->setWindowTitle(form->windowTitle() + request.CaptionSuffix);
    // Centred over the owner's window, whole on the screen, before it is shown.
    CentreOnScreen(form.get(), owner ? owner->window() : nullptr);
    form->exec();
}
