/*
 * Checks ReadChosenLottery, which reads the [PlayLottery] keys of Lottery_Set.ini in a program
 * folder into a ChosenLottery. It fills in the name, lottery file, From, Match and Bouns, builds
 * the lottery folder and drawings file from them, and sets a problem text for the user. The cases
 * cover keys it refuses and falls back from, a refused name reported briefly, and a settings file
 * that is present but unreadable, including a named pipe that must not block the read.
 */
#include "app/lottery_settings.h"
#include "support/core_fixture.h"
#include "support/pipe_rescue.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// "Lottery_Set.ini" builds the paths of every file the program writes, so what it holds
// is checked before it is used.
TEST(ReadChosenLottery, RefusesNamesAndNumbersNoLotteryCanHave)
{
    struct Case
    {
        const char* keys;
        const char* name;
        const char* file;
        int from, match, bouns;
        bool told;
    };
    // As the table expects, a refused name or file brings back the whole default lottery. A
    // refused number keeps the given name and file and falls back on that number alone: "Match=7"
    // leaves name X with Match 4 and Bouns 1. The last row shows that From 0 and Bouns 3 with
    // Match 3 are accepted without a problem.
    const Case cases[] = {
        {"LotteryName=Ohio Pick 3\r\nLotteryFile=Ohio_Pick_3.dat\r\nFrom=9\r\nMatch=3\r\nBouns=0",
         "Ohio Pick 3", "Ohio_Pick_3.dat", 9, 3, 0, false},
        {"", "Delaware Midday Pick-4", "Delaware_Midday_Pick-4.dat", 9, 4, 1, false},
        {"LotteryName=../outside\r\nMatch=3", "Delaware Midday Pick-4", "Delaware_Midday_Pick-4.dat", 9, 4, 1,
         true},
        {"LotteryName=..\r\nMatch=3", "Delaware Midday Pick-4", "Delaware_Midday_Pick-4.dat", 9, 4, 1, true},
        {"LotteryName=a\\b", "Delaware Midday Pick-4", "Delaware_Midday_Pick-4.dat", 9, 4, 1, true},
        {"LotteryName=   ", "Delaware Midday Pick-4", "Delaware_Midday_Pick-4.dat", 9, 4, 1, true},
        {"LotteryName=Ohio Pick 3\r\nLotteryFile=../../etc/x.dat", "Delaware Midday Pick-4",
         "Delaware_Midday_Pick-4.dat", 9, 4, 1, true},
        {"LotteryName=Ohio Pick 3\r\nLotteryFile=/tmp/x.dat", "Delaware Midday Pick-4",
         "Delaware_Midday_Pick-4.dat", 9, 4, 1, true},
        {"LotteryName=X\r\nLotteryFile=X.dat\r\nMatch=7", "X", "X.dat", 9, 4, 1, true},
        {"LotteryName=X\r\nLotteryFile=X.dat\r\nMatch=2\r\nBouns=0", "X", "X.dat", 9, 4, 0, true},
        {"LotteryName=X\r\nLotteryFile=X.dat\r\nFrom=-1\r\nMatch=3", "X", "X.dat", 9, 3, 1, true},
        {"LotteryName=X\r\nLotteryFile=X.dat\r\nFrom=1000000", "X", "X.dat", 9, 4, 1, true},
        {"LotteryName=X\r\nLotteryFile=X.dat\r\nBouns=-2", "X", "X.dat", 9, 4, 1, true},
        {"LotteryName=X\r\nLotteryFile=X.dat\r\nMatch=3\r\nBouns=400", "X", "X.dat", 9, 3, 1, true},
        {"LotteryName=X\r\nLotteryFile=X.dat\r\nFrom=0\r\nMatch=3\r\nBouns=3", "X", "X.dat", 0, 3, 3, false},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder(false);
        // Each file is written as one [PlayLottery] section with CRLF line ends. The empty case
        // leaves the section with no keys, which gives the defaults with no problem text.
        folder.Write(QStringLiteral("Lottery_Set.ini"), QByteArray("[PlayLottery]\r\n") + c.keys + "\r\n");
        const ChosenLottery chosen = ReadChosenLottery(folder.Path());
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(chosen.name, QString::fromUtf8(c.name));
        EXPECT_EQ(chosen.lotteryFile, QString::fromUtf8(c.file));
        EXPECT_EQ(chosen.from, c.from);
        EXPECT_EQ(chosen.match, c.match);
        EXPECT_EQ(chosen.bouns, c.bouns);
        EXPECT_EQ(!chosen.problem.isEmpty(), c.told) << chosen.problem.toStdString();
        // Both paths are checked on every case, so they are built from the name and file finally
        // chosen, defaults included. lotteryFolder is the program folder, the name and a slash;
        // drawingsFile is the program folder, Drawings/ and the lottery file.
        EXPECT_EQ(chosen.lotteryFolder, folder.Path() + chosen.name + QLatin1Char('/'));
        EXPECT_EQ(chosen.drawingsFile, folder.Path() + QStringLiteral("Drawings/") + chosen.lotteryFile);
    }
}

TEST(ReadChosenLottery, TellsARefusedNameShortly)
{
    TempProgramFolder folder(false);
    // A refused name of 100000 characters must give a problem text under 500 characters that still
    // names the default lottery used instead.
    folder.Write(QStringLiteral("Lottery_Set.ini"),
                 "[PlayLottery]\r\nLotteryName=../" + QByteArray(100000, 'a') + "\r\n");
    const ChosenLottery chosen = ReadChosenLottery(folder.Path());
    EXPECT_LT(chosen.problem.size(), 500);
    EXPECT_TRUE(chosen.problem.contains(QStringLiteral("Delaware Midday Pick-4")))
        << chosen.problem.toStdString();
}

// A settings file that is there but cannot be read is not taken as missing in silence:
// the defaults are used and the user is told which file could not be read and why. A
// named pipe is refused without waiting for a writer.
TEST(ReadChosenLottery, TellsOfAFileThatCannotBeReadWithItsReason)
{
    const struct
    {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* reason;
    } cases[] = {
        // A folder in its place cannot be read by anyone, whatever the user's rights.
        {"a folder", [](const QString& path) { return QDir().mkpath(path); }, "Is a directory"},
        {"a named pipe",
         [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; },
         "Not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder folder(false);
        const QString path = folder.File(QStringLiteral("Lottery_Set.ini"));
        ASSERT_TRUE(c.make(path));
        // The rescue is set up before the read; a nonzero Stop() is taken to mean the read waited
        // on the pipe.
        PipeRescue rescue(path);
        const ChosenLottery chosen = ReadChosenLottery(folder.Path());
        EXPECT_EQ(rescue.Stop(), 0) << "the read waited on the pipe";
        EXPECT_EQ(chosen.name, QStringLiteral("Delaware Midday Pick-4"));
        EXPECT_EQ(chosen.match, 4);
        // The message names the full path, the reason given for the case, and the default lottery
        // used instead.
        EXPECT_EQ(
            chosen.problem.toStdString(),
            QStringLiteral("The settings file %1 cannot be read (%2), so the lottery Delaware Midday Pick-4 "
                           "is used.")
                .arg(path, QLatin1String(c.reason))
                .toStdString());
    }

    // Without any file there is nothing to tell.
    TempProgramFolder folder(false);
    // A missing file gives no problem text at all, unlike the unreadable ones above.
    EXPECT_TRUE(ReadChosenLottery(folder.Path()).problem.isEmpty());
}

} // namespace
