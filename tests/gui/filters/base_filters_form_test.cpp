/*
 * GUI tests that drive the base filter editor (TbasefiltersForm) from the main window and from the
 * grid's condition box, then read the Filters table back to check what was saved. Each test calls
 * Start to write a two-drawing history, choose a lottery with the given number of positions and
 * start the program. StandOn positions the filter query on a row by its Condition_Tag, SetRow
 * edits that row, and Stored rereads the table through a separate query. WhileEditorOpen queues
 * the test's actions to run inside the dialog's modal loop and closes the dialog afterwards. Later
 * tests cover advanced editors, error display, cell painting and a full filtering run.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "filters/editing/base_filters_form.h"
#include "filters/editing/condition_edit_box.h"
#include "filters/editing/condition_editor_launch.h"
#include "filters/run/filter_report_form.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/shell.h"
#include "support/gui_fixture.h"
#include "support/recording_shell.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_reader.h"
#include "widgets/control_kit.h"

#include <functional>
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class BaseEditorTest : public ::testing::Test
{
protected:
    // match is the number of drawn positions handed to ChooseLottery. The program is started here
    // rather than in SetUp, so every test must call Start before touching DataMod or window. The
    // ASSERT only leaves this helper, so a test continues after it fails.
    void Start(int match)
    {
        folder.Write(QStringLiteral("Drawings/Test.dat"), "12/30/2023 7 8 9 1 2\r\n12/31/2023 1 2 3 4 5\r\n");
        ChooseLottery(folder, QStringLiteral("Test Game"), match, QStringLiteral("Test.dat"), 1);
        window = program.Start();
        ASSERT_TRUE(DataMod->QueFilters->Active());
    }
    // Clears the global hooks that tests install: the assistant runner, the first advanced
    // editor's runner and the assistant's proposed value. Without this, one test's hooks would
    // leak into the next.
    void TearDown() override
    {
        SetFiltersAssistantRunner(nullptr);
        SetAdvancedEditorRunner(ConditionEditor::Adv1, nullptr);
        g_AssistantDefaultValue.clear();
    }

    // Walks QueFilters from its first record and leaves the cursor on the first row whose
    // Condition_Tag equals tag. SetRow and Edit act on that cursor position. When no row matches,
    // the failure is recorded and the cursor is left at Eof.
    void StandOn(const QString& tag)
    {
        Query* q = DataMod->QueFilters;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Condition_Tag")) == tag)
                return;
        FAIL() << "no row of kind " << tag.toStdString();
    }
    void SetRow(const QString& tag, const QString& field, const QString& value)
    {
        StandOn(tag);
        DataMod->QueFilters->Edit();
        DataMod->QueFilters->SetFieldByName(field, value);
        DataMod->QueFilters->Post();
    }
    // Reopens tmpQuery with a fresh select so the value read is what the table holds, not what the
    // grid's query has cached. It returns "<missing>" when no row has the tag, which cannot be
    // confused with an empty field.
    QString Stored(const QString& tag, const QString& field)
    {
        Query* q = DataMod->tmpQuery;
        q->Close();
        q->SetSQL(QStringLiteral("select * from Filters"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Condition_Tag")) == tag)
                return q->FieldByName(field);
        return QStringLiteral("<missing>");
    }

    // Runs trigger; act runs while the base editor is up, which is then closed unless
    // act closed it. False when no editor opened.
    bool WhileEditorOpen(const std::function<void()>& trigger,
                         const std::function<void(TbasefiltersForm*)>& act)
    {
        bool opened = false;
        // The zero-delay timer is queued before trigger runs. It therefore fires inside the modal
        // loop the dialog starts, while the global basefiltersForm points at the open editor. If
        // no editor opens, the timer sees a null form and opened stays false.
        QTimer::singleShot(0, [&] {
            TbasefiltersForm* form = basefiltersForm;
            opened = form != nullptr;
            if (!form)
                return;
            act(form);
            // The dialog is rejected only if it is still shown, so an act that already clicked OK
            // or Cancel does not close it a second time.
            if (form->isVisible())
                form->reject();
        });
        trigger();
        // Handles the case where trigger opened no modal loop, so the queued timer has not fired
        // yet. The timer must fire before this function returns because its lambda captures opened
        // and act by reference.
        QApplication::processEvents();
        return opened;
    }
    // The edit command on the row of the kind.
    bool Edit(const QString& tag, const std::function<void(TbasefiltersForm*)>& act)
    {
        StandOn(tag);
        // Calls the main window's edit-button handler directly. It opens the editor for whichever
        // QueFilters row is current, which StandOn has just set.
        return WhileEditorOpen([this] { window->condDBEditEhEditButtons0Click(); }, act);
    }
    // Reads cells by row index instead of moving the query cursor, and returns -1 when no row has
    // the tag.
    int GridRow(const QString& tag)
    {
        Query* q = DataMod->QueFilters;
        for (int r = 0; r < q->RecordCount(); ++r)
            if (q->Cell(r, q->FieldIndex(QStringLiteral("Condition_Tag"))).toString() == tag)
                return r;
        return -1;
    }

    static QStringList Ticked(TbasefiltersForm* f)
    {
        QStringList ticked;
        for (int i = 0; i < f->seposCheckList->count(); ++i)
            if (f->seposCheckList->item(i)->checkState() == Qt::Checked)
                ticked << f->seposCheckList->item(i)->text();
        return ticked;
    }

    // folder is declared before program because program{folder} uses it, and members are
    // initialised in declaration order.
    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

TEST_F(BaseEditorTest, OpensOnTheRowAndEnterSavesValueAndPositions)
{
    Start(4);
    // With IncludePos empty, the Number Sum row opens with the four drawn positions ticked and the
    // bonus unticked. Saving then writes those ticks out as "1 2 3 4".
    SetRow("6", "IncludePos", "");
    SetRow("6", "Condition", "1-5");
    SetRow("6", "HoldRemove", "0");
    QString caption, value;
    int items = 0;
    QStringList ticked;
    bool editable = false;
    ASSERT_TRUE(Edit("6", [&](TbasefiltersForm* f) {
        caption = f->windowTitle();
        value = f->filterEdit->text();
        items = f->seposCheckList->count();
        ticked = Ticked(f);
        editable = f->seposCheckList->isEnabled();
        f->filterEdit->setText(QStringLiteral(" 10-20 "));
        // Return in the edit box acts as OK. The stored condition keeps its surrounding spaces,
        // and Condition_Memo stays empty for a base kind.
        QTest::keyClick(f->filterEdit, Qt::Key_Return);
    }));
    EXPECT_EQ(caption, QStringLiteral("Base Filters: Number Sum"));
    EXPECT_EQ(value, QStringLiteral("1-5"));
    EXPECT_EQ(items, 5); // four drawn positions and the bonus position
    EXPECT_EQ(ticked.join(u' '), QStringLiteral("1 2 3 4"));
    EXPECT_TRUE(editable);
    EXPECT_EQ(Stored("6", "Condition"), QStringLiteral(" 10-20 "));
    EXPECT_EQ(Stored("6", "IncludePos"), QStringLiteral("1 2 3 4"));
    EXPECT_EQ(Stored("6", "HoldRemove"), QStringLiteral("0"));
    EXPECT_EQ(Stored("6", "Condition_Memo"), QString());
    EXPECT_EQ(basefiltersForm, nullptr);
}

TEST_F(BaseEditorTest, PositionsAreReadAndWrittenAsTicked)
{
    Start(4);
    // Position 7 has no item in the five-item list, so only position 2 shows ticked. Item 1 is
    // position 2, and unticking it leaves no position, which stores an empty IncludePos.
    SetRow("1", "IncludePos", "2 7");
    QStringList ticked;
    ASSERT_TRUE(Edit("1", [&](TbasefiltersForm* f) {
        ticked = Ticked(f);
        f->seposCheckList->item(1)->setCheckState(Qt::Unchecked);
        f->BitBtnOk->click();
    }));
    EXPECT_EQ(ticked, QStringList{QStringLiteral("2")});
    EXPECT_EQ(Stored("1", "IncludePos"), QString());

    // Item 4 is the fifth entry, the bonus position, so ticking it alone stores "5".
    SetRow("1", "IncludePos", "1 x");
    program.Prompts().Clear();
    ASSERT_TRUE(Edit("1", [&](TbasefiltersForm* f) {
        ticked = Ticked(f);
        f->seposCheckList->item(4)->setCheckState(Qt::Checked);
        f->BitBtnOk->click();
    }));
    // The bad stored text is reported, the dialog still opens without ticks.
    ASSERT_EQ(program.Prompts().Log().size(), 1u);
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(ticked.isEmpty());
    EXPECT_EQ(Stored("1", "IncludePos"), QStringLiteral("5"));
}

TEST_F(BaseEditorTest, CloseLeavesTheRowAfterMenuChoicesAndProposals)
{
    Start(4);
    SetRow("6", "Condition", "1-5");
    SetRow("6", "IncludePos", "1 2");
    FiltersAssistantRequest asked;
    // The fake assistant records the request it receives and sets g_AssistantDefaultValue. The
    // editor then copies that value into its condition box.
    SetFiltersAssistantRunner([&](QWidget*, const FiltersAssistantRequest& r) {
        asked = r;
        g_AssistantDefaultValue = QStringLiteral("3-17");
    });
    QStringList menu;
    QString afterRange, afterProposal, afterPaste;
    ASSERT_TRUE(Edit("6", [&](TbasefiltersForm* f) {
        f->conditionsPopupMenuPopup();
        for (QAction* a : f->conditionsPopupMenu->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        for (QAction* a : f->conditionsPopupMenu->actions())
            if (a->text() == QLatin1String("2-3"))
                a->trigger();
        afterRange = f->filterEdit->text();
        // RzBitBtn1 runs the assistant. Its proposal replaces the text chosen from the menu just
        // before.
        f->RzBitBtn1->click();
        afterProposal = f->filterEdit->text();
        QApplication::clipboard()->setText(QStringLiteral("7 8"));
        for (QAction* a : f->conditionsPopupMenu->actions())
            if (a->text() == QLatin1String("Past"))
                a->trigger();
        afterPaste = f->filterEdit->text();
        // Cancel discards the menu choice, the proposal and the paste, so the stored condition and
        // positions stay as set before the editor opened.
        f->BitBtnCnacel->click();
    }));
    EXPECT_EQ(menu.join(u','), QStringLiteral("Copy,Past,-,0-4,1-4,2-4,3-4,-,0-3,1-3,2-3,-,0-2,1-2,-,0-1,-"));
    EXPECT_EQ(afterRange, QStringLiteral("2-3"));
    EXPECT_EQ(afterProposal, QStringLiteral("3-17"));
    EXPECT_EQ(afterPaste, QStringLiteral("7 8"));
    EXPECT_EQ(asked.FilterTag, 6);
    EXPECT_EQ(asked.CaptionSuffix, QStringLiteral(" - Number Sum"));
    EXPECT_TRUE(asked.ShowPositions);
    // Positions holds one entry per list item, four drawn positions and the bonus. With "1 2"
    // stored, index 1 (position 2) is ticked and index 2 (position 3) is not.
    ASSERT_EQ(asked.Positions.size(), 5u);
    EXPECT_TRUE(asked.Positions[1].second);
    EXPECT_FALSE(asked.Positions[2].second);
    EXPECT_EQ(Stored("6", "Condition"), QStringLiteral("1-5"));
    EXPECT_EQ(Stored("6", "IncludePos"), QStringLiteral("1 2"));

    // An assistant that proposes nothing leaves the field as it was.
    SetFiltersAssistantRunner(
        [](QWidget*, const FiltersAssistantRequest&) { g_AssistantDefaultValue.clear(); });
    ASSERT_TRUE(Edit("6", [&](TbasefiltersForm* f) {
        f->RzBitBtn1->click();
        afterProposal = f->filterEdit->text();
    }));
    EXPECT_EQ(afterProposal, QStringLiteral("1-5"));
}

TEST_F(BaseEditorTest, PositionDigitKindsHaveFixedPositionsAndTheirDigitPlace)
{
    Start(3);
    // With three positions the thousands kind opens no editor, so WhileEditorOpen returns false.
    EXPECT_FALSE(Edit("41", [](TbasefiltersForm*) {})) << "no thousands digit in a three-position game";
    SetRow("43", "IncludePos", "2");
    FiltersAssistantRequest asked;
    SetFiltersAssistantRunner([&](QWidget*, const FiltersAssistantRequest& r) { asked = r; });
    bool editable = true;
    QString caption;
    ASSERT_TRUE(Edit("43", [&](TbasefiltersForm* f) {
        // For this kind the position list is disabled, and the stored "2" is kept on OK. The
        // assistant request carries tag 102 rather than the row's 43, and hides positions.
        editable = f->seposCheckList->isEnabled();
        caption = f->windowTitle();
        f->RzBitBtn1->click();
        f->filterEdit->setText(QStringLiteral("0-4"));
        f->BitBtnOk->click();
    }));
    EXPECT_FALSE(editable);
    EXPECT_EQ(caption, QStringLiteral("Base Filters: Ten"));
    EXPECT_EQ(asked.FilterTag, 102);
    EXPECT_EQ(asked.CaptionSuffix, QStringLiteral(" - Ten"));
    EXPECT_FALSE(asked.ShowPositions);
    EXPECT_EQ(Stored("43", "Condition"), QStringLiteral("0-4"));
    EXPECT_EQ(Stored("43", "IncludePos"), QStringLiteral("2"));
}

TEST_F(BaseEditorTest, FourPositionGamesEditTheThousandsDigitAndTheVideoOpens)
{
    Start(4);
    // While this object exists it records the addresses the shell is asked to open, instead of
    // opening them. RzBitBtn2 asks for the window's tutorial address.
    RecordingShell desktop;
    window->WatchVideoTutorialurl = QStringLiteral("http://example.invalid/video");
    ASSERT_TRUE(Edit("41", [](TbasefiltersForm* f) { f->RzBitBtn2->click(); }));
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("http://example.invalid/video")});
}

TEST_F(BaseEditorTest, AdvancedRowsGoToTheirEditorsOrToNothing)
{
    Start(4);
    // Page index 1 shows the advanced rows, and kind 22 is only found among them.
    window->RzPageControl2->setCurrentIndex(1);
    ASSERT_TRUE(DataMod->QueFilters->Active());
    SetAdvancedEditorRunner(ConditionEditor::Adv1, nullptr);
    EXPECT_FALSE(Edit("22", [](TbasefiltersForm*) {})); // no editor installed: nothing opens

    ConditionEditorSetup seen;
    int calls = 0;
    SetAdvancedEditorRunner(ConditionEditor::Adv1, [&](QWidget*, const ConditionEditorSetup& s) {
        seen = s;
        ++calls;
    });
    SetRow("22", "Condition_Memo", "Odd[1 2 3 ][1-2]|Low[1 2 ][0]|$1OR");
    // The memo holds two entries. The runner receives them already parsed, together with the
    // editor's caption.
    Edit("22", [](TbasefiltersForm*) {});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.Caption, QStringLiteral("Adv Number Count"));
    EXPECT_EQ(seen.List.Entries.size(), 2);

    // A list whose flag cannot be read fails before any editor opens; the running
    // program's error display shows the conversion error.
    SetRow("22", "Condition_Memo", "Odd[1 ][1]|$AND");
    // Called directly, the handler lets the conversion error escape. The runner's call count stays
    // at 1, so no editor was started for this memo.
    EXPECT_THROW(window->condDBEditEhEditButtons0Click(), EConvertError);
    EXPECT_EQ(calls, 1);
    SetAdvancedEditorRunner(ConditionEditor::Adv1, nullptr);
}

TEST_F(BaseEditorTest, TheConditionBoxOfTheGridOpensTheEditorOfItsRow)
{
    Start(4);
    SetRow("6", "Condition", "1-5");
    TDBGridEh* grid = window->DBGridEhFBase;
    const int row = GridRow("6");
    const int condition = DataMod->QueFilters->FieldIndex(QStringLiteral("Condition"));
    // The row must not be the first one, so that the First call below really moves the data set
    // cursor away from it.
    ASSERT_GE(row, 1);
    DataMod->QueFilters->First(); // the data set stands elsewhere; the box follows the grid

    // Making a Condition cell current places the edit box over that cell, inside the grid's
    // viewport, showing that row's condition.
    grid->setCurrentIndex(grid->model()->index(row, condition));
    TDBEditEh* box = window->condDBEditEh;
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), grid->viewport());
    EXPECT_EQ(box->geometry(), grid->visualRect(grid->currentIndex()));
    EXPECT_EQ(box->Text(), QStringLiteral("1-5"));

    QString caption;
    ASSERT_TRUE(WhileEditorOpen([&] { box->EditButton->click(); },
                                [&](TbasefiltersForm* f) {
                                    caption = f->windowTitle();
                                    f->filterEdit->setText(QStringLiteral("5-9"));
                                    f->BitBtnOk->click();
                                }));
    EXPECT_EQ(caption, QStringLiteral("Base Filters: Number Sum"));
    EXPECT_EQ(Stored("6", "Condition"), QStringLiteral("5-9"));
    // After OK the box stays shown and is refreshed with the saved condition.
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->Text(), QStringLiteral("5-9"));

    grid->setCurrentIndex(
        grid->model()->index(row, DataMod->QueFilters->FieldIndex(QStringLiteral("Condition_Caption"))));
    // Moving to another column hides the box.
    EXPECT_FALSE(box->isVisible());
}

TEST_F(BaseEditorTest, TheFocusedCellOfEachFilterGridIsSkyBlue)
{
    Start(4);
    for (TDBGridEh* grid : {window->DBGridEhFBase, window->DBGridEhAdv1, window->DBGridEhAdv2}) {
        const QModelIndex cell = grid->model()->index(0, 2);
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        // The pixel sampled at 37,8 lies inside this 40 by 16 cell rectangle.
        option.rect = QRect(0, 0, 40, 16);
        // The focused cell is the selected one too: its own brush still shows.
        option.state |= QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        grid->itemDelegate()->paint(&painter, option, cell);
        painter.end();
        // Red 166, green 202, blue 240: the old colour number read with blue in its high byte.
        EXPECT_EQ(image.pixelColor(37, 8), QColor(166, 202, 240)) << grid->objectName().toStdString();
    }
}

// A tick the database cannot store is shown where it happened and the box keeps what the
// table holds; nothing passes through the view's event handling.
TEST_F(BaseEditorTest, ATickThatCannotBeStoredIsShownAndRefused)
{
    Start(3);
    QAbstractItemModel* grid = window->DBGridEhFBase->model();
    const QVariant before = grid->data(grid->index(0, 1), Qt::CheckStateRole);
    {
        // The query is scoped so it is destroyed before the tick is tried. Dropping the table
        // through the same connection makes the store fail.
        Query drop(TDataMod::daConnect);
        drop.SetSQL(QStringLiteral("drop table Filters"));
        drop.ExecSQL();
    }
    program.Prompts().Clear();
    // The wanted state is the opposite of the current one, so setData must try a real change.
    const QVariant wanted = before.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    // setData returns false, exactly one "Error" prompt appears, and the check state still reads
    // as it did before.
    EXPECT_FALSE(grid->setData(grid->index(0, 1), wanted, Qt::CheckStateRole));
    ASSERT_EQ(program.Prompts().Log().size(), 1u);
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(grid->data(grid->index(0, 1), Qt::CheckStateRole), before);
}

// The main menu's filter items show a failure in the "Error" box like every command;
// none lets it pass through Qt's signal dispatch.
TEST_F(BaseEditorTest, TheFiltersMenuItemsShowTheirFailures)
{
    Start(3);
    {
        Query drop(TDataMod::daConnect);
        drop.SetSQL(QStringLiteral("drop table Filters"));
        drop.ExecSQL();
    }
    for (const QString& caption :
         {QStringLiteral("Select All Filters"), QStringLiteral("Unselect All Filters"),
          QStringLiteral("Clear All Filter Condition")}) {
        QAction* item = nullptr;
        for (QAction* a : window->MnuFilters->actions())
            if (a->text() == caption)
                item = a;
        ASSERT_NE(item, nullptr) << caption.toStdString();
        program.Prompts().Clear();
        // The queued Yes answers the clear command's confirmation, so that command goes on to
        // reach the failing table.
        program.Prompts().QueueButton(Prompter::Yes); // "Really clear filters value ?"
        EXPECT_NO_THROW(item->trigger()) << caption.toStdString();
        ASSERT_FALSE(program.Prompts().Log().empty()) << caption.toStdString();
        // Only the last prompt is checked, because the clear command shows its confirmation before
        // the error.
        EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Error")) << caption.toStdString();
    }
}

TEST_F(BaseEditorTest, AFilterEditedInItsEditorFiltersTheTickets)
{
    // Four-digit tickets; the edited filter keeps those with exactly one odd digit among
    // the first two: 1234, 2345 and 9012.
    folder.Write(QStringLiteral("Data/Tickets.Txt"), "1k2k3k4ktw1k3k5k7ktw2k4k6k8ktw2k3k4k5ktw9k0k1k2ktwp");
    Start(4);
    LoadTicketsPage(1, DataMod->QueTickets, g_TicketsFile, QStringLiteral("Tickets"));
    window->UnselectAllFilters1Click();
    // Kind 1 is given condition "1" over positions 1 and 2: items 2 and 3 are positions 3 and 4,
    // and they are unticked.
    ASSERT_TRUE(Edit("1", [](TbasefiltersForm* f) {
        f->filterEdit->setText(QStringLiteral("1"));
        f->seposCheckList->item(2)->setCheckState(Qt::Unchecked);
        f->seposCheckList->item(3)->setCheckState(Qt::Unchecked);
        f->BitBtnOk->click();
    }));
    ASSERT_EQ(Stored("1", "IncludePos"), QStringLiteral("1 2"));
    Query* q = DataMod->QueFilters;
    QAbstractItemModel* grid = window->DBGridEhFBase->model();
    for (int r = 0; r < q->RecordCount(); ++r) {
        if (q->Cell(r, q->FieldIndex(QStringLiteral("Condition_Tag"))).toString() == QLatin1String("1")) {
            // The filter is ticked through the grid model, as a click on its tick box would do, so
            // the run selects it.
            ASSERT_TRUE(grid->setData(grid->index(r, 1), Qt::Checked, Qt::CheckStateRole));
        }
    }
    window->ComboRight->setCurrentText(QStringLiteral("AND"));

    // This timer rejects the modal report every 50 ms. Without it the run would never return from
    // BitBtnFiltering.
    QTimer closer; // the report comes up modally after the run
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (filterrepForm && QApplication::activeModalWidget() == filterrepForm)
            filterrepForm->reject();
    });
    closer.start(50);
    program.Prompts().QueueButton(Prompter::Yes); // delete the filtered-out tickets
    window->BitBtnFiltering->click();
    closer.stop();

    QFile file(g_TicketsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QStringList kept;
    ScanTickets(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                [&](const ScannedTicket& t) {
                    QString digits;
                    for (int n : t.Numbers)
                        digits += QString::number(n);
                    kept << digits;
                });
    EXPECT_EQ(kept.join(u' '), QStringLiteral("1234 2345 9012"));
}

} // namespace
