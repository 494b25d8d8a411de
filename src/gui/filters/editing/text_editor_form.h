#pragma once

#include <QDialog>

class TRzBitBtn;
class TRzListBox;
class TRzMemo;
class TRzPageControl;

// The "Text Editor" dialog: shows a condition list as the lines of a memo so that the
// whole list can be edited as plain text. It only says whether it was confirmed; the
// opener copies the lines back.
class TftexteditForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TftexteditForm(QWidget* owner);

    void BitBtnOkClick();
    void BitBtnCnacelClick();

    TRzPageControl* RzPageControl1;
    QWidget* TabSheet1;
    TRzBitBtn* BitBtnOk;
    TRzBitBtn* BitBtnCnacel;
    TRzMemo* textMemo;
    bool Accepted = false;
};

// The dialog while it is open (null otherwise).
extern TftexteditForm* ftexteditForm;

// Opens the dialog over owner on the list's items, one per line; when it is confirmed
// the list takes the memo's lines (empty lines included). True when confirmed.
bool EditListAsText(QWidget* owner, TRzListBox* list);
