#pragma once

#include <QDialog>

class QGroupBox;
class QTimer;
class TLabel;
class TRzBitBtn;
class TRzComboBox;

// "Drawings Update": downloads the current lottery's whole drawing history from the
// chosen host and puts it in place of the local one, then tells how many drawings it
// added. The download starts a moment after Update, so the wait message shows first;
// while it runs, Close reads "Cancel" and stops it, keeping the history.
class TupdateForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TupdateForm(QWidget* owner);

    void RzBitBtn1Click();
    void Timer1Timer();
    void BitBtnOkClick();

    // Drawings in the history before the download; set by the opener.
    int DrawingsBefore = 0;

    QGroupBox* GroupBox1;
    TLabel* Label1;
    TLabel* Label2;
    TRzComboBox* RzComboBox;
    TRzBitBtn* RzBitBtn1;
    TRzBitBtn* BitBtnOk;
    QTimer* Timer1;

public slots:
    // While a download runs, asks it to stop instead, so the dialog never closes under it.
    void reject() override;

private:
    void Download();
    bool m_downloading = false;
    bool m_cancelRequested = false;
};

// The update dialog while one is open.
extern TupdateForm* updateForm;
