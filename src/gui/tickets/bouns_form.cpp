/*
 * Builds the Add Bonus Numbers dialog and turns its three controls into BonusParams: the number
 * list parsed from the edit, the count from the combo box and the random flag. OK checks those
 * settings with BonusSettingsRefusal and closes only when nothing is refused, setting Accepted to
 * 1 first. BuildBonusCombinations and AddBonusToTickets read the controls afresh at the time of
 * their call and hand them to the global functions of the same names. Every close, by either
 * button or by the frame, reaches done() through QDialog's reject, and done() stores the settings
 * before the dialog ends.
 */
#include "tickets/bouns_form.h"

#include "app/globals.h"
#include "common/number_list.h"
#include "platform/conversions.h"
#include "platform/prompter.h"
#include "platform/random_source.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TbounsForm* bounsForm = nullptr;

namespace {

// Sets the object name and hands the same widget back, so creation and naming fit in one
// assignment.
template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TbounsForm::TbounsForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("bounsForm"));
    setWindowTitle(QStringLiteral("Add Bonus Numbers"));
    setToolTip(QStringLiteral("Add Bonus Numbers"));
    auto* rows = new QVBoxLayout(this);
    RzPageControl1 = Named(new TRzPageControl(this), "RzPageControl1");
    TabSheet1 = Named(new QWidget, "TabSheet1");
    RzPageControl1->addTab(TabSheet1, QStringLiteral("Add Bonus Numbers"));
    rows->addWidget(RzPageControl1);

    auto* grid = new QGridLayout(TabSheet1);
    Label3 = Named(new TLabel(QStringLiteral("Add Count:"), TabSheet1), "Label3");
    RzComboBox1 = Named(new TRzComboBox(TabSheet1), "RzComboBox1");
    RzComboBox1->setEditable(false);
    // The count runs 1 to 10, so index 0 holds "1"; FormClose stores the index, not the text.
    for (int i = 1; i <= 10; ++i)
        RzComboBox1->addItem(QString::number(i));
    RzComboBox1->setCurrentIndex(0);
    Label1 = Named(new TLabel(QStringLiteral("Add Number:"), TabSheet1), "Label1");
    RzEdit1 = Named(new TRzEdit(TabSheet1), "RzEdit1");
    Label2 = Named(new TLabel(QStringLiteral("Example: 01 02 10-12"), TabSheet1), "Label2");
    RzCheckBox1 = Named(new TRzCheckBox(QStringLiteral("Random "), TabSheet1), "RzCheckBox1");
    // Random starts ticked.
    RzCheckBox1->setChecked(true);
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(RzComboBox1, 0, 1);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(RzEdit1, 1, 1);
    grid->addWidget(Label2, 2, 1);
    grid->addWidget(RzCheckBox1, 3, 1);

    auto* buttons = new QHBoxLayout;
    RzBitBtn1 = Named(new TRzBitBtn(QStringLiteral("Ok(&O)"), this), "RzBitBtn1");
    RzBitBtn3 = Named(new TRzBitBtn(QStringLiteral("Close(&C)"), this), "RzBitBtn3");
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn3);
    rows->addLayout(buttons);
    ConnectCommand(RzBitBtn1, &QPushButton::clicked, this, &TbounsForm::RzBitBtn1Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TbounsForm::RzBitBtn3Click);
    // Enter in the list edit presses OK.
    // no handler: presses the button
    connect(RzEdit1, &QLineEdit::returnPressed, RzBitBtn1, &QPushButton::click);
    RzComboBox1->setFocus();
    // Fixed size: the dialog takes its layout's size hint and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

BonusParams TbounsForm::Params() const
{
    // The count comes from the item text, not its index, so "3" at index 2 gives 3; the edit text
    // is trimmed before it is parsed.
    return {ParseNumberList(RzEdit1->text().trimmed()), StrToInt(RzComboBox1->currentText()),
            RzCheckBox1->isChecked()};
}

void TbounsForm::RzBitBtn1Click()
{
    const BonusParams params = Params();
    // Settings that could not extend the tickets leave the dialog open for a correction,
    // saying what to correct.
    if (const QString refusal = BonusSettingsRefusal(params.List, params.Count, params.Random);
        !refusal.isEmpty()) {
        prompter().MessageBox(refusal, QStringLiteral("Tip"), Prompter::Ok, Prompter::Icon::Information);
        return;
    }
    // Set before close, so the flag already reads 1 when the dialog ends; a refused OK leaves it
    // as it was.
    Accepted = 1;
    close();
}

void TbounsForm::RzBitBtn3Click()
{
    close();
}

BonusCombinations TbounsForm::BuildBonusCombinations() const
{
    const BonusParams params = Params();
    // The leading :: reaches the global function; this member only supplies the dialog's list and
    // count.
    return ::BuildBonusCombinations(params.List, params.Count);
}

// Rewrites the tickets file, passing tmp.Txt in the application folder as the second path and the
// calling thread's random source.
void TbounsForm::AddBonusToTickets()
{
    ::AddBonusToTickets(g_TicketsFile, g_AppFolder + QStringLiteral("tmp.Txt"), Params(),
                        RandomSource::ForThread());
}

void TbounsForm::done(int result)
{
    // Settings that cannot be stored must not hold the dialog open: it closes with the
    // user's choice and the failure is shown once.
    RunReportingErrors([this] { FormClose(); });
    QDialog::done(result);
}

void TbounsForm::FormClose()
{
    // The path is set on each close, so the settings go to the state file of the lottery current
    // at that moment.
    RzRegIniFile.SetPath(g_LotteryFolder + QStringLiteral("Current_Set.ini"));
    WriteBonusSettings(RzRegIniFile, RzComboBox1->currentIndex(), RzEdit1->text(), RzCheckBox1->isChecked());
}
