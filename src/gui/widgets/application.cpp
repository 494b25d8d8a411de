/*
 * Catches any exception that escapes an event's delivery and shows it in an "Error" box, so the
 * event loop goes on; a failure that is not a std::exception takes the same path through
 * ShowUnknownException.
 */
#include "widgets/application.h"

#include "platform/conversions.h"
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
        ShowUnknownException();
    }
    // Reached only after a caught failure: the event counts as unhandled.
    return false;
}

void ShowException(const std::exception& e)
{
    // A message can quote a damaged file; keep the box readable whatever it quotes.
    prompter().MessageBox(BoundedText(QString::fromUtf8(e.what()), 1000), QStringLiteral("Error"),
                          Prompter::Ok, Prompter::Icon::Error);
}

void ShowUnknownException()
{
    ShowException(Exception(QString()));
}
