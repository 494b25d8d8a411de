#pragma once

#include "platform/ini_file.h"

#include <functional>
#include <QDialog>
#include <vector>

class QFrame;
class TRzBitBtn;
class TRzButton;
class TRzEdit;
class TRzPageControl;

// The "Number Select Panel": picks a set of numbers by pressing number buttons, typing a
// list or drawing at random, and on OK writes them as text into the numbers field of the
// editor that opened it (PanelMode 1: the composite and set editor, 2: the number-set
// editor). A pressed button shows a red caption.
class TnumPanelForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TnumPanelForm(QWidget* owner);

    void FormShow();
    void RzButton1Click(TRzButton* button);
    void RzButton83Click();
    void RzButton82Click();
    void RzButton81Click();
    void BitBtnOkClick();
    void BitBtnCnacelClick();

    // The shown, enabled number button that stands for the number (null when none).
    TRzButton* NumberButton(int number) const;

    TRzPageControl* RzPageControl1;
    QWidget* TabSheet1;
    std::vector<TRzButton*> NumberButtons; // RzButton1 .. RzButton80, Tag order
    TRzButton* RzButton81;
    TRzButton* RzButton82;
    TRzButton* RzButton83;
    QFrame* Panel1;
    TRzEdit* RzEditSel;
    TRzBitBtn* BitBtnOk;
    TRzBitBtn* BitBtnCnacel;
    IniFile RzRegIniFile;

    bool Accepted = false;
    QString PresetNumbers;
    int PanelMode = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static bool IsPressed(const TRzButton* button);
    void Press(TRzButton* button);
    void PressListed(const std::vector<int>& numbers);
    bool m_shown = false;
};

// The panel while it is open (null otherwise).
extern TnumPanelForm* numPanelForm;

// Opens a fresh panel over owner for the mode, preset with the numbers text; the
// button of disabledNumber (-1 for none) cannot be pressed. OK writes into the opener.
void RunNumberPanel(QWidget* owner, int panelMode, const QString& preset, int disabledNumber);

// The one-line input dialog the panel asks through: caption, two label texts and the
// text to start with; true when confirmed, with text holding the answer. Until the
// program's own input dialog is installed, the prompter's input box asks and the
// answer is kept in the lottery's "Current_Set.ini" as that dialog keeps it.
struct NumberInputRequest
{
    QString Caption;
    QString Label1;
    QString Label2;
    QString Text;
};
using NumberInputRunner = std::function<bool(QWidget* owner, NumberInputRequest& request)>;
void SetNumberInputRunner(NumberInputRunner runner);
