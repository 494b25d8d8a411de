/*
 * Builds the Numbers Hits dialog: one tab holding a memo for the report, and a Close button,
 * centred on the owner when there is one. Nothing in the dialog writes Memo's text; it only lays
 * the report out and shows it.
 */
#include "tickets/frequency_form.h"

#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfrequencyForm* frequencyForm = nullptr;

TfrequencyForm::TfrequencyForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frequencyForm"));
    setWindowTitle(QStringLiteral("Numbers Hits"));
    // Resizable by a size grip, starting at 520 by 400.
    setSizeGripEnabled(true);
    resize(520, 400);
    auto* rows = new QVBoxLayout(this);
    RzPageControl1 = new TRzPageControl(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = new QWidget(RzPageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* page = new QVBoxLayout(TabSheet1);
    Memo = new TRzMemo(TabSheet1);
    Memo->setObjectName(QStringLiteral("Memo"));
    // No wrapping and both scroll bars always shown, so report lines keep their columns and wide
    // lines scroll sideways.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    page->addWidget(Memo);
    RzPageControl1->addTab(TabSheet1, QStringLiteral("Numbers Hits"));
    // Stretch 1 gives the page control every bit of height the button row does not take.
    rows->addWidget(RzPageControl1, 1);
    auto* buttons = new QHBoxLayout;
    BitBtnClose = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtnClose);
    rows->addLayout(buttons);
    ConnectCommand(BitBtnClose, &QPushButton::clicked, this, &TfrequencyForm::BitBtnCloseClick);
    // Centred on the main window.
    if (owner)
        move(owner->geometry().center() - rect().center());
}

void TfrequencyForm::BitBtnCloseClick()
{
    close();
}
