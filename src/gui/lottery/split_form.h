#pragma once

#include <QDialog>

class TLabel;
class TRzBitBtn;
class TRzComboBox;

// "Split Drawings": the weekday whose drawings alone stay in the history. Ok asks
// for confirmation first (Accepted 1 on Yes); Close leaves Accepted 0.
class TSplitForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TSplitForm(QWidget* owner);

    void RzBitBtn2Click();
    void RzBitBtn3Click();

    int Accepted = 0;
    TLabel* Label1;
    TRzComboBox* SplitRzComboBox;
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* RzBitBtn3;
};
