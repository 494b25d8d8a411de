/*
 * Lets the user choose the trend grid's title font, cell font and background colour by clicking
 * three sunken panels that show the current choice. Each panel holds its choice in its own font
 * and palette, and the two static readers pull the colours back out of that palette. Three hidden
 * panels, built beside the visible ones, hold the starting defaults that the Default button copies
 * back. On first show the visible panels are loaded from PredictionForm's current look. Ok hands
 * the panels' state back to PredictionForm before closing, and Close drops it.
 */
#include "prediction/drawings_display_form.h"

#include "prediction/prediction_form.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QColorDialog>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Set only while the dialog runs: the prediction window creates it, runs it modally, deletes it
// and sets this back to null.
TdrdisForm* drdisForm = nullptr;

namespace {

// Builds a sunken panel of fixed minimum size that holds one centred caption. Auto-fill is turned
// on so the panel paints its own background, which is what lets the Window colour set by
// SetPanelColor show.
TRzPanel* MakePanel(QWidget* parent, const QString& name, const QString& caption)
{
    auto* panel = new TRzPanel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    panel->setMinimumSize(160, 28);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    // The label covers most of the panel. Because it ignores the mouse, a click on the text lands
    // on the panel itself, where the dialog's event filter catches it.
    auto* text = new QLabel(caption, panel);
    text->setAlignment(Qt::AlignCenter);
    // The caption follows the panel's own font and text colour.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text);
    return panel;
}

// The text colour is kept on the panel's palette so PanelTextColor can read it back later. The
// font and palette are then copied onto each child label so the visible caption matches.
void SetPanelFont(TRzPanel* panel, const QFont& font, const QColor& color)
{
    panel->setFont(font);
    QPalette p = panel->palette();
    p.setColor(QPalette::WindowText, color);
    panel->setPalette(p);
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        label->setFont(font);
        label->setPalette(p);
    }
}

// Only the Window role changes, so a text colour set earlier by SetPanelFont is kept.
void SetPanelColor(TRzPanel* panel, const QColor& color)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, color);
    panel->setPalette(p);
}

QFont DefaultFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8); // the old 11-pixel height at 96 dots per inch
    return font;
}

} // namespace

TdrdisForm::TdrdisForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("drdisForm"));
    setWindowTitle(QStringLiteral("Drawings Display"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new TRzPageControl(this);
    auto* sheet = new QWidget(tabs);
    auto* grid = new QGridLayout(sheet);
    tfPanel = MakePanel(sheet, QStringLiteral("tfPanel"), QStringLiteral("Title Font"));
    dfPanel = MakePanel(sheet, QStringLiteral("dfPanel"), QStringLiteral("Drawings Font"));
    bcPanel = MakePanel(sheet, QStringLiteral("bcPanel"), QString());
    Panel3 = MakePanel(sheet, QStringLiteral("Panel3"), QStringLiteral("Title Font"));
    Panel2 = MakePanel(sheet, QStringLiteral("Panel2"), QStringLiteral("Drawings Font"));
    Panel1 = MakePanel(sheet, QStringLiteral("Panel1"), QString());
    // The hidden trio is styled once here and never edited afterwards. Panel3's default title
    // colour is taken from this dialog's own palette.
    SetPanelFont(Panel3, DefaultFont(), palette().color(QPalette::WindowText));
    SetPanelFont(Panel2, DefaultFont(), ColorFromTColor(255));
    SetPanelColor(Panel1, ColorFromTColor(14286847));
    for (TRzPanel* hidden : {Panel3, Panel2, Panel1})
        hidden->hide();
    grid->addWidget(new QLabel(QStringLiteral("Title Font:"), sheet), 0, 0);
    grid->addWidget(tfPanel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Drawings Font:"), sheet), 1, 0);
    grid->addWidget(dfPanel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Background Color:"), sheet), 2, 0);
    grid->addWidget(bcPanel, 2, 1);
    tabs->addTab(sheet, QStringLiteral("Drawings Display Set "));
    layout->addWidget(tabs);

    FontDialog = new QFontDialog(this);
    FontDialog->setObjectName(QStringLiteral("FontDialog"));
    ColorDialog = new QColorDialog(this);
    ColorDialog->setObjectName(QStringLiteral("ColorDialog"));

    auto* buttons = new QHBoxLayout;
    RzBitBtn1 = new TRzBitBtn(QStringLiteral("Default(&D)"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new TRzBitBtn(QStringLiteral("Ok(&S)"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new TRzBitBtn(QStringLiteral("Close(&C)"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    buttons->addWidget(RzBitBtn1);
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    layout->addLayout(buttons);
    // The size is frozen from the layout's preferred size, so this must come after the last widget
    // and layout are added.
    setFixedSize(sizeHint());
    // Centred over its owner, whole on the screen, before it is first shown.
    CentreOnScreen(this, owner);

    // All six panels are filtered, the hidden ones included. In eventFilter each hidden default
    // panel maps to the same handler as its visible partner.
    for (TRzPanel* panel : {tfPanel, dfPanel, bcPanel, Panel3, Panel2, Panel1})
        panel->installEventFilter(this);
    ConnectCommand(RzBitBtn1, &QPushButton::clicked, this, &TdrdisForm::RzBitBtn1Click);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TdrdisForm::RzBitBtn2Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TdrdisForm::RzBitBtn3Click);
}

bool TdrdisForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a button release counts as a click. The event is consumed for a matched panel, and
    // anything else falls through to the base filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == tfPanel || watched == Panel3)
            tfPanelClick();
        else if (watched == dfPanel || watched == Panel2)
            dfPanelClick();
        else if (watched == bcPanel || watched == Panel1)
            bcPanelClick();
        else
            return QDialog::eventFilter(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// FormShow runs on the first show only, so a later show keeps what the user has picked instead of
// reloading it. Its errors go through RunReportingErrors rather than out of the event handler.
void TdrdisForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    RunReportingErrors([this] { FormShow(); });
}

QColor TdrdisForm::PanelTextColor(const TRzPanel* panel)
{
    return panel->palette().color(QPalette::WindowText);
}

QColor TdrdisForm::PanelColor(const TRzPanel* panel)
{
    return panel->palette().color(QPalette::Window);
}

void TdrdisForm::FormShow()
{
    // With no prediction window there is no look to read, and the panels keep what MakePanel and
    // the constructor gave them.
    if (!PredictionForm)
        return;
    const TrendGridLook look = PredictionForm->TrendLook();
    SetPanelFont(tfPanel, look.titleFont, look.titleColor);
    SetPanelFont(dfPanel, look.font, look.fontColor);
    SetPanelColor(bcPanel, look.color);
}

void TdrdisForm::tfPanelClick()
{
    // The chooser keeps its own font between uses, whatever the panel shows.
    if (FontDialog->exec() == QDialog::Accepted)
        SetPanelFont(tfPanel, FontDialog->selectedFont(), PanelTextColor(tfPanel));
}

void TdrdisForm::dfPanelClick()
{
    // Only the font changes: the panel's current text colour is passed back in so SetPanelFont
    // keeps it.
    if (FontDialog->exec() == QDialog::Accepted)
        SetPanelFont(dfPanel, FontDialog->selectedFont(), PanelTextColor(dfPanel));
}

void TdrdisForm::bcPanelClick()
{
    if (ColorDialog->exec() == QDialog::Accepted)
        SetPanelColor(bcPanel, ColorDialog->selectedColor());
}

void TdrdisForm::RzBitBtn1Click()
{
    // Restores the visible panels from the hidden defaults. The grid itself is untouched until Ok.
    SetPanelFont(tfPanel, Panel3->font(), PanelTextColor(Panel3));
    SetPanelFont(dfPanel, Panel2->font(), PanelTextColor(Panel2));
    SetPanelColor(bcPanel, PanelColor(Panel1));
}

void TdrdisForm::RzBitBtn2Click()
{
    // The look is built only from the panels, so any value the user did not touch goes back
    // exactly as FormShow loaded it. The dialog closes whether or not a prediction window exists.
    if (PredictionForm) {
        TrendGridLook look;
        look.titleFont = tfPanel->font();
        look.titleColor = PanelTextColor(tfPanel);
        look.font = dfPanel->font();
        look.fontColor = PanelTextColor(dfPanel);
        look.color = PanelColor(bcPanel);
        PredictionForm->ApplyTrendLook(look);
    }
    close();
}

void TdrdisForm::RzBitBtn3Click()
{
    close();
}
