#pragma once

#include <QString>

// Documents, links and helper programs are handed to the desktop through one Shell,
// whose results the program never tests; tests install one that records the calls.
class Shell
{
public:
    virtual ~Shell() = default;
    // Opens a link, a mail address or a document with the desktop's default handler.
    virtual void OpenDocument(const QString& target) = 0;
    // Starts a helper program by its old name ("notepad", "calc"); the desktop's own
    // text editor and calculator stand in for them.
    virtual void StartProgram(const QString& name) = 0;
};

Shell& shell();
void SetShell(Shell* s);
