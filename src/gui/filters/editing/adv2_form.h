#pragma once

#include "filters/editing/condition_list_form.h"

#include <QGroupBox>
#include <vector>

class TRzCheckBox;
struct ConditionEditorSetup;

// A group of check boxes laid out in columns, each box a class of numbers.
class TRzCheckGroup final : public QGroupBox
{
    Q_OBJECT

public:
    explicit TRzCheckGroup(QWidget* parent = nullptr);
    // Replaces the boxes by one per text, unticked, in `columns` columns.
    void SetItems(const QStringList& texts, int columns);
    const std::vector<TRzCheckBox*>& Boxes() const { return m_boxes; }

Q_SIGNALS:
    void Changed();

private:
    std::vector<TRzCheckBox*> m_boxes;
};

// The number-set condition editor: the item lists of "Locked Numbers" (a key number and
// the numbers locked to it), "Divided by 3" to "Divided by 10" (numbers by remainder)
// and "Multiple Filter" (numbers by their smallest of the divisors 7, 5, 3, 2). Its
// caption is the kind's name, by which its handlers tell the modes apart.
class Tadv2Form final : public TconditionListForm
{
    Q_OBJECT

public:
    explicit Tadv2Form(QWidget* owner);

    void FormShow() override;
    void residueCheckGroupChange();
    void senumberRzBitBtnClick();
    void StatisticBitBtnClick();
    void RzEdit1Click();

    TLabel* lockedLabel;
    TRzComboBox* lockedComboBox;
    TRzCheckGroup* residueCheckGroup;
    TRzBitBtn* StatisticBitBtn;

protected:
    std::optional<QString> BuildEntry(bool adding) override;
    void LoadEntry(const QString& entry) override;
    AssistantEditorSettings AssistantSettings() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsLocked() const;
};

// The editor while it is open (null otherwise).
extern Tadv2Form* adv2Form;

// Creates the editor set up as planned for the current Filters row, shows it modally
// over owner and destroys it.
void RunAdv2Form(QWidget* owner, const ConditionEditorSetup& setup);
