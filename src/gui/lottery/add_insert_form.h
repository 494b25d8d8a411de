#pragma once

#include <QDialog>

class QDateEdit;
class TLabel;
class TRzBitBtn;
class TRzEdit;

// "Add Drawings": the date and the numbers of a new drawing. Ok takes them when the
// numbers fit the current lottery (Accepted 1); Close leaves Accepted 0.
class TAddInsertForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TAddInsertForm(QWidget* owner);

    void FormShow();
    void RzBitBtn2Click();
    void RzBitBtn3Click();

    int Accepted = 0;
    QWidget* TabSheet1;
    QDateEdit* RzDateTimePicker1;
    TLabel* Label2;
    TRzEdit* RzEdit1;
    TLabel* Label3;
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* RzBitBtn3;

protected:
    void showEvent(QShowEvent* event) override;
};
