/*
 * Builds the video tutorial dialog: five title/link label pairs plus one "more videos" link,
 * filled from the video list file the first time the dialog is shown. The constructor gives the
 * pair labels Tags 1 to 10, and FormShow uses each Tag to pick an entry from the list. The six
 * link labels are kept in m_links and watched by eventFilter, so a left click on any of them
 * passes that label to Label5Click, which opens its caption through the shell. showEvent runs
 * FormShow only once, guarded by m_shown.
 */
#include "app/video_form.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "app/maker_links.h"
#include "app/video_list.h"
#include "common/class_names.h"
#include "platform/shell.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

// Null until a dialog is assigned to it elsewhere; nothing in this file sets it.
TFormVideo* FormVideo = nullptr;

namespace {

// Tags 1 to 10 cover the five title/link pairs; FormShow fills only labels whose Tag is in this
// range.
constexpr int kShownEntries = 10;

} // namespace

TFormVideo::TFormVideo(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormVideo"));
    setWindowTitle(QStringLiteral("Watch Video Tutorial"));
    resize(568, 425);
    auto* layout = new QVBoxLayout(this);

    // Each label keeps the Tag that FormShow turns into a list index: Tag t shows entry t - 1.
    const auto label = [this](const char* name, int tag, const QString& text) {
        auto* l = MakeControl<TLabel>(this, QString::fromLatin1(name), text);
        l->SetTag(tag);
        return l;
    };
    // Until the list is read the labels show the maker's own title and address.
    const QString title = QStringLiteral("Trellisgram Generator");
    const QString address = MakerLinks::HomePage;
    Label4 = label("Label4", 1, title);
    Label5 = label("Label5", 2, address);
    Label2 = label("Label2", 3, title);
    Label1 = label("Label1", 4, address);
    Label6 = label("Label6", 5, title);
    Label3 = label("Label3", 6, address);
    Label7 = label("Label7", 7, title);
    Label8 = label("Label8", 8, address);
    Label11 = label("Label11", 9, title);
    Label12 = label("Label12", 10, address);
    // Tag -1 keeps Label9 and Label10 out of FormShow's Tag loop; Label10 gets the main window's
    // address instead.
    Label9 = label("Label9", -1, QStringLiteral("Watch more videos please visit the following URL:"));
    Label10 = label("Label10", -1, address);
    // The link of each pair plus Label10; only these six get the link style and the click filter.
    m_links = {Label5, Label1, Label3, Label8, Label12, Label10};

    // The pair order, not the field numbers, sets the top-to-bottom order, which matches the Tag
    // order 1 to 10.
    for (auto [titleLabel, linkLabel] :
         {std::pair{Label4, Label5}, std::pair{Label2, Label1}, std::pair{Label6, Label3},
          std::pair{Label7, Label8}, std::pair{Label11, Label12}}) {
        titleLabel->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        layout->addWidget(titleLabel);
        layout->addWidget(linkLabel);
        layout->addSpacing(6);
    }
    layout->addWidget(Label9);
    layout->addWidget(Label10);
    for (TLabel* link : m_links) {
        link->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; text-decoration: underline"));
        link->setCursor(Qt::PointingHandCursor);
        // The dialog sees these labels' mouse events first, in eventFilter, which is what turns a
        // click into opening the link.
        link->installEventFilter(this);
    }
    layout->addStretch(1);
    RzPanel1 = MakeControl<TRzPanel>(this, QStringLiteral("RzPanel1"));
    RzPanel1->setFrameShape(QFrame::HLine);
    RzPanel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(RzPanel1);
    auto* buttons = new QHBoxLayout;
    BitBtnOk = MakeControl<TRzBitBtn>(this, QStringLiteral("BitBtnOk"), QStringLiteral("OK(&C)"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    layout->addLayout(buttons);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TFormVideo::BitBtnOkClick);
    // Centred over its owner, whole on the screen, before it is first shown.
    CentreOnScreen(this, owner);
}

void TFormVideo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show; after the first, the labels keep what FormShow wrote and the
    // file is not read again.
    if (m_shown)
        return;
    m_shown = true;
    RunReportingErrors([this] { FormShow(); });
}

void TFormVideo::FormShow()
{
    // With no main window the bottom link is left empty, so a click on it opens an empty caption.
    Label10->setText(frmMaim ? frmMaim->WatchVideoTutorialurl : QString());
    const QString path = g_AppFolder + kVideoListFile;
    if (!QFileInfo::exists(path)) {
        // The list has gone since the command looked: close as soon as the window's
        // own loop runs.
        // no handler: Qt's own reject, which only closes the dialog.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    const QStringList entries = ReadVideoListEntries(path);
    // Only children whose class is named TLabel and whose Tag is 1 to 10 are set; for example,
    // with six entries Label7, Label8, Label11 and Label12 (Tags 7 to 10) are cleared.
    for (TLabel* label : findChildren<TLabel*>()) {
        if (!IsClassNamed(label, QStringLiteral("TLabel")) || label->Tag() < 1 ||
            label->Tag() > kShownEntries)
            continue;
        // A list of fewer than five lines leaves the rest of the labels empty.
        label->setText(entries.value(label->Tag() - 1));
    }
}

bool TFormVideo::eventFilter(QObject* watched, QEvent* event)
{
    // A left-button release over any m_links label opens that label; the event still goes on to
    // QDialog::eventFilter, so it is not consumed.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (TLabel* link : m_links)
            if (watched == link)
                Label5Click(link);
    return QDialog::eventFilter(watched, event);
}

void TFormVideo::Label5Click(TLabel* sender)
{
    // Opens whatever caption FormShow or the constructor left, not a fixed address.
    shell().OpenDocument(sender->text());
}

void TFormVideo::BitBtnOkClick()
{
    close();
}
