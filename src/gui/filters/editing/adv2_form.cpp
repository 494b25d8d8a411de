/*
 * Holds the number-set editor and the check-box group it uses for remainders. TRzCheckGroup lays
 * out one box per text in a grid and re-emits each box's toggle as Changed. Tadv2Form works in one
 * of two modes, chosen by its caption: the locked mode with its key combo, or the residue mode,
 * where the ticked boxes rebuild the number edit through DividedNumberSet or MultipleNumberSet.
 * BuildEntry and LoadEntry convert between the fields and an entry, and RunAdv2Form shows either
 * the residue group or the locked controls, never both, before running the form modally.
 */
#include "filters/editing/adv2_form.h"

#include "app/globals.h"
#include "common/number_list.h"
#include "filters/editing/condition_editor_setup.h"
#include "filters/editing/condition_memo.h"
#include "filters/editing/number_panel_form.h"
#include "filters/editing/number_set_classes.h"
#include "filters/editing/position_check_list.h"
#include "platform/conversions.h"
#include "statistics/statistic_form.h"
#include "statistics/statistic_pages.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>

Tadv2Form* adv2Form = nullptr;

TRzCheckGroup::TRzCheckGroup(QWidget* parent) : QGroupBox(parent)
{
    new QGridLayout(this);
}

// The boxes are placed row by row: box i goes to row i / columns and column i % columns. With 5
// columns, the seventh text (i = 6) lands in row 1, column 1.
void TRzCheckGroup::SetItems(const QStringList& texts, int columns)
{
    // Deleting a child widget also takes it out of the grid layout, so the new boxes start from an
    // empty grid.
    for (TRzCheckBox* box : m_boxes)
        delete box;
    m_boxes.clear();
    auto* grid = static_cast<QGridLayout*>(layout());
    for (int i = 0; i < texts.size(); ++i) {
        auto* box = new TRzCheckBox(texts.at(i), this);
        box->setObjectName(QStringLiteral("residueBox%1").arg(i));
        grid->addWidget(box, i / columns, i % columns);
        // no handler: forwards the signal
        connect(box, &QCheckBox::toggled, this, &TRzCheckGroup::Changed);
        m_boxes.push_back(box);
    }
}

Tadv2Form::Tadv2Form(QWidget* owner) : TconditionListForm(owner)
{
    setObjectName(QStringLiteral("adv2Form"));
    posLabel->setText(QStringLiteral("Filtering Contain Position:"));
    lockedLabel = new TLabel(QStringLiteral("Locked Number:"), TabSheet1);
    lockedLabel->setObjectName(QStringLiteral("lockedLabel"));
    lockedComboBox = new TRzComboBox(TabSheet1);
    lockedComboBox->setObjectName(QStringLiteral("lockedComboBox"));
    lockedComboBox->setMaxVisibleItems(20);
    residueCheckGroup = new TRzCheckGroup(TabSheet1);
    residueCheckGroup->setObjectName(QStringLiteral("residueCheckGroup"));
    StatisticBitBtn = new TRzBitBtn(QStringLiteral("Statistic"), TabSheet1);
    StatisticBitBtn->setObjectName(QStringLiteral("StatisticBitBtn"));
    StatisticBitBtn->setAutoDefault(false);
    KindFields->addWidget(lockedLabel, 0, 0);
    KindFields->addWidget(lockedComboBox, 0, 1);
    KindFields->addWidget(StatisticBitBtn, 0, 2);
    KindFields->addWidget(residueCheckGroup, 1, 0, 1, 3);
    // Only a mouse press in the number edit is acted on (RzEdit1Click); the event still goes on to
    // the base filter.
    RzEdit1->installEventFilter(this);
    ConnectCommand(residueCheckGroup, &TRzCheckGroup::Changed, this, &Tadv2Form::residueCheckGroupChange);
    ConnectCommand(senumberRzBitBtn, &QPushButton::clicked, this, &Tadv2Form::senumberRzBitBtnClick);
    ConnectCommand(StatisticBitBtn, &QPushButton::clicked, this, &Tadv2Form::StatisticBitBtnClick);
}

bool Tadv2Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == RzEdit1 && event->type() == QEvent::MouseButtonPress)
        RzEdit1Click();
    return TconditionListForm::eventFilter(watched, event);
}

bool Tadv2Form::IsLocked() const
{
    return windowTitle() == QLatin1String("Locked Numbers");
}

// The key combo is refilled on every call of FormShow, and the first key is selected, so any
// earlier choice is lost.
void Tadv2Form::FormShow()
{
    TconditionListForm::FormShow();
    lockedComboBox->clear();
    lockedComboBox->addItems(LockedKeyItems(g_From));
    lockedComboBox->setCurrentIndex(0);
}

// Locked mode keeps its numbers as typed. In the other modes, each ticked box's caption is read as
// a whole number. A divisor of 0 from the caption means the multiple filter, so the numbers come
// from MultipleNumberSet instead of DividedNumberSet.
void Tadv2Form::residueCheckGroupChange()
{
    if (IsLocked())
        return;
    std::vector<int> ticked;
    for (TRzCheckBox* box : residueCheckGroup->Boxes())
        if (box->isChecked())
            ticked.push_back(StrToInt(box->Caption()));
    const int divisor = DivisorOfCaption(windowTitle());
    const std::vector<int> set =
        divisor ? DividedNumberSet(divisor, ticked, g_From) : MultipleNumberSet(ticked, g_From);
    RzEdit1->setText(NumberSetText(set));
}

void Tadv2Form::senumberRzBitBtnClick()
{
    RunNumberPanel(this, 2, RzEdit1->text(), StrToIntDef(lockedComboBox->currentText(), -1));
}

void Tadv2Form::StatisticBitBtnClick()
{
    const int divisor = DivisorOfCaption(windowTitle());
    // The page is chosen as follows: the appear-count page for locked numbers, the Divided page
    // when the caption holds a divisor, and the Multiple page otherwise.
    const int page = IsLocked() ? kPageAppearCount : divisor ? kPageDivided : kPageMultiple;
    // The window belongs to the main window: it outlives this editor.
    TstatisticForm* window = OpenStatisticForm(parentWidget() ? parentWidget() : this, divisor ? -1 : page);
    if (divisor && window) {
        // A change of divisor recomputes the page shown; then the Divided page is shown.
        window->SelectDivisor(divisor);
        window->RzPageControl->setCurrentIndex(page);
    }
}

void Tadv2Form::RzEdit1Click()
{
    RzEdit1->setToolTip(RzEdit1->text());
}

// The condition is checked before the numbers, so its message wins when both are empty. Empty
// numbers are refused only when adding, so an entry being changed may keep an empty number text.
std::optional<QString> Tadv2Form::BuildEntry(bool adding)
{
    if (fconditionEdit->text().isEmpty()) {
        Refuse(QStringLiteral("[Condition] can't be empty!"), fconditionEdit);
        return std::nullopt;
    }
    if (adding && RzEdit1->text().isEmpty()) {
        Refuse(QStringLiteral("[Number] can't be empty!"), RzEdit1);
        return std::nullopt;
    }
    const QString positions = PositionsGroup();
    if (IsLocked())
        return LockedItemText(lockedComboBox->currentText(), RzEdit1->text(), positions,
                              fconditionEdit->text());
    return SetItemText(RzEdit1->text(), positions, fconditionEdit->text());
}

void Tadv2Form::LoadEntry(const QString& entry)
{
    const ConditionEntryParts parts = SplitConditionEntry(entry);
    // A locked entry has one more group than a set entry (its numbers), so its positions and
    // condition sit one group later than in the branch below.
    if (IsLocked()) {
        lockedComboBox->setCurrentIndex(lockedComboBox->findText(parts.Head, Qt::MatchExactly));
        RzEdit1->setText(TrimText(parts.Groups.value(0)));
        TickPositions(seposCheckList, ParseNumberList(TrimText(parts.Groups.value(1))), true);
        fconditionEdit->setText(parts.Groups.value(2));
        return;
    }
    RzEdit1->setText(parts.Head);
    TickPositions(seposCheckList, ParseNumberList(TrimText(parts.Groups.value(0))), true);
    fconditionEdit->setText(parts.Groups.value(1));
}

void RunAdv2Form(QWidget* owner, const ConditionEditorSetup& setup)
{
    QPointer<Tadv2Form> form = new Tadv2Form(owner);
    adv2Form = form;
    form->setWindowTitle(setup.Caption);
    // The residue group and the locked label and combo are shown in turn: exactly one of the two
    // sets is visible.
    form->residueCheckGroup->setVisible(setup.ShowResidueGroup);
    form->lockedLabel->setVisible(!setup.ShowResidueGroup);
    form->lockedComboBox->setVisible(!setup.ShowResidueGroup);
    form->assitBtn->setVisible(setup.ShowAssistant);
    form->senumberRzBitBtn->setVisible(setup.ShowNumberSelect);
    if (setup.ShowResidueGroup) {
        form->residueCheckGroup->setTitle(setup.ResidueCaption);
        // Five columns: ten remainder texts, for example, fill two rows.
        form->residueCheckGroup->SetItems(setup.ResidueItems, 5);
    }
    form->LoadStoredList(setup.List);
    form->exec();
    adv2Form = nullptr;
    delete form;
}

// Adds the text of each ticked remainder box, in box order, to the settings the base form gathers.
AssistantEditorSettings Tadv2Form::AssistantSettings() const
{
    AssistantEditorSettings settings = TconditionListForm::AssistantSettings();
    for (const TRzCheckBox* box : residueCheckGroup->Boxes())
        if (box->isChecked())
            settings.TickedRemainders << box->text();
    return settings;
}
