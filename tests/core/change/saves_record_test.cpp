#include "app/program_changes.h"
#include "change/change_key.h"
#include "change/durable_files.h"
#include "change/file_owner.h"
#include "change/file_replacement.h"
#include "change/saves_record.h"
#include "change/scratch_files.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/pipe_rescue.h"
#include "support/power_cut.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A program folder, a folder outside it where the user saves, and a place of the test's
// own for the key an earlier version of the program made.
class SavesRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyFolder.isValid());
        changeFiles.keyFile = KeyFile();
    }
    void TearDown() override { SetSavesRecord(QString()); }

    QString KeyFile() const { return keyFolder.filePath(QStringLiteral("change.key")); }

    // Writes bytes as the key at path, a file of this user's that only the user may read.
    static void PlantKey(const QString& path, const QByteArray& bytes)
    {
        const QByteArray native = QFile::encodeName(path);
        ::unlink(native.constData());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        ASSERT_EQ(::chmod(native.constData(), 0600), 0);
    }

    QString Record() const { return app.File(QStringLiteral("trellisgram.saves")); }

    // The paths the record's lines name (before a signature, on a line an earlier version
    // wrote).
    QStringList RecordedPaths() const
    {
        QFile f(Record());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList paths;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                paths << QFile::decodeName(QByteArray::fromPercentEncoding(line.split('\t').first()));
        paths.sort();
        return paths;
    }

    // The line naming path as the program writes it, or, with a signature, as an earlier
    // version did: signed under signingKey, "-" for a line it could not sign.
    static QByteArray Line(const QString& path, const std::optional<QByteArray>& signingKey = std::nullopt)
    {
        const QByteArray encoded = QFile::encodeName(path).toPercentEncoding();
        if (!signingKey)
            return encoded + '\n';
        const QByteArray check = KeyedCheck(*signingKey, encoded);
        return encoded + '\t' + (check.isEmpty() ? QByteArray("-") : check) + '\n';
    }

    // Runs a save of target in a child that is killed before its rename, as a kill leaves
    // it: the scratch file written and recorded. Returns the child's exit code.
    int KillASaveBeforeItsRename(const QString& target)
    {
        return change_points::RunCut(changeFiles,
                                     [&] {
                                         SetSavesRecord(app.Path());
                                         FileReplacement save(target);
                                         save.Write(QByteArray("the whole new"));
                                         save.Finish();
                                         ::_exit(7); // killed before its rename
                                     },
                                     {});
    }

    QTemporaryDir keyFolder;
    TestChangeFiles changeFiles; // keeps the key in keyFolder
    TempProgramFolder app{false};
    TempProgramFolder outside{false};
};

// A save killed before its rename in a folder the user picked leaves its scratch file
// there; the next start removes it, and the record with it, and leaves the user's file as
// it was, whatever became since of the key an earlier version of the program made (none
// is made: the start needs none).
TEST_F(SavesRecordTest, AKilledSaveOutsideTheProgramFolderGoesAtTheNextStart)
{
    const struct
    {
        const char* name;
        bool keyBefore;
        std::function<void()> afterKill;
        bool keyAfter;
    } cases[] = {
        {"no key ever", false, [] {}, false},
        {"the key as it was", true, [] {}, true},
        {"the key removed", true, [this] { ASSERT_TRUE(QFile::remove(KeyFile())); }, false},
        {"the key replaced", true, [this] { PlantKey(KeyFile(), QByteArray(32, 'r')); }, true},
        {"the key made readable by others", true,
         [this] { ASSERT_EQ(::chmod(QFile::encodeName(KeyFile()).constData(), 0644), 0); }, true},
    };
    const QString target = outside.File(QStringLiteral("Export/T1.Tck"));
    const QDir folder(outside.File(QStringLiteral("Export")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(outside.File(QStringLiteral("Export"))).removeRecursively(); // each case on its own
        QFile::remove(Record());
        QFile::remove(KeyFile());
        if (c.keyBefore)
            PlantKey(KeyFile(), QByteArray(32, 'k'));
        outside.Write(QStringLiteral("Export/T1.Tck"), "old");
        const int exit = KillASaveBeforeItsRename(target);
        ASSERT_EQ(exit, 7);
        ASSERT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 2);
        ASSERT_TRUE(QFileInfo::exists(Record()));
        c.afterKill();

        EXPECT_EQ(TidyProgramFolderAtStart(app.Path(), changeFiles), QString());
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("T1.Tck")});
        EXPECT_EQ(outside.Read(QStringLiteral("Export/T1.Tck")), "old");
        EXPECT_FALSE(QFileInfo::exists(Record()));
        EXPECT_EQ(QFileInfo::exists(KeyFile()), c.keyAfter);
        SetSavesRecord(QString());
    }
}

// The record names the saves under way in folders the start does not sweep, and no
// other; it keeps their lines while one of them is under way, is emptied with the last,
// and goes when the recording stops.
TEST_F(SavesRecordTest, NamesTheSavesUnderWayTheSweepMissesUntilTheLastEnds)
{
    SetSavesRecord(app.Path());
    ASSERT_TRUE(QDir().mkpath(app.File(QStringLiteral("Lotto/Archive"))));
    ASSERT_TRUE(QDir().mkpath(outside.File(QStringLiteral("Export"))));
    // A subfolder that is a link: the sweep does not follow it.
    ASSERT_TRUE(QFile::link(outside.File(QStringLiteral("Export")), app.File(QStringLiteral("Linked"))));
    const struct
    {
        QString target;
        bool recorded;
    } cases[] = {
        {app.File(QStringLiteral("Current_Set.ini")), false},
        {app.File(QStringLiteral("Data/Tickets.Txt")), false},
        {app.File(QStringLiteral("Lotto/Archive/Tickets.Txt")), true},
        {outside.File(QStringLiteral("Export/list.txt")), true},
        {app.File(QStringLiteral("Linked/other.txt")), true},
    };
    QDir().mkpath(app.File(QStringLiteral("Data")));
    std::vector<std::unique_ptr<FileReplacement>> saves;
    QStringList expected;
    for (const auto& c : cases) {
        saves.push_back(std::make_unique<FileReplacement>(c.target));
        if (c.recorded)
            expected << saves.back()->ScratchPath();
    }
    // A change of several files names its scratch files in its own journal.
    const QString inChange = outside.File(QStringLiteral("Export/changed.txt"));
    FileReplacement changed(inChange, QString(), NewScratchName(inChange));
    expected.sort();
    EXPECT_EQ(RecordedPaths(), expected);

    saves[3]->Write(QByteArray("new"));
    saves[3]->Commit();
    saves[2].reset(); // dropped
    EXPECT_TRUE(QFileInfo::exists(Record()));
    saves[4].reset();
    EXPECT_TRUE(QFileInfo::exists(Record()));
    EXPECT_EQ(QFileInfo(Record()).size(), 0);
    EXPECT_EQ(outside.Read(QStringLiteral("Export/list.txt")), "new");
    SetSavesRecord(QString());
    EXPECT_FALSE(QFileInfo::exists(Record()));
}

// A save costs a sync of its file and one of its folder; one the record names costs a
// sync of its line more, and of the program folder when it makes the record: once, as
// the record is kept, emptied, between saves. Neither its emptying nor its removal is
// synced: a start passes by a line whose file is gone.
TEST_F(SavesRecordTest, CountsEverySyncASaveMakes)
{
    SetSavesRecord(app.Path());
    const auto syncsOf = [](const std::function<void()>& run) {
        const quint64 before = SyncsSoFar();
        run();
        return SyncsSoFar() - before;
    };
    EXPECT_EQ(syncsOf([&] { ReplaceFileBytes(app.File(QStringLiteral("Current_Set.ini")), "x"); }), 2u);
    std::unique_ptr<FileReplacement> first;
    EXPECT_EQ(
        syncsOf([&] { first = std::make_unique<FileReplacement>(outside.File(QStringLiteral("a.txt"))); }),
        2u);
    EXPECT_EQ(syncsOf([&] { FileReplacement second(outside.File(QStringLiteral("b.txt"))); }), 1u);
    const QString firstScratch = first->ScratchPath();
    EXPECT_EQ(syncsOf([&] { first->Commit(); }), 2u);
    EXPECT_EQ(RecordedPaths(), QStringList());
    EXPECT_EQ(syncsOf([&] { FileReplacement third(outside.File(QStringLiteral("c.txt"))); }), 1u);
    SetSavesRecord(QString());
    EXPECT_FALSE(QFileInfo::exists(Record()));

    // The record a power cut brings back names a file that is gone: the start removes
    // the record and nothing else.
    app.Write(QStringLiteral("trellisgram.saves"), Line(firstScratch));
    EXPECT_EQ(RemoveRecordedSaves(app.Path()), QString());
    EXPECT_FALSE(QFileInfo::exists(Record()));
    EXPECT_EQ(QDir(outside.Path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("a.txt")});
}

// A named pipe under the record's name holds no save: the record is passed by and the
// save goes on, unrecorded.
TEST_F(SavesRecordTest, ANamedPipeUnderTheRecordsNameHoldsNoSave)
{
    SetSavesRecord(app.Path());
    const QByteArray pipe = QFile::encodeName(Record());
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // A save that waited for a reader is let go after a minute, and counted; a save that
    // does not wait is long done by then, however busy the machine.
    std::atomic<bool> done{false};
    std::atomic<int> rescues{0};
    std::thread reader([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!done) {
            const int fd = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0) {
                ++rescues;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    EXPECT_NO_THROW(ReplaceFileBytes(outside.File(QStringLiteral("a.txt")), "new"));
    done = true;
    reader.join();
    EXPECT_EQ(rescues, 0);
    EXPECT_EQ(outside.Read(QStringLiteral("a.txt")), "new");
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(pipe.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A record that arrives with a program folder names what it likes, signed or not: the
// start removes only a save's scratch file of this user's own, never follows a link, and
// takes no other file for one. A file of a save's scratch name that it leaves (a link, a
// folder, another user's file, one it may not remove) is named in the start's notice, at
// every start, until it is gone.
TEST_F(SavesRecordTest, StartRemovesOnlyScratchFilesOfTheUsersOwn)
{
    outside.Write(QStringLiteral("victim.txt"), "mine");
    const QString victim = outside.File(QStringLiteral("victim.txt"));
    PlantKey(KeyFile(), QByteArray(32, 'k')); // an earlier version's key, which signs nothing now
    enum Made
    {
        File,
        Link,
        Folder,
        AnotherUsersFile,
        FileInALockedFolder,
        Nothing,
    };
    const struct
    {
        const char* name;
        Made made;
        std::optional<QByteArray> signingKey;
        bool removed;
        bool named;
    } cases[] = {
        {"a.txt.trellis-save-Aa1Bb2", File, std::nullopt, true, false},
        {"b.txt.trellis-save-Aa1Bb2", File, QByteArray(32, 'k'), true, false}, // the earlier key
        {"c.txt.trellis-save-Aa1Bb2", File, QByteArray(32, 'o'), true, false}, // another's key
        {"d.txt.trellis-save-Aa1Bb2", File, QByteArray(), true, false},        // an unsigned line
        {"victim.txt", File, std::nullopt, false, false},                      // no scratch name
        {"e.txt.trellis-kept-Aa1Bb2", File, std::nullopt, false, false},       // a change's old bytes
        {"f.txt.trellis-stage-Aa1Bb2", File, std::nullopt, false, false},
        {"g.txt.trellis-save-Aa1Bb2", Link, std::nullopt, false, true},
        {"h.txt.trellis-save-Aa1Bb2", Folder, std::nullopt, false, true},
        {"i.txt.trellis-save-Aa1Bb2", AnotherUsersFile, std::nullopt, false, true},
        {"locked/j.txt.trellis-save-Aa1Bb2", FileInALockedFolder, std::nullopt, false, true},
        {"k.txt.trellis-save-Aa1Bb2", Nothing, std::nullopt, false, false},
    };
    // Another user's file only an administrator can make, and one that may remove
    // anything finds no folder locked: such a case is left out where it cannot be made.
    bool madeHere[std::size(cases)];
    const uid_t anotherUser = ::geteuid() == 65534 ? 65533 : 65534;
    const QString locked = outside.File(QStringLiteral("locked"));
    QByteArray record = "a line of no file\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const QString path = outside.File(QLatin1String(c.name));
        const QByteArray native = QFile::encodeName(path);
        madeHere[i] = true;
        if (c.made == File && path != victim)
            outside.Write(QLatin1String(c.name), "scratch");
        if (c.made == Link) {
            ASSERT_TRUE(QFile::link(victim, path));
        } else if (c.made == Folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else if (c.made == AnotherUsersFile) {
            outside.Write(QLatin1String(c.name), "scratch");
            madeHere[i] = ::chown(native.constData(), anotherUser, anotherUser) == 0;
        } else if (c.made == FileInALockedFolder) {
            outside.Write(QLatin1String(c.name), "scratch");
            outside.Write(QStringLiteral("locked/probe"), "probe");
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0500), 0);
            madeHere[i] = !QFile::remove(outside.File(QStringLiteral("locked/probe")));
        }
        if (madeHere[i])
            record += Line(path, c.signingKey);
    }
    app.Write(QStringLiteral("trellisgram.saves"), record);

    // A file of the user's that stays keeps the record, and each start names it again, with
    // everything else the record names; what no save of the user's left keeps none.
    bool ownStays = false;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        ownStays = ownStays || (madeHere[i] && cases[i].made == FileInALockedFolder);
    for (const int start : {1, 2}) {
        SCOPED_TRACE(start);
        const QString notice = TidyProgramFolderAtStart(app.Path(), changeFiles);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            if (!madeHere[i])
                continue;
            const QString path = outside.File(QLatin1String(c.name));
            const QFileInfo info(path);
            EXPECT_EQ(!info.exists() && !info.isSymLink(), c.removed || c.made == Nothing) << c.name;
            EXPECT_EQ(notice.contains(path), c.named && (start == 1 || ownStays)) << c.name << "\n"
                                                                                  << notice.toStdString();
        }
        EXPECT_EQ(notice.contains(QStringLiteral("holds only")), ownStays) << notice.toStdString();
        EXPECT_EQ(outside.Read(QStringLiteral("victim.txt")), "mine");
        EXPECT_EQ(QFileInfo::exists(Record()), ownStays);
        SetSavesRecord(QString());
    }
    // Once the user has removed them, the next start has nothing to say, and the record goes.
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    for (const auto& c : cases)
        if (c.named)
            QFile::remove(outside.File(QLatin1String(c.name)));
    ASSERT_TRUE(QDir().rmdir(outside.File(QStringLiteral("h.txt.trellis-save-Aa1Bb2"))));
    EXPECT_EQ(TidyProgramFolderAtStart(app.Path(), changeFiles), QString());
    EXPECT_FALSE(QFileInfo::exists(Record()));
    EXPECT_TRUE(QFileInfo::exists(KeyFile()));
}

// What another user made under the name of a save's scratch file is no save of this
// user's: the start says whose it is and that it was left as it is (not that it holds a
// save's bytes), once. An administrator's save over that user's file, killed before its
// rename, left a file of the administrator's own, which the start removes.
TEST_F(SavesRecordTest, AnotherUsersFileUnderAScratchNameIsToldOnceAndLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only an administrator can give files to another user";
    constexpr uid_t kOther = 65534;
    const QString target = outside.File(QStringLiteral("T1.Tck"));
    const QString planted = outside.File(QStringLiteral("b.txt.trellis-save-Aa1Bb2"));
    outside.Write(QStringLiteral("T1.Tck"), "old");
    outside.Write(QStringLiteral("b.txt.trellis-save-Aa1Bb2"), "another user's");
    for (const QString& file : {target, planted}) {
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kOther, kOther), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    }
    const int exit = KillASaveBeforeItsRename(target);
    ASSERT_EQ(exit, 7);
    QFile record(Record());
    ASSERT_TRUE(record.open(QIODevice::Append));
    record.write(Line(planted));
    record.close();

    const QString notice = TidyProgramFolderAtStart(app.Path(), changeFiles);
    EXPECT_TRUE(notice.contains(planted + QStringLiteral("\nIt belongs to %1, not to you: no save of yours "
                                                         "left it, so it was left as it is.")
                                              .arg(UserName(kOther))))
        << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("holds only"))) << notice.toStdString();
    QStringList left = QDir(outside.Path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("T1.Tck"), QStringLiteral("b.txt.trellis-save-Aa1Bb2")}));
    EXPECT_EQ(outside.Read(QStringLiteral("T1.Tck")), "old");
    EXPECT_EQ(outside.Read(QStringLiteral("b.txt.trellis-save-Aa1Bb2")), "another user's");
    EXPECT_FALSE(QFileInfo::exists(Record()));
    SetSavesRecord(QString());
    EXPECT_EQ(TidyProgramFolderAtStart(app.Path(), changeFiles), QString());
}

// A start whose removals cannot be made durable (a folder that fails to sync) keeps the
// record: a power cut could bring the scratch files back, and only the record names them.
// No save of that run takes the record either; the next start that syncs removes it.
TEST_F(SavesRecordTest, AFolderThatFailsToSyncKeepsTheRecordForTheNextStart)
{
    outside.Write(QStringLiteral("a.txt.trellis-save-Aa1Bb2"), "scratch");
    const QString scratch = outside.File(QStringLiteral("a.txt.trellis-save-Aa1Bb2"));
    app.Write(QStringLiteral("trellisgram.saves"), Line(scratch));
    {
        const power_cut::FailingSyncs failing(QFileInfo(outside.Path()).canonicalFilePath());
        EXPECT_EQ(RemoveRecordedSaves(app.Path()), QString());
    }
    EXPECT_FALSE(QFileInfo::exists(scratch));
    ASSERT_EQ(RecordedPaths(), QStringList{scratch});

    SetSavesRecord(app.Path());
    ReplaceFileBytes(outside.File(QStringLiteral("b.txt")), "new");
    EXPECT_EQ(RecordedPaths().size(), 2);
    SetSavesRecord(QString());

    RemoveRecordedSaves(app.Path());
    EXPECT_FALSE(QFileInfo::exists(Record()));
}

// A record that is no regular file, or larger than any the program writes, is not read
// (a named pipe would hold the start) and not removed.
TEST_F(SavesRecordTest, StartLeavesARecordItCannotTrustAlone)
{
    const QString scratch = outside.File(QStringLiteral("a.txt.trellis-save-Aa1Bb2"));
    const QByteArray line = Line(scratch);
    outside.Write(QStringLiteral("elsewhere.saves"), line);
    const QByteArray native = QFile::encodeName(Record());
    const std::pair<const char*, std::function<void()>> records[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); }},
        {"a link",
         [&] { ASSERT_TRUE(QFile::link(outside.File(QStringLiteral("elsewhere.saves")), Record())); }},
        {"too large",
         [&] { app.Write(QStringLiteral("trellisgram.saves"), line + QByteArray(1 << 20, '\n')); }},
    };
    for (const auto& [name, make] : records) {
        SCOPED_TRACE(name);
        outside.Write(QStringLiteral("a.txt.trellis-save-Aa1Bb2"), "scratch");
        make();
        PipeRescue rescue(Record());
        RemoveRecordedSaves(app.Path());
        EXPECT_EQ(rescue.Stop(), 0);
        EXPECT_TRUE(QFileInfo::exists(scratch));
        struct stat st
        {
        };
        EXPECT_EQ(::lstat(native.constData(), &st), 0);
        ::unlink(native.constData());
    }
}

} // namespace

namespace {

// The key an earlier version made is only read, never made (not even its folder), and
// looked at again at every use: removed, made readable by others, or replaced while the
// program runs, it vouches for nothing more until it is the user's own again.
TEST_F(SavesRecordTest, TheKeyIsOnlyReadAndLookedAtAgainAtEveryUse)
{
    changeFiles.keyFile = keyFolder.filePath(QStringLiteral("trellisgram/change.key"));
    QString problem;
    EXPECT_TRUE(ChangeKey(changeFiles, &problem).isEmpty());
    EXPECT_TRUE(problem.contains(changeFiles.keyFile)) << problem.toStdString();
    EXPECT_FALSE(QFileInfo::exists(keyFolder.filePath(QStringLiteral("trellisgram"))));

    const QString file = KeyFile();
    changeFiles.keyFile = file;
    const QByteArray native = QFile::encodeName(file);
    EXPECT_TRUE(ChangeKey(changeFiles).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    PlantKey(file, QByteArray(32, 'k'));
    EXPECT_EQ(ChangeKey(changeFiles), QByteArray(32, 'k'));
    ASSERT_EQ(::chmod(native.constData(), 0644), 0);
    problem.clear();
    EXPECT_TRUE(ChangeKey(changeFiles, &problem).isEmpty());
    EXPECT_TRUE(problem.contains(file)) << problem.toStdString();
    ASSERT_EQ(::chmod(native.constData(), 0600), 0);
    EXPECT_EQ(ChangeKey(changeFiles), QByteArray(32, 'k'));

    const QString other = keyFolder.filePath(QStringLiteral("other.key"));
    PlantKey(other, QByteArray(32, 'o'));
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), native.constData()), 0);
    EXPECT_EQ(ChangeKey(changeFiles), QByteArray(32, 'o'));
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(ChangeKey(changeFiles).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}

// The record of a change an earlier version signed with its key, found with the key gone:
// the start changes nothing by it, keeps it, says so, and makes no key to check it with.
TEST_F(SavesRecordTest, AnEarlierRecordWhoseKeyIsGoneNeverActsAndNoKeyIsMade)
{
    app.Write(QStringLiteral("a.txt"), "new a");
    app.Write(QStringLiteral("a.txt.trellis-kept-Aa1Bb2"), "old a");
    const QByteArray journal = "trellisgram change 4\nid\t" + QByteArray(32, 'a') +
                               "\nabout\tsaving the project P\nreplace\t.\ta.txt\ta.txt.trellis-save-Cc3Dd4"
                               "\ta.txt.trellis-kept-Aa1Bb2\to\ncheck\t" +
                               QByteArray(64, 'b') + "\n";
    app.Write(kProgramJournalName, journal);
    const QString notice = TidyProgramFolderAtStart(app.Path(), changeFiles);
    EXPECT_TRUE(notice.contains(app.File(kProgramJournalName))) << notice.toStdString();
    EXPECT_EQ(app.Read(kProgramJournalName), journal);
    EXPECT_EQ(app.Read(QStringLiteral("a.txt")), "new a");
    EXPECT_EQ(app.Read(QStringLiteral("a.txt.trellis-kept-Aa1Bb2")), "old a");
    EXPECT_FALSE(QFileInfo::exists(KeyFile()));
}

} // namespace
