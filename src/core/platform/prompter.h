#pragma once

#include <QString>

// Every question and message the program puts to the user goes through one Prompter,
// so the windows never call a dialog class directly and tests can answer in their place.
class Prompter
{
public:
    // DefaultNo is not a button: it makes No the one Enter presses, for questions whose
    // Yes cannot be undone.
    enum Button
    {
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
        DefaultNo = 0x10
    };
    enum class Icon
    {
        None,
        Information,
        Warning,
        Error,
        Question
    };

    virtual ~Prompter() = default;

    // A message box with the given caption, text, buttons (a set of Button) and icon;
    // returns the button pressed.
    virtual int MessageBox(const QString& text, const QString& caption, int buttons, Icon icon) = 0;
    // The class library's plain message: the application title as caption, an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // A one-line input box; returns false when cancelled, otherwise value holds the text.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // Open and save dialogs; an empty result means the user cancelled. filter uses the
    // "Description(*.ext)|*.ext" form the program's dialogs have always used.
    virtual QString OpenFileName(const QString& title, const QString& filter, const QString& folder) = 0;
    virtual QString SaveFileName(const QString& title, const QString& filter, const QString& folder) = 0;
};

// The prompter of this run. Without one installed, a silent prompter answers every
// question with its first button and every dialog with cancel.
Prompter& prompter();
void SetPrompter(Prompter* p);
