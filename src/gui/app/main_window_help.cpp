// The main window's Help and System menus and the tool bar's link buttons: the about
// box, the video list, the ticket number statistics, the web and mail links, the
// helper programs and the handlers that have nothing to do. Links and programs go
// through the Shell, whose results are never tested: an empty link or a missing program
// gives no message.
#include "app/about_form.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/maker_links.h"
#include "app/video_form.h"
#include "app/video_list.h"
#include "platform/shell.h"
#include "statistics/numstat_form.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

namespace {

// Prefixed in SubmitBug1Click and ContactUs1Click to turn a bare address into a mail link.
// Mailtourl and MakerLinks::ContactMail must therefore hold the address without a scheme of their
// own, or the scheme appears twice.
const QString kMailto = QStringLiteral("mailto:");

} // namespace

// Dereferences MnuSystem, MnuHelp, TbrMain, TabSheet6 and Timer without checks, so they must exist
// before this runs. Every item, button and connection is appended on each call, so a second call
// would duplicate them.
void TfrmMaim::BuildHelpCommands()
{
    using Handler = void (TfrmMaim::*)();
    // Each call appends one action, so the order of the calls below is the menu's order. The
    // object name lets findChild locate the action later, and the returned pointer is stored in
    // the matching member.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, Handler handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        ConnectCommand(a, &QAction::triggered, this, handler);
        return a;
    };
    DisplaySet1 = item(MnuSystem, "DisplaySet1", QStringLiteral("System Set"), &TfrmMaim::DisplaySet1Click);
    MnuSystem->addSeparator();
    Notepad1 = item(MnuSystem, "Notepad1", QStringLiteral("Notepad..."), &TfrmMaim::Notepad1Click);
    calculatorcounter1 = item(MnuSystem, "calculatorcounter1", QStringLiteral("Counter..."),
                              &TfrmMaim::calculatorcounter1Click);

    Manual1 = item(MnuHelp, "Manual1", QStringLiteral("Watch Video Tutorial"), &TfrmMaim::Manual1Click);
    DrawingsUpdate1 = item(MnuHelp, "DrawingsUpdate1", QStringLiteral("Subscribe to my Youtube Channel"),
                           &TfrmMaim::DrawingsUpdate1Click);
    MnuHelp->addSeparator();
    VisitHomepage1 =
        item(MnuHelp, "VisitHomepage1", QStringLiteral("Visit Homepage"), &TfrmMaim::VisitHomepage1Click);
    VisitUsOnFacebook1 = item(MnuHelp, "VisitUsOnFacebook1", QStringLiteral("Visit Us On Facebook"),
                              &TfrmMaim::VisitUsOnFacebook1Click);
    VisitUsOnTwitter1 = item(MnuHelp, "VisitUsOnTwitter1", QStringLiteral("Visit Us On Twitter"),
                             &TfrmMaim::VisitUsOnTwitter1Click);
    VisitUsBlog1 =
        item(MnuHelp, "VisitUsBlog1", QStringLiteral("Visit Us Blog"), &TfrmMaim::VisitUsBlog1Click);
    Share1 = item(MnuHelp, "Share1", QStringLiteral("Share"), &TfrmMaim::Share1Click);
    MnuHelp->addSeparator();
    SubmitBug1 = item(MnuHelp, "SubmitBug1", QStringLiteral("Submit Bug..."), &TfrmMaim::SubmitBug1Click);
    ContactUs1 = item(MnuHelp, "ContactUs1", QStringLiteral("Contact Us"), &TfrmMaim::ContactUs1Click);
    CheckUpdate1 =
        item(MnuHelp, "CheckUpdate1", QStringLiteral("Check Update"), &TfrmMaim::CheckUpdate1Click);
    MnuHelp->addSeparator();
    About1 = item(MnuHelp, "About1", QStringLiteral("About..."), &TfrmMaim::About1Click);

    // Buttons are appended to TbrMain in call order, left to right. An empty hint, as passed for
    // BtnVideo, BtnNew and RzToolButton1, leaves the button with no hint set.
    const auto tool = [this](const char* name, const QString& caption, const QString& hint, Handler handler) {
        auto* b = MakeControl<TRzToolButton>(TbrMain, QString::fromLatin1(name), caption);
        if (!hint.isEmpty())
            SetHint(b, hint);
        TbrMain->addWidget(b);
        ConnectCommand(b, &QToolButton::clicked, this, handler);
        return b;
    };
    BtnVideo = tool("BtnVideo", QStringLiteral("Video"), QString(), &TfrmMaim::BtnVideoClick);
    onlineToolButton = tool("onlineToolButton", QStringLiteral("Online"), QStringLiteral("Online Help"),
                            &TfrmMaim::onlineToolButtonClick);
    BtnNew = tool("BtnNew", QStringLiteral("Visit Tarnwick Home Page"), QString(), &TfrmMaim::BtnNewClick);
    BtnInternet =
        tool("BtnInternet", QStringLiteral("Home"), QStringLiteral("Home Page"), &TfrmMaim::BtnInternetClick);
    RzToolButton1 = tool("RzToolButton1", QStringLiteral("Subscribe Youtube Channel"), QString(),
                         &TfrmMaim::RzToolButton1Click);
    RzToolButton2 = tool("RzToolButton2", QStringLiteral("Velmora"), QStringLiteral("Velmora"),
                         &TfrmMaim::RzToolButton2Click);

    // "Play Online" beside the grid of the filter page "Advanced 2", at its foot: under
    // the grid it would take rows from that page alone, and on a laptop screen leave it
    // showing fewer filters than the other two.
    playRzBitBtn =
        MakeControl<TRzBitBtn>(TabSheet6, QStringLiteral("playRzBitBtn"), QStringLiteral("Play Online"));
    // qobject_cast yields null when TabSheet6 has no layout or a layout that is not a box. The
    // button then stays a child of TabSheet6 outside any layout, but it is still connected below.
    if (auto* page = qobject_cast<QBoxLayout*>(TabSheet6->layout())) {
        // Turning the page's box layout sideways puts the grid and the button in one row, and
        // AlignBottom keeps the button level with the grid's foot.
        page->setDirection(QBoxLayout::LeftToRight);
        page->setSpacing(4);
        page->addWidget(playRzBitBtn, 0, Qt::AlignBottom);
    }
    ConnectCommand(playRzBitBtn, &QPushButton::clicked, this, &TfrmMaim::playRzBitBtnClick);

    // "Numbers Statistics" in the tool column beside the tickets grid.
    RzBitBtn11 = findChild<TRzBitBtn*>(QStringLiteral("RzBitBtn11"));
    // findChild gives null when no such child exists. The button is then neither relabelled nor
    // connected, and RzBitBtn11 stays null for any later reader.
    if (RzBitBtn11) {
        RzBitBtn11->setText(QStringLiteral("Numbers Statistics"));
        ConnectCommand(RzBitBtn11, &QPushButton::clicked, this, &TfrmMaim::RzBitBtn11Click);
    }

    // TimerTimer has an empty body, so each timeout runs it and nothing happens.
    ConnectCommand(Timer, &QTimer::timeout, this, &TfrmMaim::TimerTimer);
}

// The dialog runs modally and is deleted as soon as exec returns. aboutForm points at it only
// while it is open and is null otherwise, the same pattern as in BtnVideoClick and
// RzBitBtn11Click.
void TfrmMaim::About1Click()
{
    aboutForm = new TaboutForm(this);
    aboutForm->exec();
    delete aboutForm;
    aboutForm = nullptr;
}

void TfrmMaim::BtnVideoClick()
{
    // The path is AppFolder() and kVideoListFile joined as they are, with no separator added here.
    // A missing file makes the button do nothing, with no dialog shown.
    if (!QFileInfo::exists(AppFolder() + kVideoListFile))
        return;
    FormVideo = new TFormVideo(this);
    FormVideo->exec();
    delete FormVideo;
    FormVideo = nullptr;
}

void TfrmMaim::RzBitBtn11Click()
{
    numstatForm = new TnumstatForm(this);
    numstatForm->exec();
    delete numstatForm;
    numstatForm = nullptr;
}

void TfrmMaim::onlineToolButtonClick()
{
    shell().OpenDocument(Websitehelpurl);
}

void TfrmMaim::SubmitBug1Click()
{
    shell().OpenDocument(kMailto + Mailtourl);
}

void TfrmMaim::VisitUsOnFacebook1Click()
{
    shell().OpenDocument(Facebook);
}

void TfrmMaim::VisitUsOnTwitter1Click()
{
    shell().OpenDocument(Twritter);
}

void TfrmMaim::VisitUsBlog1Click()
{
    shell().OpenDocument(Blog);
}

void TfrmMaim::Share1Click()
{
    shell().OpenDocument(Websiteshare);
}

void TfrmMaim::playRzBitBtnClick()
{
    shell().OpenDocument(Websitemylotto);
}

// Several handlers share a target: BtnNewClick and VisitHomepage1Click, RzToolButton1Click and
// DrawingsUpdate1Click, this one and VisitUsOnTwitter1Click, RzBitBtn21Click and Share1Click. When
// a link changes, keep each pair pointing at the same target.
void TfrmMaim::RzBitBtn19Click()
{
    shell().OpenDocument(Twritter);
}

void TfrmMaim::RzBitBtn21Click()
{
    shell().OpenDocument(Websiteshare);
}

void TfrmMaim::BtnNewClick()
{
    shell().OpenDocument(MakerLinks::HomePage);
}

void TfrmMaim::VisitHomepage1Click()
{
    shell().OpenDocument(MakerLinks::HomePage);
}

void TfrmMaim::BtnInternetClick()
{
    shell().OpenDocument(MakerLinks::SecondSite);
}

void TfrmMaim::ContactUs1Click()
{
    shell().OpenDocument(kMailto + MakerLinks::ContactMail);
}

void TfrmMaim::Manual1Click()
{
    shell().OpenDocument(MakerLinks::VideoChannel);
}

void TfrmMaim::DrawingsUpdate1Click()
{
    shell().OpenDocument(MakerLinks::VideoChannelSubscribe);
}

void TfrmMaim::RzToolButton1Click()
{
    shell().OpenDocument(MakerLinks::VideoChannelSubscribe);
}

void TfrmMaim::RzToolButton2Click()
{
    shell().OpenDocument(MakerLinks::ProductPage);
}

void TfrmMaim::Notepad1Click()
{
    // The program is given by bare name, so it must be found by the Shell's own lookup; no folder
    // is supplied here.
    shell().StartProgram(QStringLiteral("notepad"));
}

void TfrmMaim::calculatorcounter1Click()
{
    shell().StartProgram(QStringLiteral("calc"));
}

void TfrmMaim::CheckUpdate1Click()
{
    shell().OpenDocument(MakerLinks::Updater);
}

void TfrmMaim::DisplaySet1Click() {}

void TfrmMaim::TimerTimer() {}
