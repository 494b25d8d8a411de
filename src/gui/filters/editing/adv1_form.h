#pragma once

#include "filters/editing/condition_list_form.h"

struct ConditionEditorSetup;

// The composite and set condition editor: the item lists of "Adv Number Count", "Adv
// Number Sum", "Successive Number Filter" (a sub-measure over positions), "Range Filter"
// (a range of numbers), "Number Groups Filter" and "Must Contain the Numbers" (a group
// of numbers). Its caption is the kind's name, by which its handlers tell the kinds apart.
class Tadv1Form final : public TconditionListForm
{
    Q_OBJECT

public:
    explicit Tadv1Form(QWidget* owner);

    void fnameRzComboBoxChange();
    void senumberRzBitBtnClick();

    TLabel* seLabel;
    TRzComboBox* fnameRzComboBox;
    TLabel* intervaltcLabel;
    TRzComboBox* Intervalt1ComboBox;
    TLabel* intervaltc2Label;
    TRzComboBox* Intervalt2ComboBox;

protected:
    std::optional<QString> BuildEntry(bool adding) override;
    void LoadEntry(const QString& entry) override;
    AssistantEditorSettings AssistantSettings() const override;

private:
    bool IsComposite() const;
    bool IsRange() const;
};

// The editor while it is open (null otherwise).
extern Tadv1Form* adv1Form;

// Creates the editor set up as planned for the current Filters row, shows it modally
// over owner and destroys it.
void RunAdv1Form(QWidget* owner, const ConditionEditorSetup& setup);
