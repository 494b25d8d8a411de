// The controls of the ticket store on the main window: paging under the tickets grid,
// the grid's popup menu, the tool column beside it, the reduction list, the sums page's
// "Default" menu, and the wiring of the build, mirror and sums commands.
#include "app/main_window.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <cstdlib>
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Appends an action with the given caption and object name, and returns it so the caller can keep
// and connect it.
QAction* Item(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// Makes a button on the parent with the given caption, object name and hover hint.
TRzBitBtn* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new TRzBitBtn(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    SetHint(b, hint);
    return b;
}

// A tool button shows its whole hint: a long one on two lines of about equal length, so the
// column beside the grid stays narrow.
QString ToolCaption(const QString& hint)
{
    // Words are split on single spaces; a hint of fewer than four words stays on one line.
    const QStringList words = hint.split(QLatin1Char(' '));
    if (words.size() < 4)
        return hint;
    // The cut goes where twice the first line's length is closest to the whole length, which is
    // the middle. For "Load Tickets From Txt File" (26 chars), cut 2 gives "Load Tickets" (12):
    // |24-26| = 2, which beats cut 1 (18) and cut 3 (8), so it reads "Load Tickets\nFrom Txt
    // File". Because the comparison is strict, a tie keeps the earlier cut.
    int best = 1;
    for (int k = 1; k < words.size(); ++k) {
        const auto length = [&](int cut) { return words.mid(0, cut).join(QLatin1Char(' ')).size(); };
        if (std::abs(2 * length(k) - hint.size()) < std::abs(2 * length(best) - hint.size()))
            best = k;
    }
    return words.mid(0, best).join(QLatin1Char(' ')) + QLatin1Char('\n') +
           words.mid(best).join(QLatin1Char(' '));
}

} // namespace

// Expects DBGridEhTickets to already sit in into. The grid is lifted out and put back in the same
// slot inside a row that also holds the tool column, and the paging row goes right below it.
void TfrmMaim::BuildTicketsPaging(QWidget* parent, QVBoxLayout* into)
{
    // The grid with its tool column beside it.
    const int at = into->indexOf(DBGridEhTickets);
    // A widget may live in only one layout, so the grid is taken out before it is added to the
    // row.
    into->removeWidget(DBGridEhTickets);
    auto* beside = new QHBoxLayout;
    beside->addWidget(DBGridEhTickets, 1);
    auto* column = new QVBoxLayout;
    // BuildTicketListCommands and ConnectTicketCommands find these buttons by object name
    // (BtnLoadFromTxt, BtnSaveToTxt, BtnClearTickets), so renaming one silently drops its command.
    const std::pair<const char*, const char*> tools[] = {
        {"RzBitBtn14", "Delete 'x' Tag Tickets"},
        {"BtnLoadFromTxt", "Load Tickets From Txt File"},
        {"BtnSaveToTxt", "Save Tickets to Txt File"},
        {"RzBitBtn13", "Format Export"},
        {"BtnClearTickets", "Clear All Tickets"},
        {"BtnPrintToPaper", "Print to paper"},
        {"RzBitBtn5", "Check Win"},
        {"RzBitBtn11", "Tickets Numbers Statistics"},
    };
    for (const auto& [name, hint] : tools) {
        // Each button is filled into TicketToolButtons here. The functions that connect them loop
        // over that list, so they must run after this one. The full hint becomes the tooltip, and
        // the split form of it becomes the text.
        TicketToolButtons.push_back(Button(parent, name, QString(), QString::fromLatin1(hint)));
        TicketToolButtons.back()->setText(ToolCaption(QString::fromLatin1(hint)));
        column->addWidget(TicketToolButtons.back());
    }
    // The stretch holds the buttons at the top of the column.
    column->addStretch(1);
    beside->addLayout(column);
    // Stretch 1 gives the grid row the spare height of the page.
    into->insertLayout(at, beside, 1);

    // Paging and the reduction list under the grid.
    auto* paging = new QHBoxLayout;
    BitBtnPrior = Button(parent, "BitBtnPrior", QStringLiteral("<<"), QStringLiteral("Prior Page"));
    BitBtnNext = Button(parent, "BitBtnNext", QStringLiteral(">>"), QStringLiteral("Next Page"));
    wrgLabel = new TLabel(QStringLiteral("WRG (ver. 1.0) :"), parent);
    wrgLabel->setObjectName(QStringLiteral("wrgLabel"));
    wrgRzComboBox = new TRzComboBox(parent);
    wrgRzComboBox->setObjectName(QStringLiteral("wrgRzComboBox"));
    // Index 0, "100%", is the choice that does nothing in wrgRzComboBoxChange, and
    // BitBtnBuildClick sets it back after each build. The index is set here, before
    // BuildTicketListCommands connects the list, so no reduction runs at start.
    wrgRzComboBox->addItems({QStringLiteral("100%"), QStringLiteral("80%"), QStringLiteral("50%"),
                             QStringLiteral("30%"), QStringLiteral("20%"), QStringLiteral("10%"),
                             QStringLiteral("5%")});
    wrgRzComboBox->setCurrentIndex(0);
    SetHint(wrgRzComboBox, QStringLiteral("Wheel Reduction Guarantee"));
    paging->addWidget(BitBtnPrior);
    paging->addWidget(BitBtnNext);
    paging->addStretch(1);
    paging->addWidget(wrgLabel);
    paging->addWidget(wrgRzComboBox);
    into->insertLayout(at + 1, paging);

    // The grid's popup menu.
    PopupMenu3 = new QMenu(DBGridEhTickets);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    SaveToTxtFile1 = Item(PopupMenu3, "SaveToTxtFile1", QStringLiteral("Save To Txt File"));
    LoadFromTxtFile1 = Item(PopupMenu3, "LoadFromTxtFile1", QStringLiteral("Load From Txt File"));
    PopupMenu3->addSeparator();
    Goto1 = Item(PopupMenu3, "Goto1", QStringLiteral("Goto Specify Page"));
    PopupMenu3->addSeparator();
    SavetoTicketsFile1 = Item(PopupMenu3, "SavetoTicketsFile1", QStringLiteral("Save Tickets File"));
    LoadTicketsFile1 = Item(PopupMenu3, "LoadTicketsFile1", QStringLiteral("Load Tickets File"));
    // The drawings submenu items get no object name and no command here.
    LoadDrawings1 = PopupMenu3->addMenu(QStringLiteral("Load Drawings..."));
    LoadDrawings1->setObjectName(QStringLiteral("LoadDrawings1"));
    for (const char* caption :
         {"Last 10 Drawings", "Last 20 Drawings", "Last 30 Drawings", "Last 50 Drawings", "Last 100 Drawings",
          "Last 200 Drawings", "Last 500 Drawings", "All Drawings"})
        LoadDrawings1->addAction(QString::fromLatin1(caption));
    PopupMenu3->addSeparator();
    // BuildTicketListCommands connects this item to the print window's command.
    FormateExport1 = Item(PopupMenu3, "FormateExport1", QStringLiteral("Format Export..."));
    PopupMenu3->addSeparator();
    // No command of their own; kept out of sight.
    AddTicket1 = Item(PopupMenu3, "AddTicket1", QStringLiteral("Add Ticket..."));
    DeleteTicket1 = Item(PopupMenu3, "DeleteTicket1", QStringLiteral("Delete Ticket..."));
    // Hidden, but PopupMenu3Popup still switches DeleteTicket1's enabled state.
    AddTicket1->setVisible(false);
    DeleteTicket1->setVisible(false);
    ArraySmallBig1 = Item(PopupMenu3, "ArraySmallBig1", QStringLiteral("Array: Low->High"));
    RemoveDuplicates1 = Item(PopupMenu3, "RemoveDuplicates1", QStringLiteral("Remove Duplicates"));
    CopySelected1 = Item(PopupMenu3, "CopySelected1", QStringLiteral("Copy Selected..."));
    PopupMenu3->addSeparator();
    // PopupMenu3Popup disables this item whenever g_Bouns is zero or less.
    AddBonusNumber1 = Item(PopupMenu3, "AddBonusNumber1", QStringLiteral("Add Bonus Number"));
    StatNumbersCont1 = Item(PopupMenu3, "StatNumbersCont1", QStringLiteral("Numbers Hits"));
    PopupMenu3->addSeparator();
    DeleteTagX1 = Item(PopupMenu3, "DeleteTagX1", QStringLiteral("Delete 'x' Tag Tickets"));
    DeleteTag1 = Item(PopupMenu3, "DeleteTag1", QStringLiteral("Delete  ' ' Tag Tickets"));
    ClearTickets1 = Item(PopupMenu3, "ClearTickets1", QStringLiteral("Clear All Tickets..."));
    PopupMenu3->addSeparator();
    PrintTickets1 = Item(PopupMenu3, "PrintTickets1", QStringLiteral("Print Tickets"));
    FiltersReport2 = Item(PopupMenu3, "FiltersReport2", QStringLiteral("Filters Report"));
    // With a custom policy the right click emits customContextMenuRequested instead of showing a
    // default menu. A scroll area reports that point in its viewport's coordinates, hence the
    // mapping from viewport().
    DBGridEhTickets->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectCommand(DBGridEhTickets, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu3->popup(DBGridEhTickets->viewport()->mapToGlobal(at));
    });

    // The Tickets menu's share.
    buildTickets1 = Item(MnuTickets, "buildTickets1", QStringLiteral("Tickets Generate "));
    // F9 runs the build through this action; ConnectTicketCommands connects it to
    // BitBtnBuildClick.
    buildTickets1->setShortcut(QKeySequence(Qt::Key_F9));
    // The object name "ClearAllTickets1" differs from the member name; lookups by object name must
    // use the former.
    MnuClearTickets = Item(MnuTickets, "ClearAllTickets1", QStringLiteral("Clear All Tickets..."));
}

// Must run after BuildTicketsPaging, whose controls and TicketToolButtons it connects, and needs
// at least one entry in SumBoxes.
void TfrmMaim::ConnectTicketCommands()
{
    ConnectCommand(BitBtnPrior, &QPushButton::clicked, this, &TfrmMaim::BitBtnPriorClick);
    ConnectCommand(BitBtnNext, &QPushButton::clicked, this, &TfrmMaim::BitBtnNextClick);
    // The popup's items are re-enabled or disabled from the current ticket state just before each
    // showing.
    ConnectCommand(PopupMenu3, &QMenu::aboutToShow, this, &TfrmMaim::PopupMenu3Popup);
    ConnectCommand(Goto1, &QAction::triggered, this, &TfrmMaim::Goto1Click);
    ConnectCommand(CopySelected1, &QAction::triggered, this, &TfrmMaim::CopySelected1Click);
    ConnectCommand(ClearTickets1, &QAction::triggered, this, &TfrmMaim::ClearTickets1Click);
    // The popup item, the Tickets menu item and the BtnClearTickets tool button all run the same
    // clear command.
    ConnectCommand(MnuClearTickets, &QAction::triggered, this, &TfrmMaim::ClearTickets1Click);
    for (TRzBitBtn* b : TicketToolButtons)
        if (b->objectName() == QLatin1String("BtnClearTickets"))
            ConnectCommand(b, &QPushButton::clicked, this, &TfrmMaim::ClearTickets1Click);

    ConnectCommand(BitBtnBuild, &QPushButton::clicked, this, &TfrmMaim::BitBtnBuildClick);
    ConnectCommand(buildTickets1, &QAction::triggered, this, &TfrmMaim::BitBtnBuildClick);
    // RzButton61 runs the mirror of the nine grid cells (tags 111 to 119).
    ConnectCommand(RzButton61, &QPushButton::clicked, this, &TfrmMaim::RzButton83Click);

    // Sums page: every change of a box refreshes the count, however it was changed.
    for (TRzCheckBox* box : SumBoxes)
        ConnectCommand(box, &QCheckBox::toggled, this, &TfrmMaim::sumChecked0Click);
    // Checking all boxes sets each one under a QSignalBlocker, so the per-box toggled connections
    // stay quiet and the count is refreshed once, only if some box changed.
    ConnectCommand(sumchekedRzBitBtn, &QPushButton::clicked, this, &TfrmMaim::sumchekedRzBitBtnClick);
    ConnectCommand(assistantRzBitBtn2, &QPushButton::clicked, this, &TfrmMaim::assistantRzBitBtn2Click);

    // The "Default" button is placed on the same page as the first sum box.
    QWidget* sumPage = SumBoxes[0]->parentWidget();
    RzMenuButton1 = Button(sumPage, "RzMenuButton1", QStringLiteral("Default"), QString());
    PopupMenu5 = new QMenu(RzMenuButton1);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    // Offered ahead of the sums but with nothing to do yet: no rule says what hot or
    // cold means for a digit sum, so they stay without a command.
    PickHotNumbers1 = Item(PopupMenu5, "PickHotNumbers1", QStringLiteral("Pick Hot Numbers"));
    PickColdNumbers1 = Item(PopupMenu5, "PickColdNumbers1", QStringLiteral("Pick Cold Numbers"));
    PopupMenu5->addSeparator();
    using Handler = void (TfrmMaim::*)();
    // Each entry gives an object name, a caption and a handler; its index is its slot in
    // LeastDrawingsSUMItems. Each handler checks just the sums of the last n drawings and leaves
    // the boxes unchanged when there is no history.
    const std::tuple<const char*, const char*, Handler> least[] = {
        {"Least1DrawingsSUMValue1", "Current Drawing SUM ", &TfrmMaim::Least1DrawingsSUMValue1Click},
        {"Least2DrawingsSUMValue1", "Previous 2 Drawings SUM", &TfrmMaim::Least2DrawingsSUMValue1Click},
        {"Least3DrawingsSUMValue1", "Previous 3 Drawings SUM", &TfrmMaim::Least3DrawingsSUMValue1Click},
        {"Least5DrawingsSUMValue1", "Previous 5 Drawings SUM", &TfrmMaim::Least5DrawingsSUMValue1Click},
        {"Least10DrawingsSUMValue1", "Previous 10 Drawings SUM", &TfrmMaim::Least10DrawingsSUMValue1Click},
        {"Least15DrawingsSUMValue1", "Previous 15 Drawings SUM", &TfrmMaim::Least15DrawingsSUMValue1Click},
        {"Least20DrawingsSUMValue1", "Previous 20 Drawings SUM", &TfrmMaim::Least20DrawingsSUMValue1Click},
        {"Least30DrawingsSUMValue1", "Previous 30 Drawings SUM", &TfrmMaim::Least30DrawingsSUMValue1Click},
    };
    for (std::size_t i = 0; i < std::size(least); ++i) {
        const auto& [name, caption, handler] = least[i];
        LeastDrawingsSUMItems[i] = Item(PopupMenu5, name, QString::fromLatin1(caption));
        ConnectCommand(LeastDrawingsSUMItems[i], &QAction::triggered, this, handler);
    }
    // The button opens PopupMenu5 when pressed instead of running a command of its own.
    RzMenuButton1->setMenu(PopupMenu5);
    // The button is placed at row 11, column 3 only when the page uses a grid layout; otherwise it
    // is created but placed in no layout.
    if (auto* grid = qobject_cast<QGridLayout*>(sumPage->layout()))
        grid->addWidget(RzMenuButton1, 11, 3);
}
