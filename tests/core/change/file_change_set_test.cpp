#include "change/change_journal.h"
#include "change/change_recovery.h"
#include "change/content_digest.h"
#include "change/file_change_set.h"
#include "change/file_replacement.h"
#include "change/scratch_files.h"
#include "platform/errors.h"
#include "support/change_commands.h"
#include "support/change_points.h"
#include "support/power_cut.h"
#include "support/small_file_system.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

using namespace change_points;

const QString kJournalName = change_commands::kGenericJournalName;

// The generic change (change_commands::GenericChange) in a program folder of the test's own.
class FileChangeSetTest : public ::testing::Test, protected change_commands::GenericChange
{
protected:
    void SetUp() override { MakeFolders(); }

    Cuts CutsOf(const QString& root, Disk disk)
    {
        Roots() = {root};
        Cuts c{[this, root] { Reset(root); },
               [this, root] { Change(root); },
               [this, root] { return Now(root); },
               [this, root] { Start(root); },
               root + kJournalName,
               {root, outside}};
        c.disk = disk;
        c.files = &changeFiles;
        return c;
    }

    // The program folder killed at a point of the change (counted from "ready").
    void KillAt(const QString& root, int afterReady)
    {
        Reset(root);
        const QStringList points = PointsOf(changeFiles, [&] { Change(root); });
        Reset(root);
        const int at = int(points.indexOf(QStringLiteral("ready"))) + afterReady;
        ASSERT_EQ(RunCut(changeFiles, [&] { Change(root); }, {{at, Cut::Kill}}), 7)
            << points.value(at).toStdString();
        ASSERT_TRUE(QFileInfo::exists(root + kJournalName));
    }

    // The files of the program folder root alone.
    static std::map<QString, QByteArray> ProgramFiles(const QString& root)
    {
        std::map<QString, QByteArray> files;
        AddFiles(files, QStringLiteral("program"), root);
        return files;
    }

    // A journal's bytes as the program writes them, with its ready record or without.
    static QByteArray JournalBytes(ChangeJournal j, bool ready)
    {
        QByteArray bytes = j.BodyBytes();
        if (ready)
            bytes += j.ReadyRecord();
        return bytes;
    }

    // A folder of the user's beside the program folder, with two files of theirs.
    QString Victim() const
    {
        const QString victim = parent.path() + QStringLiteral("/victim");
        EXPECT_TRUE(QDir().mkpath(victim));
        Write(victim + QStringLiteral("/a.txt"), "the user's a");
        Write(victim + QStringLiteral("/b.txt"), "the user's b");
        return victim;
    }

    static ChangeJournal::Entry Entry(ChangeJournal::Entry::Kind kind, const QString& folder,
                                      const QString& name, const QString& scratch, const QString& mark,
                                      bool old = false, const QByteArray& fresh = {})
    {
        ChangeJournal::Entry e;
        e.kind = kind;
        e.folder = folder;
        e.name = name;
        e.scratch = scratch;
        e.mark = mark;
        e.old = old;
        e.fresh = fresh;
        return e;
    }
};

TEST_F(FileChangeSetTest, ACommittedChangeReplacesEveryFileAndLeavesNothingElse)
{
    Roots() = {program};
    Change(program);
    const State s = Now(program);
    std::map<QString, QByteArray> expected = {
        {"program/a.txt", "new a"},      {"program/sub/b.txt", QByteArray(100000, 'S')},
        {"program/new.txt", "new file"}, {"program/step.txt", "old a marked"},
        {"outside/o.txt", "new o"},      {"program/source.bin", QByteArray(100000, 'S')},
    };
    EXPECT_EQ(s.files, expected) << Differences(s.files, expected);
    EXPECT_EQ(stepRuns, 1);
}

// Kills and failures at every point of the change, of its undoing and of the next
// start's recovery, on every kind of disk: always the whole old state or the whole new
// one, no journal and no scratch file in either folder.
TEST_F(FileChangeSetTest, ACutAtAnyPointEndsWhollyOldOrWhollyNewOnEveryDisk)
{
    for (const Disk disk : kEveryDisk) {
        const QStringList points = CutAtEveryPoint(CutsOf(program, disk));
        EXPECT_EQ(
            points.join(", ").toStdString(),
            "staged step.txt, journal, kept a.txt, kept b.txt, kept new.txt, kept gone.txt, kept o.txt, "
            "prepared a.txt, prepared b.txt, prepared new.txt, prepared o.txt, ready, renamed a.txt, renamed "
            "b.txt, "
            "renamed new.txt, removed gone.txt, renamed o.txt, closing step, done, tidied");
    }
}

// A power cut at any point of the change: every state a disk keeping only synced bytes
// and names can be left in starts into the whole old files or the whole new ones, with
// no scratch file or journal left in either folder, and nothing stays unsynced. Without
// hard links too, where every kept copy is a file of its own whose bytes must be synced.
TEST_F(FileChangeSetTest, APowerCutAtAnyPointEndsWhollyOldOrWhollyNew)
{
    Roots() = {program};
    for (const bool byLink : {true, false}) {
        SCOPED_TRACE(byLink ? "kept copies by hard link" : "kept copies by copy");
        changeFiles.keptCopiesByLink = byLink;
        const power_cut::Outcome o = power_cut::CutPowerEverywhere({{program, outside},
                                                                    [this] { Reset(program); },
                                                                    [this] { Change(program); },
                                                                    [this] { Start(program); },
                                                                    [this] { return Now(program); },
                                                                    kJournalName,
                                                                    &changeFiles});
        power_cut::ExpectWholeAfterEveryPowerCut(o);
    }
}

// A record appended to the journal and cut short by a power cut, the "ready" one or the
// "done" one of a change without a database step, is read as no record: the start
// tidies or undoes the change (tidies it, once a mark is gone and every file is new),
// and every state ends wholly old or wholly new.
TEST_F(FileChangeSetTest, AJournalRecordCutShortEndsWhollyOldOrWhollyNew)
{
    Roots() = {program};
    const power_cut::Outcome o = power_cut::CutPowerEverywhere(
        {{program, outside},
         [this] { Reset(program); },
         [this] {
             FileChangeSet change(program + kJournalName, QStringLiteral("a change without a step"),
                                  changeFiles);
             change.WriteBytes(program + QStringLiteral("a.txt"), "new a");
             change.Remove(program + QStringLiteral("gone.txt"));
             change.WriteBytes(outside + QStringLiteral("o.txt"), "new o");
             (void)change.Commit(Steps());
         },
         [this] { Start(program); },
         [this] { return Now(program); },
         kJournalName,
         &changeFiles},
        -1, power_cut::Reach::TheCommand);
    power_cut::ExpectWholeAfterEveryPowerCut(o);
    // The "ready" record kept in part before its sync, and the "done" one (which has no
    // sync of its own) amid the tidying, each cut after its first byte and halfway.
    int readyTorn = 0, doneTorn = 0;
    const QString journal = QStringLiteral("(before fsync of %1%2), ").arg(program, kJournalName);
    const QString bytes = QStringLiteral("kept in part: the bytes of %1%2 (").arg(program, kJournalName);
    for (const QString& about : o.partialWrites)
        if (about.contains(bytes))
            ++(about.contains(journal) ? readyTorn : doneTorn);
    EXPECT_GE(readyTorn, 2) << o.partialWrites.join("\n").toStdString();
    EXPECT_GE(doneTorn, 2) << o.partialWrites.join("\n").toStdString();
}

// Every sync of the change is one a power cut needs: made a no-op in turn, each leaves
// some state failing or something unsynced. The test's closing step stands in for a
// database transaction: its replacement of step.id syncs the program folder, which the
// tidying syncs again, and step.txt carries the id too, so that one sync is the step's
// to spare, not the change's.
TEST_F(FileChangeSetTest, EverySyncOfTheChangeIsNeededByAPowerCut)
{
    Roots() = {program};
    const power_cut::SyncAudit audit =
        power_cut::AuditSyncs({{program, outside},
                               [this] { Reset(program); },
                               [this] { Change(program); },
                               [this] { Start(program); },
                               [this] { return Now(program); },
                               kJournalName,
                               &changeFiles},
                              {QStringLiteral("program"), QStringLiteral("outside")});
    power_cut::ExpectEverySyncOfTheProgramNeeded(
        audit, {QStringLiteral("program/ (folder), after \"closing step\" and the rename of "
                               "program/step.id.trellis-save-?????? over program/step.id")});
}

// A change whose new files are byte for byte the old ones (a project saved again with
// the same tickets) finishes, on a disk without hard links too: nothing waits for the
// clock or needs a file's times to differ.
TEST_F(FileChangeSetTest, AChangeToTheSameBytesFinishesOnEveryDisk)
{
    for (const bool byLink : {true, false}) {
        changeFiles.keptCopiesByLink = byLink;
        for (int round = 0; round < 2; ++round) {
            FileChangeSet change(program + kJournalName, QStringLiteral("the same again"), changeFiles);
            change.WriteBytes(program + QStringLiteral("a.txt"), "old a");
            change.WriteBytes(outside + QStringLiteral("o.txt"), "old o");
            EXPECT_TRUE(change.Commit(Steps()).isEmpty());
            EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        }
    }
    EXPECT_EQ(Read(program + QStringLiteral("a.txt")), "old a");
}

// The closing step failing: every old file back, the error reaches the caller.
TEST_F(FileChangeSetTest, AFailingClosingStepLeavesEveryOldFile)
{
    const State before = Now(program);
    FileChangeSet change(program + kJournalName, QStringLiteral("a test change"), changeFiles);
    change.WriteBytes(program + QStringLiteral("a.txt"), "new a");
    const QString staged =
        change.StageCopy(program + QStringLiteral("a.txt"), program + QStringLiteral("step.txt"));
    change.SetClosingStep(QStringLiteral("mark"), staged, {});
    EXPECT_THROW(change.Commit(Steps(true)), EFileError);
    EXPECT_TRUE(Now(program) == before);
    EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
}

// Killed once the step committed, then a later edit of what the step wrote: the next
// start only tidies. The step never runs again over the edit, and nothing is undone.
TEST_F(FileChangeSetTest, ACommittedStepIsNeverUndoneOrRunAgain)
{
    Roots() = {program};
    Reset(program);
    const QStringList points = PointsOf(changeFiles, [&] { Change(program); });
    const State changed = Now(program);
    KillAt(program, int(points.indexOf(QStringLiteral("done")) - points.indexOf(QStringLiteral("ready"))));
    Write(program + QStringLiteral("step.txt"), "edited after the change");
    stepRuns = 0;
    EXPECT_TRUE(Start(program).notice.isEmpty());
    EXPECT_EQ(stepRuns, 0);
    EXPECT_EQ(Read(program + QStringLiteral("step.txt")), "edited after the change");
    State now = Now(program);
    now.files[QStringLiteral("program/step.txt")] = changed.files.at(QStringLiteral("program/step.txt"));
    EXPECT_TRUE(now == changed) << Differences(now.files, changed.files);
}

// Journals that name anything but the program's own scratch files beside their targets,
// or that this program cannot finish: refused with a message naming the journal and what
// to do; nothing is touched and the journal stays.
TEST_F(FileChangeSetTest, AJournalNamingWhatTheProgramNeverNamesIsRefusedAndTouchesNothing)
{
    const QString victim = Victim();
    Write(victim + QStringLiteral("/x.db.trellis-stage-AAAAAA"), "the user's look-alike");
    ASSERT_TRUE(QFile::link(victim, program + QStringLiteral("linked")));

    using Kind = ChangeJournal::Entry::Kind;
    const auto made = [&](std::vector<ChangeJournal::Entry> entries, bool ready,
                          const QString& step = QString()) {
        ChangeJournal j;
        j.id = QByteArray(32, 'a');
        j.about = QString(5000, QLatin1Char('x'));
        j.entries = entries;
        j.stepKind = step;
        return JournalBytes(j, ready);
    };
    const QString v = QDir(victim).canonicalPath();
    const QByteArray aDigest = ContentDigest::OfFile(victim + QStringLiteral("/a.txt"));
    const QString scratch = QStringLiteral("a.txt.trellis-save-abc123");
    const QString kept = QStringLiteral("a.txt.trellis-kept-abc123");
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"an earlier format", "trellisgram change 2\nway\tundoing\nend\n"},
        {"a stage outside the program folder",
         made({Entry(Kind::Stage, v, "x.db", "x.db.trellis-stage-AAAAAA", "")}, false,
              QStringLiteral("mark"))},
        {"a replacement by a file of the user's",
         made({Entry(Kind::Replace, v, "a.txt", "b.txt", kept)}, true)},
        {"a target in another folder", made({Entry(Kind::Replace, v, "../a.txt", scratch, kept)}, true)},
        {"a folder through ..", made({Entry(Kind::Replace, "../victim", "a.txt", scratch, kept)}, true)},
        {"an absolute folder through ..",
         made({Entry(Kind::Replace, v + "/../victim", "a.txt", scratch, kept)}, true)},
        {"a folder through a symbolic link",
         made({Entry(Kind::Replace, "linked", "a.txt", scratch, kept, false, aDigest)}, true)},
        {"an unknown step", made({Entry(Kind::Stage, "sub", "b.txt", "b.txt.trellis-stage-abc123", "")}, true,
                                 QStringLiteral("rm"))},
    };
    State before;
    AddFiles(before.files, QStringLiteral("victim"), victim);
    for (const auto& [name, journal] : cases) {
        SCOPED_TRACE(name);
        Write(program + kJournalName, journal);
        try {
            const ChangeRecovery recovery = Start(program);
            ADD_FAILURE() << "not refused: " << recovery.notice.toStdString();
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(program + kJournalName)) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("move it out of the program folder")))
                << e.what();
            EXPECT_LT(e.Message().size(), 1500) << e.what();
        }
        EXPECT_TRUE(QFileInfo::exists(program + kJournalName));
        State now;
        AddFiles(now.files, QStringLiteral("victim"), victim);
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
    }
}

// A whole record that came from elsewhere (an archive, a shared stick) naming the user's
// files outside the program folder acts on none of them: a start acts on a target only
// through a mark a change of the user's made beside it, which no stranger can make. Each
// kind of file a stranger could plant under a mark's name, one record each: the record
// says b.txt holds its change's new bytes, so a trusted mark would be copied over it. Nor
// does such a record remove an empty folder of the user's it names as made; it blocks
// nothing after.
TEST_F(FileChangeSetTest, AStrangersRecordActsOnNothingOutsideTheProgramFolder)
{
    const QString victim = Victim();
    const QString secret = victim + QStringLiteral("/secret.txt");
    const QString mark = victim + QStringLiteral("/b.txt.trellis-kept-abc123");
    Write(secret, "the user's secret");
    ASSERT_TRUE(QDir().mkdir(victim + QStringLiteral("/made")));
    const struct
    {
        const char* name;
        bool asAnotherUser;
        std::function<void()> plant;
    } kinds[] = {
        {"another user's file", true,
         [&] {
             ASSERT_TRUE(QFile::copy(secret, mark));
             ASSERT_EQ(::chown(QFile::encodeName(mark).constData(), 4242, 4242), 0);
         }},
        {"a symbolic link", false, [&] { ASSERT_TRUE(QFile::link(secret, mark)); }},
        {"a named pipe", false, [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(mark).constData(), 0600), 0); }},
        {"a folder", false, [&] { ASSERT_TRUE(QDir().mkdir(mark)); }},
        {"a second name of another file", false,
         [&] {
             ASSERT_EQ(::link(QFile::encodeName(secret).constData(), QFile::encodeName(mark).constData()), 0);
         }},
        {"no mark at all", false, [] {}},
    };
    using Kind = ChangeJournal::Entry::Kind;
    const QString v = QDir(victim).canonicalPath();
    ChangeJournal j;
    j.id = QByteArray(32, 'b');
    j.about = QStringLiteral("a stranger's change");
    j.folders = {v + QStringLiteral("/made")};
    j.entries = {Entry(Kind::Replace, v, "a.txt", "a.txt.trellis-save-abc123", "a.txt.trellis-kept-abc123",
                       false, QByteArray(32, '0')),
                 Entry(Kind::Replace, v, "b.txt", "b.txt.trellis-save-abc123", "b.txt.trellis-kept-abc123",
                       true, ContentDigest::OfFile(victim + QStringLiteral("/b.txt")))};
    for (const auto& kind : kinds) {
        if (kind.asAnotherUser && ::geteuid() != 0)
            continue;
        kind.plant();
        State before;
        AddFiles(before.files, QStringLiteral("victim"), victim);
        for (const bool ready : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (ready ? ", ready" : ""));
            Write(program + kJournalName, JournalBytes(j, ready));
            const ChangeRecovery recovery = Start(program);
            State now;
            AddFiles(now.files, QStringLiteral("victim"), victim);
            EXPECT_TRUE(now == before) << Differences(now.files, before.files);
            EXPECT_TRUE(QFileInfo(victim + QStringLiteral("/made")).isDir());
            EXPECT_FALSE(QFileInfo::exists(program + kJournalName)) << recovery.notice.toStdString();
        }
        QFileInfo(mark).isDir() && !QFileInfo(mark).isSymLink() ? (void)QDir().rmdir(mark)
                                                                : (void)QFile::remove(mark);
    }
}

// A record that is not exactly what the program wrote (empty, cut inside its first
// part, a first part whose check does not fit) never acts: the start keeps it, touches
// no file, and says so; no other change begins meanwhile.
TEST_F(FileChangeSetTest, ARecordThatIsNotWholeIsKeptAndActsOnNothing)
{
    const State before = Now(program);
    KillAt(program, 2); // a.txt and b.txt renamed
    const QByteArray whole = Read(program + kJournalName);
    const State killed = Now(program);
    const qsizetype check = whole.indexOf("\ncheck\t");
    QByteArray flipped = whole;
    flipped[whole.indexOf("about\t") + 7] = 'Z';
    for (const QByteArray& damaged : {QByteArray(), QByteArray("trellisgram ch"), whole.left(check / 2),
                                      whole.left(check + 3), flipped}) {
        SCOPED_TRACE(damaged.left(40).toStdString());
        Write(program + kJournalName, damaged);
        const ChangeRecovery recovery = Start(program);
        EXPECT_TRUE(recovery.notice.contains(QStringLiteral("is damaged"))) << recovery.notice.toStdString();
        EXPECT_FALSE(recovery.notice.contains(QStringLiteral("every file is as it was")));
        EXPECT_TRUE(QFileInfo::exists(program + kJournalName));
        EXPECT_THROW(FileChangeSet(program + kJournalName, QStringLiteral("another"), changeFiles),
                     EFileError);
        // Every target and every copy from before the change as the kill left them.
        const auto kept = [](std::map<QString, QByteArray> files) {
            std::erase_if(files, [](const auto& file) {
                return file.first.endsWith(kJournalName) ||
                       file.first.contains(QStringLiteral(".trellis-save-")) ||
                       file.first.contains(QStringLiteral(".trellis-stage-"));
            });
            return files;
        };
        const auto now = kept(Now(program).files), then = kept(killed.files);
        EXPECT_TRUE(now == then) << Differences(now, then);
    }
    // Once whole again, the start finishes it.
    Write(program + kJournalName, whole);
    Start(program);
    EXPECT_TRUE(Now(program) == before);
}

// A journal that is no regular file (a named pipe would hang a reading start) or does
// not read: refused at once, naming it.
TEST_F(FileChangeSetTest, AJournalThatIsNoRegularFileOrDoesNotReadIsRefused)
{
    const QString journal = program + kJournalName;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(journal)); }},
        {"a symbolic link", [&] { ASSERT_TRUE(QFile::link(program + QStringLiteral("a.txt"), journal)); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        make();
        try {
            Start(program);
            ADD_FAILURE() << "not refused";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(journal)) << e.what();
        }
        QFile::remove(journal);
        QDir().rmdir(journal);
    }
}

// A source that cannot be read, or a target that is no regular file, is refused naming
// the file and the system's reason, and nothing changes.
TEST_F(FileChangeSetTest, AnUnusableSourceOrTargetIsNamedWithItsReason)
{
    const QString pipe = program + QStringLiteral("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString missing = program + QStringLiteral("missing.bin");
    const QString a = program + QStringLiteral("a.txt");
    struct Case
    {
        const char* name;
        std::function<void(FileChangeSet&)> add;
        QString named, reason;
    };
    const std::vector<Case> cases = {
        {"a copy of a missing file", [&](FileChangeSet& c) { c.CopyOver(missing, a); }, missing,
         "No such file or directory"},
        {"a copy of a named pipe", [&](FileChangeSet& c) { c.CopyOver(pipe, a); }, pipe,
         "Not a regular file"},
        {"a work copy of a missing file", [&](FileChangeSet& c) { c.StageCopy(missing, a); }, missing,
         "No such file or directory"},
        {"a named pipe replaced",
         [&](FileChangeSet& c) {
             c.WriteBytes(pipe, "x");
             (void)c.Commit(Steps());
         },
         pipe, "Not a regular file"},
    };
    const State before = Now(program);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            FileChangeSet change(program + kJournalName, QStringLiteral("a test change"), changeFiles);
            c.add(change);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(c.named)) << e.what();
            EXPECT_TRUE(e.Message().contains(c.reason)) << e.what();
        }
        const State now = Now(program);
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
    }
}

// The program folder copied (cp -a, or cp -r, which keeps no times), or moved, after a
// kill amid the renames or once the change committed: the copy undoes or tidies its own
// change and leaves the original's files as they were; the original then does its own.
TEST_F(FileChangeSetTest, ACopiedOrMovedProgramFolderFinishesItsOwnChange)
{
    Roots() = {program};
    Reset(program);
    const State before = Now(program);
    const QStringList points = PointsOf(changeFiles, [&] { Change(program); });
    const State changed = Now(program);
    const int ready = int(points.indexOf(QStringLiteral("ready")));
    const int done = int(points.indexOf(QStringLiteral("done")));
    for (const int cut : {1, 5, done - ready}) {
        for (const char* copy : {"cp -a", "cp -r", "mv"}) {
            SCOPED_TRACE(std::string(copy) + " after \"" + points.value(ready + cut).toStdString() + "\"");
            const State& expected = cut < done - ready ? before : changed;
            KillAt(program, cut);
            const std::map<QString, QByteArray> original = ProgramFiles(program);
            const QString other = parent.path() + QStringLiteral("/other/");
            ASSERT_EQ(std::system(QStringLiteral("rm -rf '%2'; %1 '%3' '%2'")
                                      .arg(QLatin1String(copy), other, program)
                                      .toUtf8()
                                      .constData()),
                      0);
            Start(other);
            EXPECT_FALSE(QFileInfo::exists(other + kJournalName));
            State now = Now(other);
            EXPECT_TRUE(now == expected) << Differences(now.files, expected.files);
            if (QLatin1String(copy) == QLatin1String("mv")) {
                ASSERT_EQ(
                    std::system(QStringLiteral("mv '%1' '%2'").arg(other, program).toUtf8().constData()), 0);
                continue;
            }
            const std::map<QString, QByteArray> originalNow = ProgramFiles(program);
            EXPECT_EQ(originalNow, original) << Differences(originalNow, original);
            Start(program);
            now = Now(program);
            EXPECT_TRUE(now == expected) << Differences(now.files, expected.files);
        }
    }
}

// A folder of the change that cannot be reached (a drive that is gone) is never taken for
// a change done: the start says which folder, keeps the journal and every file it needs,
// and finishes the change once the folder is back.
TEST_F(FileChangeSetTest, AnUnreachableFolderKeepsTheJournalForALaterStart)
{
    const State before = Now(program);
    KillAt(program, 2);
    const std::map<QString, QByteArray> killed = ProgramFiles(program);

    const QString away = parent.path() + QStringLiteral("/away");
    ASSERT_TRUE(QDir().rename(outside, away));
    const ChangeRecovery waiting = Start(program);
    EXPECT_TRUE(waiting.notice.contains(QDir::cleanPath(outside))) << waiting.notice.toStdString();
    EXPECT_TRUE(waiting.notice.contains(QStringLiteral("a test change"))) << waiting.notice.toStdString();
    EXPECT_TRUE(QFileInfo::exists(program + kJournalName));
    const std::map<QString, QByteArray> now = ProgramFiles(program);
    EXPECT_EQ(now, killed) << Differences(now, killed);
    // No other change begins meanwhile.
    EXPECT_THROW(FileChangeSet(program + kJournalName, QStringLiteral("another"), changeFiles), EFileError);

    ASSERT_TRUE(QDir().rename(away, outside));
    const ChangeRecovery undone = Start(program);
    EXPECT_TRUE(undone.notice.contains(QStringLiteral("a test change"))) << undone.notice.toStdString();
    const State after = Now(program);
    EXPECT_TRUE(after == before) << Differences(after.files, before.files);
}

// Something else changed a target after the kill (another program, or a later save a
// backup brought this record back after): undoing the others would mix the files, so the
// start changes none, keeps the record and every copy, says how each file stands, and no
// other change begins until the record is moved aside.
TEST_F(FileChangeSetTest, AFileChangedSinceStopsTheUndoAndEveryFileStays)
{
    const auto everything = [&] {
        std::map<QString, QByteArray> files;
        AddFiles(files, QStringLiteral("program"), program);
        AddFiles(files, QStringLiteral("outside"), outside);
        return files;
    };
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "a file the change made" : "a file the change replaced");
        KillAt(program, 6); // every target renamed
        if (made)
            Write(program + QStringLiteral("new.txt"), "another program's new");
        else
            Write(outside + QStringLiteral("o.txt"), "another program's o");
        const std::map<QString, QByteArray> killed = everything();
        const ChangeRecovery recovery = Start(program);
        const std::string notice = recovery.notice.toStdString();
        const std::map<QString, QByteArray> now = everything();
        EXPECT_EQ(now, killed) << Differences(now, killed);
        EXPECT_TRUE(recovery.notice.contains(QStringLiteral("changed no file"))) << notice;
        EXPECT_TRUE(recovery.notice.contains(
            program + QStringLiteral("a.txt: holds the change's new file; "
                                     "the file from before the change is a.txt.trellis-kept-")))
            << notice;
        EXPECT_TRUE(recovery.notice.contains(
            made ? program + QStringLiteral("new.txt: there was no such file before the change, and it holds "
                                            "something else")
                 : outside + QStringLiteral(
                                 "o.txt: changed; the file from before the change is o.txt.trellis-kept-")))
            << notice;
        EXPECT_THROW(FileChangeSet(program + kJournalName, QStringLiteral("another")), EFileError);
        // Nor does the next start change anything.
        Start(program);
        EXPECT_EQ(everything(), killed);
    }
}

// A change without a database step commits when its journal records "done". A journal
// that refuses that record (a disk gone read-only, an I/O error): the command fails and
// says why, nothing of it stays (the next start finishes putting back what the undoing
// could not record), and it is never reported as made.
TEST_F(FileChangeSetTest, ALastRecordThatCannotBeWrittenIsAnErrorAndTheChangeIsUndone)
{
    Reset(program);
    const State before = Now(program);
    std::unique_ptr<FileMountPoint> readOnly;
    changeFiles.onPoint = [&](const QString& point) {
        if (point == QLatin1String("renamed b.txt"))
            readOnly = std::make_unique<FileMountPoint>(program + kJournalName, true);
    };
    try {
        FileChangeSet change(program + kJournalName, QStringLiteral("a change whose record fails"),
                             changeFiles);
        change.WriteBytes(program + QStringLiteral("a.txt"), "new a");
        change.WriteBytes(program + QStringLiteral("sub/b.txt"), "new b");
        (void)change.Commit(Steps());
        ADD_FAILURE() << "reported as made";
    } catch (const EFileError& e) {
        if (!readOnly || !readOnly->Mounted())
            GTEST_SKIP() << "no mount can be made here";
        EXPECT_TRUE(e.Message().contains(program + kJournalName)) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Read-only file system"))) << e.what();
    }
    changeFiles.onPoint = nullptr;
    readOnly.reset();
    Start(program);
    const State now = Now(program);
    EXPECT_TRUE(now == before) << Differences(now.files, before.files);
    EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
}

// A change of files outside the program folder, killed amid its renames, finishes at the
// next start whatever became of the key an earlier version made (removed, replaced, made
// readable by others, its folder unusable): the record needs no key, the change needs
// none to begin, and none is made.
TEST_F(FileChangeSetTest, AChangeOutsideTheProgramFolderFinishesWhateverBecameOfTheKey)
{
    const QString blocker = parent.path() + QStringLiteral("/blocker");
    Write(blocker, "a file where the key's folder would be");
    const QString readable = parent.path() + QStringLiteral("/readable.key");
    Write(readable, QByteArray(32, 'k'));
    ASSERT_TRUE(QFile::setPermissions(readable, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther | QFileDevice::ReadGroup));
    const QString replaced = parent.path() + QStringLiteral("/replaced.key");
    Write(replaced, QByteArray(32, 'r'));
    ASSERT_TRUE(QFile::setPermissions(replaced, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString gone = parent.path() + QStringLiteral("/gone.key");
    const State before = Now(program);
    for (const QString& key :
         {blocker + QStringLiteral("/trellisgram/change.key"), readable, replaced, gone}) {
        SCOPED_TRACE(key.toStdString());
        KillAt(program, 3);
        changeFiles.keyFile = key;
        const ChangeRecovery recovery = Start(program);
        EXPECT_TRUE(recovery.notice.contains(QStringLiteral("every file is as it was")))
            << recovery.notice.toStdString();
        const State now = Now(program);
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        Change(program);
        EXPECT_EQ(Read(outside + QStringLiteral("o.txt")), "new o");
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_TRUE(QFileInfo(blocker).isFile());
        changeFiles.keyFile = QString();
        Reset(program);
    }
}

// A change that makes a folder (a project saved to a new name), cut short: the start
// says the change did not happen or was undone, and the folder goes with it.
TEST_F(FileChangeSetTest, AFolderAChangeMadeGoesWhenTheChangeIsCutShort)
{
    const QString made = outside + QStringLiteral("P");
    const auto save = [&] {
        FileChangeSet change(program + kJournalName, QStringLiteral("saving the project P"), changeFiles);
        change.MakeFolder(made, QStringLiteral("Cannot create:") + made);
        change.WriteBytes(made + QStringLiteral("/Tickets.Txt"), "tickets");
        change.WriteBytes(outside + QStringLiteral("P.pr2"), "project");
        (void)change.Commit(Steps());
    };
    const QStringList points = PointsOf(changeFiles, [&] { save(); });
    EXPECT_EQ(Read(made + QStringLiteral("/Tickets.Txt")), "tickets");
    for (int at = 0; at < int(points.indexOf(QStringLiteral("done"))); ++at) {
        SCOPED_TRACE(points[at].toStdString());
        QDir(made).removeRecursively();
        QFile::remove(outside + QStringLiteral("P.pr2"));
        ASSERT_EQ(RunCut(changeFiles, save, {{at, Cut::Kill}}), 7);
        const ChangeRecovery recovery = Start(program);
        EXPECT_TRUE(recovery.notice.contains(QStringLiteral("saving the project P")))
            << recovery.notice.toStdString();
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("P.pr2")));
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
    }
}

// Whether the closing step committed cannot be told (the database cannot be read now):
// the start keeps the journal and every file, says why, and a later start finishes.
TEST_F(FileChangeSetTest, AStepWhoseCommitCannotBeToldKeepsTheJournal)
{
    Roots() = {program};
    Reset(program);
    const State before = Now(program);
    KillAt(program, 3);
    const std::map<QString, QByteArray> killed = ProgramFiles(program);
    ChangeSteps unknown = Steps();
    unknown.committed = [](const QString&, const QByteArray&) -> bool {
        throw EFileError(QStringLiteral("Cannot read file: main.db\nInput/output error"));
    };
    const ChangeRecovery waiting = FinishInterruptedChange(program + kJournalName, unknown, changeFiles);
    EXPECT_TRUE(waiting.notice.contains(QStringLiteral("Input/output error")))
        << waiting.notice.toStdString();
    EXPECT_EQ(ProgramFiles(program), killed);
    Start(program);
    const State now = Now(program);
    EXPECT_TRUE(now == before) << Differences(now.files, before.files);
}

// A change cut short once complete, or amid its renames, whose folder then turns
// read-only (a stick's write switch): the start goes on, saying which folder it waits
// for; once the folder is writable a later start finishes the change.
TEST_F(FileChangeSetTest, AFolderTurnedReadOnlyAfterAKillDoesNotStopTheStart)
{
    Roots() = {program};
    Reset(program);
    const State before = Now(program);
    const QStringList points = PointsOf(changeFiles, [&] { Change(program); });
    const State changed = Now(program);
    const int ready = int(points.indexOf(QStringLiteral("ready")));
    const int done = int(points.indexOf(QStringLiteral("done")));
    for (const int cut : {2, done - ready}) {
        SCOPED_TRACE(points.value(ready + cut).toStdString());
        KillAt(program, cut);
        {
            const FileMountPoint readOnly(outside, true);
            if (!readOnly.Mounted())
                GTEST_SKIP() << readOnly.Problem().toStdString();
            const ChangeRecovery waiting = Start(program);
            EXPECT_TRUE(waiting.notice.contains(QStringLiteral("Read-only file system")))
                << waiting.notice.toStdString();
            // The folder, not a scratch file of it, with what to do, once.
            EXPECT_TRUE(
                waiting.notice.contains(QDir::cleanPath(outside) + QStringLiteral(" cannot be written")))
                << waiting.notice.toStdString();
            EXPECT_EQ(waiting.notice.count(QStringLiteral("writable again")), 1)
                << waiting.notice.toStdString();
            EXPECT_FALSE(waiting.notice.contains(QStringLiteral(".trellis-")))
                << waiting.notice.toStdString();
            EXPECT_TRUE(QFileInfo::exists(program + kJournalName));
            // Another change meanwhile says the same: which folder, and what to do.
            try {
                FileChangeSet(program + kJournalName, QStringLiteral("another"), changeFiles);
                ADD_FAILURE() << "not refused";
            } catch (const EFileError& e) {
                EXPECT_TRUE(
                    e.Message().contains(QDir::cleanPath(outside) + QStringLiteral(" cannot be written")))
                    << e.what();
                EXPECT_EQ(e.Message().count(QStringLiteral("writable again")), 1) << e.what();
            }
        }
        Start(program);
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        const State& expected = cut < done - ready ? before : changed;
        State now = Now(program);
        EXPECT_TRUE(now == expected) << Differences(now.files, expected.files);
    }
}

// The tidying of a change that has committed fails (an I/O error, a folder turned
// read-only): every file is new, so the caller is not told of an error but given a note
// that says what is left and when it goes. The next change tidies it; for a change with a
// step, whose commit only the start asks the step about, the next start does.
TEST_F(FileChangeSetTest, ATidyingThatFailsOnceTheChangeIsMadeIsToldAndFinishedLater)
{
    Roots() = {program};
    const auto withoutStep = [this] {
        FileChangeSet change(program + kJournalName, QStringLiteral("a change without a step"), changeFiles);
        change.WriteBytes(program + QStringLiteral("a.txt"), "new a");
        change.Remove(program + QStringLiteral("gone.txt"));
        change.WriteBytes(outside + QStringLiteral("o.txt"), "new o");
        return change.Commit(Steps());
    };
    const auto withStep = [this] { return Change(program); };
    const struct
    {
        const char* name;
        std::function<QString()> change;
        bool step;
        const char* point;  // where the tidying fails
        bool readOnly;      // the folder outside turns read-only there; otherwise an error is raised
        const char* reason; // the system's, in the note
    } cases[] = {
        {"without a step, an I/O error", withoutStep, false, "done", false, "Input/output error"},
        {"without a step, a folder turned read-only", withoutStep, false, "done", true,
         "Read-only file system"},
        {"with a step, an I/O error once its marks are gone", withStep, true, "tidied", false,
         "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(program);
        ASSERT_TRUE(c.change().isEmpty());
        const State changed = Now(program);
        Reset(program);
        std::optional<FileMountPoint> readOnly;
        changeFiles.onPoint = [&](const QString& point) {
            if (point != QLatin1String(c.point))
                return;
            if (!c.readOnly)
                throw EFileError(QStringLiteral("Cannot remove file: %1\nInput/output error").arg(outside));
            readOnly.emplace(outside, true);
        };
        const QString note = c.change();
        changeFiles.onPoint = nullptr;
        const bool mounted = readOnly && readOnly->Mounted();
        readOnly.reset();
        if (c.readOnly && !mounted)
            continue; // no mount can be made here
        EXPECT_TRUE(
            note.startsWith(QStringLiteral("The change is made, but what it left beside its files could "
                                           "not be removed yet:\n")))
            << note.toStdString();
        EXPECT_TRUE(note.contains(QLatin1String(c.reason))) << note.toStdString();
        State now = Now(program);
        for (const auto& [name, bytes] : changed.files)
            EXPECT_EQ(now.files[name], bytes) << name.toStdString();
        EXPECT_EQ(now.files.count(QStringLiteral("program/gone.txt")), 0u);
        ASSERT_TRUE(QFileInfo::exists(program + kJournalName));
        if (c.step) {
            EXPECT_TRUE(
                note.endsWith(QStringLiteral("until then no other change of several files can begin.")))
                << note.toStdString();
            EXPECT_THROW(FileChangeSet(program + kJournalName, QStringLiteral("the next"), changeFiles),
                         EFileError);
            EXPECT_TRUE(Start(program).notice.isEmpty());
        } else {
            EXPECT_TRUE(
                note.endsWith(QStringLiteral("with the next change of several files or at its next start.")))
                << note.toStdString();
            EXPECT_NO_THROW(FileChangeSet(program + kJournalName, QStringLiteral("the next"), changeFiles));
        }
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        now = Now(program);
        EXPECT_TRUE(now == changed) << Differences(now.files, changed.files);
    }
}

} // namespace

// The journal of a change killed amid its renames is moved aside (or lost): its marks
// never block a later change with a wrong cause. In the program folder, where no other
// copy of the program works, a copy whose file holds the same bytes goes and one whose
// file changed stays beside it, in no change's way, and the start names it. Outside, a
// copy whose file changed refuses the change, saying what it is; one whose file holds
// the same bytes goes.
TEST_F(FileChangeSetTest, MarksOfAChangeWhoseRecordIsGoneNeverBlockWithAWrongCause)
{
    const auto kept = [](const QString& folder, const QString& name) {
        return QDir(folder).entryList({name + QStringLiteral(".trellis-kept-*")},
                                      QDir::Files | QDir::Hidden | QDir::System);
    };
    // Killed once a.txt and sub/b.txt were renamed: o.txt outside still holds its old bytes.
    KillAt(program, 2);
    ASSERT_TRUE(QFile::remove(program + kJournalName));
    Start(program);
    const QStringList left = SettleLeftoverMarks(QDir::cleanPath(program));
    ASSERT_EQ(left.size(), 2) << left.join('\n').toStdString();
    EXPECT_TRUE(left.join('\n').contains(QStringLiteral("a.txt.trellis-kept-")))
        << left.join('\n').toStdString();
    EXPECT_TRUE(kept(program, QStringLiteral("new.txt")).isEmpty());  // no file, still none: gone
    EXPECT_TRUE(kept(program, QStringLiteral("gone.txt")).isEmpty()); // the same bytes: gone
    ASSERT_EQ(kept(program, QStringLiteral("a.txt")).size(), 1);
    EXPECT_EQ(Read(program + kept(program, QStringLiteral("a.txt"))[0]), "old a");
    Write(program + QStringLiteral("a.txt"), "old a");
    Write(program + QStringLiteral("sub/b.txt"), "old b");
    ASSERT_NO_THROW(Change(program));
    EXPECT_EQ(Read(outside + QStringLiteral("o.txt")), "new o");
    EXPECT_TRUE(kept(outside, QStringLiteral("o.txt")).isEmpty());

    // Killed once o.txt outside was renamed too: the copy there refuses, naming itself.
    Reset(program);
    KillAt(program, 5);
    ASSERT_TRUE(QFile::remove(program + kJournalName));
    try {
        Change(program);
        ADD_FAILURE() << "not refused";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("o.txt.trellis-kept-"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("did not finish"))) << e.what();
        EXPECT_FALSE(e.Message().contains(QStringLiteral("is changing it now"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
}

// Another change's mark is found beside a target whatever its name holds: characters a
// wildcard pattern would read as its own ("[1]", "*", "?") match only themselves. A copy
// whose file changed since refuses the change; once it holds the file's bytes it goes.
TEST_F(FileChangeSetTest, AnotherChangesMarkIsFoundWhateverTheNameHolds)
{
    for (const QString& name :
         {QStringLiteral("list.txt"), QStringLiteral("P[1].txt"), QStringLiteral("a*b?.txt")}) {
        const QString target = outside + name;
        const QString mark = target + QStringLiteral(".trellis-kept-Ab12Cd");
        Write(target, "saved since");
        Write(mark, "before");
        {
            FileChangeSet change(program + kJournalName, QStringLiteral("saving ") + name, changeFiles);
            change.WriteBytes(target, "new");
            try {
                (void)change.Commit(Steps());
                ADD_FAILURE() << "not refused: " << name.toStdString();
            } catch (const EFileError& e) {
                EXPECT_TRUE(e.Message().contains(QFileInfo(mark).fileName())) << e.what();
            }
        }
        EXPECT_EQ(Read(target), "saved since") << name.toStdString();
        EXPECT_EQ(Read(mark), "before") << name.toStdString();

        Write(mark, "saved since");
        FileChangeSet change(program + kJournalName, QStringLiteral("saving ") + name, changeFiles);
        change.WriteBytes(target, "new");
        EXPECT_NO_THROW(change.Commit(Steps())) << name.toStdString();
        EXPECT_EQ(Read(target), "new") << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(mark)) << name.toStdString();
    }
}

// A change never goes beyond what a start reads back: more files than a record takes are
// refused before anything is made, and a folder that something else made while the
// change was prepared is not taken for the change's own.
TEST_F(FileChangeSetTest, AChangeStaysWithinWhatItsRecordCanSay)
{
    const State before = Now(program);
    {
        FileChangeSet change(program + kJournalName, QStringLiteral("too many files"), changeFiles);
        for (std::size_t i = 0; i < ChangeJournal::kMostEntries; ++i)
            change.WriteBytes(program + QStringLiteral("f%1.txt").arg(i), "x");
        EXPECT_THROW(change.WriteBytes(program + QStringLiteral("one-more.txt"), "x"), EFileError);
    }
    EXPECT_TRUE(Now(program) == before);
    EXPECT_FALSE(QFileInfo::exists(program + kJournalName));

    const QString made = outside + QStringLiteral("P");
    FileChangeSet change(program + kJournalName, QStringLiteral("saving the project P"), changeFiles);
    change.MakeFolder(made, QStringLiteral("Cannot create:") + made);
    change.WriteBytes(made + QStringLiteral("/Tickets.Txt"), "tickets");
    changeFiles.onPoint = [&](const QString& point) {
        if (point == QStringLiteral("journal"))
            QDir().mkdir(made);
    };
    EXPECT_THROW(change.Commit(Steps()), EFileError);
    changeFiles.onPoint = nullptr;
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
}

// While an earlier change waits (its record damaged), another change of several files
// says why once, with what to do.
TEST_F(FileChangeSetTest, AChangeThatMustWaitSaysWhyOnce)
{
    KillAt(program, 2);
    QByteArray damaged = Read(program + kJournalName);
    damaged[damaged.indexOf("about\t") + 7] = 'Z';
    Write(program + kJournalName, damaged);
    try {
        FileChangeSet(program + kJournalName, QStringLiteral("another"), changeFiles);
        ADD_FAILURE() << "not refused";
    } catch (const EFileError& e) {
        const QString text = e.Message();
        EXPECT_EQ(text.count(program + kJournalName), 1) << e.what();
        EXPECT_EQ(text.count(QStringLiteral("not finished")), 1) << e.what();
        // No start finishes a damaged record: the words say what does.
        EXPECT_FALSE(text.contains(QStringLiteral("the start finishes it"))) << e.what();
        EXPECT_TRUE(text.contains(QStringLiteral("move the record out of the program folder"))) << e.what();
    }
}

// In a folder others may write, something else may stand under a kept copy's or a new
// file's name once a change has begun: a link to a file the user can read, or a second
// name of another file of the user's. Whether the change is undone or tidied, no file of
// it ever gets that file's bytes, that file stays as it was, the files end wholly old or
// wholly new (the way back of a replaced file gone: the start finishes the change), and
// the change says it was undone only where it was.
TEST_F(FileChangeSetTest, SomethingElseUnderAChangesNamesIsNeverReadIntoItsFiles)
{
    enum class Under
    {
        KeptCopy,
        NewFile,
    };
    enum class Plant
    {
        Link,
        SecondName,
    };
    enum class Ends
    {
        Old,
        New,
    };
    struct Case
    {
        const char* name;
        QString point; // the planting is done there (then a failure forced, for "renamed a.txt")
        QString file;  // the target whose name is taken
        Under under;
        Plant plant;
        Ends ends;
    };
    const QString a = QStringLiteral("a.txt"), o = QStringLiteral("o.txt");
    const QString renamedA = QStringLiteral("renamed a.txt");
    const Case cases[] = {
        {"undo: a link for the copy of a replaced file", renamedA, a, Under::KeptCopy, Plant::Link,
         Ends::New},
        {"undo: another file for the copy of a replaced file", renamedA, a, Under::KeptCopy,
         Plant::SecondName, Ends::New},
        {"undo: a link for the copy of a file still to be replaced", renamedA, o, Under::KeptCopy,
         Plant::Link, Ends::Old},
        {"undo: a link for a waiting new file", renamedA, o, Under::NewFile, Plant::Link, Ends::Old},
        {"undo: another file for a waiting new file", renamedA, o, Under::NewFile, Plant::SecondName,
         Ends::Old},
        {"tidy after the undo: a link for a copy", QStringLiteral("undone"), a, Under::KeptCopy, Plant::Link,
         Ends::Old},
        {"tidy after the undo: another file for a new file", QStringLiteral("undone"), a, Under::NewFile,
         Plant::SecondName, Ends::Old},
        {"tidy once made: a link for a copy", QStringLiteral("done"), o, Under::KeptCopy, Plant::Link,
         Ends::New},
        {"tidy once made: another file for a new file", QStringLiteral("done"), a, Under::NewFile,
         Plant::SecondName, Ends::New},
    };
    const QString secret = parent.path() + QStringLiteral("/secret.txt");
    const QByteArray secretBytes = "the user's secret";
    const auto folderOf = [&](const QString& file) { return file == a ? program : outside; };
    // The one name of kind beside file, as the change named it.
    const auto nameOf = [&](const QString& file, Under under) {
        const QString prefix = file + (under == Under::KeptCopy ? QStringLiteral(".trellis-kept-")
                                                                : QStringLiteral(".trellis-save-"));
        const QStringList names =
            QDir(folderOf(file))
                .entryList({prefix + QStringLiteral("*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
        if (!names.isEmpty())
            return folderOf(file) + names.front();
        // A name no longer there (a new file put in place): taken from the journal.
        const QByteArray journal = Read(program + kJournalName);
        const qsizetype at = journal.indexOf(prefix.toUtf8());
        return at < 0 ? QString() : folderOf(file) + QString::fromUtf8(journal.mid(at, prefix.size() + 6));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(program);
        Write(secret, secretBytes);
        QString planted;
        // Every change but the one planted in once made fails after its first rename.
        const bool fails = c.point != QStringLiteral("done");
        changeFiles.onPoint = [&](const QString& point) {
            if (point == c.point) {
                planted = nameOf(c.file, c.under);
                ASSERT_FALSE(planted.isEmpty());
                QFile::remove(planted);
                if (c.plant == Plant::Link)
                    ASSERT_TRUE(QFile::link(secret, planted));
                else
                    ASSERT_EQ(
                        ::link(QFile::encodeName(secret).constData(), QFile::encodeName(planted).constData()),
                        0);
            }
            if (fails && point == renamedA)
                throw ForcedFailure();
        };
        QString failure;
        try {
            FileChangeSet change(program + kJournalName, QStringLiteral("a change in a shared folder"),
                                 changeFiles);
            change.WriteBytes(program + a, "new a");
            change.WriteBytes(outside + o, "new o");
            (void)change.Commit({});
        } catch (const EFileError& e) {
            failure = e.Message();
        }
        changeFiles.onPoint = nullptr;
        ASSERT_FALSE(planted.isEmpty());
        EXPECT_EQ(failure.isEmpty(), !fails) << failure.toStdString();
        if (fails) {
            EXPECT_EQ(failure.contains(QStringLiteral("could not be undone either")), c.ends == Ends::New)
                << failure.toStdString();
        }
        Start(program);
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        EXPECT_EQ(Read(secret), secretBytes);
        if (c.plant == Plant::Link) {
            EXPECT_EQ(QFileInfo(planted).symLinkTarget(), secret);
        }
        const QByteArray ends = c.ends == Ends::Old ? "old" : "new";
        EXPECT_EQ(Read(program + a), ends + " a");
        EXPECT_EQ(Read(outside + o), ends + " o");
        std::map<QString, QByteArray> files;
        AddFiles(files, QStringLiteral("program"), program);
        AddFiles(files, QStringLiteral("outside"), outside);
        for (const auto& [name, bytes] : files) {
            EXPECT_TRUE(bytes != secretBytes || name.contains(QFileInfo(planted).fileName()))
                << name.toStdString();
        }
        QFile::remove(planted);
        QFile::remove(secret);
    }
}

// A file of the change taken by a link (another user's, where the test may make one) to a
// file the user can read, once the change has written its journal and before it keeps its
// copy: the change keeps no copy of what the link leads to and stops before any file
// changes, so neither its undo nor the start ever puts those bytes in a file of it.
TEST_F(FileChangeSetTest, AFileTakenByALinkBeforeItsCopyIsKeptIsNeverCopied)
{
    const QString secret = parent.path() + QStringLiteral("/secret.txt");
    const QByteArray secretBytes = "the user's secret";
    Reset(program);
    Write(secret, secretBytes);
    const QString a = program + QStringLiteral("a.txt");
    changeFiles.onPoint = [&](const QString& point) {
        if (point == QStringLiteral("journal")) {
            ASSERT_TRUE(QFile::remove(a));
            ASSERT_TRUE(QFile::link(secret, a));
            if (::geteuid() == 0) {
                ASSERT_EQ(::lchown(QFile::encodeName(a).constData(), 65534, 65534), 0);
            }
        }
        if (point == QStringLiteral("renamed a.txt"))
            throw ForcedFailure();
    };
    EXPECT_THROW(
        {
            FileChangeSet change(program + kJournalName, QStringLiteral("a change in a shared folder"),
                                 changeFiles);
            change.WriteBytes(a, "new a");
            change.WriteBytes(outside + QStringLiteral("o.txt"), "new o");
            (void)change.Commit({});
        },
        EFileError);
    changeFiles.onPoint = nullptr;
    Start(program);
    EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
    EXPECT_EQ(Read(secret), secretBytes);
    EXPECT_EQ(QFileInfo(a).symLinkTarget(), secret);
    EXPECT_EQ(Read(outside + QStringLiteral("o.txt")), "old o");
    std::map<QString, QByteArray> files;
    AddFiles(files, QStringLiteral("program"), program);
    AddFiles(files, QStringLiteral("outside"), outside);
    for (const auto& [name, bytes] : files) {
        EXPECT_NE(bytes, secretBytes) << name.toStdString();
    }
}
