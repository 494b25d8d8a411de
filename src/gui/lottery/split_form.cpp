/*
 * Asks which weekday's drawings should stay in the history. The weekday list is created empty
 * here. Ok shows a Yes/No warning naming the chosen item, and only Yes records acceptance and
 * closes. Close records refusal and closes.
 */
#include "lottery/split_form.h"

#include "platform/prompter.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TSplitForm::TSplitForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SplitForm"));
    setWindowTitle(QStringLiteral("Split Drawings"));
    auto* rows = new QVBoxLayout(this);
    auto* tabs = new TRzPageControl(this);
    tabs->setObjectName(QStringLiteral("RzPageControl1"));
    auto* sheet = new QWidget(tabs);
    sheet->setObjectName(QStringLiteral("TabSheet1"));
    tabs->addTab(sheet, QStringLiteral("Split - Day of the week"));
    rows->addWidget(tabs);
    auto* line = new QHBoxLayout(sheet);
    Label1 = new TLabel(QStringLiteral("Split:"), sheet);
    Label1->setObjectName(QStringLiteral("Label1"));
    SplitRzComboBox = new TRzComboBox(sheet);
    SplitRzComboBox->setObjectName(QStringLiteral("SplitRzComboBox"));
    SplitRzComboBox->setEditable(false);
    line->addWidget(Label1);
    line->addWidget(SplitRzComboBox, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    RzBitBtn2 = new TRzBitBtn(QStringLiteral("Ok(&S)"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    rows->addLayout(buttons);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TSplitForm::RzBitBtn2Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TSplitForm::RzBitBtn3Click);
}

// The warning names the current item. On No the dialog stays open, and Accepted keeps its value,
// which starts at 0.
void TSplitForm::RzBitBtn2Click()
{
    const QString text =
        QStringLiteral("This operation will overwrite the original drawings data, only save the ") +
        SplitRzComboBox->currentText() +
        QStringLiteral(" drawings\nplease export and backup first, Continue?");
    if (prompter().MessageBox(text, QStringLiteral("Tip!"), Prompter::Yes | Prompter::No,
                              Prompter::Icon::Information) != Prompter::Yes)
        return;
    Accepted = 1;
    accept();
}

// Escape and the title bar close the dialog through QDialog::reject without running this, so
// Accepted keeps whatever value it had.
void TSplitForm::RzBitBtn3Click()
{
    Accepted = 0;
    reject();
}
