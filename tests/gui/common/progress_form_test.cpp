#include "common/progress_form.h"

#include <gtest/gtest.h>
#include <QProgressBar>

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
