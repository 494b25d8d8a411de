#pragma once

#include <exception>
#include <QApplication>

// The application object. An exception that escapes an event handler is shown in an
// "Error" box with its message and the program goes on, the window still usable.
class TrellisApplication final : public QApplication
{
    Q_OBJECT

public:
    TrellisApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception's message the way handlers' failures are shown.
void ShowException(const std::exception& e);
// The same display for a failure that carries no message.
void ShowUnknownException();

// Runs one step of a window's own life (its first show, its closing, a timer's work) and
// shows a failure at once instead of passing it on: the step's caller must go on, and a
// window half-shown or half-closed must stay usable.
template <class Step> void RunReportingErrors(Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowUnknownException();
    }
}

// The steps of a load that must all run (a step left out would leave the window showing
// part of what it showed before): each runs whatever an earlier one met, and the first
// failure is kept for the caller to raise once every step has run.
class AllSteps
{
public:
    template <class Step> void Run(Step&& step)
    {
        try {
            step();
        } catch (...) {
            if (!m_first)
                m_first = std::current_exception();
        }
    }
    // Raises the first failure, if any.
    void RaiseFirst() const
    {
        if (m_first)
            std::rethrow_exception(m_first);
    }

private:
    std::exception_ptr m_first;
};
