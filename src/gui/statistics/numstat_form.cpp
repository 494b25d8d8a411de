/*
 * Runs the "Tickets Numbers Statistics" dialog. It counts ticket combinations on demand and shows
 * the resulting rows through a query model over the data module's nsADOQuery. On its first show,
 * FormShow loads the radio and check choices from the state ini; on the first done it closes the
 * query and writes the choices back. statBitBtnClick counts the tickets file for the chosen length
 * and writes one row per combination through the query's connection under a progress bar.
 * ReopenResults then reruns the select, filtered by count when "Only Show" is ticked, and sets the
 * column widths. The Export button and the grid's context menu share one menu that saves the grid
 * as text, spreadsheet or HTML.
 */
#include "statistics/numstat_form.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "app/lottery_settings.h"
#include "app/main_window.h"
#include "common/grid_export_view.h"
#include "common/progress_form.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "statistics/combination_count.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Starts null; nothing in this file assigns it.
TnumstatForm* numstatForm = nullptr;

namespace {

constexpr int kFocusedCellColor = 32768; // green
constexpr int kAppearedFontColor = 128;  // maroon
constexpr int kCountColumn = 2;

// Counts above 0 stand out in the count column.
class CountColours final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Gives the maroon foreground only to count-column cells whose display value, read as a whole
    // number, is above 0. A cell that does not read as a number counts as 0 and keeps the default
    // colour. Every other role and column passes through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.column() == kCountColumn &&
            QIdentityProxyModel::data(index, Qt::DisplayRole).toLongLong() > 0)
            return ColorFromTColor(kAppearedFontColor);
        return QIdentityProxyModel::data(index, role);
    }
};

// The cell with the focus is painted on green.
class FocusedCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base fills the option first. A cell that holds the focus then gets green both as its
    // brush and as its Highlight colour, so a focused cell that is also selected paints green
    // rather than in the selection colour.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_HasFocus) {
            option->backgroundBrush = ColorFromTColor(kFocusedCellColor);
            option->palette.setColor(QPalette::Highlight, ColorFromTColor(kFocusedCellColor));
        }
    }
};

// The main window's settings file, pointed at the lottery's "Current_Set.ini" (a window
// opened without the main window uses a file of its own on the same path).
IniFile& StateIni()
{
    // Used only while frmMaim is null; because it is static, the same object is reused and
    // re-pointed on every call.
    static IniFile own;
    IniFile& ini = frmMaim ? frmMaim->RzRegIniFile : own;
    // The path is set on each call, so a change of g_LotteryFolder between calls is followed.
    ini.SetPath(g_LotteryFolder + kCurrentSetIni);
    return ini;
}

// Sets a radio button of the group; unchecking one is allowed too, so saved choices
// that are all false leave none checked.
void SetRadio(QRadioButton* button, bool checked)
{
    if (checked) {
        button->setChecked(true);
        return;
    }
    // A checked auto-exclusive radio button ignores setChecked(false). Turning exclusivity off for
    // the call lets it go unchecked, and turning it back on keeps later clicks exclusive within
    // the group.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

} // namespace

// The grid's model is made only when DataMod exists. Without a data module the grid stays empty
// and statBitBtnClick throws.
TnumstatForm::TnumstatForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("numstatForm"));
    setWindowTitle(QStringLiteral("Tickets Numbers Statistics"));
    resize(702, 510);
    auto* layout = new QVBoxLayout(this);

    // The button bar.
    RzPanel1 = MakeControl<TRzPanel>(this, QStringLiteral("RzPanel1"));
    auto* bar = new QHBoxLayout(RzPanel1);
    bar->setContentsMargins(2, 2, 2, 2);
    Image1 = MakeControl<QLabel>(RzPanel1, QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24));
    statBitBtn = MakeControl<TRzBitBtn>(RzPanel1, QStringLiteral("statBitBtn"), QStringLiteral("Stat. "));
    MenuButtonOne =
        MakeControl<TRzToolButton>(RzPanel1, QStringLiteral("MenuButtonOne"), QStringLiteral("Export"));
    MenuButtonOne->setPopupMode(QToolButton::InstantPopup);
    RzBitBtn2 = MakeControl<TRzBitBtn>(RzPanel1, QStringLiteral("RzBitBtn2"), QStringLiteral("Help"));
    RzBitBtn3 = MakeControl<TRzBitBtn>(RzPanel1, QStringLiteral("RzBitBtn3"), QStringLiteral("Close"));
    bar->addWidget(Image1);
    bar->addWidget(statBitBtn);
    bar->addWidget(MenuButtonOne);
    bar->addWidget(RzBitBtn2);
    bar->addStretch(1);
    bar->addWidget(RzBitBtn3);
    layout->addWidget(RzPanel1);

    // The one page: the choices over the grid.
    RzPageControl1 = MakeControl<TRzPageControl>(this, QStringLiteral("RzPageControl1"));
    TabSheet1 = MakeControl<QWidget>(RzPageControl1, QStringLiteral("TabSheet1"));
    auto* sheet = new QVBoxLayout(TabSheet1);
    RzPanel2 = MakeControl<TRzPanel>(TabSheet1, QStringLiteral("RzPanel2"));
    auto* choices = new QHBoxLayout(RzPanel2);
    nsRadioButton1 = MakeControl<QRadioButton>(RzPanel2, QStringLiteral("nsRadioButton1"),
                                               QStringLiteral("1 Number: 10 lines"));
    nsRadioButton2 = MakeControl<QRadioButton>(RzPanel2, QStringLiteral("nsRadioButton2"),
                                               QStringLiteral("2 Number: 100 lines"));
    nsRadioButton3 = MakeControl<QRadioButton>(RzPanel2, QStringLiteral("nsRadioButton3"),
                                               QStringLiteral("3 Number: 1000 lines"));
    for (QRadioButton* r : {nsRadioButton1, nsRadioButton2, nsRadioButton3}) {
        r->setToolTip(QStringLiteral("Full Wheels"));
        choices->addWidget(r);
    }
    // These starting values hold only until the first show, when FormShow replaces them with the
    // saved choices.
    nsRadioButton1->setChecked(true);
    onlyCheckBox = MakeControl<TRzCheckBox>(RzPanel2, QStringLiteral("onlyCheckBox"),
                                            QStringLiteral("Only Show Appear Count > 0"));
    onlyCheckBox->setChecked(true);
    choices->addWidget(onlyCheckBox);
    choices->addStretch(1);
    sheet->addWidget(RzPanel2);

    nsDBGridEh = MakeControl<TDBGridEh>(TabSheet1, QStringLiteral("nsDBGridEh"));
    nsDBGridEh->setSelectionBehavior(QAbstractItemView::SelectRows);
    nsDBGridEh->setSelectionMode(QAbstractItemView::ExtendedSelection);
    nsDBGridEh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nsDBGridEh->setItemDelegate(new FocusedCellDelegate(nsDBGridEh));
    nsDBGridEh->verticalHeader()->setDefaultSectionSize(20);
    sheet->addWidget(nsDBGridEh, 1);
    RzPageControl1->addTab(TabSheet1, QStringLiteral("Multi-Number Combination of Stat."));
    layout->addWidget(RzPageControl1, 1);

    editPopupMenu = new QMenu(this);
    editPopupMenu->setObjectName(QStringLiteral("editPopupMenu"));
    SaveGridToHtmlH1 = editPopupMenu->addAction(QStringLiteral("Save To Html"));
    SaveGridToHtmlH1->setObjectName(QStringLiteral("SaveGridToHtmlH1"));
    SaveGridToTxtT1 = editPopupMenu->addAction(QStringLiteral("Save To Txt"));
    SaveGridToTxtT1->setObjectName(QStringLiteral("SaveGridToTxtT1"));
    SaveToExcel1 = editPopupMenu->addAction(QStringLiteral("Save To Excel"));
    SaveToExcel1->setObjectName(QStringLiteral("SaveToExcel1"));
    N1 = editPopupMenu->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    // Hidden together with Clear1, so the menu shows no separator with nothing below it.
    N1->setVisible(false);
    // Designed without a command of its own; kept out of sight.
    Clear1 = editPopupMenu->addAction(QStringLiteral("Clear..."));
    Clear1->setObjectName(QStringLiteral("Clear1"));
    Clear1->setVisible(false);
    MenuButtonOne->setMenu(editPopupMenu);
    nsDBGridEh->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click on the grid opens the same menu that the Export button drops down, at the
    // clicked point mapped from the viewport to the screen.
    ConnectCommand(nsDBGridEh, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        editPopupMenu->popup(nsDBGridEh->viewport()->mapToGlobal(at));
    });

    if (DataMod) {
        // The CountColours proxy sits between this model and the grid, so every cell the grid
        // paints passes through CountColours::data.
        m_model = new QueryModel(DataMod->nsADOQuery, this);
        m_model->SetColumnTitle(QStringLiteral("AppearCount"), QStringLiteral("Appear Count"));
        auto* colours = new CountColours(this);
        colours->setSourceModel(m_model);
        nsDBGridEh->setModel(colours);
    }

    ConnectCommand(statBitBtn, &QPushButton::clicked, this, &TnumstatForm::statBitBtnClick);
    ConnectCommand(onlyCheckBox, &QCheckBox::toggled, this, &TnumstatForm::onlyCheckBoxClick);
    ConnectCommand(SaveGridToHtmlH1, &QAction::triggered, this, &TnumstatForm::SaveGridToHtmlH1Click);
    ConnectCommand(SaveGridToTxtT1, &QAction::triggered, this, &TnumstatForm::SaveGridToTxtT1Click);
    ConnectCommand(SaveToExcel1, &QAction::triggered, this, &TnumstatForm::SaveToExcel1Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TnumstatForm::RzBitBtn3Click);
    // "Help" has nothing to show.
    // Centred over its owner, whole on the screen, before it is first shown.
    CentreOnScreen(this, owner);
}

// FormShow runs on the first show only; a later show after a hide keeps the controls as the player
// left them. Errors are handed to RunReportingErrors instead of leaving the event handler.
void TnumstatForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunReportingErrors([this] { FormShow(); });
}

// done can be reached more than once, for example by accept and then close. m_closed keeps
// FormClose to a single run, while the base done still runs each time.
void TnumstatForm::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        RunReportingErrors([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TnumstatForm::FormShow()
{
    // When the ini holds all three as false, SetRadio leaves no button checked, and Options then
    // reports all three as false.
    const CombinationStatOptions options = ReadCombinationStatOptions(StateIni());
    SetRadio(nsRadioButton1, options.One);
    SetRadio(nsRadioButton2, options.Two);
    SetRadio(nsRadioButton3, options.Three);
    onlyCheckBox->setChecked(options.OnlyAppeared);
}

void TnumstatForm::FormClose()
{
    // The query is closed even when there is no folder to save the choices in.
    if (DataMod)
        DataMod->nsADOQuery->Close();
    // Without a lottery folder there is no state file to keep the choices in.
    if (g_LotteryFolder.isEmpty() || !QFileInfo(g_LotteryFolder).isDir())
        return;
    WriteCombinationStatOptions(StateIni(), Options());
}

CombinationStatOptions TnumstatForm::Options() const
{
    CombinationStatOptions options;
    options.One = nsRadioButton1->isChecked();
    options.Two = nsRadioButton2->isChecked();
    options.Three = nsRadioButton3->isChecked();
    options.OnlyAppeared = onlyCheckBox->isChecked();
    return options;
}

void TnumstatForm::statBitBtnClick()
{
    // Unlike the other handlers, this one throws when the data module is missing; the caller of
    // the command reports the error.
    if (!DataMod)
        throw EDatabaseError(QStringLiteral("The data module is missing"));
    const CombinationStatOptions options = Options();
    // The list on screen stays as it was until the new rows are all written: a failure
    // midway leaves the old rows, in the table and in the grid.
    {
        // The bar follows the reading of the tickets file, then steps once per row.
        ProgressScope progress(this, 0);
        const CombinationCounts counts = CountTicketCombinations(g_TicketsFile, options.Length());
        progress.Form()->Start(counts.Combinations());
        // The callback steps the bar once for each row written.
        WriteCombinationRows(counts, DataMod->nsADOQuery->ConnectionName(), [&progress] { progress.Step(); });
    }
    // Placed outside the block, so the progress scope has ended before the query reopens. It is
    // reached only when counting and writing both succeed.
    ReopenResults(options.OnlyAppeared);
}

void TnumstatForm::onlyCheckBoxClick()
{
    // While the query is closed, as before Stat. is first pressed, the tick only takes effect at
    // the next Stat.
    if (!DataMod || !DataMod->nsADOQuery->Active())
        return;
    ReopenResults(onlyCheckBox->isChecked());
}

void TnumstatForm::ReopenResults(bool onlyAppeared)
{
    Query* q = DataMod->nsADOQuery;
    // The query is closed before its SQL is replaced, then reopened and moved to the first row
    // before the widths are set.
    q->Close();
    q->SetSQL(onlyAppeared ? QStringLiteral("select * from nsStat where AppearCount > 0")
                           : QStringLiteral("select * from nsStat"));
    q->Open();
    q->First();
    SetColumnLayout();
}

void TnumstatForm::SetColumnLayout()
{
    // The designed widths, or a title's when this desktop's font needs more.
    constexpr int widths[] = {40, 110, 110, 110};
    // Column c gets widths[c] (40, then 110 for the next three), or more when TitleWidth finds
    // that the title needs it.
    for (int c = 0; c < 4; ++c)
        nsDBGridEh->setColumnWidth(c, TitleWidth(nsDBGridEh, c, widths[c]));
}

void TnumstatForm::SaveGridToHtmlH1Click()
{
    // Export kinds follow the menu captions: 3 is HTML, 1 is text, 2 is Excel.
    ExportGridToFile(nsDBGridEh, true, 3);
}

void TnumstatForm::SaveGridToTxtT1Click()
{
    ExportGridToFile(nsDBGridEh, true, 1);
}

void TnumstatForm::SaveToExcel1Click()
{
    ExportGridToFile(nsDBGridEh, true, 2);
}

void TnumstatForm::RzBitBtn3Click()
{
    // Closing a visible QDialog goes through reject to done, so FormClose runs there, once.
    close();
}
