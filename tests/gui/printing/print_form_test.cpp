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
#include <QDate>
#include <QFileInfo>
#include <QLocale>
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
        WriteTicketsFile({{"1", "2", "3"},
                          {"4", "5", "6"},
                          {"7", "8", "9"},
                          {"0", "1", "2"},
                          {"3", "4", "5"},
                          {"6", "7", "8"},
                          {"9", "0", "1"}},
                         g_TicketsFile);
    }

    QString WorkFile(const char* name) const { return g_LotteryFolder + QLatin1String(name); }

    // The PDF's text with every run of white space made one blank.
    static QString PdfText(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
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
    // As designed: no column count yet, groups of 5, every box checked.
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("5"));
    EXPECT_TRUE(form->CheckBox1->isChecked() && form->CheckBox4->isChecked() && form->CheckBox3->isChecked());
    EXPECT_TRUE(form->ComboBox2->isEnabled());
    form->ComboBox1->setCurrentText(QStringLiteral("3"));
    form->RzEdit1->setText(QStringLiteral("Lucky Tickets"));

    const QString pdf = folder.File(QStringLiteral("tickets.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    form->PrintTickets(&printer);

    const QStringList written = LoadTextLines(WorkFile("Tickets_Print.Txt"));
    EXPECT_EQ(written, form->PrintLines());
    ASSERT_GE(written.size(), 7);
    EXPECT_EQ(written[1], QStringLiteral("           Lucky Tickets"));
    EXPECT_TRUE(
        written[3].startsWith(QString(24, QLatin1Char(' ')) + QStringLiteral("Print datetime\uFF1A")));
    EXPECT_EQ(written[5], QStringLiteral("    1. 1 2 3       2. 4 5 6       3. 7 8 9   "));
    EXPECT_EQ(written.last(), QStringLiteral("    7. 9 0 1   "));

    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Lucky Tickets"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Print datetime"))) << text.toStdString();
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
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("ComboBox1"), -9), 2);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("ComboBox2"), -9), 4);
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("RzEdit1"), QString()), QStringLiteral("Lucky Tickets"));
    for (const char* box : {"CheckBox1", "CheckBox4", "CheckBox3"})
        EXPECT_EQ(ini.ReadString(s, QLatin1String(box), QString()), QStringLiteral("1")) << box;
    delete form;
}

TEST_F(PrintFormTest, ReadsPartialSettingsAndRefusesWhatItCannotDo)
{
    folder.Write(QStringLiteral("Print_Set.ini"), "[Print_Set]\r\nRzEdit1=abc\r\nCheckBox3=1\r\n");
    TprintForm form(window);
    form.show();
    EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("1"));
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("5"));
    EXPECT_EQ(form.RzEdit1->text(), QStringLiteral("abc"));
    EXPECT_FALSE(form.CheckBox1->isChecked());
    EXPECT_FALSE(form.CheckBox4->isChecked());
    EXPECT_TRUE(form.CheckBox3->isChecked());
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
        const ProgressShownWatch progress;
        form.RzBitBtn1->click();
        EXPECT_EQ(progress.Shown(), 1);
    }
    EXPECT_TRUE(previewed);
    EXPECT_EQ(form.PrintLines().size(),
              1 + 1 + 7 + 1); // date, the empty line, 7 ticket lines, one group of 5

    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QFile::remove(WorkFile("Tickets_Print.Txt"));
        form.RzBitBtn2->click();
        EXPECT_EQ(program.Prompts().Texts().last(), QStringLiteral("Please install the printer!"));
        EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Error!"));
        EXPECT_FALSE(QFileInfo::exists(WorkFile("Tickets_Print.Txt")));
    }

    // Without a column count the layout cannot be made.
    form.ComboBox1->setCurrentIndex(-1);
    QFile::remove(WorkFile("Tickets_Print.Txt"));
    EXPECT_THROW(form.BuildTicketPrintFile(), EConvertError);
    EXPECT_FALSE(QFileInfo::exists(WorkFile("Tickets_Print.Txt")));

    // An unreadable tickets file ends the command with its own message.
    form.ComboBox1->setCurrentIndex(0);
    QFile::remove(g_TicketsFile);
    try {
        form.BuildTicketPrintFile();
        FAIL() << "a missing tickets file must fail";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Read File Error!\n%1\nNo such file or directory").arg(g_TicketsFile));
    }
}

} // namespace
