#pragma once

#include <QDialog>

class TLabel;
class TRzBitBtn;
class TRzListBox;

// "Format Export...": writes the whole ticket set as a text file of one line per
// ticket in the format picked from the list. The dialog stays open after an export so
// the user can export again in another format.
class TforexpForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TforexpForm(QWidget* owner);

    void FormShow();
    void RzBitBtn2Click();
    void RzBitBtn3Click();

    TLabel* LabelTotal;
    TRzListBox* RzListBox;
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* RzBitBtn3;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TforexpForm* forexpForm;
