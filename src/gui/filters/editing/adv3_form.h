#pragma once

#include "platform/ini_file.h"

#include <QDialog>

class TLabel;
class TRzBitBtn;
class TRzCheckList;
class TRzComboBox;
class TRzEdit;
class TRzListBox;
class TRzPageControl;
struct ConditionEditorSetup;

// The drawings condition editor: "Delete History Drawings" lists a range of drawings of
// the history that tickets must not repeat; "Hot-Cold Filter" ranks the numbers drawn in
// such a range and keeps the hot and the cold ones with the allowed count of each. Its
// caption is the mode; the hot-cold boxes are visible only in hot-cold mode. Each mode
// keeps its range and position ticks in its own settings file of the lottery folder.
class Tadv3Form final : public QDialog
{
    Q_OBJECT

public:
    explicit Tadv3Form(QWidget* owner);

    void FormShow();
    void fromComboBoxChange();
    void seposCheckListChange();
    void delBitBtnClick();
    void delallBitBtnClick();
    void editBitBtnClick();
    void selallBitBtnClick();
    void clearBitBtnClick();
    void RzEdit1Click();
    void RzEdit2Change();
    void saveBitBtnClick();
    void loadBitBtnClick();
    void BitBtnOkClick();
    void BitBtnCnacelClick();
    void StatisticBitBtnClick();
    void RzBitBtn2Click();
    // Ranks the listed drawings at the ticked positions into the hot and cold boxes.
    void RecomputeHotCold();

    // Shows the hot-cold controls and hides the history note.
    void ShowHotColdControls();

    TRzPageControl* RzPageControl1;
    QWidget* TabSheet1;
    TRzBitBtn* RzBitBtn2;
    TLabel* posLabel;
    TRzCheckList* seposCheckList;
    TRzBitBtn* selallBitBtn;
    TRzBitBtn* clearBitBtn;
    TLabel* fromLabel;
    TRzComboBox* fromComboBox;
    TLabel* toLabel;
    TRzComboBox* toComboBox;
    TLabel* conLabel;
    TRzListBox* conListBox;
    TLabel* totalLabel;
    TRzBitBtn* delBitBtn;
    TRzBitBtn* delallBitBtn;
    TRzBitBtn* editBitBtn;
    TRzBitBtn* StatisticBitBtn;
    TLabel* Label6;
    TRzEdit* RzEdit1;
    TLabel* tjLabel;
    TRzEdit* fconditionEdit;
    TLabel* Label7;
    TRzEdit* RzEdit2;
    TLabel* tjLabel2;
    TRzEdit* fconditionEdit2;
    TLabel* Label5;
    TRzBitBtn* saveBitBtn;
    TRzBitBtn* loadBitBtn;
    TRzBitBtn* BitBtnOk;
    TRzBitBtn* BitBtnCnacel;
    IniFile RzRegIniFile;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsHotCold() const;
    void ListRange();
    void UpdateTotal();
    QStringList Entries() const;
    bool m_shown = false;
    bool m_recomputeOnTicks = false;
};

// The editor while it is open (null otherwise).
extern Tadv3Form* adv3Form;

// Creates the editor set up as planned for the current Filters row, shows it modally
// over owner and destroys it.
void RunAdv3Form(QWidget* owner, const ConditionEditorSetup& setup);
