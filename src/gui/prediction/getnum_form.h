#pragma once

#include <QDialog>

class TRzBitBtn;
class TRzMemo;

// "Pick Next Drawing Numbers": shows the digits marked in the trend's Next Drawing row,
// one line per position, to read or copy.
class TgetmnuForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TgetmnuForm(QWidget* owner);

    void RzBitBtn2Click();

    TRzMemo* Memo;
    TRzBitBtn* RzBitBtn2;
};

extern TgetmnuForm* getmnuForm;
