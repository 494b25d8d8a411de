#include "app/data_module.h"
#include "app/lottery_switch.h"
#include "app/program_changes.h"
#include "change/file_change_set.h"
#include "change/file_replacement.h"
#include "change/scratch_files.h"
#include "filters/editing/filter_sets.h"
#include "platform/errors.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/power_cut.h"
#include "support/removable_disk.h"
#include "tickets/projects.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace change_points;

// The program's changes of several files on a real exFAT file system, as a USB stick has
// it: no hard links, times in whole seconds, inode numbers new at every mount.
class RemovableDiskChanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!disk.Mounted())
            GTEST_SKIP() << "no exFAT disk can be mounted here: " << disk.Problem().toStdString();
    }
    // The installation data copied onto the stick, as a program folder kept there.
    QString ProgramOnTheStick() const
    {
        const TempProgramFolder installed;
        QDirIterator it(installed.Path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(installed.Path()).relativeFilePath(path);
            disk.Write(QStringLiteral("program/") + relative, installed.Read(relative));
        }
        return disk.File(QStringLiteral("program/"));
    }

    // Nothing of a change left on the stick: no journal and no scratch file.
    void ExpectNothingLeft() const
    {
        QDirIterator it(disk.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            EXPECT_FALSE(path.contains(QStringLiteral(".trellis-")) || path.endsWith(kProgramJournalName))
                << path.toStdString();
        }
    }

    RemovableDisk disk{RemovableDisk::Kind::ExFat, 32};
    TestChangeFiles changeFiles; // the layer the changes and the starts work through
};

// A change of two files in the program folder and one beside it, all on the stick, cut
// short at every point by a kill (the stick then pulled out and put back) and by a
// failure: always the whole old state or the whole new one.
TEST_F(RemovableDiskChanges, ACutAtAnyPointEndsWhollyOldOrWhollyNew)
{
    const QString program = disk.File(QStringLiteral("p/"));
    const QString outside = disk.File(QStringLiteral("o/"));
    const QString journal = program + QStringLiteral("change.journal");
    Cuts c;
    c.reset = [&] {
        QFile::remove(journal);
        disk.Write(QStringLiteral("p/a.txt"), "same size");
        disk.Write(QStringLiteral("p/sub/b.txt"), "old b");
        disk.Write(QStringLiteral("o/c.txt"), "old c");
    };
    c.change = [&] {
        FileChangeSet change(journal, QStringLiteral("a change on a stick"), changeFiles);
        change.WriteBytes(program + QStringLiteral("a.txt"), "SAME SIZE");
        change.WriteBytes(program + QStringLiteral("sub/b.txt"), "new b, longer");
        change.WriteBytes(outside + QStringLiteral("c.txt"), "new c");
        (void)change.Commit({});
    };
    c.now = [&] {
        State s;
        AddFiles(s.files, QStringLiteral("stick"), disk.Path());
        return s;
    };
    c.nextStart = [&] {
        FinishInterruptedChange(journal, {}, changeFiles);
        RemoveUnfinishedSavesUnder(program);
    };
    c.journal = journal;
    c.afterKill = [&] { ASSERT_TRUE(disk.Remount()) << disk.Problem().toStdString(); };
    c.files = &changeFiles;
    const QStringList points = CutAtEveryPoint(c);
    EXPECT_TRUE(points.contains(QStringLiteral("done")));
}

// The program's own commands with the program folder, the project and the filter set
// on the stick: each finishes twice in a row (the second time over files of the same
// size and the same bytes), the stick pulled out and put back between them.
TEST_F(RemovableDiskChanges, EverySaveOpenAndSwitchFinishesTwiceInARow)
{
    const QString app = ProgramOnTheStick();
    const QString project = disk.File(QStringLiteral("projects/P.pr2"));
    const QString marker = disk.File(QStringLiteral("sets/Mine.FLT"));
    QDir().mkpath(disk.File(QStringLiteral("projects")));
    QDir().mkpath(disk.File(QStringLiteral("sets")));
    QDir().mkpath(app + QStringLiteral("Sample Pick-4"));
    disk.Write(QStringLiteral("program/Data/Tickets.Txt"), "1k2k3ktwp");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first time" : "the second time");
        {
            TDataMod data;
            data.DataModuleCreate(app);
            ASSERT_NO_THROW(SaveProjectFiles(data, app, project, {QStringLiteral("[LotteryParam]")},
                                             {app + QStringLiteral("Data/Tickets.Txt"),
                                              app + QStringLiteral("randomlines.txt"),
                                              app + QStringLiteral("Data/Filters_Data.mdb")}));
            ASSERT_NO_THROW(SaveFilterSetFiles(data, app, marker));
            ASSERT_NO_THROW(OpenProjectFiles(app, project,
                                             {app + QStringLiteral("Sample Pick-4/Current_Set.ini"),
                                              app + QStringLiteral("Data/Tickets.Txt"),
                                              app + QStringLiteral("randomlines.txt")}));
            ASSERT_NO_THROW(
                CommitLotterySwitch(data, {app, QStringLiteral("Sample Pick-3"),
                                           "[Lottery]\r\nName=Sample Pick-3\r\n", QString(), 4, 3}));
        }
        EXPECT_EQ(disk.Read(QStringLiteral("projects/P/Tickets.Txt")), "1k2k3ktwp");
        // Bytes that name no game give the default four-digit one, which the record names.
        EXPECT_EQ(disk.Read(QStringLiteral("program/Lottery_Set.ini")),
                  "[Lottery]\r\nName=Sample Pick-3\r\n[TicketsFile]\r\nPositions=4\r\n");
        ExpectNothingLeft();
        ASSERT_TRUE(disk.Remount()) << disk.Problem().toStdString();
        EXPECT_TRUE(TidyProgramFolderAtStart(app).isEmpty());
    }
}

// A large file on the stick reaches the disk through the one sync at the end: there the
// file system's own program writes out all it holds of the disk at every sync, so a sync
// every piece on the way would cost about as much as the last, again and again.
TEST_F(RemovableDiskChanges, ALargeFileIsSyncedOnceAtTheEnd)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < (9 << 20); ++i)
        bytes += QByteArray::number(i) + ' ';
    const QString target = disk.File(QStringLiteral("big.txt"));
    QString folder = disk.Path();
    folder.chop(1);
    const power_cut::Recording r = power_cut::Record({folder}, [&] {
        FileReplacement out(target);
        for (qsizetype at = 0; at < bytes.size(); at += 1 << 20)
            out.Write(bytes.mid(at, 1 << 20));
        out.Commit();
    });
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    QStringList fileSyncs;
    for (const power_cut::Sync& sync : r.syncs)
        if (!sync.folder)
            fileSyncs << sync.path;
    EXPECT_EQ(fileSyncs.size(), 1) << fileSyncs.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(disk.Read(QStringLiteral("big.txt")), bytes);
}

} // namespace
