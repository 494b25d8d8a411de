/*
 * Runs one compiled condition-list filter through RunFilteringPass over a tickets file and
 * compares the rewritten file with one built from an independent count. The input writes each
 * number followed by 'k', ends each ticket with "yw" and ends the file with 'p'. In the expected
 * file, tickets the filter holds keep "yw", the rest get "tw", a 'p' follows every hundredth
 * ticket, and a final 'p' ends it.
 */
#include "app/globals.h"
#include "filters/run/filter_compiler.h"
#include "filters/run/filtering_worker.h"
#include "support/core_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

// A filtering pass with one condition-list filter marks exactly the tickets that a
// count worked out here, without the measures, says it should.
TEST(ConditionListPass, MarksTheTicketsAnIndependentCountSays)
{
    g_From = 9;
    std::vector<std::vector<int>> tickets;
    // A linear congruential step with a fixed seed, so the 180 tickets repeat exactly; bits above
    // the sixteenth, taken mod 10, give each digit.
    unsigned state = 99;
    for (int i = 0; i < 180; ++i) {
        std::vector<int> t(4);
        for (int& n : t) {
            state = state * 1103515245u + 12345u;
            n = static_cast<int>((state >> 16) % 10);
        }
        tickets.push_back(t);
    }
    QByteArray bytes;
    for (const auto& t : tickets) {
        for (int n : t)
            bytes += QByteArray::number(n) + 'k';
        bytes += "yw";
    }
    TempProgramFolder folder;
    folder.Write(QStringLiteral("Data/Tickets.Txt"), bytes + 'p');

    // Removes the tickets holding 1 and 2 among the first three numbers or a 7 first.
    FilterRow row;
    row.Checked = "1";
    row.Condition_Caption = "Must Contain the Numbers";
    row.Condition_Type = "3";
    row.Condition_Tag = "27";
    row.Condition = "......";
    // Two entries, combined with OR because the flag is 1: both 1 and 2 within positions 1 to 3,
    // or 7 at position 1.
    row.Condition_Memo = "1 2[1 2 3 ][]|7[1 ][]|$1OR";
    row.HoldRemove = "0";
    std::vector<TFilters_Structure> filters = {*CompileFilterRow(row)};

    QByteArray expected;
    int removed = 0;
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        const auto& t = tickets[i];
        // The count checks the same two conditions directly on the ticket, without the measures.
        const bool oneTwo =
            std::count(t.begin(), t.begin() + 3, 1) > 0 && std::count(t.begin(), t.begin() + 3, 2) > 0;
        const bool holds = oneTwo || t[0] == 7;
        removed += holds;
        for (int n : t)
            expected += QByteArray::number(n) + 'k';
        expected += holds ? "yw" : "tw";
        // With 180 tickets, one 'p' goes after ticket 100, then the final 'p' is appended.
        if ((i + 1) % 100 == 0)
            expected += 'p';
    }
    expected += 'p';
    // At least six marked tickets, so a filter that marks none cannot match the expected file.
    ASSERT_GT(removed, 5);

    const std::atomic<bool> abort{false};
    const FilteringOutcome outcome = RunFilteringPass(QStringLiteral("AND"), filters,
                                                      folder.File(QStringLiteral("Data/Tickets.Txt")), abort);
    EXPECT_TRUE(outcome.Completed);
    EXPECT_EQ(outcome.TicketsFilteredOut, removed);
    ASSERT_EQ(outcome.Filters.size(), 1u);
    // A removing filter counts the tickets whose test fails.
    EXPECT_EQ(outcome.Filters[0].HitCount, static_cast<int>(tickets.size()) - removed);
    EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), expected);
}
