// The main window's commands on the whole ticket set: ".Tck" and text copies of the
// tickets file, sorting the numbers of every ticket, the number hits report, deleting
// the untagged tickets, the "WRG" reduction and duplicate removal. The file work is done
// by the core routines of the tickets area; each command that changes the file ends by
// recounting and reloading the page view.
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/tickets_by_width.h"
#include "change/file_replacement.h"
#include "common/progress_form.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "platform/text_lines.h"
#include "tickets/frequency_form.h"
#include "tickets/ticket_lists.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_rewrites.h"
#include "tickets/tickets_width.h"
#include "widgets/application.h"
#include "widgets/command_connect.h"
#include "widgets/control_kit.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTextCursor>

namespace {

const QString kTckFilter = QStringLiteral("Tickets file(*.Tck)|*.Tck");
const QString kTxtFilter = QStringLiteral("Txt file(*.Txt)|*.Txt");

void Tip(const QString& text)
{
    prompter().MessageBox(text, QStringLiteral("Tip"), Prompter::Ok, Prompter::Icon::Information);
}

} // namespace

void TfrmMaim::BuildTicketListCommands()
{
    const auto add = [this](QMenu* menu, const char* name, const QString& caption,
                            void (TfrmMaim::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        ConnectCommand(a, &QAction::triggered, this, handler);
        return a;
    };
    for (auto [item, handler] : {std::pair{SavetoTicketsFile1, &TfrmMaim::SavetoTicketsFile1Click},
                                 std::pair{LoadTicketsFile1, &TfrmMaim::LoadTicketsFile1Click},
                                 std::pair{SaveToTxtFile1, &TfrmMaim::SaveToTxtFile1Click},
                                 std::pair{LoadFromTxtFile1, &TfrmMaim::LoadFromTxtFile1Click},
                                 std::pair{ArraySmallBig1, &TfrmMaim::ArraySmallBig1Click},
                                 std::pair{RemoveDuplicates1, &TfrmMaim::RemoveDuplicates1Click},
                                 std::pair{StatNumbersCont1, &TfrmMaim::StatNumbersCont1Click},
                                 std::pair{DeleteTag1, &TfrmMaim::DeleteTag1Click},
                                 // The popup's "Format Export..." has always opened the print window.
                                 std::pair{FormateExport1, &TfrmMaim::BitBtnPrintClick}})
        ConnectCommand(item, &QAction::triggered, this, handler);

    MnuTickets->addSeparator();
    SaveTicketsFile2 = add(MnuTickets, "SaveTicketsFile2", QStringLiteral("Save Tickets File"),
                           &TfrmMaim::SavetoTicketsFile1Click);
    LoadTicketsFile2 = add(MnuTickets, "LoadTicketsFile2", QStringLiteral("Load Tickets File"),
                           &TfrmMaim::LoadTicketsFile1Click);
    SaveToTxtFile2 =
        add(MnuTickets, "SaveToTxtFile2", QStringLiteral("Save To Txt File"), &TfrmMaim::SaveToTxtFile1Click);
    LoadFromTxtFile2 = add(MnuTickets, "LoadFromTxtFile2", QStringLiteral("Load From Txt File"),
                           &TfrmMaim::LoadFromTxtFile1Click);
    MnuTickets->addSeparator();
    ArraySmallBig2 =
        add(MnuTickets, "ArraySmallBig2", QStringLiteral("Array: Low->High"), &TfrmMaim::ArraySmallBig1Click);
    NumbersFrequency1 = add(MnuTickets, "NumbersFrequency1", QStringLiteral("Numbers Frequency"),
                            &TfrmMaim::StatNumbersCont1Click);
    DeleteTagX2 =
        add(MnuTickets, "DeleteTagX2", QStringLiteral("Delete 'x' Tag Tickets"), &TfrmMaim::DeleteTagX1Click);
    DeleteTag2 =
        add(MnuTickets, "DeleteTag2", QStringLiteral("Delete  ' ' Tag Tickets"), &TfrmMaim::DeleteTag1Click);
    MnuTickets->addSeparator();

    for (TRzBitBtn* b : TicketToolButtons) {
        const QString name = b->objectName();
        if (name == QLatin1String("BtnLoadFromTxt"))
            ConnectCommand(b, &QPushButton::clicked, this, &TfrmMaim::LoadFromTxtFile1Click);
        else if (name == QLatin1String("BtnSaveToTxt"))
            ConnectCommand(b, &QPushButton::clicked, this, &TfrmMaim::SaveToTxtFile1Click);
    }

    ConnectCommand(wrgRzComboBox, &QComboBox::currentIndexChanged, this, [this] {
        // Reached from a change of the list, possibly set by another command.
        try {
            wrgRzComboBoxChange();
        } catch (const std::exception& e) {
            ShowException(e);
        }
    });
}

void TfrmMaim::SavetoTicketsFile1Click()
{
    const QString chosen = prompter().SaveFileName(QStringLiteral("Save As"), kTckFilter, QString());
    if (chosen.isEmpty())
        return;
    // A failed copy is said with the file it could not write and the system's reason.
    CopyFileOver(g_TicketsFile, WithExtension(chosen, QStringLiteral(".Tck")));
}

void TfrmMaim::LoadTicketsFile1Click()
{
    const QString chosen = prompter().OpenFileName(QStringLiteral("Open"), kTckFilter, QString());
    if (chosen.isEmpty())
        return;
    ProgressScope progress(this, 0);
    // A game never takes tickets of the other width: they would be shown, filtered and
    // checked as its own.
    RequireTicketsOfWidth(chosen, TicketsWidthOfFile(chosen), g_Match, g_LotteryName);
    const auto showFirstPage = [this] {
        RefreshTicketTotals();
        g_iCurrentPage = 1;
        ShowTicketsPage();
    };
    try {
        CopyFileOver(chosen, g_TicketsFile);
    } catch (const EFileError&) {
        // Copied or not, the page view shows what the tickets file now holds; then the
        // error says which file failed (the chosen one or the tickets file) and why.
        try {
            showFirstPage();
        } catch (const std::exception&) {
            // The copy's error is the one to report.
        }
        throw;
    }
    showFirstPage();
}

void TfrmMaim::SaveToTxtFile1Click()
{
    if (!QFileInfo::exists(g_TicketsFile))
        return;
    const QString chosen = prompter().SaveFileName(QStringLiteral("Save As"), kTxtFilter, QString());
    if (chosen.isEmpty())
        return;
    ProgressScope progress(this, 0);
    ExportTicketsText(g_TicketsFile, WithExtension(chosen, QStringLiteral(".Txt")));
}

void TfrmMaim::LoadFromTxtFile1Click()
{
    const QString chosen = prompter().OpenFileName(QStringLiteral("Open"), kTxtFilter, QString());
    if (chosen.isEmpty())
        return;
    ProgressScope progress(this, 0);
    RequireTicketsOfWidth(chosen, TicketsWidthOfLines(LoadTextLines(chosen)), g_Match, g_LotteryName);
    // Imported before the page is emptied: an unreadable list leaves file and page as they were.
    ImportTicketsText(chosen, g_TicketsFile);
    // The page table is emptied as the page is loaded, after the totals tell the new set.
    RefreshTicketTotals();
    g_iCurrentPage = 1;
    ShowTicketsPage();
}

void TfrmMaim::ArraySmallBig1Click()
{
    ProgressScope progress(this, 0);
    SortTicketDigits(g_TicketsFile, true);
    try {
        ShowTicketsPage();
    } catch (const EDatabaseError& e) {
        // The sort itself is done and kept: only showing it failed.
        throw EDatabaseError(QStringLiteral("The numbers of every ticket in %1 are sorted, but the page "
                                            "cannot be shown.\n")
                                 .arg(g_TicketsFile) +
                             e.Message());
    }
}

void TfrmMaim::StatNumbersCont1Click()
{
    std::array<HitPair, 80> pairs;
    {
        ProgressScope progress(this, 0);
        CountDigitHits(g_TicketsFile, pairs, false);
    }
    frequencyForm = new TfrequencyForm(this);
    frequencyForm->Memo->setPlainText(NumbersHitsLines(pairs).join(QLatin1Char('\n')));
    frequencyForm->Memo->moveCursor(QTextCursor::Start);
    frequencyForm->exec();
    delete frequencyForm;
    frequencyForm = nullptr;
}

void TfrmMaim::DeleteTag1Click()
{
    if (!TicketsPageReady())
        return;
    ProgressScope progress(this, 0);
    DeleteUntaggedTickets(g_TicketsFile);
    RefreshTicketTotals();
    ShowFirstTicketsPageAfterRewrite();
}

void TfrmMaim::wrgRzComboBoxChange()
{
    const QString percent = wrgRzComboBox->currentText();
    if (percent == QLatin1String("100%"))
        return;
    {
        ProgressScope progress(this, 0);
        g_TicketCount = CountTickets(g_TicketsFile);
        if (g_TicketCount < 10)
            return;
        ThinTicketsByPercent(g_TicketsFile, percent);
        ShowTicketsPageAfterRewrite();
        RefreshTicketTotals();
    }
    // Once per build: thinning the thinned set again would compound the reduction.
    wrgRzComboBox->setEnabled(false);
    wrgLabel->setEnabled(false);
    Tip(QStringLiteral("After optimization, %1 lines are left!").arg(g_TicketCount));
}

void TfrmMaim::RemoveDuplicates1Click()
{
    int removed = 0;
    {
        ProgressScope progress(this, 0);
        removed = RemoveDuplicateTickets(g_TicketsFile);
        RefreshTicketTotals();
        ShowFirstTicketsPageAfterRewrite();
    }
    Tip(QStringLiteral("Total Remove Duplicates: %1 lines!").arg(removed));
}
