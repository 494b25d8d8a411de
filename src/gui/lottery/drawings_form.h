#pragma once

#include <functional>
#include <QDialog>
#include <QStringList>
#include <set>

class TLabel;
class TRzBitBtn;
class TRzEdit;
class TRzListBox;

// "Edit Drawings": lists the current lottery's drawing history with weekdays and lets
// the user modify, delete, add, insert, import, export and split its drawings, or
// download it. Every command reloads the file, changes it and saves it at once; on
// closing the main window's drawing list (or the whole lottery, when the history grew)
// follows the file.
class TDrawingsForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TDrawingsForm(QWidget* owner);

    void FormShow();
    void drawsListBoxClick();
    void RzBitBtn9Click(); // Next
    void RzBitBtn8Click(); // Previous
    void RzBitBtn1Click(); // Modify
    void RzBitBtn4Click(); // Delete
    void RzBitBtn2Click(); // Add
    void RzBitBtn7Click(); // Insert
    void RzBitBtn6Click(); // Import
    void RzBitBtn5Click(); // Export
    void splitRzBitBtn1Click();
    void RzBitBtn10Click(); // Update
    void RzBitBtn3Click();  // Close

    int CountAtShow = 0;
    std::set<QString> SeenWeekdays;
    unsigned char HistoryChanged = 0;

    TLabel* Label1;
    TRzListBox* drawsListBox;
    TRzEdit* RzEdit1;
    TLabel* totalLabel;
    TRzBitBtn* splitRzBitBtn1;
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* RzBitBtn7;
    TRzBitBtn* RzBitBtn4;
    TRzBitBtn* RzBitBtn5;
    TRzBitBtn* RzBitBtn6;
    TRzBitBtn* RzBitBtn10;
    TRzBitBtn* RzBitBtn9;
    TRzBitBtn* RzBitBtn8;
    TRzBitBtn* RzBitBtn1;
    TRzBitBtn* RzBitBtn3;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Refills the list from the lines, selects the last and shows it in the edit box;
    // collectWeekdays also records the lines' weekdays for Split.
    void RefillDrawingList(const QStringList& lines, bool collectWeekdays);
    // Runs an edit of the history file; the list then shows the file as it now is and
    // the line that was selected before is selected again.
    bool RunEdit(const std::function<QStringList()>& edit, bool collectWeekdays);
    void SelectRow(int row);
    QString HistoryPath() const;
    void AddOrInsert(bool insert);

    bool m_shown = false;
};

// The drawing editor while it is open.
extern TDrawingsForm* DrawingsForm;
