#include "change/scratch_files.h"
#include "support/core_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <random>
#include <thread>

namespace {

// A million 4-digit tickets, digits unsorted, many repeated, about a third tagged: every
// rewrite of the kill test changes it.
QByteArray MakeTickets(int count)
{
    std::mt19937 random(11);
    QByteArray bytes;
    bytes.reserve(count * 10 + count / 100 + 1);
    for (int i = 1; i <= count; ++i) {
        for (int d = 0; d < 4; ++d) {
            bytes += char('0' + random() % 10);
            bytes += 'k';
        }
        bytes += random() % 3 == 0 ? "yw" : "tw";
        if (i % 100 == 0 || i == count)
            bytes += 'p';
    }
    return bytes;
}

class RewriteKillTest : public ::testing::TestWithParam<const char*>
{
protected:
    QString Tickets() const { return folder.File(QStringLiteral("Tickets.Txt")); }

    // Starts the child on the tickets file and waits until it is about to rewrite.
    void Start(QProcess& child) const
    {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Drawings as tickets reads a history, kept in a folder of its own.
        const QString third = QLatin1String(GetParam()) == QLatin1String("drawings")
                                  ? folder.File(QStringLiteral("Drawings/history.txt"))
                                  : folder.File(QStringLiteral("tmp.Txt"));
        child.start(QStringLiteral(TRELLIS_REWRITE_CHILD),
                    {QString::fromLatin1(GetParam()), Tickets(), third});
        ASSERT_TRUE(child.waitForStarted(60000));
        ASSERT_TRUE(child.waitForReadyRead(60000));
    }

    TempProgramFolder folder{false};
};

// The child rewrites the file and is killed (SIGKILL) at a random moment; after every
// kill the file is exactly the old or the new one, and nothing else is left in the
// folder that a later run could read.
TEST_P(RewriteKillTest, AKilledRewriteLeavesTheOldFileOrTheNew)
{
    constexpr int kKills = 15;
    const QByteArray before = MakeTickets(1000000);
    folder.Write(QStringLiteral("Tickets.Txt"), before);
    if (QLatin1String(GetParam()) == QLatin1String("drawings")) {
        QByteArray history;
        for (int i = 0; i < 300000; ++i)
            history += "1/1/2020 " + QByteArray::number(i % 10) + ' ' + QByteArray::number(i / 10 % 10) +
                       ' ' + QByteArray::number(i / 100 % 10) + ' ' + QByteArray::number(i / 1000 % 10) +
                       "\r\n";
        folder.Write(QStringLiteral("Drawings/history.txt"), history);
    }

    // Whole runs give the new file and how long a rewrite takes (the shorter of two, so
    // most kills land while the rewrite is under way).
    qint64 runMicroseconds = 0;
    QByteArray after;
    for (int run = 0; run < 2; ++run) {
        folder.Write(QStringLiteral("Tickets.Txt"), before);
        QProcess whole;
        Start(whole);
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(whole.waitForFinished(60000));
        const qint64 took = timer.nsecsElapsed() / 1000;
        runMicroseconds = run == 0 ? took : std::min(runMicroseconds, took);
        ASSERT_EQ(whole.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(whole.exitCode(), 0);
        after = folder.Read(QStringLiteral("Tickets.Txt"));
    }
    ASSERT_NE(after, before);
    const QStringList alone = {QStringLiteral("Tickets.Txt")};
    ASSERT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), alone);

    std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(GetParam())));
    qint64 latest = runMicroseconds;
    int keptOld = 0;
    int gotNew = 0;
    int finished = 0;
    // A busy machine can time the runs above much slower than the ones below, so that
    // many kills come after the rewrite has ended and prove nothing: each such kill moves
    // the latest moment before it, and the kills go on until kKills landed in a rewrite.
    for (int kill = 0; keptOld + gotNew < kKills && kill < 10 * kKills; ++kill) {
        folder.Write(QStringLiteral("Tickets.Txt"), before);
        QProcess child;
        Start(child);
        const qint64 moment = std::uniform_int_distribution<qint64>(0, latest)(random);
        std::this_thread::sleep_for(std::chrono::microseconds(moment));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray now = folder.Read(QStringLiteral("Tickets.Txt"));
        ASSERT_TRUE(now == before || now == after)
            << GetParam() << ": kill " << kill << " left " << now.size() << " bytes";
        if (child.exitStatus() == QProcess::NormalExit) {
            ++finished;
            latest = moment;
        } else {
            ++(now == before ? keptOld : gotNew);
        }
        // A kill between creating the scratch file and renaming it leaves it behind
        // under the program's own scratch name; nothing else may stay.
        QStringList left = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden);
        left.removeOne(QStringLiteral("Tickets.Txt"));
        for (const QString& name : left)
            EXPECT_TRUE(IsUnfinishedSaveName(Tickets(), name)) << GetParam() << ": " << name.toStdString();
    }
    // The next start removes such a file, and the next rewrite reads only the tickets file.
    RemoveUnfinishedSavesUnder(folder.Path());
    folder.Write(QStringLiteral("Tickets.Txt"), before);
    QProcess next;
    Start(next);
    ASSERT_TRUE(next.waitForFinished(60000));
    EXPECT_EQ(folder.Read(QStringLiteral("Tickets.Txt")), after);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), alone) << GetParam();
    std::printf("%s: %d kills while running (%d left the old file, %d the new), %d runs ended first\n",
                GetParam(), keptOld + gotNew, keptOld, gotNew, finished);
    EXPECT_EQ(keptOld + gotNew, kKills);
}

INSTANTIATE_TEST_SUITE_P(Rewrites, RewriteKillTest,
                         ::testing::Values("sort", "duplicates", "filtering", "bonus", "drawings"));

} // namespace
