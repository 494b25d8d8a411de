/*
 * Lays out the tickets file as text pages and previews or prints them with the chosen column
 * count, lines per group, title and date. On its first show, FormShow loads the settings from
 * Print_Set.ini in the program folder. On its first done(), FormClose writes them back and deletes
 * the two work files. Each Preview or Print rebuilds the layout: the tickets are exported to
 * tmp_print.Txt, read back, laid out, saved to Tickets_Print.Txt and kept in m_lines for
 * TextPageRenderer. One QPrinter serves the Select Printer, Preview and Print dialogs, so a choice
 * made in one carries over to the others.
 */
#include "printing/print_form.h"

#include "app/globals.h"
#include "common/progress_form.h"
#include "platform/conversions.h"
#include "platform/prompter.h"
#include "platform/text_lines.h"
#include "printing/text_page_renderer.h"
#include "printing/ticket_print_layout.h"
#include "tickets/tickets_file.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QVBoxLayout>

TprintForm* printForm = nullptr;

namespace {

// The same section is used for reading and for writing. Its keys are the controls' object names.
const QString kSection = QStringLiteral("Print_Set");

// The range is inclusive, so 1 to 16 gives "1" to "16" and index i shows i+1. When from exceeds
// to, the list is empty.
QStringList NumberTexts(int from, int to)
{
    QStringList items;
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}

// Short date and long time of the local clock, as the regional settings write them.
QString LocalDateTimeText()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), QLocale::LongFormat);
}

} // namespace

bool SystemHasPrintOutput()
{
    // An installed printer counts as output on every platform. Only the case with no printer
    // differs between platforms.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return true;
#if defined(Q_OS_WIN)
    // The system's print dialog prints only through installed printers.
    return false;
#else
    // Qt's print dialog (and the system's own on macOS) always offers a PDF file.
    return true;
#endif
}

// The dialog owns the printer, which keeps its settings until the dialog is destroyed.
TprintForm::TprintForm(QWidget* owner) : QDialog(owner), m_printer(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("printForm"));
    setWindowTitle(QStringLiteral("Print to Paper"));
    auto* layout = new QVBoxLayout(this);
    RzPageControl1 = MakeControl<TRzPageControl>(this, QStringLiteral("RzPageControl1"));
    auto* page = new QWidget(RzPageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));
    RzPageControl1->addTab(page, QStringLiteral("Print Tickets"));
    auto* pageLayout = new QVBoxLayout(page);

    GroupBox1 = new QGroupBox(QStringLiteral("Paper Set: "), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    ComboBox1 = MakeControl<TRzComboBox>(GroupBox1, QStringLiteral("ComboBox1"));
    ComboBox1->addItems(NumberTexts(1, 16));
    // A new install has no settings yet: one column, as for a missing setting.
    ComboBox1->setCurrentIndex(0);
    CheckBox1 = MakeControl<TRzCheckBox>(GroupBox1, QStringLiteral("CheckBox1"), QStringLiteral("Lines:"));
    CheckBox1->setChecked(true);
    ComboBox2 = MakeControl<TRzComboBox>(GroupBox1, QStringLiteral("ComboBox2"));
    ComboBox2->addItems(NumberTexts(1, 20));
    // Index 4 shows "5" lines.
    ComboBox2->setCurrentIndex(4);
    // The toggled connection is made further down, so checking CheckBox1 above did not enable this
    // list. FormShow's call to CheckBox1Click brings the two into line.
    ComboBox2->setEnabled(false);
    CheckBox4 =
        MakeControl<TRzCheckBox>(GroupBox1, QStringLiteral("CheckBox4"), QStringLiteral("Print Title:"));
    CheckBox4->setChecked(true);
    RzEdit1 = MakeControl<TRzEdit>(GroupBox1, QStringLiteral("RzEdit1"));
    CheckBox3 =
        MakeControl<TRzCheckBox>(GroupBox1, QStringLiteral("CheckBox3"), QStringLiteral("Print Date/Time"));
    CheckBox3->setChecked(true);
    auto* columnsLabel = new QLabel(QStringLiteral("Columns:"), GroupBox1);
    columnsLabel->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(columnsLabel, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(CheckBox1, 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(CheckBox4, 2, 0);
    grid->addWidget(RzEdit1, 2, 1);
    grid->addWidget(CheckBox3, 3, 0, 1, 2);
    pageLayout->addWidget(GroupBox1);
    layout->addWidget(RzPageControl1);

    auto* buttons = new QHBoxLayout;
    RzBitBtn3 = MakeControl<TRzBitBtn>(this, QStringLiteral("RzBitBtn3"), QStringLiteral("Select Printer"));
    RzBitBtn1 = MakeControl<TRzBitBtn>(this, QStringLiteral("RzBitBtn1"), QStringLiteral("Preview"));
    RzBitBtn2 = MakeControl<TRzBitBtn>(this, QStringLiteral("RzBitBtn2"), QStringLiteral("Print"));
    BitBtnOk = MakeControl<TRzBitBtn>(this, QStringLiteral("BitBtnOk"), QStringLiteral("Close"));
    for (TRzBitBtn* b : {RzBitBtn3, RzBitBtn1, RzBitBtn2, BitBtnOk}) {
        // Without auto-default, pressing Enter in the title edit does not trigger one of these
        // buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // The dialog takes the size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ConnectCommand(CheckBox1, &QCheckBox::toggled, this, &TprintForm::CheckBox1Click);
    ConnectCommand(RzBitBtn1, &QPushButton::clicked, this, &TprintForm::RzBitBtn1Click);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TprintForm::RzBitBtn2Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TprintForm::RzBitBtn3Click);
    ConnectCommand(BitBtnOk, &QPushButton::clicked, this, &TprintForm::BitBtnOkClick);
}

TprintForm::~TprintForm() = default;

QString TprintForm::SettingsFile() const
{
    // The folder is joined without a separator, so g_AppFolder must already end with one.
    return g_AppFolder + QStringLiteral("Print_Set.ini");
}

QString TprintForm::WorkFile(const char* name) const
{
    return g_LotteryFolder + QLatin1String(name);
}

void TprintForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, but the settings are loaded only on the first.
    if (m_shown)
        return;
    m_shown = true;
    RunReportingErrors([this] { FormShow(); });
}

void TprintForm::FormShow()
{
    // Without a settings file, the defaults set in the constructor stay in place.
    if (QFileInfo::exists(SettingsFile())) {
        RzRegIniFile.SetPath(SettingsFile());
        // An index outside a list (the -1 of a list left unchosen, a hand-edited file) would
        // leave the list without a number to print with: it reads as a missing setting.
        ComboBox1->setCurrentIndex(
            RzRegIniFile.ReadInteger(kSection, QStringLiteral("ComboBox1"), 0, 0, ComboBox1->count() - 1));
        ComboBox2->setCurrentIndex(
            RzRegIniFile.ReadInteger(kSection, QStringLiteral("ComboBox2"), 4, 0, ComboBox2->count() - 1));
        RzEdit1->setText(RzRegIniFile.ReadString(kSection, QStringLiteral("RzEdit1"), QString()));
        // In an existing file, a missing flag reads as 0 and leaves the box unchecked, unlike the
        // constructor's checked default.
        CheckBox1->setChecked(RzRegIniFile.ReadInteger(kSection, QStringLiteral("CheckBox1"), 0) != 0);
        CheckBox4->setChecked(RzRegIniFile.ReadInteger(kSection, QStringLiteral("CheckBox4"), 0) != 0);
        CheckBox3->setChecked(RzRegIniFile.ReadInteger(kSection, QStringLiteral("CheckBox3"), 0) != 0);
    }
    // setChecked emits toggled only when the state changes. The explicit call therefore sets
    // ComboBox2's enabled state even when CheckBox1 stays checked.
    CheckBox1Click();
}

void TprintForm::CheckBox1Click()
{
    ComboBox2->setEnabled(CheckBox1->isChecked());
}

void TprintForm::BuildTicketPrintFile()
{
    TicketPrintSettings settings;
    settings.PrintTitle = CheckBox4->isChecked();
    settings.Title = RzEdit1->text();
    settings.PrintDate = CheckBox3->isChecked();
    settings.Lines = CheckBox1->isChecked();
    // The time is taken once for each build. Every page of a single preview or print shows the
    // same moment, and a later build takes a fresh one.
    const QString dateText = settings.PrintDate ? LocalDateTimeText() : QString();

    // The whole tickets file is read and laid out before anything is shown or printed.
    ProgressScope progress(this, 0);
    const QString plainList = WorkFile("tmp_print.Txt");
    ExportTicketsText(g_TicketsFile, plainList);
    const QStringList tickets = LoadTextLines(plainList);
    // An unchosen list has no number to read: the conversion error ends the command.
    settings.Columns = StrToInt(ComboBox1->currentText());
    settings.GroupSize = StrToInt(ComboBox2->currentText());

    // When the date is off, dateText is empty.
    QStringList lines = BuildTicketPrintLines(tickets, settings, dateText);
    SaveTextLines(WorkFile("Tickets_Print.Txt"), lines);
    // The renderers read m_lines, so a build must run before each render.
    m_lines = std::move(lines);
}

void TprintForm::PrintTickets(QPrinter* printer)
{
    // Printing rebuilds the layout, so the current settings apply even when no preview was opened
    // first.
    BuildTicketPrintFile();
    TextPageRenderer(m_lines).Render(printer);
}

void TprintForm::RzBitBtn1Click()
{
    BuildTicketPrintFile();
    QPrintPreviewDialog preview(m_printer.get(), this);
    preview.setObjectName(QStringLiteral("PrintPreviewDialog"));
    // The renderer stays on the stack until exec returns, which keeps the by-reference capture
    // valid. Each paintRequested renders the lines built above and does not lay them out again.
    const TextPageRenderer renderer(m_lines);
    ConnectCommand(&preview, &QPrintPreviewDialog::paintRequested, this,
                   [&renderer](QPrinter* printer) { renderer.Render(printer); });
    FillAvailableArea(&preview);
    preview.exec();
}

void TprintForm::RzBitBtn2Click()
{
    if (!HasPrintOutput()) {
        prompter().MessageBox(QStringLiteral("Please install the printer!"), QStringLiteral("Error!"),
                              Prompter::Ok, Prompter::Icon::Error);
        return;
    }
    // The print dialog offers every output there is, a PDF file included where the system
    // has no printer; nothing is written until the player has chosen one.
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // If the dialog is cancelled, nothing is rebuilt or printed.
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTickets(m_printer.get());
}

void TprintForm::RzBitBtn3Click()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    // The result is ignored. Whatever the printer holds afterwards is what later Preview and Print
    // use.
    dialog.exec();
}

void TprintForm::BitBtnOkClick()
{
    // Closing a QDialog goes through reject and done, so FormClose runs from here as well.
    close();
}

void TprintForm::done(int result)
{
    // The flag makes FormClose run only once, however many times done is reached.
    if (!m_closed) {
        m_closed = true;
        // Errors in FormClose are reported, but the dialog still closes.
        RunReportingErrors([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TprintForm::FormClose()
{
    // If a work file was never created, removing it simply fails.
    QFile::remove(WorkFile("tmp_print.Txt"));
    QFile::remove(WorkFile("Tickets_Print.Txt"));
    // The path is set even when no file existed at show time, so the first close creates the
    // settings file.
    RzRegIniFile.SetPath(SettingsFile());
    const auto flag = [](const QCheckBox* box) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    // One save: the dialog's settings are stored together or not at all.
    RzRegIniFile.WriteStrings(kSection,
                              {{QStringLiteral("ComboBox1"), QString::number(ComboBox1->currentIndex())},
                               {QStringLiteral("ComboBox2"), QString::number(ComboBox2->currentIndex())},
                               {QStringLiteral("RzEdit1"), RzEdit1->text()},
                               {QStringLiteral("CheckBox1"), flag(CheckBox1)},
                               {QStringLiteral("CheckBox4"), flag(CheckBox4)},
                               {QStringLiteral("CheckBox3"), flag(CheckBox3)}});
}
