// The digit panels of the main window: the position panel with its row commands, the
// one-line page, the selected-numbers files, and the picks from the drawing history.
#include "app/globals.h"
#include "app/lottery_settings.h"
#include "app/main_window.h"
#include "common/class_names.h"
#include "common/number_list.h"
#include "filters/editing/condition_editor_launch.h"
#include "filters/editing/number_panel_form.h"
#include "platform/conversions.h"
#include "platform/prompter.h"
#include "platform/random_source.h"
#include "platform/text_lines.h"
#include "tickets/digit_selection.h"
#include "tickets/history_picks.h"
#include "tickets/random_form.h"
#include "tickets/selected_numbers_file.h"
#include "tickets/ticket_lists.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QGridLayout>
#include <QMenu>

namespace {

// Font colour that marks a digit button as selected. Every handler below compares FontColor
// against it, and 0 marks a digit that is not selected.
constexpr int kSelected = 17919;

// Adds an action with its caption and gives it the object name from a Latin-1 name. The action is
// returned so the caller can keep it in a member or connect it.
QAction* Item(QMenu* menu, const char* name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The layout that holds widget, searched from layout down.
QBoxLayout* LayoutHolding(QLayout* layout, QWidget* widget)
{
    // A widget or spacer item has no layout, so the recursion bottoms out here with null.
    if (!layout)
        return nullptr;
    // The widget is a direct item of this layout. A layout that holds it but is not a box layout
    // yields null here, without searching deeper.
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    // Depth-first over the nested layouts in item order, so the first box layout found holding the
    // widget wins.
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

// The dialog of one command, reachable through randomForm while it lives.
struct RandomFormUse
{
    // Creating the dialog publishes it through the global randomForm. Destruction clears that
    // pointer in the destructor body, before the unique_ptr member deletes the dialog. Used as a
    // scoped local, an early return still resets the global and frees the dialog.
    explicit RandomFormUse(QWidget* owner) : form(std::make_unique<TrandomForm>(owner))
    {
        randomForm = form.get();
    }
    ~RandomFormUse() { randomForm = nullptr; }
    std::unique_ptr<TrandomForm> form;
};

} // namespace

// Wires the panel widgets, whose button and combo arrays must already exist, to their handlers. It
// then builds the Pick menu, the panel menu and the one-line page widgets and places them into
// their existing layouts.
void TfrmMaim::BuildPanelCommands()
{
    // The number select panel of the filter editors asks through the same one-line
    // dialog as the position panel, which keeps its text per caption when it closes.
    SetNumberInputRunner([](QWidget* owner, NumberInputRequest& request) {
        // A cancelled dialog returns false and leaves request.Text unchanged.
        RandomFormUse use(owner);
        randomForm->setWindowTitle(request.Caption);
        randomForm->Label1->setText(request.Label1);
        randomForm->Label2->setText(request.Label2);
        randomForm->Edit1->setText(request.Text);
        randomForm->exec();
        if (!randomForm->Accepted)
            return false;
        // On accept the typed text is copied back even when blank. Only text that is non-empty
        // after trimming counts as an answer.
        request.Text = randomForm->Edit1->text();
        return !TrimText(request.Text).isEmpty();
    });
    // Position panel.
    using Press = void (TfrmMaim::*)(TRzButton*);
    // Indexed by (Tag - 1) / 10, so tags 1..10 go to row 0 and 11..20 to row 1. For example, tag
    // 23 gives 22 / 10 = 2, which runs RzButton21Click for position 2.
    const Press presses[] = {&TfrmMaim::RzButton1Click, &TfrmMaim::RzButton11Click,
                             &TfrmMaim::RzButton21Click, &TfrmMaim::RzButton31Click};
    for (TRzButton* b : DigitButtons)
        ConnectCommand(b, &QPushButton::clicked, this,
                       [this, b, press = presses[(b->Tag() - 1) / 10]] { (this->*press)(b); });
    using Handler = void (TfrmMaim::*)();
    // Row 0 has no clear handler of its own, so its Clear button gets a lambda that calls
    // ClearPositionRow(0) directly.
    const Handler clears[] = {nullptr, &TfrmMaim::RzButton43Click, &TfrmMaim::RzButton46Click,
                              &TfrmMaim::RzButton49Click};
    const Handler alls[] = {&TfrmMaim::charRzBitBtnClick, &TfrmMaim::RzBitBtn2Click,
                            &TfrmMaim::RzBitBtn3Click, &TfrmMaim::RzBitBtn4Click};
    const Handler inputs[] = {&TfrmMaim::RzButton82Click, &TfrmMaim::RzButton42Click,
                              &TfrmMaim::RzButton45Click, &TfrmMaim::RzButton48Click};
    const Handler picks[] = {&TfrmMaim::RzComboBox1Change, &TfrmMaim::RzComboBox2Change,
                             &TfrmMaim::RzComboBox3Change, &TfrmMaim::RzComboBox4Change};
    const Handler assistants[] = {&TfrmMaim::gensteRzBitBtnClick, &TfrmMaim::RzBitBtn15Click,
                                  &TfrmMaim::RzBitBtn16Click, &TfrmMaim::RzBitBtn17Click};
    // Each of the four rows takes entry r from every table, and from the button and combo arrays,
    // in the same order.
    for (int r = 0; r < 4; ++r) {
        if (clears[r])
            ConnectCommand(ClearButtons[r], &QPushButton::clicked, this, clears[r]);
        else
            ConnectCommand(ClearButtons[r], &QPushButton::clicked, this, [this] { ClearPositionRow(0); });
        ConnectCommand(AllButtons[r], &QPushButton::clicked, this, alls[r]);
        ConnectCommand(InputButtons[r], &QPushButton::clicked, this, inputs[r]);
        // Choosing an item runs the pick even when it is the item already shown.
        ConnectCommand(PickCombos[r], &QComboBox::activated, this, picks[r]);
        ConnectCommand(AssistantButtons[r], &QPushButton::clicked, this, assistants[r]);
    }
    ConnectCommand(RzButton51, &QPushButton::clicked, this, &TfrmMaim::SelectAllNumbers1Click);
    ConnectCommand(GenRzPageControl, &QTabWidget::currentChanged, this, &TfrmMaim::GenRzPageControlChange);

    // The "Pick" menu beside "Clear All".
    QWidget* positionPage = RzButton41->parentWidget();
    // The Pick button is a child of the position page. It is placed into the page's grid further
    // down, but only when that layout is a grid.
    pickRzMenuButton = new TRzBitBtn(QStringLiteral("Pick"), positionPage);
    pickRzMenuButton->setObjectName(QStringLiteral("pickRzMenuButton"));
    PopupMenu4 = new QMenu(pickRzMenuButton);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    // Each entry holds the object name, the drawing count shown in the caption, and the handler.
    // The handlers carry their own counts, so the number here only feeds the caption.
    const std::tuple<const char*, int, Handler> hotCold[] = {
        {"PickHotNumbersLast10Drawings1", 10, &TfrmMaim::PickHotNumbersLast10Drawings1Click},
        {"PickHotNumbersLast20Drawings1", 20, &TfrmMaim::PickHotNumbersLast20Drawings1Click},
        {"PickHotNumbersLast30Drawings1", 30, &TfrmMaim::PickHotNumbersLast30Drawings1Click},
        {"PickHotNumbersLast50Drawings1", 50, &TfrmMaim::PickHotNumbersLast50Drawings1Click},
        {"PickColdNumbersLast10Drawings1", 10, &TfrmMaim::PickColdNumbersLast10Drawings1Click},
        {"PickColdNumbersLast20Drawings1", 20, &TfrmMaim::PickColdNumbersLast20Drawings1Click},
        {"PickColdNumbersLast30Drawings1", 30, &TfrmMaim::PickColdNumbersLast30Drawings1Click},
        {"PickColdNumbersLast50Drawings1", 50, &TfrmMaim::PickColdNumbersLast50Drawings1Click},
    };
    // The first four entries are hot picks and the last four cold. A separator goes in before
    // entry 4.
    for (int i = 0; i < 8; ++i) {
        const auto& [name, n, handler] = hotCold[i];
        if (i == 4)
            PopupMenu4->addSeparator();
        // The caption comes from the index and the count. For example, i = 5 with n = 20 gives
        // "Pick Cold Numbers (Previous 20 Drawings)".
        HotColdPickItems[i] =
            Item(PopupMenu4, name,
                 QStringLiteral("Pick %1 Numbers (Previous %2 Drawings)").arg(i < 4 ? "Hot" : "Cold").arg(n));
        ConnectCommand(HotColdPickItems[i], &QAction::triggered, this, handler);
    }
    PopupMenu4->addSeparator();
    // The object names are fixed strings, not built from n. Item n takes beforeNames[n - 1], so n
    // = 7 gets "Before6Numbers1".
    const char* beforeNames[] = {
        "Before1Numbers1",  "Before3Numbers1", "Before5Numbers1", "Before10Numbers1", "Before20Numbers1",
        "Before30Numbers1", "Before6Numbers1", "Before6Numbers2", "Before6Numbers3",  "Before10Numbers2"};
    for (int n = 1; n <= 10; ++n) {
        QAction* a = Item(PopupMenu4, beforeNames[n - 1],
                          n == 1 ? QStringLiteral("Previous 1 Drawing Numbers")
                                 : QStringLiteral("Previous %1 Drawings Numbers").arg(n));
        a->setData(n); // the item's Tag: how many drawings
        BeforeItems[n - 1] = a;
        // All ten items share one handler, which reads the drawing count back from the action's
        // data.
        ConnectCommand(a, &QAction::triggered, this, [this, a] { Before1Numbers1Click(a); });
    }
    // "Un-Before N": the digits the last N drawings did not draw at each position; their
    // Tag is N + 10, read by the same handler.
    PopupMenu4->addSeparator();
    for (int n = 1; n <= 10; ++n) {
        // The temporary byte array lives until Item returns, and Item copies the name into the
        // object name, so the pointer is only used while it is valid.
        QAction* a = Item(PopupMenu4,
                          n == 1 ? "Before1DrawingsNumbers1"
                                 : QStringLiteral("UnBefore%1DrawingsNumbers1").arg(n).toLatin1().constData(),
                          QStringLiteral("Un-Before %1 Drawings Numbers").arg(n));
        // For example, n = 3 stores 13. The handler sees a tag above 10 and picks digits not seen
        // in the last 13 - 10 = 3 drawings.
        a->setData(n + 10);
        UnBeforeItems[n - 1] = a;
        ConnectCommand(a, &QAction::triggered, this, [this, a] { Before1Numbers1Click(a); });
    }
    pickRzMenuButton->setMenu(PopupMenu4);
    // Row 9, column 9, spanning two columns of the position page's grid. With any other layout the
    // button stays unplaced.
    if (auto* grid = qobject_cast<QGridLayout*>(positionPage->layout()))
        grid->addWidget(pickRzMenuButton, 9, 9, 1, 2);

    // The panel menu, dropped by "Menu" at the top of the left part.
    MenuButtonOne = new TRzToolButton(LabelLotteryName->parentWidget());
    MenuButtonOne->setObjectName(QStringLiteral("MenuButtonOne"));
    MenuButtonOne->setText(QStringLiteral("Menu"));
    MenuButtonOne->setPopupMode(QToolButton::InstantPopup);
    PopupMenu1 = new QMenu(MenuButtonOne);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    CopySelected2 = Item(PopupMenu1, "CopySelected2", QStringLiteral("Copy Selected"));
    PopupMenu1->addSeparator();
    SaveSelectedNumbers1 = Item(PopupMenu1, "SaveSelectedNumbers1", QStringLiteral("Save Selected"));
    LoadSelectedNumbers1 = Item(PopupMenu1, "LoadSelectedNumbers1", QStringLiteral("Load Selected"));
    PopupMenu1->addSeparator();
    SelectAllNumbers1 = Item(PopupMenu1, "SelectAllNumbers1", QStringLiteral("Select All"));
    ClearNumbers1 = Item(PopupMenu1, "ClearNumbers1", QStringLiteral("Clear All..."));
    PopupMenu1->addSeparator();
    Item(PopupMenu1, "Random1", QStringLiteral("Random..."));
    InputNumbers1 = Item(PopupMenu1, "InputNumbers1", QStringLiteral("Input ..."));
    PopupMenu1->addSeparator();
    Item(PopupMenu1, "FullWheels1", QStringLiteral("Full Wheels..."));
    Item(PopupMenu1, "Wheels1", QStringLiteral("Wheels..."));
    PopupMenu1->addSeparator();
    BuildeTickets1 = Item(PopupMenu1, "BuildeTickets1", QStringLiteral("Tickets Generate "));
    MenuButtonOne->setMenu(PopupMenu1);
    ConnectCommand(CopySelected2, &QAction::triggered, this, &TfrmMaim::CopySelected2Click);
    ConnectCommand(SaveSelectedNumbers1, &QAction::triggered, this, &TfrmMaim::SaveSelectedNumbers1Click);
    ConnectCommand(LoadSelectedNumbers1, &QAction::triggered, this, &TfrmMaim::LoadSelectedNumbers1Click);
    ConnectCommand(SelectAllNumbers1, &QAction::triggered, this, &TfrmMaim::SelectAllNumbers1Click);
    ConnectCommand(ClearNumbers1, &QAction::triggered, this, &TfrmMaim::RzButton83Click);
    // "Input ..." runs the first row's input handler, so it fills position 0.
    ConnectCommand(InputNumbers1, &QAction::triggered, this, &TfrmMaim::RzButton82Click);
    ConnectCommand(BuildeTickets1, &QAction::triggered, this, &TfrmMaim::BitBtnBuildClick);
    // With no central widget, or no box layout holding the label, the Menu button is created but
    // not placed.
    if (QBoxLayout* top =
            LayoutHolding(centralWidget() ? centralWidget()->layout() : nullptr, LabelLotteryName))
        top->insertWidget(0, MenuButtonOne);

    // One-line page: the digits are made 9 first, so the window walks them from 9 down.
    QWidget* wheelPage = randomRzListBox->parentWidget();
    GenRzPageControl->setTabToolTip(1, QStringLiteral("Generate by one line"));
    auto* digits = new QHBoxLayout;
    // Each button is stored at OneLineButtons[d]. The loop below adds them in index order, so the
    // row reads 0 to 9 left to right. Tag 51 + d puts digit 0 at 51 and digit 9 at 60, the range
    // that OneLineButtonsInOrder accepts.
    for (int d = 9; d >= 0; --d) {
        auto* b = new TRzButton(QString::number(d), wheelPage);
        b->setObjectName(QStringLiteral("RzButtonOL_%1").arg(d));
        b->SetTag(51 + d);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setMaximumWidth(32);
        OneLineButtons[d] = b;
        ConnectCommand(b, &QPushButton::clicked, this, [this, b] { RzButtonOL_0Click(b); });
    }
    for (TRzButton* b : OneLineButtons)
        digits->addWidget(b);
    RzButton44 = new TRzButton(QStringLiteral("Clear"), wheelPage);
    RzButton44->setObjectName(QStringLiteral("RzButton44"));
    RzBitBtn18 = new TRzBitBtn(QStringLiteral("All"), wheelPage);
    RzBitBtn18->setObjectName(QStringLiteral("RzBitBtn18"));
    digits->addWidget(RzButton44);
    digits->addWidget(RzBitBtn18);
    MemInfoBOX = new TRzMemo(wheelPage);
    MemInfoBOX->setObjectName(QStringLiteral("MemInfoBOX"));
    SetHint(MemInfoBOX, QStringLiteral("Selected Numbers Information"));
    MemInfoBOX->setReadOnly(true);
    MemInfoBOX->setMaximumHeight(60);
    MemInfoBOX->setStyleSheet(QStringLiteral("color: rgb(255, 69, 0)"));
    MemInfo->setStyleSheet(QStringLiteral("color: rgb(255, 69, 0)"));
    RzButton85 = new TRzButton(QStringLiteral("Generate"), wheelPage);
    RzButton85->setObjectName(QStringLiteral("RzButton85"));
    // Only a box layout on the wheel page gets the new rows. From the top it holds the caption
    // label, the digit row, the info memo and then the count row.
    if (auto* wheel = qobject_cast<QBoxLayout*>(wheelPage->layout())) {
        wheel->insertWidget(0, new QLabel(QStringLiteral("Generate by One Line:"), wheelPage));
        wheel->insertLayout(1, digits);
        wheel->insertWidget(2, MemInfoBOX);
        auto* count = new QHBoxLayout;
        count->addWidget(new QLabel(QStringLiteral("Random Count:"), wheelPage));
        // The existing random-count combo is taken out of the page layout and moved into the count
        // row, beside its label and the Generate button.
        wheel->removeWidget(randomRzComboBox);
        count->addWidget(randomRzComboBox);
        count->addWidget(RzButton85);
        wheel->insertLayout(3, count);
    }
    ConnectCommand(RzButton44, &QPushButton::clicked, this, &TfrmMaim::RzButton44Click);
    ConnectCommand(RzBitBtn18, &QPushButton::clicked, this, &TfrmMaim::RzBitBtn18Click);
    ConnectCommand(RzButton85, &QPushButton::clicked, this, &TfrmMaim::RzButton85Click);
}

// ---- Position panel ----------------------------------------------------------------------

namespace {

// The digit buttons of one row (position 0..3) in component order.
QList<TRzButton*> RowButtons(const QObject* window, int position)
{
    // Only objects whose class is named TRzButton count. Row p takes tags 10p+1..10p+10, so
    // position 2 takes 21..30. The order is that of findChildren.
    QList<TRzButton*> row;
    for (TRzButton* b : window->findChildren<TRzButton*>())
        if (IsClassNamed(b, QStringLiteral("TRzButton")) && b->Tag() >= 10 * position + 1 &&
            b->Tag() <= 10 * position + 10)
            row << b;
    return row;
}

} // namespace

// Toggles the pressed button, then rebuilds the row's list from scratch out of every visible
// selected button. The list therefore follows button order, not the order of presses.
void TfrmMaim::PressPositionDigit(int position, TRzButton* button)
{
    QStringList& list = g_PositionDigits[position];
    list.clear();
    // Any non-zero colour counts as selected here and goes back to 0. A colour of 0 becomes
    // kSelected.
    button->SetFontColor(button->FontColor() != 0 ? 0 : kSelected);
    for (TRzButton* b : RowButtons(this, position))
        if (b->FontColor() == kSelected && !b->isHidden())
            list << b->text();
    RefreshPositionInfo();
}

void TfrmMaim::RzButton1Click(TRzButton* sender)
{
    PressPositionDigit(0, sender);
}
void TfrmMaim::RzButton11Click(TRzButton* sender)
{
    PressPositionDigit(1, sender);
}
void TfrmMaim::RzButton21Click(TRzButton* sender)
{
    PressPositionDigit(2, sender);
}
void TfrmMaim::RzButton31Click(TRzButton* sender)
{
    PressPositionDigit(3, sender);
}

void TfrmMaim::ClearPositionRow(int position)
{
    // Empties the row's list and uncolours its selected buttons without clicking them, so
    // PressPositionDigit does not run for each one.
    g_PositionDigits[position].clear();
    for (TRzButton* b : RowButtons(this, position))
        if (b->FontColor() == kSelected)
            b->SetFontColor(0);
    RefreshPositionInfo();
}

void TfrmMaim::RzButton43Click()
{
    ClearPositionRow(1);
}
void TfrmMaim::RzButton46Click()
{
    ClearPositionRow(2);
}
void TfrmMaim::RzButton49Click()
{
    ClearPositionRow(3);
}

void TfrmMaim::SelectAllOfRow(int position)
{
    // click() sends each press through the connected handler, so the list is rebuilt and the info
    // refreshed once per added digit.
    for (TRzButton* b : RowButtons(this, position))
        if (!b->isHidden() && b->FontColor() != kSelected)
            b->click();
}

void TfrmMaim::charRzBitBtnClick()
{
    SelectAllOfRow(0);
}
void TfrmMaim::RzBitBtn2Click()
{
    SelectAllOfRow(1);
}
void TfrmMaim::RzBitBtn3Click()
{
    SelectAllOfRow(2);
}
void TfrmMaim::RzBitBtn4Click()
{
    SelectAllOfRow(3);
}

void TfrmMaim::SelectAllNumbers1Click()
{
    // Covers tags 1..40, which are all four position rows at once.
    for (TRzButton* b : findChildren<TRzButton*>())
        if (IsClassNamed(b, QStringLiteral("TRzButton")) && b->Tag() >= 1 && b->Tag() <= 40 &&
            !b->isHidden() && b->FontColor() != kSelected)
            b->click();
}

void TfrmMaim::InputPositionNumbers(int position)
{
    // The numbers are parsed inside the dialog's scope so that the dialog is gone before the
    // buttons change.
    std::vector<int> numbers;
    {
        RandomFormUse use(this);
        randomForm->setWindowTitle(QStringLiteral("Input Numbers"));
        randomForm->Label1->setText(QStringLiteral("Please input your numbers:"));
        randomForm->Label2->setText(QStringLiteral("Format: 0 4 7 9"));
        // The shared ini reader is pointed at the current lottery's settings file before the last
        // saved input is read from it.
        RzRegIniFile.SetPath(g_LotteryFolder + kCurrentSetIni);
        randomForm->Edit1->setText(
            RzRegIniFile.ReadString(QStringLiteral("Select"), QStringLiteral("SelectNumbers"), {}));
        randomForm->exec();
        // Cancelling returns before the row is touched.
        if (!randomForm->Accepted)
            return;
        numbers = ParseNumberList(TrimText(randomForm->Edit1->text()));
    }
    ClearPositionRow(position);
    // A number typed twice selects its digit once; the list keeps both.
    for (int n : numbers)
        for (TRzButton* b : RowButtons(this, position))
            if (StrToIntDef(b->text(), -1) == n && b->FontColor() != kSelected)
                b->click();
    // The typed numbers, in typed order, replace the list that the clicks built. A number with no
    // matching button still stays in the list.
    g_PositionDigits[position] = NumbersAsTexts(numbers);
    RefreshPositionInfo();
}

void TfrmMaim::RzButton82Click()
{
    InputPositionNumbers(0);
}
void TfrmMaim::RzButton42Click()
{
    InputPositionNumbers(1);
}
void TfrmMaim::RzButton45Click()
{
    InputPositionNumbers(2);
}
void TfrmMaim::RzButton48Click()
{
    InputPositionNumbers(3);
}

void TfrmMaim::PickPositionDigits(int position)
{
    // The combo offers "Random" or a rule item. Each of the two paths clears the row only after
    // its input is known.
    const QString choice = PickCombos[position]->currentText();
    if (choice == QLatin1String("Random")) {
        int count = 0;
        {
            RandomFormUse use(this);
            RzRegIniFile.SetPath(g_LotteryFolder + kCurrentSetIni);
            randomForm->Edit1->setText(
                RzRegIniFile.ReadString(QStringLiteral("Ramdom"), QStringLiteral("RamdomNumbers"), {}));
            randomForm->exec();
            if (!randomForm->Accepted)
                return;
            // The typed text is converted with StrToInt rather than StrToIntDef, so no default
            // stands in for text that is not a number.
            count = StrToInt(TrimText(randomForm->Edit1->text()));
        }
        ClearPositionRow(position);
        // Only visible digits are offered to the draw, so hidden positions of a narrower game
        // cannot be chosen.
        std::vector<int> available;
        for (TRzButton* b : RowButtons(this, position))
            if (!b->isHidden())
                available.push_back(StrToIntDef(b->text(), -1));
        for (int d : DrawDistinctDigits(count, g_From, available, randomSource()))
            for (TRzButton* b : RowButtons(this, position))
                if (!b->isHidden() && StrToIntDef(b->text(), -1) == d && b->FontColor() != kSelected) {
                    // One click per drawn digit on the first matching button. Each click runs
                    // PressPositionDigit, which keeps g_PositionDigits and the info in step, so
                    // this path sets no list itself.
                    b->click();
                    break;
                }
        return;
    }
    const std::optional<std::vector<int>> digits = RuleDigits(choice);
    // An item RuleDigits does not know leaves the row as it was.
    if (!digits)
        return;
    ClearPositionRow(position);
    for (int d : *digits)
        for (TRzButton* b : RowButtons(this, position))
            if (StrToIntDef(b->text(), -1) == d && b->FontColor() != kSelected)
                b->click();
    // As with typed input, the rule's own digit list replaces the list built by the clicks.
    g_PositionDigits[position] = NumbersAsTexts(*digits);
    RefreshPositionInfo();
}

void TfrmMaim::RzComboBox1Change()
{
    PickPositionDigits(0);
}
void TfrmMaim::RzComboBox2Change()
{
    PickPositionDigits(1);
}
void TfrmMaim::RzComboBox3Change()
{
    PickPositionDigits(2);
}
void TfrmMaim::RzComboBox4Change()
{
    PickPositionDigits(3);
}

void TfrmMaim::OpenPositionAssistant(int position)
{
    FiltersAssistantRequest request;
    // Game index 1 uses tags 100..103, any other game 101..104. For example, position 2 gives 102
    // in game 1 and 103 otherwise. The caption shows the position counted from 1.
    request.FilterTag = (GameIndex() == 1 ? 100 : 101) + position;
    request.CaptionSuffix = QStringLiteral(" - Position %1").arg(position + 1);
    request.ShowPositions = false;
    RunFiltersAssistant(this, request);
}

void TfrmMaim::gensteRzBitBtnClick()
{
    OpenPositionAssistant(0);
}
void TfrmMaim::RzBitBtn15Click()
{
    OpenPositionAssistant(1);
}
void TfrmMaim::RzBitBtn16Click()
{
    OpenPositionAssistant(2);
}
void TfrmMaim::RzBitBtn17Click()
{
    OpenPositionAssistant(3);
}

void TfrmMaim::GenRzPageControlChange()
{
    BitBtnBuild->setText(QStringLiteral("Generate Tickets >>"));
    // The ticket-type combo only shows on the first generation page.
    sdtRzComboBox->setVisible(GenRzPageControl->currentIndex() == 0);
}

void TfrmMaim::ApplyPickResult(const std::vector<std::vector<int>>& result, bool clearSums)
{
    // When true, RzButton41's click runs whatever it is connected to. When false, only the four
    // position rows are cleared.
    if (clearSums) {
        RzButton41->click();
    } else {
        for (int p = 0; p < 4; ++p)
            ClearPositionRow(p);
    }
    // Colours are set directly rather than by clicks, so the lists come from the result and not
    // from the buttons.
    for (int p = 0; p < 4; ++p) {
        const std::vector<int> none;
        // Rows beyond the result's size are given an empty list. A result of two rows leaves rows
        // 2 and 3 empty.
        const std::vector<int>& numbers = p < static_cast<int>(result.size()) ? result[p] : none;
        for (TRzButton* b : RowButtons(this, p))
            if (std::find(numbers.begin(), numbers.end(), StrToIntDef(b->text(), -1)) != numbers.end())
                b->SetFontColor(kSelected);
        g_PositionDigits[p] = NumbersAsTexts(numbers);
    }
    RefreshPositionInfo();
}

// ---- One-line page -----------------------------------------------------------------------

void TfrmMaim::RzButtonOL_0Click(TRzButton* sender)
{
    // Only colour 0 counts as unselected on this page. A selected digit is appended, so the list
    // keeps press order.
    if (sender->FontColor() == 0) {
        sender->SetFontColor(kSelected);
        g_OneLineDigits << sender->text();
    } else {
        sender->SetFontColor(0);
        // removeAll drops every copy of the digit from the list.
        g_OneLineDigits.removeAll(sender->text());
    }
    RefreshOneLineInfo();
}

namespace {

QList<TRzButton*> OneLineButtonsInOrder(const QObject* window)
{
    QList<TRzButton*> buttons;
    // Tags 51..60 are the ten one-line buttons, and hidden ones are skipped.
    for (TRzButton* b : window->findChildren<TRzButton*>())
        if (IsClassNamed(b, QStringLiteral("TRzButton")) && b->Tag() >= 51 && b->Tag() <= 60 &&
            !b->isHidden())
            buttons << b;
    return buttons;
}

} // namespace

void TfrmMaim::RzButton44Click()
{
    g_OneLineDigits.clear();
    for (TRzButton* b : OneLineButtonsInOrder(this))
        if (b->FontColor() == kSelected)
            b->SetFontColor(0);
    RefreshOneLineInfo();
}

void TfrmMaim::RzBitBtn18Click()
{
    // Each click of an unselected button goes through RzButtonOL_0Click and appends its digit.
    for (TRzButton* b : OneLineButtonsInOrder(this))
        if (b->FontColor() != kSelected)
            b->click();
    RefreshOneLineInfo();
}

void TfrmMaim::RefreshOneLineInfo()
{
    // The info lines are computed from the game width and the chosen digits, then joined one per
    // line in the memo.
    MemInfoBOX->setPlainText(OneLineInfoLines(g_Match, g_OneLineDigits).join(QLatin1Char('\n')));
}

void TfrmMaim::RzButton85Click()
{
    randomRzListBox->clear();
    // The line count is the combo's text read as an integer. The lines are shown in the list box
    // and written to randomlines.txt in the application folder.
    const QStringList lines =
        DrawRandomLines(StrToInt(randomRzComboBox->currentText()), g_Match, randomSource());
    randomRzListBox->addItems(lines);
    SaveTextLines(g_AppFolder + QStringLiteral("randomlines.txt"), lines);
}

// ---- Selected-numbers files --------------------------------------------------------------

void TfrmMaim::SaveSelectedNumbers1Click()
{
    // A copy of the four lists is taken before the file dialog opens.
    const std::array<QStringList, 4> lists = g_PositionDigits;
    const QString chosen =
        prompter().SaveFileName(QString(), QStringLiteral("Numbers file(*.Num)|*.Num"), QString());
    // An empty name means the dialog was cancelled, and nothing is written.
    if (chosen.isEmpty())
        return;
    SaveSelectedNumbersFile(WithExtension(chosen, QStringLiteral(".Num")), lists);
}

void TfrmMaim::LoadSelectedNumbers1Click()
{
    const QString chosen =
        prompter().OpenFileName(QString(), QStringLiteral("Numbers file(*.Num)|*.Num"), QString());
    if (chosen.isEmpty())
        return;
    const std::array<std::vector<int>, 4> lists = ReadSelectedNumbersFile(chosen);
    // The four lists become rows 0..3. Passing false only clears the position rows, so RzButton41
    // is not clicked.
    ApplyPickResult({lists.begin(), lists.end()}, false);
}

// ---- Picks from the drawing history ------------------------------------------------------

void TfrmMaim::ApplyHotColdPick(int kind, int n)
{
    // The handlers pass kind 1 for hot and 2 for cold, with their own drawing count. The current
    // ComboDrawndata index, the game width and g_From go along to the search.
    ApplyPickResult(FindHotColdDigitsPerPosition(g_DrawingsFile, static_cast<HotColdKind>(kind), n,
                                                 ComboDrawndata->currentIndex(), g_Match, g_From),
                    true);
}

void TfrmMaim::PickHotNumbersLast10Drawings1Click()
{
    ApplyHotColdPick(1, 10);
}
void TfrmMaim::PickHotNumbersLast20Drawings1Click()
{
    ApplyHotColdPick(1, 20);
}
void TfrmMaim::PickHotNumbersLast30Drawings1Click()
{
    ApplyHotColdPick(1, 30);
}
void TfrmMaim::PickHotNumbersLast50Drawings1Click()
{
    ApplyHotColdPick(1, 50);
}
void TfrmMaim::PickColdNumbersLast10Drawings1Click()
{
    ApplyHotColdPick(2, 10);
}
void TfrmMaim::PickColdNumbersLast20Drawings1Click()
{
    ApplyHotColdPick(2, 20);
}
void TfrmMaim::PickColdNumbersLast30Drawings1Click()
{
    ApplyHotColdPick(2, 30);
}
void TfrmMaim::PickColdNumbersLast50Drawings1Click()
{
    ApplyHotColdPick(2, 50);
}

void TfrmMaim::Before1Numbers1Click(QAction* sender)
{
    const int tag = sender->data().toInt();
    // A tag up to 10 takes the digits seen in the last tag drawings. A tag above 10 takes the
    // digits not seen in the last tag - 10 drawings.
    ApplyPickResult(tag > 10 ? CollectDigitsNotSeenPerPosition(g_DrawingsFile, tag - 10, g_Match, g_From)
                             : CollectDigitsSeenPerPosition(g_DrawingsFile, tag, g_Match),
                    true);
}

void TfrmMaim::CopySelected2Click()
{
    QString text;
    // A game width of 4 copies four-digit lines and any other width three-digit ones. Every line,
    // the last included, ends with CR LF.
    for (const QString& line : SelectionLines(g_Match == 4 ? 4 : 3, g_PositionDigits))
        text += line + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}
