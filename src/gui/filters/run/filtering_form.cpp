#include "filters/run/filtering_form.h"

#include "platform/prompter.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QTimer>
#include <QVBoxLayout>

TfilteringForm* filteringForm = nullptr;

namespace {

constexpr int kNavy = 8388608;
constexpr int kGreen = 32768;

} // namespace

TfilteringForm::TfilteringForm(QWidget* owner, FilteringInputs inputs)
    : QDialog(owner), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("filteringForm"));
    setWindowTitle(QStringLiteral("Filtering..."));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(230, 84);

    auto* layout = new QVBoxLayout(this);
    LabelCaption = new TLabel(QStringLiteral("Please wait..."), this);
    LabelCaption->setObjectName(QStringLiteral("LabelCaption"));
    QFont bold = LabelCaption->font();
    bold.setBold(true);
    LabelCaption->setFont(bold);
    LabelCaption->setAlignment(Qt::AlignCenter);
    SetCaptionColor(m_captionColor);
    BitBtnBuild = new TRzBitBtn(QStringLiteral("Abort"), this);
    BitBtnBuild->setObjectName(QStringLiteral("BitBtnBuild"));
    BitBtnBuild->setAutoDefault(false);
    layout->addWidget(LabelCaption);
    layout->addWidget(BitBtnBuild, 0, Qt::AlignCenter);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    ConnectCommand(Timer1, &QTimer::timeout, this, &TfilteringForm::Timer1Timer);
    ConnectCommand(Timer2, &QTimer::timeout, this, &TfilteringForm::Timer2Timer);
    ConnectCommand(BitBtnBuild, &QPushButton::clicked, this, &TfilteringForm::BitBtnBuildClick);
}

TfilteringForm::~TfilteringForm()
{
    // The worker is never killed: if it still runs, it is told to stop and awaited.
    if (m_worker && !m_worker->Done.load())
        g_FilteringAbort.store(true);
    m_worker.reset();
    if (filteringForm == this)
        filteringForm = nullptr;
}

void TfilteringForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    if (!m_worker)
        RunReportingErrors([this] { FormShow(); });
}

void TfilteringForm::FormShow()
{
    Timer2->start();
    if (!BitBtnBuild->isHidden()) {
        Timer1->start();
        g_FilteringAbort.store(false);
        // The end of the pass closes the dialog at once; Timer1 stays as the fallback.
        // The posted call dies with the dialog, which waits for the worker anyway.
        m_inputs.Finished = [this] {
            QMetaObject::invokeMethod(
                this, [this] { RunReportingErrors([this] { Timer1Timer(); }); }, Qt::QueuedConnection);
        };
        m_worker = std::make_unique<TBeginFiltering>(std::move(m_inputs));
        g_FilteringThread = m_worker.get();
    }
}

void TfilteringForm::Timer1Timer()
{
    // Without a worker (it could not be started) there is nothing to wait for.
    if (!m_worker || m_worker->Done.load())
        close();
}

void TfilteringForm::Timer2Timer()
{
    if (m_captionColor == kNavy) {
        SetCaptionColor(kGreen);
    } else if (m_captionColor == kGreen) {
        SetCaptionColor(kNavy);
    }
    LabelCaption->update();
}

void TfilteringForm::SetCaptionColor(int color)
{
    m_captionColor = color;
    QPalette palette = LabelCaption->palette();
    palette.setColor(QPalette::WindowText, ColorFromTColor(color));
    LabelCaption->setPalette(palette);
}

void TfilteringForm::BitBtnBuildClick()
{
    close();
}

bool TfilteringForm::FormClose()
{
    if (m_worker && !m_worker->Done.load()) {
        if (g_FilteringAbort.load())
            return false; // already stopping: Timer1 closes the dialog once the worker is done
        const int answer = prompter().MessageBox(
            QStringLiteral("Abort filtering\uFF1F"), QStringLiteral("Tip\uFF01"),
            Prompter::Yes | Prompter::No | Prompter::DefaultNo, Prompter::Icon::Question);
        if (answer != Prompter::Yes)
            return false;
        // The worker stops at the end of the ticket it is on and keeps the rest of the
        // tickets; the dialog closes at the next look once it is done.
        g_FilteringAbort.store(true);
        BitBtnBuild->setEnabled(false);
        if (!m_worker->Done.load())
            return false;
    }
    Timer1->stop();
    Timer2->stop();
    return true;
}

void TfilteringForm::reject()
{
    if (FormClose())
        QDialog::reject();
}
