// The main window's commands that open the winnings check and the print window.
#include "app/data_module.h"
#include "app/main_window.h"
#include "checking/check_form.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "printing/print_form.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>

namespace {

// The innermost vertical layout that holds the widget, searched from the given layout down.
QBoxLayout* ColumnHolding(QLayout* layout, QWidget* widget)
{
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box)
        return nullptr;
    for (int i = 0; i < box->count(); ++i)
        if (QBoxLayout* inner = ColumnHolding(box->itemAt(i)->layout(), widget))
            return inner;
    const bool vertical = box->direction() == QBoxLayout::TopToBottom;
    if (!vertical)
        return nullptr;
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem* item = box->itemAt(i);
        if (item->widget() == widget)
            return box;
        if (QLayout* inner = item->layout(); inner && inner->indexOf(widget) >= 0)
            return box;
    }
    return nullptr;
}

} // namespace

void TfrmMaim::BuildCheckingCommands()
{
    CheckWinning1 = MnuTickets->addAction(QStringLiteral("Check Winning"));
    CheckWinning1->setObjectName(QStringLiteral("CheckWinning1"));
    ConnectCommand(CheckWinning1, &QAction::triggered, this, &TfrmMaim::BtnOKClick);
    MnuPrintTickets = MnuTickets->addAction(QStringLiteral("Print Tickets"));
    MnuPrintTickets->setObjectName(QStringLiteral("MnuPrintTickets"));
    ConnectCommand(MnuPrintTickets, &QAction::triggered, this, &TfrmMaim::BitBtnPrintClick);

    BtnOK = new TRzToolButton(TbrMain);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setText(QStringLiteral("Check Win"));
    SetHint(BtnOK, QStringLiteral("Check Winnings"));
    TbrMain->addWidget(BtnOK);
    ConnectCommand(BtnOK, &QToolButton::clicked, this, &TfrmMaim::BtnOKClick);
    BtnPrint = new TRzToolButton(TbrMain);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnPrint->setText(QStringLiteral("Print"));
    SetHint(BtnPrint, QStringLiteral("Print Tickets"));
    TbrMain->addWidget(BtnPrint);
    ConnectCommand(BtnPrint, &QToolButton::clicked, this, &TfrmMaim::BitBtnPrintClick);

    // The ticket store's own print and check controls, found by name so that this part
    // does not depend on how the tickets panel is built.
    if (auto* item = findChild<QAction*>(QStringLiteral("PrintTickets1")))
        ConnectCommand(item, &QAction::triggered, this, &TfrmMaim::BitBtnPrintClick);
    if (auto* b = findChild<QAbstractButton*>(QStringLiteral("BtnPrintToPaper")))
        ConnectCommand(b, &QAbstractButton::clicked, this, &TfrmMaim::BitBtnPrintClick);
    if (auto* b = findChild<QAbstractButton*>(QStringLiteral("RzBitBtn5")))
        ConnectCommand(b, &QAbstractButton::clicked, this, &TfrmMaim::BtnOKClick);

    // "Print Tickets >>" closes the tickets column.
    QWidget* panel = DBGridEhTickets->parentWidget();
    BitBtnPrint = new TRzBitBtn(QStringLiteral("Print Tickets >>"), panel);
    BitBtnPrint->setObjectName(QStringLiteral("BitBtnPrint"));
    ConnectCommand(BitBtnPrint, &QPushButton::clicked, this, &TfrmMaim::BitBtnPrintClick);
    // The last step of the build, filter, print road; despite its caption it prints.
    BitBtnCheckWinning = new TRzBitBtn(QStringLiteral("Check Winning"), panel);
    BitBtnCheckWinning->setObjectName(QStringLiteral("BitBtnCheckWinning"));
    SetHint(BitBtnCheckWinning, QStringLiteral("Click Here Print Tickets Now"));
    ConnectCommand(BitBtnCheckWinning, &QPushButton::clicked, this, &TfrmMaim::BitBtnPrintClick);
    if (QBoxLayout* column = ColumnHolding(panel->layout(), DBGridEhTickets)) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(BitBtnCheckWinning);
        row->addWidget(BitBtnPrint);
        column->addLayout(row);
    }
}

void TfrmMaim::BtnOKClick()
{
    checkForm = new TcheckForm(this);
    checkForm->exec();
    delete checkForm;
    checkForm = nullptr;
}

void TfrmMaim::BitBtnPrintClick()
{
    // The print reads the tickets file, not the page on screen, which may be one the main
    // database could not store.
    if (!DataMod || !HasTickets()) {
        prompter().MessageBox(QStringLiteral("Tickets are empty!"), QStringLiteral("Information"),
                              Prompter::Ok, Prompter::Icon::Information);
        return;
    }
    printForm = new TprintForm(this);
    printForm->exec();
    delete printForm;
    printForm = nullptr;
}
