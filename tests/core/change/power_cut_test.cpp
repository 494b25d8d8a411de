#include "platform/query.h"
#include "platform/sql_connection.h"
#include "support/power_cut.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace power_cut;

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

void WriteFile(const QString& path, const QByteArray& bytes, bool sync)
{
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    if (sync) {
        ASSERT_EQ(::fsync(fd), 0);
    }
    ::close(fd);
}

void SyncFolder(const QString& path)
{
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::fsync(fd), 0);
    ::close(fd);
}

QByteArray ContentAt(const Recording& r, const DiskState& s, const QString& path)
{
    const auto e = s.entries.constFind(path);
    return e == s.entries.cend() ? QByteArray("(none)") : r.contents.value(e->content);
}

// A file's contents in every state the recording gives, and in those of its last point.
struct Seen
{
    std::set<QByteArray> anywhere, atEnd;
};

Seen ContentsOf(const Recording& r, const QString& path)
{
    Seen seen;
    for (const DiskState& s : StatesOf(r))
        seen.anywhere.insert(ContentAt(r, s, path));
    for (const DiskState& s : StatesAt(r, int(r.points.size()) - 1))
        seen.atEnd.insert(ContentAt(r, s, path));
    return seen;
}

// Replacing a file by a rename, and making a folder, each with a sync left out and
// with none: the harness gives the states a disk keeping only synced bytes and names
// can leave, and no state such a disk cannot.
TEST(PowerCut, EachMissingSyncShowsInTheStatesAndNoneIsInventedWhereAllAreThere)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& dir)> change;
        QString watched;
        std::set<QByteArray> anywhere, atEnd;
        int unsyncedAtEnd;
        bool renameOfUnsyncedBytes;
    };
    const auto replace = [](bool syncFile, bool syncFolder) {
        return [=](const QString& dir) {
            WriteFile(dir + "/t.new", "new", syncFile);
            ASSERT_EQ(::rename(Native(dir + "/t.new").constData(), Native(dir + "/target").constData()), 0);
            if (syncFolder)
                SyncFolder(dir);
        };
    };
    const auto makeFolder = [](bool syncParent) {
        return [=](const QString& dir) {
            ASSERT_EQ(::mkdir(Native(dir + "/sub").constData(), 0700), 0);
            WriteFile(dir + "/sub/f", "f", true);
            SyncFolder(dir + "/sub");
            if (syncParent)
                SyncFolder(dir);
        };
    };
    const std::vector<Case> cases = {
        {"renamed over the target before its bytes were synced",
         replace(false, true),
         "target",
         {"", "old", "new"},
         {"", "new"},
         1,
         true},
        {"bytes synced, the folder not",
         replace(true, false),
         "target",
         {"old", "new"},
         {"old", "new"},
         1,
         false},
        {"bytes and folder synced", replace(true, true), "target", {"old", "new"}, {"new"}, 0, false},
        {"a new folder synced, its parent not",
         makeFolder(false),
         "sub/f",
         {"(none)", "", "f"},
         {"(none)", "f"},
         1,
         false},
        {"a new folder and its parent synced",
         makeFolder(true),
         "sub/f",
         {"(none)", "", "f"},
         {"f"},
         0,
         false},
        // The file system soon gives a freed inode number to a new file, which must not
        // come back with the removed file's durable bytes.
        {"a file removed and a new one made",
         [](const QString& dir) {
             ASSERT_EQ(::unlink(Native(dir + "/target").constData()), 0);
             WriteFile(dir + "/other", "x", false);
         },
         "other",
         {"(none)", "", "x"},
         {"(none)", "", "x"},
         3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        WriteFile(dir.path() + "/target", "old", true);
        const Recording r = Record({dir.path()}, [&] { c.change(dir.path()); });
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        const Seen seen = ContentsOf(r, dir.path() + "/" + c.watched);
        EXPECT_EQ(seen.anywhere, c.anywhere);
        EXPECT_EQ(seen.atEnd, c.atEnd);
        EXPECT_EQ(UnsyncedAtEnd(r).size(), c.unsyncedAtEnd) << UnsyncedAtEnd(r).join(", ").toStdString();
        EXPECT_EQ(RenamesOfUnsyncedBytes(r).isEmpty(), !c.renameOfUnsyncedBytes)
            << RenamesOfUnsyncedBytes(r).join(", ").toStdString();
    }
}

// A journal's record synced while a scratch file's new name is not is told, with the
// name; once the folder is synced, the next record is not.
TEST(PowerCut, ARecordSyncedOverAnUnsyncedNameIsTold)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const Recording r = Record({d}, [&] {
        WriteFile(d + "/a.new", "a", true);
        WriteFile(d + "/x.journal", "first", true);
        SyncFolder(d);
        WriteFile(d + "/x.journal", "second", true);
    });
    const QStringList found = RecordsOverUnsyncedNames(r, QStringLiteral("x.journal"));
    ASSERT_EQ(found.size(), 1) << found.join(", ").toStdString();
    EXPECT_TRUE(found.first().endsWith(QStringLiteral("the new name ") + d + "/a.new"))
        << found.first().toStdString();
}

// SQLite reaches the harness through Qt's plugin: a commit with synchronous=EXTRA
// (which every connection of the program uses) syncs its journal, removes it and syncs
// the folder, and leaves nothing unsynced.
TEST(PowerCut, SqlitesOwnSyncsAndRemovalsAreRecorded)
{
    QTemporaryDir dir;
    const QString db = dir.path() + "/d.sqlite";
    WriteFile(db, QByteArray(), true);
    {
        const ScopedSqliteConnection c(QStringLiteral("power-cut-db"), db);
        Query q(QStringLiteral("power-cut-db"));
        q.SetSQL(QStringLiteral("create table t (x integer)"));
        q.ExecSQL();
    }
    const Recording r = Record({dir.path()}, [&] {
        const ScopedSqliteConnection c(QStringLiteral("power-cut-db"), db);
        Query q(QStringLiteral("power-cut-db"));
        q.SetSQL(QStringLiteral("insert into t values (1)"));
        q.ExecSQL();
    });
    QStringList points, synced;
    for (const Point& p : r.points) {
        points << p.what;
        synced << p.synced;
    }
    const std::string all = points.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(synced.contains(db + QStringLiteral("-journal"))) << all;
    EXPECT_TRUE(synced.contains(db)) << all;
    EXPECT_TRUE(synced.contains(dir.path())) << all;
    EXPECT_TRUE(points.contains(QStringLiteral("before unlink of ") + db + QStringLiteral("-journal")))
        << all;
    EXPECT_TRUE(UnsyncedAtEnd(r).isEmpty()) << UnsyncedAtEnd(r).join(", ").toStdString();
}

// A state written back holds every file and folder where it was, hard links as links.
TEST(PowerCut, MaterializeWritesBackFilesFoldersAndLinks)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    WriteFile(d + "/gone", "gone", true);
    const Recording r = Record({d}, [&] {
        WriteFile(d + "/a", "a", true);
        ASSERT_EQ(::link(Native(d + "/a").constData(), Native(d + "/b").constData()), 0);
        ASSERT_EQ(::mkdir(Native(d + "/sub").constData(), 0700), 0);
        WriteFile(d + "/sub/c", "c", true);
        ASSERT_EQ(::unlink(Native(d + "/gone").constData()), 0);
    });
    // The first state of the last point keeps everything, as a kill does.
    const DiskState kill = StatesAt(r, int(r.points.size()) - 1).front();
    WriteFile(d + "/stray", "stray", false);
    Materialize(r, kill);
    std::map<QString, QByteArray> files;
    change_points::AddFiles(files, QStringLiteral("d"), d);
    const std::map<QString, QByteArray> expected = {{"d/a", "a"}, {"d/b", "a"}, {"d/sub/c", "c"}};
    EXPECT_EQ(files, expected) << change_points::Differences(files, expected);
    struct stat a
    {
    }, b{};
    ASSERT_EQ(::stat(Native(d + "/a").constData(), &a), 0);
    ASSERT_EQ(::stat(Native(d + "/b").constData(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
}

// A file replaced by a rename, then synced again under its new name: leaving out the
// sync of the new bytes or of the folder breaks something, leaving out the last breaks
// nothing; the audit tells which, names each sync by what it synced, and judges only the
// range it is given.
TEST(PowerCut, AnAuditTellsTheSyncsNoStateNeeds)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const auto syncFile = [&](const QString& path) {
        const int fd = ::open(Native(path).constData(), O_WRONLY);
        ASSERT_GE(fd, 0) << path.toStdString();
        ASSERT_EQ(::fsync(fd), 0);
        ::close(fd);
    };
    const Command command{
        {d},
        [&] {
            QFile::remove(d + "/a.new");
            WriteFile(d + "/a", "old", false);
        },
        [&] {
            WriteFile(d + "/a.new", "new", false);
            syncFile(d + "/a.new");
            ASSERT_EQ(::rename(Native(d + "/a.new").constData(), Native(d + "/a").constData()), 0);
            SyncFolder(d);
            syncFile(d + "/a");
        },
        [&] { QFile::remove(d + "/a.new"); },
        [&] {
            change_points::State s;
            change_points::AddFiles(s.files, QStringLiteral("d"), d);
            return s;
        }};
    struct Case
    {
        int from, to;
        const char* verdicts;
        const char* unneeded;
    };
    const std::vector<Case> cases = {
        {0, -1,
         "sync 0 of a.new (file), program: needed\n"
         "sync 1 of ./ (folder), program: needed\n"
         "sync 2 of a (file), program: unneeded",
         "sync 2 of a (file), no state needed it"},
        {1, 1,
         "sync 0 of a.new (file), program: not judged\n"
         "sync 1 of ./ (folder), program: needed\n"
         "sync 2 of a (file), program: not judged",
         ""},
        {2, 9,
         "sync 0 of a.new (file), program: not judged\n"
         "sync 1 of ./ (folder), program: not judged\n"
         "sync 2 of a (file), program: unneeded",
         "sync 2 of a (file), no state needed it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const SyncAudit audit = AuditSyncs(command, {}, c.from, c.to);
        EXPECT_TRUE(audit.error.isEmpty()) << audit.error.toStdString();
        QStringList verdicts;
        for (const QString& line : Lines(audit))
            verdicts << line.left(line.indexOf(QLatin1String(" ("), line.indexOf(QLatin1Char(':'))));
        EXPECT_EQ(verdicts.join("\n").toStdString(), c.verdicts) << Lines(audit).join("\n").toStdString();
        EXPECT_EQ(UnneededSyncsOfTheProgram(audit).join("\n").toStdString(), c.unneeded);
    }
}

} // namespace
