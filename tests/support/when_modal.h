#pragma once

#include <chrono>
#include <functional>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

class TprogresForm;

// Runs `act` on the program's modal dialog of class T as soon as it is up. It looks again
// every 10 ms, so it also finds a dialog that comes after a progress dialog: the progress
// dialog lets queued calls through before the work starts, when no dialog is up yet. It
// stops looking only after two minutes, which no dialog takes to come, however busy the
// machine.
template <class T>
void WhenModal(std::function<void(T*)> act, QDeadlineTimer until = QDeadlineTimer(std::chrono::minutes(2)))
{
    QTimer::singleShot(10, qApp, [act = std::move(act), until]() mutable {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(dialog);
            return;
        }
        if (!until.hasExpired())
            WhenModal<T>(std::move(act), until);
    });
}

// Counts the progress dialogs shown while it lives.
class ProgressShownWatch final : public QObject
{
public:
    ProgressShownWatch() { qApp->installEventFilter(this); }
    ~ProgressShownWatch() override { qApp->removeEventFilter(this); }
    int Shown() const { return m_shown; }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->inherits("TprogresForm"))
            ++m_shown;
        return false;
    }

private:
    int m_shown = 0;
};
