/*
 * Builds the form for adding a lottery: group, state or country, From, Match and name. The caller
 * copies its own lists and selections in; a group change here reloads the states from
 * QueLotteryEdit. Ok checks the trimmed name against the catalogue and, if it passes, appends a
 * LotteryRow made from the fields. If the check fails, a message is shown and the dialog stays
 * open.
 */
#include "lottery/new_lottery_form.h"

#include "app/data_module.h"
#include "lottery/lottery_catalogue.h"
#include "platform/prompter.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

TNewLotteryForm::TNewLotteryForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("NewLotteryForm"));
    setWindowTitle(QStringLiteral("Create a New Lottery"));
    auto* rows = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    rows->addLayout(fields);

    // The label pointer is taken by reference, so each call sets the member label as well as
    // adding the row.
    auto addRow = [&](TLabel*& label, const char* name, const QString& caption, QWidget* field) {
        label = new TLabel(caption, this);
        label->setObjectName(QLatin1String(name));
        fields->addRow(label, field);
    };

    ComboGroups = new TRzComboBox(this);
    ComboGroups->setObjectName(QStringLiteral("ComboGroups"));
    ComboGroups->addItems(LotteryGroups());
    ComboGroups->setCurrentIndex(0);
    addRow(Label2, "Label2", QStringLiteral("Group:"), ComboGroups);

    ComboBoxState = new TRzComboBox(this);
    ComboBoxState->setObjectName(QStringLiteral("ComboBoxState"));
    ComboBoxState->setMaxVisibleItems(30);
    addRow(Label1, "Label1", QStringLiteral("State:"), ComboBoxState);

    RzComboBox2 = new TRzComboBox(this);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    // From offers only 9, and Match offers 3 or 4, so the row's numbers come only from these
    // lists.
    RzComboBox2->addItem(QStringLiteral("9"));
    RzComboBox2->setCurrentIndex(0);
    addRow(Label3, "Label3", QStringLiteral("From:"), RzComboBox2);

    RzComboBox3 = new TRzComboBox(this);
    RzComboBox3->setObjectName(QStringLiteral("RzComboBox3"));
    RzComboBox3->addItems({QStringLiteral("3"), QStringLiteral("4")});
    RzComboBox3->setCurrentIndex(0);
    addRow(Label4, "Label4", QStringLiteral("Match:"), RzComboBox3);

    Edit1 = new TRzEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    addRow(Label5, "Label5", QStringLiteral("Name:"), Edit1);

    auto* buttons = new QHBoxLayout;
    RzBitBtn2 = new TRzBitBtn(QStringLiteral("Ok(&S)"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    rows->addLayout(buttons);

    // Wide enough for the title bar to show the title whole, not only the fields.
    setMinimumWidth(TitleBarWidth(this));

    ConnectCommand(ComboGroups, &QComboBox::currentIndexChanged, this, &TNewLotteryForm::ComboGroupsChange);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TNewLotteryForm::RzBitBtn2Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TNewLotteryForm::RzBitBtn3Click);
}

// Focus is set after the base show handling, so the state list has the keyboard when the dialog
// appears.
void TNewLotteryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ComboBoxState->setFocus();
}

// States are read through QueLotteryEdit, not QueLottery, so the chooser's grid query is left as
// it was. The caption follows NewLotteryStateLabel for the chosen group.
void TNewLotteryForm::ComboGroupsChange()
{
    const QString group = ComboGroups->currentText();
    Label1->setText(NewLotteryStateLabel(group));
    const QStringList states = OpenCatalogueStates(*DataMod->QueLotteryEdit, group);
    const QSignalBlocker block(ComboBoxState);
    ComboBoxState->clear();
    ComboBoxState->addItems(states);
    ComboBoxState->setCurrentIndex(states.isEmpty() ? -1 : 0);
}

// The check runs on the trimmed name, and a failure returns focus to the name box for correcting.
// The file name is built from the name and the Match and From texts, for example "4" and "9". The
// row's bouns is always 0.
void TNewLotteryForm::RzBitBtn2Click()
{
    const QString name = Edit1->text().trimmed();
    const NewLotteryCheck check = CheckNewLotteryName(*DataMod->QueLotteryEdit, name);
    if (check != NewLotteryCheck::Ok) {
        prompter().ShowMessage(NewLotteryMessage(check));
        Edit1->setFocus();
        return;
    }
    LotteryRow row;
    row.groups = ComboGroups->currentText();
    row.countryState = ComboBoxState->currentText();
    row.lotteryName = name;
    row.from = RzComboBox2->currentText().toInt();
    row.match = RzComboBox3->currentText().toInt();
    row.bouns = 0;
    row.lotteryFile = NewLotteryFileName(name, RzComboBox3->currentText(), RzComboBox2->currentText());
    AppendLottery(*DataMod->QueLotteryEdit, row);
    accept();
}

void TNewLotteryForm::RzBitBtn3Click()
{
    reject();
}
