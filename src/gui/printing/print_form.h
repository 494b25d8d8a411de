#pragma once

#include "platform/ini_file.h"

#include <functional>
#include <memory>
#include <QDialog>
#include <QStringList>

class QGroupBox;
class QPrinter;
class TRzBitBtn;
class TRzCheckBox;
class TRzComboBox;
class TRzEdit;
class TRzPageControl;

// Whether anything can be printed on: an installed printer, or a file the print dialog
// offers to write.
bool SystemHasPrintOutput();

// The "Print to Paper" window: lays the whole tickets file out as a numbered text
// document (tickets to a line, line groups, title, print date), previews and prints it,
// and keeps its settings in the program folder's "Print_Set.ini".
class TprintForm final : public QDialog
{
    Q_OBJECT

public:
    explicit TprintForm(QWidget* owner);
    ~TprintForm() override;

    void FormShow();
    // Writes "tmp_print.Txt" and "Tickets_Print.Txt" in the lottery folder from the
    // tickets file and the settings on screen; the lines are kept for drawing.
    void BuildTicketPrintFile();
    void RzBitBtn1Click();
    void RzBitBtn2Click();
    void RzBitBtn3Click();
    void CheckBox1Click();
    void BitBtnOkClick();
    void FormClose();

    // Builds the document and draws it on the given printer (the Print command passes
    // the chosen printer; a PDF printer gives a file).
    void PrintTickets(QPrinter* printer);
    const QStringList& PrintLines() const { return m_lines; }
    QPrinter* Printer() const { return m_printer.get(); }

    TRzPageControl* RzPageControl1;
    QGroupBox* GroupBox1;
    TRzComboBox* ComboBox1;
    TRzCheckBox* CheckBox1;
    TRzComboBox* ComboBox2;
    TRzCheckBox* CheckBox4;
    TRzEdit* RzEdit1;
    TRzCheckBox* CheckBox3;
    TRzBitBtn* RzBitBtn3;
    TRzBitBtn* RzBitBtn1;
    TRzBitBtn* RzBitBtn2;
    TRzBitBtn* BitBtnOk;
    IniFile RzRegIniFile;
    // Asked by Print before anything else; tests stand in a system without any output.
    std::function<bool()> HasPrintOutput = SystemHasPrintOutput;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString SettingsFile() const;
    QString WorkFile(const char* name) const;

    std::unique_ptr<QPrinter> m_printer;
    QStringList m_lines;
    bool m_shown = false;
    bool m_closed = false;
};

// The print window while its command runs.
extern TprintForm* printForm;
