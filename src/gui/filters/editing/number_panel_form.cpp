/*
 * Runs the Number Select Panel. A number button counts as pressed when its font colour is
 * kPressedColor, and RzEditSel mirrors the pressed captions. The first showing hides the buttons
 * past g_From and presses the preset list; Input and Random ask through AskNumberInput, clear the
 * panel, then press the numbers they got. Every press goes through RzButton1Click, which toggles,
 * so clearing must come before pressing a list. RunNumberPanel owns each panel for one exec, and
 * OK hands the text to the opener.
 */
#include "filters/editing/number_panel_form.h"

#include "app/globals.h"
#include "common/number_list.h"
#include "filters/editing/adv1_form.h"
#include "filters/editing/adv2_form.h"
#include "filters/editing/number_panel.h"
#include "platform/conversions.h"
#include "platform/prompter.h"
#include "platform/random_source.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

TnumPanelForm* numPanelForm = nullptr;

namespace {

// FontColor value that marks a pressed button; 0 marks an unpressed one.
constexpr int kPressedColor = 255;
const QString kSettingsFile = QStringLiteral("Current_Set.ini");

// Empty until SetNumberInputRunner installs a runner; while it is empty, AskNumberInput falls back
// to the prompter.
NumberInputRunner& InputRunner()
{
    static NumberInputRunner runner;
    return runner;
}

// The section and key under which the input dialog keeps its text, by its caption.
std::pair<QString, QString> InputSetting(const QString& caption)
{
    // The Random caption's text goes under the Ramdom keys and every other caption's under Select,
    // the same keys RzButton81Click and RzButton82Click read back as starting text.
    if (caption == QLatin1String("Random"))
        return {QStringLiteral("Ramdom"), QStringLiteral("RamdomNumbers")};
    return {QStringLiteral("Select"), QStringLiteral("SelectNumbers")};
}

// An installed runner answers alone and does its own storing. Otherwise the prompter asks, the
// text is written to the ini whether or not it was confirmed, and the result is true only for a
// confirmed, non-blank answer: confirming "  " gives false, so the caller changes nothing.
bool AskNumberInput(QWidget* owner, NumberInputRequest& request)
{
    if (InputRunner())
        return InputRunner()(owner, request);
    QString text = request.Text;
    const bool confirmed = prompter().InputQuery(request.Caption, request.Label1, text);
    if (confirmed)
        request.Text = text;
    IniFile ini(g_LotteryFolder + kSettingsFile);
    const auto [section, key] = InputSetting(request.Caption);
    ini.WriteString(section, key, text);
    return confirmed && !TrimText(text).isEmpty();
}

// With autoDefault off, a focused command does not become the dialog's default button.
TRzButton* MakeCommand(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new TRzButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

void SetNumberInputRunner(NumberInputRunner runner)
{
    InputRunner() = std::move(runner);
}

TnumPanelForm::TnumPanelForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("numPanelForm"));
    setWindowTitle(QStringLiteral("Number Select Panel"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    RzPageControl1 = new TRzPageControl(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    RzPageControl1->addTab(TabSheet1, QStringLiteral("Number Select Panel"));
    auto* numbers = new QGridLayout;
    numbers->setSpacing(1);
    // Created in Tag order: every walk over the number buttons visits them so.
    for (int tag = 1; tag <= kNumberButtons; ++tag) {
        auto* b = new TRzButton(NumberButtonCaption(tag), TabSheet1);
        b->setObjectName(QStringLiteral("RzButton%1").arg(tag));
        b->SetTag(tag);
        b->setFixedSize(23, 21);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("background-color: %1;").arg(ColorFromTColor(15791348).name()));
        // Ten buttons per row: tag 23 goes to row 2, column 2, counting from 0.
        numbers->addWidget(b, (tag - 1) / 10, (tag - 1) % 10);
        ConnectCommand(b, &QPushButton::clicked, this, [this, b] { RzButton1Click(b); });
        NumberButtons.push_back(b);
    }
    RzButton81 = MakeCommand(TabSheet1, "RzButton81", QStringLiteral("Random"), QStringLiteral("Random"));
    RzButton82 =
        MakeCommand(TabSheet1, "RzButton82", QStringLiteral("Input"), QStringLiteral("Input Numbers"));
    RzButton83 = MakeCommand(TabSheet1, "RzButton83", QStringLiteral("Clear"),
                             QStringLiteral("Clear Selected All Numbers"));
    Panel1 = new QFrame(TabSheet1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::HLine);
    Panel1->setFixedHeight(2);
    RzEditSel = new TRzEdit(TabSheet1);
    RzEditSel->setObjectName(QStringLiteral("RzEditSel"));
    RzEditSel->setStyleSheet(
        QStringLiteral("color: navy; background-color: %1;").arg(ColorFromTColor(14286847).name()));
    BitBtnOk = new TRzBitBtn(QStringLiteral("Ok(&O)"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnCnacel = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    BitBtnCnacel->setObjectName(QStringLiteral("BitBtnCnacel"));

    auto* commands = new QHBoxLayout;
    for (TRzButton* b : {RzButton81, RzButton82, RzButton83})
        commands->addWidget(b);
    auto* sheet = new QVBoxLayout(TabSheet1);
    sheet->addLayout(commands);
    sheet->addWidget(Panel1);
    sheet->addLayout(numbers);
    sheet->addStretch();
    sheet->addWidget(RzEditSel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCnacel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RzPageControl1);
    layout->addLayout(buttons);
    resize(280, 360);

    ConnectCommand(RzButton81, &QPushButton::clicked, this, &TnumPanelForm::RzButton81Click);
    ConnectCommand(RzButton82, &QPushButton::clicked, this, &TnumPanelForm::RzButton82Click);
    ConnectCommand(RzButton83, &QPushButton::clicked, this, &TnumPanelForm::RzButton83Click);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TnumPanelForm::BitBtnOkClick);
    ConnectCommand(BitBtnCnacel, &QPushButton::clicked, this, &TnumPanelForm::BitBtnCnacelClick);
}

// FormShow runs on the first showing only, and its errors are reported here instead of leaving the
// event handler.
void TnumPanelForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunReportingErrors([this] { FormShow(); });
}

// A hidden or disabled button never counts as pressed, even with the pressed colour, so it stays
// out of RzEditSel.
bool TnumPanelForm::IsPressed(const TRzButton* button)
{
    return button->FontColor() == kPressedColor && !button->isHidden() && button->isEnabled();
}

// A tag below 1 means the number has no button; otherwise the tag indexes NumberButtons, which is
// kept in Tag order.
TRzButton* TnumPanelForm::NumberButton(int number) const
{
    const int tag = NumberButtonTag(number);
    if (tag < 1)
        return nullptr;
    TRzButton* b = NumberButtons[static_cast<std::size_t>(tag - 1)];
    return !b->isHidden() && b->isEnabled() ? b : nullptr;
}

// Pressing toggles, so a button that is already pressed becomes unpressed.
void TnumPanelForm::Press(TRzButton* button)
{
    RzButton1Click(button);
}

// Numbers without a shown, enabled button are skipped; a number listed twice toggles its button
// twice.
void TnumPanelForm::PressListed(const std::vector<int>& numbers)
{
    for (int n : numbers)
        if (TRzButton* b = NumberButton(n))
            Press(b);
}

// Hiding comes before the preset, so numbers past g_From find no button and are skipped.
void TnumPanelForm::FormShow()
{
    for (TRzButton* b : NumberButtons)
        b->setVisible(NumberOfButton(b->Tag()) <= g_From);
    PressListed(ParseNumberList(TrimText(PresetNumbers)));
    RzEditSel->setFocus();
}

// Any colour but 0 turns to 0, and 0 turns to the pressed colour. The field is then rebuilt from
// every pressed button in Tag order, each caption followed by a space, e.g. "3 17 ".
void TnumPanelForm::RzButton1Click(TRzButton* button)
{
    button->SetFontColor(button->FontColor() == 0 ? kPressedColor : 0);
    QString text;
    for (const TRzButton* b : NumberButtons)
        if (IsPressed(b))
            text += b->text() + u' ';
    RzEditSel->setText(text);
}

// This checks only the colour, not IsPressed, so hidden and disabled buttons are reset too.
void TnumPanelForm::RzButton83Click()
{
    for (TRzButton* b : NumberButtons)
        if (b->FontColor() == kPressedColor)
            b->SetFontColor(0);
    RzEditSel->clear();
}

void TnumPanelForm::RzButton82Click()
{
    RzRegIniFile.SetPath(g_LotteryFolder + kSettingsFile);
    NumberInputRequest request{
        QStringLiteral("Input Numbers"), QStringLiteral("Please input your numbers:"),
        QStringLiteral("Format: 4 7 13 16 20-26 36 52"),
        RzRegIniFile.ReadString(QStringLiteral("Select"), QStringLiteral("SelectNumbers"), QString())};
    // The last Select answer is offered as the starting text; a cancelled or blank answer leaves
    // the panel as it was.
    if (!AskNumberInput(this, request))
        return;
    // A list that does not read changes nothing.
    const std::vector<int> numbers = ParseNumberList(TrimText(request.Text));
    // Clearing first matters because pressing toggles: without it, a number that is already
    // pressed would be unpressed.
    RzButton83Click();
    PressListed(numbers);
    // The field is then set from the parsed list and g_From, replacing the captions that the
    // presses wrote.
    RzEditSel->setText(NumberInputFieldText(numbers, g_From));
}

void TnumPanelForm::RzButton81Click()
{
    RzRegIniFile.SetPath(g_LotteryFolder + kSettingsFile);
    NumberInputRequest request{
        QStringLiteral("Random"), QStringLiteral("Please input random numbers count:"),
        QStringLiteral("It must be an integer!"),
        RzRegIniFile.ReadString(QStringLiteral("Ramdom"), QStringLiteral("RamdomNumbers"), QString())};
    if (!AskNumberInput(this, request))
        return;
    const int count = StrToInt(TrimText(request.Text));
    RzButton83Click();
    std::vector<int> candidates;
    // Candidates are the numbers 0 to g_From that have a shown, enabled button, so the disabled
    // number is never drawn.
    for (int n = 0; n <= g_From; ++n)
        if (NumberButton(n))
            candidates.push_back(n);
    // More picks than free buttons press every free button and stop.
    PressListed(PickRandomNumbers(candidates, count, RandomSource::ForThread()));
}

// Mode 1 writes into adv1Form's numbers field and mode 2 into adv2Form's, each only when that form
// exists; any other mode writes nothing, yet the dialog is still accepted.
void TnumPanelForm::BitBtnOkClick()
{
    Accepted = true;
    if (PanelMode == 1 && adv1Form)
        adv1Form->RzEdit1->setText(RzEditSel->text());
    else if (PanelMode == 2 && adv2Form)
        adv2Form->RzEdit1->setText(RzEditSel->text());
    accept();
}

void TnumPanelForm::BitBtnCnacelClick()
{
    Accepted = false;
    reject();
}

void RunNumberPanel(QWidget* owner, int panelMode, const QString& preset, int disabledNumber)
{
    // The QPointer becomes null if the panel is destroyed during exec, and deleting null does
    // nothing.
    QPointer<TnumPanelForm> form = new TnumPanelForm(owner);
    numPanelForm = form;
    form->PanelMode = panelMode;
    form->PresetNumbers = preset;
    // The button is disabled before exec, so the preset pressed by FormShow and the Random draw
    // both skip it.
    if (const int tag = NumberButtonTag(disabledNumber); tag >= 1)
        form->NumberButtons[static_cast<std::size_t>(tag - 1)]->setEnabled(false);
    form->exec();
    numPanelForm = nullptr;
    delete form;
}
