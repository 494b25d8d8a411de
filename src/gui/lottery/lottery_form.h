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
    void setVisible(bool visible) override;

private:
    void FillStateList();
    void FillGrid();
    // Makes the 1-based record current in the query and the grid.
    void SetCurrentRecord(int recNo);
    int CurrentRecord() const;
    void ShapeGrid();
    // The width of the Match column: its title or its widest number.
    int MatchColumnWidth() const;
    // Sizes the window for the widest name of the whole catalogue, so that the lists
    // can show any group and state without the window changing its size or place.
    void FitToCatalogue();

    QString m_appFolder;
    bool m_shown = false;
};

// The chooser while it is open (null otherwise).
extern TLotteryForm* LotteryForm;
