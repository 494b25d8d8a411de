// The start's recovery on real files where the way back is gone, a file it uses changes
// under it, or its record was torn: every set ends whole, and what it says is true.

#include "change/change_journal.h"
#include "change/change_recovery.h"
#include "change/file_change_set.h"
#include "support/change_commands.h"
#include "support/change_points.h"
#include "support/power_cut.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace change_points;
using change_commands::Command;
using Row = Command (*)();

constexpr uid_t kOtherUser = 65534;

// The files under the command's folders whose names carry marker.
QStringList Named(const Command& c, const QString& marker)
{
    QStringList found;
    for (const QString& folder : c.folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().contains(marker))
                found << path;
        }
    }
    return found;
}

QString ScratchOf(const Command& c, const QString& name, const QString& kind)
{
    for (const QString& path : Named(c, kind))
        if (QFileInfo(path).fileName().startsWith(name + kind))
            return path;
    return QString();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A command run and killed after its renames[kill] (counted from "ready"), with the
// points it passes and the files it puts in place in their order.
struct Killed
{
    State before, after;
    QStringList points, renamed;
    int ready = 0;
    bool withStep = false;
};

Killed Prepare(const Command& c)
{
    Killed k;
    c.reset();
    k.before = c.now();
    k.points = PointsOf(*c.files, c.run);
    k.after = c.now();
    k.ready = int(k.points.indexOf(QStringLiteral("ready")));
    k.withStep = k.points.contains(QStringLiteral("closing step"));
    for (int at = k.ready + 1; at < k.points.size() && (k.points[at].startsWith(QStringLiteral("renamed ")) ||
                                                        k.points[at].startsWith(QStringLiteral("removed ")));
         ++at)
        k.renamed << k.points[at].mid(8);
    return k;
}

void KillAfter(const Command& c, const Killed& k, int kill)
{
    c.reset();
    ASSERT_EQ(RunCut(*c.files, c.run, {{k.ready + 1 + kill, Cut::Kill}}), 7);
    ASSERT_TRUE(QFileInfo::exists(c.journal));
}

// Killed amid its renames, then every kept copy removed (a clean-up tool): the way back
// is gone for what was replaced, so the start finishes the change where every other new
// file waits and no closing step is left; otherwise it changes no file and keeps all.
TEST(ChangeRecovery, EveryKeptCopyRemovedAfterAKillNeverLeavesTheSetMixed)
{
    for (const Row row :
         {change_commands::ProjectSaveOverAnEarlierSave, change_commands::ProjectSaveUnderANewName,
          change_commands::FilterSetSaveOverAnEarlierSet, change_commands::GenericFiveFiles}) {
        const Command c = row();
        SCOPED_TRACE(c.name);
        const Killed k = Prepare(c);
        ASSERT_GE(k.renamed.size(), 2);
        for (int kill = 0; kill < k.renamed.size(); ++kill) {
            SCOPED_TRACE("killed after renaming " + k.renamed[kill].toStdString());
            KillAfter(c, k, kill);
            for (const QString& kept : Named(c, QStringLiteral(".trellis-kept-")))
                ASSERT_TRUE(QFile::remove(kept));
            const State killed = c.now();
            const QString notice = c.start();
            const State now = c.now();
            EXPECT_FALSE(notice.contains(QStringLiteral("is as it was")) ||
                         notice.contains(QStringLiteral("stays as it is")))
                << notice.toStdString();
            if (!k.withStep) {
                EXPECT_TRUE(now == k.after) << Differences(now.files, k.after.files) << notice.toStdString();
                EXPECT_FALSE(QFileInfo::exists(c.journal));
                EXPECT_TRUE(Named(c, QStringLiteral(".trellis-")).isEmpty())
                    << Named(c, QStringLiteral(".trellis-")).join(' ').toStdString();
            } else {
                EXPECT_TRUE(now == killed) << Differences(now.files, killed.files);
                EXPECT_TRUE(notice.contains(QStringLiteral("neither undone nor finished")))
                    << notice.toStdString();
                EXPECT_TRUE(QFileInfo::exists(c.journal));
            }
        }
    }
}

// The way forward takes only the change's own new files, each checked by its digest and
// its owner when it is put in place: a waiting file changed before the start, or while
// it puts the others in place, or one of another user's under the name with the same
// bytes, stops it; no file of the set is lost and the record stays.
TEST(ChangeRecovery, TheWayForwardTakesOnlyTheChangesOwnNewFiles)
{
    enum class Swap
    {
        ChangedBeforeTheStart,
        ChangedWhileItGoesForward,
        AnotherUsersCopy,
    };
    for (const Swap swap :
         {Swap::ChangedBeforeTheStart, Swap::ChangedWhileItGoesForward, Swap::AnotherUsersCopy}) {
        if (swap == Swap::AnotherUsersCopy && ::geteuid() != 0)
            continue; // only an administrator can give a file to another user
        const Command c = change_commands::ProjectSaveOverAnEarlierSave();
        SCOPED_TRACE(int(swap));
        const Killed k = Prepare(c);
        ASSERT_GE(k.renamed.size(), 3);
        KillAfter(c, k, 0);
        ASSERT_TRUE(QFile::remove(ScratchOf(c, k.renamed[0], QStringLiteral(".trellis-kept-"))));
        const QString last = ScratchOf(c, k.renamed.last(), QStringLiteral(".trellis-save-"));
        ASSERT_FALSE(last.isEmpty());
        const QString lastTarget = QFileInfo(last).absolutePath() + QLatin1Char('/') + k.renamed.last();
        const QByteArray lastOld = Read(lastTarget);
        if (swap == Swap::ChangedBeforeTheStart) {
            Write(last, "changed by something else");
        } else if (swap == Swap::AnotherUsersCopy) {
            const QByteArray bytes = Read(last);
            ASSERT_TRUE(QFile::remove(last));
            Write(last, bytes);
            ASSERT_EQ(::chown(QFile::encodeName(last).constData(), kOtherUser, kOtherUser), 0);
        } else {
            // Once the start has put the first of the others in place.
            c.files->onPoint = [&](const QString& point) {
                if (point.endsWith(QLatin1Char(' ') + k.renamed[1]))
                    Write(last, "changed meanwhile");
            };
        }
        const QString notice = c.start();
        c.files->onPoint = nullptr;
        EXPECT_TRUE(QFileInfo::exists(c.journal)) << notice.toStdString();
        EXPECT_EQ(Read(lastTarget), lastOld) << notice.toStdString();
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(lastTarget).constData(), &st), 0);
        EXPECT_NE(st.st_uid, kOtherUser);
        // Every copy from before the change stays beside a file not as before.
        EXPECT_FALSE(Named(c, QStringLiteral(".trellis-kept-")).isEmpty());
        EXPECT_FALSE(notice.contains(QStringLiteral("every file it names holds"))) << notice.toStdString();
    }
}

// A power cut tore the "done" record of a change amid its append; the start, finding it
// ready and undoing it, writes "undone" in the torn bytes' place: a start cut short after
// that finds the record whole and ends the undoing, not a damaged record.
TEST(ChangeRecovery, AnUndoneRecordAfterATornDoneReadsWhole)
{
    const Command c = change_commands::ProjectSaveOverAnEarlierSave();
    const Killed k = Prepare(c);
    KillAfter(c, k, int(k.renamed.size()) - 1);
    {
        QFile journal(c.journal);
        ASSERT_TRUE(journal.open(QIODevice::Append));
        journal.write("do");
    }
    ChangeJournal j;
    QString problem;
    ASSERT_EQ(ChangeJournal::Read(Read(c.journal), &j, &problem), ChangeJournal::ReadResult::Usable)
        << problem.toStdString();
    ASSERT_TRUE(j.tornTail);
    // The start killed once it has recorded the undoing.
    const pid_t child = ::fork();
    if (child == 0) {
        c.files->onPoint = [](const QString& point) {
            if (point == QStringLiteral("undone"))
                ::_exit(7);
        };
        c.start();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 7);
    ASSERT_EQ(ChangeJournal::Read(Read(c.journal), &j, &problem), ChangeJournal::ReadResult::Usable)
        << problem.toStdString();
    EXPECT_TRUE(j.undone);
    const QString notice = c.start();
    EXPECT_FALSE(notice.contains(QStringLiteral("damaged"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("has been undone"))) << notice.toStdString();
    EXPECT_TRUE(c.now() == k.before) << Differences(c.now().files, k.before.files);
    EXPECT_FALSE(QFileInfo::exists(c.journal));
}

// The start's own ways cut by a power cut at every point: going forward after a kill and
// every kept copy removed, and putting back after a kill once every file was replaced
// (its "undone" record included). Every state a cut leaves starts into the set whole,
// and so does every state of a cut amid that start.
TEST(ChangeRecovery, APowerCutAmidTheStartsWayForwardOrBackEndsWhole)
{
    for (const bool forward : {true, false}) {
        const Command c = change_commands::ProjectSaveOverAnEarlierSave();
        SCOPED_TRACE(forward ? "forward" : "back");
        const Killed k = Prepare(c);
        const auto reset = [&] {
            KillAfter(c, k, forward ? 0 : int(k.renamed.size()) - 1);
            if (forward) {
                for (const QString& kept : Named(c, QStringLiteral(".trellis-kept-")))
                    ASSERT_TRUE(QFile::remove(kept));
            }
        };
        const power_cut::Outcome o =
            power_cut::CutPowerEverywhere({c.folders, reset, [&c] { c.start(); }, [&c] { c.start(); }, c.now,
                                           QFileInfo(c.journal).fileName(), c.files});
        power_cut::ExpectWholeAfterEveryPowerCut(o);
        EXPECT_GT(o.states, 0);
    }
}

// A change committed, its tidying cut short, and another user's file put under a name of
// the change in a folder shared with others (sticky, so the user may not remove it): the
// start run by the user still finishes, leaves that file, and says whose it is; in the
// user's own folders outside the program folder it is left without trying, in a program
// folder another user owns the removal is refused and said so.
TEST(ChangeRecovery, AStrangersFileUnderAChangesNameBlocksNoStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can act as two other users here";
    constexpr uid_t kUser = 4242;
    struct Case
    {
        Command (*command)();
        bool inProgramFolder; // plant it there, a folder of root's, not the user's
        const char* says;
    };
    for (const Case& t :
         {Case{change_commands::ProjectSaveOverAnEarlierSave, false, "leaves to its owner"},
          Case{change_commands::GenericFiveFiles, true, "may not remove (Operation not permitted)"}}) {
        const Command c = t.command();
        SCOPED_TRACE(c.name);
        const Killed k = Prepare(c);
        c.reset();
        ASSERT_EQ(RunCut(*c.files, c.run, {{int(k.points.indexOf(QStringLiteral("done"))), Cut::Kill}}), 7);
        ChangeJournal j;
        QString problem;
        ASSERT_EQ(ChangeJournal::Read(Read(c.journal), &j, &problem), ChangeJournal::ReadResult::Usable);
        // Committed: recorded "done", or its closing step's transaction ran.
        ASSERT_TRUE(j.done || !j.stepKind.isEmpty());
        const QString programFolder = QFileInfo(c.journal).absolutePath();
        // Every file the user's, every folder shared and sticky, reachable from the root.
        QStringList folders{programFolder};
        for (const QString& folder : c.folders)
            folders << QDir::cleanPath(folder);
        for (const QString& folder : std::as_const(folders))
            for (QString up = QFileInfo(folder).absolutePath();
                 up != QStringLiteral("/") && up != QDir::tempPath(); up = QFileInfo(up).absolutePath())
                ::chmod(QFile::encodeName(up).constData(), 0755);
        for (const QString& folder : std::as_const(folders)) {
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QByteArray path = QFile::encodeName(it.next());
                ASSERT_EQ(::lchown(path.constData(), kUser, kUser), 0);
                if (it.fileInfo().isDir() && !it.fileInfo().isSymLink()) {
                    ASSERT_EQ(::chmod(path.constData(), 01777), 0);
                }
            }
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
        }
        const ChangeJournal::Entry* planted = nullptr;
        for (const ChangeJournal::Entry& e : j.entries)
            if (e.kind == ChangeJournal::Entry::Kind::Replace &&
                e.folder.startsWith('/') != t.inProgramFolder)
                planted = &e;
        ASSERT_NE(planted, nullptr);
        const QString folder = QDir::cleanPath(planted->folder.startsWith('/')
                                                   ? planted->folder
                                                   : programFolder + QLatin1Char('/') + planted->folder);
        // A sticky folder of another owner's: only that file's owner may remove it there.
        if (t.inProgramFolder) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
        }
        const QString strangers = QDir::cleanPath(folder + QLatin1Char('/') + planted->scratch);
        Write(strangers, "another user's");
        ASSERT_EQ(::chown(QFile::encodeName(strangers).constData(), kOtherUser, kOtherUser), 0);

        int toParent[2];
        ASSERT_EQ(::pipe(toParent), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(toParent[0]);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kUser, kUser, kUser) != 0 ||
                ::setresuid(kUser, kUser, kUser) != 0)
                ::_exit(3);
            QByteArray notice;
            try {
                notice =
                    (j.done ? FinishInterruptedChange(c.journal, ChangeSteps{}, *c.files).notice : c.start())
                        .toUtf8();
            } catch (...) {
                ::_exit(1);
            }
            if (::write(toParent[1], notice.constData(), std::size_t(notice.size())) < 0)
                ::_exit(2);
            ::_exit(0);
        }
        ::close(toParent[1]);
        QByteArray notice;
        char buffer[4096];
        for (ssize_t n; (n = ::read(toParent[0], buffer, sizeof buffer)) > 0;)
            notice.append(buffer, n);
        ::close(toParent[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        EXPECT_FALSE(QFileInfo::exists(c.journal)) << notice.toStdString();
        EXPECT_EQ(Read(strangers), "another user's");
        EXPECT_TRUE(notice.contains(strangers.toUtf8())) << notice.toStdString();
        EXPECT_TRUE(notice.contains("nobody") || notice.contains("uid 65534")) << notice.toStdString();
        EXPECT_TRUE(notice.contains(t.says)) << notice.toStdString();
        EXPECT_FALSE(notice.contains("later start")) << notice.toStdString();
        State after = k.after;
        const QString root = t.inProgramFolder ? programFolder : c.folders.value(1);
        after.files[QLatin1String(t.inProgramFolder ? "program/" : "outside/") +
                    QDir(root).relativeFilePath(strangers)] = "another user's";
        EXPECT_TRUE(c.now() == after) << Differences(c.now().files, after.files);
    }
}

// A change that writes one file's old bytes again, killed once every file was replaced:
// the start puts the others back and records the undoing, synced, before its marks go. A
// power cut amid the tidying that keeps the removal of the first file's mark then finds
// the undoing recorded; without it that file, holding the change's bytes without its
// mark, would read as a way back lost.
TEST(ChangeRecovery, APowerCutAmidTheTidyingOfAnUndoingFindsItRecorded)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString journal = root + QStringLiteral("/change.journal");
    TestChangeFiles files;
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
    const auto change = [&] {
        FileChangeSet set(journal, QStringLiteral("the same a"), files);
        set.WriteBytes(root + QStringLiteral("/a.txt"), "old a");
        set.WriteBytes(root + QStringLiteral("/b.txt"), "new b");
        set.WriteBytes(root + QStringLiteral("/c.txt"), "new c");
        (void)set.Commit(ChangeSteps{});
    };
    const auto old = [&] {
        for (const QString& name : names)
            Write(root + QLatin1Char('/') + name, "old " + name.left(1).toUtf8());
    };
    old();
    const QStringList points = PointsOf(files, change);
    const int lastRename = int(points.indexOf(QStringLiteral("renamed c.txt")));
    ASSERT_GT(lastRename, 0) << points.join(' ').toStdString();
    const auto reset = [&] {
        for (const QString& name : QDir(root).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(root + QLatin1Char('/') + name);
        old();
        ASSERT_EQ(RunCut(files, change, {{lastRename, Cut::Kill}}), 7);
    };
    const auto start = [&] { FinishInterruptedChange(journal, ChangeSteps{}, files); };
    const auto now = [&] {
        State state;
        for (const QString& name : names)
            state.files[name] = Read(root + QLatin1Char('/') + name);
        return state;
    };
    const power_cut::Outcome o = power_cut::CutPowerEverywhere(
        {{root}, reset, start, start, now, QStringLiteral("change.journal"), &files});
    power_cut::ExpectWholeAfterEveryPowerCut(o);
}

} // namespace
