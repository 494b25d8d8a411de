/*
 * Runs the Advanced Filters dialog, which keeps a list of condition entries for the shared Filters
 * query's current row. The fields on the left turn into an entry through BuildEntry, and
 * double-clicking an entry sends it back through LoadEntry. Add, Replace, Delete, Del All and Edit
 * change the list, and each change in count refreshes the Total label. OK joins the entries, the
 * logical check box and the combo text with ConditionMemoText and writes them, with the ticked
 * positions, through WriteConditionList. Save and Load carry the same three pieces through a
 * condition-list file. FormShow runs once, on the first show.
 */
#include "filters/editing/condition_list_form.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/number_list.h"
#include "filters/editing/base_condition.h"
#include "filters/editing/condition_editor_launch.h"
#include "filters/editing/condition_list_file.h"
#include "filters/editing/condition_memo.h"
#include "filters/editing/condition_range_menu.h"
#include "filters/editing/position_check_list.h"
#include "filters/editing/text_editor_form.h"
#include "platform/conversions.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/shell.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Colors in the integer form ColorFromTColor takes, for the position list and for the buttons.
constexpr int kFieldColor = 14286847;
constexpr int kButtonColor = 15791348;

// Same navy button style everywhere. Buttons are not auto-default, so focusing one does not make
// it the dialog's default for Enter.
TRzBitBtn* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new TRzBitBtn(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setStyleSheet(
        QStringLiteral("color: navy; background-color: %1;").arg(ColorFromTColor(kButtonColor).name()));
    return b;
}

TLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new TLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The shared Filters query. Its current row is the filter being edited.
Query& Filters()
{
    return *DataMod->QueFilters;
}

} // namespace

// Widgets inside the "Advanced Filters" tab are parented to the tab. The logical check box, its
// combo and the Save, Load, OK and Close buttons sit below the tabs and belong to the dialog
// itself.
TconditionListForm::TconditionListForm(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    RzPageControl1 = new TRzPageControl(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    RzPageControl1->addTab(TabSheet1, QStringLiteral("Advanced Filters"));
    QWidget* tab = TabSheet1;

    RzBitBtn2 = MakeButton(tab, "RzBitBtn2", QStringLiteral("Watch Video Tutorial"));
    RzBitBtn2->setCursor(Qt::PointingHandCursor);
    posLabel = MakeLabel(tab, "posLabel", QStringLiteral("Filtering Contain Positions:"));
    seposCheckList = new TRzCheckList(tab);
    seposCheckList->setObjectName(QStringLiteral("seposCheckList"));
    seposCheckList->setMaximumHeight(28);
    seposCheckList->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(ColorFromTColor(kFieldColor).name()));
    selallBitBtn = MakeButton(tab, "selallBitBtn", QStringLiteral("Sel All"));
    clearBitBtn = MakeButton(tab, "clearBitBtn", QStringLiteral("Clear"));
    numberLabel = MakeLabel(tab, "numberLabel", QStringLiteral("Numbers:"));
    RzEdit1 = new TRzEdit(tab);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    senumberRzBitBtn = MakeButton(tab, "senumberRzBitBtn", QStringLiteral("Select Number"));
    tjLabel = MakeLabel(tab, "tjLabel", QStringLiteral("Condition:"));
    fconditionEdit = new TRzEdit(tab);
    fconditionEdit->setObjectName(QStringLiteral("fconditionEdit"));
    fconditionEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    Label4 = MakeLabel(tab, "Label4", QStringLiteral("Format: 1-2 5 7"));
    Label4->setStyleSheet(QStringLiteral("color: navy;"));
    conditionsPopupMenu = new QMenu(this);
    conditionsPopupMenu->setObjectName(QStringLiteral("conditionsPopupMenu"));
    assitBtn = MakeButton(tab, "assitBtn", QStringLiteral("Assistant(&A)"));
    conLabel = MakeLabel(tab, "conLabel", QStringLiteral("Conditions:"));
    conListBox = new TRzListBox(tab);
    conListBox->setObjectName(QStringLiteral("conListBox"));
    QFont bold = conListBox->font();
    bold.setBold(true);
    conListBox->setFont(bold);
    totalLabel = MakeLabel(tab, "totalLabel", QStringLiteral("Total: 0"));
    addBitBtn = MakeButton(tab, "addBitBtn", QStringLiteral("Add =>"));
    repBitBtn = MakeButton(tab, "repBitBtn", QStringLiteral("Replace >="));
    delBitBtn = MakeButton(tab, "delBitBtn", QStringLiteral("Delete <="));
    delallBitBtn = MakeButton(tab, "delallBitBtn", QStringLiteral("Del All"));
    editBitBtn = MakeButton(tab, "editBitBtn", QStringLiteral("Edit"));

    CheckRight = new TRzCheckBox(QStringLiteral("Logical Condition:"), this);
    CheckRight->setObjectName(QStringLiteral("CheckRight"));
    ComboRight = new TRzComboBox(this);
    ComboRight->setObjectName(QStringLiteral("ComboRight"));
    // The combo is editable, so a condition in the tooltip's form can be typed in place of AND or
    // OR.
    ComboRight->setEditable(true);
    ComboRight->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
    ComboRight->setToolTip(QStringLiteral("Format: N1-N2 N3"));
    saveBitBtn = MakeButton(this, "saveBitBtn", QStringLiteral("Save"));
    loadBitBtn = MakeButton(this, "loadBitBtn", QStringLiteral("Load"));
    BitBtnOk = MakeButton(this, "BitBtnOk", QStringLiteral("Ok(&O)"));
    BitBtnCnacel = MakeButton(this, "BitBtnCnacel", QStringLiteral("Close(&C)"));

    // Fields on the left, the list on the right.
    auto* fields = new QGridLayout;
    fields->addWidget(RzBitBtn2, 0, 0, 1, 3);
    fields->addWidget(posLabel, 1, 0, 1, 3);
    fields->addWidget(seposCheckList, 2, 0, 1, 3);
    fields->addWidget(selallBitBtn, 3, 1);
    fields->addWidget(clearBitBtn, 3, 2);
    // A grid left empty here, placed between the Sel All/Clear row and the Numbers row, and
    // exposed as KindFields.
    KindFields = new QGridLayout;
    fields->addLayout(KindFields, 4, 0, 1, 3);
    fields->addWidget(numberLabel, 5, 0);
    fields->addWidget(RzEdit1, 5, 1);
    fields->addWidget(senumberRzBitBtn, 5, 2);
    fields->addWidget(tjLabel, 6, 0);
    fields->addWidget(fconditionEdit, 6, 1);
    fields->addWidget(assitBtn, 6, 2);
    fields->addWidget(Label4, 7, 1);
    // The stretch row keeps the fields packed at the top of the tab.
    fields->setRowStretch(8, 1);
    auto* listButtons = new QVBoxLayout;
    for (TRzBitBtn* b : {addBitBtn, repBitBtn, delBitBtn, delallBitBtn, editBitBtn})
        listButtons->addWidget(b);
    listButtons->addStretch();
    auto* list = new QVBoxLayout;
    list->addWidget(conLabel);
    list->addWidget(conListBox);
    list->addWidget(totalLabel);
    auto* sheet = new QHBoxLayout(tab);
    // The fields and the list share the width 3:4. The list buttons between them keep their
    // natural width.
    sheet->addLayout(fields, 3);
    sheet->addLayout(listButtons);
    sheet->addLayout(list, 4);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckRight);
    bottom->addWidget(ComboRight);
    bottom->addStretch();
    for (TRzBitBtn* b : {saveBitBtn, loadBitBtn, BitBtnOk, BitBtnCnacel})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addLayout(bottom);

    ConnectCommand(addBitBtn, &QPushButton::clicked, this, &TconditionListForm::addBitBtnClick);
    ConnectCommand(repBitBtn, &QPushButton::clicked, this, &TconditionListForm::repBitBtnClick);
    ConnectCommand(delBitBtn, &QPushButton::clicked, this, &TconditionListForm::delBitBtnClick);
    ConnectCommand(delallBitBtn, &QPushButton::clicked, this, &TconditionListForm::delallBitBtnClick);
    ConnectCommand(editBitBtn, &QPushButton::clicked, this, &TconditionListForm::editBitBtnClick);
    ConnectCommand(conListBox, &QListWidget::itemDoubleClicked, this,
                   &TconditionListForm::conListBoxDblClick);
    ConnectCommand(selallBitBtn, &QPushButton::clicked, this, &TconditionListForm::selallBitBtnClick);
    ConnectCommand(clearBitBtn, &QPushButton::clicked, this, &TconditionListForm::clearBitBtnClick);
    // toggled fires only on a change, so the combo's enabled state follows the box from the first
    // toggle on.
    ConnectCommand(CheckRight, &QCheckBox::toggled, this, &TconditionListForm::CheckRightClick);
    ConnectCommand(assitBtn, &QPushButton::clicked, this, &TconditionListForm::assitBtnClick);
    ConnectCommand(conditionsPopupMenu, &QMenu::aboutToShow, this,
                   &TconditionListForm::conditionsPopupMenuPopup);
    ConnectCommand(conditionsPopupMenu, &QMenu::triggered, this, &TconditionListForm::conditionsTMenuItem);
    ConnectCommand(fconditionEdit, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& at) { conditionsPopupMenu->exec(fconditionEdit->mapToGlobal(at)); });
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TconditionListForm::RzBitBtn2Click);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TconditionListForm::BitBtnOkClick);
    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &TconditionListForm::BitBtnCnacelClick);
    ConnectCommand(saveBitBtn, &QPushButton::clicked, this, &TconditionListForm::saveBitBtnClick);
    ConnectCommand(loadBitBtn, &QPushButton::clicked, this, &TconditionListForm::loadBitBtnClick);
}

void TconditionListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// Shows the message and puts the focus on the field to correct.
void TconditionListForm::Refuse(const QString& text, QWidget* field)
{
    prompter().ShowMessage(text);
    field->setFocus();
}

void TconditionListForm::UpdateTotal()
{
    totalLabel->setText(QStringLiteral("Total: %1").arg(conListBox->count()));
}

// The ticked positions' labels as ItemPositionsText formats them.
QString TconditionListForm::PositionsGroup() const
{
    return ItemPositionsText(TickedPositionLabels(seposCheckList));
}

void TconditionListForm::LoadStoredList(const ConditionListContent& list)
{
    // Content that was not loaded leaves the list and the logical settings as they are.
    if (!list.Loaded)
        return;
    conListBox->clear();
    conListBox->addItems(list.Entries);
    CheckRight->setChecked(list.LogicalChecked);
    ComboRight->setCurrentText(list.LogicalCondition);
}

void TconditionListForm::FormShow()
{
    FillPositionList(seposCheckList, g_Match + g_Bouns);
    UpdateTotal();
    // Passes the combo's current text through DisplayedLogicalCondition before showing it.
    ComboRight->setCurrentText(DisplayedLogicalCondition(ComboRight->currentText()));
    // The combo starts enabled whatever the check box shows. Only toggling the box changes that.
    ComboRight->setEnabled(true);
    // A stored text that is no number list is reported; the positions then stay unticked.
    RunReportingErrors([this] {
        SetPositionTicks(seposCheckList, IncludePosTicks(Filters().FieldByName(QStringLiteral("IncludePos")),
                                                         g_Match, g_Bouns));
    });
}

void TconditionListForm::addBitBtnClick()
{
    // BuildEntry returns nothing when it refuses the fields, and then nothing is added.
    if (const std::optional<QString> entry = BuildEntry(true)) {
        conListBox->addItem(*entry);
        UpdateTotal();
    }
}

void TconditionListForm::repBitBtnClick()
{
    QListWidgetItem* selected = conListBox->currentItem();
    // The current item must also be selected, since an item can be current without being selected.
    // The count does not change, so Total is not refreshed.
    if (!selected || !selected->isSelected())
        return;
    if (const std::optional<QString> entry = BuildEntry(false))
        selected->setText(*entry);
}

void TconditionListForm::delBitBtnClick()
{
    // Total is refreshed after the delete in every case.
    DeleteSelectedItem(conListBox);
    UpdateTotal();
}

void TconditionListForm::delallBitBtnClick()
{
    conListBox->clear();
    UpdateTotal();
}

void TconditionListForm::editBitBtnClick()
{
    // Total is refreshed only when EditListAsText returns true.
    if (EditListAsText(this, conListBox))
        UpdateTotal();
}

void TconditionListForm::conListBoxDblClick()
{
    QListWidgetItem* selected = conListBox->currentItem();
    // Loads the chosen entry back into the fields, again only when it is current and selected.
    if (selected && selected->isSelected())
        LoadEntry(selected->text());
}

void TconditionListForm::selallBitBtnClick()
{
    // Ticks every position; Clear removes every tick.
    TickAllPositions(seposCheckList, true);
}

void TconditionListForm::clearBitBtnClick()
{
    TickAllPositions(seposCheckList, false);
}

void TconditionListForm::CheckRightClick()
{
    ComboRight->setEnabled(CheckRight->isChecked());
}

// Unlike the Base Filters dialog, this always sends the position list, the row's tag and caption,
// and this editor's settings.
void TconditionListForm::assitBtnClick()
{
    FiltersAssistantRequest request;
    request.Positions = PositionLabelsAndTicks(seposCheckList);
    request.FilterTag = StrToInt(Filters().FieldByName(QStringLiteral("Condition_Tag")));
    request.CaptionSuffix =
        QStringLiteral(" - ") + Filters().FieldByName(QStringLiteral("Condition_Caption"));
    request.Editor = AssistantSettings();
    RunFiltersAssistant(this, request);
    // An empty value means no proposal came back, so the condition field keeps its text.
    if (!g_AssistantDefaultValue.isEmpty())
        fconditionEdit->setText(g_AssistantDefaultValue);
}

void TconditionListForm::conditionsPopupMenuPopup()
{
    // The menu is refilled on every aboutToShow with ranges based on g_Match.
    FillConditionRangeMenu(conditionsPopupMenu, g_Match);
}

void TconditionListForm::conditionsTMenuItem(QAction* item)
{
    ApplyConditionRangeItem(fconditionEdit, item);
}

void TconditionListForm::RzBitBtn2Click()
{
    shell().OpenDocument(frmMaim ? frmMaim->WatchVideoTutorialurl : QString());
}

void TconditionListForm::BitBtnOkClick()
{
    // The memo combines the entries in list order with the logical setting, as ConditionMemoText
    // joins them.
    const QString memo =
        ConditionMemoText(ListItemTexts(conListBox), CheckRight->isChecked(), ComboRight->currentText());
    // Writes the memo and the ticked positions into the current Filters row, then closes with
    // accept.
    WriteConditionList(Filters(), memo, IncludePosText(TickedPositionLabels(seposCheckList)));
    accept();
}

void TconditionListForm::BitBtnCnacelClick()
{
    reject();
}

void TconditionListForm::saveBitBtnClick()
{
    const QString chosen = prompter().SaveFileName(QString(), kConditionListFileFilter, g_LotteryFolder);
    // A cancelled dialog gives an empty name, and nothing is written.
    if (chosen.isEmpty())
        return;
    ConditionListFileContent content;
    content.PositionsText = IncludePosText(TickedPositionLabels(seposCheckList));
    content.LogicalLine =
        ConditionListFileContent::Logical{CheckRight->isChecked(), ComboRight->currentText()};
    content.Entries = ListItemTexts(conListBox);
    // The chosen name passes through ConditionListFileName before the file is written.
    SaveConditionListFile(ConditionListFileName(chosen), content);
}

void TconditionListForm::loadBitBtnClick()
{
    const QString chosen = prompter().OpenFileName(QString(), kConditionListFileFilter, g_LotteryFolder);
    // A cancelled dialog gives an empty name, and nothing changes.
    if (chosen.isEmpty())
        return;
    // Reads the file against the number of position items in this list.
    const ConditionListFileContent content = LoadConditionListFile(chosen, true, seposCheckList->count());
    // Unlike LoadStoredList, loading a file replaces the ticks, the logical settings and all
    // entries, then refreshes Total.
    TickPositions(seposCheckList, content.Positions, true);
    CheckRight->setChecked(content.LogicalLine->Checked);
    ComboRight->setCurrentText(content.LogicalLine->Condition);
    conListBox->clear();
    conListBox->addItems(content.Entries);
    UpdateTotal();
}

// Only NumbersText, taken from the Numbers field, is filled in. Every other setting keeps its
// default.
AssistantEditorSettings TconditionListForm::AssistantSettings() const
{
    AssistantEditorSettings settings;
    settings.NumbersText = RzEdit1->text();
    return settings;
}
