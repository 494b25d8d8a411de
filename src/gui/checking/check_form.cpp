/*
 * Builds the winnings-check dialog. It has a drawing chooser filled from the drawings file, a
 * read-only field with that drawing's numbers, and a bet-type chooser whose help lines fill the
 * memo. Its grid is bound through QueryModel to DataMod->checkQuery over table CheckWinning. On
 * first show FormShow fills both choosers with signals blocked and then calls each change handler
 * once. Check parses the drawing field, runs CheckWinnings over the tickets file under a progress
 * scope, then reopens the query and reports its row count. Clear and the export menu work on the
 * same query and grid.
 */
#include "checking/check_form.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "checking/bet_types.h"
#include "checking/winnings_check.h"
#include "common/grid_export_view.h"
#include "common/number_list.h"
#include "common/progress_form.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

TcheckForm* checkForm = nullptr;

namespace {

// Both colours are in ColorFromTColor's integer form and only reach the widgets through Rgb.
constexpr int kFieldColor = 14286847;
constexpr int kResultFontColor = 17919;

QString Rgb(int color)
{
    // QColor::name gives the colour's "#rrggbb" form, which style sheets accept.
    return ColorFromTColor(color).name();
}

QString FieldStyle(const char* type, int fontColor = -1)
{
    // For example, FieldStyle("QLineEdit") gives "QLineEdit { background: <field colour>;
    // font-weight: bold; }"; the default fontColor of -1 adds no colour rule, so the text keeps
    // its usual colour.
    QString style =
        QStringLiteral("%1 { background: %2; font-weight: bold;").arg(QLatin1String(type), Rgb(kFieldColor));
    if (fontColor >= 0)
        style += QStringLiteral(" color: %1;").arg(Rgb(fontColor));
    return style + QStringLiteral(" }");
}

// A list on the pale field colour: its chosen item is drawn in the selection colours, and
// those must not leave white text on the pale background.
QString ListStyle()
{
    const QString readable =
        QStringLiteral("color: black; selection-background-color: navy; selection-color: white;");
    // The second rule gives the drop-down list the same background; otherwise it would use the
    // default one.
    return QStringLiteral("QComboBox { background: %1; font-weight: bold; %2 }"
                          " QComboBox QAbstractItemView { background: %1; %2 }")
        .arg(Rgb(kFieldColor), readable);
}

} // namespace

TcheckForm::TcheckForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("checkForm"));
    setWindowTitle(QStringLiteral("Check Winning"));
    resize(682, 401);
    auto* layout = new QVBoxLayout(this);

    // Stretch 1 on each of the three fields shares any extra width equally among them, not the
    // captions.
    auto* choices = new QHBoxLayout;
    Label1 = MakeControl<TLabel>(this, QStringLiteral("Label1"), QStringLiteral("  Check: "));
    Label1->setStyleSheet(QStringLiteral("color: navy"));
    fromComboBox = MakeControl<TRzComboBox>(this, QStringLiteral("fromComboBox"));
    fromComboBox->setMaxVisibleItems(20);
    fromComboBox->setStyleSheet(ListStyle());
    Label2 = MakeControl<TLabel>(this, QStringLiteral("Label2"), QStringLiteral("Drawing: "));
    Label2->setStyleSheet(QStringLiteral("color: navy"));
    winRzEdit = MakeControl<TRzEdit>(this, QStringLiteral("winRzEdit"));
    winRzEdit->setReadOnly(true);
    winRzEdit->setStyleSheet(FieldStyle("QLineEdit"));
    Label3 = MakeControl<TLabel>(this, QStringLiteral("Label3"), QStringLiteral("Bet Types: "));
    Label3->setStyleSheet(QStringLiteral("color: blue"));
    winfhRzComboBox = MakeControl<TRzComboBox>(this, QStringLiteral("winfhRzComboBox"));
    winfhRzComboBox->setMaxVisibleItems(20);
    winfhRzComboBox->setStyleSheet(ListStyle());
    choices->addWidget(Label1);
    choices->addWidget(fromComboBox, 1);
    choices->addWidget(Label2);
    choices->addWidget(winRzEdit, 1);
    choices->addWidget(Label3);
    choices->addWidget(winfhRzComboBox, 1);
    layout->addLayout(choices);

    auto* tools = new QHBoxLayout;
    BtnPost = MakeControl<TRzToolButton>(this, QStringLiteral("BtnPost"), QStringLiteral("Check "));
    BtnPost->setStyleSheet(QStringLiteral("font-weight: bold"));
    BtnHelp = MakeControl<TRzToolButton>(this, QStringLiteral("BtnHelp"), QStringLiteral("Clear"));
    BtnCancel = MakeControl<TRzToolButton>(this, QStringLiteral("BtnCancel"), QStringLiteral("Close"));
    // The casts give the initializer list one element type; the three buttons are otherwise of the
    // derived type.
    for (QToolButton* b : {static_cast<QToolButton*>(BtnPost), static_cast<QToolButton*>(BtnHelp),
                           static_cast<QToolButton*>(BtnCancel)})
        tools->addWidget(b);
    tools->addStretch(1);
    layout->addLayout(tools);

    RzPageControl1 = MakeControl<TRzPageControl>(this, QStringLiteral("RzPageControl1"));
    winTabSheet = new QWidget(RzPageControl1);
    winTabSheet->setObjectName(QStringLiteral("winTabSheet"));
    auto* sheet = new QVBoxLayout(winTabSheet);
    // Grid above memo; stretch factors 3 and 1 give the grid three quarters of any extra height.
    auto* split = new QSplitter(Qt::Vertical, winTabSheet);
    checkDBGridEh = MakeControl<TDBGridEh>(split, QStringLiteral("checkDBGridEh"));
    checkDBGridEh->setSelectionBehavior(QAbstractItemView::SelectRows);
    checkDBGridEh->setSelectionMode(QAbstractItemView::ExtendedSelection);
    checkDBGridEh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    checkDBGridEh->setStyleSheet(FieldStyle("QTableView", kResultFontColor) +
                                 QStringLiteral(" QHeaderView::section { color: navy; }"));
    checkDBGridEh->horizontalHeader()->setStretchLastSection(true);
    MemInfo = MakeControl<TRzMemo>(split, QStringLiteral("MemInfo"));
    MemInfo->setReadOnly(true);
    MemInfo->setToolTip(QStringLiteral("Selected Numbers Information"));
    MemInfo->setStyleSheet(FieldStyle("QPlainTextEdit", kResultFontColor));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    sheet->addWidget(split);
    RzPageControl1->addTab(winTabSheet, QStringLiteral("You Win Combinations "));
    layout->addWidget(RzPageControl1, 1);

    editPopupMenu = new QMenu(this);
    editPopupMenu->setObjectName(QStringLiteral("editPopupMenu"));
    SaveGridToHtmlH1 = editPopupMenu->addAction(QStringLiteral("Save To Html"));
    SaveGridToHtmlH1->setObjectName(QStringLiteral("SaveGridToHtmlH1"));
    SaveGridToTxtT1 = editPopupMenu->addAction(QStringLiteral("Save To Txt"));
    SaveGridToTxtT1->setObjectName(QStringLiteral("SaveGridToTxtT1"));
    SaveToExcel1 = editPopupMenu->addAction(QStringLiteral("Save To Excel"));
    SaveToExcel1->setObjectName(QStringLiteral("SaveToExcel1"));
    editPopupMenu->addSeparator();
    Clear1 = editPopupMenu->addAction(QStringLiteral("Clear..."));
    Clear1->setObjectName(QStringLiteral("Clear1"));
    checkDBGridEh->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested point is in viewport coordinates, so it is mapped from the
    // viewport, not the grid.
    ConnectCommand(checkDBGridEh, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        editPopupMenu->popup(checkDBGridEh->viewport()->mapToGlobal(at));
    });

    // Without DataMod the grid gets no model and stays empty; the handlers below check DataMod
    // again before touching the query.
    if (DataMod) {
        m_model = new QueryModel(DataMod->checkQuery, this);
        checkDBGridEh->setModel(m_model);
    }

    ConnectCommand(fromComboBox, &QComboBox::currentIndexChanged, this, &TcheckForm::fromComboBoxChange);
    ConnectCommand(winfhRzComboBox, &QComboBox::currentIndexChanged, this,
                   &TcheckForm::winfhRzComboBoxChange);
    ConnectCommand(BtnPost, &QToolButton::clicked, this, &TcheckForm::BtnPostClick);
    // The Clear button and the Clear... menu item run the same handler.
    ConnectCommand(BtnHelp, &QToolButton::clicked, this, &TcheckForm::Clear1Click);
    ConnectCommand(Clear1, &QAction::triggered, this, &TcheckForm::Clear1Click);
    ConnectCommand(SaveGridToHtmlH1, &QAction::triggered, this, &TcheckForm::SaveGridToHtmlH1Click);
    ConnectCommand(SaveGridToTxtT1, &QAction::triggered, this, &TcheckForm::SaveGridToTxtT1Click);
    ConnectCommand(SaveToExcel1, &QAction::triggered, this, &TcheckForm::SaveToExcel1Click);
    ConnectCommand(BtnCancel, &QToolButton::clicked, this, &TcheckForm::BtnCancelClick);
    setTabOrder(fromComboBox, winfhRzComboBox);
}

void TcheckForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunReportingErrors([this] { FormShow(); });
    // Runs only on the first show, after the lists are filled.
    fromComboBox->setFocus();
}

void TcheckForm::FormShow()
{
    // Without a drawings file the drawing list stays empty and the Drawing field keeps its text.
    if (QFileInfo::exists(g_DrawingsFile)) {
        const QStringList lines = LoadDrawingLines(g_DrawingsFile);
        {
            // The blocker stops clear, addItem and setCurrentIndex from each running
            // fromComboBoxChange, which rereads the file; the handler runs once afterwards
            // instead.
            const QSignalBlocker block(fromComboBox);
            fromComboBox->clear();
            for (const QString& line : lines)
                fromComboBox->addItem(DrawingLabel(line));
            // Selects the newest line: 120 lines select index 119, and an empty file gives -1, no
            // selection.
            fromComboBox->setCurrentIndex(static_cast<int>(lines.size()) - 1);
        }
        fromComboBoxChange();
    }
    // Shows the winners still stored from the last check before anything new is run.
    ReopenResults();
    {
        const QSignalBlocker block(winfhRzComboBox);
        winfhRzComboBox->clear();
        winfhRzComboBox->addItems(BetTypeNames(g_Match));
        winfhRzComboBox->setCurrentIndex(winfhRzComboBox->count() > 0 ? 0 : -1);
    }
    // Called by hand because the blocker suppressed the signal, so the memo shows help for the
    // first bet type.
    winfhRzComboBoxChange();
}

void TcheckForm::fromComboBoxChange()
{
    if (!QFileInfo::exists(g_DrawingsFile))
        return;
    // The file is reread on each change; item i of the list was added from line i, so the current
    // index picks the line directly.
    const QStringList lines = LoadDrawingLines(g_DrawingsFile);
    const int index = fromComboBox->currentIndex();
    // An empty history selects no drawing: the Drawing text stays empty.
    winRzEdit->setText(index >= 0 && index < lines.size() ? DrawingNumbersText(lines[index]) : QString());
}

void TcheckForm::winfhRzComboBoxChange()
{
    MemInfo->clear();
    const QStringList lines = BetTypeHelpLines(winfhRzComboBox->currentText(), g_Match);
    if (!lines.isEmpty())
        MemInfo->setPlainText(lines.join(QLatin1Char('\n')));
    // The caret is put at the start so the memo shows the top of the help text.
    QTextCursor caret = MemInfo->textCursor();
    caret.movePosition(QTextCursor::Start);
    MemInfo->setTextCursor(caret);
}

void TcheckForm::BtnPostClick()
{
    CheckTickets();
}

void TcheckForm::CheckTickets()
{
    // Unlike Clear and reopening, which skip quietly, a check with no data module raises an error.
    if (!DataMod)
        throw EDatabaseError(QStringLiteral("The data module is missing"));
    // The check reads the tickets file, not the page on screen, which may be one the main
    // database could not store.
    if (!QFileInfo::exists(g_TicketsFile) || !frmMaim || !frmMaim->HasTickets()) {
        prompter().MessageBox(QStringLiteral("Tickets are empty!"), QStringLiteral("Information"),
                              Prompter::Ok, Prompter::Icon::Information);
        return;
    }
    std::vector<int> drawing;
    bool readable = true;
    try {
        // Text that cannot be parsed throws EConvertError, which turns into the format message
        // below rather than leaving the handler.
        drawing = ParseNumberList(TrimText(winRzEdit->text()));
    } catch (const EConvertError&) {
        readable = false;
    }
    // A drawing short of the game's numbers (an empty one included) is no drawing to
    // check against: every ticket would simply lose, and the last results would be gone.
    if (!readable || drawing.size() < static_cast<std::size_t>(std::max(g_Match, 1))) {
        prompter().MessageBox(QStringLiteral("Win number format error!"), QStringLiteral("Error"),
                              Prompter::Ok, Prompter::Icon::Information);
        winRzEdit->setFocus();
        return;
    }
    // An empty tickets file ends the check with no message, and the earlier results stay shown.
    if (QFileInfo(g_TicketsFile).size() == 0)
        return;

    const BetRule rule = BetRuleOf(winfhRzComboBox->currentText(), g_Match);
    WinningsCheckResult result;
    {
        // The progress scope ends with this block, before the query is reopened and the total is
        // shown; it counts up to g_TicketCount as CheckWinnings reports tickets read.
        ProgressScope progress(this, g_TicketCount);
        result = CheckWinnings(g_TicketsFile, drawing, rule, DataMod->checkQuery->ConnectionName(),
                               [&progress](int read) { progress.Advance(read); });
    }
    // A run that did not take place leaves the grid as it was, with no message.
    if (!result.Ran)
        return;
    // The query is reopened before RecordCount is read, so the total counts the rows this check
    // wrote.
    ReopenResults();
    prompter().MessageBox(QStringLiteral("Total Win: %1 tickets.").arg(DataMod->checkQuery->RecordCount()),
                          QStringLiteral("Information"), Prompter::Ok, Prompter::Icon::Information);
    DataMod->checkQuery->First();
}

void TcheckForm::Clear1Click()
{
    if (!DataMod)
        return;
    // Clears through the check query's connection, then reopens so the grid shows the emptied
    // table.
    ClearWinnings(DataMod->checkQuery->ConnectionName());
    ReopenResults();
}

void TcheckForm::ReopenResults()
{
    if (!DataMod)
        return;
    Query* q = DataMod->checkQuery;
    // Closing first lets the new SQL take effect; the whole CheckWinning table is read again each
    // time.
    q->Close();
    q->SetSQL(QStringLiteral("select * from CheckWinning"));
    q->Open();
    q->First();
}

void TcheckForm::SaveGridToHtmlH1Click()
{
    // Kinds follow ExportGridToFile: 1 text, 2 spreadsheet, 3 HTML.
    ExportGrid(3);
}

void TcheckForm::SaveGridToTxtT1Click()
{
    ExportGrid(1);
}

void TcheckForm::SaveToExcel1Click()
{
    ExportGrid(2);
}

void TcheckForm::ExportGrid(int kind)
{
    // saveAll is true, so every row is written whatever is selected in the grid.
    ExportGridToFile(checkDBGridEh, true, kind);
}

void TcheckForm::BtnCancelClick()
{
    close();
}
