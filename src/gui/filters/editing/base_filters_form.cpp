/*
 * Runs the Base Filters dialog, which edits the value text and the included positions of the
 * shared Filters query's current row. RunBaseFiltersForm creates the dialog and sets its caption,
 * value text and whether positions may change. It then shows it modally, clears the shared pointer
 * and deletes it. On the first show, FormShow builds the position check boxes and ticks those
 * stored in the row's IncludePos field. OK writes the text and the ticked positions back through
 * WriteBaseCondition. The Assistant button builds a FiltersAssistantRequest from the row and
 * copies any proposal that comes back into the value field.
 */
#include "filters/editing/base_filters_form.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "filters/editing/base_condition.h"
#include "filters/editing/condition_editor_launch.h"
#include "filters/editing/condition_editor_setup.h"
#include "filters/editing/condition_memo.h"
#include "filters/editing/condition_range_menu.h"
#include "filters/editing/position_check_list.h"
#include "platform/conversions.h"
#include "platform/query.h"
#include "platform/shell.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

// Set only while RunBaseFiltersForm has the dialog open.
TbasefiltersForm* basefiltersForm = nullptr;

namespace {

// Colors in the integer form ColorFromTColor takes. The first is shared by the value field and the
// position list, the second by every button.
constexpr int kFieldColor = 14286847;
constexpr int kButtonColor = 15791348;

// Buttons are not auto-default, so no button becomes the dialog's default on focus. Enter in the
// value field is handled by filterEditKeyDown instead.
TRzBitBtn* MakeButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new TRzBitBtn(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    b->setStyleSheet(
        QStringLiteral("color: navy; background-color: %1;").arg(ColorFromTColor(kButtonColor).name()));
    return b;
}

TLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new TLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The shared Filters query. Its current row is the filter this dialog reads and writes.
Query& Filters()
{
    return *DataMod->QueFilters;
}

} // namespace

// Builds a fixed-size window: labels, the value field and the position list go in column 0, the
// Assistant, OK and Close buttons in column 1.
TbasefiltersForm::TbasefiltersForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("basefiltersForm"));
    setWindowTitle(QStringLiteral("Base Filters"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(401, 159);
    setFont(QFont(QStringLiteral("MS Sans Serif")));

    Label1 = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Please input your condition:"));
    Label2 = MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("Format: 1-2 5 7"));
    Label2->setStyleSheet(QStringLiteral("color: navy;"));
    filterEdit = new TRzEdit(this);
    filterEdit->setObjectName(QStringLiteral("filterEdit"));
    QFont bold = filterEdit->font();
    bold.setBold(true);
    filterEdit->setFont(bold);
    filterEdit->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ColorFromTColor(kFieldColor).name()));
    filterEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the value field's keys before the field does, so Enter can press OK.
    filterEdit->installEventFilter(this);
    BitBtnOk = MakeButton(this, QStringLiteral("BitBtnOk"), QStringLiteral("Ok(&O)"), QStringLiteral("Save"));
    BitBtnCnacel = MakeButton(this, QStringLiteral("BitBtnCnacel"), QStringLiteral("Close(&C)"),
                              QStringLiteral("Close"));
    RzBitBtn1 = MakeButton(this, QStringLiteral("RzBitBtn1"), QStringLiteral("Assistant(&A)"),
                           QStringLiteral("Open Assistant"));
    seposCheckList = new TRzCheckList(this);
    seposCheckList->setObjectName(QStringLiteral("seposCheckList"));
    // One row of check boxes: as many columns as items.
    seposCheckList->setFlow(QListView::LeftToRight);
    seposCheckList->setWrapping(false);
    seposCheckList->setMaximumHeight(28);
    seposCheckList->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ColorFromTColor(kFieldColor).name()));
    Label3 = MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Filtering include Position:"));
    RzBitBtn2 =
        MakeButton(this, QStringLiteral("RzBitBtn2"), QStringLiteral("Watch Video Tutorial"), QString());
    RzBitBtn2->setCursor(Qt::PointingHandCursor);
    // The menu is refilled on every aboutToShow, so its ranges follow the current g_Match.
    conditionsPopupMenu = new QMenu(this);
    conditionsPopupMenu->setObjectName(QStringLiteral("conditionsPopupMenu"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(RzBitBtn2, 0, 0);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(filterEdit, 3, 0);
    grid->addWidget(Label3, 4, 0);
    grid->addWidget(seposCheckList, 5, 0);
    grid->addWidget(RzBitBtn1, 1, 1);
    grid->addWidget(BitBtnOk, 3, 1);
    grid->addWidget(BitBtnCnacel, 5, 1);

    setTabOrder(filterEdit, BitBtnOk);
    setTabOrder(BitBtnOk, BitBtnCnacel);
    setTabOrder(BitBtnCnacel, RzBitBtn1);
    setTabOrder(RzBitBtn1, seposCheckList);
    setTabOrder(seposCheckList, RzBitBtn2);

    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TbasefiltersForm::BitBtnOkClick);
    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &TbasefiltersForm::BitBtnCnacelClick);
    ConnectCommand(RzBitBtn1, &QPushButton::clicked, this, &TbasefiltersForm::RzBitBtn1Click);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TbasefiltersForm::RzBitBtn2Click);
    ConnectCommand(conditionsPopupMenu, &QMenu::aboutToShow, this,
                   &TbasefiltersForm::conditionsPopupMenuPopup);
    ConnectCommand(conditionsPopupMenu, &QMenu::triggered, this, &TbasefiltersForm::conditionsTMenuItem);
    // The click point is in the field's coordinates and is mapped to the screen before the menu
    // opens there.
    ConnectCommand(filterEdit, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& at) { conditionsPopupMenu->exec(filterEdit->mapToGlobal(at)); });
}

void TbasefiltersForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only. Later shows, such as after a restore, keep the user's
    // edits.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

bool TbasefiltersForm::eventFilter(QObject* watched, QEvent* event)
{
    // A true result from filterEditKeyDown consumes the key. Every other event takes the normal
    // path.
    if (watched == filterEdit && event->type() == QEvent::KeyPress)
        return filterEditKeyDown(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

void TbasefiltersForm::FormShow()
{
    // One check box for each of the g_Match + g_Bouns positions, before any ticks are applied.
    FillPositionItems(seposCheckList, g_Match + g_Bouns, 0);
    // A stored text that is no number list is reported; the list then stays unticked.
    RunReportingErrors([this] {
        SetPositionTicks(seposCheckList, IncludePosTicks(Filters().FieldByName(QStringLiteral("IncludePos")),
                                                         g_Match, g_Bouns));
    });
    filterEdit->setFocus();
}

void TbasefiltersForm::BitBtnOkClick()
{
    // Writes the field text as typed, together with the ticked positions, into the current Filters
    // row, then closes with accept.
    WriteBaseCondition(Filters(), filterEdit->text(), IncludePosText(TickedPositionLabels(seposCheckList)));
    accept();
}

void TbasefiltersForm::BitBtnCnacelClick()
{
    reject();
}

bool TbasefiltersForm::filterEditKeyDown(QKeyEvent* key)
{
    // Both the main Return key and the keypad Enter count.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // click() runs the same handler as a mouse click, so OK's write and accept happen.
    BitBtnOk->click();
    return true;
}

// Picks the request from the row's Condition_Tag. A kind that PositionDigitAssistant recognizes
// uses that place's own tag and caption suffix and hides positions. Any other kind passes the
// position items with their ticks, the tag as it is, and " - " followed by the row's caption.
void TbasefiltersForm::RzBitBtn1Click()
{
    const int tag = StrToInt(Filters().FieldByName(QStringLiteral("Condition_Tag")));
    FiltersAssistantRequest request;
    if (const auto place = PositionDigitAssistant(tag)) {
        request.FilterTag = place->FilterTag;
        request.CaptionSuffix = place->CaptionSuffix;
        request.ShowPositions = false;
    } else {
        request.Positions = PositionLabelsAndTicks(seposCheckList);
        request.FilterTag = tag;
        request.CaptionSuffix =
            QStringLiteral(" - ") + Filters().FieldByName(QStringLiteral("Condition_Caption"));
    }
    RunFiltersAssistant(this, request);
    // An empty value means no proposal came back, so the field keeps its text.
    if (!g_AssistantDefaultValue.isEmpty())
        filterEdit->setText(g_AssistantDefaultValue);
}

void TbasefiltersForm::RzBitBtn2Click()
{
    // Opens the tutorial address held by the main window, when there is one.
    shell().OpenDocument(frmMaim ? frmMaim->WatchVideoTutorialurl : QString());
}

void TbasefiltersForm::conditionsPopupMenuPopup()
{
    // Fills the menu with ranges based on g_Match.
    FillConditionRangeMenu(conditionsPopupMenu, g_Match);
}

void TbasefiltersForm::conditionsTMenuItem(QAction* item)
{
    // Puts the range of the chosen item into the value field.
    ApplyConditionRangeItem(filterEdit, item);
}

void RunBaseFiltersForm(QWidget* owner, const ConditionEditorSetup& setup)
{
    // A QPointer becomes null if the dialog is destroyed during exec, for example along with its
    // owner. The delete that follows is then a no-op.
    QPointer<TbasefiltersForm> form = new TbasefiltersForm(owner);
    basefiltersForm = form;
    // Positions can be ticked only when the setup does not fix them.
    form->seposCheckList->setEnabled(!setup.PositionsFixed);
    form->setWindowTitle(setup.Caption);
    form->filterEdit->setText(setup.FilterValue);
    form->exec();
    // The shared pointer is cleared before the dialog is deleted, so it never points at a
    // destroyed dialog.
    basefiltersForm = nullptr;
    delete form;
}
