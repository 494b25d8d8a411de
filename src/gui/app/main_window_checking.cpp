// The main window's commands that open the winnings check and the print window.
#include "app/data_module.h"
#include "app/main_window.h"
#include "checking/check_form.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "printing/print_form.h"
#include "widgets/control_kit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>

namespace {

// The box layout that holds the widget, searched from the given layout down.
QBoxLayout* LayoutHolding(QLayout* layout, QWidget* widget)
{
    if (!layout)
        return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

} // namespace

void TfrmMaim::BuildCheckingCommands()
{
    CheckWinning1 = MnuTickets->addAction(QStringLiteral("Check Winning"));
    CheckWinning1->setObjectName(QStringLiteral("CheckWinning1"));
    connect(CheckWinning1, &QAction::triggered, this, &TfrmMaim::BtnOKClick);
    PrintTickets1 = MnuTickets->addAction(QStringLiteral("Print Tickets"));
    PrintTickets1->setObjectName(QStringLiteral("PrintTickets1"));
    connect(PrintTickets1, &QAction::triggered, this, &TfrmMaim::BitBtnPrintClick);

    BtnOK = new TRzToolButton(TbrMain);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setText(QStringLiteral("Check Win"));
    SetHint(BtnOK, QStringLiteral("Check Winnings"));
    TbrMain->addWidget(BtnOK);
    connect(BtnOK, &QToolButton::clicked, this, &TfrmMaim::BtnOKClick);
    BtnPrint = new TRzToolButton(TbrMain);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnPrint->setText(QStringLiteral("Print"));
    SetHint(BtnPrint, QStringLiteral("Print Tickets"));
    TbrMain->addWidget(BtnPrint);
    connect(BtnPrint, &QToolButton::clicked, this, &TfrmMaim::BitBtnPrintClick);

    // The two buttons under the tickets page.
    QWidget* panel = DBGridEhTickets->parentWidget();
    RzBitBtn5 = new TRzBitBtn(QStringLiteral("Check Win"), panel);
    RzBitBtn5->setObjectName(QStringLiteral("RzBitBtn5"));
    SetHint(RzBitBtn5, QStringLiteral("Check Win"));
    connect(RzBitBtn5, &QPushButton::clicked, this, &TfrmMaim::BtnOKClick);
    BitBtnPrint = new TRzBitBtn(QStringLiteral("Print Tickets >>"), panel);
    BitBtnPrint->setObjectName(QStringLiteral("BitBtnPrint"));
    connect(BitBtnPrint, &QPushButton::clicked, this, &TfrmMaim::BitBtnPrintClick);
    if (QBoxLayout* column = LayoutHolding(panel->layout(), DBGridEhTickets)) {
        auto* row = new QHBoxLayout;
        row->addWidget(RzBitBtn5);
        row->addWidget(BitBtnPrint);
        row->addStretch(1);
        column->insertLayout(column->indexOf(DBGridEhTickets) + 1, row);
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
    if (!DataMod || DataMod->QueTickets->RecordCount() == 0) {
        prompter().MessageBox(QStringLiteral("Tickets is emptry!"), QStringLiteral("Information"), Prompter::Ok,
                              Prompter::Icon::Information);
        return;
    }
    printForm = new TprintForm(this);
    printForm->exec();
    delete printForm;
    printForm = nullptr;
}
