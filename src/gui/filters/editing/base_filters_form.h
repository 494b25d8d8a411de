#pragma once

#include "platform/ini_file.h"

#include <QDialog>

class QAction;
class QKeyEvent;
class QMenu;
class TLabel;
class TRzBitBtn;
class TRzCheckList;
class TRzEdit;
struct ConditionEditorSetup;

// The "Base Filters" dialog: edits the value list and the positions of one base filter,
// the current row of the shared Filters query, and writes both into that row on OK.
// It offers quick ranges on the value field's pop-up menu and takes a proposal back from
// the Filters Assistant; Close leaves the row untouched.
class TbasefiltersForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TbasefiltersForm(QWidget* owner);

    void FormShow();
    void BitBtnOkClick();
    void BitBtnCnacelClick();
    // Enter presses OK; other keys are left to the field. True when handled.
    bool filterEditKeyDown(QKeyEvent* key);
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void conditionsPopupMenuPopup();
    void conditionsTMenuItem(QAction* item);

    TLabel* Label1;
    TLabel* Label2;
    TRzEdit* filterEdit;
    TRzBitBtn* BitBtnOk;
    TRzBitBtn* BitBtnCnacel;
    IniFile RzRegIniFile; // kept with the form's design; the dialog stores nothing
    TRzBitBtn* RzBitBtn1;
    TRzCheckList* seposCheckList;
    TLabel* Label3;
    TRzBitBtn* RzBitBtn2;
    QMenu* conditionsPopupMenu;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_shown = false;
};

// The dialog while it is open (null otherwise).
extern TbasefiltersForm* basefiltersForm;

// Creates the dialog for the current Filters row as planned (caption, value text, fixed
// positions for the position-digit kinds), shows it modally over owner and destroys it.
void RunBaseFiltersForm(QWidget* owner, const ConditionEditorSetup& setup);
