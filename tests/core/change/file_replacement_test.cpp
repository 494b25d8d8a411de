#include "app/data_module.h"
#include "change/change_recovery.h"
#include "change/file_replacement.h"
#include "change/scratch_files.h"
#include "lottery/drawing_editing.h"
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/text_lines.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/small_file_system.h"
#include "tickets/projects.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_rewrites.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>
#include <sys/stat.h>

namespace {

// count tickets of three digits, unsorted and many repeated: sorting and duplicate
// removal both change them.
QByteArray Tickets(int count)
{
    std::mt19937 random(5);
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        for (int d = 0; d < 3; ++d) {
            bytes += char('0' + random() % 10);
            bytes += 'k';
        }
        bytes += "tw";
        if (i % 100 == 0 || i == count)
            bytes += 'p';
    }
    return bytes;
}

// count lines of a 3-digit history, or of any text, about 15 bytes each.
QByteArray Drawings(int count, int seed)
{
    std::mt19937 random(static_cast<unsigned>(seed));
    QByteArray bytes;
    const QDate first(2001, 1, 1);
    for (int i = 0; i < count; ++i) {
        const QDate day = first.addDays(i);
        bytes += QStringLiteral("%1/%2/%3 %4 %5 %6\r\n")
                     .arg(day.month())
                     .arg(day.day())
                     .arg(day.year())
                     .arg(random() % 10)
                     .arg(random() % 10)
                     .arg(random() % 10)
                     .toUtf8();
    }
    return bytes;
}

QByteArray IniText(int bytes)
{
    QByteArray text = "[LotteryParam]\r\nRun0=4\r\n";
    for (int i = 0; text.size() < bytes; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray(20, 'v') + "\r\n";
    return text;
}

// One replacing write of the program on a full disk. setUp puts the old files on the
// small file system (and the inputs elsewhere) and names the file the error must name;
// a small case writes less than 16 KB, what QSaveFile kept in its buffer until a final
// flush whose failure it did not report, a large one a good deal more.
struct FullDiskCase
{
    const char* name;
    bool large;
};

void PrintTo(const FullDiskCase& c, std::ostream* os)
{
    *os << c.name << (c.large ? " (large)" : " (small)");
}

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase>
{
protected:
    void SetUp() override
    {
        if (!disk.Mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Problem().toStdString();
    }
    int Scale(int small, int large) const { return GetParam().large ? large : small; }

    SmallFileSystem disk;
    TempProgramFolder outside{false}; // inputs, on a disk with room
};

TEST_P(FullDiskTest, AFailedWriteRaisesNamingTheFileAndKeepsTheOldBytes)
{
    const QString op = QString::fromLatin1(GetParam().name);
    QString named; // the file the error must name
    std::function<void()> run;
    std::unique_ptr<TempProgramFolder> program; // the project save's program folder
    std::unique_ptr<TDataMod> data;

    if (op == QLatin1String("writer")) {
        disk.Write(QStringLiteral("user.txt"), QByteArray(3000, 'o'));
        named = disk.File(QStringLiteral("user.txt"));
        run = [&] { ReplaceFileBytes(named, QByteArray(Scale(9000, 300000), 'n')); };
    } else if (op == QLatin1String("ini")) {
        disk.Write(QStringLiteral("Current_Set.ini"), IniText(Scale(5830, 60000)));
        named = disk.File(QStringLiteral("Current_Set.ini"));
        run = [&] {
            IniFile(named).WriteString(QStringLiteral("AddBouns"), QStringLiteral("Count"),
                                       QStringLiteral("2"));
        };
    } else if (op == QLatin1String("sort") || op == QLatin1String("duplicates")) {
        disk.Write(QStringLiteral("Data/Tickets.Txt"), Tickets(Scale(1000, 20000)));
        named = disk.File(QStringLiteral("Data/Tickets.Txt"));
        if (op == QLatin1String("sort"))
            run = [&] { SortTicketDigits(named, true); };
        else
            run = [&] { RemoveDuplicateTickets(named); };
    } else if (op == QLatin1String("history import")) {
        disk.Write(QStringLiteral("Drawings/Pick3.Txt"), Drawings(500, 1));
        outside.Write(QStringLiteral("import.txt"), Drawings(Scale(600, 5000), 2));
        named = disk.File(QStringLiteral("Drawings/Pick3.Txt"));
        run = [&] { ImportDrawings(named, outside.File(QStringLiteral("import.txt")), 3, 9); };
    } else if (op == QLatin1String("project save")) {
        // An earlier save of the project, replaced by a new one from the program folder.
        for (const char* name :
             {"Saved.pr2", "Saved/Tickets.Txt", "Saved/randomlines.txt", "Saved/Filters_Data.mdb"})
            disk.Write(QString::fromLatin1(name), QByteArray("old ") + name);
        program = std::make_unique<TempProgramFolder>();
        program->Write(QStringLiteral("Data/Tickets.Txt"), Tickets(Scale(1000, 20000)));
        program->Write(QStringLiteral("randomlines.txt"), "1 2 3\r\n");
        data = std::make_unique<TDataMod>();
        data->DataModuleCreate(program->Path());
        named = disk.File(QStringLiteral("Saved/Tickets.Txt"));
        run = [&] {
            SaveProjectFiles(*data, program->Path(), disk.File(QStringLiteral("Saved.pr2")),
                             SplitTextLines(QString::fromUtf8(IniText(Scale(3000, 40000)))),
                             {program->File(QStringLiteral("Data/Tickets.Txt")),
                              program->File(QStringLiteral("randomlines.txt")),
                              program->File(QStringLiteral("Data/Filters_Data.mdb"))});
        };
    } else if (op == QLatin1String("project open")) {
        // The lottery's files on the full disk; the project elsewhere.
        disk.Write(QStringLiteral("Lotto/Current_Set.ini"), IniText(2000));
        disk.Write(QStringLiteral("Data/Tickets.Txt"), Tickets(200));
        disk.Write(QStringLiteral("randomlines.txt"), "9 9 9\r\n");
        outside.Write(QStringLiteral("P.pr2"), IniText(Scale(3000, 40000)));
        outside.Write(QStringLiteral("P/Tickets.Txt"), Tickets(Scale(300, 30000)));
        outside.Write(QStringLiteral("P/randomlines.txt"), "1 2 3\r\n");
        outside.Write(QStringLiteral("P/Filters_Data.mdb"), "filters");
        // The change's work copy of the filters is the first file it writes.
        named = disk.File(QStringLiteral("Data/Filters_Data.mdb"));
        run = [&] {
            OpenProjectFiles(disk.Path(), outside.File(QStringLiteral("P.pr2")),
                             {disk.File(QStringLiteral("Lotto/Current_Set.ini")),
                              disk.File(QStringLiteral("Data/Tickets.Txt")),
                              disk.File(QStringLiteral("randomlines.txt"))});
        };
    } else {
        FAIL() << "unknown case";
    }

    const QStringList files = disk.Files();
    std::vector<QByteArray> before;
    for (const QString& f : files)
        before.push_back(disk.Read(f));
    disk.Fill();

    try {
        run();
        ADD_FAILURE() << "no error raised";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(named)) << e.Message().toStdString();
    }
    // Every old file exactly as it was, and nothing beside them: no scratch file stays.
    ASSERT_EQ(disk.Files(), files);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(disk.Read(files[static_cast<int>(i)]), before[i])
            << files[static_cast<int>(i)].toStdString();
}

std::string CaseName(const ::testing::TestParamInfo<FullDiskCase>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name + (info.param.large ? "_large" : "_small");
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FullDiskTest,
    ::testing::Values(FullDiskCase{"writer", false}, FullDiskCase{"writer", true}, FullDiskCase{"ini", false},
                      FullDiskCase{"ini", true}, FullDiskCase{"sort", false}, FullDiskCase{"sort", true},
                      FullDiskCase{"duplicates", false}, FullDiskCase{"duplicates", true},
                      FullDiskCase{"history import", false}, FullDiskCase{"history import", true},
                      FullDiskCase{"project save", false}, FullDiskCase{"project save", true},
                      FullDiskCase{"project open", false}, FullDiskCase{"project open", true}),
    CaseName);

// With room, the same write replaces the file and leaves nothing beside it; the target's
// permissions stay, and a link stays a link to the replaced file.
TEST(FileReplacement, ReplacesKeepingPermissionsAndLinks)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("a.txt"), "old");
    const QString target = folder.File(QStringLiteral("a.txt"));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(QFile::link(target, folder.File(QStringLiteral("link.txt"))));
    ReplaceFileBytes(folder.File(QStringLiteral("link.txt")), "new");
    EXPECT_EQ(folder.Read(QStringLiteral("a.txt")), "new");
    EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("link.txt"))).isSymLink());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Dropped before its commit (an exception on the way): the old bytes and no scratch.
    {
        FileReplacement dropped(target);
        dropped.Write(QByteArray("half"));
    }
    EXPECT_EQ(folder.Read(QStringLiteral("a.txt")), "new");
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("link.txt")}));
}

// A large file is sent to the disk piece by piece while it is written, so that a copy to
// a slow disk goes at the disk's pace: written in uneven parts, it lands whole.
TEST(FileReplacement, ALargeFileSentToTheDiskInPiecesLandsWhole)
{
    TempProgramFolder folder(false);
    QByteArray bytes;
    for (int i = 0; bytes.size() < (5 << 20) + 17; ++i)
        bytes += QByteArray::number(i) + ' ';
    FileReplacement out(folder.File(QStringLiteral("big.txt")));
    for (qsizetype at = 0; at < bytes.size(); at += 700001)
        out.Write(bytes.mid(at, 700001));
    out.Commit();
    EXPECT_EQ(folder.Read(QStringLiteral("big.txt")), bytes);
}

// At start, the scratch files killed saves left anywhere in the program folder and its
// folders are removed, and nothing else: not the user's files, and not the kept copy of
// an old file, which only its change's journal may remove (a journal moved aside may
// leave it the one copy of the old bytes).
TEST(FileReplacement, StartRemovesLeftoverScratchFilesOnly)
{
    TempProgramFolder folder(false);
    const QStringList users = {QStringLiteral("Data/Tickets.Txt"),
                               QStringLiteral("Data/Tickets.Txt.backup"),
                               QStringLiteral("Data/Tickets.Txt.abcdef"),
                               QStringLiteral("Data/Tickets.Txt.aB3xY9"),
                               QStringLiteral("Data/Tickets.Txt.trellis-save-ab"),
                               QStringLiteral("Data/Tickets.Txt.trellis-save-ab-123"),
                               QStringLiteral("Data/Tickets.Txt.trellis-save-aB3xY9z"),
                               QStringLiteral("Lotto/Current_Set.ini.trellis-save-1234567"),
                               QStringLiteral("Data/Tickets.Txt.trellis-kept-AbCdEf"),
                               QStringLiteral("Current_Set.ini.trellis-kept-qwerty"),
                               QStringLiteral("Current_Set.ini")};
    for (const QString& name : users)
        folder.Write(name, "mine");
    const QStringList left = {QStringLiteral("Data/Tickets.Txt.trellis-save-AbCdEf"),
                              QStringLiteral("Data/Filters_Data.mdb.trellis-save-x1Y2z3"),
                              QStringLiteral("Data/Corvandrel_data.mdb.trellis-stage-x1Y2z3"),
                              QStringLiteral("Data/Corvandrel_data.mdb.trellis-stage-x1Y2z3-journal"),
                              QStringLiteral("Current_Set.ini.trellis-save-qwerty"),
                              QStringLiteral("Lotto/Current_Set.ini.trellis-save-123456")};
    for (const QString& name : left)
        folder.Write(name, "left by a kill");

    RemoveUnfinishedSavesUnder(folder.Path());
    for (const QString& name : left)
        EXPECT_FALSE(QFileInfo::exists(folder.File(name))) << name.toStdString();
    for (const QString& name : users)
        EXPECT_EQ(folder.Read(name), "mine") << name.toStdString();
}

// Two copies of the program, on two program folders, save into one folder; the first is
// killed amid a change of several files. A save of the same file by the second, even one
// it drops, leaves the first change's new file and kept copy, so the first's next start
// undoes its change from them.
TEST(FileReplacement, ASaveLeavesTheFilesOfAnotherCopysChange)
{
    TempProgramFolder first(false);
    TempProgramFolder project(false);
    const QString target = project.File(QStringLiteral("Project.pr2"));
    const QString journal = first.File(QStringLiteral("trellisgram.journal"));
    TestChangeFiles changeFiles;
    const auto change = [&] {
        FileChangeSet set(journal, QStringLiteral("a project save"), changeFiles);
        set.WriteBytes(target, "new");
        (void)set.Commit({});
    };
    project.Write(QStringLiteral("Project.pr2"), "old");
    const int ready = int(change_points::PointsOf(changeFiles, change).indexOf(QStringLiteral("ready")));
    ASSERT_GE(ready, 0);
    project.Write(QStringLiteral("Project.pr2"), "old");
    ASSERT_EQ(change_points::RunCut(changeFiles, change, {{ready, change_points::Cut::Kill}}), 7);
    const QDir folder(project.Path());
    const QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 3); // the target, its new file and its kept copy

    {
        FileReplacement second(target);
        second.Write(QByteArray("the second copy's"));
    }
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), left);
    FinishInterruptedChange(journal, {}, changeFiles);
    EXPECT_EQ(project.Read(QStringLiteral("Project.pr2")), "old");
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Project.pr2")});
}

} // namespace
