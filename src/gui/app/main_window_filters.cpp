// The main window's filter panel: the filter grids over the Filters table, their menu
// commands, and the start of a filtering run with its report and clean-up.
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/progress_form.h"
#include "filters/editing/condition_editor_launch.h"
#include "filters/editing/filters_grid_model.h"
#include "filters/run/filter_compiler.h"
#include "filters/run/filter_report_form.h"
#include "filters/run/filtering_form.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/query_model.h"
#include "platform/sql_connection.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_rewrites.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QString kBaseRows = QStringLiteral("Select * from Filters where Condition_Type = '1'");
const QString kAdvancedRows =
    QStringLiteral("Select * from Filters where Condition_Type = '2' or Condition_Type = '3'");
constexpr int kCheckedColumn = 1; // Filters columns keep their order: every copy goes by position

// Fields shown by the filter grids, with their titles and widths on the first two pages
// and on "Advanced 2"; every other field stays hidden.
struct GridColumn
{
    const char* field;
    const char* title;
    const char* title2;
    int width;
    int width2;
};
constexpr GridColumn kGridColumns[] = {
    {"ID", "ID", "ID", 20, 20},
    {"Checked", "Checked", "Check", 48, 34},
    {"Condition_Caption", "Filter Name", "Filter Name", 93, 121},
    {"Condition", "Condition", "Condition", 70, 87},
    {"IncludePos", "Positions", "Positions", 60, 60},
};

// "Advanced 2" shows the same rows under its own, shorter tick column title.
class SecondPageTitles final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            for (const GridColumn& col : kGridColumns)
                if (QIdentityProxyModel::headerData(section, orientation, role).toString() ==
                    QLatin1String(col.title))
                    return QString::fromLatin1(col.title2);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// The focused cell of a filter grid stands out on its own sky-blue brush (the old
// colour number 15780518, blue in its high byte), over the selection's highlight.
class FocusedFilterCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_HasFocus))
            return;
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = ColorFromTColor(kFocusedCellColor);
    }

private:
    static constexpr int kFocusedCellColor = 15780518;
};

// The height of a row holding one line of text: the cell's text line and the margins its
// delegate puts around it, and room for the tick box.
int OneLineRowHeight(const QTableView* grid)
{
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
    option.text = QStringLiteral("Filter Name");
    const int text =
        grid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), grid).height();
    return std::max(text, grid->fontMetrics().height() + 2);
}

TDBGridEh* MakeFilterGrid(QWidget* page, const QString& name, bool white)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new TDBGridEh(page);
    grid->setObjectName(name);
    grid->setItemDelegate(new FocusedFilterCellDelegate(grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // One line per filter, so a page shows as many filters as its height allows.
    grid->setWordWrap(false);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(OneLineRowHeight(grid));
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Asks for room for all its rows: the window's other panels keep the height they need
    // and the grid takes the rest.
    grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    SetHint(grid, QStringLiteral("Filters"));
    if (!white)
        grid->setStyleSheet(
            QStringLiteral("QTableView { background-color: %1; }").arg(ColorFromTColor(14286847).name()));
    layout->addWidget(grid);
    return grid;
}

} // namespace

void TfrmMaim::BuildFiltersPanel(QWidget* parent, QVBoxLayout* into)
{
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("  Setup 2: Filter."), parent), 1);
    MenuButtonTwo = new TRzToolButton(parent);
    MenuButtonTwo->setObjectName(QStringLiteral("MenuButtonTwo"));
    MenuButtonTwo->setText(QStringLiteral("Menu"));
    MenuButtonTwo->setPopupMode(QToolButton::InstantPopup);
    header->addWidget(MenuButtonTwo);
    into->addLayout(header);

    RzPageControl2 = new TRzPageControl(parent);
    RzPageControl2->setObjectName(QStringLiteral("RzPageControl2"));
    TabSheet4 = new QWidget(RzPageControl2);
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    TabSheet5 = new QWidget(RzPageControl2);
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    TabSheet6 = new QWidget(RzPageControl2);
    TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
    DBGridEhFBase = MakeFilterGrid(TabSheet4, QStringLiteral("DBGridEhFBase"), false);
    DBGridEhAdv1 = MakeFilterGrid(TabSheet5, QStringLiteral("DBGridEhAdv1"), false);
    DBGridEhAdv2 = MakeFilterGrid(TabSheet6, QStringLiteral("DBGridEhAdv2"), true);
    RzPageControl2->addTab(TabSheet4, QStringLiteral("Base Filters"));
    RzPageControl2->addTab(TabSheet5, QStringLiteral("Advanced Filters"));
    RzPageControl2->addTab(TabSheet6, QStringLiteral("Advanced 2"));
    ConnectCommand(RzPageControl2, &QTabWidget::currentChanged, this, [this] { RzPageControl2Change(); });
    // Room for a useful number of filter rows whatever the generator panel takes.
    RzPageControl2->setMinimumHeight(9 * RzPageControl2->fontMetrics().height());
    into->addWidget(RzPageControl2, 1);

    auto* logic = new QHBoxLayout;
    logic->addWidget(new QLabel(QStringLiteral("Logical Condition:"), parent));
    ComboRight = new TRzComboBox(parent);
    ComboRight->setObjectName(QStringLiteral("ComboRight"));
    ComboRight->setEditable(true);
    ComboRight->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
    ComboRight->setCurrentIndex(0);
    SetHint(ComboRight, QStringLiteral("Format: N1-N2 N3"));
    logic->addWidget(ComboRight, 1);
    BitBtnFiltering = new TRzBitBtn(QStringLiteral("Start Filtering  >>"), parent);
    BitBtnFiltering->setObjectName(QStringLiteral("BitBtnFiltering"));
    SetHint(BitBtnFiltering, QStringLiteral("Click Here Filtering Now"));
    logic->addWidget(BitBtnFiltering);
    into->addLayout(logic);
    ConnectCommand(BitBtnFiltering, &QPushButton::clicked, this, &TfrmMaim::BitBtnFilteringClick);

    // The filter menu: the grids' context menu and the panel's "Menu" button.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             void (TfrmMaim::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        ConnectCommand(a, &QAction::triggered, this, handler);
        return a;
    };
    SelectAllFilters1 = item(PopupMenu2, "SelectAllFilters1", QStringLiteral("Select All Filters"),
                             &TfrmMaim::SelectAllFilters1Click);
    UnselectAllFilters1 = item(PopupMenu2, "UnselectAllFilters1", QStringLiteral("Unselect All Filters"),
                               &TfrmMaim::UnselectAllFilters1Click);
    PopupMenu2->addSeparator();
    ClearFiltersValue1 = item(PopupMenu2, "ClearFiltersValue1", QStringLiteral("Clear All Filter Conditions"),
                              &TfrmMaim::ClearFiltersValue1Click);
    AddDefaultConditionItems(PopupMenu2);
    ConnectCommand(PopupMenu2, &QMenu::aboutToShow, this, &TfrmMaim::PopupMenu2Popup);
    PopupMenu2->addSeparator();
    FilteringNow1 = item(PopupMenu2, "FilteringNow1", QStringLiteral("Start Filtering..."),
                         &TfrmMaim::BitBtnFilteringClick);
    PopupMenu2->addSeparator();
    FiltersReport1 = item(PopupMenu2, "FiltersReport1", QStringLiteral("Filters Report"),
                          &TfrmMaim::ShowLastFilteringReport1Click);
    // The ticket panel's "Delete 'x' Tag Tickets" command and button drop what a run
    // filtered out.
    if (DeleteTagX1)
        ConnectCommand(DeleteTagX1, &QAction::triggered, this, &TfrmMaim::DeleteTagX1Click);
    if (auto* button = findChild<TRzBitBtn*>(QStringLiteral("RzBitBtn14")))
        ConnectCommand(button, &QPushButton::clicked, this, &TfrmMaim::DeleteTagX1Click);
    // The tickets grid's "Filters Report" shows the same report.
    if (FiltersReport2)
        ConnectCommand(FiltersReport2, &QAction::triggered, this, &TfrmMaim::ShowLastFilteringReport1Click);
    MenuButtonTwo->setMenu(PopupMenu2);
    for (TDBGridEh* grid : {DBGridEhFBase, DBGridEhAdv1}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        ConnectCommand(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            PopupMenu2->popup(grid->viewport()->mapToGlobal(at));
        });
    }

    // The main menu's filter menu.
    MnuFilters = new QMenu(QStringLiteral("Filters(&F)"), this);
    MnuFilters->setObjectName(QStringLiteral("MnuFilters"));
    MainMenu1->insertMenu(MnuHelp->menuAction(), MnuFilters);
    SelectAllFilters2 =
        item(MnuFilters, "SelectAllFilters2", SelectAllFilters1->text(), &TfrmMaim::SelectAllFilters1Click);
    UnselectAllFilters2 = item(MnuFilters, "UnselectAllFilters2", UnselectAllFilters1->text(),
                               &TfrmMaim::UnselectAllFilters1Click);
    ClearFiltersValue2 = item(MnuFilters, "ClearFiltersValue2", QStringLiteral("Clear All Filter Condition"),
                              &TfrmMaim::ClearFiltersValue1Click);
    BuildDefaultValue1 = item(MnuFilters, "BuildDefaultValue1", QStringLiteral("Generate Default Condition"),
                              &TfrmMaim::Default1Click);
    MnuFilters->addSeparator();
    FilteringNow2 = item(MnuFilters, "FilteringNow2", QStringLiteral("Started Filtering..."),
                         &TfrmMaim::BitBtnFilteringClick);
    ShowLastFilteringReport1 = item(MnuFilters, "ShowLastFilteringReport1", QStringLiteral("Filters Report"),
                                    &TfrmMaim::ShowLastFilteringReport1Click);
    FiltersModel = nullptr;
    FiltersGrid = nullptr;
}

void TfrmMaim::AttachFilterGrids()
{
    FiltersModel = new QueryModel(DataMod->QueFilters, this);
    FiltersModel->setObjectName(QStringLiteral("FiltersSource"));
    FiltersModel->SetReadOnly(false);
    FiltersModel->SetCheckColumn(QStringLiteral("Checked"), QStringLiteral("1"), QStringLiteral("0"));
    FiltersGrid = new FiltersGridModel(
        FiltersModel, kCheckedColumn,
        [this](int row, const QString& text) { DBGridEhFBaseColumns1UpdateData(row, text); }, this);
    const auto layOut = [this] {
        Query* q = DataMod ? DataMod->QueFilters : nullptr;
        if (!q)
            return;
        const int caption = q->FieldIndex(QStringLiteral("Condition_Caption"));
        const int condition = q->FieldIndex(QStringLiteral("Condition"));
        for (TDBGridEh* grid : {DBGridEhFBase, DBGridEhAdv1, DBGridEhAdv2}) {
            const bool second = grid == DBGridEhAdv2;
            for (int c = 0; c < q->FieldCount(); ++c)
                grid->setColumnHidden(c, true);
            for (const GridColumn& col : kGridColumns) {
                const int c = q->FieldIndex(QString::fromLatin1(col.field));
                if (c < 0)
                    continue;
                grid->setColumnHidden(c, false);
                // The designed width, or the title's when this desktop's font needs more; the
                // names as wide as the longest one shown, so that none is cut.
                int width = second ? col.width2 : col.width;
                if (c == caption)
                    width = std::max(width, LongestCellWidth(grid, c));
                grid->setColumnWidth(c, TitleWidth(grid, c, width));
            }
            // The room left over goes to the conditions, the one text that can grow long.
            if (condition >= 0)
                grid->horizontalHeader()->setSectionResizeMode(condition, QHeaderView::Stretch);
        }
    };
    for (const GridColumn& col : kGridColumns)
        FiltersModel->SetColumnTitle(QString::fromLatin1(col.field), QString::fromLatin1(col.title));
    for (TDBGridEh* grid : {DBGridEhFBase, DBGridEhAdv1})
        grid->setModel(FiltersGrid);
    auto* secondPage = new SecondPageTitles(this);
    secondPage->setSourceModel(FiltersGrid);
    DBGridEhAdv2->setModel(secondPage);
    // Connected after the views: a header resets its sections on a model reset, which
    // would undo the layout if it ran first.
    ConnectCommand(FiltersGrid, &QAbstractItemModel::modelReset, this, layOut);
    layOut();
    ConnectCommand(DBGridEhFBase, &QAbstractItemView::clicked, this, &TfrmMaim::DBGridEhFBaseCellClick);
    ConnectCommand(DBGridEhAdv1, &QAbstractItemView::clicked, this, &TfrmMaim::DBGridEhFBaseCellClick);
    ConnectCommand(DBGridEhAdv2, &QAbstractItemView::clicked, this, &TfrmMaim::DBGridEhAdv2CellClick);
    ConnectCommand(DBGridEhFBase, &QAbstractItemView::doubleClicked, this, &TfrmMaim::DBGridEhFBaseDblClick);
    if (QItemSelectionModel* tickets = DBGridEhTickets->selectionModel())
        ConnectCommand(tickets, &QItemSelectionModel::currentColumnChanged, this,
                       [this] { DBGridEhTicketsColEnter(); });
}

void TfrmMaim::RzPageControl2Change()
{
    if (!DataMod)
        return;
    Query* q = DataMod->QueFilters;
    // "Advanced 2" has no selection of its own: it keeps showing the rows last read.
    const int page = RzPageControl2->currentIndex();
    if (page != 0 && page != 1)
        return;
    q->Close();
    q->SetSQL(page == 0 ? kBaseRows : kAdvancedRows);
    q->Open();
}

namespace {

// The thousands digit does not exist in a 3-position game: its filter is never ticked.
QString CheckedFor(const QString& tag, const QString& wanted)
{
    return tag == QLatin1String("41") && g_Match == 3 ? QStringLiteral("0") : wanted;
}

int CountCheckedFilters()
{
    Query* t = DataMod->tmpQuery;
    t->Close();
    t->SetSQL(QStringLiteral("select * from Filters"));
    t->Open();
    int checked = 0;
    for (t->First(); !t->Eof(); t->Next())
        checked += t->FieldByName(QStringLiteral("Checked")) == QLatin1String("1");
    t->Close();
    return checked;
}

} // namespace

void TfrmMaim::DBGridEhFBaseColumns1UpdateData(int row, const QString& checkedText)
{
    Query* q = DataMod->QueFilters;
    q->SetRecNo(row + 1);
    q->Edit();
    q->SetFieldByName(QStringLiteral("Checked"),
                      CheckedFor(q->FieldByName(QStringLiteral("Condition_Tag")), checkedText));
    q->Post();
    const QString hint = QStringLiteral("Total Selected: %1 Filters").arg(CountCheckedFilters());
    if (RzPageControl2->currentIndex() == 0)
        SetHint(DBGridEhFBase, hint);
    else if (RzPageControl2->currentIndex() == 1)
        SetHint(DBGridEhAdv1, hint);
}

namespace {

// Walks the rows of the page shown, in one transaction, with `change` editing each.
template <typename Change> void ChangePageRows(TfrmMaim* w, Change&& change)
{
    const int page = w->RzPageControl2->currentIndex();
    if (page != 0 && page != 1)
        return;
    Query* q = DataMod->QueFilters;
    q->Close();
    q->SetSQL(page == 0 ? kBaseRows : kAdvancedRows);
    q->Open();
    SqlTransaction transaction(q->ConnectionName());
    for (q->First(); !q->Eof(); q->Next()) {
        q->Edit();
        change(*q, page);
        q->Post();
    }
    transaction.Commit();
    q->First();
}

} // namespace

void TfrmMaim::SelectAllFilters1Click()
{
    ChangePageRows(this, [](Query& q, int page) {
        const QString one = QStringLiteral("1");
        q.SetFieldByName(QStringLiteral("Checked"),
                         page == 0 ? CheckedFor(q.FieldByName(QStringLiteral("Condition_Tag")), one) : one);
    });
}

void TfrmMaim::UnselectAllFilters1Click()
{
    ChangePageRows(this,
                   [](Query& q, int) { q.SetFieldByName(QStringLiteral("Checked"), QStringLiteral("0")); });
}

void TfrmMaim::ClearFiltersValue1Click()
{
    if (prompter().MessageBox(QStringLiteral("Really clear filters value ?"), QStringLiteral("Clear ?"),
                              Prompter::Yes | Prompter::No, Prompter::Icon::Information) != Prompter::Yes)
        return;
    ChangePageRows(this, [](Query& q, int page) {
        q.SetFieldByName(QStringLiteral("Condition"), QString());
        q.SetFieldByName(QStringLiteral("IncludePos"), QStringLiteral(" "));
        if (page == 1)
            q.SetFieldByName(QStringLiteral("Condition_Memo"), QString());
    });
}

void TfrmMaim::DBGridEhFBaseCellClick(const QModelIndex& index)
{
    if (!index.isValid() || !FiltersModel ||
        FiltersModel->headerData(index.column(), Qt::Horizontal).toString() != QLatin1String("Filter Name"))
        return;
    Query* q = DataMod->QueFilters;
    const QString hint = QStringLiteral("Filter Name: ") +
                         q->Cell(index.row(), q->FieldIndex(QStringLiteral("Condition_Caption"))).toString();
    SetHint(DBGridEhFBase, hint);
    SetHint(DBGridEhAdv1, hint);
}

void TfrmMaim::DBGridEhAdv2CellClick(const QModelIndex& index)
{
    if (!index.isValid() || !FiltersModel ||
        FiltersModel->headerData(index.column(), Qt::Horizontal).toString() != QLatin1String("Filter Name"))
        return;
    Query* q = DataMod->QueFilters;
    SetHint(DBGridEhAdv2,
            QStringLiteral("Filter Name: ") +
                q->Cell(index.row(), q->FieldIndex(QStringLiteral("Condition_Caption"))).toString());
}

void TfrmMaim::DBGridEhFBaseDblClick(const QModelIndex& index)
{
    if (!index.isValid() || !DataMod)
        return;
    // The Filters Assistant on the row's kind: every position listed, the drawn ones ticked.
    Query* q = DataMod->QueFilters;
    FiltersAssistantRequest request;
    request.FilterTag = q->Cell(index.row(), q->FieldIndex(QStringLiteral("Condition_Tag"))).toInt();
    request.CaptionSuffix =
        QStringLiteral(" - ") +
        q->Cell(index.row(), q->FieldIndex(QStringLiteral("Condition_Caption"))).toString();
    for (int n = 1; n <= g_Match + g_Bouns; ++n)
        request.Positions.emplace_back(QString::number(n), n <= g_Match);
    RunFiltersAssistant(this, request);
}

void TfrmMaim::DBGridEhTicketsColEnter()
{
    // Leaving a filter grid's Condition cell once the user works in the tickets grid.
    if (!DataMod)
        return;
    Query* q = DataMod->QueFilters;
    const int condition = q->FieldIndex(QStringLiteral("Condition"));
    const int caption = q->FieldIndex(QStringLiteral("Condition_Caption"));
    for (TDBGridEh* grid : {DBGridEhFBase, DBGridEhAdv1, DBGridEhAdv2}) {
        const QModelIndex current = grid->currentIndex();
        if (current.isValid() && current.column() == condition && caption >= 0)
            grid->setCurrentIndex(current.siblingAtColumn(caption));
    }
}

void TfrmMaim::ShowLastFilteringReport1Click()
{
    TfilterrepForm* report = FilterReportForm();
    report->setModal(false);
    report->show();
    report->raise();
}

void TfrmMaim::BitBtnFilteringClick()
{
    if (filterrepForm && filterrepForm->isVisible())
        filterrepForm->close();

    // Pending edits of the filter grids are stored before the rows are read.
    Query* filters = DataMod->QueFilters;
    if (filters->Editing())
        filters->Post();
    DBGridEhTicketsColEnter();

    const QString logicalCondition = ComboRight->currentText();
    if (!LogicalConditionAccepted(logicalCondition)) {
        prompter().MessageBox(QStringLiteral("[Logical Condition] format error!"), QStringLiteral("Error"),
                              Prompter::Ok, Prompter::Icon::Information);
        ComboRight->setFocus();
        return;
    }
    Query* tickets = DataMod->QueTickets;
    if (!TicketsPageReady())
        return;

    ActiveFilters.clear();
    Query* checked = DataMod->tmpQuery;
    checked->Close();
    checked->SetSQL(QStringLiteral("select * from Filters where Checked='1'"));
    checked->Open();
    try {
        CompileFilterRows(*checked, ActiveFilters);
    } catch (const EFilterRowError& e) {
        prompter().MessageBox(e.Message(), QStringLiteral("Tip"), Prompter::Ok, Prompter::Icon::Information);
        return;
    }

    QString failure;
    {
        FilteringInputs inputs;
        inputs.LogicalConditionText = logicalCondition;
        inputs.Filters = ActiveFilters;
        inputs.TicketsFile = g_TicketsFile;
        inputs.LotteryFolder = g_LotteryFolder;
        inputs.DatabasePath = ConnectionTarget(TDataMod::daConnect);
        filteringForm = new TfilteringForm(this, std::move(inputs));
        filteringForm->exec();
        if (const TBeginFiltering* worker = filteringForm->Worker())
            failure = worker->Outcome().Error;
        delete filteringForm;
    }

    RefreshTicketTotals();
    g_iCurrentPage = 1;
    try {
        ShowTicketsPage();
    } catch (const EDatabaseError& e) {
        // The totals stand and the run goes on to its report; the user learns why the
        // page stays empty (the database and its reason).
        SetHint(DBGridEhTickets, QStringLiteral("Current Page: %1").arg(g_iCurrentPage));
        ShowException(e);
    } catch (const std::exception&) {
        // The totals stand; the page stays empty when it cannot be read.
    }
    if (tickets->Active())
        tickets->First();
    checked->Close();

    // A pass that could not rewrite the file leaves it as it was: say so rather than
    // showing the previous run's report as if it were this one's.
    if (!failure.isEmpty()) {
        prompter().MessageBox(failure, QStringLiteral("Error"), Prompter::Ok, Prompter::Icon::Error);
        return;
    }

    TfilterrepForm* report = FilterReportForm();
    report->setModal(true);
    report->exec();

    // The thinning list comes back however the deletion ends: one refused for a page the
    // database cannot hold must not leave it disabled.
    struct EnableThinning
    {
        TfrmMaim* w;
        ~EnableThinning()
        {
            w->wrgRzComboBox->setEnabled(true);
            w->wrgLabel->setEnabled(true);
        }
    } enableThinning{this};
    if (prompter().MessageBox(QStringLiteral("Delete all Filtered out lines ?"), QStringLiteral("Tip!"),
                              Prompter::Yes | Prompter::No, Prompter::Icon::Warning) == Prompter::Yes)
        DeleteTagX1Click();
}

void TfrmMaim::DeleteTagX1Click()
{
    if (!TicketsPageReady())
        return;
    ProgressScope progress(this, 0);
    DeleteTaggedTickets(g_TicketsFile);
    RefreshTicketTotals();
    // A page the database cannot hold after the rewrite is said, with the rewrite kept.
    ShowFirstTicketsPageAfterRewrite();
}
