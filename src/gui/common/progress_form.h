#pragma once

#include "common/pass_progress.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class TRzPanel;

// The shared "Please wait ..." window of every long loop: a label, an optional
// caller's text over it, and a bar stepped once per item and moved once per percent,
// or, when no items were announced, moved by the passes over files that run meanwhile.
class TprogresForm final : public QDialog, private PassProgressListener
{
    Q_OBJECT

public:
    // hearsPasses false: the passes reach the bar only through FollowPass (a caller that
    // heard them first and made the window on the way).
    explicit TprogresForm(QWidget* owner, bool hearsPasses = true);

    // Shows the caller's own text in place of "Please wait ...".
    void SetText(const QString& text);
    // itemCount 0: the bar shows how far each pass over a file has come instead.
    void Start(int itemCount);
    void Step();
    // Puts the bar at value (of the items announced), shown at most once per RepaintInterval.
    void Advance(std::int64_t value);
    // Shows the window and lets the window system map and expose it, so that it is
    // painted before the work starts.
    void ShowPainted();
    // Shows a pass heard by the caller.
    void FollowPass(std::int64_t done, std::int64_t total) { PassAdvanced(done, total); }

    // The least time between two updates of the bar shown by Advance and by the passes.
    static std::chrono::milliseconds RepaintInterval;
    // The bar's range while it follows the passes.
    static constexpr int kPassRange = 1000;

    QLabel* Label;
    QProgressBar* ProgressBar;
    QLabel* Panel;

private:
    void PassAdvanced(std::int64_t done, std::int64_t total) override;
    // Sets the bar and lets pending paints through, at most once per RepaintInterval
    // unless forced.
    void ShowValue(int value, bool force);
    // RepaintInterval has passed since the bar was last shown.
    bool ShowDue() const;

    int m_steps = 0;
    int m_shownPercent = 0;
    bool m_followsPasses = false;
    QElapsedTimer m_sinceShown;
    std::optional<PassProgressScope> m_passes;
};

// The progress window of one operation: shown and painted when made, gone when the
// scope ends, also when the operation fails.
class ProgressScope
{
public:
    ProgressScope(QWidget* owner, int itemCount, const QString& text = QString(), bool hearsPasses = true);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void Step();
    void Advance(std::int64_t value) { m_form->Advance(value); }
    TprogresForm* Form() const { return m_form; }

private:
    TprogresForm* m_form;
};

// The progress window of an operation that is most often quick (a save): it follows the
// passes over files that run on this thread and shows the window only once the operation
// has taken ShowAfter, so a quick save shows nothing and a long one shows how far it is.
// Until then it lets no event through: what the command changes on screen, and what the
// dialog before it (the file dialog) covered, is painted after a quick command, and with
// the window once a long one shows it. An operation of several passes runs them as the
// phases of one (PassPhases), so the bar goes from start to end once.
class DelayedProgressScope final : private PassProgressListener
{
public:
    DelayedProgressScope(QWidget* owner, const QString& text);
    ~DelayedProgressScope() override;
    DelayedProgressScope(const DelayedProgressScope&) = delete;
    DelayedProgressScope& operator=(const DelayedProgressScope&) = delete;

    static std::chrono::milliseconds ShowAfter;

private:
    void PassAdvanced(std::int64_t done, std::int64_t total) override;

    QWidget* m_owner;
    QString m_text;
    QElapsedTimer m_since;
    std::unique_ptr<ProgressScope> m_shown;
    PassProgressScope m_passes{this};
};

// The dialog shown at the moment, null between operations.
extern TprogresForm* progresForm;
