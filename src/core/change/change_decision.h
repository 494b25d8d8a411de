#pragma once

#include "change/change_journal.h"
#include "change/change_rollback.h"
#include "change/change_survey.h"

#include <vector>

// The second part of the start's recovery: what to do with an interrupted change, as a
// pure function of what its journal says and what the survey found. Like a database's
// journal playback it goes one way only, and never a way that leaves the set mixed:
//   - committed (recorded "done", or its closing step's transaction committed): tidy;
//   - not ready: no target was to change yet: tidy, unless a file it names has changed;
//   - ready: put every target back where every way back is there (its mark); where the
//     way back is gone for a target already replaced, finish forward when every other
//     target holds or has waiting beside it the change's new file (no closing step);
//     where nothing of the change is left (no mark, no waiting new file, no work copy:
//     a record that came back after its change ended) act on nothing; otherwise keep
//     everything and explain.
// A record that is not exactly what the program wrote never acts.

// How one entry stands, in the terms the decision uses.
struct EntryState
{
    using Kind = ChangeJournal::Entry::Kind;
    enum class Mark
    {
        Own,  // a mark this user's change made is there: the way back
        Gone, // none (or something else under its name: another user's file, a link)
    };
    enum class Target
    {
        Before,  // as before the change, checked (by its kept copy; missing where there was none)
        New,     // the change's new file (by its digest); missing, for a removal
        Missing, // not there, where there was a file the change replaces
        Other,   // neither, or it cannot be told (a file from before whose copy is gone)
        Torn,    // written in place, with its mark there, and neither before nor new: a write
                 // into it cut short, which its mark puts right
    };
    enum class Waiting
    {
        None,  // no new file beside it
        Own,   // the change's new file, of this change's own (its owner, its digest)
        Other, // something else under its name
    };
    Kind kind = Kind::Replace;
    bool old = false; // the target had a file before the change
    Mark mark = Mark::Gone;
    Target target = Target::Other;
    Waiting waiting = Waiting::None;
    bool unreadable = false; // a file of it cannot be read now

    // Whether the way back for it is gone: the change put its new file in place (none of
    // it waits beside it any more) and its mark is not there.
    bool WayBackGone() const;
    // Whether going forward can make it hold the change's new file without losing anything
    // that was not checked to be the file from before the change.
    bool CanGoForward() const;
};

// Classifies entry e from its look, j's digests and this process's user. afterAStart
// false: the change is the one this process is running (none of its new files went in
// through its mark's name, as only a start's way forward does).
EntryState StateOf(const ChangeJournal::Entry& e, const ChangeSurvey::EntryLook& look,
                   bool afterAStart = true);

// What the decision is made from.
struct ChangeCase
{
    bool damaged = false;   // not exactly what the program wrote
    bool bodyWhole = false; // damaged: its first part is whole (it names its files truly)
    bool unreachable = false;
    bool ready = false, done = false, undone = false;
    bool withStep = false;
    bool workCopy = false; // the work copy of its closing step is there
    ChangeSurvey::Step step = ChangeSurvey::Step::None;
    std::vector<EntryState> entries; // every entry but work copies, in the journal's order
};

struct RecoveryDecision
{
    enum class Way
    {
        Wait,    // nothing now: a later start finishes it (why)
        Keep,    // nothing, ever, by this record: the user decides (why)
        Forward, // put the waiting new files in place, then tidy as committed
        Back,    // put back every target whose mark is there, record "undone", tidy
        Tidy,    // only remove what the change left (end)
    };
    enum class Why
    {
        None,
        Unreachable,        // a folder of it cannot be reached
        Unreadable,         // a file of it cannot be read
        StepUnknown,        // whether its closing step committed cannot be told
        Damaged,            // the record is damaged and a file it names is not as before
        NotBegunButChanged, // the record says not ready, but a file it names has changed
        ChangedSince,       // a target holds neither its old nor its new file
        NoWayOut,           // the way back is gone for a replaced file, and forward is not whole
    };
    Way way = Way::Tidy;
    Why why = Why::None;
    ChangeEnd end = ChangeEnd::Untouched;
    // Every target was checked as before the change (once done): the words may say so.
    bool asItWas = false;
    // How many entries had their mark of this user's (the compared ones, for words).
    int marked = 0;
    // Tidy of a committed change that was already whole (nothing to say).
    bool silent = false;

    bool operator==(const RecoveryDecision&) const = default;
};

RecoveryDecision Decide(const ChangeCase& c);
