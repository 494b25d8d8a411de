/*
 * Builds the Format Export dialog: a list of ticket line formats with Export and Close buttons.
 * Each show focuses the list and selects its first format. Export asks for a target file, then
 * writes the tickets file in the chosen format through ExportTicketsFormatted while a progress
 * scope is open, and leaves the dialog open for another export.
 */
#include "tickets/forexp_form.h"

#include "app/globals.h"
#include "common/progress_form.h"
#include "platform/prompter.h"
#include "tickets/ticket_export_formats.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TforexpForm* forexpForm = nullptr;

TforexpForm::TforexpForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("forexpForm"));
    setWindowTitle(QStringLiteral("Format Export..."));
    // Only a close button in the frame: no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    auto* rows = new QVBoxLayout(this);
    LabelTotal = new TLabel(QStringLiteral("Select Lines Format:"), this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    RzListBox = new TRzListBox(this);
    RzListBox->setObjectName(QStringLiteral("RzListBox"));
    RzListBox->addItems(TicketLineFormatNames());
    rows->addWidget(LabelTotal);
    rows->addWidget(RzListBox);
    auto* buttons = new QHBoxLayout;
    RzBitBtn2 = new TRzBitBtn(QStringLiteral("Export"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new TRzBitBtn(QStringLiteral("Close"), this);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    rows->addLayout(buttons);
    ConnectCommand(RzBitBtn2, &QPushButton::clicked, this, &TforexpForm::RzBitBtn2Click);
    ConnectCommand(RzBitBtn3, &QPushButton::clicked, this, &TforexpForm::RzBitBtn3Click);
}

void TforexpForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base show, so the visible list takes the focus; every show resets the choice
    // to the first format.
    FormShow();
}

void TforexpForm::FormShow()
{
    RzListBox->setFocus();
    RzListBox->setCurrentRow(0);
}

void TforexpForm::RzBitBtn2Click()
{
    const QString chosen = prompter().SaveFileName(QStringLiteral("Save As"),
                                                   QStringLiteral("Txt File(*.txt)|*.txt"), QString());
    // An empty name means the file dialog was cancelled, and nothing is written.
    if (chosen.isEmpty())
        return;
    // Lives to the end of the method, so it spans the whole export.
    ProgressScope progress(this, 0);
    // currentRow is -1 with nothing selected; qMax turns that into 0, the first format. The chosen
    // name passes through FormatExportFileName first.
    ExportTicketsFormatted(g_TicketsFile, g_LotteryFolder + QStringLiteral("tmp.Txt"),
                           FormatExportFileName(chosen), qMax(0, RzListBox->currentRow()));
}

void TforexpForm::RzBitBtn3Click()
{
    close();
}
