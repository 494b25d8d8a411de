// The start's decision over every combination of how two entries of a change can stand,
// with every state its record can be in: no files, only the rules a whole set needs.

#include "change/change_decision.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kind = ChangeJournal::Entry::Kind;
using Mark = EntryState::Mark;
using Target = EntryState::Target;
using Waiting = EntryState::Waiting;
using Way = RecoveryDecision::Way;
using Why = RecoveryDecision::Why;
using Step = ChangeSurvey::Step;

// Every state one entry can be found in (as StateOf can classify it).
std::vector<EntryState> EveryEntryState()
{
    std::vector<EntryState> all;
    for (const Kind kind : {Kind::Replace, Kind::Remove, Kind::Overwrite, Kind::Move})
        for (const bool old : {true, false})
            for (const Mark mark : {Mark::Own, Mark::Gone})
                for (const Target target :
                     {Target::Before, Target::New, Target::Missing, Target::Other, Target::Torn})
                    for (const Waiting waiting : {Waiting::None, Waiting::Own, Waiting::Other})
                        for (const bool unreadable : {false, true}) {
                            // A file from before is checked only by its copy; a missing target is
                            // its own state only where a file is replaced; a removal waits for
                            // nothing, and one of what was not there is as before when missing.
                            // A file written in place was there before, is never taken for
                            // missing, and is told torn only beside its mark. A moved file is
                            // told by its digest as a new file is, its source standing for the
                            // waiting new file.
                            if ((old && mark == Mark::Gone && target == Target::Before) ||
                                (target == Target::Missing &&
                                 !((kind == Kind::Replace || kind == Kind::Move) && old)) ||
                                (kind == Kind::Remove && waiting != Waiting::None) ||
                                (kind == Kind::Remove && !old && target == Target::New) ||
                                (kind == Kind::Overwrite && !old) ||
                                (target == Target::Torn && (kind != Kind::Overwrite || mark != Mark::Own)))
                                continue;
                            all.push_back({kind, old, mark, target, waiting, unreadable});
                        }
    return all;
}

struct Record
{
    bool damaged, bodyWhole, ready, done, undone, withStep;
    Step step;
    bool workCopy = false;
};

std::vector<Record> EveryRecord()
{
    std::vector<Record> all;
    for (const bool withStep : {false, true})
        for (const int flags : {0, 1, 2, 3}) { // not ready, ready, done, undone
            const bool ready = flags > 0;
            std::vector<Step> steps{Step::None};
            if (withStep && flags == 1)
                steps = {Step::Committed, Step::NotCommitted, Step::Unknown};
            for (const Step step : steps) {
                all.push_back({false, false, ready, flags == 2, flags == 3, withStep, step});
                if (withStep)
                    all.push_back({false, false, ready, flags == 2, flags == 3, withStep, step, true});
                all.push_back({true, true, ready, flags == 2, flags == 3, withStep, Step::None});
                all.push_back({true, false, false, false, false, withStep, Step::None});
            }
        }
    return all;
}

std::string Describe(const ChangeCase& c, const RecoveryDecision& d)
{
    std::ostringstream out;
    out << "record: damaged=" << c.damaged << " whole=" << c.bodyWhole << " ready=" << c.ready
        << " done=" << c.done << " undone=" << c.undone << " step=" << c.withStep << "/" << int(c.step)
        << " workCopy=" << c.workCopy << "; entries:";
    for (const EntryState& e : c.entries)
        out << " ["
            << (e.kind == Kind::Replace     ? "replace"
                : e.kind == Kind::Overwrite ? "overwrite"
                : e.kind == Kind::Move      ? "move"
                                            : "remove")
            << (e.old ? " old" : " none") << " mark=" << int(e.mark) << " target=" << int(e.target)
            << " waiting=" << int(e.waiting) << (e.unreadable ? " unreadable" : "") << "]";
    out << " -> way=" << int(d.way) << " why=" << int(d.why) << " end=" << int(d.end)
        << " asItWas=" << d.asItWas;
    return out.str();
}

// What must hold of the decision for a change in c: the rules of a whole set, stated
// apart from how the decision is made. Empty when they hold, else the broken rule.
std::string Broken(const ChangeCase& c, const RecoveryDecision& d)
{
    const auto any = [&c](auto p) { return std::any_of(c.entries.begin(), c.entries.end(), p); };
    const auto all = [&c](auto p) { return std::all_of(c.entries.begin(), c.entries.end(), p); };
    const bool unreadable = any([](const EntryState& e) { return e.unreadable; });
    // A file written in place without its mark cannot be told to hold what it held before:
    // its way back is gone whatever it holds.
    const bool wayBackGone = any([](const EntryState& e) {
        return e.kind == Kind::Overwrite
                   ? e.mark != Mark::Own
                   : e.mark != Mark::Own && e.target == Target::New && e.waiting != Waiting::Own;
    });
    const bool changedSince =
        any([](const EntryState& e) { return e.mark == Mark::Own && e.target == Target::Other; });
    const bool committed = !c.damaged && (c.done || c.step == Step::Committed);
    const bool acts = d.way == Way::Forward || d.way == Way::Back;
    if (c.damaged && acts)
        return "a damaged record acted";
    if (c.damaged && d.way == Way::Tidy && (wayBackGone || !c.bodyWhole || unreadable))
        return "a damaged record was tidied over a file past its way back";
    if (!c.damaged && unreadable && d.way != Way::Wait)
        return "a file that cannot be read did not make the start wait";
    if (!c.damaged && !unreadable && c.step == Step::Unknown && d.way != Way::Wait)
        return "a step that cannot be told did not make the start wait";
    if (d.way == Way::Tidy && d.end == ChangeEnd::Committed && !committed)
        return "tidied as committed what did not commit";
    if (committed && !unreadable && !(d.way == Way::Tidy && d.end == ChangeEnd::Committed))
        return "a committed change was not tidied as committed";
    if (d.way == Way::Tidy && d.end == ChangeEnd::Undone && !c.undone)
        return "tidied as undone what was not undone";
    if (d.way == Way::Tidy && d.end == ChangeEnd::Untouched && !c.damaged && c.ready)
        return "tidied a ready change as untouched";
    // Back leaves every target with its mark as before, the others as they are: none of
    // those may hold the new file, nor may one with its mark hold something else.
    const bool nothingOfIt = !c.workCopy && all([](const EntryState& e) {
        return e.mark != Mark::Own && e.waiting == Waiting::None;
    });
    if (d.way == Way::Back && ((wayBackGone && !nothingOfIt) || changedSince || c.undone || committed))
        return "undid a change that cannot be undone whole";
    // Forward leaves every target new: each must be new or go there with nothing lost.
    if (d.way == Way::Forward) {
        if (c.withStep || !wayBackGone)
            return "went forward without need, or past a closing step";
        for (const EntryState& e : c.entries) {
            if (e.target == Target::New)
                continue;
            if (e.kind != Kind::Remove && e.waiting != Waiting::Own)
                return "went forward without the change's own new file";
            // A torn file written in place is the change's own write cut short.
            if (e.mark == Mark::Own && e.target != Target::Before && e.target != Target::Torn)
                return "went forward over a file changed since";
            if (!e.old && e.target != Target::Before)
                return "went forward over a file made since";
        }
    }
    // Words: "as it was" only where every file was checked to be.
    if (d.asItWas) {
        const bool checked =
            d.way == Way::Back
                ? all([](const EntryState& e) { return e.mark == Mark::Own || e.target == Target::Before; })
                : all([](const EntryState& e) { return e.target == Target::Before; });
        if (!checked)
            return "said every file is as it was without checking every one";
    }
    // No needless keeping: a whole way out is taken.
    const bool plain =
        !c.damaged && !unreadable && c.ready && !committed && !c.undone && c.step != Step::Unknown;
    if (plain && !wayBackGone && !changedSince && d.way != Way::Back)
        return "kept a change whose every way back is there";
    const bool forwardWhole = all([](const EntryState& e) { return e.CanGoForward(); });
    if (plain && wayBackGone && !c.withStep && forwardWhole && d.way != Way::Forward)
        return "kept a change whose way forward is whole";
    if ((d.way == Way::Keep || d.way == Way::Wait) && d.why == Why::None)
        return "kept without a reason to tell";
    return {};
}

// Every record state, with every pair of entry states (and each entry alone): the rules
// of a whole set hold for each.
TEST(ChangeDecision, EveryCombinationOfEntryStatesEndsWholeWithTrueWords)
{
    const std::vector<EntryState> states = EveryEntryState();
    std::vector<std::vector<EntryState>> sets;
    for (const EntryState& a : states) {
        sets.push_back({a});
        for (const EntryState& b : states)
            sets.push_back({a, b});
    }
    int rows = 0;
    std::vector<std::string> failures;
    for (const Record& r : EveryRecord()) {
        for (const auto& entries : sets) {
            ChangeCase c;
            c.damaged = r.damaged;
            c.bodyWhole = r.bodyWhole;
            c.ready = r.ready;
            c.done = r.done;
            c.undone = r.undone;
            c.withStep = r.withStep;
            c.step = r.step;
            c.workCopy = r.workCopy;
            c.entries = entries;
            const RecoveryDecision d = Decide(c);
            ++rows;
            if (const std::string why = Broken(c, d); !why.empty() && failures.size() < 5)
                failures.push_back(why + ": " + Describe(c, d));
        }
    }
    EXPECT_EQ(states.size(), 210u);
    EXPECT_GT(rows, 100000);
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
}

// The rows the faults were found in, each with the way it must take.
TEST(ChangeDecision, AChangeWhoseWayBackIsGoneGoesForwardOnlyWithItsOwnNewFiles)
{
    const EntryState replacedNoCopy{Kind::Replace, true, Mark::Gone, Target::New, Waiting::None, false};
    const EntryState waitingNoCopy{Kind::Replace, true, Mark::Gone, Target::Other, Waiting::Own, false};
    const EntryState madeNoMark{Kind::Replace, false, Mark::Gone, Target::Before, Waiting::Own, false};
    const EntryState waitingStrangers{Kind::Replace, true, Mark::Gone, Target::Other, Waiting::Other, false};
    const EntryState waitingChanged{Kind::Replace, true, Mark::Own, Target::Before, Waiting::Other, false};
    const EntryState replacedWithCopy{Kind::Replace, true, Mark::Own, Target::New, Waiting::None, false};
    // A file of another user's written in place: its new file stays beside it till the tidying.
    const EntryState tornWithCopy{Kind::Overwrite, true, Mark::Own, Target::Torn, Waiting::Own, false};
    const EntryState tornNoCopy{Kind::Overwrite, true, Mark::Gone, Target::Other, Waiting::Own, false};
    const EntryState tornAlone{Kind::Overwrite, true, Mark::Gone, Target::Other, Waiting::None, false};
    const EntryState writtenNoCopy{Kind::Overwrite, true, Mark::Gone, Target::New, Waiting::Own, false};
    const EntryState writtenWithCopy{Kind::Overwrite, true, Mark::Own, Target::New, Waiting::None, false};
    // A file moved by rename: its source's name is what waits, until the move.
    const EntryState movedWithMark{Kind::Move, false, Mark::Own, Target::New, Waiting::None, false};
    const EntryState movedNoMark{Kind::Move, true, Mark::Gone, Target::New, Waiting::None, false};
    const EntryState toMoveWithMark{Kind::Move, true, Mark::Own, Target::Before, Waiting::Own, false};
    const EntryState toMoveNoMark{Kind::Move, true, Mark::Gone, Target::Other, Waiting::Own, false};
    const EntryState sourceTaken{Kind::Move, true, Mark::Own, Target::Other, Waiting::Other, false};
    struct Row
    {
        const char* what;
        bool withStep;
        std::vector<EntryState> entries;
        Way way;
        Why why;
    };
    const Row rows[] = {
        {"every kept copy removed, new files waiting",
         false,
         {replacedNoCopy, waitingNoCopy, madeNoMark},
         Way::Forward,
         Why::None},
        {"every mark gone, with a closing step",
         true,
         {replacedNoCopy, waitingNoCopy},
         Way::Keep,
         Why::NoWayOut},
        {"a waiting new file of another user's",
         false,
         {replacedNoCopy, waitingStrangers},
         Way::Keep,
         Why::NoWayOut},
        {"a waiting new file changed since",
         false,
         {replacedNoCopy, waitingChanged},
         Way::Keep,
         Why::NoWayOut},
        {"every mark there", false, {replacedWithCopy, waitingChanged}, Way::Back, Why::None},
        {"every target new, the tidying cut short",
         false,
         {replacedNoCopy, replacedWithCopy},
         Way::Forward,
         Why::None},
        {"a file written in place torn, its copy there",
         false,
         {tornWithCopy, replacedWithCopy},
         Way::Back,
         Why::None},
        {"a file written in place torn, its copy gone, its new file waiting",
         false,
         {tornNoCopy, replacedWithCopy},
         Way::Forward,
         Why::None},
        {"a file written in place torn, its copy and its new file gone",
         false,
         {tornAlone, replacedWithCopy},
         Way::Keep,
         Why::NoWayOut},
        {"one file moved, the next not yet", false, {movedWithMark, toMoveWithMark}, Way::Back, Why::None},
        {"a file moved, its mark gone, the next still under its own name",
         false,
         {movedNoMark, toMoveNoMark},
         Way::Forward,
         Why::None},
        {"a moved file's own name taken by another file since",
         false,
         {sourceTaken, movedWithMark},
         Way::Keep,
         Why::ChangedSince},
        {"files written in place, the tidying cut short after a copy went",
         false,
         {writtenNoCopy, writtenWithCopy},
         Way::Forward,
         Why::None},
    };
    for (const Row& row : rows) {
        ChangeCase c;
        c.ready = true;
        c.withStep = row.withStep;
        c.step = row.withStep ? Step::NotCommitted : Step::None;
        c.entries = row.entries;
        const RecoveryDecision d = Decide(c);
        EXPECT_EQ(d.way, row.way) << row.what << ": " << Describe(c, d);
        EXPECT_EQ(d.why, row.why) << row.what << ": " << Describe(c, d);
        EXPECT_FALSE(d.asItWas && d.way != Way::Back) << row.what;
    }
}

} // namespace
