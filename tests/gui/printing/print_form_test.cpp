/*
 * Exercises the ticket print form. The fixture writes one drawing, picks it as the lottery, starts
 * the program and writes seven tickets, and each test builds the form over the main window. The
 * form turns the tickets into numbered text lines in Tickets_Print.Txt; PrintLines returns those
 * lines, and printing to a PDF renders them, which the tests read back with the pdftotext tool.
 * Layout settings come from Print_Set.ini and go back to it when OK is clicked, and the same click
 * deletes the working files. Print and preview dialogs are answered by WhenModal handlers or by an
 * event filter that rejects them.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/text_lines.h"
#include "printing/print_form.h"
#include "support/gui_fixture.h"
#include "support/when_modal.h"
#include "tickets/tickets_file.h"
#include "widgets/control_kit.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace {

class PrintFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write(QStringLiteral("Drawings/Test.dat"), "04/05/2021 1 2 3\r\n");
        ChooseLottery(folder, QStringLiteral("Test Pick"), 3, QStringLiteral("Test.dat"));
        window = program.Start();
        // Printed in three columns, the seven tickets fill two lines of three and leave one ticket
        // alone on a last line.
        WriteTicketsFile({{"1", "2", "3"},
                          {"4", "5", "6"},
                          {"7", "8", "9"},
                          {"0", "1", "2"},
                          {"3", "4", "5"},
                          {"6", "7", "8"},
                          {"9", "0", "1"}},
                         g_TicketsFile);
    }

    // Appends the name straight to g_LotteryFolder, with no separator added.
    QString WorkFile(const char* name) const { return g_LotteryFolder + QLatin1String(name); }

    // The PDF's text with every run of white space made one blank.
    static QString PdfText(const QString& pdf)
    {
        // -layout keeps a printed line's columns on one text line, and "-" sends the text to
        // standard output. The collapse below turns "1. 1 2 3       2. 4 5 6" into "1. 1 2 3 2. 4
        // 5 6".
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // A timeout fails the test, but whatever output was read is still returned.
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput())
            .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }

    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

TEST_F(PrintFormTest, PrintsTheNumberedTicketsUnderTitleAndDate)
{
    auto* form = new TprintForm(window);
    form->show();
    // A new install: one column, groups of 5, every box checked.
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("1"));
    EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("5"));
    EXPECT_TRUE(form->CheckBox1->isChecked() && form->CheckBox4->isChecked() && form->CheckBox3->isChecked());
    EXPECT_TRUE(form->ComboBox2->isEnabled());
    // Three columns; the settings file later stores the list index, 2, not this text.
    form->ComboBox1->setCurrentText(QStringLiteral("3"));
    form->RzEdit1->setText(QStringLiteral("Lucky Tickets"));

    const QString pdf = folder.File(QStringLiteral("tickets.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // PrintTickets both writes the text file and draws the lines on the given printer.
    form->PrintTickets(&printer);

    const QStringList written = LoadTextLines(WorkFile("Tickets_Print.Txt"));
    EXPECT_EQ(written, form->PrintLines());
    ASSERT_GE(written.size(), 7);
    // The title is indented by eleven blanks.
    EXPECT_EQ(written[1], QStringLiteral("           Lucky Tickets"));
    EXPECT_TRUE(
        written[3].startsWith(QString(24, QLatin1Char(' ')) + QStringLiteral("Print datetime\uFF1A")));
    // Each ticket cell is four blanks, its number, a dot, the digits and three blanks, so three
    // cells fill a line and the seventh ticket stands alone on the last one.
    EXPECT_EQ(written[5], QStringLiteral("    1. 1 2 3       2. 4 5 6       3. 7 8 9   "));
    EXPECT_EQ(written.last(), QStringLiteral("    7. 9 0 1   "));

    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Lucky Tickets"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Print datetime"))) << text.toStdString();
    // The printed date follows the default locale's short date format.
    EXPECT_TRUE(text.contains(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)))
        << text.toStdString();
    for (const char* item : {"1. 1 2 3 2. 4 5 6 3. 7 8 9", "4. 0 1 2 5. 3 4 5 6. 6 7 8", "7. 9 0 1"})
        EXPECT_TRUE(text.contains(QLatin1String(item))) << item << " in " << text.toStdString();

    // Closing removes the working files and keeps the settings.
    form->BitBtnOk->click();
    EXPECT_FALSE(QFileInfo::exists(WorkFile("Tickets_Print.Txt")));
    EXPECT_FALSE(QFileInfo::exists(WorkFile("tmp_print.Txt")));
    IniFile ini(g_AppFolder + QStringLiteral("Print_Set.ini"));
    const QString s = QStringLiteral("Print_Set");
    // Settings are saved as list indexes: the text "3" is index 2 and "5" is index 4.
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("ComboBox1"), -9), 2);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("ComboBox2"), -9), 4);
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("RzEdit1"), QString()), QStringLiteral("Lucky Tickets"));
    for (const char* box : {"CheckBox1", "CheckBox4", "CheckBox3"})
        EXPECT_EQ(ini.ReadString(s, QLatin1String(box), QString()), QStringLiteral("1")) << box;
    delete form;
}

// Counts the print dialogs shown while it lives and cancels each one, so a dialog that
// should not have come fails the test instead of waiting for a click.
class PrintDialogWatch final : public QObject
{
public:
    // While the watch exists, it sees the events of every object in the application.
    PrintDialogWatch() { qApp->installEventFilter(this); }
    ~PrintDialogWatch() override { qApp->removeEventFilter(this); }
    int Shown() const { return m_shown; }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Only Show events of print dialogs are counted; returning false lets every event go on
        // unchanged.
        if (event->type() == QEvent::Show && qobject_cast<QPrintDialog*>(object)) {
            ++m_shown;
            // Queued so that reject runs from the dialog's own event loop once it has started,
            // which ends the dialog and hands control back to the click.
            QMetaObject::invokeMethod(object, "reject", Qt::QueuedConnection);
        }
        return false;
    }

private:
    int m_shown = 0;
};

TEST_F(PrintFormTest, PreviewsAndPrintsToAPdfFileOnANewInstall)
{
    // The test relies on the new-install defaults, so no saved settings may exist yet.
    ASSERT_FALSE(QFileInfo::exists(g_AppFolder + QStringLiteral("Print_Set.ini")));
    TprintForm form(window);
    form.show();

    bool previewed = false;
    WhenModal<QPrintPreviewDialog>([&previewed](QPrintPreviewDialog* preview) {
        previewed = true;
        preview->close();
    });
    // RzBitBtn1 previews and RzBitBtn2 prints.
    form.RzBitBtn1->click();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(program.Prompts().Log().empty()) << program.Prompts().Texts().join('|').toStdString();
    // One column: a ticket to a line.
    EXPECT_TRUE(form.PrintLines().join(u'|').contains(QStringLiteral("|    1. 1 2 3   |    2. 4 5 6   |")))
        << form.PrintLines().join(u'|').toStdString();

    // Print offers a PDF file whether or not the system has a printer; the player picks it.
    const QString pdf = folder.File(QStringLiteral("new install.pdf"));
    QStringList offered;
    WhenModal<QPrintDialog>([&offered, pdf](QPrintDialog* dialog) {
        // Searches every combo box for the PDF entry, records the whole list of the box that holds
        // it, and selects that entry.
        for (auto* outputs : dialog->findChildren<QComboBox*>()) {
            const int file = outputs->findText(QStringLiteral("Print to File (PDF)"));
            if (file < 0)
                continue;
            for (int i = 0; i < outputs->count(); ++i)
                offered << outputs->itemText(i);
            outputs->setCurrentIndex(file);
        }
        // The file name edit is found by its object name; if there is none, the dialog's default
        // name stays.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            name->setText(pdf);
        dialog->accept();
    });
    // Removed so this print starts without the file an earlier build left.
    QFile::remove(WorkFile("Tickets_Print.Txt"));
    form.RzBitBtn2->click();
    EXPECT_TRUE(offered.contains(QStringLiteral("Print to File (PDF)"))) << offered.join('|').toStdString();
    // Every system printer must appear in the same list as the PDF entry.
    for (const QString& printer : QPrinterInfo::availablePrinterNames())
        EXPECT_TRUE(offered.contains(printer)) << printer.toStdString();
    EXPECT_TRUE(program.Prompts().Log().empty()) << program.Prompts().Texts().join('|').toStdString();
    const QString text = PdfText(pdf);
    for (const char* item : {"1. 1 2 3 2. 4 5 6 3. 7 8 9", "7. 9 0 1"})
        EXPECT_TRUE(text.contains(QLatin1String(item))) << item << " in " << text.toStdString();

    // Where the system has no output at all, Print says so and writes nothing.
    form.HasPrintOutput = [] { return false; };
    QFile::remove(WorkFile("Tickets_Print.Txt"));
    {
        // Scoped so the filter is removed before the next step.
        const PrintDialogWatch dialogs;
        form.RzBitBtn2->click();
        EXPECT_EQ(dialogs.Shown(), 0);
    }
    ASSERT_EQ(program.Prompts().Log().size(), 1u);
    EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Please install the printer!"));
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Error!"));
    EXPECT_FALSE(QFileInfo::exists(WorkFile("Tickets_Print.Txt")));

    // A cancelled print dialog prints nothing.
    form.HasPrintOutput = SystemHasPrintOutput;
    {
        const PrintDialogWatch dialogs;
        form.RzBitBtn2->click();
        EXPECT_EQ(dialogs.Shown(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(WorkFile("Tickets_Print.Txt")));

    form.BitBtnOk->click();
    IniFile ini(g_AppFolder + QStringLiteral("Print_Set.ini"));
    // Index 0 is the default single column, saved back on close.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Print_Set"), QStringLiteral("ComboBox1"), -9), 0);
}

// A list index the lists do not hold (the -1 that an unchosen list was saved as, a
// hand-edited file) reads as a missing setting, so the layout always has its numbers.
TEST_F(PrintFormTest, ReadsAnIndexOutsideTheListsAsMissing)
{
    // The three cases are -1, indexes past the end of each list, and a non-number or empty value.
    for (const char* values : {"ComboBox1=-1\r\nComboBox2=-1\r\n", "ComboBox1=16\r\nComboBox2=20\r\n",
                               "ComboBox1=one\r\nComboBox2=\r\n"}) {
        folder.Write(QStringLiteral("Print_Set.ini"), QByteArray("[Print_Set]\r\n") + values);
        TprintForm form(window);
        form.show();
        EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("1")) << values;
        EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("5")) << values;
        // With the defaults in place, the layout can be built without throwing.
        EXPECT_NO_THROW(form.BuildTicketPrintFile()) << values;
    }
}

TEST_F(PrintFormTest, ReadsPartialSettingsAndRefusesWhatItCannotDo)
{
    // Only the title and CheckBox3 are given. The missing boxes read as unchecked, while the
    // missing lists fall back to 1 and 5.
    folder.Write(QStringLiteral("Print_Set.ini"), "[Print_Set]\r\nRzEdit1=abc\r\nCheckBox3=1\r\n");
    TprintForm form(window);
    form.show();
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("1"));
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("5"));
    EXPECT_EQ(form.RzEdit1->text(), QStringLiteral("abc"));
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.CheckBox4->isChecked());
    EXPECT_TRUE(form.CheckBox3->isChecked());
    // ComboBox2 follows CheckBox1 and stays disabled while CheckBox1 is unchecked.
    EXPECT_FALSE(form.ComboBox2->isEnabled());
    form.CheckBox1->click();
    EXPECT_TRUE(form.ComboBox2->isEnabled());

    // The preview draws the document in the print preview.
    // Building the print file reads the whole tickets file: the progress dialog shows it.
    bool previewed = false;
    WhenModal<QPrintPreviewDialog>([&previewed](QPrintPreviewDialog* preview) {
        previewed = true;
        preview->close();
    });
    {
        // Counts the progress dialogs shown while the preview builds the print file.
        const ProgressShownWatch progress;
        form.RzBitBtn1->click();
        EXPECT_EQ(progress.Shown(), 1);
    }
    EXPECT_TRUE(previewed);
    EXPECT_EQ(form.PrintLines().size(),
              1 + 1 + 7 + 1); // date, the empty line, 7 ticket lines, one group of 5

    // Without a column count the layout cannot be made.
    form.ComboBox1->setCurrentIndex(-1);
    QFile::remove(WorkFile("Tickets_Print.Txt"));
    // The build throws before writing, so no print file is left behind.
    EXPECT_THROW(form.BuildTicketPrintFile(), EConvertError);
    EXPECT_FALSE(QFileInfo::exists(WorkFile("Tickets_Print.Txt")));

    // An unreadable tickets file ends the command with its own message.
    form.ComboBox1->setCurrentIndex(0);
    // With the tickets file deleted, the build's read fails.
    QFile::remove(g_TicketsFile);
    try {
        form.BuildTicketPrintFile();
        FAIL() << "a missing tickets file must fail";
    } catch (const EFileError& e) {
        // The message gives the caption, the path and the system's error text on separate lines.
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Read File Error!\n%1\nNo such file or directory").arg(g_TicketsFile));
    }
}

} // namespace
