/*
 * Tests of the main window's tickets page: building grid lines, paging and go-to, copying,
 * clearing, the sums page, a restart, and copies of the lottery's filter set. The TicketsPageTest
 * fixture owns a temporary program folder and a harness that starts the window on it. Rows reads
 * the page on screen from DataMod->QueTickets, and LastText reads the harness's prompt log. The
 * tests drive the window by clicks, triggers and direct handler calls, then check labels, globals
 * such as g_iCurrentPage, and files on disk. A modal dialog is answered by a zero-delay QTimer
 * queued before the call that opens it.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "support/failing_sqlite_writes.h"
#include "support/gui_fixture.h"
#include "support/small_file_system.h"
#include "tickets/goto_form.h"
#include "tickets/tickets_file.h"
#include "widgets/control_kit.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QTimer>

namespace {

// folder is declared before program, so the harness is built from a folder that already exists.
class TicketsPageTest : public ::testing::Test
{
protected:
    // Any match other than 3 keeps the folder's installed four-digit lottery; 3 switches to the
    // Sample Pick-3 game before the window starts.
    TfrmMaim* Start(int match = 4)
    {
        if (match == 3)
            ChooseLottery(folder, QStringLiteral("Sample Pick-3"), 3, QStringLiteral("Sample_Pick-3.dat"));
        return program.Start();
    }
    // The page on screen as "ID|Tickets|Tag" rows.
    static QStringList Rows()
    {
        // Columns 0, 1 and 2 of each record are the ID, the tickets and the tag; an untagged row
        // shows its tag as a single space.
        Query* q = DataMod->QueTickets;
        QStringList rows;
        for (int r = 0; r < q->RecordCount(); ++r)
            rows << q->Cell(r, 0).toString() + QLatin1Char('|') + q->Cell(r, 1).toString() +
                        QLatin1Char('|') + q->Cell(r, 2).toString();
        return rows;
    }
    QString LastText() const
    {
        // Returns an empty string when nothing has been prompted yet, so it can be called before
        // any message box.
        return program.Prompts().Log().empty() ? QString() : program.Prompts().Log().back().text;
    }
    static QString Memo(TfrmMaim* w) { return w->sumRzMemo->toPlainText(); }

    TempProgramFolder folder;
    // mutable so the const LastText can reach the harness's prompt log.
    mutable ProgramHarness program{folder};
};

TEST_F(TicketsPageTest, BuildsTheEightGridLinesAndMirrors)
{
    // The default grid holds 0 to 8 row by row, so the build yields its three rows, three columns
    // and two diagonals: 8 lines.
    TfrmMaim* w = Start();
    w->BitBtnBuild->click();
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Tip"));
    EXPECT_EQ(LastText(), QStringLiteral("Total generated: 8 lines!"));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 1 Pages."));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 8 Tickets."));
    EXPECT_EQ(Rows(), (QStringList{"1|0 1 2| ", "2|3 4 5| ", "3|6 7 8| ", "4|0 3 6| ", "5|1 4 7| ",
                                   "6|2 5 8| ", "7|0 4 8| ", "8|6 4 2| "}));
    EXPECT_EQ(w->DBGridEhTickets->model()->rowCount(), 8);
    EXPECT_TRUE(w->wrgRzComboBox->isEnabled());

    // Each cell moves by five, wrapping past 9 (0 becomes 5, 5 becomes 0), so a second click
    // restores the grid.
    w->RzButton61->click();
    QStringList cells;
    for (TRzComboBox* c : w->GridCells)
        cells << c->currentText();
    EXPECT_EQ(cells.join(QString()), QStringLiteral("567890123"));
    w->RzButton61->click();
    cells.clear();
    for (TRzComboBox* c : w->GridCells)
        cells << c->currentText();
    EXPECT_EQ(cells.join(QString()), QStringLiteral("012345678"));
}

TEST_F(TicketsPageTest, PagesForwardBackAndToAChosenPage)
{
    TfrmMaim* w = Start();
    // 250 tickets at 100 to a page give 3 pages, the last holding tickets 201 to 250.
    WriteTicketsFile(QList<QStringList>(250, QStringList{"1", "2", "3"}), g_TicketsFile);
    // Totals are refreshed and page 1 is shown by hand, because the file was written behind the
    // window's back.
    w->RefreshTicketTotals();
    g_iCurrentPage = 1;
    w->ShowTicketsPage();
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 3 Pages."));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 250 Tickets."));

    w->BitBtnPrior->click(); // nothing before page 1
    EXPECT_EQ(g_iCurrentPage, 1);
    EXPECT_EQ(Rows().first(), QStringLiteral("1|1 2 3| "));
    w->BitBtnNext->click();
    EXPECT_EQ(Rows().first(), QStringLiteral("101|1 2 3| "));
    EXPECT_EQ(w->DBGridEhTickets->toolTip(), QStringLiteral("Current Page: 2"));
    w->BitBtnNext->click();
    w->BitBtnNext->click(); // nothing after the last page
    EXPECT_EQ(g_iCurrentPage, 3);
    EXPECT_EQ(Rows().size(), 50);
    EXPECT_EQ(Rows().last(), QStringLiteral("250|1 2 3| "));

    // Go to: the list offers every page with the current one chosen; Cancel changes nothing.
    QStringList offered;
    QString chosen;
    // The timer fires inside the go-to dialog's modal loop; it records what the dialog offers and
    // has chosen, sets the index, then closes the dialog. ok and index are captured by value
    // because the lambda runs after answer returns, while offered and chosen are captured by
    // reference.
    const auto answer = [&](bool ok, int index) {
        QTimer::singleShot(0, [&, ok, index] {
            auto* form = qobject_cast<TgotoForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            offered.clear();
            for (int i = 0; i < form->ComboPage->count(); ++i)
                offered << form->ComboPage->itemText(i);
            chosen = form->ComboPage->currentText();
            form->ComboPage->setCurrentIndex(index);
            (ok ? form->BitBtnOk : form->BitBtnCnacel)->click();
        });
    };
    // Cancel with index 0 picked: the page stays at 3, the one shown before.
    answer(false, 0);
    w->Goto1Click();
    EXPECT_EQ(offered, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(chosen, QStringLiteral("3"));
    EXPECT_EQ(g_iCurrentPage, 3);
    // Index 1 is the item "2".
    answer(true, 1);
    w->Goto1Click();
    EXPECT_EQ(g_iCurrentPage, 2);
    EXPECT_EQ(Rows().first(), QStringLiteral("101|1 2 3| "));

    // Copy puts the chosen rows on the clipboard.
    w->DBGridEhTickets->selectRow(1);
    // Row 1 of page 2 is ticket 102; the copy is ID, tickets and tag joined by tabs, with a CR LF
    // line end.
    w->CopySelected1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("102\t1 2 3\t \r\n"));

    // A full page enables the popup's commands, but the bonus one only with bonus numbers.
    w->PopupMenu3Popup();
    EXPECT_TRUE(w->Goto1->isEnabled());
    EXPECT_FALSE(w->AddBonusNumber1->isEnabled());

    // Clearing asks first, then leaves nothing.
    program.Prompts().QueueButton(Prompter::No);
    w->ClearTickets1Click();
    EXPECT_TRUE(QFileInfo::exists(g_TicketsFile));
    program.Prompts().QueueButton(Prompter::Yes);
    w->ClearTickets1Click();
    // The question is still the last prompt, so a successful clear shows nothing more.
    EXPECT_EQ(LastText(), QStringLiteral("Clear All Tickets? "));
    EXPECT_FALSE(QFileInfo::exists(g_TicketsFile));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 0 Pages."));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 0 Tickets."));
    // With no tickets the page resets to 1.
    EXPECT_EQ(w->DBGridEhTickets->toolTip(), QStringLiteral("Current Page: 1"));
    EXPECT_TRUE(Rows().isEmpty());
    w->PopupMenu3Popup();
    for (QAction* a : {w->Goto1, w->SaveToTxtFile1, w->ArraySmallBig1, w->DeleteTagX1, w->ClearTickets1})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(w->LoadFromTxtFile1->isEnabled());
    // Go to with no pages: the empty choice does not read as a page.
    answer(true, -1);
    EXPECT_THROW(w->Goto1Click(), EConvertError);
    EXPECT_EQ(g_iCurrentPage, 1);
}

// Clear says what became of the tickets file. One that cannot be removed is said with
// its reason, and the set, its totals and its page stay. After a start whose database
// failed, the removal stands and is said together with the database's error, as every
// command that rewrites the tickets file without its page says it.
TEST(TicketsClear, SaysWhatBecameOfTheTicketsFile)
{
    // One clear scenario and what it should leave behind.
    struct Case
    {
        const char* name;
        // The main database is deleted before the start, so the program starts without a
        // connection.
        bool databaseMissing;
        // A mount is placed over the tickets file, so its removal is refused as busy.
        bool fileBusy;
        // Whether the tickets file is expected to be gone afterwards.
        bool removed;
        QString total;
        // Every part must appear in the error text once the placeholders hold this case's paths.
        QStringList says; // %1 the tickets file, %2 the database
    };
    const Case cases[] = {
        {"a file that cannot be removed",
         false,
         true,
         false,
         QStringLiteral("Total: 3 Tickets."),
         {QStringLiteral("Cannot delete file: %1\nDevice or resource busy")}},
        {"after a start whose database failed",
         true,
         false,
         true,
         QStringLiteral("Total: 0 Tickets."),
         {QStringLiteral("The tickets file %1 is removed, but the page cannot be shown.\n"),
          QStringLiteral("in the database %2: the database is not connected")}},
    };
    // Three tickets in the file's own format, which the page reads back as 3 records.
    const QByteArray tickets = "1k2k3k4ktw5k6k7k8ktw9k0k1k2ktwp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        const QString database = folder.File(QStringLiteral("Data/Corvandrel_data.mdb"));
        const QString ticketsFile = folder.File(QStringLiteral("Data/Tickets.Txt"));
        folder.Write(QStringLiteral("Data/Tickets.Txt"), tickets);
        if (c.databaseMissing) {
            ASSERT_TRUE(QFile::remove(database));
        }
        ProgramHarness program(folder);
        TfrmMaim* w = program.Start();
        ASSERT_EQ(g_TicketsFile, ticketsFile);
        std::unique_ptr<FileMountPoint> busy;
        if (c.fileBusy) {
            busy = std::make_unique<FileMountPoint>(ticketsFile);
            if (!busy->Mounted())
                continue; // no mount can be made here: the refused removal cannot be made
        }
        program.Prompts().Clear();
        program.Prompts().QueueButton(Prompter::Yes);
        w->MnuClearTickets->trigger();
        const auto& log = program.Prompts().Log();
        ASSERT_FALSE(log.empty());
        // Exactly two prompts: the question, then the error.
        EXPECT_EQ(log.size(), 2u) << program.Prompts().Texts().join(u'|').toStdString();
        EXPECT_EQ(log.front().text, QStringLiteral("Clear All Tickets? "));
        EXPECT_EQ(log.back().caption, QStringLiteral("Error"));
        for (QString part : c.says) {
            part.replace(QLatin1String("%1"), ticketsFile).replace(QLatin1String("%2"), database);
            EXPECT_TRUE(log.back().text.contains(part)) << log.back().text.toStdString();
        }
        EXPECT_EQ(QFileInfo::exists(ticketsFile), !c.removed);
        // On a refused removal the file, its bytes and its page must all be untouched.
        if (!c.removed) {
            EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), tickets);
            EXPECT_EQ(DataMod->QueTickets->RecordCount(), 3);
        }
        EXPECT_EQ(w->LabelTotal->text().toStdString(), c.total.toStdString());
        // The mount is released before the program stops and the folder goes away at the end of
        // the iteration.
        busy.reset();
        program.Stop();
    }
}

TEST_F(TicketsPageTest, GotoOffersEveryPageOfAVeryLargeSet)
{
    TfrmMaim* w = Start();
    WriteTicketsFile(QList<QStringList>(250, QStringList{"1", "2", "3"}), g_TicketsFile);
    w->RefreshTicketTotals();
    // Only the page count is faked; the file still holds 250 tickets, since only the go-to list is
    // under test.
    g_TotalPages = 300000; // as many pages as 30 million tickets fill
    g_iCurrentPage = 299999;
    int offered = 0;
    QString first, last, chosen;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TgotoForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        offered = form->ComboPage->count();
        first = form->ComboPage->itemText(0);
        last = form->ComboPage->itemText(offered - 1);
        chosen = form->ComboPage->currentText();
        // The last item is page 300000, so Ok moves there from 299999.
        form->ComboPage->setCurrentIndex(offered - 1);
        form->BitBtnOk->click();
    });
    w->Goto1Click();
    EXPECT_EQ(offered, 300000);
    EXPECT_EQ(first, QStringLiteral("1"));
    EXPECT_EQ(last, QStringLiteral("300000"));
    EXPECT_EQ(chosen, QStringLiteral("299999"));
    EXPECT_EQ(g_iCurrentPage, 300000);
    EXPECT_EQ(w->DBGridEhTickets->toolTip(), QStringLiteral("Current Page: 300000"));
}

TEST_F(TicketsPageTest, SumsPageCountsAndBuildsTheCheckedSums)
{
    // Three digits of 0 to 9: sum 3 has 10 combinations and sum 4 has 15, so 25 in all.
    TfrmMaim* w = Start(3);
    w->SumBoxes[3]->setChecked(true);
    w->SumBoxes[4]->setChecked(true);
    EXPECT_EQ(Memo(w), QStringLiteral("Checked SUM Value: 3 4 \nTotal: 25 Combinations."));

    // Index 2 is the sums page, so the build makes lines from the checked sums; the first is 0 0
    // 3.
    w->GenRzPageControl->setCurrentIndex(2);
    w->BitBtnBuild->click();
    EXPECT_EQ(LastText(), QStringLiteral("Total generated: 25 lines!"));
    EXPECT_EQ(Rows().first(), QStringLiteral("1|0 0 3| "));
    // The build leaves no scratch file in the program folder.
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("sumtmp.txt"))));

    // Checking every sum covers all 10 × 10 × 10 = 1000 three-digit lines.
    w->sumchekedRzBitBtn->click();
    EXPECT_TRUE(Memo(w).endsWith(QStringLiteral("Total: 1000 Combinations.")));
    // Three digits add up to at most 9 + 9 + 9 = 27, so box 28 is not checked.
    EXPECT_FALSE(w->SumBoxes[28]->isChecked()); // beyond the three-position range
    w->sumclearRzBitBtn->click();
    EXPECT_EQ(Memo(w), QStringLiteral("Checked SUM Value: \nTotal: 0 Combinations."));
    // With no sum checked the build writes nothing and the page count drops to 0.
    w->BitBtnBuild->click();
    EXPECT_EQ(LastText(), QStringLiteral("Total generated: 0 lines!"));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 0 Pages."));

    // The last drawing of the sample history is 5 5 4: only the box 14 stays ticked.
    w->SumBoxes[2]->setChecked(true);
    // 5 + 5 + 4 = 14: the box 2 ticked just before is cleared, so the drawing's sum replaces the
    // earlier choice.
    w->LeastDrawingsSUMItems[0]->trigger();
    for (int s = 0; s <= 27; ++s)
        EXPECT_EQ(w->SumBoxes[s]->isChecked(), s == 14) << s;
    w->LeastDrawingsSUMItems[3]->trigger(); // five drawings: at least one box, all among their sums
    EXPECT_TRUE(Memo(w).contains(QStringLiteral("14 ")));
}

TEST_F(TicketsPageTest, FailedSumsBuildKeepsTheTicketsTotalsAndPage)
{
    TfrmMaim* w = Start(3);
    w->GenRzPageControl->setCurrentIndex(2);
    w->SumBoxes[27]->setChecked(true);
    w->BitBtnBuild->click();
    const auto bytes = [] {
        QFile file(g_TicketsFile);
        // "(none)" makes a missing tickets file differ from an empty one in the comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QByteArray tickets = bytes();
    ASSERT_EQ(Rows(), QStringList{"1|9 9 9| "});

    // The build reads its lines from this list in the data folder; each pass breaks it in another
    // way.
    const QString list = QStringLiteral("Data/1000.Txt");
    for (const bool missing : {true, false}) {
        if (missing) {
            QFile::remove(folder.File(list));
            // The handler is called directly and must throw when the list file is absent.
            EXPECT_THROW(w->BitBtnBuildClick(), EFileError);
        } else {
            folder.Write(list, "9 9 9\r\n9 x 9\r\n"); // the second line is no number list
            EXPECT_THROW(w->BitBtnBuildClick(), EConvertError);
        }
        // After either failure the tickets file, its total and its page are as they were before
        // the build.
        EXPECT_EQ(bytes(), tickets) << missing;
        EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 1 Tickets.")) << missing;
        EXPECT_EQ(Rows(), QStringList{"1|9 9 9| "}) << missing;
    }
}

TEST_F(TicketsPageTest, SumsPageLaysOutItsBoxesInRowsOfFourUnderItsHeading)
{
    // A window built directly, without the harness, shows the layout before a lottery is loaded.
    TfrmMaim w(nullptr, folder.Path()); // the layout as built, before any lottery is loaded
    EXPECT_EQ(w.LabelPage->text(), QStringLiteral("Total: 0 Pages."));
    EXPECT_EQ(w.sumRzLabel->text(), QStringLiteral("[ Numbers SUM]"));
    auto* grid = qobject_cast<QGridLayout*>(w.SumBoxes[0]->parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    // Maps a widget to its row and column in the sums grid.
    const auto cell = [grid](QWidget* widget) {
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rows, &columns);
        return std::pair{row, column};
    };
    EXPECT_EQ(cell(w.sumRzLabel), std::pair(0, 0));
    for (int s = 0; s <= 36; ++s)
        EXPECT_EQ(cell(w.SumBoxes[s]), std::pair(1 + s / 4, s % 4)) << s;
    // The menu button sits below the last row of boxes.
    EXPECT_GT(cell(w.RzMenuButton1).first, cell(w.SumBoxes[36]).first);

    QStringList items;
    for (const QAction* a : w.PopupMenu5->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('|') + a->text());
    ASSERT_EQ(items.size(), 11);
    EXPECT_EQ(items.mid(0, 4),
              (QStringList{"PickHotNumbers1|Pick Hot Numbers", "PickColdNumbers1|Pick Cold Numbers", "-",
                           "Least1DrawingsSUMValue1|Current Drawing SUM "}));
    // The two picks have no command: they leave every box as it was.
    w.SumBoxes[5]->setChecked(true);
    w.PickHotNumbers1->trigger();
    w.PickColdNumbers1->trigger();
    for (int s = 0; s <= 36; ++s)
        EXPECT_EQ(w.SumBoxes[s]->isChecked(), s == 5) << s;
}

TEST_F(TicketsPageTest, RestartRestoresTheGridAndCountsTheFile)
{
    TfrmMaim* w = Start();
    // The cells are set to 9 down to 1 and built, so the first line is 9 8 7.
    for (int k = 0; k < 9; ++k)
        w->GridCells[k]->setCurrentIndex(9 - k);
    w->BitBtnBuild->click();
    const QString state = g_LotteryFolder + QStringLiteral("Current_Set.ini");
    // Counter keys that disagree with the file must not win.
    IniFile ini(state);
    // The saved page and ticket counters are set to 7 and 999, while the file holds 1 page of 8
    // tickets.
    ini.WriteInteger(QStringLiteral("LotteryParam"), QStringLiteral("i_TotalPage"), 7);
    ini.WriteInteger(QStringLiteral("LotteryParam"), QStringLiteral("iz_Count"), 999);
    program.Stop();

    // After the restart the labels match the file, so the counts come from the tickets themselves
    // and not from the saved keys.
    w = program.Start();
    QStringList cells;
    for (TRzComboBox* c : w->GridCells)
        cells << c->currentText();
    EXPECT_EQ(cells.join(QString()), QStringLiteral("987654321"));
    EXPECT_EQ(w->LabelPage->text(), QStringLiteral("Total: 1 Pages."));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 8 Tickets."));
    EXPECT_EQ(g_iCurrentPage, 1);
    EXPECT_EQ(Rows().first(), QStringLiteral("1|9 8 7| "));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Velmora Generator"));
}

TEST_F(TicketsPageTest, LotteryFilterSetCopies)
{
    TfrmMaim* w = Start();
    // The copy is written into the lottery folder and can then be loaded back as the active
    // filters.
    w->SaveFiltersToLotteryFolder();
    EXPECT_TRUE(QFileInfo::exists(g_LotteryFolder + QStringLiteral("Filters_Data.mdb")));
    w->LoadFiltersFromFile(g_LotteryFolder + QStringLiteral("Filters_Data.mdb"));
    EXPECT_TRUE(DataMod->QueFilters->Active());

    const QString missing = folder.File(QStringLiteral("Nowhere/Filters_Data.mdb"));
    try {
        w->LoadFiltersFromFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        // The message has two spaces before the path.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot find file:  ") + missing);
    }
    // A lottery folder that cannot take the copy raises, naming the file, so a change
    // of lottery stops before the set is lost; a lottery without a folder has nowhere to
    // keep a set, and must not keep the user from leaving it.
    QDir(folder.Path()).mkpath(QStringLiteral("Blocked/Filters_Data.mdb"));
    g_LotteryFolder = folder.File(QStringLiteral("Blocked/"));
    try {
        w->SaveFiltersToLotteryFolder();
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot write file: %1\nIs a directory")
                                   .arg(folder.File(QStringLiteral("Blocked/Filters_Data.mdb"))));
    }
    // A lottery folder that does not exist: the save returns quietly and creates nothing.
    g_LotteryFolder = folder.File(QStringLiteral("Nowhere/"));
    EXPECT_NO_THROW(w->SaveFiltersToLotteryFolder());
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("Nowhere"))));
}

// A disk that fills while the filters are written into a saved set or into the lottery's
// own copy of them: the error names the file the user knows, never a scratch name, the
// old file stays as it was, and nothing is left beside it.
TEST_F(TicketsPageTest, AFullDiskWhileTheFiltersAreWrittenNamesTheFileAndKeepsTheOldOne)
{
    using namespace failing_sqlite_writes;
    // Installs the hooks that let failures be armed on the program's database writes.
    Install();
    TfrmMaim* w = Start();
    const QString sets = folder.File(QStringLiteral("Sets"));
    const QString set = sets + QStringLiteral("/Mine/Filters_Data.mdb");
    const QString own = g_LotteryFolder + QStringLiteral("Filters_Data.mdb");
    QDir().mkpath(sets + QStringLiteral("/Mine"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // An empty marker and placeholder bytes in both targets, so any rewrite or removal shows in
    // the final comparison.
    write(sets + QStringLiteral("/Mine.FLT"), QByteArray());
    write(set, "the old set");
    write(own, "the lottery's old set");
    // Hidden files are listed too, so a scratch file left beside a target is caught.
    const auto listing = [&] {
        return QDir(sets + QStringLiteral("/Mine")).entryList(QDir::Files | QDir::Hidden) +
               QDir(sets).entryList(QDir::Files | QDir::Hidden) +
               QDir(g_LotteryFolder).entryList(QDir::Files | QDir::Hidden);
    };
    const QStringList before = listing();
    const std::pair<QString, std::function<void()>> cases[] = {
        {set,
         [&] {
             // The queued folder is the answer to the file prompt that the save opens.
             program.Prompts().QueueFile(sets + QStringLiteral("/Mine"));
             w->SaveFilters1Click();
         }},
        {own, [&] { w->SaveFiltersToLotteryFolder(); }},
    };
    for (const auto& [file, save] : cases) {
        SCOPED_TRACE(file.toStdString());
        // A full-disk failure is armed on the scratch save name; Disarm lifts it before the next
        // case.
        Arm(QStringLiteral(".trellis-save-"), 1, Failure::FullDisk, true);
        try {
            save();
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot write file: %1\n").arg(file)))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("database or disk is full")))
                << e.Message().toStdString();
            // No scratch name may show in the message the user sees.
            EXPECT_FALSE(e.Message().contains(QStringLiteral(".trellis-"))) << e.Message().toStdString();
        }
        Disarm();
    }
    // No file was added or removed in any of the three folders.
    EXPECT_EQ(listing(), before);
    QFile old(set), ownOld(own);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly) && ownOld.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the old set");
    EXPECT_EQ(ownOld.readAll(), "the lottery's old set");
}

} // namespace
