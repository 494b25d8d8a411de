#pragma once

#include "platform/ini_file.h"

#include <array>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <vector>

class QAction;
class QChartView;
class QListWidgetItem;
class QMenu;
class QModelIndex;
class QRadioButton;
class QueryModel;
class PredictionGridModel;
class TDBGridEh;
class TLabel;
class TRzBitBtn;
class TRzCheckList;
class TRzComboBox;
class TRzMemo;
class TRzPageControl;
class TRzToolButton;

// How the trend grid looks: title font and colour, cell font and colour, background.
struct TrendGridLook
{
    QFont titleFont;
    QColor titleColor;
    QFont font;
    QColor fontColor;
    QColor color;
};

// The prediction window: the trend of the chosen drawings per position with the marks
// for the next drawing, the digits predicted for the next drawing from the newest
// drawings, and a back-test of that prediction over the range. Modal; its opener
// deletes it. Its settings live in the program folder's "Current_Set.ini".
class TPredictionForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TPredictionForm(QWidget* owner);
    ~TPredictionForm() override;

    void FormShow();
    void FormClose();
    void LoadDrawingLabels();
    void RzPageControlChange();
    void fromComboBoxChange();
    void digitRadioButtonClick();
    void signRadioButtonClick();
    void signComboBoxChange();
    void setSpeedButtonClick();
    void expSpeedButtonClick();
    void SaveGridToHtmlH1Click();
    void SaveGridToTxtT1Click();
    void SaveToExcel1Click();

    // The trend grid and its Next Drawing marks.
    void FillDrawingsTrend();
    void seposCheckListChange();
    void distributingDBGridEhCellClick(const QModelIndex& index);
    void getnumSpeedButtonClick();
    void PickNestDrawingNumbers1Click();
    void ClearNextDrawingsNumbers1Click();
    void addRzBitBtnClick();

    // Predict or verify, by the action button's caption.
    void BitBtnBuildClick();
    void FillCorrectCountSummary(TDBGridEh* grid, QChartView* chart, const QString& title, int countField);

    // The trend grid's fonts and colours (the "Drawings Display" dialog's subject).
    TrendGridLook TrendLook() const;
    void ApplyTrendLook(const TrendGridLook& look);
    // The marks file of the current lottery.
    static QString MarksFile();

    TLabel* Label1;
    TRzComboBox* fromComboBox;
    TLabel* Label2;
    TRzComboBox* toComboBox;
    TLabel* LabelTotal;
    TLabel* Label3;
    TRzComboBox* formulaComboBox;
    TLabel* Label4;
    TRzComboBox* precountComboBox;
    TRzBitBtn* BitBtnBuild;
    TRzPageControl* RzPageControl;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    TDBGridEh* distributingDBGridEh;
    TRzToolButton* setSpeedButton;
    TRzToolButton* expSpeedButton;
    TRzToolButton* getnumSpeedButton;
    QRadioButton* digitRadioButton;
    QRadioButton* signRadioButton;
    TRzComboBox* signComboBox;
    TRzMemo* RzMemo;
    QChartView* comChart2;
    TDBGridEh* validationDBGridEh;
    TDBGridEh* DBGridEh1;
    TLabel* Label5;
    TRzCheckList* seposCheckList;
    TRzBitBtn* addRzBitBtn;
    QMenu* editPopupMenu;
    QAction* SaveGridToHtmlH1;
    QAction* SaveGridToTxtT1;
    QAction* SaveToExcel1;
    QAction* PickNestDrawingNumbers1;
    QAction* ClearNextDrawingsNumbers1;
    IniFile RzRegIniFile;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BuildTopBar(class QVBoxLayout* layout);
    void BuildPages(class QVBoxLayout* layout);
    void BuildBottomBar(class QVBoxLayout* layout);
    void FillPositions();
    void RebuildTrendPositions();
    void LayOutTrendColumns();
    void ExportFocusedGrid(int kind);
    void PredictRun();
    void VerificationRun();
    void OpenValidation();
    void SetValidationWidths();
    QStringList MemoLines() const;
    QStringList NextDrawingCells() const;
    bool SignMode() const;

    QueryModel* m_trendQuery = nullptr;
    QueryModel* m_validationQuery = nullptr;
    QueryModel* m_tmpQuery = nullptr;
    PredictionGridModel* m_trendModel = nullptr;
    // The three grids in creation order, which the export commands walk.
    std::array<TDBGridEh*, 3> m_grids{};
    QColor m_titleColor;
    bool m_shown = false;
    bool m_closed = false;
};

// The prediction window while its command runs.
extern TPredictionForm* PredictionForm;
// The 1-based positions ticked in the trend's position list, in list order.
extern std::vector<int> g_TrendPositions;
