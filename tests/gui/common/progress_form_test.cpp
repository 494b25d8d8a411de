#include "common/pass_progress.h"
#include "common/progress_form.h"
#include "tickets/tickets_reader.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <QApplication>
#include <QProgressBar>
#include <QWindow>
#include <string>
#include <vector>

namespace {

TEST(ProgressForm, MovesTheBarOncePerWholePercentAndEndsFull)
{
    for (const int items : {7, 250, 30000}) {
        SCOPED_TRACE(items);
        ProgressScope scope(nullptr, items);
        QProgressBar* bar = scope.Form()->ProgressBar;
        int moves = 0;
        QObject::connect(bar, &QProgressBar::valueChanged, [&moves] { ++moves; });
        for (int step = 1; step <= items; ++step) {
            scope.Step();
            // Never ahead of the steps, never a whole percent behind them.
            ASSERT_LE(bar->value(), step);
            ASSERT_EQ(bar->value() * 100LL / items, step * 100LL / items);
        }
        EXPECT_EQ(bar->value(), items);
        EXPECT_LE(moves, std::min(items, 100));
        scope.Step(); // a step more than announced leaves the bar full
        EXPECT_EQ(bar->value(), items);
    }
}

} // namespace

namespace {

// Records what the progress dialog's widgets paint: how often each one is painted, and
// the bar's value at each of its paints.
class PaintWatch final : public QObject
{
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint && widget && qobject_cast<TprogresForm*>(widget->window())) {
            ++paints[widget->objectName()];
            if (auto* bar = qobject_cast<QProgressBar*>(widget))
                barValues.push_back(bar->value());
        }
        return false;
    }

    std::map<QString, int> paints;
    std::vector<int> barValues;
};

// Lets every update of the bar through, so what a test sees does not hang on the clock.
struct EveryUpdateShown
{
    EveryUpdateShown() : saved(TprogresForm::RepaintInterval) { TprogresForm::RepaintInterval = {}; }
    ~EveryUpdateShown() { TprogresForm::RepaintInterval = saved; }
    std::chrono::milliseconds saved;
};

// n plain tickets of four digits, with the page marks the writers put.
std::string PlainTickets(int n)
{
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        bytes += "1k2k3k4ktw";
        if (i % 100 == 99)
            bytes += 'p';
    }
    return bytes;
}

TEST(ProgressForm, IsOnScreenAndPaintedWhenTheWorkStarts)
{
    for (const QString& text :
         {QString(), QStringLiteral("Building filters default value now, please wait...")}) {
        SCOPED_TRACE(text.toStdString());
        PaintWatch watch;
        ProgressScope scope(nullptr, text.isEmpty() ? 0 : 23, text);
        // Nothing has run yet that returns to the event loop: whatever is on screen now
        // is all the user sees until the work ends or steps the bar.
        TprogresForm* form = scope.Form();
        EXPECT_TRUE(form->isVisible());
        ASSERT_NE(form->windowHandle(), nullptr);
        EXPECT_TRUE(form->windowHandle()->isExposed());
        EXPECT_GT(watch.paints[QStringLiteral("ProgressBar")], 0);
        EXPECT_GT(watch.paints[text.isEmpty() ? QStringLiteral("Label") : QStringLiteral("Panel")], 0);
    }
}

TEST(ProgressForm, WithoutItemsTheBarMovesWhileAPassReadsTheTickets)
{
    EveryUpdateShown everyUpdate;
    const std::string bytes = PlainTickets(200000);
    PaintWatch watch;
    ProgressScope scope(nullptr, 0);
    QProgressBar* bar = scope.Form()->ProgressBar;
    watch.barValues.clear();
    int tickets = 0;
    int midway = -1;
    ScanTickets(bytes, [&](const ScannedTicket&) {
        if (++tickets == 100000)
            midway = bar->value();
    });
    // Half-way through the pass the bar stands half-way, and the user saw it get there.
    EXPECT_GT(midway, bar->maximum() * 2 / 5);
    EXPECT_LT(midway, bar->maximum() * 3 / 5);
    ASSERT_GE(watch.barValues.size(), 10u);
    EXPECT_TRUE(std::is_sorted(watch.barValues.begin(), watch.barValues.end()));
    EXPECT_EQ(watch.barValues.back(), bar->maximum());

    // A scope that counts its own items keeps its bar for them.
    ProgressScope items(nullptr, 5);
    ScanTickets(bytes, [](const ScannedTicket&) {});
    EXPECT_EQ(items.Form()->ProgressBar->value(), 0);
    items.Step();
    EXPECT_EQ(items.Form()->ProgressBar->value(), 1);
}

} // namespace

namespace {

// Counts the events of its own kind that reach it.
class EventCount final : public QObject
{
public:
    static inline const QEvent::Type kType = static_cast<QEvent::Type>(QEvent::registerEventType());
    bool event(QEvent* event) override
    {
        if (event->type() != kType)
            return QObject::event(event);
        ++delivered;
        return true;
    }
    int delivered = 0;
};

// A command that ends before its window is due lets no event through on the way, so
// nothing of the window it changes is painted half-way; one that runs longer shows its
// window and lets the pending events through with it.
TEST(DelayedProgress, LetsNoEventThroughBeforeItsWindowIsDue)
{
    const auto showAfter = DelayedProgressScope::ShowAfter;
    for (const bool due : {false, true}) {
        SCOPED_TRACE(due ? "due" : "not due");
        DelayedProgressScope::ShowAfter = due ? std::chrono::milliseconds(0) : std::chrono::hours(1);
        EventCount target;
        bool shown = false;
        {
            const DelayedProgressScope scope(nullptr, QStringLiteral("Opening"));
            QCoreApplication::postEvent(&target, new QEvent(EventCount::kType));
            PassPhases phases(2000);
            for (int phase = 0; phase < 2; ++phase) {
                phases.Next(1000);
                PassProgress pass(1000);
                for (int done = 1; done <= 1000; ++done)
                    pass.At(done);
                pass.Done();
            }
            phases.Done();
            shown = progresForm != nullptr;
        }
        EXPECT_EQ(shown, due);
        EXPECT_EQ(target.delivered, due ? 1 : 0);
        QCoreApplication::sendPostedEvents(&target);
        EXPECT_EQ(target.delivered, 1);
    }
    DelayedProgressScope::ShowAfter = showAfter;
}

} // namespace
