/*
 * A fixed-size dialog with one bold, coloured text box and an Ok button that closes it. The
 * prediction window fills the text box before running it, then deletes it.
 */
#include "prediction/getnum_form.h"

#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TgetmnuForm* getmnuForm = nullptr;

TgetmnuForm::TgetmnuForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("getmnuForm"));
    setWindowTitle(QStringLiteral("Pick Next Drawing Numbers"));
    auto* layout = new QVBoxLayout(this);
    Memo = new TRzMemo(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setStyleSheet(QStringLiteral("QPlainTextEdit { font-weight: bold; color: %1; }")
                            .arg(ColorFromTColor(17919).name()));
    layout->addWidget(Memo);
    auto* buttons = new QHBoxLayout;
    RzBitBtn2 = new TRzBitBtn(QStringLiteral("Ok(&S)"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn2);
    layout->addLayout(buttons);
    setFixedSize(420, 200);
    // Centred over its owner, whole on the screen, before it is first shown.
    CentreOnScreen(this, owner);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TgetmnuForm::RzBitBtn2Click);
}

void TgetmnuForm::RzBitBtn2Click()
{
    close();
}
