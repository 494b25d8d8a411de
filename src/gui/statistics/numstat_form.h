#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QRadioButton;
class QueryModel;
class TDBGridEh;
class TRzBitBtn;
class TRzCheckBox;
class TRzPageControl;
class TRzPanel;
class TRzToolButton;
struct CombinationStatOptions;

// The "Tickets Numbers Statistics" window: counts how many tickets of the tickets file
// hold each run of one, two or three neighbouring digits and lists every combination
// with its count and share from nsStat. Its choices live in the lottery's
// "Current_Set.ini", read when it is shown and written when it closes.
class TnumstatForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TnumstatForm(QWidget* owner);

    void FormShow();
    void FormClose();
    void statBitBtnClick();
    void onlyCheckBoxClick();
    void SaveGridToHtmlH1Click();
    void SaveGridToTxtT1Click();
    void SaveToExcel1Click();
    void RzBitBtn3Click();

    // The choices as the controls show them.
    CombinationStatOptions Options() const;

    TRzPanel* RzPanel1;
    QLabel* Image1;
    TRzBitBtn* statBitBtn;
    TRzToolButton* MenuButtonOne;
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* RzBitBtn3;
    TRzPageControl* RzPageControl1;
    QWidget* TabSheet1;
    TRzPanel* RzPanel2;
    QRadioButton* nsRadioButton1;
    QRadioButton* nsRadioButton2;
    QRadioButton* nsRadioButton3;
    TRzCheckBox* onlyCheckBox;
    TDBGridEh* nsDBGridEh;
    QMenu* editPopupMenu;
    QAction* SaveGridToHtmlH1;
    QAction* SaveGridToTxtT1;
    QAction* SaveToExcel1;
    QAction* N1;
    QAction* Clear1;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetColumnLayout();
    void ReopenResults(bool onlyAppeared);

    QueryModel* m_model = nullptr;
    bool m_shown = false;
    bool m_closed = false;
};

// The window while its command runs.
extern TnumstatForm* numstatForm;
