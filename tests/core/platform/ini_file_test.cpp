#include "platform/ini_file.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

TEST(IniFile, ReadsWithDefaultsAndIgnoresLetterCase)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("a.ini"),
                 "; kept comment\r\n[PlayLottery]\r\nLotteryName=Ohio Pick 3\r\nMatch=3\r\nBad=x\r\n");
    IniFile ini(folder.File(QStringLiteral("a.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("playlottery"), QStringLiteral("LOTTERYNAME"), QString()),
              QStringLiteral("Ohio Pick 3"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PlayLottery"), QStringLiteral("Match"), 4), 3);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PlayLottery"), QStringLiteral("Bad"), 7), 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PlayLottery"), QStringLiteral("From"), 9), 9);
    EXPECT_EQ(IniFile(folder.File(QStringLiteral("none.ini")))
                  .ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 5),
              5);
}

TEST(IniFile, WritesAtOnceKeepingOtherLinesAndWindowsLineEnds)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("a.ini"), "[LotteryParam]\r\n; the grid\r\nRun0=4\r\nOther=a,b\r\n");
    IniFile ini(folder.File(QStringLiteral("a.ini")));
    ini.WriteInteger(QStringLiteral("lotteryparam"), QStringLiteral("Run0"), 7);
    ini.WriteBool(QStringLiteral("New"), QStringLiteral("Flag"), true);
    const QByteArray bytes = folder.Read(QStringLiteral("a.ini"));
    EXPECT_TRUE(bytes.contains("Run0=7\r\n"));
    EXPECT_TRUE(bytes.contains("; the grid\r\n"));
    EXPECT_TRUE(bytes.contains("Other=a,b\r\n"));
    EXPECT_TRUE(bytes.contains("Flag=1\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n"));
    EXPECT_EQ(IniFile(folder.File(QStringLiteral("a.ini")))
                  .ReadInteger(QStringLiteral("LotteryParam"), QStringLiteral("RUN0"), 0),
              7);
}

TEST(IniFile, WritesSeveralKeysInOneSaveAndLeavesAnUnchangedFileAlone)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("a.ini"), "[LotteryParam]\r\nRun0=4\r\nOther=a\r\n");
    const QString path = folder.File(QStringLiteral("a.ini"));
    IniFile ini(path);
    ini.WriteStrings(QStringLiteral("LotteryParam"), {{QStringLiteral("Run0"), QStringLiteral("5")},
                                                      {QStringLiteral("Run1"), QStringLiteral("6")}});
    EXPECT_EQ(folder.Read(QStringLiteral("a.ini")),
              QByteArray("[LotteryParam]\r\nRun0=5\r\nOther=a\r\nRun1=6\r\n"));

    // The same values again: the file is not written (its time stays where it was set).
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto modified = [&] { return QFileInfo(path).fileTime(QFileDevice::FileModificationTime); };
    ini.WriteStrings(QStringLiteral("LotteryParam"), {{QStringLiteral("Run0"), QStringLiteral("5")}});
    ini.WriteInteger(QStringLiteral("lotteryparam"), QStringLiteral("Run1"), 6);
    EXPECT_EQ(modified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    ini.WriteInteger(QStringLiteral("LotteryParam"), QStringLiteral("Run1"), 7);
    EXPECT_NE(modified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_TRUE(folder.Read(QStringLiteral("a.ini")).contains("Run1=7\r\n"));
}
