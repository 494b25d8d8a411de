#include "app/program_changes.h"
#include "change/change_key.h"
#include "change/durable_files.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A program folder, a folder outside it where the user saves, and a key of the test's own.
class SavesRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyFolder.isValid());
        changeFiles.keyFile = keyFolder.filePath(QStringLiteral("change.key"));
        key = ChangeKey(changeFiles); // made now, so that no test counts the syncs of its making
        ASSERT_FALSE(key.isEmpty());
    }
    void TearDown() override { SetSavesRecord(QString()); }

    QString Record() const { return app.File(QStringLiteral("trellisgram.saves")); }

    // The paths the record's lines name, signed or not.
    QStringList RecordedPaths() const
    {
        QFile f(Record());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList paths;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                paths << QFile::decodeName(QByteArray::fromPercentEncoding(line.left(line.indexOf('\t'))));
        paths.sort();
        return paths;
    }

    static QByteArray Line(const QString& path, const QByteArray& signingKey)
    {
        const QByteArray encoded = QFile::encodeName(path).toPercentEncoding();
        const QByteArray check = KeyedCheck(signingKey, encoded);
        return encoded + '\t' + (check.isEmpty() ? QByteArray("-") : check) + '\n';
    }

    QTemporaryDir keyFolder;
    TestChangeFiles changeFiles; // keeps the key in keyFolder
    QByteArray key;
    TempProgramFolder app{false};
    TempProgramFolder outside{false};
};

// A save killed in a folder the user picked leaves its scratch file there; the next start
// removes it, and the record with it, and leaves the user's file as it was.
TEST_F(SavesRecordTest, AKilledSaveOutsideTheProgramFolderGoesAtTheNextStart)
{
    outside.Write(QStringLiteral("Export/list.txt"), "old");
    const QString target = outside.File(QStringLiteral("Export/list.txt"));
    const int exit = change_points::RunCut(changeFiles,
                                           [&] {
                                               SetSavesRecord(app.Path(), changeFiles);
                                               FileReplacement save(target);
                                               save.Write(QByteArray("half of the new"));
                                               ::_exit(7); // killed amid the save
                                           },
                                           {});
    ASSERT_EQ(exit, 7);
    const QDir folder(outside.File(QStringLiteral("Export")));
    ASSERT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 2);
    ASSERT_TRUE(QFileInfo::exists(Record()));

    TidyProgramFolderAtStart(app.Path(), changeFiles);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.txt")});
    EXPECT_EQ(outside.Read(QStringLiteral("Export/list.txt")), "old");
    EXPECT_FALSE(QFileInfo::exists(Record()));
}

// The record names the saves under way in folders the start does not sweep, and no
// other; it keeps their lines while one of them is under way, is emptied with the last,
// and goes when the recording stops.
TEST_F(SavesRecordTest, NamesTheSavesUnderWayTheSweepMissesUntilTheLastEnds)
{
    SetSavesRecord(app.Path(), changeFiles);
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
    SetSavesRecord(app.Path(), changeFiles);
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
    app.Write(QStringLiteral("trellisgram.saves"), Line(firstScratch, key));
    RemoveRecordedSaves(app.Path(), changeFiles);
    EXPECT_FALSE(QFileInfo::exists(Record()));
    EXPECT_EQ(QDir(outside.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.txt")});
}

// A named pipe under the record's name holds no save: the record is passed by and the
// save goes on, unrecorded.
TEST_F(SavesRecordTest, ANamedPipeUnderTheRecordsNameHoldsNoSave)
{
    SetSavesRecord(app.Path(), changeFiles);
    const QByteArray pipe = QFile::encodeName(Record());
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // A save that waited for a reader is let go after a while, and counted.
    std::atomic<bool> done{false};
    std::atomic<int> rescues{0};
    std::thread reader([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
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

// A record that arrives with a program folder names what it likes: the start removes only
// a save's scratch file that a line signed with this user's key names, never follows a
// link, and takes no other file for one.
TEST_F(SavesRecordTest, StartRemovesOnlyScratchFilesThisUsersKeyVouchesFor)
{
    outside.Write(QStringLiteral("victim.txt"), "mine");
    const QString victim = outside.File(QStringLiteral("victim.txt"));
    enum Made
    {
        File,
        Link,
        Folder
    };
    const struct
    {
        const char* name;
        Made made;
        QByteArray signingKey;
        bool removed;
    } cases[] = {
        {"a.txt.trellis-save-Aa1Bb2", File, key, true},
        {"b.txt.trellis-save-Aa1Bb2", File, QByteArray(32, 'k'), false}, // another's key
        {"c.txt.trellis-save-Aa1Bb2", File, QByteArray(), false},        // unsigned
        {"victim.txt", File, key, false},                                // no scratch name
        {"d.txt.trellis-kept-Aa1Bb2", File, key, false},                 // the old bytes of a change
        {"e.txt.trellis-save-Aa1Bb2", Link, key, false},
        {"f.txt.trellis-save-Aa1Bb2", Folder, key, false},
    };
    QByteArray record = "a line without its signature\n";
    for (const auto& c : cases) {
        const QString path = outside.File(QLatin1String(c.name));
        if (c.made == File && path != victim)
            outside.Write(QLatin1String(c.name), "scratch");
        if (c.made == Link) {
            ASSERT_TRUE(QFile::link(victim, path));
        } else if (c.made == Folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        record += Line(path, c.signingKey);
    }
    app.Write(QStringLiteral("trellisgram.saves"), record);

    RemoveRecordedSaves(app.Path(), changeFiles);
    for (const auto& c : cases) {
        const QFileInfo info(outside.File(QLatin1String(c.name)));
        EXPECT_EQ(!info.exists() && !info.isSymLink(), c.removed) << c.name;
    }
    EXPECT_EQ(outside.Read(QStringLiteral("victim.txt")), "mine");
    EXPECT_FALSE(QFileInfo::exists(Record()));
}

// A start whose removals cannot be made durable (a folder that fails to sync) keeps the
// record: a power cut could bring the scratch files back, and only the record names them.
// No save of that run takes the record either; the next start that syncs removes it.
TEST_F(SavesRecordTest, AFolderThatFailsToSyncKeepsTheRecordForTheNextStart)
{
    outside.Write(QStringLiteral("a.txt.trellis-save-Aa1Bb2"), "scratch");
    const QString scratch = outside.File(QStringLiteral("a.txt.trellis-save-Aa1Bb2"));
    app.Write(QStringLiteral("trellisgram.saves"), Line(scratch, key));
    {
        const power_cut::FailingSyncs failing(QFileInfo(outside.Path()).canonicalFilePath());
        RemoveRecordedSaves(app.Path(), changeFiles);
    }
    EXPECT_FALSE(QFileInfo::exists(scratch));
    ASSERT_EQ(RecordedPaths(), QStringList{scratch});

    SetSavesRecord(app.Path(), changeFiles);
    ReplaceFileBytes(outside.File(QStringLiteral("b.txt")), "new");
    EXPECT_EQ(RecordedPaths().size(), 2);
    SetSavesRecord(QString());

    RemoveRecordedSaves(app.Path(), changeFiles);
    EXPECT_FALSE(QFileInfo::exists(Record()));
}

// A record that is no regular file, or larger than any the program writes, is not read
// (a named pipe would hold the start) and not removed.
TEST_F(SavesRecordTest, StartLeavesARecordItCannotTrustAlone)
{
    const QString scratch = outside.File(QStringLiteral("a.txt.trellis-save-Aa1Bb2"));
    const QByteArray line = Line(scratch, key);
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
        RemoveRecordedSaves(app.Path(), changeFiles);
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

// The key is looked at again at every use: made readable by others, or replaced, while the
// program runs, it signs nothing more until it is the user's own again.
TEST_F(SavesRecordTest, AKeyChangedWhileTheProgramRunsIsLookedAtAgain)
{
    const QString file = keyFolder.filePath(QStringLiteral("change.key"));
    const QByteArray native = QFile::encodeName(file);
    ASSERT_EQ(::chmod(native.constData(), 0644), 0);
    QString problem;
    EXPECT_TRUE(ChangeKey(changeFiles, &problem).isEmpty());
    EXPECT_TRUE(problem.contains(file)) << problem.toStdString();
    ASSERT_EQ(::chmod(native.constData(), 0600), 0);
    EXPECT_EQ(ChangeKey(changeFiles), key);

    const QString other = keyFolder.filePath(QStringLiteral("other.key"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(32, 'o'));
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0600), 0);
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), native.constData()), 0);
    EXPECT_EQ(ChangeKey(changeFiles), QByteArray(32, 'o'));
}

} // namespace
