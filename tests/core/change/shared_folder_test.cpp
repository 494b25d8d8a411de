// The edges of folders a change shares with others: files of another user that this
// user may write, a kept copy that something else removes, other users' files under the
// names of marks, and records that say more than the program writes.

#include "change/change_journal.h"
#include "change/change_recovery.h"
#include "change/durable_files.h"
#include "change/file_change_set.h"
#include "change/file_owner.h"
#include "change/file_replacement.h"
#include "change/saves_record.h"
#include "platform/errors.h"
#include "support/change_commands.h"
#include "support/change_points.h"
#include "support/power_cut.h"

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace change_points;
using change_commands::Command;
using change_commands::GenericChange;
using Row = Command (*)();

constexpr uid_t kOtherUser = 65534;

std::string Joined(const QStringList& points)
{
    return points.join(QStringLiteral(", ")).toStdString();
}

// The files under folders whose names carry a scratch mark.
QStringList Leftovers(const QStringList& folders)
{
    QStringList left;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().contains(QStringLiteral(".trellis-")))
                left << path;
        }
    }
    return left;
}

// A group that is neither the other user's nor the administrator's.
constexpr gid_t kOtherGroup = 65533;

// Every file and folder under folder (itself included) given to another user, writable
// by all: a family computer's shared folder, or the program run by root on a user's files.
// group and fileMode: those of every file (a group of the user's other than their own, and
// permissions no new file has, show whether a save keeps them).
void GiveToAnotherUser(const QString& folder, gid_t group = kOtherUser, mode_t fileMode = 0666)
{
    const auto give = [](const QString& path, gid_t g, mode_t mode) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOtherUser, g), 0) << path.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    };
    give(folder, kOtherUser, 0777);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir())
            give(path, kOtherUser, 0777);
        else
            give(path, group, fileMode);
    }
}

// "uid:gid:mode" of path (a link not followed); "" when there is none.
QByteArray OwnerText(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(st.st_uid) + ':' + QByteArray::number(st.st_gid) + ':' +
           QByteArray::number(st.st_mode & 07777, 8);
}

// The owner, group and permissions of every file under folder but scratch files (their
// bytes show them), as entries of a state beside the files' bytes, so that comparing two
// states compares those too.
void AddOwners(State& state, const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileName().contains(QStringLiteral(".trellis-")))
            state.files[QStringLiteral("owner of ") + QDir(folder).relativeFilePath(path)] = OwnerText(path);
    }
}

// Runs run in a child process as user, with group as its own and groups besides; returns
// what run raised, "" when it raised nothing.
QString RunAs(uid_t user, gid_t group, const std::vector<gid_t>& groups, const std::function<void()>& run)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        QByteArray raised;
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(group, group, group) != 0 ||
            ::setresuid(user, user, user) != 0) {
            raised = "the child could not become the user";
        } else {
            try {
                run();
            } catch (const std::exception& e) {
                raised = QByteArray(e.what()).isEmpty() ? QByteArray("raised") : QByteArray(e.what());
            }
        }
        (void)!::write(pipe[1], raised.constData(), static_cast<std::size_t>(raised.size()));
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray raised;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        raised.append(buffer, got);
    }
    ::close(pipe[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child did not end");
    return QString::fromUtf8(raised);
}

// The command's folder outside the program folder.
QString OutsideOf(const Command& c)
{
    return c.folders.value(1);
}

// The command with its state holding the owners of the files outside the program folder.
Command WithOwners(Command c)
{
    const auto bytes = c.now;
    const QString outside = OutsideOf(c);
    c.now = [bytes, outside] {
        State s = bytes();
        AddOwners(s, outside);
        return s;
    };
    return c;
}

// Puts c's state back with the files outside the program folder another user's, of a
// group of their own and readable by no one else.
std::function<void()> ResetOverAnotherUsersFiles(const Command& c)
{
    return [&c] {
        c.reset();
        GiveToAnotherUser(OutsideOf(c), kOtherGroup, 0640);
    };
}

// A member of a group shared with the other user, and that group.
constexpr uid_t kGroupMember = 65533;
constexpr gid_t kSharedGroup = 4242;

// Gives every file and folder under folder (itself included) user and group, and, where
// given (not 0), those permissions.
void GiveTree(const QString& folder, uid_t user, gid_t group, mode_t folderMode = 0, mode_t fileMode = 0)
{
    const auto give = [&](const QString& path, mode_t mode) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user, group), 0) << path.toStdString();
        if (mode != 0) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
        }
    };
    give(folder, folderMode);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        give(path, it.fileInfo().isDir() ? folderMode : fileMode);
    }
}

// Puts c's state back with the files outside the program folder the other user's, of the
// group they share with the member and writable by it, in folders of the other user's with
// the set-group bit; the program folder is the member's. A project's random lines are
// there too, so its save writes every file and removes none (a file of another user's
// that a save removes is refused, as an undo could put it back only as the member's).
std::function<void()> ResetSharedWithAMember(const Command& c)
{
    return [&c] {
        c.reset();
        if (QFileInfo::exists(OutsideOf(c) + QStringLiteral("/Saved/randomlines.txt")))
            GenericChange::Write(QDir(c.folders.value(0)).filePath(QStringLiteral("randomlines.txt")),
                                 "the program's lines");
        GiveTree(c.folders.value(0), kGroupMember, kGroupMember);
        GiveTree(OutsideOf(c), kOtherUser, kSharedGroup, 02770, 0660);
    };
}

// While it lives, this process acts as user, a member of the shared group: its effective
// user, group and groups only, so it can be the administrator again afterwards (a power
// cut's recording and its states are written as the administrator).
class ActingAs
{
public:
    explicit ActingAs(uid_t user)
    {
        m_groups.resize(std::size_t(std::max(::getgroups(0, nullptr), 0)));
        m_groups.resize(std::size_t(std::max(::getgroups(int(m_groups.size()), m_groups.data()), 0)));
        if (::setgroups(1, &kSharedGroup) != 0 || ::setresgid(gid_t(-1), user, gid_t(-1)) != 0 ||
            ::setresuid(uid_t(-1), user, uid_t(-1)) != 0) {
            Restore();
            throw std::runtime_error("cannot act as another user");
        }
    }
    ~ActingAs() { Restore(); }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

private:
    void Restore()
    {
        if (::setresuid(uid_t(-1), 0, uid_t(-1)) != 0 || ::setresgid(gid_t(-1), 0, gid_t(-1)) != 0 ||
            ::setgroups(m_groups.size(), m_groups.data()) != 0)
            ::abort(); // the rest of the tests would run as another user
    }
    std::vector<gid_t> m_groups;
};

// c with its command and its start run as user, and its state holding owners.
Command ActedAs(const Command& c, uid_t user)
{
    Command as = WithOwners(c);
    as.run = [run = c.run, user] {
        const ActingAs acting(user);
        run();
    };
    as.start = [start = c.start, user] {
        const ActingAs acting(user);
        return start();
    };
    return as;
}

class SharedFolders : public ::testing::Test
{
protected:
    void TearDown() override { SetSavesRecord(QString()); }
};

// A save over a project or a filter set whose files belong to another user: each save
// goes through and leaves nothing beside the files, twice running; cut short at any
// point, by a kill or a failure, on a disk with hard links and without, the next start
// ends it wholly old or wholly new, as over the user's own files.
TEST_F(SharedFolders, ASaveOverAnotherUsersFilesIsAsWholeAsOverTheUsersOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can give files to another user";
    for (const Row row :
         {change_commands::ProjectSaveOverAnEarlierSave, change_commands::FilterSetSaveOverAnEarlierSet}) {
        // Every file its owner's, group and permissions included, whichever way it ends.
        const Command c = WithOwners(row());
        SCOPED_TRACE(c.name);
        const auto reset = ResetOverAnotherUsersFiles(c);
        reset();
        for (int save = 0; save < 2; ++save) {
            ASSERT_NO_THROW(c.run());
            EXPECT_TRUE(Leftovers(c.folders).isEmpty()) << Joined(Leftovers(c.folders));
            EXPECT_FALSE(QFileInfo::exists(c.journal));
        }
        for (const Disk disk : {Disk::Plain, Disk::NoHardLinks}) {
            Cuts cuts{reset, c.run, c.now, [&c] { c.start(); }, c.journal, c.folders};
            cuts.disk = disk;
            cuts.files = c.files;
            CutAtEveryPoint(cuts);
        }
    }
}

// Until it is ready to put its files in place, a save over another user's files makes only
// files of its own (a kept copy, a new file): a power cut may leave any of their names and
// lose the others, and the start removes each of them wherever it lies, as a file no other
// user can have made. Killed there, with every kept copy lost besides, the next start
// leaves every file as it was, owners included, and nothing beside them.
TEST_F(SharedFolders, BeforeItIsReadyASaveOverAnotherUsersFilesMakesOnlyFilesOfItsOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can give files to another user";
    for (const Row row :
         {change_commands::ProjectSaveOverAnEarlierSave, change_commands::FilterSetSaveOverAnEarlierSet}) {
        const Command c = WithOwners(row());
        SCOPED_TRACE(c.name);
        const auto reset = ResetOverAnotherUsersFiles(c);
        reset();
        const State before = c.now();
        const QStringList points = PointsOf(*c.files, c.run);
        const int ready = int(points.indexOf(QStringLiteral("ready")));
        ASSERT_GT(ready, 0) << Joined(points);
        // Up to the point "ready" itself, where no file is in place yet.
        for (int at = 0; at <= ready; ++at) {
            SCOPED_TRACE("killed at " + points[at].toStdString());
            reset();
            ASSERT_EQ(RunCut(*c.files, c.run, {{at, Cut::Kill}}), 7);
            for (const QString& left : Leftovers({OutsideOf(c)})) {
                EXPECT_TRUE(OwnerText(left).startsWith("0:"))
                    << left.toStdString() << " " << OwnerText(left).constData();
                if (left.contains(QStringLiteral(".trellis-kept-"))) {
                    ASSERT_TRUE(QFile::remove(left));
                }
            }
            (void)c.start();
            const State now = c.now();
            EXPECT_TRUE(now == before) << Differences(now.files, before.files);
            EXPECT_TRUE(Leftovers(c.folders).isEmpty()) << Joined(Leftovers(c.folders));
            EXPECT_FALSE(QFileInfo::exists(c.journal));
        }
    }
}

// A save by a user of files of another user's keeps every file its owner's. A change of
// several files writes such a file in place where the user may write it (a member of its
// group), so it keeps its owner, group and permissions; a file the user may not write, and
// a save of one file alone (which puts a new file in the old one's place, which only an
// administrator may give to another user), is refused before anything is written, saying
// whose it is, and stays as it was. The owner saves it afterwards as ever. A file of the
// saving user's own keeps its group, one of the user's groups other than their own, and
// its permissions. In a folder of a shared group with and without the set-group bit, and
// in a folder open to all with the sticky bit.
TEST_F(SharedFolders, AUserSavingAnotherUsersFileLeavesItTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can act as other users here";
    constexpr uid_t kOwner = kOtherUser;
    constexpr uid_t kMember = 65533;
    constexpr gid_t kShared = 4242;
    const struct
    {
        const char* name;
        mode_t folderMode;
        uid_t fileOwner;
        mode_t fileMode = 0660;
    } cases[] = {
        {"another member's file, a shared group's folder", 0775, kOwner},
        {"another member's file, a shared group's folder with the set-group bit", 02770, kOwner},
        {"another user's file, a sticky folder open to all", 01777, kOwner},
        {"another member's file the group may only read, a shared group's folder", 0775, kOwner, 0640},
        {"the user's own file of the shared group, a shared group's folder", 0775, kMember},
        {"the user's own file of the shared group, a sticky folder open to all", 01777, kMember},
    };
    for (const auto& c : cases) {
        for (const bool several : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (several ? ", a change of several files" : ", a save"));
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
            const QString folder = dir.filePath(QStringLiteral("shared"));
            const QString program = dir.filePath(QStringLiteral("program"));
            ASSERT_TRUE(QDir().mkdir(folder));
            ASSERT_TRUE(QDir().mkdir(program));
            ASSERT_EQ(::chown(QFile::encodeName(program).constData(), kMember, kMember), 0);
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOwner, kShared), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
            const QStringList files{folder + QStringLiteral("/P.pr2"),
                                    folder + QStringLiteral("/Tickets.Txt")};
            for (const QString& file : files) {
                GenericChange::Write(file, "old");
                ASSERT_EQ(::chown(QFile::encodeName(file).constData(), c.fileOwner, kShared), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.fileMode), 0);
            }
            const QByteArray owner = OwnerText(files[0]);
            const auto save = [&](const QByteArray& bytes) {
                return [&files, &program, bytes, several] {
                    if (!several) {
                        ReplaceFileBytes(files[0], bytes);
                        return;
                    }
                    FileChangeSet change(program + QStringLiteral("/change.journal"),
                                         QStringLiteral("saving the project"));
                    for (const QString& file : files)
                        change.WriteBytes(file, bytes);
                    (void)change.Commit(ChangeSteps());
                };
            };
            const QString raised = RunAs(kMember, kMember, {kShared}, save("new"));
            const bool othersFile = c.fileOwner != kMember;
            const bool refused = othersFile && (!several || (c.fileMode & S_IWGRP) == 0);
            if (refused) {
                // A save of one file the user may not write is refused by the system's words.
                const bool ownerNamed = several || (c.fileMode & S_IWGRP) != 0;
                EXPECT_TRUE(raised.contains(QStringLiteral("Cannot write file: %1").arg(files[0])) &&
                            (!ownerNamed ||
                             raised.contains(QStringLiteral("It belongs to %1.").arg(UserName(kOwner)))))
                    << raised.toStdString();
            } else {
                EXPECT_EQ(raised, QString());
            }
            for (const QString& file : files) {
                const bool saved = !refused && (several || file == files[0]);
                EXPECT_EQ(GenericChange::Read(file), QByteArray(saved ? "new" : "old")) << file.toStdString();
                EXPECT_EQ(OwnerText(file), owner) << file.toStdString();
            }
            EXPECT_TRUE(Leftovers({folder, program}).isEmpty()) << Joined(Leftovers({folder, program}));
            EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/change.journal")));
            if (!othersFile)
                continue;
            // The owner saves the file as ever.
            ASSERT_EQ(::chown(QFile::encodeName(program).constData(), kOwner, kOwner), 0);
            EXPECT_EQ(RunAs(kOwner, kOwner, {kShared}, save("the owner's")), QString());
            EXPECT_EQ(GenericChange::Read(files[0]), QByteArray("the owner's"));
            EXPECT_EQ(OwnerText(files[0]), owner);
        }
    }
}

// A save by an administrator over a user's file: the new file is the administrator's own
// while it is written (a kill leaves a file the start removes) and takes the user's owner,
// group and permissions only as it takes the old one's place.
TEST_F(SharedFolders, AnAdministratorsSaveGivesTheFileItsOwnerAsItTakesItsPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can give files to another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Tickets.Txt"));
    GenericChange::Write(file, "old");
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QByteArray owner = OwnerText(file);
    FileReplacement out(file);
    out.Write(QByteArray("new"));
    out.Finish();
    EXPECT_TRUE(OwnerText(out.ScratchPath()).startsWith("0:")) << OwnerText(out.ScratchPath()).constData();
    out.Commit();
    EXPECT_EQ(GenericChange::Read(file), QByteArray("new"));
    EXPECT_EQ(OwnerText(file), owner);
}

// The start of c, held to what it leaves and says: every file as before the save or every
// one as after it, owners, groups and permissions included, and "as it was", undone or
// not happened said only of the first, finished forward only of the second, and no
// record called damaged. Untrue, it raises, which fails the state it ran on.
std::function<void()> StartEndingWhole(const Command& c, const State& before, const State& after)
{
    return [&c, before, after] {
        const QString notice = c.start();
        const State now = c.now();
        const bool asBefore = now == before, asAfter = now == after;
        std::string wrong;
        if (!asBefore && !asAfter)
            wrong = "a mix: differs from before in " + Differences(now.files, before.files) +
                    ", from after in " + Differences(now.files, after.files);
        const bool saysBefore = notice.contains(QStringLiteral("as it was before")) ||
                                notice.contains(QStringLiteral("has been undone")) ||
                                notice.contains(QStringLiteral("did not happen"));
        const bool saysAfter =
            notice.contains(QStringLiteral("every file it names holds the change's new file"));
        // A power cut tears no record but the last, which a start reads as no record.
        const bool saysDamaged = notice.contains(QStringLiteral("damaged"));
        if ((saysBefore && !asBefore) || (saysAfter && !asAfter) || saysDamaged)
            wrong += (wrong.empty() ? "" : "; ") + std::string("untrue words");
        if (!wrong.empty())
            throw std::runtime_error(wrong + ", saying: " + notice.toStdString());
    };
}

// A member of a shared group saves a project or a filter set of another member's, in a
// folder of theirs with the set-group bit: every file is written in place and stays the
// other user's, group and permissions included, and the other user saves it again as
// ever. Killed after a file was written in place, made to fail there, or its sync failing,
// the save is undone into the same files (or the next start undoes it), the owners kept,
// and the start's words are true.
TEST_F(SharedFolders, AGroupMembersSaveOverAnotherMembersFilesKeepsThemTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can act as other users here";
    for (const Row row :
         {change_commands::ProjectSaveOverAnEarlierSave, change_commands::FilterSetSaveOverAnEarlierSet}) {
        const Command plain = row();
        const Command c = ActedAs(plain, kGroupMember);
        SCOPED_TRACE(c.name);
        const auto reset = ResetSharedWithAMember(c);
        reset();
        const State before = c.now();
        const QStringList points = PointsOf(*c.files, c.run);
        const State after = c.now();
        QStringList written;
        for (const QString& point : points)
            if (point.startsWith(QStringLiteral("overwritten ")))
                written << point;
        ASSERT_GE(written.size(), 2) << Joined(points);
        for (const auto& [file, owner] : before.files) {
            if (file.startsWith(QStringLiteral("owner of "))) {
                EXPECT_EQ(after.files.at(file), owner) << file.toStdString();
            }
        }
        EXPECT_FALSE(after == before);
        EXPECT_TRUE(Leftovers(c.folders).isEmpty()) << Joined(Leftovers(c.folders));
        EXPECT_FALSE(QFileInfo::exists(c.journal));

        // The owner saves it again, from a program folder of their own.
        GiveTree(c.folders.value(0), kOtherUser, kOtherUser);
        EXPECT_NO_THROW(ActedAs(plain, kOtherUser).run());
        EXPECT_TRUE(c.now() == after) << Differences(c.now().files, after.files);

        // The full path of the file a point wrote in place.
        const auto pathOf = [&c](const QString& point) {
            const QString name = point.mid(int(qstrlen("overwritten ")));
            QDirIterator it(OutsideOf(c), {name}, QDir::Files, QDirIterator::Subdirectories);
            return it.hasNext() ? it.next() : QString();
        };
        const struct
        {
            const char* what;
            int at; // the point cut, as its index among the points; -1: none
            Cut cut;
            QString failingSync; // a file whose every sync fails
        } cases[] = {
            {"killed after the first file was written in place",
             int(points.indexOf(written.first())),
             Cut::Kill,
             {}},
            {"killed after the last", int(points.indexOf(written.last())), Cut::Kill, {}},
            {"failing after the last", int(points.indexOf(written.last())), Cut::Fail, {}},
            {"the sync of the first file written in place failing", -1, Cut::Fail, pathOf(written.first())},
        };
        const std::function<void()> start = StartEndingWhole(c, before, after);
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            reset();
            int code = 0;
            {
                std::unique_ptr<power_cut::FailingSyncs> failing;
                if (!k.failingSync.isEmpty())
                    failing = std::make_unique<power_cut::FailingSyncs>(k.failingSync);
                std::map<int, Cut> cuts;
                if (k.at >= 0)
                    cuts[k.at] = k.cut;
                code = RunCut(*c.files, c.run, cuts);
            }
            EXPECT_EQ(code, k.cut == Cut::Kill ? 7 : 1);
            EXPECT_NO_THROW(start());
            const State now = c.now();
            EXPECT_TRUE(now == before) << Differences(now.files, before.files);
            EXPECT_TRUE(Leftovers(c.folders).isEmpty()) << Joined(Leftovers(c.folders));
            EXPECT_FALSE(QFileInfo::exists(c.journal));
        }
    }
}

// The records of journal each write kept in part tore, and where: "done" -> {1, 3, "all but
// one"}.
std::map<QString, std::set<QString>> TornRecords(const power_cut::Outcome& o, const QString& journal)
{
    static const QRegularExpression torn(
        QStringLiteral("the bytes of [^,]*/%1 \\((\\d+) of (\\d+) new bytes of \"(\\w+)\"\\)")
            .arg(QRegularExpression::escape(journal)));
    std::map<QString, std::set<QString>> records;
    for (const QString& about : o.partialWrites) {
        for (auto it = torn.globalMatch(about); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int kept = m.captured(1).toInt(), of = m.captured(2).toInt();
            records[m.captured(3)].insert(kept + 1 == of ? QStringLiteral("all but one") : m.captured(1));
        }
    }
    return records;
}

// A save over another user's files (the program run by root on a user's project or filter
// set, each file of a group of the user's and readable by no one else) through every disk
// state a power cut can leave: amid the save, amid its own undoing and amid the start
// after it; and amid the start's ways after a kill: forward once every kept copy is gone
// (the way back lost), back once every file was replaced, and back over a record torn at
// the journal's end. Every state starts into every
// file wholly as before or wholly as after, each with its owner, group and permissions,
// nothing left under a name no record gives, and words that are true. Every record the
// journal is appended is seen torn after a byte, three and all but its last.
TEST_F(SharedFolders, APowerCutAmidASaveOverAnotherUsersFilesEndsWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can give files to another user";
    enum class Way
    {
        TheSave,
        ForwardWithEveryKeptCopyGone,
        BackOnceEveryFileWasReplaced,
        BackOverATornRecord,
    };
    using change_commands::FilterSetSaveOverAnEarlierSet;
    using change_commands::ProjectSaveOverAnEarlierSave;
    const struct
    {
        Row row;
        Way way;
        const char* name;
        std::vector<QString> torn; // records seen torn
    } cases[] = {
        {ProjectSaveOverAnEarlierSave, Way::TheSave, "the save", {"ready", "done"}},
        {ProjectSaveOverAnEarlierSave, Way::ForwardWithEveryKeptCopyGone, "forward", {}},
        {ProjectSaveOverAnEarlierSave, Way::BackOnceEveryFileWasReplaced, "back", {"undone"}},
        {ProjectSaveOverAnEarlierSave, Way::BackOverATornRecord, "back over a torn record", {"undone"}},
        {FilterSetSaveOverAnEarlierSet, Way::TheSave, "the save", {"ready", "done"}},
        {FilterSetSaveOverAnEarlierSet, Way::ForwardWithEveryKeptCopyGone, "forward", {}},
        {FilterSetSaveOverAnEarlierSet, Way::BackOnceEveryFileWasReplaced, "back", {"undone"}},
    };
    for (const auto& k : cases) {
        const Command c = WithOwners(k.row());
        SCOPED_TRACE(c.name + ", " + k.name);
        const auto reset = ResetOverAnotherUsersFiles(c);
        reset();
        const State before = c.now();
        const QStringList points = PointsOf(*c.files, c.run);
        const State after = c.now();
        const int ready = int(points.indexOf(QStringLiteral("ready")));
        int replaced = 0;
        while (ready + 1 + replaced < points.size() &&
               (points[ready + 1 + replaced].startsWith(QStringLiteral("renamed ")) ||
                points[ready + 1 + replaced].startsWith(QStringLiteral("removed "))))
            ++replaced;
        ASSERT_GE(replaced, 2) << Joined(points);
        const std::function<void()> start = StartEndingWhole(c, before, after);
        power_cut::Command cut{c.folders, reset, c.run, start, c.now, QFileInfo(c.journal).fileName(),
                               c.files};
        if (k.way != Way::TheSave) {
            // Killed after the first rename, after the last, or after the last but one with
            // the journal's last record torn as a power cut amid its append leaves it (the
            // start of a "done"): the start writes its own record over the torn bytes.
            const bool forward = k.way == Way::ForwardWithEveryKeptCopyGone;
            const bool torn = k.way == Way::BackOverATornRecord;
            const int at = ready + (forward ? 1 : torn ? replaced - 1 : replaced);
            cut.reset = [&c, reset, forward, torn, at] {
                reset();
                ASSERT_EQ(RunCut(*c.files, c.run, {{at, Cut::Kill}}), 7);
                if (forward) {
                    for (const QString& left : Leftovers(c.folders))
                        if (left.contains(QStringLiteral(".trellis-kept-"))) {
                            ASSERT_TRUE(QFile::remove(left));
                        }
                }
                if (torn) {
                    QFile journal(c.journal);
                    ASSERT_TRUE(journal.open(QIODevice::Append));
                    ASSERT_EQ(journal.write("do"), 2);
                }
            };
            cut.change = start;
        }
        const power_cut::Outcome o = power_cut::CutPowerEverywhere(cut);
        power_cut::ExpectWholeAfterEveryPowerCut(o);
        EXPECT_GT(o.states, 0);
        const auto torn = TornRecords(o, QFileInfo(c.journal).fileName());
        for (const QString& record : k.torn) {
            const std::set<QString> expected{"1", "3", "all but one"};
            const auto found = torn.find(record);
            EXPECT_TRUE(found != torn.end() && std::includes(found->second.cbegin(), found->second.cend(),
                                                             expected.cbegin(), expected.cend()))
                << record.toStdString() << ": " << o.partialWrites.join("\n").toStdString();
        }
    }
}

// A member of a shared group saving another member's project or filter set, each file
// written in place, through every disk state a power cut can leave: amid the save, amid
// its own undoing and amid the start after it; and amid the start's way forward after a
// kill once every kept copy is gone. Every state starts into every file wholly as before
// or wholly as after, each still the other member's with its group and permissions,
// nothing left under a name no record gives, and words that are true.
TEST_F(SharedFolders, APowerCutAmidAMembersSaveWrittenInPlaceEndsWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can act as other users here";
    using change_commands::FilterSetSaveOverAnEarlierSet;
    using change_commands::ProjectSaveOverAnEarlierSave;
    const struct
    {
        Row row;
        bool forward; // the start after a kill with every kept copy gone, rather than the save
    } cases[] = {
        {ProjectSaveOverAnEarlierSave, false},
        {ProjectSaveOverAnEarlierSave, true},
        {FilterSetSaveOverAnEarlierSet, false},
    };
    for (const auto& k : cases) {
        const Command c = ActedAs(k.row(), kGroupMember);
        SCOPED_TRACE(c.name + (k.forward ? ", forward" : ", the save"));
        const auto reset = ResetSharedWithAMember(c);
        reset();
        const State before = c.now();
        const QStringList points = PointsOf(*c.files, c.run);
        const State after = c.now();
        const int first =
            int(std::find_if(points.cbegin(), points.cend(),
                             [](const QString& p) { return p.startsWith(QStringLiteral("overwritten ")); }) -
                points.cbegin());
        ASSERT_LT(first, points.size()) << Joined(points);
        const std::function<void()> start = StartEndingWhole(c, before, after);
        power_cut::Command cut{c.folders, reset, c.run, start, c.now, QFileInfo(c.journal).fileName(),
                               c.files};
        if (k.forward) {
            cut.reset = [&c, reset, first] {
                reset();
                ASSERT_EQ(RunCut(*c.files, c.run, {{first, Cut::Kill}}), 7);
                for (const QString& left : Leftovers(c.folders))
                    if (left.contains(QStringLiteral(".trellis-kept-"))) {
                        ASSERT_TRUE(QFile::remove(left));
                    }
            };
            cut.change = start;
        }
        const power_cut::Outcome o = power_cut::CutPowerEverywhere(cut);
        power_cut::ExpectWholeAfterEveryPowerCut(o);
        EXPECT_GT(o.states, 0);
        EXPECT_FALSE(o.partialWrites.filter(QStringLiteral("Filters_Data.mdb (")).isEmpty() &&
                     o.partialWrites.filter(QStringLiteral(".pr2 (")).isEmpty())
            << "no file written in place was seen torn";
    }
}

// Every sync of the program's in a member's save written in place is one a power cut
// needs: made a no-op in turn, each leaves some state failing or something unsynced. But
// for the new files' own: written into their targets from the page cache, they are needed
// only by the way forward of a start after a kill whose kept copies were then removed (the
// "ready" record vouches for their bytes), which cutting the command alone never meets.
TEST_F(SharedFolders, EverySyncOfAMembersSaveWrittenInPlaceIsNeeded)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can act as other users here";
    const Command c = ActedAs(change_commands::ProjectSaveOverAnEarlierSave(), kGroupMember);
    const auto reset = ResetSharedWithAMember(c);
    const power_cut::SyncAudit audit = power_cut::AuditSyncs(
        {c.folders, reset, c.run, [&c] { (void)c.start(); }, c.now, QFileInfo(c.journal).fileName(), c.files},
        {QStringLiteral("program"), QStringLiteral("outside")});
    QStringList forward;
    QString before = QStringLiteral("kept Saved.pr2");
    for (const QString& name : {QStringLiteral("Saved/Tickets.Txt"), QStringLiteral("Saved/randomlines.txt"),
                                QStringLiteral("Saved/Filters_Data.mdb"), QStringLiteral("Saved.pr2")}) {
        forward << QStringLiteral("outside/%1.trellis-save-?????? (file), after \"%2\" and the rename of "
                                  "program/trellisgram.journal.trellis-save-?????? over "
                                  "program/trellisgram.journal")
                       .arg(name, before);
        before = QStringLiteral("prepared ") + QFileInfo(name).fileName();
    }
    power_cut::ExpectEverySyncOfTheProgramNeeded(audit, forward);
}

// Killed amid its renames, then the kept copy of a file it had already replaced removed
// (by the user, a clean-up tool, another user of the folder): the way back is gone for
// that file, so the next start never undoes the rest. Where every other new file waits
// beside its target it finishes the change, wholly new, and says so; where it cannot (a
// closing step only the command runs) it changes no file and keeps the record. A kept
// copy removed of a file not yet replaced leaves the way back whole: wholly old.
TEST_F(SharedFolders, AKeptCopyRemovedAfterAKillNeverLeavesTheChangePartUndone)
{
    const Row rows[] = {
        change_commands::GenericFiveFiles,
        change_commands::ProjectSaveOverAnEarlierSave,
        change_commands::ProjectSaveUnderANewName,
        change_commands::ProjectOpen,
        change_commands::FilterSetSaveOverAnEarlierSet,
        change_commands::FilterSetSaveUnderANewName,
    };
    const auto keptCopyOf = [](const Command& c, const QString& name) {
        for (const QString& path : Leftovers(c.folders))
            if (QFileInfo(path).fileName().startsWith(name + QStringLiteral(".trellis-kept-")))
                return path;
        return QString();
    };
    for (const Row row : rows) {
        const Command c = row();
        SCOPED_TRACE(c.name);
        c.reset();
        const State before = c.now();
        const QStringList points = PointsOf(*c.files, c.run);
        const State after = c.now();
        const int ready = int(points.indexOf(QStringLiteral("ready")));
        const bool withStep = points.contains(QStringLiteral("closing step"));
        QStringList renamed;
        for (int at = ready + 1; at < points.size() && (points[at].startsWith(QStringLiteral("renamed ")) ||
                                                        points[at].startsWith(QStringLiteral("removed ")));
             ++at)
            renamed << points[at].mid(8);
        ASSERT_GE(renamed.size(), 2) << Joined(points);
        for (int kill = 0; kill < renamed.size(); ++kill) {
            for (const bool ofAReplacedFile : {true, false}) {
                if (!ofAReplacedFile && kill + 1 >= renamed.size())
                    continue;
                SCOPED_TRACE(
                    "killed after renaming " + renamed[kill].toStdString() +
                    (ofAReplacedFile ? ", the copy of the first removed" : ", the copy of the next removed"));
                c.reset();
                ASSERT_EQ(RunCut(*c.files, c.run, {{ready + 1 + kill, Cut::Kill}}), 7);
                const QString copy = keptCopyOf(c, renamed[ofAReplacedFile ? 0 : kill + 1]);
                ASSERT_FALSE(copy.isEmpty());
                // A file that was not there before is checked without its (empty) mark.
                const bool ofAnOldFile = QFileInfo(copy).size() > 0;
                ASSERT_TRUE(QFile::remove(copy));
                const State killed = c.now();
                const QString notice = c.start();
                const State now = c.now();
                if (ofAReplacedFile || ofAnOldFile) {
                    EXPECT_FALSE(notice.contains(QStringLiteral("every file is as it was")))
                        << notice.toStdString();
                }
                if (!ofAReplacedFile) {
                    // Wholly old; wholly new only where that file's new bytes are its old ones.
                    EXPECT_TRUE(now == before || now == after) << Differences(now.files, before.files);
                    EXPECT_FALSE(QFileInfo::exists(c.journal));
                    EXPECT_TRUE(Leftovers(c.folders).isEmpty()) << Joined(Leftovers(c.folders));
                } else if (!withStep) {
                    EXPECT_TRUE(now == after) << Differences(now.files, after.files);
                    // Where the others were still to be put in place, the start says it did.
                    if (c.name == "a project saved over an earlier save" && kill == 0) {
                        EXPECT_TRUE(notice.contains(QStringLiteral("finished it"))) << notice.toStdString();
                    }
                    EXPECT_FALSE(QFileInfo::exists(c.journal));
                    EXPECT_TRUE(Leftovers(c.folders).isEmpty()) << Joined(Leftovers(c.folders));
                } else {
                    EXPECT_TRUE(now == killed) << Differences(now.files, killed.files);
                    EXPECT_TRUE(notice.contains(QStringLiteral("neither undone nor finished")))
                        << notice.toStdString();
                    EXPECT_TRUE(QFileInfo::exists(c.journal));
                    QFile::remove(c.journal);
                    for (const QString& left : Leftovers(c.folders))
                        QFile::remove(left);
                }
            }
        }
    }
}

// Another user's file, or anything but a file of the user's own, under the name of a
// mark beside a project's file (in a shared folder, sticky or not) is no change's mark:
// the save goes through whole, and what stands there stays as it was. A second name of
// the project's file itself tells nothing the file does not, and goes.
TEST_F(SharedFolders, FilesOfOthersUnderAMarksNameBlockNoSave)
{
    struct Kind
    {
        const char* name;
        bool asAnotherUser;
        std::function<void(const QString& planted, const QString& target)> plant;
        bool stays;
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const std::vector<Kind> kinds = {
        {"another user's empty file", true, [&](const QString& p, const QString&) { write(p, {}); }, true},
        {"another user's exact copy", true,
         [&](const QString& p, const QString& t) { ASSERT_TRUE(QFile::copy(t, p)); }, true},
        {"another user's file of other bytes", true, [&](const QString& p, const QString&) { write(p, "x"); },
         true},
        {"a named pipe", false,
         [](const QString& p, const QString&) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0666), 0);
         },
         true},
        {"a symbolic link to the file", false,
         [](const QString& p, const QString& t) { ASSERT_TRUE(QFile::link(t, p)); }, true},
        {"a folder", false, [](const QString& p, const QString&) { ASSERT_TRUE(QDir().mkdir(p)); }, true},
        {"a second name of another file of the user's", false,
         [&](const QString& p, const QString& t) {
             const QString other = QFileInfo(t).absolutePath() + QStringLiteral("/notes.txt");
             write(other, "the user's notes");
             ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(p).constData()), 0);
         },
         true},
        {"a second name of the file itself", false,
         [](const QString& p, const QString& t) {
             ASSERT_EQ(::link(QFile::encodeName(t).constData(), QFile::encodeName(p).constData()), 0);
         },
         false},
    };
    const bool root = ::geteuid() == 0;
    for (const mode_t folderMode : {mode_t(01777), mode_t(0777)}) {
        for (const Kind& kind : kinds) {
            if (kind.asAnotherUser && !root)
                continue;
            SCOPED_TRACE(std::string(kind.name) +
                         (folderMode == 01777 ? ", sticky folder" : ", open folder"));
            const Command c = change_commands::ProjectSaveOverAnEarlierSave();
            c.reset();
            c.run();
            const State saved = c.now();
            c.reset();
            const QString folder = OutsideOf(c);
            const QString target = folder + QStringLiteral("Saved.pr2");
            const QString planted = target + QStringLiteral(".trellis-kept-zz9zz9");
            kind.plant(planted, target);
            if (kind.asAnotherUser) {
                ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), kOtherUser, kOtherUser), 0);
            }
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
            QFileInfo plantedBefore(planted);
            ASSERT_TRUE(plantedBefore.exists() || plantedBefore.isSymLink());
            EXPECT_NO_THROW(c.run());
            EXPECT_EQ(QFileInfo(planted).exists() || QFileInfo(planted).isSymLink(), kind.stays);
            QFileInfo(planted).isDir() ? (void)QDir().rmdir(planted) : (void)QFile::remove(planted);
            QFile::remove(folder + QStringLiteral("notes.txt"));
            State now = c.now();
            EXPECT_TRUE(now == saved) << Differences(now.files, saved.files);
            EXPECT_TRUE(Leftovers(c.folders).isEmpty()) << Joined(Leftovers(c.folders));
        }
    }
}

// A save under a new name killed once it made the project's folder: the start undoes it
// and says that the folder it made is gone.
TEST_F(SharedFolders, AnUndoneSaveSaysTheFolderItMadeIsGone)
{
    const Command c = change_commands::ProjectSaveUnderANewName();
    c.reset();
    const QStringList points = PointsOf(*c.files, c.run);
    const int ready = int(points.indexOf(QStringLiteral("ready")));
    c.reset();
    ASSERT_EQ(RunCut(*c.files, c.run, {{ready + 1, Cut::Kill}}), 7);
    const QString notice = c.start();
    const QString folder = QDir(OutsideOf(c)).canonicalPath() + QStringLiteral("/Saved");
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(notice.contains(QStringLiteral("The folder %1 it had made is removed.").arg(folder)))
        << notice.toStdString();
}

// ---- what a record may say ----

ChangeJournal::Entry Replacing(const QString& name)
{
    ChangeJournal::Entry e;
    e.folder = QStringLiteral(".");
    e.name = name;
    e.scratch = name + QStringLiteral(".trellis-save-abc123");
    e.mark = name + QStringLiteral(".trellis-kept-abc123");
    return e;
}

// No more entries than a change writes are read: a record of more is refused whole.
TEST(ChangeJournalRead, TakesNoMoreEntriesThanAChangeWrites)
{
    for (const std::size_t count : {ChangeJournal::kMostEntries, ChangeJournal::kMostEntries + 1}) {
        SCOPED_TRACE(count);
        ChangeJournal j;
        j.id = QByteArray(32, 'a');
        for (std::size_t i = 0; i < count; ++i)
            j.entries.push_back(Replacing(QStringLiteral("f%1.txt").arg(i)));
        ChangeJournal read;
        QString problem;
        const auto result = ChangeJournal::Read(j.BodyBytes(), &read, &problem);
        EXPECT_EQ(result, count > ChangeJournal::kMostEntries ? ChangeJournal::ReadResult::Refused
                                                              : ChangeJournal::ReadResult::Usable)
            << problem.toStdString();
    }
}

// After the last whole record only the beginning of the one record that could come
// next may stand (an append a power cut cut short), or bytes the disk never filled in.
TEST(ChangeJournalRead, OnlyTheBeginningOfTheNextRecordPassesAsTorn)
{
    ChangeJournal j;
    j.id = QByteArray(32, 'a');
    j.entries = {Replacing(QStringLiteral("a.txt"))};
    j.entries[0].fresh = QByteArray(32, 'f');
    const QByteArray body = j.BodyBytes();
    const QByteArray ready = j.ReadyRecord();
    const QByteArray done = j.DoneRecord();
    using R = ChangeJournal::ReadResult;
    const struct
    {
        const char* name;
        QByteArray bytes;
        R result;
        bool ready;
    } cases[] = {
        {"half a ready record", body + ready.left(20), R::Usable, false},
        {"a ready record but its line end", body + ready.chopped(1), R::Usable, false},
        {"zeros where the record was to be", body + QByteArray(10, '\0'), R::Usable, false},
        {"half a done record", body + ready + done.left(7), R::Usable, true},
        {"other words", body + "remove everything", R::Damaged, false},
        {"a ready record with a letter that is no digit", body + "ready\tz", R::Damaged, false},
        {"longer than any record", body + ready.chopped(1) + "0", R::Damaged, false},
        {"something after done", body + ready + done + "d", R::Damaged, true},
        {"a done record before ready", body + done.left(4), R::Damaged, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeJournal read;
        QString problem;
        EXPECT_EQ(ChangeJournal::Read(c.bytes, &read, &problem), c.result) << problem.toStdString();
        if (c.result == R::Usable) {
            EXPECT_EQ(read.ready, c.ready);
        }
    }
}

// An entry written in place reads back as written, its new file's digest from "ready"
// included; one of a file that was not there (nothing to write into) is no record the
// program writes.
TEST(ChangeJournalRead, AnEntryWrittenInPlaceReadsBackOnlyForAFileThatWasThere)
{
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old ? "a file that was there" : "no file before");
        ChangeJournal j;
        j.id = QByteArray(32, 'a');
        j.entries = {Replacing(QStringLiteral("a.txt")), Replacing(QStringLiteral("b.txt"))};
        j.entries[1].kind = ChangeJournal::Entry::Kind::Overwrite;
        j.entries[1].old = old;
        j.entries[0].fresh = QByteArray(32, 'e');
        j.entries[1].fresh = QByteArray(32, 'f');
        const QByteArray body = j.BodyBytes(); // binds the records that follow
        const QByteArray bytes = body + j.ReadyRecord();
        ChangeJournal read;
        QString problem;
        const auto result = ChangeJournal::Read(bytes, &read, &problem);
        if (!old) {
            EXPECT_EQ(result, ChangeJournal::ReadResult::Refused);
            continue;
        }
        ASSERT_EQ(result, ChangeJournal::ReadResult::Usable) << problem.toStdString();
        ASSERT_EQ(read.entries.size(), 2u);
        EXPECT_EQ(read.entries[0].kind, ChangeJournal::Entry::Kind::Replace);
        EXPECT_EQ(read.entries[1].kind, ChangeJournal::Entry::Kind::Overwrite);
        EXPECT_EQ(read.entries[1].fresh, QByteArray(32, 'f'));
        EXPECT_TRUE(read.ready);
    }
}

// A folder this user may write but not read cannot be synced: that is an error, not
// passed by as if its names were durable.
TEST(DurableFiles, AFolderThatCannotBeOpenedIsNotTakenAsSynced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can act as another user here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("drop"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0300), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::seteuid(kOtherUser), 0);
    const int error = TrySyncFolder(folder);
    ASSERT_EQ(::seteuid(0), 0);
    EXPECT_EQ(error, EACCES);
}

} // namespace
