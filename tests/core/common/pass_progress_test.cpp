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

} // namespace
