#pragma once

#include "platform/ini_file.h"

#include <QDialog>

class QueryModel;
class TDBGridEh;
class TLabel;
class TRzBitBtn;
class TRzComboBox;

// "Select Lottery": the user picks the current lottery by group, state or country and
// name. Ok writes the choice into "Lottery_Set.ini", brings in the chosen lottery's own
// filter set when its folder has one, and loads the lottery into the main window.
class TLotteryForm final : public QDialog
{
    Q_OBJECT

public:
    // appFolder is the program folder with a trailing "/".
    TLotteryForm(QWidget* owner, const QString& appFolder);

    void FormShow();
    void ComboGroupsChange();
    void ComboBoxStateChange();
    void RzBitBtn1Click(); // New(&N)
    void RzBitBtn2Click(); // Ok(&S)
    void RzBitBtn3Click(); // Close(&C)

    TLabel* Label2;
    TRzComboBox* ComboGroups;
    TLabel* Label1;
    TRzComboBox* ComboBoxState;
    TDBGridEh* DBGridEhFBase;
    QueryModel* LotterySource;
    TRzBitBtn* RzBitBtn1;
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* RzBitBtn3;
    IniFile RzRegIniFile;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillStateList();
    void FillGrid();
    // Makes the 1-based record current in the query and the grid.
    void SetCurrentRecord(int recNo);
    int CurrentRecord() const;
    void ShapeGrid();

    QString m_appFolder;
    bool m_shown = false;
};

// The chooser while it is open (null otherwise).
extern TLotteryForm* LotteryForm;
