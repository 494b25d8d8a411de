/*
 * Builds the About dialog: one tab of styled captions (title, version, home page, mail address,
 * last update) above a sunken rule, and an OK button that closes it. The two address captions get
 * their own text as tooltip, a hand cursor and this dialog as event filter, so a left-button
 * release on either opens its address through the shell. The dialog is centred over its owner
 * before it is first shown.
 */
#include "app/about_form.h"

#include "app/maker_links.h"
#include "platform/shell.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

TaboutForm* aboutForm = nullptr;

namespace {

// Makes a label child of parent with a Latin-1 object name and applies the given style sheet to
// it.
TLabel* Caption(QWidget* parent, const char* name, const QString& text, const char* style)
{
    auto* label = MakeControl<TLabel>(parent, QString::fromLatin1(name), text);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

} // namespace

TaboutForm::TaboutForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("aboutForm"));
    setWindowTitle(QStringLiteral("About"));
    resize(297, 234);
    auto* layout = new QVBoxLayout(this);

    RzPageControl1 = MakeControl<TRzPageControl>(this, QStringLiteral("RzPageControl1"));
    TabSheet1 = MakeControl<QWidget>(RzPageControl1, QStringLiteral("TabSheet1"));
    auto* sheet = new QVBoxLayout(TabSheet1);
    Label4 = Caption(TabSheet1, "Label4", QStringLiteral("Trellisgram Generator"),
                     "color: black; font-weight: bold; text-decoration: underline");
    Label2 = Caption(TabSheet1, "Label2", QStringLiteral("Version: 2022.2"),
                     "color: blue; text-decoration: underline");
    Label5 = Caption(TabSheet1, "Label5", MakerLinks::HomePage, "color: blue; text-decoration: underline");
    Label7 = Caption(TabSheet1, "Label7", MakerLinks::ContactMail, "color: blue; text-decoration: underline");
    Label6 = Caption(TabSheet1, "Label6", QStringLiteral("Last Update: 5/27/2022"),
                     "color: black; font-weight: bold; text-decoration: underline");
    for (TLabel* link : {Label5, Label7}) {
        link->setToolTip(link->text());
        link->setCursor(Qt::PointingHandCursor);
        // Without this filter the labels would not react to clicks; eventFilter maps each one to
        // its handler.
        link->installEventFilter(this);
    }
    Bevel1 = MakeControl<QFrame>(TabSheet1, QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // Each element is cast to QWidget so the braced list has one element type for the range loop.
    for (QWidget* w :
         {static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label5),
          static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label6), static_cast<QWidget*>(Bevel1)})
        sheet->addWidget(w);
    // The stretch keeps the captions at the top of the tab when the dialog grows.
    sheet->addStretch(1);
    RzPageControl1->addTab(TabSheet1, QStringLiteral(" About    "));
    layout->addWidget(RzPageControl1, 1);

    auto* buttons = new QHBoxLayout;
    BitBtnOk = MakeControl<TRzBitBtn>(this, QStringLiteral("BitBtnOk"), QStringLiteral("OK"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    layout->addLayout(buttons);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TaboutForm::BitBtnOkClick);
    // Centred over its owner, whole on the screen, before it is first shown.
    CentreOnScreen(this, owner);
}

bool TaboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release counts as a click; presses and other buttons fall through
    // unchanged.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label5)
            Label5Click();
        else if (watched == Label7)
            Label7Click();
    }
    // The event is always passed on and never consumed, so the label still receives it.
    return QDialog::eventFilter(watched, event);
}

void TaboutForm::Label5Click()
{
    shell().OpenDocument(Label5->text());
}

void TaboutForm::Label7Click()
{
    // The address is prefixed with "mailto:" so the shell opens it as a mail address, not a file.
    shell().OpenDocument(QStringLiteral("mailto:") + Label7->text());
}

void TaboutForm::BitBtnOkClick()
{
    close();
}
