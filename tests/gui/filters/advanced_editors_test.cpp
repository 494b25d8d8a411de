/*
 * Exercises the advanced filter editors opened from the filters grid. Each test starts the program
 * on a generated 22-drawing history and stands the filters query on a row of one condition tag. It
 * opens that row's editor through the grid's edit-button handler and drives the modal editor from
 * a zero-timeout timer. What OK stored is then read back through a second query, compiled into a
 * filter record and run over a small tickets file. So each test checks three things: the editor's
 * text, the stored Condition_Memo and the verdict the row gives on each ticket. TearDown clears
 * the assistant runner, its default value and the statistics window, which would otherwise reach
 * into the next test.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "filters/editing/adv1_form.h"
#include "filters/editing/adv2_form.h"
#include "filters/editing/adv3_form.h"
#include "filters/editing/condition_editor_launch.h"
#include "filters/editing/number_panel_form.h"
#include "filters/editing/text_editor_form.h"
#include "filters/run/filter_compiler.h"
#include "filters/run/filtering_worker.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/query.h"
#include "statistics/statistic_form.h"
#include "support/gui_fixture.h"
#include "tickets/random_form.h"
#include "tickets/tickets_reader.h"
#include "widgets/control_kit.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QTimer>

namespace {

// Twenty-two drawings of three digits and a bonus digit, oldest first.
QByteArray History()
{
    // Drawing d holds d%10, (d+3)%10, (d*7)%10 and a bonus 0; for example d=2 gives 2 5 4 0, since
    // 14%10 is 4.
    QByteArray text;
    for (int d = 1; d <= 22; ++d)
        text += QByteArray::number(d) + "/1/2024 " + QByteArray::number(d % 10) + ' ' +
                QByteArray::number((d + 3) % 10) + ' ' + QByteArray::number((d * 7) % 10) + " 0\r\n";
    return text;
}

class AdvancedEditorTest : public ::testing::Test
{
protected:
    void Start(int match)
    {
        folder.Write(QStringLiteral("Drawings/Test.dat"), History());
        ChooseLottery(folder, QStringLiteral("Test Game"), match, QStringLiteral("Test.dat"), 1);
        window = program.Start();
        // StandOn and SetRow walk DataMod->QueFilters, so the test stops here unless that query is
        // open.
        window->RzPageControl2->setCurrentIndex(1);
        ASSERT_TRUE(DataMod->QueFilters->Active());
    }
    void TearDown() override
    {
        SetFiltersAssistantRunner(nullptr);
        g_AssistantDefaultValue.clear();
        CloseStatisticForm();
    }

    // Walks from the first row and returns with the cursor on the first row whose Condition_Tag
    // equals tag; when none matches, a fatal failure is recorded.
    void StandOn(const QString& tag)
    {
        Query* q = DataMod->QueFilters;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Condition_Tag")) == tag)
                return;
        FAIL() << "no row of kind " << tag.toStdString();
    }
    // Changes one field of the row found by StandOn through the query's Edit, SetFieldByName and
    // Post, so an editor opened next starts from that value.
    void SetRow(const QString& tag, const QString& field, const QString& value)
    {
        StandOn(tag);
        DataMod->QueFilters->Edit();
        DataMod->QueFilters->SetFieldByName(field, value);
        DataMod->QueFilters->Post();
    }
    // Uses tmpQuery, so reading the table afresh does not move the QueFilters cursor the editors
    // work on; a tag with no row gives an empty FilterRow.
    FilterRow Stored(const QString& tag)
    {
        Query* q = DataMod->tmpQuery;
        q->Close();
        q->SetSQL(QStringLiteral("select * from Filters"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Condition_Tag")) == tag)
                return ReadFilterRow(*q);
        return {};
    }

    // The grid's edit command on the row of the kind; act runs while the editor is up,
    // which is closed afterwards unless act closed it. False when no editor opened.
    template <typename Form>
    bool Edit(const QString& tag, Form*& pointer, const std::function<void(Form*)>& act)
    {
        StandOn(tag);
        bool opened = false;
        QTimer::singleShot(0, [&] {
            Form* form = pointer;
            opened = form != nullptr;
            if (!form)
                return;
            act(form);
            // reject only runs if act did not already close the editor, for example through OK or
            // Close.
            if (form->isVisible())
                form->reject();
        });
        window->condDBEditEhEditButtons0Click();
        // Lets the events left by the editor's closing run before the caller reads the stored row.
        QApplication::processEvents();
        return opened;
    }

    // Runs trigger while act handles the modal dialog it opens.
    template <typename Dialog>
    static void WithDialog(Dialog*& pointer, const std::function<void()>& trigger,
                           const std::function<void(Dialog*)>& act)
    {
        // The same pattern as Edit for a dialog opened from inside an editor: the shot is queued
        // first, then trigger blocks in the dialog's loop until act or reject closes it.
        QTimer::singleShot(0, [&] {
            if (Dialog* d = pointer) {
                act(d);
                if (d->isVisible())
                    d->reject();
            }
        });
        trigger();
    }

    // The stored row's verdict on each ticket: "t" passed, "y" filtered out.
    QString Marks(const QString& tag, const QByteArray& tickets)
    {
        // A row that does not compile is a test failure and yields an empty string.
        const std::optional<TFilters_Structure> record = CompileFilterRow(Stored(tag));
        EXPECT_TRUE(record.has_value());
        if (!record)
            return {};
        const QString path = folder.File(QStringLiteral("marks.txt"));
        folder.Write(QStringLiteral("marks.txt"), tickets);
        std::atomic<bool> abort{false};
        // The single record runs under AND, so each mark is this row's verdict alone.
        RunFilteringPass(QStringLiteral("AND"), {*record}, path, abort);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        QString marks;
        ScanTickets(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    [&](const ScannedTicket& t) { marks += t.Tagged ? u'y' : u't'; });
        return marks;
    }

    static QStringList Entries(const TRzListBox* list)
    {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries;
    }
    // Returns the labels of the checked items in list order; Tick checks exactly the given labels
    // and unchecks every other item.
    static QStringList Ticked(const TRzCheckList* list)
    {
        QStringList ticked;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ticked << list->item(i)->text();
        return ticked;
    }
    static void Tick(TRzCheckList* list, const QStringList& labels)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(labels.contains(list->item(i)->text()) ? Qt::Checked
                                                                                : Qt::Unchecked);
    }

    TempProgramFolder folder;
    ProgramHarness program{folder};
    TfrmMaim* window = nullptr;
};

TEST_F(AdvancedEditorTest, CompositeListIsBuiltStoredReadBackAndFilters)
{
    Start(3);
    // Emptying the memo and the positions first makes the editor open with no items and its
    // default ticks.
    SetRow("22", "Condition_Memo", "");
    SetRow("22", "IncludePos", "");
    QString caption, total;
    QStringList subMeasures, ticked, entries, refused;
    bool rangeShown = true, numbersShown = true;
    QString afterDoubleClick;
    ASSERT_TRUE(Edit<Tadv1Form>("22", adv1Form, [&](Tadv1Form* f) {
        caption = f->windowTitle();
        for (int i = 0; i < f->fnameRzComboBox->count(); ++i)
            subMeasures << f->fnameRzComboBox->itemText(i);
        ticked = Ticked(f->seposCheckList);
        rangeShown = f->Intervalt1ComboBox->isVisible();
        numbersShown = f->RzEdit1->isVisible();
        program.Prompts().Clear();
        // Empty condition: only the "[Condition] can't be empty!" prompt is expected, and no item
        // is added.
        f->addBitBtn->click(); // empty condition
        for (const auto& p : program.Prompts().Log())
            refused << p.text;
        f->fnameRzComboBox->setCurrentText(QStringLiteral("Odd"));
        f->fconditionEdit->setText(QStringLiteral("1-2"));
        f->addBitBtn->click();
        f->fnameRzComboBox->setCurrentText(QStringLiteral("Low"));
        Tick(f->seposCheckList, {"1", "2"});
        f->fconditionEdit->setText(QStringLiteral("0"));
        f->addBitBtn->click();
        f->fnameRzComboBox->setCurrentText(QStringLiteral("Prime"));
        // Prime is added with the ticks and condition left from Low, then that third row is
        // deleted, leaving two items.
        f->addBitBtn->click();
        f->conListBox->setCurrentRow(2);
        f->delBitBtn->click();
        entries = Entries(f->conListBox);
        total = f->totalLabel->text();
        f->conListBox->setCurrentRow(0);
        f->conListBoxDblClick();
        afterDoubleClick = f->fnameRzComboBox->currentText() + u'|' + Ticked(f->seposCheckList).join(u' ') +
                           u'|' + f->fconditionEdit->text();
        f->CheckRight->setChecked(true);
        f->ComboRight->setCurrentText(QStringLiteral("OR"));
        // The memo joins the items with '|' and ends with '$', then 1 or 0 for the check box, then
        // the combo text, which gives "$1OR" here.
        f->BitBtnOk->click();
    }));
    EXPECT_EQ(caption, QStringLiteral("Adv Number Count"));
    EXPECT_EQ(subMeasures, (QStringList{"Odd", "Even", "High", "Low", "Prime"}));
    EXPECT_EQ(ticked, (QStringList{"1", "2", "3"})); // the bonus position starts unticked
    EXPECT_FALSE(rangeShown);
    EXPECT_FALSE(numbersShown);
    EXPECT_EQ(refused, QStringList{QStringLiteral("[Condition] can't be empty!")});
    EXPECT_EQ(entries, (QStringList{"Odd[1 2 3 ][1-2]", "Low[1 2 ][0]"}));
    EXPECT_EQ(total, QStringLiteral("Total: 2"));
    EXPECT_EQ(afterDoubleClick, QStringLiteral("Odd|1 2 3|1-2"));
    const FilterRow row = Stored("22");
    EXPECT_EQ(row.Condition_Memo, QStringLiteral("Odd[1 2 3 ][1-2]|Low[1 2 ][0]|$1OR"));
    EXPECT_EQ(row.Condition, QStringLiteral("......"));
    EXPECT_EQ(row.IncludePos, QStringLiteral("1 2 3")); // as the double click left the ticks
    // Odd 1 or 2 times, or no low digit in the first two places.
    EXPECT_EQ(Marks("22", "1k2k3ktw1k3k5ktw2k4k6ktw5k7k9ktw2k4k7ktwp"), QStringLiteral("tyytt"));

    // Reopening shows the stored list; Close leaves the row.
    QStringList reopened;
    bool checked = false;
    // Delete-all followed by Close must leave the stored memo as OK wrote it, so clearing the list
    // has no effect until OK.
    ASSERT_TRUE(Edit<Tadv1Form>("22", adv1Form, [&](Tadv1Form* f) {
        reopened = Entries(f->conListBox);
        checked = f->CheckRight->isChecked() && f->ComboRight->currentText() == QLatin1String("OR");
        f->delallBitBtn->click();
        f->BitBtnCnacel->click();
    }));
    EXPECT_EQ(reopened, entries);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Stored("22").Condition_Memo, QStringLiteral("Odd[1 2 3 ][1-2]|Low[1 2 ][0]|$1OR"));
}

TEST_F(AdvancedEditorTest, SetKindsRangeMustContainAndTheNumberPanel)
{
    Start(3);
    // Range: bounds go in and come back, with numbers of different lengths too.
    QString range, low, high;
    ASSERT_TRUE(Edit<Tadv1Form>("25", adv1Form, [&](Tadv1Form* f) {
        f->Intervalt1ComboBox->setCurrentText(QStringLiteral("3"));
        f->Intervalt2ComboBox->setCurrentText(QStringLiteral("7"));
        f->fconditionEdit->setText(QStringLiteral("2-3"));
        f->addBitBtn->click();
        range = f->conListBox->item(0)->text();
        // Both bounds are reset before the double click, so the 3 and 7 read back can only come
        // from the item.
        f->Intervalt1ComboBox->setCurrentIndex(0);
        f->Intervalt2ComboBox->setCurrentIndex(0);
        f->conListBox->setCurrentRow(0);
        f->conListBoxDblClick();
        low = f->Intervalt1ComboBox->currentText();
        high = f->Intervalt2ComboBox->currentText();
        f->BitBtnOk->click();
    }));
    // The range opens the item as "low-high" before the positions and the condition.
    EXPECT_EQ(range, QStringLiteral("3-7[1 2 3 ][2-3]"));
    EXPECT_EQ(low + high, QStringLiteral("37"));
    // Two or three digits from 3 to 7.
    EXPECT_EQ(Marks("25", "3k4k0ktw3k4k5ktw1k2k3ktwp"), QStringLiteral("tty"));

    // Must contain: numbers picked on the panel, items closed by an empty group.
    QStringList entries, prompts;
    QString panelCaption, panelField;
    int shownButtons = 0;
    ASSERT_TRUE(Edit<Tadv1Form>("27", adv1Form, [&](Tadv1Form* f) {
        const bool conditionHidden = !f->fconditionEdit->isVisible();
        EXPECT_TRUE(conditionHidden);
        f->RzEdit1->setText(QStringLiteral("4"));
        // The preset 4 in RzEdit1 starts pressed on the panel, so clicking it releases it, and the
        // field reads "1 2 ".
        WithDialog<TnumPanelForm>(
            numPanelForm, [&] { f->senumberRzBitBtn->click(); },
            [&](TnumPanelForm* p) {
                panelCaption = p->windowTitle();
                for (TRzButton* b : p->NumberButtons)
                    shownButtons += b->isVisible() ? 1 : 0;
                p->NumberButtons[1]->click(); // 1
                p->NumberButtons[4]->click(); // 4, pressed by the preset: released
                p->NumberButtons[2]->click(); // 2
                panelField = p->RzEditSel->text();
                p->BitBtnOk->click();
            });
        program.Prompts().Clear();
        f->addBitBtn->click();
        f->RzEdit1->setText(QStringLiteral("9"));
        // An empty condition is accepted for this kind, as the empty prompt list confirms; the 9
        // item is then replaced in place by 7.
        f->addBitBtn->click();
        f->conListBox->setCurrentRow(1);
        f->RzEdit1->setText(QStringLiteral("7"));
        f->repBitBtn->click();
        for (const auto& p : program.Prompts().Log())
            prompts << p.text;
        entries = Entries(f->conListBox);
        f->BitBtnOk->click();
    }));
    EXPECT_EQ(panelCaption, QStringLiteral("Number Select Panel"));
    EXPECT_EQ(shownButtons, 10);
    EXPECT_EQ(panelField, QStringLiteral("1 2 "));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(entries, (QStringList{"1 2[1 2 3 ][]", "7[1 2 3 ][]"}));
    EXPECT_EQ(Stored("27").Condition_Memo, QStringLiteral("1 2[1 2 3 ][]|7[1 2 3 ][]|$0AND"));
    // Items are joined by AND: 271 has 1, 2 and 7; 123 lacks the 7 and 777 lacks the 1 and the 2.
    EXPECT_EQ(Marks("27", "2k7k1ktw1k2k3ktw7k7k7ktwp"), QStringLiteral("tyy"));
}

TEST_F(AdvancedEditorTest, NumberSetEditorBuildsClassesLockedItemsAndOpensStatistics)
{
    Start(3);
    QString numbers, entry, groupCaption;
    QStringList boxes, prompts;
    ASSERT_TRUE(Edit<Tadv2Form>("29", adv2Form, [&](Tadv2Form* f) {
        groupCaption = f->residueCheckGroup->title();
        for (TRzCheckBox* b : f->residueCheckGroup->Boxes())
            boxes << b->text();
        f->RzEdit1->setText(QStringLiteral("typed"));
        // Ticking residue 0 replaces the typed text with the digits that leave remainder 0 when
        // divided by 3.
        f->residueCheckGroup->Boxes()[0]->setChecked(true);
        numbers = f->RzEdit1->text();
        program.Prompts().Clear();
        f->addBitBtn->click(); // no condition
        f->fconditionEdit->setText(QStringLiteral("1"));
        f->addBitBtn->click();
        for (const auto& p : program.Prompts().Log())
            prompts << p.text;
        entry = f->conListBox->item(0)->text();
        f->BitBtnOk->click();
    }));
    EXPECT_EQ(groupCaption, QStringLiteral("Select Divided by 3: "));
    EXPECT_EQ(boxes, (QStringList{"0", "1", "2"}));
    EXPECT_EQ(numbers, QStringLiteral("0 3 6 9"));
    EXPECT_EQ(prompts, QStringList{QStringLiteral("[Condition] can't be empty!")});
    EXPECT_EQ(entry, QStringLiteral("0 3 6 9[1 2 3 ][1]"));
    EXPECT_EQ(Stored("29").Condition_Memo, QStringLiteral("0 3 6 9[1 2 3 ][1]|$0AND"));
    // Exactly one of 0 3 6 9 among the digits (a digit drawn twice counts once).
    EXPECT_EQ(Marks("29", "1k2k3ktw3k6k9ktw1k2k4ktw3k3k1ktwp"), QStringLiteral("tyyt"));

    // Locked: the key's button cannot be pressed; the item reads back into the fields.
    QString item, back, keyItems;
    bool keyButtonEnabled = true;
    ASSERT_TRUE(Edit<Tadv2Form>("28", adv2Form, [&](Tadv2Form* f) {
        keyItems = f->lockedComboBox->itemText(0) + u',' + f->lockedComboBox->itemText(8);
        f->lockedComboBox->setCurrentText(QStringLiteral("05"));
        program.Prompts().Clear();
        f->fconditionEdit->setText(QStringLiteral("1-2"));
        // A locked item needs numbers besides its key, so only the "[Number] can't be empty!"
        // prompt comes first.
        f->addBitBtn->click(); // no numbers
        prompts = QStringList{program.Prompts().Log().at(0).text};
        WithDialog<TnumPanelForm>(
            numPanelForm, [&] { f->senumberRzBitBtn->click(); },
            [&](TnumPanelForm* p) {
                // Button 5 is disabled because 05 is the chosen key; the item is written as key,
                // numbers, positions and condition.
                keyButtonEnabled = p->NumberButtons[5]->isEnabled();
                p->NumberButtons[1]->click();
                p->NumberButtons[7]->click();
                p->BitBtnOk->click();
            });
        f->addBitBtn->click();
        item = f->conListBox->item(0)->text();
        // The fields are cleared and every tick removed before the double click, so the read-back
        // proves the item refills the key, the numbers, the ticks and the condition.
        f->RzEdit1->clear();
        Tick(f->seposCheckList, {});
        f->conListBox->setCurrentRow(0);
        f->conListBoxDblClick();
        back = f->lockedComboBox->currentText() + u'|' + f->RzEdit1->text() + u'|' +
               Ticked(f->seposCheckList).join(u' ') + u'|' + f->fconditionEdit->text();
        f->StatisticBitBtn->click();
        f->BitBtnOk->click();
    }));
    EXPECT_EQ(keyItems, QStringLiteral("01,09"));
    EXPECT_EQ(prompts, QStringList{QStringLiteral("[Number] can't be empty!")});
    EXPECT_FALSE(keyButtonEnabled);
    EXPECT_EQ(item, QStringLiteral("05[1 7 ][1 2 3 ][1-2]"));
    EXPECT_EQ(back, QStringLiteral("05|1 7|1 2 3|1-2"));
    ASSERT_EQ(g_StatisticFormOpen, 1); // the statistics window outlives the editor
    ASSERT_NE(statisticForm, nullptr);
    EXPECT_EQ(statisticForm->RzPageControl->currentIndex(), 13);
    // With a 5 drawn, one or two of 1 and 7 must be there; without a 5 the item holds.
    EXPECT_EQ(Marks("28", "5k1k2ktw5k2k3ktw2k3k4ktw5k1k7ktwp"), QStringLiteral("tytt"));

    // Tag 33 opens the statistics window on a different page and sets its divisor combo to 7.
    ASSERT_TRUE(Edit<Tadv2Form>("33", adv2Form, [&](Tadv2Form* f) { f->StatisticBitBtn->click(); }));
    EXPECT_EQ(statisticForm->RzPageControl->currentIndex(), 11);
    EXPECT_EQ(statisticForm->divRzComboBox->currentText(), QStringLiteral("7"));
}

TEST_F(AdvancedEditorTest, ListFilesAndTheTextEditorCarryTheListBetweenEditors)
{
    Start(3);
    const QString file = folder.File(QStringLiteral("rules"));
    QStringList edited;
    ASSERT_TRUE(Edit<Tadv2Form>("37", adv2Form, [&](Tadv2Form* f) {
        // With 7 as the divisor, residue 0 yields the digits 0 and 7.
        f->residueCheckGroup->Boxes()[0]->setChecked(true); // 7: 0 7
        f->fconditionEdit->setText(QStringLiteral("0"));
        f->addBitBtn->click();
        WithDialog<TftexteditForm>(
            ftexteditForm, [&] { f->editBitBtn->click(); },
            [&](TftexteditForm* t) {
                t->textMemo->appendPlainText(QStringLiteral("5[1 ][1]"));
                t->BitBtnOk->click();
            });
        edited = Entries(f->conListBox);
        f->CheckRight->setChecked(true);
        f->ComboRight->setCurrentText(QStringLiteral("1-2"));
        Tick(f->seposCheckList, {"2", "3"});
        program.Prompts().QueueFile(file);
        // The file holds the ticked positions, then the check flag followed by the combo text,
        // then one item per line, each line ending in CRLF.
        f->saveBitBtn->click();
    }));
    EXPECT_EQ(edited, (QStringList{"0 7[1 2 3 ][0]", "5[1 ][1]"}));
    EXPECT_EQ(folder.Read(QStringLiteral("rules.Ffl")),
              QByteArray("2 3\r\n11-2\r\n0 7[1 2 3 ][0]\r\n5[1 ][1]\r\n"));

    // Loaded into another number-set editor, then written by its OK.
    ASSERT_TRUE(Edit<Tadv2Form>("30", adv2Form, [&](Tadv2Form* f) {
        // The file name is queued with its .Ffl suffix, because loading reads the saved file as it
        // is named on disk.
        program.Prompts().QueueFile(file + QStringLiteral(".Ffl"));
        f->loadBitBtn->click();
        EXPECT_EQ(Ticked(f->seposCheckList), (QStringList{"2", "3"}));
        EXPECT_EQ(f->totalLabel->text(), QStringLiteral("Total: 2"));
        // A file naming a position the game has not is refused whole.
        folder.Write(QStringLiteral("bad.Ffl"), "1 9\r\n0AND\r\nX[1 ][1]\r\n");
        program.Prompts().QueueFile(folder.File(QStringLiteral("bad.Ffl")));
        // The whole load throws, and the ticks, the items and the check box keep what the first
        // file set.
        EXPECT_THROW(f->loadBitBtnClick(), Exception);
        EXPECT_EQ(Ticked(f->seposCheckList), (QStringList{"2", "3"}));
        EXPECT_EQ(f->conListBox->count(), 2);
        EXPECT_TRUE(f->CheckRight->isChecked());
        f->BitBtnOk->click();
    }));
    EXPECT_EQ(Stored("30").Condition_Memo, QStringLiteral("0 7[1 2 3 ][0]|5[1 ][1]|$11-2"));
    EXPECT_EQ(Stored("30").IncludePos, QStringLiteral("2 3"));
    // One or two items hold: no 0 or 7; a 5 first.
    EXPECT_EQ(Marks("30", "5k1k1ktw7k1k1ktw5k0k1ktw1k2k3ktwp"), QStringLiteral("tytt"));
}

TEST_F(AdvancedEditorTest, DrawingsEditorListsRangesRanksHotColdAndKeepsSettings)
{
    Start(3);
    // fromdate 0 and todate 3 select four drawings, 1 to 4, which the list shows with their bonus
    // digit.
    IniFile settings(g_LotteryFolder + QStringLiteral("Hot-Cold Filter.ini"));
    settings.WriteInteger(QStringLiteral("HCF"), QStringLiteral("fromdate"), 0);
    settings.WriteInteger(QStringLiteral("HCF"), QStringLiteral("todate"), 3);
    SetRow("39", "Condition_Memo", "01 05[1 2 3 ][1-2]|03 08[1 2 3 ][0]|");
    QString storedHot, storedCondition, hot, cold;
    QStringList listed;
    ASSERT_TRUE(Edit<Tadv3Form>("39", adv3Form, [&](Tadv3Form* f) {
        storedHot = f->RzEdit1->text();
        storedCondition = f->fconditionEdit->text();
        listed = Entries(f->conListBox);
        // Unticking the third place recomputes hot and cold from places 1 and 2 only, and the
        // choice is saved in the ini file as pos2 false.
        f->seposCheckList->item(2)->setCheckState(Qt::Unchecked); // recomputes over places 1 and 2
        hot = f->RzEdit1->text();
        cold = f->RzEdit2->text();
        f->fconditionEdit->setText(QStringLiteral("1-2"));
        f->fconditionEdit2->setText(QStringLiteral("0"));
        f->BitBtnOk->click();
    }));
    EXPECT_EQ(storedHot + u'|' + storedCondition, QStringLiteral("01 05|1-2"));
    EXPECT_EQ(listed, (QStringList{"1 4 7 0", "2 5 4 0", "3 6 1 0", "4 7 8 0"}));
    // Places 1 and 2 drew 1 4 2 5 3 6 4 7: 4 twice, then the rest once in number order;
    // the 0, never drawn there, is as cold as the 8 and the 9.
    EXPECT_EQ(hot, QStringLiteral("04 01 02"));
    EXPECT_EQ(cold, QStringLiteral("09 08 00"));
    EXPECT_EQ(Stored("39").Condition_Memo, QStringLiteral("04 01 02[1 2][1-2]|09 08 00[1 2][0]|$0"));
    EXPECT_EQ(settings.ReadBool(QStringLiteral("HCF"), QStringLiteral("pos2"), true), false);
    // Over places 1 and 2, the item wants one or two hot digits and no cold ones: 45 and 41 pass,
    // 49 has a cold 9 and 56 no hot digit.
    EXPECT_EQ(Marks("39", "4k5k9ktw4k9k9ktw5k6k6ktw4k1k2ktwp"), QStringLiteral("tyyt"));

    // History mode: the default range is the last 20 drawings; OK stores them.
    int count = 0;
    ASSERT_TRUE(Edit<Tadv3Form>("38", adv3Form, [&](Tadv3Form* f) {
        EXPECT_FALSE(f->RzEdit1->isVisible());
        count = f->conListBox->count();
        // From index 0 to index 1 narrows the range to drawings 1 and 2; the stored memo is those
        // drawings, then the ticked positions.
        f->fromComboBox->setCurrentIndex(0);
        f->toComboBox->setCurrentIndex(1);
        f->fromComboBoxChange();
        f->BitBtnOk->click();
    }));
    EXPECT_EQ(count, 20);
    EXPECT_EQ(Stored("38").Condition_Memo, QStringLiteral("1 4 7 0|2 5 4 0|1 2 3"));
    // A ticket equal to a stored drawing is filtered out: 147 and 254 match drawings 1 and 2,
    // while 148 matches neither.
    EXPECT_EQ(Marks("38", "1k4k7ktw1k4k8ktw2k5k4ktwp"), QStringLiteral("yty"));
}

TEST_F(AdvancedEditorTest, NumberPanelInputRandomAndTheAssistantProposal)
{
    Start(4);
    // The panel's questions answered through the prompter's input box.
    SetNumberInputRunner(nullptr);
    FiltersAssistantRequest asked;
    // The runner records the request and sets the default value, which the editor copies into its
    // condition field once the runner returns.
    SetFiltersAssistantRunner([&](QWidget*, const FiltersAssistantRequest& r) {
        asked = r;
        g_AssistantDefaultValue = QStringLiteral("2-3");
    });
    QString preset, input, afterPress, written, proposal;
    int pressedByRandom = 0, pressedByLargeCount = 0;
    QStringList menu;
    QString numbersWhenAsked;
    ASSERT_TRUE(Edit<Tadv1Form>("26", adv1Form, [&](Tadv1Form* f) {
        // The numbers are typed before the assistant is asked, so the request must carry this
        // text.
        f->RzEdit1->setText(QStringLiteral("1 4 7"));
        numbersWhenAsked = f->RzEdit1->text();
        f->assitBtn->click();
        proposal = f->fconditionEdit->text();
        f->conditionsPopupMenuPopup();
        for (QAction* a : f->conditionsPopupMenu->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // 3 listed twice toggles its button on and then off, so only the 5 starts pressed.
        f->RzEdit1->setText(QStringLiteral("3 3 5"));
        WithDialog<TnumPanelForm>(
            numPanelForm, [&] { f->senumberRzBitBtn->click(); },
            [&](TnumPanelForm* p) {
                preset = p->RzEditSel->text(); // 3 listed twice ends released
                program.Prompts().QueueText(QStringLiteral("4 7 15"));
                // The typed "4 7 15" becomes "04 07": only numbers that have a button are pressed,
                // and the typed text is remembered in Current_Set.ini.
                p->RzButton82->click();
                input = p->RzEditSel->text();
                p->NumberButtons[9]->click();
                afterPress = p->RzEditSel->text();
                const auto pressed = [p] {
                    int n = 0;
                    for (TRzButton* b : p->NumberButtons)
                        n += b->FontColor() == 255 ? 1 : 0;
                    return n;
                };
                program.Prompts().QueueText(QStringLiteral("3"));
                p->RzButton81->click();
                pressedByRandom = pressed();
                program.Prompts().QueueText(QStringLiteral("25"));
                p->RzButton81->click(); // more than there are buttons: all of them
                pressedByLargeCount = pressed();
                // After RzButton83, pressing button 2 leaves only the 2, which OK writes back as
                // "2 ".
                p->RzButton83->click();
                p->NumberButtons[2]->click();
                p->BitBtnOk->click();
            });
        written = f->RzEdit1->text();
    }));
    EXPECT_EQ(asked.FilterTag, 26);
    // The assistant charts by the editor's own choices.
    EXPECT_EQ(asked.Editor.NumbersText, numbersWhenAsked);
    EXPECT_EQ(asked.CaptionSuffix, QStringLiteral(" - Number Groups Filter"));
    EXPECT_EQ(asked.Positions.size(), 5u);
    EXPECT_EQ(proposal, QStringLiteral("2-3"));
    // The condition menu lists Copy and Past, then ranges grouped by lower end, from 0-4 down to
    // 0-1.
    EXPECT_EQ(menu.join(u','), QStringLiteral("Copy,Past,-,0-4,1-4,2-4,3-4,-,0-3,1-3,2-3,-,0-2,1-2,-,0-1,-"));
    EXPECT_EQ(preset, QStringLiteral("5 "));
    EXPECT_EQ(input, QStringLiteral("04 07"));
    EXPECT_EQ(afterPress, QStringLiteral("4 7 9 "));
    EXPECT_EQ(pressedByRandom, 3);
    EXPECT_EQ(pressedByLargeCount, 10);
    EXPECT_EQ(written, QStringLiteral("2 "));
    // The typed list and the count are remembered for the next time.
    IniFile settings(g_LotteryFolder + QStringLiteral("Current_Set.ini"));
    // The section and key names are read exactly as the program writes them.
    EXPECT_EQ(settings.ReadString(QStringLiteral("Select"), QStringLiteral("SelectNumbers"), QString()),
              QStringLiteral("4 7 15"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Ramdom"), QStringLiteral("RamdomNumbers"), QString()),
              QStringLiteral("25"));
}

} // namespace

TEST_F(AdvancedEditorTest, NumberPanelAsksThroughTheOneLineDialog)
{
    // SetNumberInputRunner is not called here, so the panel's input button opens the one-line
    // TrandomForm, handled by a WithDialog nested inside the panel's own one.
    Start(4);
    QString title, typed;
    ASSERT_TRUE(Edit<Tadv1Form>("26", adv1Form, [&](Tadv1Form* f) {
        WithDialog<TnumPanelForm>(
            numPanelForm, [&] { f->senumberRzBitBtn->click(); },
            [&](TnumPanelForm* p) {
                WithDialog<TrandomForm>(
                    randomForm, [&] { p->RzButton82->click(); },
                    [&](TrandomForm* r) {
                        title = r->windowTitle();
                        r->Edit1->setText(QStringLiteral("1 8"));
                        // Entering "1 8" presses buttons 1 and 8, which the panel shows
                        // zero-padded as "01 08".
                        r->BitBtnOkClick();
                    });
                typed = p->RzEditSel->text();
            });
    }));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(typed, QStringLiteral("01 08"));
}
