#pragma once

#include <QDialog>

class QMenu;
class QAction;
class QueryModel;
class TDBGridEh;
class TLabel;
class TRzComboBox;
class TRzEdit;
class TRzMemo;
class TRzPageControl;
class TRzToolButton;

// The "Check Winning" window: every ticket of the tickets file is checked against one
// drawing of the history for one bet type; the winners are listed from CheckWinning,
// which keeps them until the next check or a Clear.
class TcheckForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TcheckForm(QWidget* owner);

    void FormShow();
    void fromComboBoxChange();
    void winfhRzComboBoxChange();
    void BtnPostClick();
    void CheckTickets();
    void Clear1Click();
    void SaveGridToHtmlH1Click();
    void SaveGridToTxtT1Click();
    void SaveToExcel1Click();
    void BtnCancelClick();

    TLabel* Label1;
    TRzComboBox* fromComboBox;
    TLabel* Label2;
    TRzEdit* winRzEdit;
    TLabel* Label3;
    TRzComboBox* winfhRzComboBox;
    TRzToolButton* BtnPost;
    TRzToolButton* BtnHelp;
    TRzToolButton* BtnCancel;
    TRzPageControl* RzPageControl1;
    QWidget* winTabSheet;
    TDBGridEh* checkDBGridEh;
    TRzMemo* MemInfo;
    QMenu* editPopupMenu;
    QAction* SaveGridToHtmlH1;
    QAction* SaveGridToTxtT1;
    QAction* SaveToExcel1;
    QAction* Clear1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ExportGrid(int kind);
    void ReopenResults();

    QueryModel* m_model = nullptr;
    bool m_shown = false;
};

// The check window while its command runs.
extern TcheckForm* checkForm;
