#pragma once

// Helpers for the tests that cut a change of several files short at every point where
// it can be (the points its layer, a TestChangeFiles, is passed): by a failure, and by a
// kill in a child process. The code under test works through the layer the helpers are
// given.

#include "change/file_change_set.h"
#include "platform/errors.h"
#include "support/test_change_files.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace change_points {

// Every file under folder with its bytes, by label + "/" + its relative path, leaving out
// the relative paths in skipped.
inline void AddFiles(std::map<QString, QByteArray>& files, const QString& label, const QString& folder,
                     const QStringList& skipped = {})
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (skipped.contains(relative))
            continue;
        if (!it.fileInfo().isFile() || it.fileInfo().isSymLink()) {
            // A named pipe is not read (that would wait for a writer), a link not followed.
            files[label + QLatin1Char('/') + relative] = "(not a regular file)";
            continue;
        }
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[label + QLatin1Char('/') + relative] = f.readAll();
    }
}

// The rows of the Filters table of database, every column of a row joined, read through
// a connection of the test's own that is closed again (no connection stays open across
// a fork).
inline QStringList FiltersRows(const QString& database)
{
    const QString name = QStringLiteral("change-points-read");
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        EXPECT_TRUE(db.open()) << database.toStdString();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("select * from Filters"))) << database.toStdString();
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            rows << fields.join(QLatin1Char('|'));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// What differs between two snapshots, by file name.
inline std::string Differences(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
{
    QStringList names;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes)
            names << name;
    for (const auto& [name, bytes] : b)
        if (!a.count(name))
            names << name;
    return names.join(QStringLiteral(", ")).toStdString();
}

// A failure forced at a point, as an error of the system would come there.
struct ForcedFailure : EFileError
{
    ForcedFailure() : EFileError(QStringLiteral("A failure forced by the test.")) {}
};

enum class Cut
{
    Fail,
    Kill,
};

// The names of the points run passes through files, in order (run in this process).
inline QStringList PointsOf(TestChangeFiles& files, const std::function<void()>& run)
{
    QStringList names;
    const auto earlier = std::exchange(files.onPoint, [&names](const QString& point) { names << point; });
    try {
        run();
    } catch (...) {
        files.onPoint = earlier;
        throw;
    }
    files.onPoint = earlier;
    return names;
}

// Runs run in a child process with a cut at each point given by its index among the
// points the child passes through files: a failure raised there, or a death as a kill
// would be (no clean-up runs). Returns the child's exit code: 7 when it was killed, 1 when
// run raised, 0 when it ended.
inline int RunCut(TestChangeFiles& files, const std::function<void()>& run, const std::map<int, Cut>& cuts)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int passed = 0;
        files.onPoint = [&passed, &cuts](const QString&) {
            const auto cut = cuts.find(passed++);
            if (cut == cuts.end())
                return;
            if (cut->second == Cut::Kill)
                ::_exit(7);
            throw ForcedFailure();
        };
        try {
            run();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// "kill at 3 \"renamed a.txt\"", for a test's trace.
inline QString Described(const QStringList& points, const std::map<int, Cut>& cuts)
{
    QStringList parts;
    for (const auto& [at, cut] : cuts)
        parts << QStringLiteral("%1 at %2 \"%3\"")
                     .arg(cut == Cut::Kill ? QStringLiteral("kill") : QStringLiteral("failure"))
                     .arg(at)
                     .arg(points.value(at));
    return parts.join(QStringLiteral(", then "));
}

// The files a change touches (AddFiles) and the working filters (FiltersRows).
struct State
{
    std::map<QString, QByteArray> files;
    QStringList filters;
    bool operator==(const State&) const = default;
};

// What a disk or a copy does to a folder between a kill and the next start, as the
// disks a user saves to do: none (a plain disk), no hard links (every kept copy a copy,
// as on FAT and exFAT), times in 2 s steps, new inode numbers (a FAT stick mounted
// again, or the folder copied with `cp -r`, which keeps no times either).
enum class Disk
{
    Plain,
    NoHardLinks,
    CoarseTimes,
    NewInodes,
};

inline const char* DiskName(Disk disk)
{
    switch (disk) {
    case Disk::NoHardLinks:
        return "no hard links";
    case Disk::CoarseTimes:
        return "times in 2 s steps";
    case Disk::NewInodes:
        return "new inodes, no times";
    case Disk::Plain:
        break;
    }
    return "plain";
}

constexpr Disk kEveryDisk[] = {Disk::Plain, Disk::NoHardLinks, Disk::CoarseTimes, Disk::NewInodes};

// Does to every file under folders what disk does after a kill.
inline void AfterKill(Disk disk, const QStringList& folders)
{
    if (disk != Disk::CoarseTimes && disk != Disk::NewInodes)
        return;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().isSymLink() || !it.fileInfo().isFile())
                continue;
            const QByteArray name = QFile::encodeName(path);
            if (disk == Disk::CoarseTimes) {
                struct stat st
                {
                };
                ASSERT_EQ(::stat(name.constData(), &st), 0);
                const timespec times[2] = {{st.st_atim.tv_sec & ~1L, 0}, {st.st_mtim.tv_sec & ~1L, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
            } else {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                const QByteArray bytes = f.readAll();
                f.close();
                ASSERT_TRUE(QFile::remove(path));
                QFile again(path);
                ASSERT_TRUE(again.open(QIODevice::WriteOnly));
                ASSERT_EQ(again.write(bytes), bytes.size());
            }
        }
    }
}

// One change to cut short: reset puts the old state back, change runs it, now reads the
// state (every file of every folder the change touches: a scratch file left anywhere
// shows), nextStart does what the start after a kill does (and nothing more: no folder
// but the program folder is swept), journal is where the change keeps its journal,
// folders are where its files lie (for what the disk does after a kill), files is the
// layer change and nextStart work through.
struct Cuts
{
    std::function<void()> reset, change;
    std::function<State()> now;
    std::function<void()> nextStart;
    QString journal;
    QStringList folders;
    Disk disk = Disk::Plain;
    // What happens to the disk between a kill and the next start besides (a USB stick
    // pulled out and put back); nothing when empty.
    std::function<void()> afterKill = nullptr;
    TestChangeFiles* files = nullptr;
};

// Cuts the change short at every point it passes, and its undoing and the recovery of
// the next start at theirs, each by a kill and by a failure, on the given disk. Whatever
// the cut, once the next start has run the program finds the whole old state or the
// whole new one, no journal and no scratch file:
// - the change killed: the old state before its "done" point (where it commits), the
//   new one from it on;
// - the change failing: the old state at once (no start needed) before "done", the new
//   one after the next start from "done" on;
// - the change failing at its first rename or at its last point before "done", then
//   killed or failing again at every point of its undoing: the old state;
// - the recovering start killed or failing at every point of its own (after a kill amid
//   the renames, after a kill amid the undoing, after a kill once committed): what the
//   start gives when not cut, once another start has run.
// Returns the names of the change's points.
inline QStringList CutAtEveryPoint(const Cuts& c)
{
    TestChangeFiles& files = *c.files;
    files.keptCopiesByLink = c.disk != Disk::NoHardLinks;
    const auto afterKill = [&c] {
        AfterKill(c.disk, c.folders);
        if (c.afterKill)
            c.afterKill();
    };
    const auto nextStart = [&] {
        afterKill();
        c.nextStart();
    };
    c.reset();
    const State before = c.now();
    const QStringList points = PointsOf(files, c.change);
    const State after = c.now();
    EXPECT_NE(after.files, before.files);
    const int ready = int(points.indexOf(QStringLiteral("ready")));
    const int done = int(points.indexOf(QStringLiteral("done")));
    EXPECT_TRUE(ready >= 0 && done > ready + 1) << points.join(QStringLiteral(", ")).toStdString();
    if (ready < 0 || done <= ready + 1) {
        files.keptCopiesByLink = true;
        return points;
    }

    const auto check = [&](const State& expected, bool withStart, const QString& trace) {
        SCOPED_TRACE(trace.toStdString() + " (" + DiskName(c.disk) + ")");
        if (withStart)
            nextStart();
        const State now = c.now();
        EXPECT_FALSE(QFileInfo::exists(c.journal));
        EXPECT_TRUE(now == expected) << Differences(now.files, expected.files)
                                     << (now.filters == expected.filters ? "" : " (filters differ)");
    };

    for (int at = 0; at < points.size(); ++at) {
        const std::map<int, Cut> killed{{at, Cut::Kill}};
        c.reset();
        EXPECT_EQ(RunCut(files, c.change, killed), 7);
        check(at < done ? before : after, true, Described(points, killed));

        const std::map<int, Cut> failed{{at, Cut::Fail}};
        c.reset();
        const int exit = RunCut(files, c.change, failed);
        EXPECT_EQ(exit, at < done ? 1 : 0) << Described(points, failed).toStdString();
        check(at < done ? before : after, at >= done, Described(points, failed));
    }

    // The undoing, cut short.
    const int firstRename = ready + 1;
    for (const int failAt : {firstRename, done - 1}) {
        c.reset();
        QStringList undoPoints;
        {
            int passed = 0;
            files.onPoint = [&](const QString& point) {
                if (passed++ == failAt)
                    throw ForcedFailure();
                undoPoints << point;
            };
            EXPECT_THROW(c.change(), EFileError);
            files.onPoint = nullptr;
        }
        undoPoints = undoPoints.mid(failAt);
        EXPECT_TRUE(undoPoints.contains(QStringLiteral("undone"))) << undoPoints.join(", ").toStdString();
        for (int u = 0; u < undoPoints.size(); ++u) {
            for (const Cut cut : {Cut::Kill, Cut::Fail}) {
                const std::map<int, Cut> cuts{{failAt, Cut::Fail}, {failAt + 1 + u, cut}};
                c.reset();
                EXPECT_EQ(RunCut(files, c.change, cuts), cut == Cut::Kill ? 7 : 1);
                check(before, true,
                      Described(points, {{failAt, Cut::Fail}}) + ", then " +
                          (cut == Cut::Kill ? "kill" : "failure") + " at undo point \"" + undoPoints[u] +
                          "\"");
            }
        }
    }

    // The recovering start, cut short.
    struct Interrupted
    {
        std::map<int, Cut> cuts;
        const char* name;
        const State& expected;
    };
    const std::vector<Interrupted> interrupted = {
        {{{firstRename, Cut::Kill}}, "killed after its first rename", before},
        {{{done - 1, Cut::Fail}, {done + 1, Cut::Kill}},
         "failing, then killed at its first undo step",
         before},
        {{{done, Cut::Kill}}, "killed once committed", after},
    };
    for (const Interrupted& i : interrupted) {
        c.reset();
        EXPECT_EQ(RunCut(files, c.change, i.cuts), 7) << i.name;
        afterKill();
        const QStringList recoveryPoints = PointsOf(files, c.nextStart);
        {
            SCOPED_TRACE(std::string(i.name) + " (" + DiskName(c.disk) + ")");
            const State recovered = c.now();
            EXPECT_TRUE(recovered == i.expected) << Differences(recovered.files, i.expected.files);
        }
        for (int r = 0; r < recoveryPoints.size(); ++r) {
            for (const Cut cut : {Cut::Kill, Cut::Fail}) {
                c.reset();
                EXPECT_EQ(RunCut(files, c.change, i.cuts), 7);
                afterKill();
                const int exit = RunCut(files, c.nextStart, {{r, cut}});
                EXPECT_TRUE(cut == Cut::Kill ? exit == 7 : exit <= 1);
                check(i.expected, true,
                      QStringLiteral("the change %1, its recovery %2 at \"%3\"")
                          .arg(QString::fromUtf8(i.name), cut == Cut::Kill ? "killed" : "failing",
                               recoveryPoints[r]));
            }
        }
    }
    files.keptCopiesByLink = true;
    return points;
}

} // namespace change_points
