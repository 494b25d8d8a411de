#pragma once

#include "platform/shell.h"

// Opens links and documents with the desktop's handlers and starts the desktop's own
// text editor and calculator in place of the old "notepad" and "calc".
class DesktopShell final : public Shell
{
public:
    void OpenDocument(const QString& target) override;
    void StartProgram(const QString& name) override;
};
