#include "platform/errors.h"
#include "platform/file_change_set.h"
#include "platform/file_replacement.h"
#include "support/change_points.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <sys/stat.h>

namespace {

using namespace change_points;

const QString kJournalName = QStringLiteral("change.journal");

// A change of five files in a program folder and a folder outside it (two replaced, one
// new, one removed, one of the user's folder replaced) with a closing step that loads a
// staged copy into a file of its own, as a database update would.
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
    void TearDown() override { SetChangeCheckpoint(nullptr); }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }

    void Reset(const QString& root) const
    {
        QFile::remove(root + kJournalName);
        QFile::remove(root + QStringLiteral("new.txt"));
        Write(root + QStringLiteral("a.txt"), "old a");
        Write(root + QStringLiteral("sub/b.txt"), "old b");
        Write(root + QStringLiteral("gone.txt"), "old gone");
        Write(root + QStringLiteral("step.txt"), "before");
        Write(root + QStringLiteral("source.bin"), QByteArray(100000, 'S'));
        Write(outside + QStringLiteral("o.txt"), "old o");
    }

    // Every file of the program folder root and of the folder outside.
    State Now(const QString& root) const
    {
        State s;
        AddFiles(s.files, QStringLiteral("program"), root);
        AddFiles(s.files, QStringLiteral("outside"), outside);
        return s;
    }

    ChangeSteps Steps(bool failing = false)
    {
        ChangeSteps steps;
        steps.kinds = {QStringLiteral("mark")};
        steps.run = [this, failing](const QString& kind, const QString& staged, const QStringList& args) {
            EXPECT_EQ(kind, QStringLiteral("mark"));
            if (failing)
                throw EFileError(QStringLiteral("The step cannot run."));
            QFile f(staged);
            if (!f.open(QIODevice::ReadOnly))
                throw EFileError(QStringLiteral("Cannot read file: ") + staged);
            const QString root = QFileInfo(staged).absolutePath() + QLatin1Char('/');
            ReplaceFileBytes(root + QStringLiteral("step.txt"), f.readAll() + args.value(0).toUtf8());
            ++stepRuns;
        };
        return steps;
    }

    void Change(const QString& root)
    {
        FileChangeSet change(root + kJournalName, QStringLiteral("a test change"));
        change.WriteBytes(root + QStringLiteral("a.txt"), "new a");
        change.CopyOver(root + QStringLiteral("source.bin"), root + QStringLiteral("sub/b.txt"));
        change.WriteBytes(root + QStringLiteral("new.txt"), "new file");
        change.Remove(root + QStringLiteral("gone.txt"));
        change.WriteBytes(outside + QStringLiteral("o.txt"), "new o");
        const QString staged = change.StageCopy(root + QStringLiteral("a.txt"), root + QStringLiteral("step.txt"));
        change.SetClosingStep(QStringLiteral("mark"), staged, {QStringLiteral(" marked")});
        change.Commit(Steps());
    }

    // What the start after a kill does: the journal, then the sweep of the program
    // folder only (a scratch file left outside it would stay, and show).
    ChangeRecovery Start(const QString& root, bool failingStep = false)
    {
        const ChangeRecovery recovery = FinishInterruptedChange(root + kJournalName, Steps(failingStep));
        RemoveUnfinishedSavesUnder(root);
        return recovery;
    }

    Cuts CutsOf(const QString& root)
    {
        return {[this, root] { Reset(root); }, [this, root] { Change(root); }, [this, root] { return Now(root); },
                [this, root] { Start(root); }, root + kJournalName};
    }

    // The state a whole change gives.
    State Changed()
    {
        Reset(program);
        Change(program);
        return Now(program);
    }

    // The files of the program folder root alone.
    static std::map<QString, QByteArray> ProgramFiles(const QString& root)
    {
        std::map<QString, QByteArray> files;
        AddFiles(files, QStringLiteral("program"), root);
        return files;
    }

    // The program folder killed at the point after its first rename: half changed.
    void KillAfterFirstRename(const QString& root)
    {
        Reset(root);
        const QStringList points = PointsOf([&] { Change(root); });
        Reset(root);
        const int at = int(points.indexOf(QStringLiteral("forward"))) + 2;
        ASSERT_EQ(RunCut([&] { Change(root); }, {{at, Cut::Kill}}), 7) << points.value(at).toStdString();
        ASSERT_TRUE(QFileInfo::exists(root + kJournalName));
    }

    QTemporaryDir parent;
    QString program, outside;
    int stepRuns = 0;
};

TEST_F(FileChangeSetTest, ACommittedChangeReplacesEveryFileAndLeavesNothingElse)
{
    Change(program);
    const State s = Now(program);
    std::map<QString, QByteArray> expected = {
        {"program/a.txt", "new a"},       {"program/sub/b.txt", QByteArray(100000, 'S')},
        {"program/new.txt", "new file"},  {"program/step.txt", "old a marked"},
        {"outside/o.txt", "new o"},       {"program/source.bin", QByteArray(100000, 'S')},
    };
    EXPECT_EQ(s.files, expected) << Differences(s.files, expected);
    EXPECT_EQ(stepRuns, 1);
}

// Kills and failures at every point of the change, of its undoing and of the next
// start's recovery: always the whole old state or the whole new one, no journal and no
// scratch file in either folder.
TEST_F(FileChangeSetTest, ACutAtAnyPointEndsWhollyOldOrWhollyNew)
{
    const QStringList points = CutAtEveryPoint(CutsOf(program));
    EXPECT_EQ(points.join(", ").toStdString(),
              "staged step.txt, prepared a.txt, prepared b.txt, prepared new.txt, prepared o.txt, kept a.txt, "
              "kept b.txt, kept gone.txt, kept o.txt, forward, renamed a.txt, renamed b.txt, renamed new.txt, "
              "removed gone.txt, renamed o.txt, closing step, done, tidied");
}

// The closing step failing: every old file back, the error reaches the caller.
TEST_F(FileChangeSetTest, AFailingClosingStepLeavesEveryOldFile)
{
    const State before = Now(program);
    FileChangeSet change(program + kJournalName, QStringLiteral("a test change"));
    change.WriteBytes(program + QStringLiteral("a.txt"), "new a");
    const QString staged = change.StageCopy(program + QStringLiteral("a.txt"), program + QStringLiteral("step.txt"));
    change.SetClosingStep(QStringLiteral("mark"), staged, {});
    EXPECT_THROW(change.Commit(Steps(true)), EFileError);
    EXPECT_TRUE(Now(program) == before);
}

// Journals the program did not write, or that name anything but its own scratch files
// beside their targets: refused with a message naming the journal and what to do;
// nothing is touched and the journal stays.
TEST_F(FileChangeSetTest, AStrangersJournalIsRefusedAndTouchesNothing)
{
    const QString victim = parent.path() + QStringLiteral("/victim");
    ASSERT_TRUE(QDir().mkpath(victim));
    Write(victim + QStringLiteral("/a.txt"), "the user's a");
    Write(victim + QStringLiteral("/b.txt"), "the user's b");
    ASSERT_TRUE(QFile::link(victim, program + QStringLiteral("linked")));
    const QByteArray head = "trellisgram change 2\nway\tforward\nabout\tx\nfolder\t-\n";
    const QByteArray scratch = "\ta.txt.trellis-save-abc123\ta.txt.trellis-kept-abc123\t-\t-\t-\n";
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"an earlier format", "trellisgram change 1\nremove\t\t" + victim.toUtf8() + "/a.txt\t/tmp/x\nend\n"},
        {"a removal whose kept copy is any file",
         head + "remove\t" + victim.toUtf8() + "\ta.txt\t\t/tmp/x\t-\t-\t-\nend\n"},
        {"a replacement by a file of the user's",
         head + "replace\t" + victim.toUtf8() + "\ta.txt\tb.txt\ta.txt.trellis-kept-abc123\t-\t-\t-\nend\n"},
        {"a target in another folder",
         head + "replace\t" + victim.toUtf8() + "\t../a.txt" + scratch + "end\n"},
        {"a folder through ..", head + "replace\t../victim" + scratch + "end\n"},
        {"an absolute folder through ..",
         head + "replace\t" + program.toUtf8() + "../victim" + scratch + "end\n"},
        {"a folder through a symbolic link", head + "replace\tlinked" + scratch + "end\n"},
        {"an old file without its kept copy",
         head + "remove\t" + victim.toUtf8() + "\ta.txt\t\ta.txt.trellis-kept-abc123\t-\t1:2:3:4\t-\nend\n"},
        {"a replacement whose new file is not there",
         head + "replace\t" + victim.toUtf8() + scratch + "step\tmark\t0\nend\n"},
        {"cut short", head + "replace\t" + victim.toUtf8() + scratch},
        {"an unknown step",
         head + "stage\t" + victim.toUtf8() + "\ta.txt\ta.txt.trellis-stage-abc123\t\t-\t-\t-\nstep\trm\t0\nend\n"},
    };
    State before;
    AddFiles(before.files, QStringLiteral("victim"), victim);
    for (const auto& [name, journal] : cases) {
        SCOPED_TRACE(name);
        Write(program + kJournalName, journal);
        try {
            Start(program, true);
            ADD_FAILURE() << "not refused";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message().contains(program + kJournalName)) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("move the record")) ||
                        e.Message().contains(QStringLiteral("Move the file")))
                << e.what();
        }
        EXPECT_TRUE(QFileInfo::exists(program + kJournalName));
        State now;
        AddFiles(now.files, QStringLiteral("victim"), victim);
        EXPECT_TRUE(now == before) << Differences(now.files, before.files);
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
        {"a copy of a named pipe", [&](FileChangeSet& c) { c.CopyOver(pipe, a); }, pipe, "Not a regular file"},
        {"a work copy of a missing file", [&](FileChangeSet& c) { c.StageCopy(missing, a); }, missing,
         "No such file or directory"},
        {"a named pipe replaced", [&](FileChangeSet& c) {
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
    }
}

// The program folder copied (cp -a) or moved after a kill amid the renames: the copy
// finishes its own change and leaves the original's files as they were; the original
// then finishes its own. (a.txt keeps its size through the change, b.txt does not.)
TEST_F(FileChangeSetTest, ACopiedOrMovedProgramFolderFinishesItsOwnChange)
{
    const State changed = Changed();
    KillAfterFirstRename(program);
    const std::map<QString, QByteArray> original = ProgramFiles(program);
    const QString copy = parent.path() + QStringLiteral("/copy/");
    ASSERT_EQ(std::system(QStringLiteral("cp -a '%1' '%2'").arg(program, copy).toUtf8().constData()), 0);
    Start(copy);
    EXPECT_FALSE(QFileInfo::exists(copy + kJournalName));
    State now = Now(copy);
    EXPECT_TRUE(now == changed) << Differences(now.files, changed.files);
    const std::map<QString, QByteArray> originalNow = ProgramFiles(program);
    EXPECT_EQ(originalNow, original) << Differences(originalNow, original);
    Start(program);
    now = Now(program);
    EXPECT_TRUE(now == changed) << Differences(now.files, changed.files);

    KillAfterFirstRename(program);
    const QString moved = parent.path() + QStringLiteral("/moved/");
    ASSERT_TRUE(QDir().rename(program, moved));
    Start(moved);
    now = Now(moved);
    EXPECT_TRUE(now == changed) << Differences(now.files, changed.files);
}

// A folder of the change that cannot be reached (a drive that is gone) is never taken for
// a change done: the start says which folder, keeps the journal and every file it needs,
// and finishes the change once the folder is back.
TEST_F(FileChangeSetTest, AnUnreachableFolderKeepsTheJournalForALaterStart)
{
    const State changed = Changed();
    KillAfterFirstRename(program);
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
    EXPECT_TRUE(Start(program).notice.isEmpty());
    const State done = Now(program);
    EXPECT_TRUE(done == changed) << Differences(done.files, changed.files);
}

// A start whose recovery cannot complete the change undoes it, and tells the user which
// change and why.
TEST_F(FileChangeSetTest, ARecoveryThatUndoesSaysWhichChangeAndWhy)
{
    Reset(program);
    const State before = Now(program);
    KillAfterFirstRename(program);
    const ChangeRecovery recovery = Start(program, true);
    EXPECT_TRUE(recovery.notice.contains(QStringLiteral("a test change"))) << recovery.notice.toStdString();
    EXPECT_TRUE(recovery.notice.contains(QStringLiteral("The step cannot run."))) << recovery.notice.toStdString();
    const State now = Now(program);
    EXPECT_TRUE(now == before) << Differences(now.files, before.files);
}

} // namespace
