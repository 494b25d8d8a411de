#pragma once

#include "platform/shell.h"

#include <QStringList>

// Stands in for the desktop while it lives: records every document and program the
// program hands it, and opens nothing.
class RecordingShell final : public Shell
{
public:
    RecordingShell() { SetShell(this); }
    ~RecordingShell() override { SetShell(nullptr); }
    void OpenDocument(const QString& target) override { opened << target; }
    void StartProgram(const QString& name) override { started << name; }
    QStringList opened, started;
};
