#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QueryModel;
class TDBGridEh;
class TRzBitBtn;
class TRzPageControl;
class QWidget;

// The "Filters Report" window: the rows the last complete filtering pass wrote to
// FilterReport (one per filter, a separator and the totals), with export to HTML, text
// and spreadsheet from the grid's context menu. One instance lives as long as the main
// window; each showing re-reads the table.
class TfilterrepForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TfilterrepForm(QWidget* owner);

    void FormShow();
    void BitBtnCnacelClick();
    void SaveGridToHtmlH1Click();
    void SaveGridToTxtT1Click();
    void SaveToExcel1Click();

    TRzPageControl* RzPageControl1;
    QWidget* TabSheet1;
    TRzBitBtn* BitBtnCnacel;
    TDBGridEh* DBGridEhFBase;
    QueryModel* tmpSource;
    QMenu* editPopupMenu;
    QAction* SaveGridToHtmlH1;
    QAction* SaveGridToTxtT1;
    QAction* SaveToExcel1;

    void setVisible(bool visible) override;

private:
    // The width the grid needs to show every column whole.
    int GridWidth() const;
    // The height the grid needs to show every row.
    int GridHeight() const;
};

// The report window of this run; made on first use, owned by the main window.
TfilterrepForm* FilterReportForm();
extern TfilterrepForm* filterrepForm;
