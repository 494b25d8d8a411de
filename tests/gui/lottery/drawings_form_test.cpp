/*
 * Drives the drawings editor, the split, import and export buttons, and the download dialog
 * through the running main window, against a three-drawing history file written before each start.
 * Each test registers a WhenModal handler for a dialog type and then presses the button that opens
 * that dialog, so the handler runs while the dialog is up and must close it itself. Results are
 * read back from the history file on disk, from the editor's own widgets, and from the main
 * window's drawing combo, which holds one date per drawing. Downloads go to a local FileServer
 * whose status and body each test sets. SetConnectionProbe decides whether the program sees a
 * connection and is reset to empty afterwards.
 */
#include "app/globals.h"
#include "app/main_window.h"
#include "lottery/add_insert_form.h"
#include "lottery/drawings_download.h"
#include "lottery/drawings_form.h"
#include "lottery/split_form.h"
#include "lottery/update_form.h"
#include "platform/prompter.h"
#include "statistics/statistic_form.h"
#include "support/file_server.h"
#include "support/gui_fixture.h"
#include "support/when_modal.h"
#include "widgets/control_kit.h"

#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QTimer>

namespace {

// Fills the new-drawing dialog and presses Ok.
void EnterDrawing(const QDate& date, const QString& numbers)
{
    // Only registers the handler; the dialog opens when the caller next clicks the editor's Add
    // button.
    WhenModal<TAddInsertForm>([date, numbers](TAddInsertForm* f) {
        f->RzDateTimePicker1->setDate(date);
        f->RzEdit1->setText(numbers);
        f->RzBitBtn2->click();
    });
}

// The lines end in CRLF, matching how the editor writes the file back, so tests can compare whole
// files against this text with lines added or removed.
const QByteArray kHistory = "3/5/2009 1 2 3\r\n3/6/2009 4 5 6\r\n3/7/2009 7 8 9\r\n";

class DrawingsFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file is written and the lottery chosen before Start, so the started program has
        // exactly these three drawings loaded.
        folder.Write(QStringLiteral("Drawings/Test.dat"), kHistory);
        ChooseLottery(folder, QStringLiteral("Test Pick"), 3, QStringLiteral("Test.dat"));
        window = program.Start();
    }
    // The file is re-read on every call, so checks see what was actually saved rather than what
    // the editor's list shows.
    QByteArray History() const { return folder.Read(QStringLiteral("Drawings/Test.dat")); }
    // This list changes only when the program reloads the lottery, which lets tests tell a reload
    // from a file change.
    QStringList DrawingLabels() const
    {
        QStringList out;
        for (int i = 0; i < window->ComboDrawndata->count(); ++i)
            out << window->ComboDrawndata->itemText(i);
        return out;
    }
    // Opens the editor from the main window and runs `act` in it; `act` closes it.
    void Edit(std::function<void(TDrawingsForm*)> act)
    {
        // If the editor never appears, the handler never runs and this flag stays false, which
        // fails the check below.
        bool ran = false;
        WhenModal<TDrawingsForm>([&](TDrawingsForm* f) {
            ran = true;
            act(f);
        });
        window->EditDraingsClick();
        EXPECT_TRUE(ran);
    }

    // The folder is declared first, so it is built before the harness that runs the program in it
    // and destroyed after it.
    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

} // namespace

TEST_F(DrawingsFormTest, AddInsertModifyDeleteWriteTheFileAndTheDrawingListFollows)
{
    Edit([&](TDrawingsForm* f) {
        // The editor opens on the last drawing, so the edit box holds the plain "date numbers"
        // line of row 2, while list rows also show the weekday.
        EXPECT_EQ(f->totalLabel->text(), QStringLiteral("Total Drawings: 3."));
        EXPECT_EQ(f->drawsListBox->item(0)->text(), QStringLiteral("Thursday 3/5/2009 - 1 2 3"));
        EXPECT_EQ(f->RzEdit1->text(), QStringLiteral("3/7/2009 7 8 9"));

        f->drawsListBox->setCurrentRow(1);
        EXPECT_EQ(f->RzEdit1->text(), QStringLiteral("3/6/2009 4 5 6"));
        // The spaces around "0 0 1" are trimmed, as the saved line "3/9/2009 0 0 1" shows.
        EnterDrawing(QDate(2009, 3, 9), QStringLiteral("  0 0 1 "));
        f->RzBitBtn2->click(); // Add: at the end; the edit box shows the row selected before
        EXPECT_EQ(History(), kHistory + "3/9/2009 0 0 1\r\n");
        EXPECT_EQ(f->RzEdit1->text(), QStringLiteral("3/6/2009 4 5 6"));

        // Numbers that do not fit keep the dialog open with a tip; the fixed ones go in
        // before the selected drawing.
        WhenModal<TAddInsertForm>([&](TAddInsertForm* a) {
            a->RzDateTimePicker1->setDate(QDate(2009, 3, 4));
            a->RzEdit1->setText(QStringLiteral("1 2"));
            // Only two numbers are entered for a three-number lottery. The tip is logged and the
            // dialog stays up, so the same handler can correct the text and press Ok again.
            a->RzBitBtn2->click();
            EXPECT_TRUE(a->isVisible());
            EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Tip"));
            a->RzEdit1->setText(QStringLiteral("4 4 4"));
            a->RzBitBtn2->click();
        });
        // RzBitBtn7 is Insert. With row 1 (3/6) selected, the 3/4 line lands at index 1, after 3/5
        // even though it breaks the date order.
        f->RzBitBtn7->click();
        EXPECT_EQ(
            History(),
            "3/5/2009 1 2 3\r\n3/4/2009 4 4 4\r\n3/6/2009 4 5 6\r\n3/7/2009 7 8 9\r\n3/9/2009 0 0 1\r\n");
        EXPECT_EQ(f->drawsListBox->currentRow(), 1);
        // The inserted line becomes the selection and fills the edit box.
        EXPECT_EQ(f->RzEdit1->text(), QStringLiteral("3/4/2009 4 4 4"));

        // Modify refuses a line the history cannot hold, then takes a good one.
        f->RzEdit1->setText(QStringLiteral("3/4/2009 4 4"));
        f->RzBitBtn1->click();
        EXPECT_EQ(f->drawsListBox->item(1)->text(), QStringLiteral("Wednesday 3/4/2009 - 4 4 4"));
        // The surrounding spaces are trimmed, and the file below holds the modified 3/3 line, so
        // Modify writes to disk at once.
        f->RzEdit1->setText(QStringLiteral(" 3/3/2009 3 3 3 "));
        f->RzBitBtn1->click();
        EXPECT_EQ(f->drawsListBox->item(1)->text(), QStringLiteral("Tuesday 3/3/2009 - 3 3 3"));

        f->drawsListBox->setCurrentRow(0);
        f->RzBitBtn4->click(); // the scripted prompter answers Yes
        EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Delete this line?"));
        EXPECT_EQ(History(), "3/3/2009 3 3 3\r\n3/6/2009 4 5 6\r\n3/7/2009 7 8 9\r\n3/9/2009 0 0 1\r\n");
        // The count is now 4: three drawings at start, plus Add and Insert, minus one Delete.
        EXPECT_EQ(f->totalLabel->text(), QStringLiteral("Total Drawings: 4."));
        f->RzBitBtn3->click();
    });
    // The history grew: the lottery was reloaded and the drawing list ends at the new drawing.
    EXPECT_EQ(DrawingLabels(), (QStringList{"3/3/2009", "3/6/2009", "3/7/2009", "3/9/2009"}));
    // Index 3 is the last of four entries, so after the reload the combo selects the newest
    // drawing, whose numbers g_LastDrawingDigits holds.
    EXPECT_EQ(window->ComboDrawndata->currentIndex(), 3);
    EXPECT_EQ(g_LastDrawingDigits, (std::vector<int>{0, 0, 1}));
}

TEST_F(DrawingsFormTest, ClosesTheStatisticsWindowAndTheCloseButtonRefreshesAfterADelete)
{
    // The statistics window is opened first so the test can check that opening the editor closes
    // it.
    window->BtnInsertImageClick();
    ASSERT_EQ(g_StatisticFormOpen, 1);
    Edit([&](TDrawingsForm* f) {
        EXPECT_EQ(g_StatisticFormOpen, 0);
        f->RzBitBtn4->click(); // deletes the selected last line
        f->RzBitBtn3->click();
    });
    EXPECT_EQ(DrawingLabels(), (QStringList{"3/5/2009", "3/6/2009"}));
    // After the delete, 3/6/2009 is the last drawing, so its digits become the last drawing's.
    EXPECT_EQ(g_LastDrawingDigits, (std::vector<int>{4, 5, 6}));

    // Modify alone marks nothing: the list keeps its items even though the file changed.
    Edit([&](TDrawingsForm* f) {
        f->RzEdit1->setText(QStringLiteral("3/8/2009 1 1 1"));
        f->RzBitBtn1->click();
        // Closing reloads the list only when this flag is set, so the changed file goes unseen by
        // the main window.
        EXPECT_EQ(f->HistoryChanged, 0);
        f->RzBitBtn3->click();
    });
    EXPECT_EQ(DrawingLabels(), (QStringList{"3/5/2009", "3/6/2009"}));
}

TEST_F(DrawingsFormTest, SplitKeepsTheChosenWeekday)
{
    Edit([&](TDrawingsForm* f) {
        WhenModal<TSplitForm>([](TSplitForm* s) {
            EXPECT_EQ(s->SplitRzComboBox->count(), 3);
            EXPECT_EQ(s->SplitRzComboBox->itemText(0), QStringLiteral("Friday"));
            s->SplitRzComboBox->setCurrentText(QStringLiteral("Saturday"));
            s->RzBitBtn2->click();
        });
        // splitRzBitBtn1 opens the weekday dialog. The overwrite warning that follows is answered
        // Yes by the scripted prompter.
        f->splitRzBitBtn1->click();
        EXPECT_TRUE(program.Prompts().Log().back().text.startsWith(QStringLiteral(
            "This operation will overwrite the original drawings data, only save the Saturday")));
        EXPECT_EQ(f->totalLabel->text(), QStringLiteral("Total Drawings: 1."));
        f->RzBitBtn3->click();
    });
    // Saturday matches only 3/7/2009, so one line is left on disk, and the close reloads the main
    // window to match.
    EXPECT_EQ(History(), "3/7/2009 7 8 9\r\n");
    EXPECT_EQ(DrawingLabels(), QStringList{"3/7/2009"});
}

TEST_F(DrawingsFormTest, DownloadFromTheMainWindowReportsAndKeepsTheListInStep)
{
    FileServer server;
    struct Case
    {
        const char* name;
        bool connected;
        QByteArray status;
        QByteArray body;
        QString message;
        QByteArray history;
    };
    // On success the server returns the local history plus one drawing, so the report counts 1
    // added.
    const QByteArray grown = kHistory + "3/8/2009 1 1 1\r\n";
    const Case cases[] = {
        {"no connection", false, "200 OK", grown, QStringLiteral("Unable to connect to remote server!"),
         kHistory},
        {"missing file", true, "404 Not Found", grown, QStringLiteral("Can't find the drawing file"),
         kHistory},
        {"empty answer", true, "200 OK", "", QStringLiteral("The server's answer is not a drawing history."),
         kHistory},
        {"a web page", true, "200 OK", "<html><body>moved</body></html>\r\n",
         QStringLiteral("The server's answer is not a drawing history.\nLine 1 of the downloaded file"),
         kHistory},
        {"one more", true, "200 OK", grown, QStringLiteral("Total added: 1 drawings."), grown},
    };
    // All cases share one program, so only the last case may change the file; each earlier one
    // must leave kHistory untouched for the next to start from three drawings.
    for (const Case& c : cases) {
        SetConnectionProbe([c] { return c.connected; });
        server.status = c.status;
        server.body = c.body;
        // Cleared so the check below sees only this case's messages.
        program.Prompts().Clear();
        WhenModal<TupdateForm>([&](TupdateForm* u) {
            EXPECT_EQ(u->DrawingsBefore, 3);
            u->RzComboBox->clear();
            u->RzComboBox->addItem(server.Host());
            // With a zero interval the dialog's timer fires at the next event loop pass.
            u->Timer1->setInterval(0);
            u->RzBitBtn1->click();
        });
        window->DrawingsUpdate2Click();
        // An empty probe is restored so later cases and tests do not inherit this one.
        SetConnectionProbe({});
        ASSERT_FALSE(program.Prompts().Log().empty()) << c.name;
        EXPECT_TRUE(program.Prompts().Log().back().text.startsWith(c.message)) << c.name;
        EXPECT_EQ(History(), c.history) << c.name;
        // The combo count must equal the expected file's line count: 3 when the history is kept, 4
        // after the successful case.
        EXPECT_EQ(window->ComboDrawndata->count(), c.history.count('\n')) << c.name;
    }
    // This is the last path requested. The space in "Test Pick" appears as an underscore.
    EXPECT_EQ(server.askedPath, "/download2/drawingsdownload/Test_Pick.Txt");
    EXPECT_EQ(window->ComboDrawndata->currentText(), QStringLiteral("3/8/2009"));
}

// A server that answers and then sends nothing holds the download until its limit; the
// dialog's Close button reads "Cancel" meanwhile and stops it, keeping the history. Had
// the cancel not stopped it, the limit would, and would say so.
TEST_F(DrawingsFormTest, CancelStopsADownloadThatHangs)
{
    FileServer server;
    server.endless = true; // headers, then nothing
    SetConnectionProbe([] { return true; });
    // Records which files were in the Drawings folder, so the end can show the cancelled download
    // left no new file.
    const QStringList before = QDir(folder.File(QStringLiteral("Drawings"))).entryList(QDir::Files);
    QString caption;
    WhenModal<TupdateForm>([&](TupdateForm* u) {
        u->RzComboBox->clear();
        u->RzComboBox->addItem(server.Host());
        u->Timer1->setInterval(0);
        u->RzBitBtn1->click();
        // Cancelled once the server has the request and holds the answer.
        auto* look = new QTimer(u);
        // An empty askedPath means the request has not reached the server yet. The caption is read
        // before the click, while the download is still running.
        QObject::connect(look, &QTimer::timeout, u, [&server, &caption, look, u] {
            if (server.askedPath.isEmpty())
                return;
            look->stop();
            caption = u->BitBtnOk->text();
            u->BitBtnOk->click();
        });
        look->start(10);
    });
    window->DrawingsUpdate2Click();
    SetConnectionProbe({});
    EXPECT_EQ(caption, QStringLiteral("Cancel"));
    // No prompt at all, neither a limit message nor an error. On failure, the logged texts are
    // printed.
    EXPECT_TRUE(program.Prompts().Log().empty()) << program.Prompts().Texts().join(u'|').toStdString();
    EXPECT_EQ(History(), kHistory);
    EXPECT_EQ(QDir(folder.File(QStringLiteral("Drawings"))).entryList(QDir::Files), before);
}

TEST_F(DrawingsFormTest, ShorterServerHistoryReplacesTheLocalOneOnlyOnYes)
{
    FileServer server;
    server.body = "3/5/2009 1 2 3\r\n";
    SetConnectionProbe([] { return true; });
    // No comes first; because No keeps the three-drawing history, the Yes round faces the same
    // question.
    for (const int answer : {Prompter::No, Prompter::Yes}) {
        program.Prompts().Clear();
        program.Prompts().QueueButton(answer);
        WhenModal<TupdateForm>([&](TupdateForm* u) {
            u->RzComboBox->clear();
            u->RzComboBox->addItem(server.Host());
            u->Timer1->setInterval(0);
            u->RzBitBtn1->click();
        });
        window->DrawingsUpdate2Click();
        ASSERT_EQ(program.Prompts().Log().size(), 1u);
        const ScriptedPrompter::Asked& asked = program.Prompts().Log().front();
        EXPECT_EQ(asked.text, QStringLiteral("The downloaded history holds 1 drawings, fewer than the 3 you "
                                             "have.\nReplace your drawings with it?"));
        EXPECT_EQ(asked.buttons, Prompter::Yes | Prompter::No | Prompter::DefaultNo);
        const bool replaced = answer == Prompter::Yes;
        EXPECT_EQ(History(), replaced ? server.body : kHistory);
        // The combo follows the file: 1 entry after Yes, 3 after No.
        EXPECT_EQ(window->ComboDrawndata->count(), replaced ? 1 : 3);
    }
    SetConnectionProbe({});
}

TEST_F(DrawingsFormTest, ImportChecksTheFileAndExportAsksBeforeReplacing)
{
    // Four numbers per line cannot belong to this three-number lottery. good.txt holds four
    // three-number drawings with LF line endings.
    folder.Write(QStringLiteral("four.txt"), "1/2/2024 1 2 3 4\n");
    folder.Write(QStringLiteral("good.txt"),
                 "1/2/2024 1 2 3\n1/3/2024 4 5 6\n1/4/2024 7 8 9\n1/5/2024 0 0 0\n");
    folder.Write(QStringLiteral("out.Txt"), "old");
    Edit([&](TDrawingsForm* f) {
        program.Prompts().QueueFile(folder.File(QStringLiteral("four.txt")));
        // RzBitBtn6 imports the file the prompter supplies. A rejected file leaves both the
        // history and HistoryChanged as they were.
        f->RzBitBtn6->click();
        EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(History(), kHistory);
        EXPECT_EQ(f->HistoryChanged, 0);

        program.Prompts().QueueFile(folder.File(QStringLiteral("good.txt")));
        f->RzBitBtn6->click();
        EXPECT_EQ(f->totalLabel->text(), QStringLiteral("Total Drawings: 4."));
        EXPECT_EQ(f->HistoryChanged, 1);

        // The name is given as "out.TXT" while the file on disk is "out.Txt", and the program
        // still asks about replacing it.
        program.Prompts().QueueFile(folder.File(QStringLiteral("out.TXT")));
        program.Prompts().QueueButton(Prompter::No);
        f->RzBitBtn5->click();
        EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("The file already exists, replace? "));
        EXPECT_EQ(folder.Read(QStringLiteral("out.Txt")), "old");
        // A name without an extension is written to out.Txt. It exists, so the question comes
        // again and the default Yes replaces it.
        program.Prompts().QueueFile(folder.File(QStringLiteral("out")));
        f->RzBitBtn5->click(); // Yes
        EXPECT_EQ(folder.Read(QStringLiteral("out.Txt")), History());
        f->close(); // the frame's close: the list grew, so the lottery is reloaded
    });
    EXPECT_EQ(DrawingLabels(), (QStringList{"1/2/2024", "1/3/2024", "1/4/2024", "1/5/2024"}));
}

TEST_F(DrawingsFormTest, UpdateFromTheEditorRefreshesItsListAndSettlesItsMark)
{
    FileServer server;
    server.body = kHistory + "3/8/2009 1 1 1\r\n3/9/2009 2 2 2\r\n";
    SetConnectionProbe([] { return true; });
    Edit([&](TDrawingsForm* f) {
        f->RzBitBtn4->click(); // a delete marks the history changed
        ASSERT_EQ(f->HistoryChanged, 1);
        WhenModal<TupdateForm>([&](TupdateForm* u) {
            // Two drawings remain after the delete, and the dialog counts those, not the three the
            // file started with.
            EXPECT_EQ(u->DrawingsBefore, 2);
            u->RzComboBox->clear();
            u->RzComboBox->addItem(server.Host());
            u->Timer1->setInterval(0);
            u->RzBitBtn1->click();
        });
        f->RzBitBtn10->click();
        // The server holds five drawings against the local two, hence 3 added.
        EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Total added: 3 drawings."));
        // The update itself reloads the main window, so the editor's mark is cleared here instead
        // of being left for its close.
        EXPECT_EQ(f->HistoryChanged, 0);
        EXPECT_EQ(f->totalLabel->text(), QStringLiteral("Total Drawings: 5."));
        EXPECT_EQ(f->RzEdit1->text(), QStringLiteral("3/9/2009 2 2 2"));
        // The main window's list already follows the new file.
        EXPECT_EQ(window->ComboDrawndata->count(), 5);
        f->RzBitBtn3->click();
    });
    SetConnectionProbe({});
    EXPECT_EQ(History(), server.body);
}
