#include "change/change_decision.h"

#include <algorithm>
#include <unistd.h>

bool EntryState::WayBackGone() const
{
    // A file written in place may have been written, or torn, whatever its bytes: without
    // its mark nothing tells what it held before.
    if (kind == Kind::Overwrite)
        return mark != Mark::Own;
    // A target whose new file still waits beside it was not put in place by the change:
    // it holds the same bytes by chance (another program folder's save of them).
    return mark != Mark::Own && target == Target::New && waiting != Waiting::Own;
}

bool EntryState::CanGoForward() const
{
    if (target == Target::New)
        return true;
    if (unreadable)
        return false;
    if ((kind == Kind::Replace || kind == Kind::Overwrite || kind == Kind::Move) && waiting != Waiting::Own)
        return false;
    // Written in place again from its waiting new file, whatever a cut left in it.
    if (kind == Kind::Overwrite)
        return mark != Mark::Own || target == Target::Before || target == Target::Torn;
    // With its mark the target must be as it was; without it a file from before cannot be
    // checked (its copy is gone, and with it the only way back), but a target that was
    // not there must still not be.
    return mark == Mark::Own ? target == Target::Before : old || target == Target::Before;
}

EntryState StateOf(const ChangeJournal::Entry& e, const ChangeSurvey::EntryLook& look, bool afterAStart)
{
    using Kind = ChangeJournal::Entry::Kind;
    EntryState s;
    s.kind = e.kind;
    s.old = e.old;
    s.unreadable = look.target.is == FileLook::Is::Unreadable || look.mark.is == FileLook::Is::Unreadable ||
                   look.scratch.is == FileLook::Is::Unreadable || look.source.is == FileLook::Is::Unreadable;
    const FileLook& m = look.mark;
    // One holding the change's new bytes beside a target without them is the second name
    // the way forward moves a new file in from: no way back. A running change never made one.
    const bool fresh = afterAStart && e.kind == Kind::Replace && !e.fresh.isEmpty() && m.digest == e.fresh &&
                       look.target.digest != e.fresh;
    if (!fresh && IsOwnMark(m, look.target, look.scratch))
        s.mark = EntryState::Mark::Own;
    const FileLook& t = look.target;
    // A moved file is in its target once its source's name is free: both names holding its
    // bytes is a copy something else made, not the move (a rename leaves one name).
    // A source name still naming the target's file is what a power cut left of the rename.
    const bool isNew = e.kind == Kind::Move
                           ? t.Regular() && !e.fresh.isEmpty() && t.digest == e.fresh &&
                                 (look.source.is == FileLook::Is::Missing || look.source.SameFile(t))
                       : e.Writes() ? t.Regular() && !e.fresh.isEmpty() && t.digest == e.fresh
                                    : t.is == FileLook::Is::Missing;
    const bool before = e.old ? s.mark == EntryState::Mark::Own && t.Regular() && t.digest == m.digest
                              : t.is == FileLook::Is::Missing;
    // A removal of what was not there holds the same either way: as before.
    const bool removedNothing = e.kind == Kind::Remove && !e.old && isNew;
    if (isNew && !removedNothing)
        s.target = EntryState::Target::New;
    else if (before || removedNothing)
        s.target = EntryState::Target::Before;
    else if (e.old && (e.kind == Kind::Replace || e.kind == Kind::Move) && t.is == FileLook::Is::Missing)
        s.target = EntryState::Target::Missing;
    else if (e.kind == Kind::Overwrite && s.mark == EntryState::Mark::Own && t.Regular())
        s.target = EntryState::Target::Torn;
    else
        s.target = EntryState::Target::Other;
    // A move's file waits under its own name: the user's file, of the user's own (a move
    // keeps its owner, so another user's file is never one this change moves in).
    // Its second name (scratch) stands for it where a power cut lost the source's name.
    if (e.kind == Kind::Move) {
        const auto own = [&e](const FileLook& n) {
            return n.Regular() && n.owner == ::geteuid() && !e.fresh.isEmpty() && n.digest == e.fresh;
        };
        if (look.source.is != FileLook::Is::Missing && !look.source.SameFile(t))
            s.waiting = own(look.source) ? EntryState::Waiting::Own : EntryState::Waiting::Other;
        else if (!isNew && look.scratch.is != FileLook::Is::Missing)
            s.waiting = own(look.scratch) ? EntryState::Waiting::Own : EntryState::Waiting::Other;
    } else if (e.Writes() && look.scratch.is != FileLook::Is::Missing) {
        const FileLook& n = look.scratch;
        // The change's new file may have been given its target's owner (a program run by
        // root on a user's file); any other user's is not the change's.
        const bool owner = n.owner == ::geteuid() || (::geteuid() == 0 && t.Regular() && n.owner == t.owner);
        s.waiting = n.Regular() && owner && !e.fresh.isEmpty() && n.digest == e.fresh
                        ? EntryState::Waiting::Own
                        : EntryState::Waiting::Other;
    }
    return s;
}

RecoveryDecision Decide(const ChangeCase& c)
{
    using Way = RecoveryDecision::Way;
    using Why = RecoveryDecision::Why;
    using Mark = EntryState::Mark;
    using Target = EntryState::Target;
    using Waiting = EntryState::Waiting;
    RecoveryDecision d;
    const auto& es = c.entries;
    const auto any = [&es](auto p) { return std::any_of(es.cbegin(), es.cend(), p); };
    const auto all = [&es](auto p) { return std::all_of(es.cbegin(), es.cend(), p); };
    d.marked =
        int(std::count_if(es.cbegin(), es.cend(), [](const EntryState& e) { return e.mark == Mark::Own; }));
    const bool everyBefore = all([](const EntryState& e) { return e.target == Target::Before; });
    const auto keep = [&d](Why why) {
        d.way = Way::Keep;
        d.why = why;
        return d;
    };
    const auto wait = [&d](Why why) {
        d.way = Way::Wait;
        d.why = why;
        return d;
    };
    const auto tidy = [&d](ChangeEnd end, bool asItWas) {
        d.way = Way::Tidy;
        d.end = end;
        d.asItWas = asItWas;
        return d;
    };

    if (c.damaged) {
        // Only a whole first part, with every file it names as before where its copy
        // tells and no file already replaced past its way back, leads to a tidying.
        if (!c.bodyWhole || any([](const EntryState& e) {
                return e.unreadable || (e.mark == Mark::Own && e.target != Target::Before) || e.WayBackGone();
            }))
            return keep(Why::Damaged);
        return tidy(ChangeEnd::Untouched, d.marked > 0 && everyBefore);
    }
    if (c.unreachable)
        return wait(Why::Unreachable);
    if (any([](const EntryState& e) { return e.unreadable; }))
        return wait(Why::Unreadable);
    if (c.step == ChangeSurvey::Step::Unknown)
        return wait(Why::StepUnknown);
    if (c.done || c.step == ChangeSurvey::Step::Committed)
        return tidy(ChangeEnd::Committed, false);
    if (!c.ready) {
        // No target was to change yet. That none did is checked, not taken from the record
        // (one that lost its later part reads like this), but for the last kept copy: one a
        // cut stopped while it was made differs from its file as a replaced file would.
        int different = 0, lastMarked = -1, lastDiffering = -1;
        for (std::size_t i = 0; i < es.size(); ++i) {
            if (es[i].mark != Mark::Own)
                continue;
            lastMarked = int(i);
            if (es[i].target != Target::Before) {
                ++different;
                lastDiffering = es[i].old ? int(i) : -2;
            }
        }
        if (different > 1 || (different == 1 && lastDiffering != lastMarked))
            return keep(Why::NotBegunButChanged);
        return tidy(ChangeEnd::Untouched, everyBefore);
    }
    if (c.undone)
        return tidy(ChangeEnd::Undone, everyBefore);
    if (!any([](const EntryState& e) { return e.WayBackGone(); })) {
        // Every target that changed has its way back: undo, unless one holds something
        // else since (undoing the rest would mix the set).
        if (any([](const EntryState& e) { return e.mark == Mark::Own && e.target == Target::Other; }))
            return keep(Why::ChangedSince);
        d.way = Way::Back;
        d.end = ChangeEnd::Undone;
        // Once undone, a target with its mark is as it was; one without only where checked.
        d.asItWas =
            all([](const EntryState& e) { return e.mark == Mark::Own || e.target == Target::Before; });
        return d;
    }
    // The way back is gone for a replaced target: only forward is whole.
    if (!c.withStep && all([](const EntryState& e) { return e.CanGoForward(); })) {
        d.way = Way::Forward;
        d.end = ChangeEnd::Committed;
        // Every target already new: only the tidying was cut short.
        d.silent = all([](const EntryState& e) { return e.target == Target::New; });
        return d;
    }
    // Nothing the change made is left: a record that came back after its change ended
    // (the same command run again since), which acts on nothing.
    if (d.marked == 0 && !c.workCopy && all([](const EntryState& e) { return e.waiting == Waiting::None; })) {
        d.way = Way::Back;
        d.end = ChangeEnd::Undone;
        return d;
    }
    return keep(Why::NoWayOut);
}
