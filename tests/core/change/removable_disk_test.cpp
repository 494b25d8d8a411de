/*
 * Tests that each removable-disk kind, exFAT and FAT, behaves like a user's stick: it refuses hard
 * links, rounds file times and keeps its files across a remount. Each test gets a fresh
 * RemovableDisk from SetUp, or is skipped where none can be mounted. Native and Stat turn a path
 * relative to the disk into one on its mount.
 */
#include "support/removable_disk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

// The disks the change tests run on must be what a user's USB stick is: no hard links,
// coarse file times, and the files kept when the stick is pulled and put back.
namespace {

// The parameter of each test: the disk kind to make, and the name that labels it in output and in
// test names.
struct DiskKind
{
    RemovableDisk::Kind kind;
    const char* name;
};

const DiskKind kKinds[] = {{RemovableDisk::Kind::ExFat, "ExFat"}, {RemovableDisk::Kind::Fat, "Fat"}};

// Found by gtest through argument-dependent lookup, so failure messages show the kind's name
// rather than the struct's raw bytes.
void PrintTo(const DiskKind& k, std::ostream* os)
{
    *os << k.name;
}

class RemovableDiskTest : public ::testing::TestWithParam<DiskKind>
{
protected:
    // GTEST_SKIP in SetUp skips the test body too, so a machine that cannot mount this kind
    // reports a skip, not a failure.
    void SetUp() override
    {
        disk = std::make_unique<RemovableDisk>(GetParam().kind);
        if (!disk->Mounted())
            GTEST_SKIP() << "no " << GetParam().name
                         << " disk can be mounted here: " << disk->Problem().toStdString();
    }

    QByteArray Native(const QString& relative) const { return QFile::encodeName(disk->File(relative)); }

    // Uses EXPECT because ASSERT cannot return a value from a non-void function; on failure the
    // caller gets a zeroed stat.
    struct stat Stat(const QString& relative) const
    {
        struct stat st
        {
        };
        EXPECT_EQ(::stat(Native(relative).constData(), &st), 0) << std::strerror(errno);
        return st;
    }

    std::unique_ptr<RemovableDisk> disk;
};

TEST_P(RemovableDiskTest, RefusesAHardLink)
{
    disk->Write(QStringLiteral("Lottery/Current_Set.ini"), "x");
    ASSERT_NE(::link(Native(QStringLiteral("Lottery/Current_Set.ini")).constData(),
                     Native(QStringLiteral("Lottery/kept.ini")).constData()),
              0);
    // errno is saved before RecordProperty and strerror, which are further library calls that may
    // overwrite it.
    const int error = errno;
    RecordProperty("link_error", std::strerror(error));
    EXPECT_TRUE(error == EPERM || error == EOPNOTSUPP || error == ENOSYS) << std::strerror(error);
    // The link must leave no second name behind, so reading it gives "<missing>", the same answer
    // the remount test expects for an absent file.
    EXPECT_EQ(disk->Read(QStringLiteral("Lottery/kept.ini")), "<missing>");
}

TEST_P(RemovableDiskTest, KeepsFileTimesInCoarseSteps)
{
    disk->Write(QStringLiteral("Lottery_Set.ini"), "x");
    // An odd second and a nanosecond part no coarse clock has.
    const timespec set = {1'700'000'001, 123'456'789};
    const timespec times[2] = {set, set};
    ASSERT_EQ(::utimensat(AT_FDCWD, Native(QStringLiteral("Lottery_Set.ini")).constData(), times, 0), 0)
        << std::strerror(errno);

    const timespec got = Stat(QStringLiteral("Lottery_Set.ini")).st_mtim;
    RecordProperty(
        "mtime_read_back",
        QStringLiteral("%1.%2").arg(got.tv_sec).arg(got.tv_nsec, 9, 10, QLatin1Char('0')).toStdString());
    // The nanoseconds must be a whole multiple of 10 ms: 123'456'789 fails this, while 120'000'000
    // would pass; the seconds may move by up to two.
    EXPECT_EQ(got.tv_nsec % 10'000'000, 0) << got.tv_nsec;
    EXPECT_NE(got.tv_nsec, set.tv_nsec);
    EXPECT_LE(std::abs(got.tv_sec - set.tv_sec), 2);
}

TEST_P(RemovableDiskTest, KeepsItsFilesAcrossARemount)
{
    disk->Write(QStringLiteral("Lottery/Current_Set.ini"), "old");
    disk->Write(QStringLiteral("Lottery/Current_Set.ini.scratch"), "new bytes");
    disk->Write(QStringLiteral("Lottery_Set.ini"), QByteArray(5000, 'l'));
    // The scratch file is renamed over the target before the remount, so both the new bytes and
    // the scratch name's absence are checked after it.
    ASSERT_EQ(::rename(Native(QStringLiteral("Lottery/Current_Set.ini.scratch")).constData(),
                       Native(QStringLiteral("Lottery/Current_Set.ini")).constData()),
              0)
        << std::strerror(errno);
    const ino_t before = Stat(QStringLiteral("Lottery/Current_Set.ini")).st_ino;

    ASSERT_TRUE(disk->Remount()) << disk->Problem().toStdString();

    EXPECT_EQ(disk->Read(QStringLiteral("Lottery/Current_Set.ini")), "new bytes");
    EXPECT_EQ(disk->Read(QStringLiteral("Lottery/Current_Set.ini.scratch")), "<missing>");
    EXPECT_EQ(disk->Read(QStringLiteral("Lottery_Set.ini")), QByteArray(5000, 'l'));
    // Not relied on: an inode number may come back the same by chance.
    RecordProperty("inode_changed_on_remount",
                   Stat(QStringLiteral("Lottery/Current_Set.ini")).st_ino != before ? "yes" : "no");
}

// The generator names each instantiation by the kind's name, ExFat or Fat.
INSTANTIATE_TEST_SUITE_P(Kinds, RemovableDiskTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<DiskKind>& info) { return info.param.name; });

} // namespace
