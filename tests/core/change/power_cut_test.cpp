#include "change/change_recovery.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "support/power_cut.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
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

void Append(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    ASSERT_EQ(::fsync(fd), 0);
    ::close(fd);
}

QByteArray ContentAt(const Recording& r, const DiskState& s, const QString& path)
{
    const auto e = s.entries.constFind(path);
    if (e == s.entries.cend())
        return "(none)";
    return s.partial.contains(e->content) ? s.partial.value(e->content) : r.contents.value(e->content);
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

// Replacing a file by a rename, making a folder and appending to a file, each with a sync
// left out and with none: the harness gives the states a disk keeping only synced bytes
// and names can leave, a write it got only in part among them, and no state such a disk
// cannot.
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
        // Its new bytes may be lost, kept or kept in part.
        {"renamed over the target before its bytes were synced",
         replace(false, true),
         "target",
         {"", "n", "ne", "old", "new"},
         {"", "n", "ne", "new"},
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
        // Cut after its first byte, a few, halfway or all but its last before its sync,
        // never once synced.
        {"an append synced",
         [](const QString& dir) {
             const int fd = ::open(Native(dir + "/target").constData(), O_WRONLY | O_APPEND);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, " appended", 9), 9);
             ASSERT_EQ(::fsync(fd), 0);
             ::close(fd);
         },
         "target",
         {"old", "old ", "old ap", "old app", "old appende", "old appended"},
         {"old appended"},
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

// Four new names with none synced: each of the 16 ways a disk can keep some of them
// and lose the others is built. Above the number of differences every combination is
// built for, the sample: all kept, all lost, each alone lost, each alone kept.
TEST(PowerCut, EveryCombinationOfUnsyncedNamesIsBuilt)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const Recording r = Record({d}, [&] {
        for (const char* name : {"/a", "/b", "/c", "/d"})
            WriteFile(d + name, "x", true);
    });
    ASSERT_EQ(UnsyncedAtEnd(r).size(), 4) << UnsyncedAtEnd(r).join(", ").toStdString();
    const auto namesIn = [&](int combinationsUpTo) {
        std::set<QStringList> found;
        for (const DiskState& s : StatesAt(r, int(r.points.size()) - 1, combinationsUpTo)) {
            QStringList names;
            for (auto it = s.entries.cbegin(); it != s.entries.cend(); ++it)
                names << it.key().mid(d.size() + 1);
            found.insert(names);
        }
        return found;
    };
    const std::set<QStringList> every = namesIn(4);
    EXPECT_EQ(every.size(), 16u);
    EXPECT_TRUE(every.count({"a", "c"}) && every.count({"b", "d"}) && every.count({}));
    const std::set<QStringList> sample = namesIn(3);
    EXPECT_EQ(sample, (std::set<QStringList>{{"a", "b", "c", "d"},
                                             {},
                                             {"b", "c", "d"},
                                             {"a", "c", "d"},
                                             {"a", "b", "d"},
                                             {"a", "b", "c"},
                                             {"a"},
                                             {"b"},
                                             {"c"},
                                             {"d"}}));
}

// A change of two files made as the change layer makes one, small enough to carry a
// fault: the old files kept beside their targets, the new ones written and a journal,
// all synced; the renames, synced; a record of the commit; then the tidying. Undone, by
// the command itself when it fails once ready or by the next start, it restores each
// target from its kept copy through a copy made anew and, unless told to skip it, syncs
// the folder before the kept copies go.
class TwoFileChange
{
public:
    TwoFileChange(const QString& folder, bool syncRestores) : m_d(folder), m_syncRestores(syncRestores) {}

    Command AsCommand()
    {
        return {{m_d},
                [this] {
                    QDir(m_d).removeRecursively();
                    QDir().mkpath(m_d);
                    WriteFile(Path("a"), "old a", true);
                    WriteFile(Path("b"), "old b", true);
                },
                [this] { Change(); },
                [this] { Start(); },
                [this] {
                    change_points::State s;
                    change_points::AddFiles(s.files, QStringLiteral("d"), m_d);
                    return s;
                },
                QStringLiteral("trellisgram.journal"),
                &m_files};
    }

private:
    QString Path(const QString& name) const { return m_d + "/" + name; }
    static QString Kept(const QString& x) { return x + ".trellis-kept-000000"; }
    static QString New(const QString& x) { return x + ".trellis-save-000000"; }
    static QString Restored(const QString& x) { return x + ".trellis-save-111111"; }
    QString Journal() const { return Path("trellisgram.journal"); }

    void Change()
    {
        WriteFile(Journal(), "begun", true);
        SyncFolder(m_d);
        for (const QString x : {"a", "b"}) {
            ASSERT_EQ(::link(Native(Path(x)).constData(), Native(Path(Kept(x))).constData()), 0);
            WriteFile(Path(New(x)), "new " + x.toUtf8(), true);
        }
        SyncFolder(m_d);
        Append(Journal(), " ready");
        try {
            m_files.PassPoint("ready");
            for (const QString x : {"a", "b"}) {
                ASSERT_EQ(::rename(Native(Path(New(x))).constData(), Native(Path(x)).constData()), 0);
                m_files.PassPoint("renamed " + x);
            }
            SyncFolder(m_d);
            m_files.PassPoint("renames synced");
            Append(Journal(), " done");
        } catch (...) {
            Undo();
            throw;
        }
        m_files.PassPoint("done");
        Tidy();
    }

    void Start() const
    {
        QFile journal(Journal());
        if (!journal.open(QIODevice::ReadOnly))
            return;
        const QByteArray records = journal.readAll();
        if (records.contains("ready") && !records.contains("done"))
            Undo();
        else
            Tidy();
    }

    void Undo() const
    {
        for (const QString x : {"a", "b"}) {
            if (!QFile::exists(Path(Kept(x))))
                continue;
            ::unlink(Native(Path(Restored(x))).constData());
            ASSERT_EQ(::link(Native(Path(Kept(x))).constData(), Native(Path(Restored(x))).constData()), 0);
            ASSERT_EQ(::rename(Native(Path(Restored(x))).constData(), Native(Path(x)).constData()), 0);
        }
        if (m_syncRestores)
            SyncFolder(m_d);
        Tidy();
    }

    void Tidy() const
    {
        for (const QString x : {"a", "b"})
            for (const QString& name : {Kept(x), New(x), Restored(x)})
                ::unlink(Native(Path(name)).constData());
        SyncFolder(m_d);
        ::unlink(Native(Journal()).constData());
        SyncFolder(m_d);
    }

    QString m_d;
    bool m_syncRestores;
    TestChangeFiles m_files; // the points the change passes
};

// The undoing of a change, by the start after a power cut or by the command that fails,
// is cut too: a power cut amid it that keeps a kept copy's removal but loses the restore
// of its target leaves the target new for good. Only the states of those cuts show it;
// with the folder synced between the two, none fails.
TEST(PowerCut, ThePowerIsCutAmidTheStartsRecoveryAndTheCommandsOwnUndoing)
{
    QTemporaryDir dir;
    const QString d = dir.path() + "/d";
    TwoFileChange whole(d, true), faulty(d, false);

    const Outcome o = CutPowerEverywhere(whole.AsCommand());
    ExpectWholeAfterEveryPowerCut(o);
    EXPECT_EQ(o.undoneAfter, QStringList({"renamed a", "renames synced"}));
    EXPECT_GT(o.recoveryStates, 0);
    EXPECT_GT(o.undoStates, 0);

    const Outcome cut = CutPowerEverywhere(faulty.AsCommand());
    const auto failing = [&](const QString& part) {
        return std::count_if(cut.failures.cbegin(), cut.failures.cend(),
                             [&](const QString& f) { return f.contains(part); });
    };
    EXPECT_GT(failing("then, the start cut at"), 0) << Summary(cut);
    EXPECT_GT(failing("made to fail at \"renames synced\""), 0) << Summary(cut);
    EXPECT_EQ(failing("made to fail at \"renamed a\""), 0) << Summary(cut);
    // The command's own states alone do not show the fault.
    EXPECT_FALSE(CutPowerEverywhere(faulty.AsCommand(), -1, Reach::TheCommand).Broken());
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

// Whose a file is changes durably only by an fsync of the file: a change of its
// permissions, owner or group (the owner note a kept copy carries too) may be kept or
// lost up to then, whatever else is synced, fdatasync and the folder's sync included. A
// state written back gives each file whose it is in that state.
TEST(PowerCut, WhoseAFileIsIsDurableOnlyByItsOwnFsync)
{
    const bool root = ::geteuid() == 0;
    struct Case
    {
        const char* name;
        std::function<int(int fd, const QString& dir)> sync; // after the change of whose it is
        bool durable;
    };
    const std::vector<Case> cases = {
        {"nothing synced", [](int, const QString&) { return 0; }, false},
        {"fdatasync", [](int fd, const QString&) { return ::fdatasync(fd); }, false},
        {"the folder synced",
         [](int, const QString& dir) {
             const int fd = ::open(Native(dir).constData(), O_RDONLY | O_DIRECTORY);
             const int synced = ::fsync(fd);
             ::close(fd);
             return synced;
         },
         false},
        {"fsync", [](int fd, const QString&) { return ::fsync(fd); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString d = dir.path();
        const QString path = d + "/f";
        WriteFile(path, "f", true);
        ASSERT_EQ(::chmod(Native(path).constData(), 0600), 0);
        const Recording r = Record({d}, [&] {
            const int fd = ::open(Native(path).constData(), O_RDWR);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::fchmod(fd, 0640), 0);
            if (root) {
                ASSERT_EQ(::fchown(fd, 65534, 65533), 0);
                ASSERT_EQ(::fsetxattr(fd, "user.trellisgram.owner", "1234", 4, 0), 0);
            }
            ASSERT_EQ(c.sync(fd, d), 0);
            ::close(fd);
        });
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        const QByteArray before = root ? "0:0:600:" : "600";
        const QByteArray after = root ? "65534:65533:640:1234" : "640";
        std::set<QByteArray> atEnd, written;
        for (const DiskState& s : StatesAt(r, int(r.points.size()) - 1)) {
            const Meta m = s.entries.value(path).meta;
            atEnd.insert(root ? QByteArray::number(m.user) + ':' + QByteArray::number(m.group) + ':' +
                                    QByteArray::number(m.mode, 8) + ':' + m.note
                              : QByteArray::number(m.mode, 8));
            Materialize(r, s);
            struct stat st
            {
            };
            ASSERT_EQ(::stat(Native(path).constData(), &st), 0);
            char note[16] = {};
            const ssize_t n =
                ::getxattr(Native(path).constData(), "user.trellisgram.owner", note, sizeof note);
            written.insert(root ? QByteArray::number(st.st_uid) + ':' + QByteArray::number(st.st_gid) + ':' +
                                      QByteArray::number(st.st_mode & 07777, 8) + ':' +
                                      QByteArray(note, n > 0 ? int(n) : 0)
                                : QByteArray::number(st.st_mode & 07777, 8));
        }
        const std::set<QByteArray> expected =
            c.durable ? std::set<QByteArray>{after} : std::set<QByteArray>{before, after};
        EXPECT_EQ(atEnd, expected);
        EXPECT_EQ(written, expected);
        EXPECT_EQ(UnsyncedAtEnd(r).isEmpty(), c.durable) << UnsyncedAtEnd(r).join(", ").toStdString();
    }
}

// A file replaced by a rename, then synced again under its new name: leaving out the
// sync of the new bytes or of the folder breaks something, leaving out the last breaks
// nothing; the audit tells which, names each sync by what it synced and where in the
// command, and judges only the range it is given. Against a command that is not whole
// with every sync (the folder's sync left out) it judges nothing and says why.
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
    const auto command = [&](bool syncFolder) {
        return Command{{d},
                       [&] {
                           QFile::remove(d + "/a.new");
                           WriteFile(d + "/a", "old", false);
                       },
                       [&, syncFolder] {
                           WriteFile(d + "/a.new", "new", false);
                           syncFile(d + "/a.new");
                           ASSERT_EQ(::rename(Native(d + "/a.new").constData(), Native(d + "/a").constData()),
                                     0);
                           if (syncFolder)
                               SyncFolder(d);
                           syncFile(d + "/a");
                       },
                       [&] { QFile::remove(d + "/a.new"); },
                       [&] {
                           change_points::State s;
                           change_points::AddFiles(s.files, QStringLiteral("d"), d);
                           return s;
                       }};
    };
    struct Case
    {
        int from, to;
        const char* verdicts;
        const char* unneeded;
    };
    const std::vector<Case> cases = {
        {0, -1,
         "sync 0 of a.new (file), program: needed\n"
         "sync 1 of ./ (folder), after the rename of a.new over a, program: needed\n"
         "sync 2 of a (file), after the rename of a.new over a, program: unneeded",
         "a (file), after the rename of a.new over a"},
        {1, 1,
         "sync 0 of a.new (file), program: not judged\n"
         "sync 1 of ./ (folder), after the rename of a.new over a, program: needed\n"
         "sync 2 of a (file), after the rename of a.new over a, program: not judged",
         ""},
        {2, 9,
         "sync 0 of a.new (file), program: not judged\n"
         "sync 1 of ./ (folder), after the rename of a.new over a, program: not judged\n"
         "sync 2 of a (file), after the rename of a.new over a, program: unneeded",
         "a (file), after the rename of a.new over a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const SyncAudit audit = AuditSyncs(command(true), {}, c.from, c.to);
        EXPECT_TRUE(audit.error.isEmpty()) << audit.error.toStdString();
        QStringList verdicts;
        for (const QString& line : Lines(audit))
            verdicts << line.left(line.indexOf(QLatin1String(" ("), line.indexOf(QLatin1Char(':'))));
        EXPECT_EQ(verdicts.join("\n").toStdString(), c.verdicts) << Lines(audit).join("\n").toStdString();
        EXPECT_EQ(UnneededSyncsOfTheProgram(audit).join("\n").toStdString(), c.unneeded);
    }

    const SyncAudit broken = AuditSyncs(command(false), {});
    EXPECT_TRUE(broken.error.startsWith("with every sync the command is not whole"))
        << broken.error.toStdString();
    EXPECT_TRUE(broken.error.contains("unsynced at the end: the replacement of " + d + "/a"))
        << broken.error.toStdString();
    EXPECT_TRUE(std::none_of(broken.syncs.cbegin(), broken.syncs.cend(), [](const SyncNeed& n) {
        return n.judged;
    })) << Lines(broken).join("\n").toStdString();
}

} // namespace
