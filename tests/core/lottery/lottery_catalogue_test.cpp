/*
 * Tests the lottery catalogue helpers against a data module created in a temporary program folder.
 * States and lotteries are listed through the shared QueLottery query, and its current row is read
 * into a LotteryRow. New names are checked and appended through QueLotteryEdit. A chosen row is
 * written to the settings file, and the loader and chooser read it back from there.
 */
#include "app/data_module.h"
#include "app/lottery_settings.h"
#include "change/file_replacement.h"
#include "lottery/lottery_catalogue.h"
#include "platform/query.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>

namespace {

class LotteryCatalogueTest : public ::testing::Test
{
protected:
    // Each test starts from the catalogue installed in its own folder, so appended rows never
    // carry over to another test.
    void SetUp() override { data.DataModuleCreate(folder.Path()); }

    // Opens the group's and state's lotteries on the shared query and walks it from First to Eof,
    // collecting Lottery_Name. The query stays open on that list afterwards, which later SetRecNo
    // and Last calls rely on.
    QStringList Names(const QString& group, const QString& state)
    {
        Query& q = *data.QueLottery;
        OpenCatalogueLotteries(q, group, state);
        QStringList names;
        for (q.First(); !q.Eof(); q.Next())
            names << q.FieldByName(QStringLiteral("Lottery_Name"));
        return names;
    }

    TempProgramFolder folder;
    TDataMod data;
};

TEST_F(LotteryCatalogueTest, ListsStatesAndLotteriesOfAGroup)
{
    const QStringList other = OpenCatalogueStates(*data.QueLottery, QStringLiteral("Other"));
    // Checked first so that a short list fails here instead of indexing past its end.
    ASSERT_GE(other.size(), 4);
    EXPECT_EQ(other[3],
              QStringLiteral("Sample")); // the installed choice Group=2, State=3 relies on this order
    QStringList sorted = other;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(other, sorted);
    EXPECT_TRUE(OpenCatalogueStates(*data.QueLottery, QStringLiteral("Atlantis")).isEmpty());

    EXPECT_EQ(Names(QStringLiteral("Other"), QStringLiteral("Sample")),
              (QStringList{QStringLiteral("Sample Pick-3"), QStringLiteral("Sample Pick-4")}));
    // The list just opened is {Sample Pick-3, Sample Pick-4}, so record number 2 lands on Pick-4:
    // numbering starts at 1.
    data.QueLottery->SetRecNo(2);
    const LotteryRow row = CurrentLotteryRow(*data.QueLottery);
    EXPECT_EQ(row.lotteryName, QStringLiteral("Sample Pick-4"));
    EXPECT_EQ(row.from, 9);
    EXPECT_EQ(row.match, 4);
    EXPECT_EQ(row.bouns, 0);
    EXPECT_EQ(row.lotteryFile, QStringLiteral("Sample_Pick-4.dat"));
    // A group with an empty state lists no lottery at all.
    EXPECT_TRUE(Names(QStringLiteral("Other"), QString()).isEmpty());
}

TEST(LotteryCatalogueLabels, StateLabelFollowsTheGroup)
{
    struct Case
    {
        const char* group;
        const char* chooser;
        const char* newForm;
    };
    // Canada is the one group whose two labels differ: its chooser says "State:" while the
    // new-lottery form says "Country:".
    for (const Case& c : {Case{"United States", "State:", "State:"}, Case{"Canada", "State:", "Country:"},
                          Case{"Other", "Country:", "Country:"}}) {
        EXPECT_EQ(CatalogueStateLabel(QLatin1String(c.group)), QLatin1String(c.chooser)) << c.group;
        EXPECT_EQ(NewLotteryStateLabel(QLatin1String(c.group)), QLatin1String(c.newForm)) << c.group;
    }
}

TEST_F(LotteryCatalogueTest, ChecksNewNames)
{
    struct Case
    {
        const char* name;
        NewLotteryCheck expected;
    };
    const Case cases[] = {
        {"", NewLotteryCheck::Empty},
        {"Sample Pick-4", NewLotteryCheck::Exists},
        {"SAMPLE pick-4", NewLotteryCheck::Exists}, // one folder per name, whatever the case
        {"O'Hare Pick 3", NewLotteryCheck::Ok},     // quotes are harmless to bound queries
        {"../Escape", NewLotteryCheck::Unsafe},
        {"Data/Tickets", NewLotteryCheck::Unsafe},
        {"Back\\slash", NewLotteryCheck::Unsafe},
        {"..", NewLotteryCheck::Unsafe},
        {"What?", NewLotteryCheck::Unsafe},
        {"Tab\there", NewLotteryCheck::Unsafe},
        {"Ohio Test", NewLotteryCheck::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewLotteryName(*data.QueLotteryEdit, QString::fromUtf8(c.name)), c.expected) << c.name;
    // Every check closes the edit query again, so no check leaves it open for the next caller.
    EXPECT_FALSE(data.QueLotteryEdit->Active());
    EXPECT_EQ(NewLotteryMessage(NewLotteryCheck::Empty), QStringLiteral("Lottery Name is empty!"));
    EXPECT_EQ(NewLotteryMessage(NewLotteryCheck::Exists), QStringLiteral("Lottery Name already exists!"));
}

TEST_F(LotteryCatalogueTest, AppendedLotteryIsListedAndThenTaken)
{
    LotteryRow row;
    row.groups = QStringLiteral("Other");
    row.countryState = QStringLiteral("Sample");
    row.lotteryName = QStringLiteral("Ohio Test");
    row.match = 4;
    // The name, then the match text, then the from text, then ".dat": "Ohio Test" + "4" + "9"
    // gives "Ohio Test49.dat", blank kept.
    row.lotteryFile = NewLotteryFileName(row.lotteryName, QStringLiteral("4"), QStringLiteral("9"));
    EXPECT_EQ(row.lotteryFile, QStringLiteral("Ohio Test49.dat"));
    AppendLottery(*data.QueLotteryEdit, row);

    // The appended row comes after the installed rows of its state, so Last below reads it back.
    EXPECT_EQ(Names(QStringLiteral("Other"), QStringLiteral("Sample")),
              (QStringList{QStringLiteral("Sample Pick-3"), QStringLiteral("Sample Pick-4"),
                           QStringLiteral("Ohio Test")}));
    data.QueLottery->Last();
    const LotteryRow back = CurrentLotteryRow(*data.QueLottery);
    EXPECT_EQ(back.match, 4);
    EXPECT_EQ(back.from, 9);
    EXPECT_EQ(back.bouns, 0);
    EXPECT_EQ(back.lotteryFile, QStringLiteral("Ohio Test49.dat"));
    EXPECT_EQ(CheckNewLotteryName(*data.QueLotteryEdit, QStringLiteral("Ohio Test")),
              NewLotteryCheck::Exists);
}

TEST(LotteryCatalogueChoice, WrittenChoiceIsWhatTheLoaderAndTheChooserReadBack)
{
    TempProgramFolder folder(false);
    const QString ini = folder.File(kLotterySetIni);
    // With no settings file written yet, group, state and record number all read as 0.
    const CatalogueChoice none = ReadCatalogueChoice(ini);
    EXPECT_EQ(none.group, 0);
    EXPECT_EQ(none.state, 0);
    EXPECT_EQ(none.recNo, 0);

    // Fields in order: group, state, name, from 9, match 3, bouns 0, drawings file name.
    LotteryRow row{QStringLiteral("Canada"),
                   QStringLiteral("Ontario"),
                   QStringLiteral("Ontario Pick-3 Midday"),
                   9,
                   3,
                   0,
                   QStringLiteral("Ontario_Pick-3_Midday.dat")};
    // The new settings bytes are built from the existing file, the row and the indexes group 1,
    // state 2, record 3, and then replace the file whole.
    ReplaceFileBytes(ini, CatalogueChoiceBytes(ini, row, {1, 2, 3}));
    const CatalogueChoice back = ReadCatalogueChoice(ini);
    EXPECT_EQ(back.group, 1);
    EXPECT_EQ(back.state, 2);
    EXPECT_EQ(back.recNo, 3);
    const ChosenLottery chosen = ReadChosenLottery(folder.Path());
    EXPECT_EQ(chosen.name, row.lotteryName);
    EXPECT_EQ(chosen.match, 3);
    EXPECT_EQ(chosen.bouns, 0);
    // The drawings file resolves under the program folder's Drawings subfolder, while the filter
    // set lives in a folder named after the lottery.
    EXPECT_EQ(chosen.drawingsFile, folder.File(QStringLiteral("Drawings/Ontario_Pick-3_Midday.dat")));
    EXPECT_EQ(LotteryFilterSetFile(folder.Path(), row.lotteryName),
              folder.File(QStringLiteral("Ontario Pick-3 Midday/Filters_Data.mdb")));
}

} // namespace
