#pragma once

#include <QDialog>

class TLabel;
class TRzBitBtn;
class TRzComboBox;
class TRzEdit;

// "Create a New Lottery": adds a row to the catalogue for a group and a state or
// country that already has lotteries. It makes no folder and no file; those come when
// the lottery is first chosen and used.
class TNewLotteryForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TNewLotteryForm(QWidget* owner);

    void ComboGroupsChange();
    void RzBitBtn2Click(); // Ok(&S)
    void RzBitBtn3Click(); // Close(&C)

    TLabel* Label2;
    TRzComboBox* ComboGroups;
    TLabel* Label1;
    TRzComboBox* ComboBoxState;
    TLabel* Label3;
    TRzComboBox* RzComboBox2; // From
    TLabel* Label4;
    TRzComboBox* RzComboBox3; // Match
    TLabel* Label5;
    TRzEdit* Edit1; // Name
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* RzBitBtn3;

protected:
    void showEvent(QShowEvent* event) override;
};
