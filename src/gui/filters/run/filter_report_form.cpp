/*
 * Shows the FilterReport table in a grid inside a stay-on-top dialog and exports it. The grid
 * reads through a QueryModel over DataMod->filterrepQuery. Each time the window goes from hidden
 * to shown, setVisible runs FormShow to reopen that query, sizes the columns, grows and centres
 * the window around the grid, then scrolls to the last row. The grid's context menu offers three
 * exports, each passing the grid to ExportGridToFile. FilterReportForm creates the single instance
 * on demand under the main window and clears the global when it is destroyed.
 */
#include "filters/run/filter_report_form.h"

#include "app/data_module.h"
#include "app/main_window.h"
#include "common/grid_export.h"
#include "common/grid_export_view.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

// The single shared instance; the destroyed connection in FilterReportForm resets it to null.
TfilterrepForm* filterrepForm = nullptr;

TfilterrepForm::TfilterrepForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("filterrepForm"));
    setWindowTitle(QStringLiteral("Filters Report"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(369, 382);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    RzPageControl1 = new TRzPageControl(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = new QWidget(RzPageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    RzPageControl1->addTab(TabSheet1, QStringLiteral("Filters Report"));
    BitBtnCnacel = new TRzBitBtn(QStringLiteral("Close"), this);
    BitBtnCnacel->setObjectName(QStringLiteral("BitBtnCnacel"));

    DBGridEhFBase = new TDBGridEh(TabSheet1);
    DBGridEhFBase->setObjectName(QStringLiteral("DBGridEhFBase"));
    DBGridEhFBase->setToolTip(QStringLiteral("Filters"));
    DBGridEhFBase->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEhFBase->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEhFBase->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGridEhFBase->horizontalHeader()->setStretchLastSection(true);
    DBGridEhFBase->setStyleSheet(
        QStringLiteral("QTableView { background-color: %1; color: %2; font-weight: bold; }")
            .arg(ColorFromTColor(14286847).name(), ColorFromTColor(17919).name()));
    page->addWidget(DBGridEhFBase);
    // Without DataMod the grid gets no model, FormShow returns at once, and the window opens
    // empty.
    tmpSource = DataMod ? new QueryModel(DataMod->filterrepQuery, this) : nullptr;
    if (tmpSource)
        tmpSource->setObjectName(QStringLiteral("tmpSource"));
    DBGridEhFBase->setModel(tmpSource);

    editPopupMenu = new QMenu(this);
    editPopupMenu->setObjectName(QStringLiteral("editPopupMenu"));
    SaveGridToHtmlH1 = editPopupMenu->addAction(QStringLiteral("Save To Html"));
    SaveGridToHtmlH1->setObjectName(QStringLiteral("SaveGridToHtmlH1"));
    SaveGridToTxtT1 = editPopupMenu->addAction(QStringLiteral("Save To Txt"));
    SaveGridToTxtT1->setObjectName(QStringLiteral("SaveGridToTxtT1"));
    SaveToExcel1 = editPopupMenu->addAction(QStringLiteral("Save To Excel"));
    SaveToExcel1->setObjectName(QStringLiteral("SaveToExcel1"));
    DBGridEhFBase->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectCommand(DBGridEhFBase, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The request position is in viewport coordinates, so it is mapped from the viewport
        // rather than from the grid itself.
        editPopupMenu->popup(DBGridEhFBase->viewport()->mapToGlobal(at));
    });

    layout->addWidget(RzPageControl1, 1);
    layout->addWidget(BitBtnCnacel, 0, Qt::AlignRight);

    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &TfilterrepForm::BitBtnCnacelClick);
    ConnectCommand(SaveGridToHtmlH1, &QAction::triggered, this, &TfilterrepForm::SaveGridToHtmlH1Click);
    ConnectCommand(SaveGridToTxtT1, &QAction::triggered, this, &TfilterrepForm::SaveGridToTxtT1Click);
    ConnectCommand(SaveToExcel1, &QAction::triggered, this, &TfilterrepForm::SaveToExcel1Click);
}

void TfilterrepForm::setVisible(bool visible)
{
    // Only a change from hidden to shown triggers the refresh; setVisible(true) on a window that
    // is already visible skips it.
    if (visible && !isVisible()) {
        // The show handler runs each time the window is about to appear, before it does.
        RunReportingErrors([this] { FormShow(); });
        // Filter names are long in this desktop's fonts: the columns take their contents'
        // width and the window grows to show them, within the screen, sized and placed
        // before it is shown; the user can resize it further.
        DBGridEhFBase->resizeColumnsToContents();
        // The report ends with the totals of the pass, what the player looks for first:
        // the window is made tall enough for every row, as far as the screen allows.
        ensurePolished();
        // The height of everything except the grid (tabs, button, margins) as the layout would
        // give it. Adding GridHeight to it gives a window height that shows every row.
        const int besideGrid = sizeHint().height() - DBGridEhFBase->sizeHint().height();
        // Example: a grid 500 wide and 600 tall, with 60 pixels besides the grid, asks for 540 by
        // 660. The designed 369 by 382 stays the minimum.
        FitAndCentre(this, QSize(369, 382).expandedTo(QSize(GridWidth() + 40, besideGrid + GridHeight())),
                     parentWidget());
    }
    QDialog::setVisible(visible);
    if (visible) {
        DBGridEhFBase->setFocus();
        // A report longer than the screen opens with its totals in sight all the same.
        if (QLayout* all = layout())
            all->activate();
        // A missing or empty model gives zero rows and no scroll. Otherwise the row at rows - 1 is
        // brought into view.
        if (const int rows = DBGridEhFBase->model() ? DBGridEhFBase->model()->rowCount() : 0)
            DBGridEhFBase->scrollTo(DBGridEhFBase->model()->index(rows - 1, 0));
    }
}

int TfilterrepForm::GridHeight() const
{
    const QHeaderView* rows = DBGridEhFBase->verticalHeader();
    // The vertical header's length is the sum of all row heights, so the result is the header row,
    // every data row and the frame on both sides.
    return DBGridEhFBase->horizontalHeader()->sizeHint().height() + rows->length() +
           2 * DBGridEhFBase->frameWidth();
}

int TfilterrepForm::GridWidth() const
{
    const QHeaderView* header = DBGridEhFBase->horizontalHeader();
    // The vertical scroll bar's width is always added, so the columns stay whole even when the bar
    // is shown.
    return header->length() + DBGridEhFBase->verticalHeader()->width() + 2 * DBGridEhFBase->frameWidth() +
           DBGridEhFBase->verticalScrollBar()->sizeHint().width();
}

void TfilterrepForm::FormShow()
{
    if (!DataMod)
        return;
    Query* q = DataMod->filterrepQuery;
    // Closing first makes the reopened query read the table again instead of keeping the previous
    // pass's rows.
    q->Close();
    q->SetSQL(QStringLiteral("select * from FilterReport"));
    q->Open();
    q->First();
}

void TfilterrepForm::BitBtnCnacelClick()
{
    close();
}

void TfilterrepForm::SaveGridToHtmlH1Click()
{
    // All three exports pass the same arguments except the format.
    ExportGridToFile(DBGridEhFBase, true, ExportHtml);
}

void TfilterrepForm::SaveGridToTxtT1Click()
{
    ExportGridToFile(DBGridEhFBase, true, ExportText);
}

void TfilterrepForm::SaveToExcel1Click()
{
    ExportGridToFile(DBGridEhFBase, true, ExportSpreadsheet);
}

TfilterrepForm* FilterReportForm()
{
    if (!filterrepForm) {
        // The main window is the parent, so the dialog lives until that window deletes it.
        filterrepForm = new TfilterrepForm(frmMaim);
        // no handler: cannot throw
        QObject::connect(filterrepForm, &QObject::destroyed, [] { filterrepForm = nullptr; });
    }
    return filterrepForm;
}
