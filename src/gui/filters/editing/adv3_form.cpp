/*
 * Runs the "Drawings Filter" dialog. It lists the history drawings between a From and a To
 * drawing, lets the user delete or edit the listed lines and tick positions, and on Ok writes a
 * condition to the Filters query. The same form has a hot and cold mode, switched on by
 * ShowHotColdControls and recognised afterwards by RzEdit1 not being hidden. FormShow runs once,
 * at the first show: it fills the date combos from the drawings file, restores range and ticks
 * from a settings file chosen by mode, and lists the range. From then on, in hot and cold mode,
 * each change of range, list or ticks ranks the numbers of the listed drawings anew and rewrites
 * both number edits.
 */
#include "filters/editing/adv3_form.h"

#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/number_list.h"
#include "filters/editing/base_condition.h"
#include "filters/editing/condition_editor_setup.h"
#include "filters/editing/condition_list_file.h"
#include "filters/editing/condition_memo.h"
#include "filters/editing/drawings_condition.h"
#include "filters/editing/number_frequency_ranking.h"
#include "filters/editing/position_check_list.h"
#include "filters/editing/text_editor_form.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/shell.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

Tadv3Form* adv3Form = nullptr;

namespace {

// autoDefault is off, so pressing Enter in an edit does not click the nearest button of the
// dialog.
TRzBitBtn* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new TRzBitBtn(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

TLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new TLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

TRzEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* e = new TRzEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

Tadv3Form::Tadv3Form(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("adv3Form"));
    setWindowTitle(QStringLiteral("Drawings Filter"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    RzPageControl1 = new TRzPageControl(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    // The sheet is made without a parent; addTab gives it to the page control, which then owns it.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    RzPageControl1->addTab(TabSheet1, QStringLiteral("Advanced Filters"));
    QWidget* tab = TabSheet1;

    RzBitBtn2 = MakeButton(tab, "RzBitBtn2", QStringLiteral("Watch Video Tutorial"));
    posLabel = MakeLabel(tab, "posLabel", QStringLiteral("Filtering Contain Position:"));
    seposCheckList = new TRzCheckList(tab);
    seposCheckList->setObjectName(QStringLiteral("seposCheckList"));
    seposCheckList->setMaximumHeight(28);
    selallBitBtn = MakeButton(tab, "selallBitBtn", QStringLiteral("Sel All"));
    clearBitBtn = MakeButton(tab, "clearBitBtn", QStringLiteral("Clear"));
    fromLabel = MakeLabel(tab, "fromLabel", QStringLiteral("From:"));
    fromComboBox = new TRzComboBox(tab);
    fromComboBox->setObjectName(QStringLiteral("fromComboBox"));
    fromComboBox->setMaxVisibleItems(20);
    toLabel = MakeLabel(tab, "toLabel", QStringLiteral("To:"));
    toComboBox = new TRzComboBox(tab);
    toComboBox->setObjectName(QStringLiteral("toComboBox"));
    toComboBox->setMaxVisibleItems(20);
    // Each as wide as its longest date, whatever the history holds.
    WidenToItems(fromComboBox);
    WidenToItems(toComboBox);
    conLabel = MakeLabel(tab, "conLabel", QStringLiteral("History drawings:"));
    conListBox = new TRzListBox(tab);
    conListBox->setObjectName(QStringLiteral("conListBox"));
    totalLabel = MakeLabel(tab, "totalLabel", QStringLiteral("Total: 0"));
    delBitBtn = MakeButton(tab, "delBitBtn", QStringLiteral("Delete <="));
    delallBitBtn = MakeButton(tab, "delallBitBtn", QStringLiteral("Del All"));
    editBitBtn = MakeButton(tab, "editBitBtn", QStringLiteral("Edit"));
    StatisticBitBtn = MakeButton(tab, "StatisticBitBtn", QStringLiteral("Statistic"));
    Label6 = MakeLabel(tab, "Label6", QStringLiteral("Hot Numbers:"));
    RzEdit1 = MakeEdit(tab, "RzEdit1");
    tjLabel = MakeLabel(tab, "tjLabel", QStringLiteral("Condition:"));
    fconditionEdit = MakeEdit(tab, "fconditionEdit");
    Label7 = MakeLabel(tab, "Label7", QStringLiteral("Cold Numbers:"));
    RzEdit2 = MakeEdit(tab, "RzEdit2");
    tjLabel2 = MakeLabel(tab, "tjLabel2", QStringLiteral("Condition:"));
    fconditionEdit2 = MakeEdit(tab, "fconditionEdit2");
    Label5 = MakeLabel(tab, "Label5", QStringLiteral("Delete History Drawings From Tickets."));
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    // The hot and cold fields start hidden, and IsHotCold reads RzEdit1's hidden state, so the
    // form is in the plain mode until ShowHotColdControls runs.
    for (QWidget* w :
         std::initializer_list<QWidget*>{StatisticBitBtn, Label6, RzEdit1, tjLabel, fconditionEdit, Label7,
                                         RzEdit2, tjLabel2, fconditionEdit2})
        w->hide();
    saveBitBtn = MakeButton(this, "saveBitBtn", QStringLiteral("Save"));
    loadBitBtn = MakeButton(this, "loadBitBtn", QStringLiteral("Load"));
    BitBtnOk = MakeButton(this, "BitBtnOk", QStringLiteral("Ok(&O)"));
    BitBtnCnacel = MakeButton(this, "BitBtnCnacel", QStringLiteral("Close(&C)"));

    auto* fields = new QGridLayout;
    fields->addWidget(RzBitBtn2, 0, 0, 1, 4);
    fields->addWidget(posLabel, 1, 0, 1, 4);
    fields->addWidget(seposCheckList, 2, 0, 1, 4);
    fields->addWidget(selallBitBtn, 3, 2);
    fields->addWidget(clearBitBtn, 3, 3);
    fields->addWidget(fromLabel, 4, 0);
    fields->addWidget(fromComboBox, 4, 1);
    fields->addWidget(toLabel, 4, 2);
    fields->addWidget(toComboBox, 4, 3);
    fields->addWidget(Label6, 5, 0);
    fields->addWidget(RzEdit1, 5, 1);
    fields->addWidget(tjLabel, 5, 2);
    fields->addWidget(fconditionEdit, 5, 3);
    fields->addWidget(Label7, 6, 0);
    fields->addWidget(RzEdit2, 6, 1);
    fields->addWidget(tjLabel2, 6, 2);
    fields->addWidget(fconditionEdit2, 6, 3);
    fields->addWidget(StatisticBitBtn, 7, 3);
    fields->addWidget(Label5, 8, 0, 1, 4);
    // The empty row 9 takes all spare height, which keeps the fields packed at the top of the
    // sheet.
    fields->setRowStretch(9, 1);
    auto* listButtons = new QVBoxLayout;
    for (TRzBitBtn* b : {delBitBtn, delallBitBtn, editBitBtn})
        listButtons->addWidget(b);
    listButtons->addStretch();
    auto* list = new QVBoxLayout;
    list->addWidget(conLabel);
    list->addWidget(conListBox);
    list->addWidget(totalLabel);
    auto* sheet = new QHBoxLayout(tab);
    // The fields and the list share the width equally (stretch 3 each); the column of list buttons
    // between them keeps its natural width.
    sheet->addLayout(fields, 3);
    sheet->addLayout(listButtons);
    sheet->addLayout(list, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (TRzBitBtn* b : {saveBitBtn, loadBitBtn, BitBtnOk, BitBtnCnacel})
        bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addLayout(bottom);

    RzEdit1->installEventFilter(this);
    ConnectCommand(fromComboBox, &QComboBox::activated, this, &Tadv3Form::fromComboBoxChange);
    // Both combos share one handler, so changing either end of the range relists the drawings.
    ConnectCommand(toComboBox, &QComboBox::activated, this, &Tadv3Form::fromComboBoxChange);
    // itemChanged also fires for ticks set by code. seposCheckListChange therefore acts only once
    // m_recomputeOnTicks is on.
    ConnectCommand(seposCheckList, &QListWidget::itemChanged, this, &Tadv3Form::seposCheckListChange);
    ConnectCommand(delBitBtn, &QPushButton::clicked, this, &Tadv3Form::delBitBtnClick);
    ConnectCommand(delallBitBtn, &QPushButton::clicked, this, &Tadv3Form::delallBitBtnClick);
    ConnectCommand(editBitBtn, &QPushButton::clicked, this, &Tadv3Form::editBitBtnClick);
    ConnectCommand(selallBitBtn, &QPushButton::clicked, this, &Tadv3Form::selallBitBtnClick);
    ConnectCommand(clearBitBtn, &QPushButton::clicked, this, &Tadv3Form::clearBitBtnClick);
    ConnectCommand(RzEdit2, &QLineEdit::textChanged, this, &Tadv3Form::RzEdit2Change);
    ConnectCommand(saveBitBtn, &QPushButton::clicked, this, &Tadv3Form::saveBitBtnClick);
    ConnectCommand(loadBitBtn, &QPushButton::clicked, this, &Tadv3Form::loadBitBtnClick);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &Tadv3Form::BitBtnOkClick);
    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &Tadv3Form::BitBtnCnacelClick);
    ConnectCommand(StatisticBitBtn, &QPushButton::clicked, this, &Tadv3Form::StatisticBitBtnClick);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &Tadv3Form::RzBitBtn2Click);
}

// Also hides the bold note about deleting history drawings, which belongs to the plain mode only.
void Tadv3Form::ShowHotColdControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, tjLabel, Label7, tjLabel2, RzEdit1, RzEdit2,
                                                      StatisticBitBtn, fconditionEdit, fconditionEdit2})
        w->show();
    Label5->hide();
}

// isHidden is true only for a widget hidden explicitly, so the answer is right even before the
// dialog is on screen, when isVisible would be false for every field.
bool Tadv3Form::IsHotCold() const
{
    return !RzEdit1->isHidden();
}

void Tadv3Form::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog shown again keeps its lists and ticks, because FormShow is not run a second time.
    if (m_shown)
        return;
    m_shown = true;
    RunReportingErrors([this] { FormShow(); });
}

bool Tadv3Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RzEdit1 && event->type() == QEvent::MouseButtonPress)
        RzEdit1Click();
    return QDialog::eventFilter(watched, event);
}

void Tadv3Form::UpdateTotal()
{
    totalLabel->setText(QStringLiteral("Total: %1").arg(conListBox->count()));
}

QStringList Tadv3Form::Entries() const
{
    return ListItemTexts(conListBox);
}

void Tadv3Form::FormShow()
{
    // One check box per drawn position, main numbers and bonus numbers together.
    const int positions = g_Match + g_Bouns;
    FillPositionList(seposCheckList, positions);
    // Each history line gives one item to both combos, in the same order, so a combo index is also
    // an index into the history lines.
    const QStringList history = LoadDrawingLines(g_DrawingsFile);
    for (const QString& line : history) {
        fromComboBox->addItem(DrawingLabel(line));
        toComboBox->addItem(DrawingLabel(line));
    }
    const bool hotCold = IsHotCold();
    // The settings file and its section both depend on the mode, so the plain and the hot and cold
    // editors keep separate ranges and ticks.
    RzRegIniFile.SetPath(DrawingsSettingsFile(g_LotteryFolder, hotCold));
    const DrawingsEditorSettings settings = ReadDrawingsSettings(
        RzRegIniFile, DrawingsSettingsSection(hotCold), static_cast<int>(history.size()), positions, g_Bouns);
    // A From before the first drawing starts at the first; one past the history selects
    // no drawing. A To outside the history ends the range at the last drawing.
    const int count = fromComboBox->count();
    // With 10 drawings: a stored From of -3 selects 0, 4 selects 4, and 10 selects nothing (-1). A
    // stored To of -1 or 12 selects 9, and 5 selects 5.
    fromComboBox->setCurrentIndex(settings.FromIndex < count ? std::max(settings.FromIndex, 0) : -1);
    toComboBox->setCurrentIndex(settings.ToIndex >= 0 && settings.ToIndex < count ? settings.ToIndex
                                                                                  : count - 1);
    SetPositionTicks(seposCheckList, settings.Ticks);
    // The hot and cold boxes keep the stored texts until the range, list or ticks change.
    ListRange();
    // Turned on last, after the ticks and the list are in place. In the plain mode it stays off.
    m_recomputeOnTicks = hotCold;
}

// Rereads the drawings file each time, so the list is rebuilt from the file and earlier deletions
// or edits of the list are dropped.
void Tadv3Form::ListRange()
{
    conListBox->clear();
    conListBox->addItems(ListDrawingRange(LoadDrawingLines(g_DrawingsFile), fromComboBox->currentIndex(),
                                          toComboBox->currentIndex()));
    UpdateTotal();
}

void Tadv3Form::fromComboBoxChange()
{
    ListRange();
    if (IsHotCold())
        RecomputeHotCold();
}

void Tadv3Form::seposCheckListChange()
{
    if (m_recomputeOnTicks && IsHotCold())
        RecomputeHotCold();
}

// The ranking counts the lines now in the list, not the whole file, so deleting or editing a line
// changes the hot and cold numbers. Only the ticked positions are counted, each taken as the whole
// number of its label.
void Tadv3Form::RecomputeHotCold()
{
    std::vector<int> positions;
    for (const QString& label : TickedPositionLabels(seposCheckList))
        positions.push_back(StrToInt(label));
    std::vector<std::vector<int>> drawings;
    // The parse of the listed lines runs inside ReadingHistory, which is given the drawings file.
    ReadingHistory(g_DrawingsFile, [&] {
        for (const QString& line : Entries())
            drawings.push_back(ParseNumberList(TrimText(line)));
    });
    const HotColdNumbers texts =
        HotColdNumbersText(RankNumbersByFrequency(std::move(drawings), std::move(positions), g_From), g_From);
    RzEdit1->setText(texts.Hot);
    RzEdit2->setText(texts.Cold);
}

void Tadv3Form::delBitBtnClick()
{
    // UpdateTotal runs after the delete, so the count shown is the one after removal.
    DeleteSelectedItem(conListBox);
    UpdateTotal();
    if (IsHotCold())
        RecomputeHotCold();
}

void Tadv3Form::delallBitBtnClick()
{
    conListBox->clear();
    UpdateTotal();
    if (IsHotCold())
        RecomputeHotCold();
}

// The total is updated only when the text edit reports a change, but the hot and cold numbers are
// recomputed either way.
void Tadv3Form::editBitBtnClick()
{
    if (EditListAsText(this, conListBox))
        UpdateTotal();
    if (IsHotCold())
        RecomputeHotCold();
}

void Tadv3Form::selallBitBtnClick()
{
    TickAllPositions(seposCheckList, true);
}

void Tadv3Form::clearBitBtnClick()
{
    TickAllPositions(seposCheckList, false);
}

void Tadv3Form::RzEdit1Click()
{
    RzEdit1->setToolTip(RzEdit1->text());
}

void Tadv3Form::RzEdit2Change()
{
    RzEdit2->setToolTip(RzEdit2->text());
}

void Tadv3Form::saveBitBtnClick()
{
    // An empty name means the dialog was cancelled, and then nothing is written.
    const QString chosen = prompter().SaveFileName(QString(), kConditionListFileFilter, g_LotteryFolder);
    if (chosen.isEmpty())
        return;
    ConditionListFileContent content;
    content.PositionsText = IncludePosText(TickedPositionLabels(seposCheckList));
    content.Entries = Entries();
    // The chosen name goes through ConditionListFileName before saving, while loading opens the
    // chosen name as it is.
    SaveConditionListFile(ConditionListFileName(chosen), content);
}

void Tadv3Form::loadBitBtnClick()
{
    const QString chosen = prompter().OpenFileName(QString(), kConditionListFileFilter, g_LotteryFolder);
    if (chosen.isEmpty())
        return;
    // The number of position boxes is handed to the loader along with the file.
    const ConditionListFileContent content = LoadConditionListFile(chosen, false, seposCheckList->count());
    // Loading sets ticks and list only; the hot and cold boxes stay as they are.
    m_recomputeOnTicks = false;
    TickPositions(seposCheckList, content.Positions, true);
    // The flag is restored to the mode's value, so later ticks by the user recompute again in hot
    // and cold mode.
    m_recomputeOnTicks = IsHotCold();
    conListBox->clear();
    conListBox->addItems(content.Entries);
    UpdateTotal();
}

void Tadv3Form::BitBtnOkClick()
{
    const bool hotCold = IsHotCold();
    const QStringList ticked = TickedPositionLabels(seposCheckList);
    // Range and ticks are stored first, in the mode's own file and section, so the next dialog of
    // this mode opens where this one left off.
    RzRegIniFile.SetPath(DrawingsSettingsFile(g_LotteryFolder, hotCold));
    DrawingsEditorSettings settings;
    settings.FromIndex = fromComboBox->currentIndex();
    settings.ToIndex = toComboBox->currentIndex();
    settings.Ticks = PositionTicks(seposCheckList);
    WriteDrawingsSettings(RzRegIniFile, DrawingsSettingsSection(hotCold), settings);
    // Hot and cold mode writes the two number texts and their conditions; the plain mode writes
    // the listed drawings. Both forms carry the ticked position labels.
    const QString memo = hotCold ? HotColdText(RzEdit1->text(), fconditionEdit->text(), RzEdit2->text(),
                                               fconditionEdit2->text(), ticked)
                                 : HistoryDrawingsText(Entries(), ticked);
    // The dialog is accepted only after the condition is written to the Filters query.
    WriteConditionList(*DataMod->QueFilters, memo, std::nullopt);
    accept();
}

void Tadv3Form::BitBtnCnacelClick()
{
    reject();
}

void Tadv3Form::StatisticBitBtnClick()
{
    // The hot-cold mode's statistics button has nothing of its own to show.
}

void Tadv3Form::RzBitBtn2Click()
{
    // Without a main window, an empty address is handed to the shell.
    shell().OpenDocument(frmMaim ? frmMaim->WatchVideoTutorialurl : QString());
}

void RunAdv3Form(QWidget* owner, const ConditionEditorSetup& setup)
{
    // The QPointer turns null if the form is destroyed during exec, and deleting a null pointer
    // does nothing.
    QPointer<Tadv3Form> form = new Tadv3Form(owner);
    adv3Form = form;
    // The setup's caption replaces the "Drawings Filter" title set by the constructor.
    form->setWindowTitle(setup.Caption);
    if (setup.ShowHotCold) {
        // Switched on before exec, so that FormShow, which runs at the first show, already sees
        // the hot and cold mode when it chooses the settings file.
        form->ShowHotColdControls();
        if (setup.HotCold.Loaded) {
            // The stored texts are set before the first show. FormShow only lists the range, so
            // these texts stay as they are until the range, the list or the ticks change.
            form->RzEdit1->setText(setup.HotCold.HotNumbers);
            form->fconditionEdit->setText(setup.HotCold.HotCondition);
            form->RzEdit2->setText(setup.HotCold.ColdNumbers);
            form->fconditionEdit2->setText(setup.HotCold.ColdCondition);
        }
    }
    form->exec();
    // Cleared before the delete, so that adv3Form never points at a destroyed form.
    adv3Form = nullptr;
    delete form;
}
