#pragma once

#include "filters/editing/assistant_measure.h"

#include <optional>
#include <QDialog>

class QAction;
class QGridLayout;
class QMenu;
class TLabel;
class TRzBitBtn;
class TRzCheckBox;
class TRzCheckList;
class TRzComboBox;
class TRzEdit;
class TRzListBox;
class TRzPageControl;
struct ConditionListContent;

// What the composite and set editor and the number-set editor share: a list of
// condition items built one by one from the fields, the positions, the logical
// condition that combines the items, the quick values of the condition field, the
// condition-list files and the writing of the current Filters row on OK. Each editor
// adds the fields of its kinds and builds and splits its items.
class TconditionListForm : public QDialog
{
    Q_OBJECT

public:
    explicit TconditionListForm(QWidget* owner);

    virtual void FormShow();
    void addBitBtnClick();
    void repBitBtnClick();
    void delBitBtnClick();
    void delallBitBtnClick();
    void editBitBtnClick();
    void conListBoxDblClick();
    void selallBitBtnClick();
    void clearBitBtnClick();
    void CheckRightClick();
    void assitBtnClick();
    void conditionsPopupMenuPopup();
    void conditionsTMenuItem(QAction* item);
    void RzBitBtn2Click();
    void BitBtnOkClick();
    void BitBtnCnacelClick();
    void saveBitBtnClick();
    void loadBitBtnClick();

    // Fills the list, the tick and the logical condition from a stored list text.
    void LoadStoredList(const ConditionListContent& list);

    TRzPageControl* RzPageControl1;
    QWidget* TabSheet1;
    TRzBitBtn* RzBitBtn2;
    TLabel* posLabel;
    TRzCheckList* seposCheckList;
    TRzBitBtn* selallBitBtn;
    TRzBitBtn* clearBitBtn;
    TLabel* numberLabel;
    TRzEdit* RzEdit1;
    TRzBitBtn* senumberRzBitBtn;
    TLabel* tjLabel;
    TRzEdit* fconditionEdit;
    TLabel* Label4;
    QMenu* conditionsPopupMenu;
    TRzBitBtn* assitBtn;
    TLabel* conLabel;
    TRzListBox* conListBox;
    TLabel* totalLabel;
    TRzBitBtn* addBitBtn;
    TRzBitBtn* repBitBtn;
    TRzBitBtn* delBitBtn;
    TRzBitBtn* delallBitBtn;
    TRzBitBtn* editBitBtn;
    TRzCheckBox* CheckRight;
    TRzComboBox* ComboRight;
    TRzBitBtn* saveBitBtn;
    TRzBitBtn* loadBitBtn;
    TRzBitBtn* BitBtnOk;
    TRzBitBtn* BitBtnCnacel;

protected:
    // The item the fields describe, or none when a field refuses (the editor has told
    // the user). adding is false for Replace.
    virtual std::optional<QString> BuildEntry(bool adding) = 0;
    // Puts an entry's parts back into the fields.
    virtual void LoadEntry(const QString& entry) = 0;
    // The choices of the fields that the Filters Assistant charts by: the numbers text
    // here, the sub-measure, intervals or ticked remainders in the editors that have them.
    virtual AssistantEditorSettings AssistantSettings() const;
    // Runs FormShow on the first showing.
    void showEvent(QShowEvent* event) override;
    // Refuses with the plain message and puts the focus into the empty field.
    static void Refuse(const QString& text, QWidget* field);

    void UpdateTotal();
    QString PositionsGroup() const;
    // The grid of the tab where editors put the fields of their kinds, above the condition.
    QGridLayout* KindFields;

private:
    bool m_shown = false;
};
