// The main window's ticket store commands: the page view of the tickets file, the
// build from the 3x3 grid or the checked sums, the sums page and the lottery's own
// filter set. The work itself is done by the core routines of the tickets area.
#include "app/data_module.h"
#include "app/filter_set_copies.h"
#include "app/globals.h"
#include "app/lottery_switch.h"
#include "app/main_window.h"
#include "common/class_names.h"
#include "common/progress_form.h"
#include "filters/editing/condition_editor_launch.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/sql_connection.h"
#include "tickets/goto_form.h"
#include "tickets/grid_copy.h"
#include "tickets/ticket_building.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_page_index.h"
#include "widgets/application.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString kTicketsTable = QStringLiteral("Tickets");

void EmptyTicketsTable()
{
    Query* q = DataMod->QueTickets;
    q->Close();
    q->SetSQL(QStringLiteral("delete from Tickets"));
    q->ExecSQL();
}

} // namespace

// ---- Page view ---------------------------------------------------------------------

void TfrmMaim::RefreshTicketTotals()
{
    // One pass gives both totals and the page index that paging jumps with.
    m_pageIndex.Build(g_TicketsFile);
    g_TotalPages = m_pageIndex.Pages();
    LabelPage->setText(QStringLiteral("Total: %1 Pages.").arg(g_TotalPages));
    g_TicketCount = m_pageIndex.Tickets();
    LabelTotal->setText(QStringLiteral("Total: %1 Tickets.").arg(g_TicketCount));
}

void TfrmMaim::ShowTicketsPage()
{
    if (!DataMod)
        return;
    try {
        EmptyTicketsTable();
        LoadTicketsPage(g_iCurrentPage, DataMod->QueTickets, g_TicketsFile, kTicketsTable, &m_pageIndex);
    } catch (const EDatabaseError& e) {
        // The page is shown through a table of the main database; the tickets file itself
        // is not touched here. The user learns which database refused what.
        throw EDatabaseError(QStringLiteral("The tickets of page %1 cannot be stored in the table %2 of the "
                                            "database %3.\n%4")
                                 .arg(g_iCurrentPage)
                                 .arg(kTicketsTable, ConnectionTarget(TDataMod::daConnect), e.Message()));
    }
    LayOutTicketsColumns();
    SetHint(DBGridEhTickets, QStringLiteral("Current Page: %1").arg(g_iCurrentPage));
    DataMod->QueTickets->First();
}

void TfrmMaim::ShowTicketsPageAfterRewrite(const QString& done)
{
    try {
        ShowTicketsPage();
    } catch (const EDatabaseError& e) {
        // The rewrite is done and kept; the command goes on to its own end. The grid would
        // show the old page under the new totals: the user learns that only showing
        // failed, and why.
        ShowException(EDatabaseError(QStringLiteral("The tickets file %1 %2, but the page cannot be shown.\n")
                                         .arg(g_TicketsFile, done) +
                                     e.Message()));
    }
}

void TfrmMaim::ShowFirstTicketsPageAfterRewrite()
{
    g_iCurrentPage = 1;
    try {
        ShowTicketsPageAfterRewrite();
    } catch (const std::exception&) {
        // The totals already tell the new set, so a page that cannot be read is no
        // error: the grid keeps what the table holds.
    }
    if (DataMod && DataMod->QueTickets->Active())
        DataMod->QueTickets->First();
}

void TfrmMaim::RestoreTicketsPage(int page)
{
    try {
        RefreshTicketTotals();
    } catch (const std::exception& e) {
        // The loading goes on without the tickets: the user learns why they are missing,
        // and nothing on screen pretends to describe a file that could not be read.
        g_TotalPages = g_TicketCount = 0;
        g_iCurrentPage = 1;
        LabelPage->setText(QStringLiteral("Total: 0 Pages."));
        LabelTotal->setText(QStringLiteral("Total: 0 Tickets."));
        SetHint(DBGridEhTickets, QStringLiteral("Current Page: 1"));
        try {
            if (DataMod) {
                EmptyTicketsTable();
                Query* q = DataMod->QueTickets;
                q->SetSQL(QStringLiteral("Select * from ") + kTicketsTable);
                q->Open();
            }
        } catch (const std::exception&) {
            // The page of an earlier session stays unseen: the query is closed.
        }
        ShowException(e);
        return;
    }
    g_iCurrentPage = std::clamp(page, 1, std::max(1, g_TotalPages));
    try {
        ShowTicketsPage();
    } catch (const std::exception& e) {
        // Only the page view failed: the totals describe the tickets file, which is intact,
        // and a command that works from the page loads it again (TicketsPageReady).
        SetHint(DBGridEhTickets, QStringLiteral("Current Page: %1").arg(g_iCurrentPage));
        ShowException(e);
    }
}

bool TfrmMaim::PageHasRows()
{
    return DataMod && DataMod->QueTickets->Active() && !DataMod->QueTickets->IsEmpty();
}

bool TfrmMaim::HasTickets()
{
    if (PageHasRows())
        return true;
    RefreshTicketTotals();
    return g_TicketCount > 0;
}

bool TfrmMaim::TicketsPageReady()
{
    if (!HasTickets())
        return false;
    if (PageHasRows())
        return true;
    g_iCurrentPage = std::clamp(g_iCurrentPage, 1, std::max(1, g_TotalPages));
    ShowTicketsPage();
    return PageHasRows();
}

void TfrmMaim::BitBtnPriorClick()
{
    if (g_iCurrentPage > 1) {
        --g_iCurrentPage;
        ShowTicketsPage();
    }
    SetHint(DBGridEhTickets, QStringLiteral("Current Page: %1").arg(g_iCurrentPage));
    if (DataMod && DataMod->QueTickets->Active())
        DataMod->QueTickets->First();
}

void TfrmMaim::BitBtnNextClick()
{
    if (g_iCurrentPage < g_TotalPages) {
        ++g_iCurrentPage;
        ShowTicketsPage();
    }
    SetHint(DBGridEhTickets, QStringLiteral("Current Page: %1").arg(g_iCurrentPage));
    if (DataMod && DataMod->QueTickets->Active())
        DataMod->QueTickets->First();
}

void TfrmMaim::Goto1Click()
{
    const std::unique_ptr<TgotoForm> form = std::make_unique<TgotoForm>(this);
    form->SetPageCount(g_TotalPages);
    form->ComboPage->setCurrentIndex(g_iCurrentPage - 1);
    form->exec();
    if (form->Accepted == 1) {
        // No page in the list (an empty set) fails the conversion and changes nothing.
        g_iCurrentPage = StrToInt(form->ComboPage->currentText());
        ShowTicketsPage();
    }
}

void TfrmMaim::CopySelected1Click()
{
    CopyGridSelection(DBGridEhTickets);
}

void TfrmMaim::PopupMenu3Popup()
{
    // The commands on the whole set are offered while the tickets file holds tickets,
    // also when its page could not be shown: they load the page again or say why not.
    const bool rows = PageHasRows();
    const bool tickets = rows || g_TicketCount > 0;
    for (QAction* a : {Goto1, SavetoTicketsFile1, SaveToTxtFile1, ArraySmallBig1, AddBonusNumber1,
                       StatNumbersCont1, DeleteTagX1, DeleteTag1, ClearTickets1})
        a->setEnabled(tickets);
    for (QAction* a : {DeleteTicket1, CopySelected1})
        a->setEnabled(rows);
    if (g_Bouns <= 0)
        AddBonusNumber1->setEnabled(false);
}

void TfrmMaim::ClearTickets1Click()
{
    if (prompter().MessageBox(QStringLiteral("Clear All Tickets? "), QStringLiteral("Information"),
                              Prompter::Yes | Prompter::No, Prompter::Icon::Information) != Prompter::Yes)
        return;
    // A file that cannot be removed is said with its reason, and the set, its totals and
    // its page stay as they were.
    RemoveTicketsFile(g_TicketsFile);
    RefreshTicketTotals();
    // The page is emptied as it is loaded. A database that refuses it (one that failed at
    // start) is said after the removal, which stands, as every command that rewrites the
    // tickets file without its page says it.
    g_iCurrentPage = 1;
    ShowTicketsPageAfterRewrite(QStringLiteral("is removed"));
}

// ---- Build and mirror --------------------------------------------------------------

void TfrmMaim::BitBtnBuildClick()
{
    // The new set is written once, after all of it was chosen: a sums build whose
    // complete list is missing or unreadable fails before the tickets file, the totals
    // or the page on screen change.
    std::optional<ProgressScope> progress(std::in_place, this, 0);
    if (GenRzPageControl->currentIndex() == 2) {
        const bool three = GameIndex() == 0;
        const QString list =
            g_AppFolder + (three ? QStringLiteral("Data/1000.Txt") : QStringLiteral("Data/10000.Txt"));
        const int last = three ? 28 : 37;
        std::vector<int> sums;
        for (TRzCheckBox* box : findChildren<TRzCheckBox*>())
            if (IsClassNamed(box, QStringLiteral("TRzCheckBox")) && box->Tag() >= 1 && box->Tag() <= last &&
                box->isChecked() && !box->isHidden())
                sums.push_back(StrToInt(box->Caption()));
        BuildTicketsFromSums(list, sums, g_TicketsFile);
    } else {
        std::array<QString, 9> cells;
        for (int k = 0; k < 9; ++k)
            cells[static_cast<std::size_t>(k)] = GridCells[static_cast<std::size_t>(k)]->currentText();
        WriteTicketsFile(GridLines(cells), g_TicketsFile);
    }
    // The page table is emptied as the first page is loaded, where a database that
    // refuses it is named without undoing the build.
    RefreshTicketTotals();
    ShowFirstTicketsPageAfterRewrite();
    progress.reset();
    prompter().MessageBox(QStringLiteral("Total generated: %1 lines!").arg(g_TicketCount),
                          QStringLiteral("Tip"), Prompter::Ok, Prompter::Icon::Information);
    wrgRzComboBox->setEnabled(true);
    wrgLabel->setEnabled(true);
    wrgRzComboBox->setCurrentIndex(0);
}

void TfrmMaim::RzButton83Click()
{
    for (TRzComboBox* cell : findChildren<TRzComboBox*>())
        if (IsClassNamed(cell, QStringLiteral("TRzComboBox")) && cell->Tag() >= 111 && cell->Tag() <= 119)
            cell->setCurrentIndex(MirrorDigit(StrToInt(cell->currentText())));
}

// ---- Sums page ---------------------------------------------------------------------

namespace {

// The sum boxes of the game layout, in component order.
std::vector<TRzCheckBox*> SumBoxesInRange(const QWidget* window, int gameIndex)
{
    const int last = gameIndex == 0 ? 28 : 37;
    std::vector<TRzCheckBox*> boxes;
    for (TRzCheckBox* box : window->findChildren<TRzCheckBox*>())
        if (IsClassNamed(box, QStringLiteral("TRzCheckBox")) && box->Tag() >= 1 && box->Tag() <= last)
            boxes.push_back(box);
    return boxes;
}

} // namespace

void TfrmMaim::sumChecked0Click()
{
    try {
        sumRzMemo->clear();
        QString line = QStringLiteral("Checked SUM Value: ");
        std::vector<int> sums;
        for (TRzCheckBox* box : SumBoxesInRange(this, GameIndex())) {
            if (!box->isChecked())
                continue;
            line += box->Caption() + QLatin1Char(' ');
            if (!box->isHidden())
                sums.push_back(StrToInt(box->Caption()));
        }
        const QString list = g_AppFolder + (GameIndex() == 0 ? QStringLiteral("Data/1000.Txt")
                                                             : QStringLiteral("Data/10000.Txt"));
        const int count = CountSumLines(list, sums);
        sumRzMemo->appendPlainText(line);
        sumRzMemo->appendPlainText(QStringLiteral("Total: %1 Combinations.").arg(count));
    } catch (const std::exception& e) {
        // Reached from a box's change, possibly in the middle of another command.
        ShowException(e);
    }
}

// Sets the boxes of the range and refreshes the count once for all the changes.
static void SetSumBoxes(TfrmMaim* w, const std::function<bool(const TRzCheckBox*)>& checked)
{
    bool changed = false;
    for (TRzCheckBox* box : SumBoxesInRange(w, w->GameIndex())) {
        const bool want = checked(box);
        if (box->isChecked() == want)
            continue;
        const QSignalBlocker block(box);
        box->setChecked(want);
        changed = true;
    }
    if (changed)
        w->sumChecked0Click();
}

void TfrmMaim::sumchekedRzBitBtnClick()
{
    SetSumBoxes(this, [](const TRzCheckBox*) { return true; });
}

void TfrmMaim::CheckSumsOfLastDrawings(int n)
{
    const std::vector<int> sums = SumsOfLastDrawings(g_DrawingsFile, n, g_Match);
    if (sums.empty())
        return; // no history: nothing changes
    SetSumBoxes(this, [&](const TRzCheckBox* box) {
        return std::find_if(sums.begin(), sums.end(),
                            [&](int s) { return QString::number(s) == box->Caption(); }) != sums.end();
    });
}

void TfrmMaim::Least1DrawingsSUMValue1Click()
{
    CheckSumsOfLastDrawings(1);
}
void TfrmMaim::Least2DrawingsSUMValue1Click()
{
    CheckSumsOfLastDrawings(2);
}
void TfrmMaim::Least3DrawingsSUMValue1Click()
{
    CheckSumsOfLastDrawings(3);
}
void TfrmMaim::Least5DrawingsSUMValue1Click()
{
    CheckSumsOfLastDrawings(5);
}
void TfrmMaim::Least10DrawingsSUMValue1Click()
{
    CheckSumsOfLastDrawings(10);
}
void TfrmMaim::Least15DrawingsSUMValue1Click()
{
    CheckSumsOfLastDrawings(15);
}
void TfrmMaim::Least20DrawingsSUMValue1Click()
{
    CheckSumsOfLastDrawings(20);
}
void TfrmMaim::Least30DrawingsSUMValue1Click()
{
    CheckSumsOfLastDrawings(30);
}

void TfrmMaim::assistantRzBitBtn2Click()
{
    QStringList positions;
    for (int p = 1; p <= g_Match; ++p)
        positions << QString::number(p);
    OpenFilterAssistant(6, QStringLiteral(" - Number Sum"), positions);
}

void TfrmMaim::OpenFilterAssistant(int filterTag, const QString& captionSuffix, const QStringList& positions)
{
    // Every listed position ticked; without positions (the digit panels) the list hides.
    FiltersAssistantRequest request;
    request.FilterTag = filterTag;
    request.CaptionSuffix = captionSuffix;
    request.ShowPositions = !positions.isEmpty();
    for (const QString& p : positions)
        request.Positions.emplace_back(p, true);
    RunFiltersAssistant(this, request);
}

// ---- The lottery's own filter set ------------------------------------------------------

void TfrmMaim::SaveFiltersToLotteryFolder()
{
    if (!DataMod)
        return;
    // A set that cannot be saved stops the change of lottery (the error names the file
    // and the reason): the old lottery's latest filters would otherwise be lost under
    // the new lottery's. A lottery without a folder (a name that is no folder name) has
    // nowhere to keep them, and must not keep the user from choosing another.
    if (!QFileInfo(g_LotteryFolder).isDir())
        return;
    ExportFiltersToFile(*DataMod, g_AppFolder + QStringLiteral("Data/Filters_Data.mdb"),
                        g_LotteryFolder + QStringLiteral("Filters_Data.mdb"));
}

void TfrmMaim::LoadFiltersFromFile(const QString& path)
{
    LoadFiltersFromFile(path, g_Match + g_Bouns);
}

void TfrmMaim::LoadFiltersFromFile(const QString& path, int gamePositions)
{
    if (!QFileInfo::exists(path))
        throw EFileError(QStringLiteral("Cannot find file:  ") + path);
    if (!DataMod)
        return;
    DataMod->QueFilters->Close();
    try {
        ImportFiltersFromFile(*DataMod, path);
        m_filtersGamePositions = gamePositions;
        // A set saved for a game with more positions must not name positions the game
        // it is loaded for does not have. That game is not always the current one: the
        // lottery window loads the chosen lottery's set before the lottery itself.
        if (DataMod->MainConnected())
            FitPositionsToGame(TDataMod::daConnect, gamePositions, gamePositions);
    } catch (...) {
        RzPageControl2Change(); // the grids show the unchanged filters again
        throw;
    }
    RzPageControl2Change();
}
