#pragma once

#include "platform/ini_file.h"
#include "tickets/bonus_numbers.h"

#include <QDialog>

class QWidget;
class TLabel;
class TRzBitBtn;
class TRzCheckBox;
class TRzComboBox;
class TRzEdit;
class TRzPageControl;

// "Add Bonus Numbers": the bonus number list, how many of them each ticket gets and
// whether they are drawn at random or every combination makes a ticket. Accepted is 1
// after an OK the settings allow; every close stores the settings in section "AddBouns"
// of the lottery's state file.
class TbounsForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TbounsForm(QWidget* owner);

    void RzBitBtn1Click();
    void RzBitBtn3Click();
    // The combinations of the dialog's list and count.
    BonusCombinations BuildBonusCombinations() const;
    // Rewrites the tickets file with the dialog's settings.
    void AddBonusToTickets();
    // The dialog's settings as the rewrite takes them.
    BonusParams Params() const;

    int Accepted = 0;
    TRzPageControl* RzPageControl1;
    QWidget* TabSheet1;
    TLabel* Label3;
    TRzComboBox* RzComboBox1;
    TLabel* Label1;
    TRzEdit* RzEdit1;
    TLabel* Label2;
    TRzCheckBox* RzCheckBox1;
    TRzBitBtn* RzBitBtn1;
    TRzBitBtn* RzBitBtn3;
    IniFile RzRegIniFile;

    void done(int result) override;

private:
    void FormClose();
};

extern TbounsForm* bounsForm;
