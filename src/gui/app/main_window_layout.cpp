// The main window's controls, built in code in the order the windows walk them.
#include "app/data_module.h"
#include "app/main_window.h"
#include "platform/query_model.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// Every control built in this file goes through here and so carries a Tag, which is 0 unless one
// is passed.
template <class T> T* Make(QWidget* parent, const QString& name, const QString& text = QString(), int tag = 0)
{
    auto* w = MakeControl<T>(parent, name, text);
    w->SetTag(tag);
    return w;
}

// An empty list gets index -1, meaning no selection. Otherwise the index is used as given and is
// not checked against the item count.
TRzComboBox* MakeList(QWidget* parent, const QString& name, const QStringList& items, int index = 0)
{
    auto* c = Make<TRzComboBox>(parent, name);
    c->addItems(items);
    c->setCurrentIndex(items.isEmpty() ? -1 : index);
    return c;
}

} // namespace

// Fills header with the top row and into with the grid and pages below it. BuildHistoryCommands
// places its Edit button beside ComboDrawndata inside ComboDrawndata's parent, so this method must
// run before it.
void TfrmMaim::BuildGeneratorPanel(QWidget* parent, QBoxLayout* header, QVBoxLayout* into)
{
    // Lottery name, drawing list, game type.
    LabelLotteryName =
        Make<TLabel>(parent, QStringLiteral("LabelLotteryName"), QStringLiteral("Lottery  Name: "));
    // Names of one game differ at their end (Midday, Evening): a name too long for its
    // place is cut in the middle, and shown whole as tool tip.
    LabelLotteryName->SetElided(true, Qt::ElideMiddle);
    ComboDrawndata = Make<TRzComboBox>(parent, QStringLiteral("ComboDrawndata"));
    SetHint(ComboDrawndata, QStringLiteral("Last Drawn Index"));
    RzComboBox5 = Make<TRzComboBox>(parent, QStringLiteral("RzComboBox5"));
    SetHint(RzComboBox5, QStringLiteral("Select Last Drawn"));
    ballsRzComboBox = MakeList(parent, QStringLiteral("ballsRzComboBox"),
                               {QStringLiteral("Pick 3 Games"), QStringLiteral("Pick 4 Games")});
    SetHint(ballsRzComboBox, QStringLiteral("Wheel Reduction Guarantee"));
    RzComboBox6 = MakeList(parent, QStringLiteral("RzComboBox6"),
                           {QStringLiteral("111 Rundown"), QStringLiteral("123 Rundown"),
                            QStringLiteral("321 Rundown"), QStringLiteral("317 Rundown")});
    sdtRzComboBox = Make<TRzComboBox>(parent, QStringLiteral("sdtRzComboBox"));
    // Runs after MakeList has filled ballsRzComboBox and RzComboBox6; the other three boxes are
    // still empty at this point.
    for (TRzComboBox* box : {ComboDrawndata, RzComboBox5, ballsRzComboBox, RzComboBox6, sdtRzComboBox})
        WidenToItems(box);
    // Stretch 1 lets the label take the row's spare width and give it up first, which is where the
    // middle elision shows.
    header->addWidget(LabelLotteryName, 1);
    header->addWidget(ComboDrawndata);
    header->addWidget(RzComboBox5);
    header->addWidget(ballsRzComboBox);
    header->addWidget(RzComboBox6);
    header->addWidget(sdtRzComboBox);
    // ComboDrawndata, RzComboBox5 and, further down, randomRzComboBox all lead to
    // ComboDrawndataChange. currentIndexChanged fires on changes made in code as well as by the
    // user.
    ConnectCommand(ComboDrawndata, &QComboBox::currentIndexChanged, this, [this] { ComboDrawndataChange(); });
    ConnectCommand(RzComboBox5, &QComboBox::currentIndexChanged, this, [this] { ComboDrawndataChange(); });
    ConnectCommand(ballsRzComboBox, &QComboBox::currentIndexChanged, this,
                   [this] { ballsRzComboBoxChange(); });

    auto* middle = new QHBoxLayout;
    // The 3x3 grid.
    auto* gridBox = Make<TRzPanel>(parent, QStringLiteral("TrellisgramPanel"));
    // Row 0 holds the heading across three columns, rows 1 to 3 the nine cells, and rows 4 and 5
    // the two buttons.
    auto* grid = new QGridLayout(gridBox);
    grid->addWidget(new QLabel(QStringLiteral("Set Trellisgram: "), gridBox), 0, 0, 1, 3);
    QStringList digits;
    for (int d = 0; d < 10; ++d)
        digits << QString::number(d);
    for (int k = 0; k < 9; ++k) {
        // Cell k starts at digit k, so the nine cells start at 0 to 8 and none starts at 9. For
        // example, k = 4 gives the name TrellisgramComboBox5, digit 4 and, below, tag 115; tags
        // run 111 to 119.
        GridCells[k] = MakeList(gridBox, QStringLiteral("TrellisgramComboBox%1").arg(k + 1), digits, k);
        GridCells[k]->SetTag(111 + k);
        // k / 3 picks the row after the heading and k % 3 the column: k = 5 lands in row 2, column
        // 2.
        grid->addWidget(GridCells[k], 1 + k / 3, k % 3);
    }
    RzButton61 = Make<TRzButton>(gridBox, QStringLiteral("RzButton61"), QStringLiteral("Mirror "));
    SetHint(RzButton61, QStringLiteral("Clear Selected All Numbers"));
    BitBtnBuild =
        Make<TRzBitBtn>(gridBox, QStringLiteral("BitBtnBuild"), QStringLiteral("Trellisgram Generator"));
    SetHint(BitBtnBuild, QStringLiteral("Click Here Generate Tickets Now"));
    grid->addWidget(RzButton61, 4, 0, 1, 3);
    grid->addWidget(BitBtnBuild, 5, 0, 1, 3);
    middle->addWidget(gridBox);

    GenRzPageControl = Make<TRzPageControl>(parent, QStringLiteral("GenRzPageControl"));
    SetHint(GenRzPageControl, QStringLiteral("Generate by Numbers SUM"));
    // Stretch 1 gives the page control whatever width the grid panel leaves.
    middle->addWidget(GenRzPageControl, 1);
    // The panels keep the height they need; the filter grids below take what is left.
    into->addLayout(middle);

    // "Position": four rows of digit buttons with their row commands.
    auto* positionPage = new QWidget(GenRzPageControl);
    positionPage->setObjectName(QStringLiteral("PositionTabSheet"));
    auto* rows = new QGridLayout(positionPage);
    // Tight rows: the window must fit a 768-pixel screen with its frame.
    rows->setVerticalSpacing(2);
    const QStringList picks = {QStringLiteral("Random"), QStringLiteral("Odd"), QStringLiteral("Even"),
                               QStringLiteral("High"), QStringLiteral("Low")};
    const char* inputNames[] = {"RzButton82", "RzButton42", "RzButton45", "RzButton48"};
    const char* clearNames[] = {"RzButton83", "RzButton43", "RzButton46", "RzButton49"};
    const char* allNames[] = {"charRzBitBtn", "RzBitBtn2", "RzBitBtn3", "RzBitBtn4"};
    const char* assistantNames[] = {"gensteRzBitBtn", "RzBitBtn15", "RzBitBtn16", "RzBitBtn17"};
    Panel13 = Make<TRzPanel>(positionPage, QStringLiteral("Panel13"));
    Panel13->setFrameShape(QFrame::HLine);
    for (int r = 0; r < 4; ++r) {
        // Each position takes two grid rows, its digits and then its commands. r = 0, 1 and 2
        // start at rows 0, 2 and 4; r = 3 skips row 6, which holds the Panel13 rule, and starts at
        // 7. Rows 9 and 10 are left for Select All, Clear All and the memo.
        const int row = r * 2 + (r == 3 ? 1 : 0);
        if (r == 3)
            rows->addWidget(Panel13, row - 1, 0, 1, 15);
        PositionLabels[r] = Make<TLabel>(positionPage, QStringLiteral("Label%1").arg(r + 1),
                                         QStringLiteral("Position %1:").arg(r + 1));
        rows->addWidget(PositionLabels[r], row, 0);
        for (int d = 0; d < 10; ++d) {
            // Tags run 1 to 40: position 1 has 1 to 10, and position 4, digit 9 gets 40.
            // DigitButtons is indexed by tag - 1, so 0 to 39. The object names RzButton1 to
            // RzButton40 follow the tag, so no other button here may reuse those names.
            const int tag = 10 * r + d + 1;
            auto* b =
                Make<TRzButton>(positionPage, QStringLiteral("RzButton%1").arg(tag), QString::number(d), tag);
            QFont f = b->font();
            f.setBold(true);
            b->setFont(f);
            b->setMaximumWidth(32);
            DigitButtons[tag - 1] = b;
            rows->addWidget(b, row, 1 + d);
        }
        // Every pick list starts at Random, index 0.
        PickCombos[r] = MakeList(positionPage, QStringLiteral("RzComboBox%1").arg(r + 1), picks);
        InputButtons[r] =
            Make<TRzButton>(positionPage, QString::fromLatin1(inputNames[r]), QStringLiteral("Input"));
        SetHint(InputButtons[r], QStringLiteral("Input Numbers"));
        ClearButtons[r] =
            Make<TRzButton>(positionPage, QString::fromLatin1(clearNames[r]), QStringLiteral("Clear"));
        AllButtons[r] =
            Make<TRzBitBtn>(positionPage, QString::fromLatin1(allNames[r]), QStringLiteral("All"));
        AssistantButtons[r] =
            Make<TRzBitBtn>(positionPage, QString::fromLatin1(assistantNames[r]), QStringLiteral("~"));
        rows->addWidget(PickCombos[r], row + 1, 1, 1, 3);
        rows->addWidget(InputButtons[r], row + 1, 4, 1, 2);
        rows->addWidget(ClearButtons[r], row + 1, 6, 1, 2);
        rows->addWidget(AllButtons[r], row + 1, 8, 1, 2);
        rows->addWidget(AssistantButtons[r], row + 1, 10);
    }
    RzButton51 = Make<TRzButton>(positionPage, QStringLiteral("RzButton51"), QStringLiteral("Select All"));
    RzButton41 = Make<TRzButton>(positionPage, QStringLiteral("RzButton41"), QStringLiteral("Clear All"));
    MemInfo = Make<TRzMemo>(positionPage, QStringLiteral("MemInfo"));
    SetHint(MemInfo, QStringLiteral("Selected Numbers Information"));
    MemInfo->setReadOnly(true);
    MemInfo->setMaximumHeight(60);
    rows->addWidget(RzButton51, 9, 1, 1, 4);
    rows->addWidget(RzButton41, 9, 5, 1, 4);
    rows->addWidget(MemInfo, 10, 0, 1, 15);
    // Of this page's buttons, only Clear All is connected in this method.
    ConnectCommand(RzButton41, &QPushButton::clicked, this, &TfrmMaim::RzButton41Click);
    GenRzPageControl->addTab(positionPage, QStringLiteral("Position"));

    // "Wheel": the one-line page.
    auto* wheelPage = new QWidget(GenRzPageControl);
    wheelPage->setObjectName(QStringLiteral("WheelTabSheet"));
    auto* wheel = new QVBoxLayout(wheelPage);
    // Starts at index 1, the "5" entry.
    randomRzComboBox =
        MakeList(wheelPage, QStringLiteral("randomRzComboBox"),
                 {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20"),
                  QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200")},
                 1);
    randomRzListBox = Make<TRzListBox>(wheelPage, QStringLiteral("randomRzListBox"));
    wheel->addWidget(randomRzComboBox);
    wheel->addWidget(randomRzListBox);
    ConnectCommand(randomRzComboBox, &QComboBox::currentIndexChanged, this,
                   [this] { ComboDrawndataChange(); });
    GenRzPageControl->addTab(wheelPage, QStringLiteral("Wheel"));

    // "SUM": one box per digit sum, Tag = sum + 1.
    auto* sumPage = new QWidget(GenRzPageControl);
    sumPage->setObjectName(QStringLiteral("SumTabSheet"));
    auto* sums = new QGridLayout(sumPage);
    sums->setVerticalSpacing(1);
    sumRzLabel = Make<TLabel>(sumPage, QStringLiteral("sumRzLabel"), QStringLiteral("[ Numbers SUM]"));
    sums->addWidget(sumRzLabel, 0, 0, 1, 4);
    // Rows of four in ascending order under the heading; 36 stands alone in the tenth.
    for (int s = 0; s <= 36; ++s) {
        // Tag s + 1 keeps sum 0 apart from the default Tag 0: sum 0 gets tag 1 and sum 36 tag 37.
        // SumBoxes needs 37 entries.
        SumBoxes[s] =
            Make<TRzCheckBox>(sumPage, QStringLiteral("sumChecked%1").arg(s), QString::number(s), s + 1);
        sums->addWidget(SumBoxes[s], 1 + s / 4, s % 4);
    }
    sumchekedRzBitBtn =
        Make<TRzBitBtn>(sumPage, QStringLiteral("sumchekedRzBitBtn"), QStringLiteral("Check All"));
    sumclearRzBitBtn =
        Make<TRzBitBtn>(sumPage, QStringLiteral("sumclearRzBitBtn"), QStringLiteral("Clear All"));
    assistantRzBitBtn2 =
        Make<TRzBitBtn>(sumPage, QStringLiteral("assistantRzBitBtn2"), QStringLiteral("Assistant"));
    sumRzMemo = Make<TRzMemo>(sumPage, QStringLiteral("sumRzMemo"));
    SetHint(sumRzMemo, QStringLiteral("Selected Numbers Information"));
    sumRzMemo->setReadOnly(true);
    sumRzMemo->setMaximumHeight(60);
    // Row 11 comes right after the last sum row, 10, and the memo follows in row 12.
    sums->addWidget(sumchekedRzBitBtn, 11, 0);
    sums->addWidget(sumclearRzBitBtn, 11, 1);
    sums->addWidget(assistantRzBitBtn2, 11, 2);
    sums->addWidget(sumRzMemo, 12, 0, 1, 4);
    // Only Clear All is connected in this method.
    ConnectCommand(sumclearRzBitBtn, &QPushButton::clicked, this, &TfrmMaim::sumclearRzBitBtnClick);
    GenRzPageControl->addTab(sumPage, QStringLiteral("SUM"));
}

void TfrmMaim::BuildTicketsPanel(QWidget* parent, QVBoxLayout* into)
{
    auto* labels = new QHBoxLayout;
    LabelPage = Make<TLabel>(parent, QStringLiteral("LabelPage"), QStringLiteral("Total: 0 Pages."));
    LabelTotal = Make<TLabel>(parent, QStringLiteral("LabelTotal"), QStringLiteral("Total: 0 Tickets."));
    labels->addWidget(LabelPage);
    labels->addWidget(LabelTotal);
    into->addLayout(labels);
    DBGridEhTickets = Make<TDBGridEh>(parent, QStringLiteral("DBGridEhTickets"));
    DBGridEhTickets->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEhTickets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEhTickets->horizontalHeader()->setStretchLastSection(true);
    // Stretch 1 gives the grid the height left after the labels and the paging controls added
    // next.
    into->addWidget(DBGridEhTickets, 1);
    BuildTicketsPaging(parent, into);
    // Null here is what lets AttachDataModule create the model; the grid shows nothing until then.
    TicketsModel = nullptr;
}

void TfrmMaim::AttachDataModule()
{
    // Returns while DataMod is null and once the model exists. Repeated calls therefore attach the
    // model, the filter grids and the condition box only once, on the first call that finds
    // DataMod.
    if (!DataMod || TicketsModel)
        return;
    TicketsModel = new QueryModel(DataMod->QueTickets, this);
    DBGridEhTickets->setModel(TicketsModel);
    // Connected after the view: a header resets its sections on a model reset, which would
    // undo the widths if it ran first.
    ConnectCommand(TicketsModel, &QAbstractItemModel::modelReset, this, &TfrmMaim::LayOutTicketsColumns);
    // Laid out once now, since no model reset has fired yet for the data already in the query.
    LayOutTicketsColumns();
    // The filter grids and the condition box are attached only after the tickets model.
    AttachFilterGrids();
    AttachConditionEditBox();
}

void TfrmMaim::LayOutTicketsColumns()
{
    // Widths from the font, not from the page shown, so the columns stay put from page to
    // page and after a run: room for a seven-digit ID and a ticket of five two-digit numbers;
    // the last column takes the rest.
    const QAbstractItemModel* model = DBGridEhTickets->model();
    // With fewer than two columns, no width is set; the next model reset runs this again.
    if (!model || model->columnCount() < 2)
        return;
    // Each width is TitleWidth of the column given the width, in the grid's font, of a sample
    // text: seven zeros for the ID.
    DBGridEhTickets->setColumnWidth(
        0, TitleWidth(DBGridEhTickets, 0, CellTextWidth(DBGridEhTickets, QStringLiteral("0000000"))));
    // The ticket sample is five two-digit numbers with single spaces, 14 characters.
    DBGridEhTickets->setColumnWidth(
        1, TitleWidth(DBGridEhTickets, 1, CellTextWidth(DBGridEhTickets, QStringLiteral("00 00 00 00 00"))));
    // The tag column stretches, but never below the width it was last given: keep that small.
    if (model->columnCount() > 2)
        DBGridEhTickets->setColumnWidth(
            2, TitleWidth(DBGridEhTickets, 2, CellTextWidth(DBGridEhTickets, QStringLiteral("x"))));
}
