#pragma once

#include "filters/editing/assistant_measure.h"

#include <memory>
#include <QDialog>
#include <vector>

class QChartView;
class QPrinter;
class QueryModel;
class QStandardItemModel;
class TDBGridEh;
class TLabel;
class TRzBitBtn;
class TRzCheckList;
class TRzComboBox;
class TRzEdit;
class TRzToolButton;
struct FiltersAssistantRequest;

// The "Filters Assistant": charts one filter measure over a From/To range of the
// current lottery's drawings, as bars of value frequencies or a line of the value per
// drawing, lists the values in a table and proposes the condition from the smallest to
// the largest value. The proposal goes back to the opener in g_AssistantDefaultValue:
// it is emptied when the window opens; "Default Value (&S)" hands over the one shown,
// "Close(&C)" empties it, and the toolbar's Close or the close box leave the last
// proposal of this opening in place.
class TassistantfilterForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TassistantfilterForm(QWidget* owner);
    ~TassistantfilterForm() override;

    // What to chart: a filter kind (1 to 56) or a digit place (100 to 103). Set by the
    // opener before showing.
    int FilterTag = 0;
    // The choices of the advanced editor that opened the assistant, if one did.
    AssistantEditorSettings EditorSettings;

    void FormShow();
    void fromComboBoxChange();
    void seposCheckListChange();
    void RefreshAssistantCharts();
    void RzToolButtonBarClick();
    void RzToolButtonLineClick();
    void BtnLeftClick();
    void BtnRightClick();
    void BtnSaveClick();
    void BtnPrintClick();
    void BtnHelpClick();
    void BtnCancelClick();
    void BitBtnOkDefaultClick();
    void BitBtnCnacelClick();

    // The printer "Print" prints on; the system's default until changed.
    QPrinter* Printer();

    TRzToolButton* BtnSave;
    TRzToolButton* BtnPrint;
    TRzToolButton* BtnLeft;
    TRzToolButton* BtnRight;
    TRzToolButton* RzToolButtonBar;
    TRzToolButton* RzToolButtonLine;
    TRzToolButton* BtnHelp;
    TRzToolButton* BtnCancel;
    TRzComboBox* fromComboBox;
    TRzComboBox* toComboBox;
    TLabel* Label;
    TLabel* Label3;
    TRzCheckList* seposCheckList;
    TDBGridEh* DBGridEhdrawings;
    TDBGridEh* DBGridEhFBase;
    QChartView* Chart;
    QChartView* Chart2;
    TRzEdit* EditDefaultValue;
    TRzBitBtn* BitBtnOkDefault;
    TRzBitBtn* BitBtnCnacel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QChartView* VisibleChart() const;
    void RebuildPositions();
    void FinishRefresh();

    QueryModel* m_drawingsModel;
    QStandardItemModel* m_valuesModel;
    std::unique_ptr<QPrinter> m_printer;
    bool m_shown = false;
};

// The window while it is open (null otherwise).
extern TassistantfilterForm* assistantfilterForm;
// The positions the assistant's measure looks at: the ticked items of its list.
extern std::vector<int> g_AssistantPositions;

// Creates the assistant over owner as the request says (positions, kind, caption
// suffix, editor choices), shows it modally and destroys it.
void RunAssistantFilterForm(QWidget* owner, const FiltersAssistantRequest& request);
