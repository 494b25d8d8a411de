/*
 * Checks FitPositionsToGame, which rewrites the IncludePos position lists of the working Filters
 * rows when a game goes from one number of positions to another. Each case fills the table through
 * the fixture's Fit, runs the function on the data module's connection, and compares the lists
 * read back in ID order and the count it returns.
 */
#include "app/data_module.h"
#include "app/lottery_switch.h"
#include "platform/query.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>

namespace {

class FitPositionsToGameTest : public ::testing::Test
{
protected:
    void SetUp() override { data.DataModuleCreate(folder.Path()); }

    // Gives the working rows the positions `before`, one per row, fits them and returns
    // the positions they hold afterwards.
    QStringList Fit(const QStringList& before, int fromPositions, int toPositions, int* rewritten = nullptr)
    {
        // The table is emptied first so that only the given rows are fitted, and IDs 1 to n make
        // the ID order of the read match the order of `before`.
        Query q(TDataMod::daConnect);
        q.SetSQL(QStringLiteral("delete from Filters"));
        q.ExecSQL();
        q.SetSQL(QStringLiteral("insert into Filters (ID, IncludePos) values (?, ?)"));
        for (int i = 0; i < before.size(); ++i) {
            q.SetParams({QString::number(i + 1), before[i]});
            q.ExecSQL();
        }
        const int count = FitPositionsToGame(TDataMod::daConnect, fromPositions, toPositions);
        if (rewritten)
            *rewritten = count;
        Query read(TDataMod::daConnect);
        read.SetSQL(QStringLiteral("select IncludePos from Filters order by ID"));
        read.Open();
        QStringList after;
        for (read.First(); !read.Eof(); read.Next())
            after << read.Field(0);
        return after;
    }

    TempProgramFolder folder;
    TDataMod data;
};

TEST_F(FitPositionsToGameTest, FitsEachRowToTheNewGame)
{
    struct Case
    {
        const char* what;
        int from, to;
        QStringList before, after;
    };
    // As the cases expect, from four to three "2 4" becomes "2" and "1-4" becomes "1 2 3", while
    // text that is not a position list, such as "x" or "", comes back unchanged.
    const Case cases[] = {
        {"four to three drops position 4",
         4,
         3,
         {"1 2 3 4", "4", "2 4", "1 3", "1 2 3", "", "1-4", "x"},
         {"1 2 3", "", "2", "1 3", "1 2 3", "", "1 2 3", "x"}},
        {"three to four widens only the whole-game rows",
         3,
         4,
         {"1 2 3", "3 1 2", "1-3", "1 2 3 3", "1 2", "3", "", "1 2 3 4", "x"},
         {"1 2 3 4", "1 2 3 4", "1 2 3 4", "1 2 3 4", "1 2", "3", "", "1 2 3 4", "x"}},
        {"the same game only drops positions above it",
         3,
         3,
         {"1 2 3", "1 2 3 4", "2"},
         {"1 2 3", "1 2 3", "2"}},
        {"a game of unknown size widens nothing", 0, 4, {"1 2 3", "1 2 3 4 5"}, {"1 2 3", "1 2 3 4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fit(c.before, c.from, c.to), c.after) << c.what;
}

TEST_F(FitPositionsToGameTest, CountsOnlyTheRowsItRewrites)
{
    int rewritten = -1;
    // Only "1 2 3" covers the whole three-position game, so it alone is rewritten; "4" already
    // fits a four-position game.
    Fit({"1 2 3", "1 2", "4", "2 3"}, 3, 4, &rewritten);
    EXPECT_EQ(rewritten, 1);
    // Here "4" becomes empty and "2 4" becomes "2", so two rows are rewritten.
    Fit({"1 2 3", "1 2", "4", "2 4"}, 4, 3, &rewritten);
    EXPECT_EQ(rewritten, 2);
}

} // namespace
