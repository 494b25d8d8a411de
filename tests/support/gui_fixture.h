#pragma once

#include "support/core_fixture.h"
#include "support/scripted_prompter.h"
#include "support/test_change_files.h"

#include <memory>
#include <QString>

class TfrmMaim;

// Starts the program as main() does (main window, then data module) on a temporary
// program folder, offscreen, with a scripted prompter answering every question, and
// with a change layer of the test's own (Changes) under its changes of several files.
class ProgramHarness
{
public:
    explicit ProgramHarness(TempProgramFolder& folder);
    ~ProgramHarness();
    ProgramHarness(const ProgramHarness&) = delete;
    ProgramHarness& operator=(const ProgramHarness&) = delete;

    // Creates and shows the main window; returns it.
    TfrmMaim* Start();
    // Closes the main window (saving its state) and frees it and the data module.
    void Stop();
    TfrmMaim* Window() const { return m_window; }
    ScriptedPrompter& Prompts() { return m_prompter; }
    // The layer the start and the window's changes of several files work through.
    TestChangeFiles& Changes() { return m_changes; }

private:
    TempProgramFolder& m_folder;
    ScriptedPrompter m_prompter;
    TestChangeFiles m_changes;
    TfrmMaim* m_window = nullptr;
};

// Lottery_Set.ini naming a lottery of the folder.
void ChooseLottery(TempProgramFolder& folder, const QString& name, int match, const QString& file,
                   int bouns = 0);
