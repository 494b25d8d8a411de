/*
 * Runs the lottery chooser. Two combo boxes narrow the catalogue query DataMod->QueLottery, first
 * by group and then by state or country, and a read-only grid over that query lists the matching
 * lotteries. A group change refills the states and then the grid, and a state change refills the
 * grid; each refill makes a record current. The grid's current row and the query's record number
 * are kept in step in both directions. The first show restores the saved choice and sizes the
 * window once, Ok hands the current row to the main window, and every close closes both catalogue
 * queries.
 */
#include "lottery/lottery_form.h"

#include "app/data_module.h"
#include "app/lottery_settings.h"
#include "app/main_window.h"
#include "lottery/lottery_catalogue.h"
#include "lottery/new_lottery_form.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <algorithm>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

TLotteryForm* LotteryForm = nullptr;

namespace {

// Paints the grid's focused cell on green and centres the Match column.
class LotteryGridDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The focused cell is filled green first. Clearing the Selected state stops the base paint
    // from drawing the selection colour over that fill, and white text keeps the cell readable.
    // Cells without focus are painted as usual.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        if (option.state & QStyle::State_HasFocus) {
            painter->fillRect(option.rect, QColor(0, 128, 0));
            opt.state &= ~QStyle::State_Selected;
            opt.palette.setColor(QPalette::Text, Qt::white);
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

protected:
    // The column is found by its header title, compared without case, so the centring follows the
    // Match field wherever the query puts it. Every other column keeps the base alignment.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* model = index.model();
        if (model->headerData(index.column(), Qt::Horizontal)
                .toString()
                .compare(QLatin1String("Match"), Qt::CaseInsensitive) == 0)
            option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

// The group list is filled and set to its first item before its change signal is connected, so
// nothing reacts yet. The state list and the grid stay empty until the first show runs FormShow.
TLotteryForm::TLotteryForm(QWidget* owner, const QString& appFolder) : QDialog(owner), m_appFolder(appFolder)
{
    setObjectName(QStringLiteral("LotteryForm"));
    setWindowTitle(QStringLiteral("Select Lottery"));
    resize(420, 420);
    auto* rows = new QVBoxLayout(this);

    auto* line = new QHBoxLayout;
    Label2 = new TLabel(QStringLiteral("Group:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboGroups = new TRzComboBox(this);
    ComboGroups->setObjectName(QStringLiteral("ComboGroups"));
    ComboGroups->addItems(LotteryGroups());
    ComboGroups->setCurrentIndex(0);
    Label1 = new TLabel(QStringLiteral("State:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBoxState = new TRzComboBox(this);
    ComboBoxState->setObjectName(QStringLiteral("ComboBoxState"));
    ComboBoxState->setMaxVisibleItems(20);
    line->addWidget(Label2);
    line->addWidget(ComboGroups, 1);
    line->addWidget(Label1);
    line->addWidget(ComboBoxState, 1);
    rows->addLayout(line);

    DBGridEhFBase = new TDBGridEh(this);
    DBGridEhFBase->setObjectName(QStringLiteral("DBGridEhFBase"));
    LotterySource = new QueryModel(DataMod->QueLottery, this);
    LotterySource->setObjectName(QStringLiteral("LotterySource"));
    LotterySource->SetReadOnly(true);
    DBGridEhFBase->setModel(LotterySource);
    DBGridEhFBase->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEhFBase->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEhFBase->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEhFBase->setItemDelegate(new LotteryGridDelegate(DBGridEhFBase));
    DBGridEhFBase->verticalHeader()->hide();
    DBGridEhFBase->horizontalHeader()->setStretchLastSection(false);
    rows->addWidget(DBGridEhFBase, 1);
    ConnectCommand(LotterySource, &QAbstractItemModel::modelReset, this, &TLotteryForm::ShapeGrid);
    // Grid rows count from 0 and query records from 1, so row 4 is record 5. The check leaves the
    // query alone when it already stands on that record. This is the case when SetCurrentRecord
    // moves the query first and the grid second.
    ConnectCommand(DBGridEhFBase->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [](const QModelIndex& current) {
                       Query* q = DataMod->QueLottery;
                       if (current.isValid() && q->Active() && q->RecNo() != current.row() + 1)
                           q->SetRecNo(current.row() + 1);
                   });

    auto* buttons = new QHBoxLayout;
    RzBitBtn1 = new TRzBitBtn(QStringLiteral("New(&N)"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new TRzBitBtn(QStringLiteral("Ok(&S)"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    buttons->addWidget(RzBitBtn1);
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    rows->addLayout(buttons);

    ConnectCommand(ComboGroups, &QComboBox::currentIndexChanged, this, &TLotteryForm::ComboGroupsChange);
    ConnectCommand(ComboBoxState, &QComboBox::currentIndexChanged, this, &TLotteryForm::ComboBoxStateChange);
    ConnectCommand(RzBitBtn1, &QPushButton::clicked, this, &TLotteryForm::RzBitBtn1Click);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TLotteryForm::RzBitBtn2Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TLotteryForm::RzBitBtn3Click);
}

// m_shown limits the fill and the fit to the first show, and later shows keep the lists and the
// size as they were. Both run before QDialog::setVisible, so the window first appears with its
// content and its final size.
void TLotteryForm::setVisible(bool visible)
{
    if (visible && !m_shown) {
        m_shown = true;
        // The show handler fills the lists as the window is being shown, before it
        // appears; the window is then sized and placed once, before it exists.
        RunReportingErrors([this] { FormShow(); });
        FitToCatalogue();
    }
    QDialog::setVisible(visible);
}

// The anchored, case-insensitive patterns match only the whole field name: "lottery_name" matches,
// "Lottery_Name2" does not. A field's position in FieldNames is used as its grid column. When
// neither field exists, both indexes are -1 and every column is hidden.
void TLotteryForm::ShapeGrid()
{
    // Only the name and the number of positions are shown; the other fields stay in
    // the query for Ok.
    const QStringList fields = DataMod->QueLottery->FieldNames();
    const int name = static_cast<int>(fields.indexOf(QRegularExpression(
        QStringLiteral("^Lottery_Name$"), QRegularExpression::CaseInsensitiveOption)));
    const int match = static_cast<int>(
        fields.indexOf(QRegularExpression(QStringLiteral("^Match$"), QRegularExpression::CaseInsensitiveOption)));
    for (int c = 0; c < fields.size(); ++c)
        DBGridEhFBase->setColumnHidden(c, c != name && c != match);
    // The columns fill the grid and no more: Match as wide as its title, the names the
    // rest, which the window was made wide enough for (FitToCatalogue).
    QHeaderView* header = DBGridEhFBase->horizontalHeader();
    if (match >= 0) {
        header->setSectionResizeMode(match, QHeaderView::Fixed);
        DBGridEhFBase->setColumnWidth(match, MatchColumnWidth());
    }
    if (name >= 0)
        header->setSectionResizeMode(name, QHeaderView::Stretch);
    DBGridEhFBase->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGridEhFBase->setTextElideMode(Qt::ElideMiddle);
}

int TLotteryForm::MatchColumnWidth() const
{
    const int match = DataMod->QueLottery->FieldIndex(QStringLiteral("Match"));
    return match >= 0 ? TitleWidth(DBGridEhFBase, match, LongestCellWidth(DBGridEhFBase, match)) : 0;
}

// The widest name comes from the whole catalogue through QueLotteryEdit, not only from the
// filtered rows. The needed grid width is that name width plus the Match column, one scroll bar
// and two frames. Example: needed 380 with the grid now 340 widens the window by 40. With the grid
// already at 400, the max with 0 keeps the width, so the window never shrinks here.
void TLotteryForm::FitToCatalogue()
{
    const int column = DataMod->QueLottery->FieldIndex(QStringLiteral("Lottery_Name"));
    int widest = column >= 0 ? TitleWidth(DBGridEhFBase, column) : 0;
    for (const QString& name : CatalogueLotteryNames(*DataMod->QueLotteryEdit))
        widest = std::max(widest, CellTextWidth(DBGridEhFBase, name));
    const int bar = DBGridEhFBase->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, DBGridEhFBase);
    const int needed = widest + MatchColumnWidth() + bar + 2 * DBGridEhFBase->frameWidth();
    // The grid's width at the window's present size tells how much wider the window must be.
    if (QLayout* rows = layout())
        rows->activate();
    FitAndCentre(this, QSize(width() + std::max(0, needed - DBGridEhFBase->width()), height()),
                 parentWidget());
}

// Clearing and refilling changes the current index several times. Blocking the signals keeps
// ComboBoxStateChange from reloading the grid at each step, so the caller fills the grid once. An
// empty list leaves the index at -1 and the text empty.
void TLotteryForm::FillStateList()
{
    const QStringList states = OpenCatalogueStates(*DataMod->QueLottery, ComboGroups->currentText());
    const QSignalBlocker block(ComboBoxState);
    ComboBoxState->clear();
    ComboBoxState->addItems(states);
    ComboBoxState->setCurrentIndex(states.isEmpty() ? -1 : 0);
}

void TLotteryForm::FillGrid()
{
    OpenCatalogueLotteries(*DataMod->QueLottery, ComboGroups->currentText(), ComboBoxState->currentText());
    SetCurrentRecord(1);
}

// Nothing happens on a closed or empty query, so a saved record number has no effect on an empty
// grid. The grid row is then taken from the query's record number, not from recNo.
void TLotteryForm::SetCurrentRecord(int recNo)
{
    Query* q = DataMod->QueLottery;
    if (!q->Active() || q->IsEmpty())
        return;
    // A record number beyond the rows lands on the nearest row.
    q->SetRecNo(recNo);
    DBGridEhFBase->setCurrentIndex(
        LotterySource->index(q->RecNo() - 1, LotterySource->columnCount() > 2 ? 2 : 0));
}

int TLotteryForm::CurrentRecord() const
{
    const Query* q = DataMod->QueLottery;
    return q->Active() ? q->RecNo() : 0;
}

// The lists and the grid are first filled for the first group, so the dialog has content even when
// the ini file is missing and the method returns early. The saved group and state are then set
// with signals blocked, and their handlers are called directly, in that order. The state index
// only fits the restored group's list, and the record number only fits the grid for that state.
void TLotteryForm::FormShow()
{
    FillStateList();
    FillGrid();
    const QString iniPath = m_appFolder + kLotterySetIni;
    if (!QFileInfo::exists(iniPath))
        return;
    RzRegIniFile.SetPath(iniPath);
    const CatalogueChoice choice = ReadCatalogueChoice(iniPath);
    {
        const QSignalBlocker block(ComboGroups);
        // An index the list does not have (an edited file) falls back to the first item
        // rather than leaving the list without a selection.
        ComboGroups->setCurrentIndex(choice.group >= 0 && choice.group < ComboGroups->count() ? choice.group
                                                                                              : 0);
    }
    ComboGroupsChange();
    {
        const QSignalBlocker block(ComboBoxState);
        // With no states the index stays -1, and ComboBoxStateChange still runs FillGrid with an
        // empty state text.
        if (ComboBoxState->count() > 0)
            ComboBoxState->setCurrentIndex(
                choice.state >= 0 && choice.state < ComboBoxState->count() ? choice.state : 0);
    }
    ComboBoxStateChange();
    SetCurrentRecord(choice.recNo);
}

void TLotteryForm::ComboGroupsChange()
{
    Label1->setText(CatalogueStateLabel(ComboGroups->currentText()));
    FillStateList();
    if (ComboBoxState->count() == 0) {
        // No lottery in this group: the grid shows nothing, and Ok only closes.
        OpenCatalogueLotteries(*DataMod->QueLottery, ComboGroups->currentText(), QString());
        return;
    }
    FillGrid();
}

void TLotteryForm::ComboBoxStateChange()
{
    FillGrid();
}

// The new-lottery dialog gets copies of this dialog's lists, their selections and the state
// caption. Its signals are blocked while copying, so its ComboGroupsChange does not reload the
// states. Whatever the dialog's result, the grid is then reloaded to show any appended row. The
// earlier record is restored, because FillGrid alone returns to record 1.
void TLotteryForm::RzBitBtn1Click()
{
    TNewLotteryForm form(this);
    {
        const QSignalBlocker blockGroups(form.ComboGroups);
        const QSignalBlocker blockStates(form.ComboBoxState);
        form.ComboGroups->clear();
        for (int i = 0; i < ComboGroups->count(); ++i)
            form.ComboGroups->addItem(ComboGroups->itemText(i));
        form.ComboGroups->setCurrentIndex(ComboGroups->currentIndex());
        form.ComboBoxState->clear();
        for (int i = 0; i < ComboBoxState->count(); ++i)
            form.ComboBoxState->addItem(ComboBoxState->itemText(i));
        form.ComboBoxState->setCurrentIndex(ComboBoxState->currentIndex());
    }
    form.Label1->setText(Label1->text());
    form.exec();

    const int recNo = CurrentRecord();
    FillGrid();
    SetCurrentRecord(recNo);
    // A name longer than any before widens the window for it.
    FitToCatalogue();
}

// A closed or empty query means no lottery is chosen, and Ok only closes. Otherwise the current
// row is read first, the ini path is set in the program folder, and the main window gets the row
// with the group index, state index and record number. The dialog closes even when there is no
// main window.
void TLotteryForm::RzBitBtn2Click()
{
    Query* q = DataMod->QueLottery;
    if (!q->Active() || q->IsEmpty()) {
        accept();
        return;
    }
    const LotteryRow row = CurrentLotteryRow(*q);
    RzRegIniFile.SetPath(m_appFolder + kLotterySetIni);
    // The choice is stored together with the chosen lottery's filters, after them: a
    // switch that fails leaves the old lottery current, now and at the next start.
    if (frmMaim)
        frmMaim->SwitchLottery(row, {ComboGroups->currentIndex(), ComboBoxState->currentIndex(), q->RecNo()});
    accept();
}

void TLotteryForm::RzBitBtn3Click()
{
    reject();
}

// accept, reject and Escape all end here, so both catalogue queries are closed however the dialog
// ends.
void TLotteryForm::done(int result)
{
    DataMod->QueLottery->Close();
    DataMod->QueLotteryEdit->Close();
    QDialog::done(result);
}
