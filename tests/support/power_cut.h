#pragma once

// A power cut in the middle of a change, as a database's test suite makes one: a kill
// keeps everything a process wrote, a power cut only what was synced. Record runs a
// change with the test executable standing in for the libc calls that sync, rename,
// link, remove, make folders and truncate (SQLite's too, since the executable exports
// them), and at each such call ("a point") it notes what is on the disk under a few
// folders and what of it a sync made durable. StatesOf then builds every disk state a
// file system keeping only synced bytes and names could leave at each point, and
// Materialize writes one back in place, for the next start to recover from. The points
// the change passes through its layer (a TestChangeFiles) are noted too, so that a sync is
// known by where in the change it comes, and a failure can be forced at one of them.

#include "support/change_points.h"

#include <functional>
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace power_cut {

// Whether this build runs under the address sanitizer, which makes every state several
// times slower to start on: a test with many cases of one path may sample them there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderSanitizers = true;
#else
constexpr bool kUnderSanitizers = false;
#endif
#else
constexpr bool kUnderSanitizers = false;
#endif

// Whose a file or folder is: its owner, group and permissions, and the owner a kept copy
// notes for an undo (an extended attribute), all kept in its inode. A change of them is
// durable only by a sync of the file itself with fsync: fdatasync and a sync of the
// folder holding it may leave them as they were, the conservative reading of what a
// file system promises.
struct Meta
{
    quint32 user = 0, group = 0, mode = 0;
    QByteArray note; // "" for none
    bool operator==(const Meta&) const = default;
};

// What a folder holds (name -> object), a file's bytes (a key into the recording's
// contents) and whose each is, by object: a file or folder as long as it lives, whatever
// its names.
struct View
{
    QMap<quint64, QMap<QString, quint64>> listings;
    QMap<quint64, QByteArray> bytes;
    QMap<quint64, Meta> meta;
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
    QString checkpoint;   // the change layer's last point passed before it ("ready"), "" for none
    QString nameChange;   // the last change of a name before it ("before rename of /x/a.new over /x/a")
};

// A point of the change layer's own (ChangeFiles::PassPoint) passed while recording.
struct Checkpoint
{
    int point = 0; // the recording's point taken last before it (-1: none yet)
    QString name;  // "ready", "renamed a.txt"
};

struct Recording
{
    QStringList roots; // absolute, without a trailing "/"
    QList<quint64> rootObjects;
    QMap<quint64, Object> objects;
    QHash<QByteArray, QByteArray> contents; // bytes by key
    QList<Point> points;                    // the last is "at the end"
    QList<Sync> syncs;                      // in the order they were made
    QList<Checkpoint> checkpoints;          // in the order they were passed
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
        Meta meta;
    };
    QString about; // "at point 37 (before fsync of /x/Data), lost: the replacement of /x/Data/T"
    QMap<QString, Entry> entries;
    // Bytes of a write kept in part, which the recording never saw whole: by key.
    QHash<QByteArray, QByteArray> partial;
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
// files, when given, is the layer change works through: its points are noted, and with
// failAt >= 0 the point of that index (counting from 0 the points the change passes)
// raises a failure, as an error of the system would there.
Recording Record(const QStringList& roots, const std::function<void()>& change, int dropSync = -1,
                 int failAt = -1, TestChangeFiles* files = nullptr);
// The same in a child process, so that no SQLite connection of this one is used on both
// sides of a fork; the recording comes back through a file.
Recording RecordInChild(const QStringList& roots, const std::function<void()>& change, int dropSync = -1,
                        int failAt = -1, TestChangeFiles* files = nullptr);

// Up to this many unsynced differences at a point, every combination of them lost and
// kept is built; beyond it, a sample (see StatesOf).
constexpr int kEveryCombinationUpTo = 8;
// The same for an audit of syncs, which cuts the command once for every sync: fewer
// states can only make a needed sync look unneeded (and the audit fail), never an
// unneeded one look needed.
constexpr int kAuditCombinationsUpTo = 4;

// Every distinct state the recording's points can leave. At a point each unsynced
// difference (a name added, removed or replaced in a folder, a file's unsynced bytes) may
// be lost or kept, each independently: a sync makes what it syncs durable whatever comes
// after it, and what no sync covered may be lost whatever was kept. Unsynced bytes may
// also be kept in part, as a write the disk got only partly: the new bytes up to one byte
// past what the durable ones share with them, or up to half of the rest, over the durable
// bytes (an append cut after one byte or halfway; a rewrite half done); a write at the end
// (an append, a record over a torn tail) also up to three bytes and up to all but its last
// byte, so that every record appended to a journal is seen torn anywhere in it. Whose a
// file is (see Meta) may be kept as before or after, as a difference of its own. With at most
// everyCombinationUpTo differences every combination is built (each partial write too,
// where that stays within 2^everyCombinationUpTo states; else each partial write with every
// other difference lost or kept); with more, every difference lost, every one kept, each
// one alone lost, each one alone kept, and each partial write with the rest all lost or
// all kept.
std::vector<DiskState> StatesOf(const Recording& recording, int everyCombinationUpTo = kEveryCombinationUpTo);
// The states of one point alone, the same state possibly more than once.
std::vector<DiskState> StatesAt(const Recording& recording, int point,
                                int everyCombinationUpTo = kEveryCombinationUpTo);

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
// before or wholly after (the files change_points compares, the working filters), files is
// the layer change and start work through (none: no point of theirs is seen).
struct Command
{
    QStringList roots;
    std::function<void()> reset, change, start;
    std::function<change_points::State()> now;
    QString journalName = QStringLiteral("trellisgram.journal");
    TestChangeFiles* files = nullptr;
};

struct Outcome
{
    int states = 0;            // the states the command itself can leave that were started on
    int recoveryStates = 0;    // the states a power cut amid a recovering start can leave, started on again
    int undoStates = 0;        // the states a power cut amid a failing command's undo can leave
    QStringList undoneAfter;   // the points the command was made to fail at: "renamed a.txt", "closing step"
    QStringList partialWrites; // the states with a write kept in part, as described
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

// How far CutPowerEverywhere reaches: the states the command leaves alone, or those too
// of a power cut amid the start that recovers from one of them, and amid the undoing of
// the command made to fail once its change is ready.
enum class Reach
{
    TheCommand,
    Everything,
};

// Records the command, and for every state it can leave after a power cut: materializes
// it, runs the start and requires the state from before the command or the one after it
// whole, no scratch file (".trellis-save-", ".trellis-kept-", ".trellis-stage-", a
// "-journal" of a scratch database or of none) and no change journal left in any root,
// and a start that raised nothing. A database now leaves out of its files is compared by
// its rows, and its rollback journal goes with it.
// Reaching everything, the start on each state is recorded too, and every state a power
// cut amid it can leave is started on again with the same requirement. And the command
// runs again made to fail at its first point after "ready" and at its last before "done"
// (when it passes them), so that it undoes the change itself: it must leave the state
// from before it, and every state a power cut amid that undoing can leave, and amid the
// start recovering from one of those, must start into the state from before it.
// With dropSync >= 0 the command runs with that sync made a no-op (see Record).
Outcome CutPowerEverywhere(const Command& command, int dropSync = -1, Reach reach = Reach::Everything,
                           int everyCombinationUpTo = kEveryCombinationUpTo);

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
    // What it syncs, relative to the named roots, and where in the change:
    // "program/ (folder) at \"closing step\" after rename of program/step.id.trellis-save-?????? over
    // program/step.id"
    QString what;
    QString who;         // "program", "SQLite", or the file of the library that called it
    bool judged = false; // false: not dropped (out of the range asked for), or out of the roots
    bool needed = false;
    QString because; // what broke without it, or why it was not judged
};

struct SyncAudit
{
    QList<SyncNeed> syncs; // every sync of the command, in order
    // The command's own, a run with every sync that some state fails or that breaks a
    // rule, or a run that synced otherwise than the first.
    QString error;
};

// Audits the syncs of index from .. to (every sync when to < 0). rootNames name the
// command's roots in the descriptions ("program", "outside"); an empty name leaves the
// paths under that root bare. A sync can only be needed against a whole command: the
// command with every sync is cut first, over the same states, and when a state fails or a
// rule is broken the audit says so and judges nothing.
SyncAudit AuditSyncs(const Command& command, const QStringList& rootNames, int from = 0, int to = -1);

// "sync 7 of Data/ (folder), program: needed (at point 12 ...)", one line a sync.
QStringList Lines(const SyncAudit& audit);
// The judged syncs of the program's own that no state needed, by what they sync and
// where: "Data/ (folder) at \"ready\" after rename of Data/T.new over Data/T".
QStringList UnneededSyncsOfTheProgram(const SyncAudit& audit);
// Prints every sync with its verdict, and fails the test when the audit ran otherwise,
// judged no sync of the program's, or found one of the program's no state needed other
// than those of notChangeLayer (syncs a test's own stand-in for a database step makes,
// named as UnneededSyncsOfTheProgram names them).
void ExpectEverySyncOfTheProgramNeeded(const SyncAudit& audit, const QStringList& notChangeLayer = {});

} // namespace power_cut
