#pragma once

#include "common/progress_form.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QProgressBar>
#include <vector>

// The values the bar of each progress window shown takes, and how many were shown.
class BarWatch final : public QObject
{
public:
    BarWatch() { qApp->installEventFilter(this); }
    ~BarWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (auto* form = qobject_cast<TprogresForm*>(object); form && event->type() == QEvent::Show) {
            ++shown;
            QProgressBar* bar = form->ProgressBar;
            top = bar->maximum();
            values.push_back(bar->value());
            connect(bar, &QProgressBar::valueChanged, this, [this](int value) { values.push_back(value); });
        }
        return false;
    }

    // One window, once, whose bar starts at 0, never goes back, moves on the way (not only
    // at the end) and ends at the top; gone again afterwards.
    void ExpectOneBarFromStartToEnd() const
    {
        EXPECT_EQ(shown, 1);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.front(), 0);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_EQ(values.back(), top);
        EXPECT_TRUE(
            std::any_of(values.begin(), values.end(), [&](int value) { return value > 0 && value < top; }));
        EXPECT_EQ(progresForm, nullptr);
    }

    int shown = 0;
    int top = 0;
    std::vector<int> values;
};

// Every progress window shown at once, with every move of its bar.
struct ShownAtOnce
{
    ShownAtOnce()
    {
        DelayedProgressScope::ShowAfter = {};
        TprogresForm::RepaintInterval = {};
    }
    ~ShownAtOnce()
    {
        DelayedProgressScope::ShowAfter = showAfter;
        TprogresForm::RepaintInterval = repaintInterval;
    }
    std::chrono::milliseconds showAfter = DelayedProgressScope::ShowAfter;
    std::chrono::milliseconds repaintInterval = TprogresForm::RepaintInterval;
};
