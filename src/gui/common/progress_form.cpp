#include "common/progress_form.h"

#include <algorithm>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

TprogresForm* progresForm = nullptr;

std::chrono::milliseconds TprogresForm::RepaintInterval{50};

namespace {

// What the dialog lets through while the work waits: the window system's events, so the
// window comes on screen and paints, but no input and no timer, whose handlers would run
// in the middle of the work.
constexpr QEventLoop::ProcessEventsFlags kPaintOnly =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;

// How long a new window may take to come on screen before the work goes on without it
// (a desktop that is locked or switched away never exposes it).
constexpr qint64 kExposeWaitMs = 1000;

// The window the dialog stands over. A window not shown yet (the main window while its
// show handler loads the lottery) is not one: showing a dialog over it would make the
// window system's window for it there and then, before it has been sized and placed.
QWidget* ShownOwner(QWidget* owner)
{
    return owner && owner->window()->isVisible() ? owner : nullptr;
}

} // namespace

TprogresForm::TprogresForm(QWidget* owner, bool hearsPasses)
    : QDialog(ShownOwner(owner), Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    if (hearsPasses)
        m_passes.emplace(static_cast<PassProgressListener*>(this));
    setObjectName(QStringLiteral("progresForm"));
    // A window manager that frames even a borderless window (twm) shows this in the
    // frame's title instead of "Untitled".
    setWindowTitle(QStringLiteral("Please wait ..."));
    setFixedSize(401, 68);
    auto* layout = new QVBoxLayout(this);
    Label = new QLabel(QStringLiteral("Please wait ..."), this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setStyleSheet(QStringLiteral("color: navy"));
    Panel = new QLabel(QStringLiteral("Please wait ..."), this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setStyleSheet(QStringLiteral("color: navy"));
    Panel->setVisible(false);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    layout->addWidget(Label);
    layout->addWidget(Panel);
    layout->addWidget(ProgressBar);
    m_sinceShown.start();
}

void TprogresForm::SetText(const QString& text)
{
    Panel->setText(text);
    Panel->setVisible(true);
    Label->setVisible(false);
}

void TprogresForm::Start(int itemCount)
{
    m_followsPasses = itemCount <= 0;
    // A bar without items still has a range: the busy animation of an empty range
    // would need the event loop, which a pass does not return to.
    ProgressBar->setRange(0, m_followsPasses ? kPassRange : itemCount);
    ProgressBar->setValue(0);
    m_steps = 0;
    m_shownPercent = 0;
    Label->repaint();
}

void TprogresForm::Step()
{
    const int maximum = ProgressBar->maximum();
    if (m_followsPasses || m_steps >= maximum)
        return; // the bar is full already
    ++m_steps;
    // The bar takes each whole percent; the screen gets it once per RepaintInterval, and
    // the full bar at once, since painting costs more than most loops' items.
    const int percent = static_cast<int>(static_cast<qint64>(m_steps) * 100 / maximum);
    if (percent == m_shownPercent && m_steps != maximum)
        return;
    m_shownPercent = percent;
    ShowValue(m_steps, m_steps == maximum);
}

void TprogresForm::Advance(std::int64_t value)
{
    if (m_followsPasses)
        return; // the passes move the bar
    const int maximum = ProgressBar->maximum();
    const int clamped = static_cast<int>(std::clamp<std::int64_t>(value, 0, maximum));
    if (clamped == maximum || ShowDue())
        ShowValue(clamped, true);
}

void TprogresForm::PassAdvanced(std::int64_t done, std::int64_t total)
{
    if (!m_followsPasses)
        return; // the caller counts its own items
    // A new pass starts the bar again at once; the end of one is shown in full.
    if (done != 0 && done != total && !ShowDue())
        return;
    ShowValue(total > 0 ? static_cast<int>(done * kPassRange / total) : kPassRange, true);
}

bool TprogresForm::ShowDue() const
{
    return m_sinceShown.elapsed() >= RepaintInterval.count();
}

void TprogresForm::ShowValue(int value, bool force)
{
    if (value != ProgressBar->value()) {
        // A bar paints itself at once when its value changes visibly: held back here, it
        // is painted when the events are let through.
        ProgressBar->setUpdatesEnabled(false);
        ProgressBar->setValue(value);
        ProgressBar->setUpdatesEnabled(true);
    }
    if (!force && !ShowDue())
        return;
    m_sinceShown.restart();
    // The caller's loop does not return to the event loop: the bar shows now, without
    // handling input.
    QCoreApplication::processEvents(kPaintOnly);
}

void TprogresForm::ShowPainted()
{
    show();
    // The window system puts a new window on screen when it gets round to it (a window
    // manager frames it first), and nothing painted before reaches the screen: the
    // events are let through until the window is exposed, then it is painted at once.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QCoreApplication::processEvents(kPaintOnly);
        const QWindow* window = windowHandle();
        if (!window || window->isExposed() || waited.elapsed() >= kExposeWaitMs)
            break;
        QThread::msleep(2);
    }
    repaint();
    QCoreApplication::processEvents(kPaintOnly);
    m_sinceShown.restart();
}

ProgressScope::ProgressScope(QWidget* owner, int itemCount, const QString& text, bool hearsPasses)
    : m_form(new TprogresForm(owner, hearsPasses))
{
    progresForm = m_form;
    if (!text.isEmpty())
        m_form->SetText(text);
    m_form->Start(itemCount);
    m_form->ShowPainted();
}

ProgressScope::~ProgressScope()
{
    progresForm = nullptr;
    delete m_form;
}

void ProgressScope::Step()
{
    m_form->Step();
}

std::chrono::milliseconds DelayedProgressScope::ShowAfter{500};

DelayedProgressScope::DelayedProgressScope(QWidget* owner, const QString& text) : m_owner(owner), m_text(text)
{
    m_since.start();
}

DelayedProgressScope::~DelayedProgressScope() = default;

void DelayedProgressScope::PassAdvanced(std::int64_t done, std::int64_t total)
{
    if (!m_shown) {
        // Until the window is due nothing but the clock is looked at: a command that ends
        // sooner lets no event through, so the main window it changes is painted once,
        // after it, and never half-way through.
        if (m_since.elapsed() < ShowAfter.count())
            return;
        // The window hears no passes itself: the phases of the operation reach it through
        // this scope, which heard them first.
        m_shown = std::make_unique<ProgressScope>(m_owner, 0, m_text, false);
    }
    m_shown->Form()->FollowPass(done, total);
}
