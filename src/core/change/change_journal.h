#pragma once

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The record of one change of several files: what the start after a kill or a power cut
// needs to undo the change or to remove what it left. Its body is written whole under a
// scratch name, synced and renamed into place before the change makes any file, so a
// journal under its own name is never an empty or half-written one. Records appended
// one at a time extend it:
//   ready: every new file and every mark is on the disk; the targets may change from here
//          (synced)
//   done:  every target changed (a change without a database step commits here); not
//          synced, for the marks' removal that follows is: a ready journal of a change
//          without a step whose own mark is gone and whose every target holds its new
//          file committed as well
//   undone: instead of done, every target is back as it was (synced before the marks
//          go, so a mark found gone afterwards is never taken for a way back lost)
// A change with a database step commits when the step's transaction, which records the
// change's id, commits; after that nothing is undone and the step never runs again.
//
// Beside every target the change makes a mark under the target's kept-copy name before
// any target changes: the old file's kept copy, or an empty file where there was none.
// A journal acts on a target only while its mark is there, and the marks go before the
// journal does, so a journal that comes back later (a restored backup) acts on nothing.
//
// The body and every record carry a check (a SHA-256 digest, each record's bound to the
// body's), so a record that is not exactly what the program wrote is told apart as
// damaged: it never acts. Trust does not come from the record: outside the program
// folder a start acts on a target only where a mark of this user's own lies beside it
// (a stranger who could plant one there could as well replace the file). Every file of the change
// lies in a folder named relative to the program folder (the journal's own folder), so
// a copied or moved program folder undoes or tidies its own change, or by its absolute
// path (a project or filter-set folder of the user's).
struct ChangeJournal
{
    struct Entry
    {
        enum class Kind
        {
            Replace,   // scratch replaces the target
            Remove,    // the target goes
            Stage,     // scratch is a work copy in the program folder (a database the step loads)
            Overwrite, // scratch's bytes are written into the target itself, which keeps its
                       // inode (its owner, group and permissions): a file of another user's
                       // this process may write but could not give back to its owner. Its
                       // mark is always a copy of its own, never a second name, and the
                       // scratch file stays, the way forward, until the change is tidied.
            Move,      // source, a file beside the target, is renamed to the target: no byte
                       // of it written. "ready" records source's digest, by which a start tells
                       // where the file is; its way back is the rename the other way, onto a
                       // free name only. scratch is a second name of the same file (a hard
                       // link, a copy where the disk has none), durable before "ready" and
                       // gone only with the tidying: a disk may keep a rename's new name and
                       // its freed old one apart, and the file must never be left nameless.
        };
        // Whether the entry's target gets a new file (scratch, whose digest "ready" records).
        bool Writes() const { return kind == Kind::Replace || kind == Kind::Overwrite; }
        // Whether "ready" records a digest for it: its new file's, or its source's.
        bool Digested() const { return Writes() || kind == Kind::Move; }
        Kind kind = Kind::Replace;
        QString folder;   // "." or relative to the program folder, or absolute
        QString name;     // the target's file name
        QString scratch;  // a file name beside the target: the new content, or the work copy
        QString mark;     // the target's mark, a file name beside it; "" for Stage
        bool old = false; // the target had a file: the mark is its kept copy, else it is empty
        QByteArray fresh; // from the ready record: the new content's digest (Move: the source's)
        QString source;   // Move: the file name beside the target that is renamed to it
    };

    QByteArray id;        // 32 hex digits, also recorded by the step's transaction
    QByteArray bodyCheck; // the body's check, which every record is bound to
    QString about;        // what the change is, in the user's words
    QStringList folders;  // folders the change makes (removed again when it is undone)
    std::vector<Entry> entries;
    QString stepKind; // the closing database step, empty for none

    bool ready = false;
    bool done = false;
    // Every target was put back as it was before (synced before any mark goes): what is
    // left is only the tidying.
    bool undone = false;
    // After Read: the last record was torn by a power cut amid its append (bytes after
    // the last whole record, without the line's end): that record was never relied on.
    bool tornTail = false;
    // After Read: how many of its bytes are whole records; a record appended to it goes
    // there, over a torn tail, which would otherwise run into it.
    qsizetype wholeSize = 0;

    // The most entries and made folders a change has; a writer never goes beyond what a
    // reader takes.
    static constexpr std::size_t kMostEntries = 64;
    static constexpr qsizetype kMostFolders = 8;

    // The earlier move whose source is entry i's target, or -1: a move can take a name
    // that an earlier move of the same change frees (a file that leaves its name as another
    // comes to it), which then counts as free before the change for entry i.
    int FreedBefore(std::size_t i) const;

    // The body with its check (sets bodyCheck).
    QByteArray BodyBytes();
    QByteArray ReadyRecord() const;
    QByteArray DoneRecord() const;
    QByteArray UndoneRecord() const;

    enum class ReadResult
    {
        Usable,
        // Not exactly what the program wrote (cut, changed, a record whose check does not
        // fit): nothing of it may act. *journal holds what the body says, as far as it
        // reads, so the start can name the files it may concern.
        Damaged,
        // Whole, but not a record this program writes or can finish (another program's,
        // an earlier version's, one naming files the program never names).
        Refused,
    };
    // Reads bytes written by the calls above and checks every entry: the folders are
    // clean relative or absolute paths, every scratch file and mark carries the program's
    // scratch name of its own kind for its target, a Stage entry lies in the program
    // folder, and a Move's source is a plain name beside its target that is no scratch
    // name of the program's, the source of no other entry and the target of none; a
    // target named as an earlier move's source is a later move's, with no file kept (the
    // name counts as free). Only the last record may be torn (an append a power cut cut short, which nothing
    // relied on); any other flaw makes the whole record Damaged. earlierKey: the key an earlier version
    // signed its records with, asked for only when the record is one of that version's (empty when there is
    // none). Damaged and Refused: *problem says why.
    static ReadResult Read(const QByteArray& bytes, ChangeJournal* journal, QString* problem,
                           const std::function<QByteArray()>& earlierKey = {});
};
