#pragma once

#include "platform/ini_file.h"

#include <QDialog>

class TLabel;
class TRzBitBtn;
class TRzEdit;

// The one-line input dialog: a list of numbers or a random count. Its caption names the
// mode ("Random", "Input Numbers", "Add a Ticket"); every close stores the typed text in
// the lottery's "Current_Set.ini" under the mode's section, where the callers read it
// back as the next preset.
class TrandomForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TrandomForm(QWidget* owner);

    void BitBtnOkClick();
    void BitBtnCnacelClick();
    // Stores the text as the preset of the dialog's mode.
    void FormClose();

    // True after OK, false after Cancel or the close box.
    bool Accepted = false;

    TLabel* Label1;
    TLabel* Label2;
    TRzEdit* Edit1;
    TRzBitBtn* BitBtnOk;
    TRzBitBtn* BitBtnCnacel;
    IniFile RzRegIniFile;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The dialog in use, set by its caller right after constructing it.
extern TrandomForm* randomForm;

// The preset of a mode: section and key of "Current_Set.ini", empty for a caption that
// stores nothing.
struct RandomFormPreset
{
    QString Section;
    QString Key;
};
RandomFormPreset PresetOfCaption(const QString& caption);
