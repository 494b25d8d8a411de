/*
 * Runs the drawing history download for the current lottery. Update shows a wait label and starts
 * a single-shot timer, and the timer's handler runs Download and then closes the dialog. Download
 * builds a DrawingsDownloadRequest from the global lottery settings and turns each outcome into a
 * message. After a replacement it refreshes the main window's drawing list and clears the parent
 * editor's HistoryChanged. m_downloading and m_cancelRequested are shared by the timer handler,
 * the Close button and reject. While a download runs, Close and reject only set the cancel flag,
 * which the request's cancelled callback returns.
 */
#include "lottery/update_form.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "lottery/drawings_download.h"
#include "lottery/drawings_form.h"
#include "platform/prompter.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

TupdateForm* updateForm = nullptr;

namespace {

// Shows a one-button information box; its answer is ignored.
void Tip(const QString& text, const QString& caption)
{
    prompter().MessageBox(text, caption, Prompter::Ok, Prompter::Icon::Information);
}

} // namespace

TupdateForm::TupdateForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("updateForm"));
    setWindowTitle(QStringLiteral("Drawings Update"));
    auto* rows = new QVBoxLayout(this);
    auto* tabs = new TRzPageControl(this);
    tabs->setObjectName(QStringLiteral("RzPageControl1"));
    auto* sheet = new QWidget(tabs);
    sheet->setObjectName(QStringLiteral("TabSheet1"));
    tabs->addTab(sheet, QStringLiteral("Drawings Update"));
    rows->addWidget(tabs);

    auto* page = new QVBoxLayout(sheet);
    GroupBox1 = new QGroupBox(QStringLiteral(" Drawings Update  "), sheet);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    page->addWidget(GroupBox1);
    auto* box = new QVBoxLayout(GroupBox1);
    Label1 = new TLabel(QStringLiteral("Downloading historical data, please wait..."), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(false);
    box->addWidget(Label1);
    auto* hostRow = new QHBoxLayout;
    Label2 = new TLabel(QStringLiteral("Host:"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    RzComboBox = new TRzComboBox(GroupBox1);
    RzComboBox->setObjectName(QStringLiteral("RzComboBox"));
    RzComboBox->setEditable(false);
    RzComboBox->addItem(kDrawingsDownloadHost);
    RzComboBox->setCurrentIndex(0);
    RzBitBtn1 = new TRzBitBtn(QStringLiteral("Update"), GroupBox1);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    hostRow->addWidget(Label2);
    hostRow->addWidget(RzComboBox, 1);
    hostRow->addWidget(RzBitBtn1);
    box->addLayout(hostRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtnOk = new TRzBitBtn(QStringLiteral("Close"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    buttons->addWidget(BitBtnOk);
    rows->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);

    ConnectCommand(RzBitBtn1, &QPushButton::clicked, this, &TupdateForm::RzBitBtn1Click);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TupdateForm::BitBtnOkClick);
    ConnectCommand(Timer1, &QTimer::timeout, this, &TupdateForm::Timer1Timer);
}

// The download does not start here. It starts when the timer fires 3000 ms later, after the wait
// label has been made visible.
void TupdateForm::RzBitBtn1Click()
{
    Label1->setVisible(true);
    Timer1->start();
}

// During a download, Close only asks for cancellation and leaves the dialog open. Otherwise it
// stops a pending timer, so a download cannot start after the dialog has closed.
void TupdateForm::BitBtnOkClick()
{
    if (m_downloading) {
        m_cancelRequested = true;
        return;
    }
    Timer1->stop();
    close();
}

// The cancel flag is cleared before the download, so an earlier cancel request cannot stop this
// one. The buttons and the flag are restored after Download returns, and the dialog closes
// whatever the outcome.
void TupdateForm::Timer1Timer()
{
    Timer1->stop();
    // Nothing else may start a second download or close the dialog under this one; the
    // Close button cancels it meanwhile.
    RzBitBtn1->setEnabled(false);
    BitBtnOk->setText(QStringLiteral("Cancel"));
    m_downloading = true;
    m_cancelRequested = false;
    RunReportingErrors([this] { Download(); });
    m_downloading = false;
    RzBitBtn1->setEnabled(true);
    BitBtnOk->setText(QStringLiteral("Close"));
    close();
}

// Escape also lands here. During a download it sets the same cancel flag as the Close button, and
// the dialog stays open.
void TupdateForm::reject()
{
    if (m_downloading)
        m_cancelRequested = true;
    else
        QDialog::reject();
}

void TupdateForm::Download()
{
    if (!InternetConnected()) {
        Tip(QStringLiteral(
                "Unable to connect to remote server!\n\n Please try again later or check your Internet, "
                "ISP, Firewall or Proxy Server settings."),
            QStringLiteral("Connect Error"));
        return;
    }
    DrawingsDownloadRequest request;
    request.url = DrawingsDownloadUrl(RzComboBox->currentText(), g_LotteryName);
    request.historyPath = g_DrawingsFile;
    request.drawingsBefore = DrawingsBefore;
    // The server's drawings are expected to hold the main numbers plus the bonus numbers of the
    // current lottery.
    request.numberCount = g_Match + g_Bouns;
    request.from = g_From;
    // A shorter server copy would drop drawings the user has: only on Yes.
    request.confirmFewer = [this](int serverLines) {
        return prompter().MessageBox(
                   QStringLiteral("The downloaded history holds %1 drawings, fewer than the "
                                  "%2 you have.\nReplace your drawings with it?")
                       .arg(serverLines)
                       .arg(DrawingsBefore),
                   QStringLiteral("Tip!"), Prompter::Yes | Prompter::No | Prompter::DefaultNo,
                   Prompter::Icon::Warning) == Prompter::Yes;
    };
    request.cancelled = [this] { return m_cancelRequested; };
    const DrawingsDownloadResult result = DownloadDrawings(request);

    using Outcome = DrawingsDownloadResult::Outcome;
    switch (result.outcome) {
    case Outcome::NotFound:
        Tip(QStringLiteral("Can't find the drawing file, please contact the developer."),
            QStringLiteral("File Error"));
        return;
    case Outcome::Unusable:
        Tip(QStringLiteral("The server's answer is not a drawing history.\n") + result.detail +
                QStringLiteral("\nThe drawings were not changed."),
            QStringLiteral("File Error"));
        return;
    case Outcome::TimedOut:
        Tip(QStringLiteral("The download was stopped: ") + result.detail +
                QStringLiteral("\nPlease try again later. The drawings were not changed."),
            QStringLiteral("File Error"));
        return;
    case Outcome::Fewer:
    case Outcome::Cancelled:
        return; // declined or cancelled by the user: the drawings stay
    case Outcome::Replaced:
        break;
    }
    // Example: 1210 lines against 1200 before gives "Total added: 10 drawings."; an equal count
    // gives the reminder to enter or import. A shorter history that the user accepted gives no
    // message.
    if (result.lineCount > DrawingsBefore)
        Tip(QStringLiteral("Total added: %1 drawings.").arg(result.lineCount - DrawingsBefore),
            QStringLiteral("Tip!"));
    else if (result.lineCount == DrawingsBefore)
        Tip(QStringLiteral(
                "You will need to either enter past drawings manually or import \npast drawings to bring "
                "the lottery database up-to-date."),
            QStringLiteral("Tip!"));
    // The history was replaced: the main window's drawing list follows the new file,
    // which also settles what an open editor would have refreshed on closing.
    if (frmMaim)
        frmMaim->FillDrawnIndexCombo();
    // qobject_cast yields null when the parent is not a drawing editor, so the flag is cleared
    // only when an editor opened this dialog.
    if (auto* editor = qobject_cast<TDrawingsForm*>(parentWidget()))
        editor->HistoryChanged = 0;
}
