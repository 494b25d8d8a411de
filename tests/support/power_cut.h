#pragma once

// A power cut in the middle of a change, as a database's test suite makes one: a kill
// keeps everything a process wrote, a power cut only what was synced. Record runs a
// change with the test executable standing in for the libc calls that sync, rename,
// link, remove, make folders and truncate (SQLite's too, since the executable exports
// them), and at each such call ("a point") it notes what is on the disk under a few
// folders and what of it a sync made durable. StatesOf then builds every disk state a
// file system keeping only synced bytes and names could leave at each point, and
// Materialize writes one back in place, for the next start to recover from.

#include "support/change_points.h"

#include <functional>
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace power_cut {

// What a folder holds (name -> object) and a file's bytes (a key into the recording's
// contents), by object: a file or folder as long as it lives, whatever its names.
struct View
{
    QMap<quint64, QMap<QString, quint64>> listings;
    QMap<quint64, QByteArray> bytes;
};

struct Point
{
    QString what;    // "before fsync of /x/Data", "at the end"
    QString renamed; // a rename's source, when the point is a rename
    QString synced;  // the file or folder a sync syncs, when the point is a sync
    View current;    // what a kill would leave
    View durable;    // what a power cut leaving nothing unsynced would leave
};

struct Object
{
    bool folder = false;
    quint32 mode = 0600;
};

// One fsync or fdatasync the change made while recorded, the program's or a library's.
struct Sync
{
    int point = 0;        // the point taken just before it
    QString path;         // what it synced, absolute
    bool folder = false;  // a folder's names rather than a file's bytes
    QString caller;       // the file of the code that called it: the test executable, libsqlite3...
    bool dropped = false; // made a no-op that made nothing durable
};

struct Recording
{
    QStringList roots; // absolute, without a trailing "/"
    QList<quint64> rootObjects;
    QMap<quint64, Object> objects;
    QHash<QByteArray, QByteArray> contents; // bytes by key
    QList<Point> points;                    // the last is "at the end"
    QList<Sync> syncs;                      // in the order they were made
    QString error;                          // what the change raised, if anything
};

// One disk state a power cut could leave: every file and folder under the roots by
// absolute path. Names of one object are hard links of one file.
struct DiskState
{
    struct Entry
    {
        quint64 object = 0;
        bool folder = false;
        QByteArray content; // a key into the recording's contents
    };
    QString about; // "at point 37 (before fsync of /x/Data), lost: the replacement of /x/Data/T"
    QMap<QString, Entry> entries;
};

// While it lives, every fsync and fdatasync of path (absolute, without links; a file or a
// folder) fails with EIO, recorded or not: a disk that cannot make it durable.
class FailingSyncs
{
public:
    explicit FailingSyncs(const QString& path);
    ~FailingSyncs();
    FailingSyncs(const FailingSyncs&) = delete;
    FailingSyncs& operator=(const FailingSyncs&) = delete;

private:
    QString m_path;
};

// Runs change in this process and records it over roots (existing folders). Everything
// under the roots counts as durable when it starts. What change raises is kept as the
// recording's error. With dropSync >= 0 the sync of that index (counting every fsync and
// fdatasync made while recording, SQLite's too) returns 0 without syncing anything: the
// recording takes nothing as durable by it, as a program that left it out would have it.
Recording Record(const QStringList& roots, const std::function<void()>& change, int dropSync = -1);
// The same in a child process, so that no SQLite connection of this one is used on both
// sides of a fork; the recording comes back through a file.
Recording RecordInChild(const QStringList& roots, const std::function<void()>& change, int dropSync = -1);

// Every distinct state the recording's points can leave: with every unsynced difference
// (a name added, removed or replaced in a folder, a file's unsynced bytes) lost, kept, each
// one alone lost and each one alone kept.
std::vector<DiskState> StatesOf(const Recording& recording);
// The states of one point alone, the same state possibly more than once.
std::vector<DiskState> StatesAt(const Recording& recording, int point);

// Empties the roots and writes state back in their place.
void Materialize(const Recording& recording, const DiskState& state);

// What is not durable when the change has ended: "the new name /x/a", "the bytes of /x/b".
QStringList UnsyncedAtEnd(const Recording& recording);
// Every rename of a file whose bytes were not yet synced: "before rename of /x/a.new over
// /x/a".
QStringList RenamesOfUnsyncedBytes(const Recording& recording);

// Every sync of a record of a change journal (a file whose name begins with journalName)
// while a name other than the journal's own is unsynced under the roots: "before fsync of
// /x/trellisgram.journal: the new name /x/a.trellis-save-Q1w2e3".
QStringList RecordsOverUnsyncedNames(const Recording& recording, const QString& journalName);

// A command the power-cut tables run: reset puts the state from before it on the disk,
// change runs it, start is what the next start does, now reads what must be wholly
// before or wholly after (the files change_points compares, the working filters).
struct Command
{
    QStringList roots;
    std::function<void()> reset, change, start;
    std::function<change_points::State()> now;
    QString journalName = QStringLiteral("trellisgram.journal");
};

struct Outcome
{
    int states = 0;
    // Each failing state: its description, then what was wrong.
    QStringList failures;
    QStringList unsyncedAtEnd;
    QStringList renamesOfUnsyncedBytes;
    QStringList recordsOverUnsyncedNames;
    QString error;     // the change's own, uncut
    QList<Sync> syncs; // the recording's, the dropped one marked
    QStringList roots; // the recording's, absolute

    // Whether a state fails or a rule is broken.
    bool Broken() const;
};

// Records the command, and for every state it can leave after a power cut: materializes
// it, runs the start and requires the state from before the command or the one after it
// whole, no scratch file (".trellis-save-", ".trellis-kept-", ".trellis-stage-", a
// "-journal" of a scratch database or of none) and no change journal left in any root,
// and a start that raised nothing. A database now leaves out of its files is compared by
// its rows, and its rollback journal goes with it.
// With dropSync >= 0 the command runs with that sync made a no-op (see Record).
Outcome CutPowerEverywhere(const Command& command, int dropSync = -1);

// "N of M states fail; the first: ...", for a test's failure message.
std::string Summary(const Outcome& outcome);

// Expects an outcome with no failing state, no error of the command's own, and every rule
// kept: nothing unsynced at the end, no rename of unsynced bytes, no record synced over an
// unsynced name.
void ExpectWholeAfterEveryPowerCut(const Outcome& outcome);

// Whether each sync of a command is needed: the command is run again with that sync made
// a no-op, and the sync is needed when a state then fails or a rule (nothing unsynced at
// the end, no rename of unsynced bytes, no record synced over an unsynced name) is
// broken. A sync no state needs costs a command time and buys nothing.
struct SyncNeed
{
    int index = 0;
    QString what;        // "Data/ (folder)", "outside/Saved.pr2 (file)": relative to the named roots
    QString who;         // "program", "SQLite", or the file of the library that called it
    bool judged = false; // false: not dropped (out of the range asked for), or out of the roots
    bool needed = false;
    QString because; // what broke without it, or why it was not judged
};

struct SyncAudit
{
    QList<SyncNeed> syncs; // every sync of the command, in order
    QString error;         // the command's own, or a run that synced otherwise than the first
};

// Audits the syncs of index from .. to (every sync when to < 0). rootNames name the
// command's roots in the descriptions ("program", "outside"); an empty name leaves the
// paths under that root bare.
SyncAudit AuditSyncs(const Command& command, const QStringList& rootNames, int from = 0, int to = -1);

// "sync 7 of Data/ (folder), program: needed (at point 12 ...)", one line a sync.
QStringList Lines(const SyncAudit& audit);
// The judged syncs of the program's own that no state needed: "sync 7 of Data/ (folder),
// no state needed it".
QStringList UnneededSyncsOfTheProgram(const SyncAudit& audit);
// Prints every sync with its verdict, and fails the test when the audit ran otherwise,
// judged no sync of the program's, or found one of the program's no state needed other
// than those of notChangeLayer (syncs a test's own stand-in for a database step makes).
void ExpectEverySyncOfTheProgramNeeded(const SyncAudit& audit, const QStringList& notChangeLayer = {});

} // namespace power_cut
