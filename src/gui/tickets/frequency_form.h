#pragma once

#include <QDialog>

class TRzBitBtn;
class TRzMemo;
class TRzPageControl;

// "Numbers Hits": shows the report of how often each digit occurs over the whole
// ticket set, in a read-only text area with a Close button.
class TfrequencyForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrequencyForm(QWidget* owner);

    void BitBtnCloseClick();

    TRzPageControl* RzPageControl1;
    QWidget* TabSheet1;
    TRzMemo* Memo;
    TRzBitBtn* BitBtnClose;
};

extern TfrequencyForm* frequencyForm;
