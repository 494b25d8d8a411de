#include "common/pass_progress.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_reader.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Recorder final : PassProgressListener
{
    void PassAdvanced(std::int64_t done, std::int64_t total) override { reports.emplace_back(done, total); }
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
};

// 30,000 tickets, mostly in the writers' plain form, with a few the scanner reads itself
// (a two-digit number, a stray line feed) so that a plain-first scan hands over parts.
std::string TicketBytes()
{
    std::string bytes;
    for (int i = 0; i < 30000; ++i) {
        if (i % 997 == 0)
            bytes += "12k3k\n";
        else
            bytes += std::to_string(i % 10) + "k" + std::to_string(i / 10 % 10) + "k4k1k";
        bytes += i % 7 == 0 ? "yw" : "tw";
        if (i % 100 == 99)
            bytes += 'p';
    }
    return bytes;
}

struct PassCase
{
    const char* name;
    std::function<void(std::string_view)> pass;
};

TEST(PassProgress, AFilePassReportsItsBytesFromStartToEndInAFewSteps)
{
    const std::string bytes = TicketBytes();
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    const PassCase cases[] = {
        {"scan", [](std::string_view b) { ScanTickets(b, [](const ScannedTicket&) {}, {false, true, false}); }},
        {"plain first",
         [](std::string_view b) { ScanTicketsPlainFirst(b, [](const DigitTicket&) {}, [](const ScannedTicket&) {}); }},
        {"byte count", [](std::string_view b) { CountByteInView(b, 'w'); }},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        {
            PassProgressScope scope(&recorder);
            c.pass(bytes);
        }
        ASSERT_GE(recorder.reports.size(), 10u);
        // One pass: it starts at 0 once, never goes back and ends on the whole size, and
        // it is told in steps, not per ticket.
        EXPECT_EQ(recorder.reports.front(), std::make_pair(std::int64_t{0}, size));
        EXPECT_EQ(recorder.reports.back(), std::make_pair(size, size));
        for (std::size_t i = 1; i < recorder.reports.size(); ++i) {
            ASSERT_EQ(recorder.reports[i].second, size);
            ASSERT_GT(recorder.reports[i].first, recorder.reports[i - 1].first);
        }
        EXPECT_LE(recorder.reports.size(), static_cast<std::size_t>(PassProgress::kReports) + 2);

        // The same pass outside the scope, or on another thread inside it, tells nobody.
        const std::size_t heard = recorder.reports.size();
        c.pass(bytes);
        {
            PassProgressScope scope(&recorder);
            std::thread([&] { c.pass(bytes); }).join();
        }
        EXPECT_EQ(recorder.reports.size(), heard);
    }
}

TEST(PassProgress, AnInnerScopeHearsItsPassesAndTheOuterOneHearsThoseAfterIt)
{
    const std::string bytes = TicketBytes();
    Recorder outer;
    Recorder inner;
    PassProgressScope outerScope(&outer);
    {
        PassProgressScope innerScope(&inner);
        CountByteInView(bytes, 'w');
    }
    EXPECT_TRUE(outer.reports.empty());
    EXPECT_FALSE(inner.reports.empty());
    CountByteInView(bytes, 'w');
    EXPECT_FALSE(outer.reports.empty());
}

// One phase of a command: its expected cost and what it runs.
struct Phase
{
    std::int64_t cost;
    int passes;        // passes over 1000 units, one after the other
    bool nested;       // a routine of two phases of its own, one pass each
    double expectedAt; // where the bar stands once the phase has run, of the whole
};

void RunPass()
{
    PassProgress pass(1000);
    for (int done = 0; done <= 1000; done += 10)
        pass.At(done);
    pass.Done();
}

TEST(PassPhases, AreOnePassThatMovesThroughEachPhaseInProportionToItsCost)
{
    struct Case
    {
        const char* name;
        std::int64_t expected;
        std::vector<Phase> phases;
    };
    const Case cases[] = {
        {"by cost", 4, {{1, 1, false, 0.25}, {3, 1, false, 1.0}}},
        // A kept copy made as a second name runs no pass: its share goes to the phases after it.
        {"a phase without a pass", 4, {{2, 0, false, 0.0}, {1, 1, false, 0.5}, {1, 1, false, 1.0}}},
        {"two passes in one phase", 2, {{1, 2, false, 0.5}, {1, 1, false, 1.0}}},
        {"phases of a routine in a phase", 2, {{1, 0, true, 0.5}, {1, 1, false, 1.0}}},
        {"a phase costing more than expected", 1, {{1, 1, false, 1.0}, {5, 1, false, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        std::vector<std::int64_t> ends;
        {
            const PassProgressScope scope(&recorder);
            PassPhases phases(c.expected);
            for (const Phase& phase : c.phases) {
                phases.Next(phase.cost);
                for (int k = 0; k < phase.passes; ++k)
                    RunPass();
                if (phase.nested) {
                    PassPhases inner(2);
                    for (int k = 0; k < 2; ++k) {
                        inner.Next(1);
                        RunPass();
                    }
                    inner.Done();
                }
                ends.push_back(recorder.reports.back().first);
            }
            phases.Done();
        }
        // One pass: it starts at 0, never goes back and ends at the whole, told often
        // enough to show a pass's progress.
        constexpr std::int64_t whole = PassPhases::kRange;
        ASSERT_GE(recorder.reports.size(), 10u);
        EXPECT_EQ(recorder.reports.front(), std::make_pair(std::int64_t{0}, whole));
        EXPECT_EQ(recorder.reports.back(), std::make_pair(whole, whole));
        for (std::size_t i = 1; i < recorder.reports.size(); ++i) {
            ASSERT_EQ(recorder.reports[i].second, whole);
            ASSERT_GE(recorder.reports[i].first, recorder.reports[i - 1].first) << i;
        }
        for (std::size_t i = 0; i < c.phases.size(); ++i)
            EXPECT_EQ(ends[i], static_cast<std::int64_t>(c.phases[i].expectedAt * whole)) << "phase " << i;
    }
}

} // namespace
