#pragma once

#include <QDialog>

class TRzBitBtn;
class TRzComboBox;
class TLabel;

// "Goto Specify Page": picks a page of the tickets file from a list. Accepted is 1
// after OK and 0 after Cancel or closing by the frame.
class TgotoForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TgotoForm(QWidget* owner);

    void BitBtnOkClick();
    void BitBtnCnacelClick();

    int Accepted = 0;
    TLabel* Label1;
    TRzComboBox* ComboPage;
    TRzBitBtn* BitBtnOk;
    TRzBitBtn* BitBtnCnacel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
