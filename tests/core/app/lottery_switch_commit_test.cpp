#include "app/data_module.h"
#include "app/lottery_switch.h"
#include "app/program_changes.h"
#include "platform/errors.h"
#include "platform/file_change_set.h"
#include "platform/file_replacement.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "support/core_fixture.h"
#include "support/small_file_system.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray kNewIni = "[PlayLottery]\r\nLotteryName=Sample Pick-3\r\nFrom=9\r\nMatch=3\r\nBouns=0\r\n"
                           "LotteryFile=Sample_Pick-3.dat\r\n";

// The working filters as "ID:IncludePos:Remark" lines, read through a connection of
// the test's own.
QStringList WorkingFilters(const QString& appFolder)
{
    const QString name = QStringLiteral("switch-test-read");
    QStringList rows;
    {
        OpenSqliteConnection(name, appFolder + QStringLiteral("Data/Corvandrel_data.mdb"));
        Query q(name);
        q.SetSQL(QStringLiteral("select ID, IncludePos, Remark from Filters order by ID"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            rows << q.Field(0) + QLatin1Char(':') + q.Field(1) + QLatin1Char(':') + q.Field(2);
    }
    CloseSqliteConnection(name);
    return rows;
}

// Gives every working row of the program folder the positions "1 2 3 4" and a remark.
void MarkWorkingFilters(const QString& appFolder, const QString& remark)
{
    const QString name = QStringLiteral("switch-test-write");
    {
        OpenSqliteConnection(name, appFolder + QStringLiteral("Data/Corvandrel_data.mdb"));
        Query q(name);
        q.SetSQL(QStringLiteral("update Filters set IncludePos='1 2 3 4', Remark=?"));
        q.SetParams({remark});
        q.ExecSQL();
    }
    CloseSqliteConnection(name);
}

// The chosen Pick-3 lottery's own set: the working filters with another remark.
void MakeChosenSet(const QString& appFolder)
{
    MarkWorkingFilters(appFolder, QStringLiteral("Pick-3 set"));
    QDir(appFolder).mkpath(QStringLiteral("Sample Pick-3"));
    QFile::copy(appFolder + QStringLiteral("Data/Corvandrel_data.mdb"),
                appFolder + QStringLiteral("Sample Pick-3/Filters_Data.mdb"));
    MarkWorkingFilters(appFolder, QStringLiteral("Pick-4 working"));
}

LotterySwitch ToPick3(const QString& appFolder)
{
    return {appFolder, kNewIni, appFolder + QStringLiteral("Sample Pick-3/Filters_Data.mdb"), 4, 3};
}

struct ProgramState
{
    QByteArray ini;
    QStringList filters;
    bool operator==(const ProgramState&) const = default;
};

ProgramState StateOf(const TempProgramFolder& folder)
{
    return {folder.Read(QStringLiteral("Lottery_Set.ini")), WorkingFilters(folder.Path())};
}

// A kill at every point of the switch: the next start (the journal finished, the
// scratch files swept) finds the whole old lottery or the whole new one.
TEST(LotterySwitchCommit, AKillAtAnyPointStartsOnTheOldLotteryOrTheWholeNewOne)
{
    constexpr int kPoints = 4; // the kept copy of the ini, the journal, its rename, the filters
    for (int point = 0; point <= kPoints; ++point) {
        SCOPED_TRACE(point);
        TempProgramFolder folder;
        MakeChosenSet(folder.Path());
        const ProgramState old = StateOf(folder);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetChangeCheckpoint([point](int at) {
                if (at == point)
                    ::_exit(7);
            });
            try {
                TDataMod data;
                data.DataModuleCreate(folder.Path());
                CommitLotterySwitch(data, ToPick3(folder.Path()));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), point < kPoints ? 7 : 0);

        FinishInterruptedProgramChange(folder.Path());
        RemoveUnfinishedSavesUnder(folder.Path());
        const ProgramState now = StateOf(folder);
        if (point == 0) {
            EXPECT_EQ(now, old);
        } else {
            EXPECT_EQ(now.ini, kNewIni);
            ASSERT_FALSE(now.filters.isEmpty());
            for (const QString& row : now.filters)
                EXPECT_TRUE(row.endsWith(QStringLiteral(":1 2 3:Pick-3 set"))) << row.toStdString();
        }
        QDirIterator left(folder.Path(), {QStringLiteral("*trellis*")}, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
        EXPECT_FALSE(left.hasNext()) << left.next().toStdString();
    }
}

// With the disk full, the switch raises naming the file and the reason and leaves the
// old lottery and its working filters as they were.
TEST(LotterySwitchCommit, AFullDiskLeavesTheOldLottery)
{
    SmallFileSystem disk(2048);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Problem().toStdString();
    const TempProgramFolder installed;
    QDirIterator it(installed.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        disk.Write(QDir(installed.Path()).relativeFilePath(path), installed.Read(QDir(installed.Path()).relativeFilePath(path)));
    }
    MakeChosenSet(disk.Path());
    const QByteArray ini = disk.Read(QStringLiteral("Lottery_Set.ini"));
    const QStringList filters = WorkingFilters(disk.Path());
    disk.Fill();

    TDataMod data;
    data.DataModuleCreate(disk.Path());
    try {
        CommitLotterySwitch(data, ToPick3(disk.Path()));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(disk.Path())) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("No space left on device"))) << e.what();
    }
    EXPECT_EQ(disk.Read(QStringLiteral("Lottery_Set.ini")), ini);
    EXPECT_EQ(WorkingFilters(disk.Path()), filters);
    EXPECT_FALSE(QFileInfo::exists(disk.File(kProgramJournalName)));
}

} // namespace
