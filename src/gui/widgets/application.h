#pragma once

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
