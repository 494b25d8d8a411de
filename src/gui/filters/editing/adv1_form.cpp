/*
 * Builds the composite and set condition editor on top of TconditionListForm: the constructor adds
 * a sub-measure combo and a pair of range combos to the kind's field grid. RunAdv1Form shows or
 * hides each group of fields as the setup asks, loads the stored list, runs the form modally and
 * destroys it, with adv1Form pointing at it meanwhile. BuildEntry and LoadEntry turn the visible
 * fields into one list entry and back, choosing the layout of the entry by the window caption
 * first and, for the remaining kinds, by whether the condition edit is hidden.
 */
#include "filters/editing/adv1_form.h"

#include "common/number_list.h"
#include "filters/editing/condition_editor_setup.h"
#include "filters/editing/condition_memo.h"
#include "filters/editing/number_panel_form.h"
#include "filters/editing/position_check_list.h"
#include "platform/conversions.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QGridLayout>
#include <QPointer>

Tadv1Form* adv1Form = nullptr;

Tadv1Form::Tadv1Form(QWidget* owner) : TconditionListForm(owner)
{
    setObjectName(QStringLiteral("adv1Form"));
    QWidget* tab = TabSheet1;
    // Every widget made here is a child of the first tab sheet, so the sheet owns and deletes
    // them.
    const auto label = [tab](const char* name, const QString& text) {
        auto* l = new TLabel(text, tab);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto combo = [tab](const char* name, bool editable) {
        auto* c = new TRzComboBox(tab);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        return c;
    };
    seLabel = label("seLabel", QStringLiteral("Select:"));
    fnameRzComboBox = combo("fnameRzComboBox", false);
    intervaltcLabel = label("intervaltcLabel", QStringLiteral("Rang"));
    Intervalt1ComboBox = combo("Intervalt1ComboBox", true);
    intervaltc2Label = label("intervaltc2Label", QStringLiteral("----"));
    Intervalt2ComboBox = combo("Intervalt2ComboBox", true);
    KindFields->addWidget(seLabel, 0, 0);
    // The sub-measure combo spans columns 1 to 3, so row 0 lines up with the four cells of the
    // range row below it.
    KindFields->addWidget(fnameRzComboBox, 0, 1, 1, 3);
    KindFields->addWidget(intervaltcLabel, 1, 0);
    KindFields->addWidget(Intervalt1ComboBox, 1, 1);
    KindFields->addWidget(intervaltc2Label, 1, 2);
    KindFields->addWidget(Intervalt2ComboBox, 1, 3);
    ConnectCommand(fnameRzComboBox, &QComboBox::activated, this, &Tadv1Form::fnameRzComboBoxChange);
    ConnectCommand(senumberRzBitBtn, &QPushButton::clicked, this, &Tadv1Form::senumberRzBitBtnClick);
}

// The caption must match one of the texts exactly; any other caption falls through to the range or
// set branches of BuildEntry and LoadEntry.
bool Tadv1Form::IsComposite() const
{
    const QString t = windowTitle();
    return t == QLatin1String("Adv Number Count") || t == QLatin1String("Adv Number Sum") ||
           t == QLatin1String("Successive Number Filter");
}

bool Tadv1Form::IsRange() const
{
    return windowTitle() == QLatin1String("Range Filter");
}

void Tadv1Form::fnameRzComboBoxChange()
{
    fconditionEdit->setFocus();
}

void Tadv1Form::senumberRzBitBtnClick()
{
    RunNumberPanel(this, 1, RzEdit1->text(), -1);
}

// The adding flag plays no part here. The checks run in a fixed order: composite before range,
// range before "Must Contain", and the set text last. An empty condition is refused only while its
// edit is shown.
std::optional<QString> Tadv1Form::BuildEntry(bool)
{
    const bool conditionShown = !fconditionEdit->isHidden();
    if (conditionShown && fconditionEdit->text().isEmpty()) {
        Refuse(QStringLiteral("[Condition] can't be empty!"), fconditionEdit);
        return std::nullopt;
    }
    const QString positions = PositionsGroup();
    if (IsComposite())
        return CompositeItemText(fnameRzComboBox->currentText(), positions, fconditionEdit->text());
    if (IsRange())
        return RangeItemText(Intervalt1ComboBox->currentText(), Intervalt2ComboBox->currentText(), positions,
                             fconditionEdit->text());
    // A hidden condition edit is the only mark of this kind, so RunAdv1Form's ShowCondition
    // decides the layout of the entry.
    if (!conditionShown) // "Must Contain the Numbers"
        return MustContainItemText(RzEdit1->text(), positions);
    return SetItemText(RzEdit1->text(), positions, fconditionEdit->text());
}

void Tadv1Form::LoadEntry(const QString& entry)
{
    const ConditionEntryParts parts = SplitConditionEntry(entry);
    if (IsComposite()) {
        // findText gives -1 for a head that is not among the items, and index -1 leaves the combo
        // with nothing selected.
        fnameRzComboBox->setCurrentIndex(fnameRzComboBox->findText(parts.Head, Qt::MatchExactly));
    } else if (IsRange()) {
        // The head splits at its first dash. For example, "3-17" gives low "3" and high "17". A
        // head "5" with no dash gives low "5" and an empty high, so the second combo selects
        // nothing.
        const qsizetype dash = parts.Head.indexOf(u'-');
        const QString low = dash < 0 ? parts.Head : parts.Head.left(dash);
        const QString high = dash < 0 ? QString() : parts.Head.mid(dash + 1);
        Intervalt1ComboBox->setCurrentIndex(Intervalt1ComboBox->findText(low, Qt::MatchExactly));
        Intervalt2ComboBox->setCurrentIndex(Intervalt2ComboBox->findText(high, Qt::MatchExactly));
    } else {
        RzEdit1->setText(parts.Head);
    }
    // QStringList::value gives an empty string for a missing group, so a short entry does not read
    // past the list.
    const std::vector<int> positions = ParseNumberList(TrimText(parts.Groups.value(0)));
    TickPositions(seposCheckList, positions, true);
    // The condition is read back only when its edit is shown, which matches BuildEntry writing one
    // only in that case.
    if (!fconditionEdit->isHidden())
        fconditionEdit->setText(parts.Groups.value(1));
}

void RunAdv1Form(QWidget* owner, const ConditionEditorSetup& setup)
{
    // The QPointer turns null if the form is destroyed while exec runs, and deleting a null
    // pointer does nothing.
    QPointer<Tadv1Form> form = new Tadv1Form(owner);
    adv1Form = form;
    form->setWindowTitle(setup.Caption);
    for (QWidget* w : {static_cast<QWidget*>(form->seLabel), static_cast<QWidget*>(form->fnameRzComboBox)})
        w->setVisible(setup.ShowSubMeasures);
    if (setup.ShowSubMeasures) {
        form->fnameRzComboBox->clear();
        form->fnameRzComboBox->addItems(setup.SubMeasureItems);
        form->fnameRzComboBox->setCurrentIndex(0);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(form->intervaltcLabel), static_cast<QWidget*>(form->Intervalt1ComboBox),
          static_cast<QWidget*>(form->intervaltc2Label), static_cast<QWidget*>(form->Intervalt2ComboBox)})
        w->setVisible(setup.ShowRange);
    if (setup.ShowRange) {
        // The range combos of a new form are empty, so the items are added without clearing first.
        form->Intervalt1ComboBox->addItems(setup.RangeItems);
        form->Intervalt2ComboBox->addItems(setup.RangeItems);
        form->Intervalt1ComboBox->setCurrentIndex(setup.RangeLowIndex);
        form->Intervalt2ComboBox->setCurrentIndex(setup.RangeHighIndex);
    }
    for (QWidget* w : {static_cast<QWidget*>(form->RzEdit1), static_cast<QWidget*>(form->numberLabel),
                       static_cast<QWidget*>(form->senumberRzBitBtn)})
        w->setVisible(setup.ShowNumbers);
    for (QWidget* w : {static_cast<QWidget*>(form->fconditionEdit), static_cast<QWidget*>(form->tjLabel),
                       static_cast<QWidget*>(form->Label4), static_cast<QWidget*>(form->assitBtn)})
        w->setVisible(setup.ShowCondition);
    form->LoadStoredList(setup.List);
    form->exec();
    // The global is cleared before the delete so that nothing reached through it during
    // destruction finds a dying form.
    adv1Form = nullptr;
    delete form;
}

// Adds this editor's own sub-measure index and interval texts to the settings the base form
// gathers.
AssistantEditorSettings Tadv1Form::AssistantSettings() const
{
    AssistantEditorSettings settings = TconditionListForm::AssistantSettings();
    settings.SubMeasureIndex = fnameRzComboBox->currentIndex();
    settings.IntervalFrom = Intervalt1ComboBox->currentText();
    settings.IntervalTo = Intervalt2ComboBox->currentText();
    return settings;
}
