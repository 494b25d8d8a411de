/*
 * GUI tests of the default filter conditions that the program derives from the last drawings of a
 * three-position history. SetUp writes five drawings and chooses the lottery, and each test starts
 * the program itself. Row reads one kind's Condition and IncludePos straight from the Filters
 * table. The tests cover generation at start-up, windows that end at the chosen drawing, undoing
 * every change when the database refuses one, and history read errors.
 */
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/progress_form.h"
#include "platform/errors.h"
#include "support/gui_fixture.h"
#include "widgets/control_kit.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Five drawings with their dates in ascending order. Their digit sums are 6, 15, 24, 1 and 19.
const QByteArray kHistory =
    "1/1/2024 1 2 3\r\n1/2/2024 4 5 6\r\n1/3/2024 7 8 9\r\n1/4/2024 0 0 1\r\n1/5/2024 5 5 9\r\n";

class DefaultConditionsGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write(QStringLiteral("Drawings/Test_Pick-3.dat"), kHistory);
        ChooseLottery(folder, QStringLiteral("Test Pick-3"), 3, QStringLiteral("Test_Pick-3.dat"));
    }

    // Condition and IncludePos of the filter row of a kind, as the table holds them.
    static std::pair<QString, QString> Row(int tag)
    {
        Query* q = DataMod->tmpQuery;
        q->Close();
        q->SetSQL(
            QStringLiteral("select Condition, IncludePos from Filters where Condition_Tag = '%1'").arg(tag));
        q->Open();
        const std::pair<QString, QString> row = {q->Field(0), q->Field(1)};
        q->Close();
        return row;
    }

    TempProgramFolder folder;
    ProgramHarness program{folder};
};

} // namespace

TEST_F(DefaultConditionsGui, ANewLotteryStartsWithTheDefaultsOfItsLastDrawings)
{
    program.Start();
    EXPECT_TRUE(program.Prompts().Log().empty());
    // All five drawings: 1 2 3, 4 5 6, 7 8 9, 0 0 1, 5 5 9.
    const std::pair<int, const char*> expected[] = {
        {1, "1-3"}, {6, "1-24"}, {10, "0-3"}, {21, "0"}, {41, ""}, {42, "0 1 4 5 7"}, {44, "1 3 6 9"},
    };
    for (const auto& [tag, condition] : expected) {
        EXPECT_EQ(Row(tag).first, QString::fromLatin1(condition)) << tag;
        EXPECT_EQ(Row(tag).second, QStringLiteral("1 2 3")) << tag;
    }
    EXPECT_EQ(Row(45).first, QString()); // Different Number Count keeps its condition
    EXPECT_EQ(progresForm, nullptr);
}

TEST_F(DefaultConditionsGui, TheWindowEndsAtTheChosenDrawing)
{
    TfrmMaim* w = program.Start();
    w->RzPageControl2->setCurrentIndex(1);
    w->ComboDrawndata->setCurrentIndex(2); // 7 8 9
    // A two-drawing window ending at 7 8 9 takes 4 5 6 as well. Their sums give 15-24, and their
    // first digits give "4 7". Generating also switches back to the first page.
    w->GenerateDefaultConditions(2);
    EXPECT_EQ(w->RzPageControl2->currentIndex(), 0);
    EXPECT_EQ(Row(6).first, QStringLiteral("15-24"));
    EXPECT_EQ(Row(42).first, QStringLiteral("4 7"));
    w->GenerateDefaultConditions(1);
    EXPECT_EQ(Row(6).first, QStringLiteral("24"));
    EXPECT_EQ(Row(21).first, QStringLiteral("0"));
    // The grid's query shows what the table holds.
    Query* q = DataMod->QueFilters;
    bool seen = false;
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(QStringLiteral("Condition_Tag")) == QStringLiteral("6"))
            seen = q->FieldByName(QStringLiteral("Condition")) == QStringLiteral("24");
    EXPECT_TRUE(seen);
}

TEST_F(DefaultConditionsGui, AFailureLeavesEveryRowAsItWasAndClosesTheProgress)
{
    TfrmMaim* w = program.Start();
    const std::pair<QString, QString> sumBefore = Row(6);
    // A row the database refuses to change, met late in the walk.
    QSqlQuery trigger(QSqlDatabase::database(TDataMod::daConnect));
    ASSERT_TRUE(trigger.exec(
        QStringLiteral("create trigger refuse before update on Filters "
                       "when old.Condition_Tag = '20' begin select raise(abort, 'refused'); end")));
    w->ComboDrawndata->setCurrentIndex(0);
    EXPECT_THROW(w->GenerateDefaultConditions(1), EDatabaseError);
    EXPECT_EQ(Row(6), sumBefore);
    EXPECT_EQ(progresForm, nullptr);
    EXPECT_TRUE(w->findChildren<TprogresForm*>().isEmpty());
    Query* q = DataMod->QueFilters;
    for (q->First(); !q->Eof(); q->Next()) {
        if (q->FieldByName(QStringLiteral("Condition_Tag")) == QStringLiteral("6")) {
            EXPECT_EQ(q->FieldByName(QStringLiteral("Condition")), sumBefore.first);
        }
    }
}

TEST_F(DefaultConditionsGui, AnUnreadableHistoryIsReportedAndTheLotteryStillLoads)
{
    // The second drawing has a field that is not a number. The error names the bad value, the line
    // and the drawings file. The Number Sum condition stays empty, yet the main window still comes
    // up.
    folder.Write(QStringLiteral("Drawings/Test_Pick-3.dat"), "1/1/2024 1 2 3\r\n1/2/2024 4 x 6\r\n");
    TfrmMaim* w = program.Start();
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log().front().caption, QStringLiteral("Error"));
    EXPECT_EQ(program.Prompts().Log().front().text,
              QStringLiteral("'x' is not a valid integer value (line 2 of %1)").arg(g_DrawingsFile));
    EXPECT_EQ(Row(6).first, QString());
    EXPECT_EQ(progresForm, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Velmora Generator"));
}

TEST_F(DefaultConditionsGui, TheFilterMenuItemsGenerateWithTheirCounts)
{
    TfrmMaim* w = program.Start();
    w->ComboDrawndata->setCurrentIndex(2); // 7 8 9
    // Opening the menu names the chosen drawing in the current-drawing item.
    emit w->PopupMenu2->aboutToShow();
    EXPECT_EQ(w->GenerateCurrentDrawingsCondition1->text(),
              QStringLiteral("Generate Current Drawings Conditions(") + w->ComboDrawndata->currentText() +
                  QStringLiteral(")"));
    // This item uses only the chosen drawing, so the sum is 24. The two-drawing item then widens
    // it to 15-24.
    w->GenerateCurrentDrawingsCondition1->trigger();
    EXPECT_EQ(Row(6).first, QStringLiteral("24"));
    auto* twoDrawings = w->findChild<QAction*>(QStringLiteral("GenerateDefaultConditionLeast2Drawings1"));
    ASSERT_NE(twoDrawings, nullptr);
    twoDrawings->trigger();
    EXPECT_EQ(Row(6).first, QStringLiteral("15-24"));
    // The main menu's item takes 20 drawings: fewer lie before the chosen one, so the
    // window is the first 20 lines, here all five.
    w->BuildDefaultValue1->trigger();
    EXPECT_EQ(Row(6).first, QStringLiteral("1-24"));
}

// A drawing that does not read, a whole damaged megabyte long: the message at start-up
// names the history and the line, in a few hundred characters.
TEST_F(DefaultConditionsGui, ADamagedDrawingIsNamedByFileAndLine)
{
    folder.Write(QStringLiteral("Drawings/Test_Pick-3.dat"),
                 kHistory + "1/6/2024 1 " + QByteArray(1 << 20, 'x') + " 3\r\n");
    program.Start();
    ASSERT_FALSE(program.Prompts().Log().empty());
    const QString text = program.Prompts().Log()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("line 6 of ")) &&
                text.contains(QStringLiteral("Test_Pick-3.dat")))
        << text.left(300).toStdString();
    EXPECT_LT(text.size(), 500);
}
