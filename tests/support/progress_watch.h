#pragma once

#include "common/progress_form.h"

#include <chrono>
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
