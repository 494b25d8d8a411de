#pragma once

#include "filters/run/filter_record.h"

#include <atomic>
#include <functional>
#include <QString>
#include <span>
#include <thread>
#include <vector>

// Set by the filtering dialog when the user confirms an abort; read by the pass at
// every ticket end. Cleared before each worker is created.
extern std::atomic<bool> g_FilteringAbort;

// What one filtering pass left behind.
struct FilteringOutcome
{
    bool Completed = false; // every ticket judged; the report belongs to this pass
    bool Aborted = false;   // stopped by the abort flag; the unjudged tickets kept their marks
    QString Error;          // the pass failed; the tickets file is as it was before the run
    int TicketsRead = 0;    // tickets judged
    int TicketsPassed = 0;
    int TicketsFilteredOut = 0;
    std::vector<TFilters_Structure> Filters; // the pass's records, HitCount counted
};

// The verdict of one record on one ticket's numbers.
using FilterVerdict = bool (*)(const TFilters_Structure& record, std::span<const int> ticket);

// Optional companions of a pass.
struct FilteringHooks
{
    std::function<void(int ticketsJudged)> AfterTicket; // called after each judged ticket
    FilterVerdict Verdict = nullptr;                    // the kinds' own tests when null
    std::size_t StretchBytes = std::size_t(4) << 20;    // input scanned between page releases
};

// One filtering pass over the tickets file: judges every ticket with the records and
// the logical condition, and writes the file anew with marks "t" (passed) or "y"
// (filtered out) and a page mark after every 100th ticket and after a partial last
// page. The new file is written beside the old one and renamed over it only when
// complete, so an error leaves the old file untouched. When `abort` is found set at a
// ticket end, that ticket and all after it are carried over with their old marks.
// Numbers are read whole, whatever their length ("1234k" is 1234), and every byte but
// the marks is written back as it was.
// A record whose test raises an error fails its test for that ticket. The logical
// condition is read as the start of a run checks it ("AND"/"OR" trimmed); a text that
// does not read admits no ticket.
// Raises EFileError when the tickets file cannot be read or the new file not written.
FilteringOutcome RunFilteringPass(const QString& LogicalConditionText,
                                  std::vector<TFilters_Structure> filters, const QString& ticketsFile,
                                  const std::atomic<bool>& abort, const FilteringHooks& hooks = {});

// Rewrites FilterReport through the named connection: one row per record (its number,
// caption and the tickets it did not count), a separator row and the four totals.
void WriteFilterReport(const QString& connectionName, const FilteringOutcome& outcome);

// Everything a worker is given when it is created; it reads nothing else while it runs.
struct FilteringInputs
{
    QString LogicalConditionText;            // the logical-condition box's text
    std::vector<TFilters_Structure> Filters; // the worker's own copy of the records
    QString TicketsFile;
    QString LotteryFolder;
    QString DatabasePath; // the main database, for the report rows
    FilteringHooks Hooks; // normally none
    // Called on the worker's thread just after it raised Done, so a waiting window can
    // learn of the end at once; it must only post to the window.
    std::function<void()> Finished;
};

// The filtering worker: runs one pass on a thread of its own as soon as it is created,
// writes the report through a database connection of its own when the pass completes,
// and raises Done, whatever happened, then calls Finished. The object outlives its
// thread, so Done stays readable; destroying it waits for the thread to end.
class TBeginFiltering final
{
public:
    explicit TBeginFiltering(FilteringInputs inputs, const std::atomic<bool>& abort = g_FilteringAbort);
    ~TBeginFiltering();
    TBeginFiltering(const TBeginFiltering&) = delete;
    TBeginFiltering& operator=(const TBeginFiltering&) = delete;

    // Waits until the thread has ended.
    void Wait();
    // The pass's results; read only once Done is true.
    const FilteringOutcome& Outcome() const { return m_outcome; }

    std::atomic<bool> Done{false};

private:
    void Execute();

    FilteringInputs m_inputs;
    const std::atomic<bool>& m_abort;
    FilteringOutcome m_outcome;
    std::thread m_thread;
};

// The worker of the current run, kept by the filtering dialog.
extern TBeginFiltering* g_FilteringThread;
