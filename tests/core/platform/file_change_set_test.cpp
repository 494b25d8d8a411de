#include "platform/change_journal.h"
#include "platform/change_key.h"
#include "platform/content_digest.h"
#include "platform/errors.h"
#include "platform/file_change_set.h"
#include "platform/file_replacement.h"
#include "platform/scratch_files.h"
#include "support/change_points.h"
#include "support/power_cut.h"
#include "support/small_file_system.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

using namespace change_points;

const QString kJournalName = QStringLiteral("change.journal");

// A change of five files in a program folder and a folder outside it (two replaced, one
// new, one removed, one of the user's folder replaced) with a closing step that loads a
// staged copy into a file of its own and records the change's id beside it, as a
// database transaction would.
class FileChangeSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.isValid());
        program = parent.path() + QStringLiteral("/program/");
        outside = parent.path() + QStringLiteral("/outside/");
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("sub")));
        ASSERT_TRUE(QDir().mkpath(outside));
        Reset(program);
    }
    void TearDown() override
    {
        SetChangeCheckpoint(nullptr);
        SetKeptCopiesByLink(true);
        SetChangeKeyFile(QString());
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void Reset(const QString& root) const
    {
        QFile::remove(root + kJournalName);
        QFile::remove(root + QStringLiteral("new.txt"));
        QFile::remove(root + QStringLiteral("step.id"));
        Write(root + QStringLiteral("a.txt"), "old a");
        Write(root + QStringLiteral("sub/b.txt"), "old b");
        Write(root + QStringLiteral("gone.txt"), "old gone");
        Write(root + QStringLiteral("step.txt"), "before");
        Write(root + QStringLiteral("source.bin"), QByteArray(100000, 'S'));
        Write(outside + QStringLiteral("o.txt"), "old o");
    }

    // Every file of the program folder root and of the folder outside ("step.id", where
    // the step records its change, differs from change to change, and so does the id
    // after step.txt's output).
    State Now(const QString& root) const
    {
        State s;
        AddFiles(s.files, QStringLiteral("program"), root, {QStringLiteral("step.id")});
        AddFiles(s.files, QStringLiteral("outside"), outside);
        const auto step = s.files.find(QStringLiteral("program/step.txt"));
        if (step != s.files.end() && step->second.contains('\0'))
            step->second.truncate(step->second.indexOf('\0'));
        return s;
    }

    ChangeSteps Steps(bool failing = false)
    {
        ChangeSteps steps;
        steps.kinds = {QStringLiteral("mark")};
        steps.run = [this, failing](const QString& kind, const QString& staged, const QStringList& args,
                                    const QByteArray& id) {
            EXPECT_EQ(kind, QStringLiteral("mark"));
            if (failing)
                throw EFileError(QStringLiteral("The step cannot run."));
            QFile f(staged);
            if (!f.open(QIODevice::ReadOnly))
                throw EFileError(QStringLiteral("Cannot read file: ") + staged);
            const QString root = QFileInfo(staged).absolutePath() + QLatin1Char('/');
            // The output carries the id too: the step commits at one instant, as a
            // database transaction does, a power cut between the two files included.
            ReplaceFileBytes(root + QStringLiteral("step.txt"),
                             f.readAll() + args.value(0).toUtf8() + '\0' + id);
            ReplaceFileBytes(root + QStringLiteral("step.id"), id);
            ++stepRuns;
        };
        steps.committed = [](const QString&, const QByteArray& id) {
            return !id.isEmpty() && CommittedIds().contains(id);
        };
        return steps;
    }
    // The ids the test's steps recorded, in any program folder the test uses.
    static QByteArrayList CommittedIds()
    {
        QByteArrayList ids;
        for (const QString& root : Roots()) {
            ids << Read(root + QStringLiteral("step.id"));
            const QByteArray step = Read(root + QStringLiteral("step.txt"));
            if (step.contains('\0'))
                ids << step.mid(step.indexOf('\0') + 1);
        }
        return ids;
    }
    static QStringList& Roots()
    {
        static QStringList roots;
        return roots;
    }

    void Change(const QString& root)
    {
        FileChangeSet change(root + kJournalName, QStringLiteral("a test change"));
        change.WriteBytes(root + QStringLiteral("a.txt"), "new a");
        change.CopyOver(root + QStringLiteral("source.bin"), root + QStringLiteral("sub/b.txt"));
        change.WriteBytes(root + QStringLiteral("new.txt"), "new file");
        change.Remove(root + QStringLiteral("gone.txt"));
        change.WriteBytes(outside + QStringLiteral("o.txt"), "new o");
        const QString staged =
            change.StageCopy(root + QStringLiteral("a.txt"), root + QStringLiteral("step.txt"));
        change.SetClosingStep(QStringLiteral("mark"), staged, {QStringLiteral(" marked")});
        change.Commit(Steps());
    }

    // What the start after a kill does: the journal, then the sweep of the program
    // folder only (a scratch file left outside it would stay, and show).
    ChangeRecovery Start(const QString& root)
    {
        Roots() = {root};
        const ChangeRecovery recovery = FinishInterruptedChange(root + kJournalName, Steps());
        RemoveUnfinishedSavesUnder(root);
        return recovery;
    }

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
        return c;
    }

    // The program folder killed at a point of the change (counted from "ready").
    void KillAt(const QString& root, int afterReady)
    {
        Reset(root);
        const QStringList points = PointsOf([&] { Change(root); });
        Reset(root);
        const int at = int(points.indexOf(QStringLiteral("ready"))) + afterReady;
        ASSERT_EQ(RunCut([&] { Change(root); }, {{at, Cut::Kill}}), 7) << points.value(at).toStdString();
        ASSERT_TRUE(QFileInfo::exists(root + kJournalName));
    }

    // The files of the program folder root alone.
    static std::map<QString, QByteArray> ProgramFiles(const QString& root)
    {
        std::map<QString, QByteArray> files;
        AddFiles(files, QStringLiteral("program"), root);
        return files;
    }

    QTemporaryDir parent;
    QString program, outside;
    int stepRuns = 0;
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
        SetKeptCopiesByLink(byLink);
        const power_cut::Outcome o = power_cut::CutPowerEverywhere({{program, outside},
                                                                    [this] { Reset(program); },
                                                                    [this] { Change(program); },
                                                                    [this] { Start(program); },
                                                                    [this] { return Now(program); },
                                                                    kJournalName});
        power_cut::ExpectWholeAfterEveryPowerCut(o);
    }
}

// A record appended to the journal and cut short by a power cut, the "ready" one or the
// "done" one of a change without a database step, is read as no record: the start
// tidies or undoes the change, and every state ends wholly old or wholly new.
TEST_F(FileChangeSetTest, AJournalRecordCutShortEndsWhollyOldOrWhollyNew)
{
    Roots() = {program};
    const power_cut::Outcome o = power_cut::CutPowerEverywhere(
        {{program, outside},
         [this] { Reset(program); },
         [this] {
             FileChangeSet change(program + kJournalName, QStringLiteral("a change without a step"));
             change.WriteBytes(program + QStringLiteral("a.txt"), "new a");
             change.Remove(program + QStringLiteral("gone.txt"));
             change.WriteBytes(outside + QStringLiteral("o.txt"), "new o");
             change.Commit(Steps());
         },
         [this] { Start(program); },
         [this] { return Now(program); },
         kJournalName},
        -1, power_cut::Reach::TheCommand);
    power_cut::ExpectWholeAfterEveryPowerCut(o);
    // The points where a record of the journal was kept in part, each of them cut after
    // its first byte and halfway.
    std::map<QString, int> torn;
    const QString journal = QStringLiteral("(before fsync of %1%2), ").arg(program, kJournalName);
    const QString bytes = QStringLiteral("kept in part: the bytes of %1%2 (").arg(program, kJournalName);
    for (const QString& about : o.partialWrites)
        if (about.contains(journal) && about.contains(bytes))
            ++torn[about.left(about.indexOf(journal))];
    EXPECT_EQ(torn.size(), 2u) << o.partialWrites.join("\n").toStdString();
    for (const auto& [point, states] : torn)
        EXPECT_GE(states, 2) << point.toStdString();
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
                               kJournalName},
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
        SetKeptCopiesByLink(byLink);
        for (int round = 0; round < 2; ++round) {
            FileChangeSet change(program + kJournalName, QStringLiteral("the same again"));
            change.WriteBytes(program + QStringLiteral("a.txt"), "old a");
            change.WriteBytes(outside + QStringLiteral("o.txt"), "old o");
            change.Commit(Steps());
            EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        }
    }
    EXPECT_EQ(Read(program + QStringLiteral("a.txt")), "old a");
}

// The closing step failing: every old file back, the error reaches the caller.
TEST_F(FileChangeSetTest, AFailingClosingStepLeavesEveryOldFile)
{
    const State before = Now(program);
    FileChangeSet change(program + kJournalName, QStringLiteral("a test change"));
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
    const QStringList points = PointsOf([&] { Change(program); });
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

// Journals this program did not make for this user, or that name anything but its own
// scratch files beside their targets: refused with a message naming the journal and
// what to do; nothing is touched and the journal stays.
TEST_F(FileChangeSetTest, AStrangersJournalIsRefusedAndTouchesNothing)
{
    const QString victim = parent.path() + QStringLiteral("/victim");
    ASSERT_TRUE(QDir().mkpath(victim));
    Write(victim + QStringLiteral("/a.txt"), "the user's a");
    Write(victim + QStringLiteral("/b.txt"), "the user's b");
    Write(victim + QStringLiteral("/x.db.trellis-stage-AAAAAA"), "the user's look-alike");
    Write(victim + QStringLiteral("/a.txt.trellis-kept-abc123"), "the user's other look-alike");
    ASSERT_TRUE(QFile::link(victim, program + QStringLiteral("linked")));
    const QString otherKey = parent.path() + QStringLiteral("/other.key");
    SetChangeKeyFile(otherKey);
    ASSERT_FALSE(ChangeKey().isEmpty());
    SetChangeKeyFile(parent.path() + QStringLiteral("/own.key"));

    using Kind = ChangeJournal::Entry::Kind;
    // A journal of the program's own making, under the key file keyFile ("" for none).
    const auto made = [&](std::vector<ChangeJournal::Entry> entries, const QString& keyFile, bool ready,
                          const QString& step = QString()) {
        if (!keyFile.isEmpty())
            SetChangeKeyFile(keyFile);
        const QByteArray key = keyFile == QLatin1String("-") ? QByteArray() : ChangeKey();
        ChangeJournal j;
        j.id = QByteArray(32, 'a');
        j.about = QString(5000, QLatin1Char('x'));
        j.entries = entries;
        j.stepKind = step;
        QByteArray bytes = j.BodyBytes(key);
        if (ready)
            bytes += j.ReadyRecord(key);
        SetChangeKeyFile(parent.path() + QStringLiteral("/own.key"));
        return bytes;
    };
    const QString v = QDir(victim).canonicalPath();
    const auto entry = [](Kind kind, const QString& folder, const QString& name, const QString& scratch,
                          const QString& kept, bool old = false, const QByteArray& fresh = {}) {
        ChangeJournal::Entry e;
        e.kind = kind;
        e.folder = folder;
        e.name = name;
        e.scratch = scratch;
        e.mark = kept;
        e.old = old;
        e.fresh = fresh;
        return e;
    };
    const QByteArray aDigest = ContentDigest::OfFile(victim + QStringLiteral("/a.txt"));
    const QString scratch = QStringLiteral("a.txt.trellis-save-abc123");
    const QString kept = QStringLiteral("a.txt.trellis-kept-abc123");
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"an earlier format", "trellisgram change 2\nway\tundoing\nend\n"},
        {"unsigned, removing a file of the user's",
         made({entry(Kind::Remove, v, "a.txt", scratch, kept, true)}, "-", true)},
        {"signed by another user's key, undoing the user's file as if it were new",
         made({entry(Kind::Replace, v, "a.txt", scratch, kept, false, aDigest)}, otherKey, true)},
        {"unsigned, tidying the user's look-alikes",
         made({entry(Kind::Stage, v, "x.db", "x.db.trellis-stage-AAAAAA", "")}, "-", false)},
        {"a stage outside the program folder",
         made({entry(Kind::Stage, v, "x.db", "x.db.trellis-stage-AAAAAA", "")}, QString(), false,
              QStringLiteral("mark"))},
        {"a replacement by a file of the user's",
         made({entry(Kind::Replace, v, "a.txt", "b.txt", kept)}, QString(), true)},
        {"a target in another folder",
         made({entry(Kind::Replace, v, "../a.txt", scratch, kept)}, QString(), true)},
        {"a folder through ..",
         made({entry(Kind::Replace, "../victim", "a.txt", scratch, kept)}, QString(), true)},
        {"an absolute folder through ..",
         made({entry(Kind::Replace, v + "/../victim", "a.txt", scratch, kept)}, QString(), true)},
        {"a folder through a symbolic link",
         made({entry(Kind::Replace, "linked", "a.txt", scratch, kept, false, aDigest)}, QString(), true)},
        {"an unknown step", made({entry(Kind::Stage, "sub", "b.txt", "b.txt.trellis-stage-abc123", "")},
                                 QString(), true, QStringLiteral("rm"))},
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
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Move the file"))) << e.what();
            EXPECT_LT(e.Message().size(), 1500) << e.what();
        }
        EXPECT_TRUE(QFileInfo::exists(program + kJournalName));
        State now;
        AddFiles(now.files, QStringLiteral("victim"), victim);
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
    }
}

// A journal whose body was never written whole (a kill or a power cut while it was
// written) made no file: it goes, and nothing else is touched.
TEST_F(FileChangeSetTest, AJournalCutShortBeforeTheChangeMadeAnyFileGoes)
{
    const State before = Now(program);
    for (const QByteArray& cut :
         {QByteArray(), QByteArray("trellisgram ch"), QByteArray("trellisgram change 4\nid\taaaa")}) {
        SCOPED_TRACE(cut.toStdString());
        Write(program + kJournalName, cut);
        const ChangeRecovery recovery = Start(program);
        EXPECT_TRUE(recovery.notice.contains(QStringLiteral("changed no file")))
            << recovery.notice.toStdString();
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        EXPECT_TRUE(Now(program) == before);
    }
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
        {"not a journal", [&] { Write(journal, "not a journal"); }},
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
             c.Commit(Steps());
         },
         pipe, "Not a regular file"},
    };
    const State before = Now(program);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            FileChangeSet change(program + kJournalName, QStringLiteral("a test change"));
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
    const QStringList points = PointsOf([&] { Change(program); });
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
    EXPECT_THROW(FileChangeSet(program + kJournalName, QStringLiteral("another")), EFileError);

    ASSERT_TRUE(QDir().rename(away, outside));
    const ChangeRecovery undone = Start(program);
    EXPECT_TRUE(undone.notice.contains(QStringLiteral("a test change"))) << undone.notice.toStdString();
    const State after = Now(program);
    EXPECT_TRUE(after == before) << Differences(after.files, before.files);
}

// Another program changed a target after the kill (a second program folder saved the
// same project): the start puts back what is its own to put back, leaves that file as it
// is, says so, and starts.
TEST_F(FileChangeSetTest, AFileAnotherProgramChangedSinceIsLeftAsItIs)
{
    Reset(program);
    const State before = Now(program);
    KillAt(program, 6); // every target renamed
    Write(outside + QStringLiteral("o.txt"), "another program's o");
    const ChangeRecovery recovery = Start(program);
    EXPECT_TRUE(recovery.notice.contains(outside + QStringLiteral("o.txt"))) << recovery.notice.toStdString();
    // The copy from before the change may be the only one left of the old bytes: it stays.
    EXPECT_TRUE(recovery.notice.contains(QStringLiteral("o.txt.trellis-kept-")))
        << recovery.notice.toStdString();
    State expected = before;
    expected.files[QStringLiteral("outside/o.txt")] = "another program's o";
    State now = Now(program);
    for (auto it = now.files.begin(); it != now.files.end();) {
        if (it->first.startsWith(QStringLiteral("outside/o.txt.trellis-kept-"))) {
            EXPECT_EQ(it->second, "old o");
            it = now.files.erase(it);
        } else {
            ++it;
        }
    }
    EXPECT_TRUE(now == expected) << Differences(now.files, expected.files);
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
    SetChangeCheckpoint([&](const QString& point) {
        if (point == QLatin1String("renamed b.txt"))
            readOnly = std::make_unique<FileMountPoint>(program + kJournalName, true);
    });
    try {
        FileChangeSet change(program + kJournalName, QStringLiteral("a change whose record fails"));
        change.WriteBytes(program + QStringLiteral("a.txt"), "new a");
        change.WriteBytes(program + QStringLiteral("sub/b.txt"), "new b");
        change.Commit(Steps());
        ADD_FAILURE() << "reported as made";
    } catch (const EFileError& e) {
        if (!readOnly || !readOnly->Mounted())
            GTEST_SKIP() << "no mount can be made here";
        EXPECT_TRUE(e.Message().contains(program + kJournalName)) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Read-only file system"))) << e.what();
    }
    SetChangeCheckpoint(nullptr);
    readOnly.reset();
    Start(program);
    const State now = Now(program);
    EXPECT_TRUE(now == before) << Differences(now.files, before.files);
    EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
}

// A journal that comes back after its change was finished (a backup of the program
// folder restored, a synced folder bringing back a file it had deleted, a copy of another
// program folder's journal) acts on nothing: the marks it would act through are gone.
TEST_F(FileChangeSetTest, AJournalThatComesBackAfterItsChangeFinishedActsOnNothing)
{
    Roots() = {program};
    Reset(program);
    const QStringList points = PointsOf([&] { Change(program); });
    const int ready = int(points.indexOf(QStringLiteral("ready")));
    const int done = int(points.indexOf(QStringLiteral("done")));
    const struct
    {
        const char* name;
        int afterReady;
    } cases[] = {
        {"killed before ready", -2},
        {"killed at the first rename", 1},
        {"killed once every target was renamed", 6},
        {"killed once committed", done - ready},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KillAt(program, c.afterReady);
        const QByteArray stale = Read(program + kJournalName);
        Start(program);
        ASSERT_FALSE(QFileInfo::exists(program + kJournalName));
        // The same change again, to its end (new ids, new marks).
        Change(program);
        const State finished = Now(program);
        Write(program + kJournalName, stale);
        Start(program);
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        const State now = Now(program);
        EXPECT_TRUE(now == finished) << Differences(now.files, finished.files);
        // Another program folder starting with a copy of this journal does nothing either.
        const QString other = parent.path() + QStringLiteral("/other/");
        ASSERT_TRUE(QDir().mkpath(other));
        Write(other + kJournalName, stale);
        Start(other);
        Roots() = {program};
        const State still = Now(program);
        EXPECT_TRUE(still == finished) << Differences(still.files, finished.files);
        QDir(other).removeRecursively();
    }
}

// A journal damaged on the disk after a kill amid the renames (a digit of a digest or of
// the signature flipped, the file cut inside the ready record): the start cannot tell how
// far the change went, so it keeps the journal and every copy from before the change, and
// says so; no old file is lost.
TEST_F(FileChangeSetTest, ARecordDamagedAfterTheRenamesKeepsEveryOldFile)
{
    const QByteArray oldA = "old a";
    const std::vector<std::pair<const char*, std::function<QByteArray(QByteArray)>>> damages = {
        {"a digit of a digest flipped",
         [](QByteArray j) {
             const qsizetype at = j.indexOf("ready\t") + 8;
             j[at] = j[at] == '0' ? '1' : '0';
             return j;
         }},
        {"a digit of the signature flipped",
         [](QByteArray j) {
             const qsizetype at = j.lastIndexOf('\t') + 3;
             j[at] = j[at] == '0' ? '1' : '0';
             return j;
         }},
        {"cut inside the record", [](QByteArray j) { return j.left(j.indexOf("ready\t") + 20); }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        KillAt(program, 2); // a.txt and b.txt renamed
        Write(program + kJournalName, damage(Read(program + kJournalName)));
        const ChangeRecovery recovery = Start(program);
        EXPECT_TRUE(recovery.notice.contains(QStringLiteral("cannot be read whole")))
            << recovery.notice.toStdString();
        EXPECT_TRUE(QFileInfo::exists(program + kJournalName));
        // The copies from before the change are all there.
        const QStringList kept =
            QDir(program).entryList({QStringLiteral("a.txt.trellis-kept-*")}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(Read(program + kept[0]), oldA);
        EXPECT_EQ(QDir(program + QStringLiteral("sub"))
                      .entryList({QStringLiteral("b.txt.trellis-kept-*")}, QDir::Files)
                      .size(),
                  1);
        // No other change begins meanwhile.
        EXPECT_THROW(FileChangeSet(program + kJournalName, QStringLiteral("another")), EFileError);
        QDir(program).removeRecursively();
        QDir(outside).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("sub")));
        ASSERT_TRUE(QDir().mkpath(outside));
        Reset(program);
    }
}

// Two program folders changing the same new file outside them, one killed amid its
// change: the other refuses, naming the killed one's mark, until the killed one's next
// start has undone its change; neither ever removes what the other finished.
TEST_F(FileChangeSetTest, TwoProgramFoldersChangingOneNewFileNeverMixTheirChanges)
{
    const QString second = parent.path() + QStringLiteral("/second/");
    ASSERT_TRUE(QDir().mkpath(second));
    const QString shared = outside + QStringLiteral("shared.txt");
    const auto save = [&](const QString& root, const QByteArray& bytes) {
        FileChangeSet change(root + kJournalName, QStringLiteral("saving the shared file"));
        change.WriteBytes(shared, bytes);
        change.WriteBytes(outside + QStringLiteral("o.txt"), bytes);
        change.Commit(Steps());
    };
    const QStringList points = PointsOf([&] { save(program, "first"); });
    for (const QString& point : {QStringLiteral("kept o.txt"), QStringLiteral("renamed shared.txt")}) {
        SCOPED_TRACE(point.toStdString());
        QFile::remove(shared);
        Reset(program);
        ASSERT_EQ(RunCut([&] { save(program, "first"); }, {{int(points.indexOf(point)), Cut::Kill}}), 7);
        try {
            save(second, "second");
            ADD_FAILURE() << "not refused";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("shared.txt.trellis-kept-"))) << e.what();
        }
        Start(program);
        EXPECT_FALSE(QFileInfo::exists(shared));
        save(second, "second");
        EXPECT_EQ(Read(shared), "second");
        Start(program);
        EXPECT_EQ(Read(shared), "second");
        EXPECT_EQ(Read(outside + QStringLiteral("o.txt")), "second");
    }
}

// Without a key of this user's the record of a change outside the program folder could
// not be trusted by the next start, so such a change does not begin: the error names the
// key file and why, and nothing is touched. A key others may read is no key. A change
// inside the program folder needs none.
TEST_F(FileChangeSetTest, AChangeOutsideTheProgramFolderNeedsAKeyOfTheUsersOwn)
{
    const QString blocker = parent.path() + QStringLiteral("/blocker");
    Write(blocker, "a file where the key's folder would be");
    const QString readable = parent.path() + QStringLiteral("/readable.key");
    Write(readable, QByteArray(32, 'k'));
    ASSERT_TRUE(QFile::setPermissions(readable, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadOther | QFileDevice::ReadGroup));
    const State before = Now(program);
    for (const QString& key : {blocker + QStringLiteral("/trellisgram/change.key"), readable}) {
        SCOPED_TRACE(key.toStdString());
        SetChangeKeyFile(key);
        try {
            Change(program);
            ADD_FAILURE() << "not refused";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(key)) << e.what();
        }
        const State now = Now(program);
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        FileChangeSet inside(program + kJournalName, QStringLiteral("inside"));
        inside.WriteBytes(program + QStringLiteral("a.txt"), "inside a");
        inside.Commit(Steps());
        EXPECT_EQ(Read(program + QStringLiteral("a.txt")), "inside a");
        Write(program + QStringLiteral("a.txt"), "old a");
    }
}

// A change that makes a folder (a project saved to a new name), cut short: the start
// says the change did not happen or was undone, and the folder goes with it.
TEST_F(FileChangeSetTest, AFolderAChangeMadeGoesWhenTheChangeIsCutShort)
{
    const QString made = outside + QStringLiteral("P");
    const auto save = [&] {
        FileChangeSet change(program + kJournalName, QStringLiteral("saving the project P"));
        change.MakeFolder(made, QStringLiteral("Cannot create:") + made);
        change.WriteBytes(made + QStringLiteral("/Tickets.Txt"), "tickets");
        change.WriteBytes(outside + QStringLiteral("P.pr2"), "project");
        change.Commit(Steps());
    };
    const QStringList points = PointsOf([&] { save(); });
    EXPECT_EQ(Read(made + QStringLiteral("/Tickets.Txt")), "tickets");
    for (int at = 0; at < int(points.indexOf(QStringLiteral("done"))); ++at) {
        SCOPED_TRACE(points[at].toStdString());
        QDir(made).removeRecursively();
        QFile::remove(outside + QStringLiteral("P.pr2"));
        ASSERT_EQ(RunCut(save, {{at, Cut::Kill}}), 7);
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
    const ChangeRecovery waiting = FinishInterruptedChange(program + kJournalName, unknown);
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
    const QStringList points = PointsOf([&] { Change(program); });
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
            EXPECT_TRUE(QFileInfo::exists(program + kJournalName));
        }
        Start(program);
        EXPECT_FALSE(QFileInfo::exists(program + kJournalName));
        const State& expected = cut < done - ready ? before : changed;
        State now = Now(program);
        EXPECT_TRUE(now == expected) << Differences(now.files, expected.files);
    }
}

} // namespace
