#include "widgets/application.h"

#include "platform/errors.h"
#include "platform/prompter.h"

TrellisApplication::TrellisApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TrellisApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(QString()));
    }
    return false;
}

void ShowException(const std::exception& e)
{
    prompter().MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Error"), Prompter::Ok,
                          Prompter::Icon::Error);
}
