/*
 * Edits the items of a list box as the lines of a plain-text memo in a modal dialog.
 * EditListAsText builds the dialog, fills the memo with the items joined by newlines, runs it with
 * exec, and on confirmation replaces the list's items with the memo's lines. The dialog itself
 * only records Accepted through its two button handlers, and the global ftexteditForm points at it
 * only while exec runs.
 */
#include "filters/editing/text_editor_form.h"

#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// Set only for the duration of exec in EditListAsText and reset to null right after.
TftexteditForm* ftexteditForm = nullptr;

TftexteditForm::TftexteditForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ftexteditForm"));
    setWindowTitle(QStringLiteral("Text Editor"));
    setFixedSize(421, 285);
    RzPageControl1 = new TRzPageControl(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    RzPageControl1->addTab(TabSheet1, QStringLiteral("Text Editor"));
    textMemo = new TRzMemo(TabSheet1);
    textMemo->setObjectName(QStringLiteral("textMemo"));
    textMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    textMemo->setStyleSheet(QStringLiteral("background-color: %1;").arg(ColorFromTColor(14286847).name()));
    auto* sheet = new QVBoxLayout(TabSheet1);
    sheet->addWidget(textMemo);
    BitBtnOk = new TRzBitBtn(QStringLiteral("Ok(&O)"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnCnacel = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    BitBtnCnacel->setObjectName(QStringLiteral("BitBtnCnacel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCnacel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addLayout(buttons);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TftexteditForm::BitBtnOkClick);
    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &TftexteditForm::BitBtnCnacelClick);
    textMemo->setFocus();
}

void TftexteditForm::BitBtnOkClick()
{
    // EditListAsText reads Accepted after exec returns; the dialog's result code is not consulted.
    Accepted = true;
    accept();
}

void TftexteditForm::BitBtnCnacelClick()
{
    Accepted = false;
    reject();
}

bool EditListAsText(QWidget* owner, TRzListBox* list)
{
    // The QPointer turns null if the dialog is destroyed during exec, so the later reads and the
    // delete never touch a freed object.
    QPointer<TftexteditForm> form = new TftexteditForm(owner);
    ftexteditForm = form;
    form->textMemo->setPlainText(ListItemTexts(list).join(u'\n'));
    form->exec();
    ftexteditForm = nullptr;
    // A dialog destroyed during exec counts as not confirmed, and the list is left as it was.
    const bool accepted = form && form->Accepted;
    if (accepted) {
        // One item per line; an empty memo is an empty list, a final empty line an item.
        const QString text = form->textMemo->toPlainText();
        list->clear();
        // Splitting an empty string would give one empty item, so without this check a cleared
        // memo would leave a single blank entry instead of an empty list.
        if (!text.isEmpty())
            list->addItems(text.split(u'\n'));
    }
    // Deleting a null QPointer does nothing, so a form already destroyed is not freed twice.
    delete form;
    return accepted;
}
