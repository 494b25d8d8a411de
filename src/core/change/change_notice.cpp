/*
 * Turns the outcome of a start's recovery of a cut-short change of several files into the text
 * shown to the user. RecoveryNotice chooses by the decision: Wait for a change left to a later
 * start, Kept for one that stays with its record, and otherwise texts for a change finished
 * forward, committed, damaged but harmless, never begun, or undone. Compared and Markless describe
 * each target in turn; they rely on states, f.targets and f.marks sharing one index that skips
 * Stage entries, with entryOf mapping that index back to the journal entry. WhatToDoWithKept adds
 * the user's instructions to every kept text.
 */
#include "change/change_notice.h"

#include "platform/conversions.h"

namespace {

using Way = RecoveryDecision::Way;
using Why = RecoveryDecision::Why;
using Mark = EntryState::Mark;
using Target = EntryState::Target;

QString Waiting(const ChangeJournal& j, const QString& journal, const QString& what, const QString& todo)
{
    return QStringLiteral(
               "A change of several files (%1) was cut short, and the program cannot finish it now: %2\n"
               "No file was lost: the record of the change stays in %3 with every file it names, and "
               "a later start finishes the change. %4Until then no other change of several files can "
               "begin; everything else works.")
        .arg(AboutOf(j), what, journal, todo.isEmpty() ? QString() : todo + QLatin1Char(' '));
}

// How each target with its copy from before the change stands beside that copy.
QStringList Compared(const ChangeJournal& j, const std::vector<EntryState>& states, const NoticeFacts& f,
                     const std::vector<int>& entryOf)
{
    // One line per target worth telling. Unreadable targets are listed whatever their mark.
    // Targets without their own mark are skipped here, since Markless covers them.
    QStringList lines;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const EntryState& s = states[i];
        const QString& target = f.targets[i];
        if (s.unreadable) {
            lines << QStringLiteral("%1: cannot be read now.").arg(target);
            continue;
        }
        if (s.mark != Mark::Own)
            continue;
        // entryOf[i] is the journal entry of the i-th non-Stage target, so this must use entryOf
        // and not i itself.
        const ChangeJournal::Entry& e = j.entries[std::size_t(entryOf[i])];
        // Whether it holds what the change wrote, where the record tells (its ready
        // record carries the new file's digest).
        const bool known = e.Writes() && !e.fresh.isEmpty();
        // A Move whose target already holds the moved file. The source's full path is the target's
        // folder prefix plus the source name: target "/p/a.txt", name "a.txt" and source "b.txt"
        // give "/p/b.txt".
        if (e.kind == ChangeJournal::Entry::Kind::Move && s.target == Target::New) {
            // Its way back is a rename, which only a free name takes.
            const QString source = target.left(target.size() - e.name.size()) + e.source;
            // An earlier move of the same change took this target's old file away, so that file
            // now lies under the earlier move's name, not as a mark. Both renames must be done in
            // this order, because the first one frees the name the second needs.
            if (const int k = j.FreedBefore(std::size_t(entryOf[i])); k >= 0) {
                const QString away =
                    target.left(target.size() - e.name.size()) + j.entries[std::size_t(k)].name;
                lines << QStringLiteral(
                             "%1: holds the file %2, moved here by the change; the file from before "
                             "the change was moved to %3. To have both as they were, rename %1 "
                             "back to %2, then %3 to %1.")
                             .arg(target, source, away);
                continue;
            }
            // With an old file, its kept copy is the mark beside it. The user is told to rename
            // the target back first, before putting the copy in place.
            lines << (s.old ? QStringLiteral("%1: holds the file %3, moved here by the change; the file from "
                                             "before the change is %2 beside it. To have both as they were, "
                                             "rename %1 back to %3 first.")
                                  .arg(target, f.marks[i], source)
                            : QStringLiteral(
                                  "%1: holds the file %2, moved here by the change (there was no "
                                  "such file before it). To have it as it was, rename it back to %2.")
                                  .arg(target, source));
            continue;
        }
        if (e.kind == ChangeJournal::Entry::Kind::Move && s.target != Target::Before) {
            // Where the record cannot tell (its digests damaged) or the file is not there yet:
            // what the change moves, so that every file can be found by its name.
            const QString source = target.left(target.size() - e.name.size()) + e.source;
            if (const int k = j.FreedBefore(std::size_t(entryOf[i])); k >= 0)
                lines << QStringLiteral("%1: the change moves %2 here, and the file that was here to %3.")
                             .arg(target, source,
                                  target.left(target.size() - e.name.size()) +
                                      j.entries[std::size_t(k)].name);
            else if (s.old)
                lines << QStringLiteral("%1: the change moves %2 here; the file from before the change is %3 "
                                        "beside it.")
                             .arg(target, source, f.marks[i]);
            else
                lines << QStringLiteral("%1: the change moves %2 here (there was no such file before it).")
                             .arg(target, source);
            continue;
        }
        // Non-Move targets, and Moves whose target is still as before. Without an old file, a
        // target is reported as made by the change unless a recorded digest shows it holds
        // something else. When known is false (no digest, or a kind that writes nothing), the
        // target is taken as the change's.
        if (s.target == Target::Before)
            lines << QStringLiteral("%1: as it was before the change.").arg(target);
        else if (s.old && s.target == Target::New)
            lines << QStringLiteral("%1: holds the change's new file; the file from before the change is %2 "
                                    "beside it.")
                         .arg(target, f.marks[i]);
        else if (s.old)
            lines << QStringLiteral("%1: changed; the file from before the change is %2 beside it.")
                         .arg(target, f.marks[i]);
        else if (!known || s.target == Target::New)
            lines << QStringLiteral("%1: made by the change (there was no such file before it).").arg(target);
        else
            lines << QStringLiteral("%1: there was no such file before the change, and it holds something "
                                    "else than the change wrote.")
                         .arg(target);
    }
    return lines;
}

// How each target without its copy from before the change stands, where that is not
// checked otherwise.
QStringList Markless(const std::vector<EntryState>& states, const NoticeFacts& f)
{
    // Lists targets whose own mark is gone and that are not as before. Targets still as before
    // need no line, since nothing of theirs was lost.
    QStringList lines;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const EntryState& s = states[i];
        if (s.mark == Mark::Own || s.target == Target::Before)
            continue;
        lines << (s.target == Target::New
                      ? QStringLiteral("%1: holds the change's new file, and its copy from "
                                       "before the change is gone.")
                      : QStringLiteral("%1: its copy from before the change is gone, and it "
                                       "does not hold the change's new file."))
                     .arg(f.targets[i]);
    }
    return lines;
}

// What the user can do with the files of a change that stays, and what removing the
// record does.
QString WhatToDoWithKept(const QStringList& leftNew)
{
    // Closing instructions shared by every kept text. The files the change wrote but never put in
    // place are listed only when there are some.
    QString text = QStringLiteral(
        "To have a file as it was before the change, put its copy in its place (rename the copy to the "
        "file's name). The files of one change belong together: do so for every file that is not as it "
        "was, or for none.");
    if (!leftNew.isEmpty())
        text += QStringLiteral("\nFiles the change wrote and never put in place (remove them once you no "
                               "longer need them):\n") +
                leftNew.join(QLatin1Char('\n'));
    text += QStringLiteral("\nUntil the record is moved out of the program folder no other change of several "
                           "files can begin; everything else works. Moving it changes no file: the copies "
                           "stay until you remove them.");
    return text;
}

// Which case is told first matters: a finish that stopped partway wins over the decision's reason.
// ChangedSince and NoWayOut each have their own text. Every other reason is told as a damaged
// record.
QString Kept(const ChangeJournal& j, const RecoveryDecision& d, const std::vector<EntryState>& states,
             const NoticeFacts& f, const std::vector<int>& entryOf)
{
    const QString about = AboutOf(j);
    const QStringList compared = Compared(j, states, f, entryOf);
    const QString todo = WhatToDoWithKept(f.leftNew);
    // The start began finishing and stopped at a file something else had changed. Every target is
    // described, with or without its mark.
    if (!f.stopped.isEmpty())
        return QStringLiteral(
                   "A change of several files (%1) was cut short, and while the start finished it "
                   "%2 changed (something else wrote it meanwhile), so the start stopped there and "
                   "changes no more files by it. Its record %3 stays, and so does every copy and "
                   "new file it names.\nHow each file stood when the start looked:\n%4\n")
                   .arg(about, f.stopped, f.journal,
                        (compared + Markless(states, f)).join(QLatin1Char('\n'))) +
               todo;
    switch (d.why) {
    case Why::ChangedSince:
        return QStringLiteral(
                   "A change of several files (%1) was cut short before it was complete, but a file it names "
                   "was changed afterwards by something else (another program, or a later save, if its "
                   "record %2 was brought back by a backup or a sync tool). Undoing the change now would "
                   "leave the files mixed, so the program has changed no file by it: the record stays, and "
                   "so does every copy of a file from before the change, beside its file under a name with "
                   "\".trellis-kept-\".\nWhat it names, compared with those copies:\n%3\n")
                   .arg(about, f.journal, compared.join(QLatin1Char('\n'))) +
               todo;
    // Here some target has already lost its kept copy, so the Markless lines are added to the
    // comparison.
    case Why::NoWayOut:
        return QStringLiteral("A change of several files (%1) was cut short while it put its files in place, "
                              "and the copy from before it of a file it had already replaced is gone "
                              "(removed by something else), so it can be neither undone nor finished whole: "
                              "the program has changed no file by it. Its record %2 stays, and so does every "
                              "copy and new file it names.\nHow each file stands:\n%3\n")
                   .arg(about, f.journal, (compared + Markless(states, f)).join(QLatin1Char('\n'))) +
               todo;
    // The reason is f.problem, the text Read gave, except for a record that claims the change had
    // not begun while a named file changed.
    default: {
        const QString why =
            d.why == Why::NotBegunButChanged
                ? QStringLiteral("It says the change had not begun, but a file it names has changed.")
                : f.problem;
        QString text =
            QStringLiteral("A change of several files (%1) was cut short, and its record %2 is damaged. %3\n"
                           "The program cannot tell from it how far the change went, so it has changed no "
                           "file by it: the record stays, and so does every copy of a file from before the "
                           "change, beside its file under a name with \".trellis-kept-\".")
                .arg(about, f.journal, why);
        // compared is empty when no target has its own mark and none is unreadable; the comparison
        // heading is then left out.
        if (!compared.isEmpty())
            text += QStringLiteral("\nWhat it names, compared with those copies:\n") + compared.join('\n');
        return text + QLatin1Char('\n') + todo;
    }
    }
}

// Checked in this order: an unreachable folder, a database step whose outcome cannot be told, a
// folder that cannot be written, and then any other file that cannot be changed now.
QString Wait(const ChangeJournal& j, const RecoveryDecision& d, const NoticeFacts& f)
{
    if (d.why == Why::Unreachable)
        return Waiting(
            j, f.journal, QStringLiteral("the folder %1 cannot be reached.\n%2").arg(f.waitFor, f.problem),
            QStringLiteral("Make it reachable again (plug in its disk), then start the program again."));
    if (d.why == Why::StepUnknown)
        return Waiting(j, f.journal, QStringLiteral("whether it was made cannot be told.\n%1").arg(f.problem),
                       QString());
    if (!f.unwritableFolder.isEmpty())
        return Waiting(j, f.journal,
                       QStringLiteral("the folder %1 cannot be written.\n%2")
                           .arg(f.unwritableFolder, f.unwritableReason),
                       MakeWritable(f.unwritableFolder));
    return Waiting(j, f.journal, QStringLiteral("a file of it cannot be changed now.\n%1").arg(f.problem),
                   QString());
}

} // namespace

// An empty result, from an empty or unreadable description, gets a phrase of its own, so no
// message shows empty parentheses.
QString AboutOf(const ChangeJournal& j)
{
    const QString about = OneLine(j.about, 300);
    return about.isEmpty() ? QStringLiteral("its description cannot be read") : about;
}

QString MakeWritable(const QString& folder)
{
    return QStringLiteral("Make %1 writable again (or the disk it is on), then start the program again.")
        .arg(folder);
}

// Returns an empty string when there is nothing to tell, for example a committed change with no
// tidy notes.
QString RecoveryNotice(const ChangeJournal& j, const RecoveryDecision& d,
                       const std::vector<EntryState>& states, const NoticeFacts& f)
{
    // states has no entry for Stage entries, so this maps positions back to them. Entries [Stage,
    // Replace, Move] give entryOf [1, 2].
    std::vector<int> entryOf;
    for (std::size_t i = 0; i < j.entries.size(); ++i)
        if (j.entries[i].kind != ChangeJournal::Entry::Kind::Stage)
            entryOf.push_back(int(i));
    const QString about = AboutOf(j);
    const QString notes = f.tidyNotes.join(QLatin1Char('\n'));
    QString gone;
    // These sentences are added only to the texts of a change that did not happen or was undone;
    // the other texts leave them out.
    for (const QString& folder : f.foldersGone)
        gone += QStringLiteral(" The folder %1 it had made is removed.").arg(folder);
    // Wait comes first: a change left for a later start gets no other text. A stopped finish is
    // told as kept even when the decision was to go forward or back.
    if (d.way == Way::Wait)
        return Wait(j, d, f);
    if (d.way == Way::Keep || !f.stopped.isEmpty())
        return Kept(j, d, states, f, entryOf);
    // A forward finish that is not silent means a kept copy was lost, so the user is told why the
    // change was finished instead of undone.
    if (d.way == Way::Forward && !d.silent) {
        QString text =
            QStringLiteral("A change of several files (%1) was cut short while it put its files in "
                           "place, and the copy from before it of a file it names is gone, so it "
                           "could not be undone whole. The start has finished it instead: every "
                           "file it names holds the change's new file.")
                .arg(about);
        return notes.isEmpty() ? text : text + QLatin1Char('\n') + notes;
    }
    // Once committed, nothing was undone, so only the tidying's own notes are worth telling.
    if (d.end == ChangeEnd::Committed)
        return notes;
    // From here, a record that failed Read but was decided safe to remove, because its targets
    // matched their copies.
    if (!f.problem.isEmpty()) {
        // A damaged record whose files all hold what they held before.
        if (d.marked == 0)
            return QStringLiteral(
                       "The record %1 of a change of several files (%2) was damaged, and no copy "
                       "that change made of a file is left, so it could act on nothing; the record "
                       "is removed.")
                .arg(f.journal, about);
        return QStringLiteral(
                   "A change of several files (%1) was cut short before it changed any file, and its "
                   "record was damaged afterwards. %2 (each was compared with its copy), so the "
                   "change did not happen; its record and copies are removed.")
            .arg(about, d.asItWas
                            ? QStringLiteral("Every file it names holds what it held before it")
                            : QStringLiteral("Every file whose copy from before it was there holds what "
                                             "it held before it"));
    }
    // Without its ready record the change never touched a target. asItWas tells whether every
    // named file could be confirmed as before.
    if (!j.ready) {
        QString text = QStringLiteral("A change of several files (%1) was cut short before it changed any "
                                      "file, so it did not happen")
                           .arg(about);
        text +=
            d.asItWas ? QStringLiteral(": every file it names is as it was before it.") : QStringLiteral(".");
        return text + gone;
    }
    // Undone.
    if (d.way == Way::Back && d.marked == 0 && notes.isEmpty())
        return QStringLiteral(
                   "A change of several files (%1) was cut short before it was complete; no file it "
                   "names was still its own to put back, so its record is removed and the start "
                   "has changed no file by it.")
            .arg(about);
    const QString cut =
        QStringLiteral("A change of several files (%1) was cut short before it was complete (the "
                       "program was ended by force, or the power went), so it has been undone")
            .arg(about);
    // Markless lines are only wanted when the change was undone. In any other way they would
    // describe files the start did not try to put back.
    const QStringList markless = d.way == Way::Back ? Markless(states, f) : QStringList();
    // The texts are chosen from most to least complete. With no notes, asItWas gives the plain
    // undone text, and no markless lines give a bare ending. Otherwise the markless lines are
    // listed, and any tidy note brings the "not every file" text that lists both.
    if (notes.isEmpty() && d.asItWas)
        return cut + QStringLiteral(": every file is as it was before it.") + gone;
    if (notes.isEmpty() && markless.isEmpty())
        return cut + QStringLiteral(".") + gone;
    if (notes.isEmpty())
        return cut +
               QStringLiteral(
                   ": every file whose copy from before it was there is as it was before it. Of the "
                   "others:\n") +
               markless.join(QLatin1Char('\n'));
    return cut + QStringLiteral(", but not every file could be put back:\n") +
           (f.tidyNotes + markless).join(QLatin1Char('\n'));
}
