#include "tickets/goto_form.h"

#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TgotoForm::TgotoForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("gotoForm"));
    setWindowTitle(QStringLiteral("Goto Specify Page"));
    auto* rows = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    Label1 = new TLabel(QStringLiteral("Specify Page:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboPage = new TRzComboBox(this);
    ComboPage->setObjectName(QStringLiteral("ComboPage"));
    ComboPage->setEditable(false);
    ComboPage->setMaxVisibleItems(15);
    ComboPage->installEventFilter(this);
    line->addWidget(Label1);
    line->addWidget(ComboPage, 1);
    rows->addLayout(line);
    auto* buttons = new QHBoxLayout;
    BitBtnOk = new TRzBitBtn(QStringLiteral("Ok(&O)"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnCnacel = new TRzBitBtn(QStringLiteral("Cancel(&C)"), this);
    BitBtnCnacel->setObjectName(QStringLiteral("BitBtnCnacel"));
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCnacel);
    rows->addLayout(buttons);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TgotoForm::BitBtnOkClick);
    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &TgotoForm::BitBtnCnacelClick);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TgotoForm::BitBtnOkClick()
{
    Accepted = 1;
    accept();
}

void TgotoForm::BitBtnCnacelClick()
{
    Accepted = 0;
    reject();
}

bool TgotoForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the page list presses OK.
    if (watched == ComboPage && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtnOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
