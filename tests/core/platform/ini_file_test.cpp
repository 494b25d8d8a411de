/*
 * Checks IniFile against real files in a temporary folder. Reads match section and key whatever
 * their letter case and fall back to the given default. Each write reaches the disk at once. A
 * write rewrites only its own key's line, keeping comments, unreadable lines, the line-end style
 * and the order of sections, and it skips the save when nothing would change. A value, section or
 * key holding a line break or NUL is refused with EFileError, and the file is left byte for byte
 * as it was.
 */
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

// ReadInteger falls back to its default in two cases: when the text is not a number (Bad=x gives
// 7) and when the key is absent (From gives 9). A file that does not exist reads every key as its
// default.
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

// Run0 is found through a lower-case section name and replaced in place, while WriteBool adds the
// missing section New with its key. A fresh IniFile on the same path must then read 7, so the
// value reached the file itself.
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
    // No "\n\n" pair may appear: a write must neither insert an empty line nor leave a bare LF
    // beside the existing CRLF ends.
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
    // Both pairs go into one save: Run0 is replaced where it stood, and Run1, not yet present,
    // goes after the section's last key line, Other.
    ini.WriteStrings(QStringLiteral("LotteryParam"), {{QStringLiteral("Run0"), QStringLiteral("5")},
                                                      {QStringLiteral("Run1"), QStringLiteral("6")}});
    EXPECT_EQ(folder.Read(QStringLiteral("a.ini")),
              QByteArray("[LotteryParam]\r\nRun0=5\r\nOther=a\r\nRun1=6\r\n"));

    // The same values again: the file is not written (its time stays where it was set).
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set three days back so that any later save, whatever the clock's resolution,
        // shows up as a different modification time.
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto modified = [&] { return QFileInfo(path).fileTime(QFileDevice::FileModificationTime); };
    ini.WriteStrings(QStringLiteral("LotteryParam"), {{QStringLiteral("Run0"), QStringLiteral("5")}});
    ini.WriteInteger(QStringLiteral("lotteryparam"), QStringLiteral("Run1"), 6);
    // Run0=5 and Run1=6 are already stored, the second written again through a lower-case section
    // and an integer, so neither call may save; times are compared in whole seconds.
    EXPECT_EQ(modified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    ini.WriteInteger(QStringLiteral("LotteryParam"), QStringLiteral("Run1"), 7);
    // A real change, from 6 to 7, must save and move the time off the old value.
    EXPECT_NE(modified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_TRUE(folder.Read(QStringLiteral("a.ini")).contains("Run1=7\r\n"));
}

// A value is one line: a line break inside it would let the rest read as a section or
// key of its own, so it is refused and the file stays as it was.
TEST(IniFile, RefusesValuesThatWouldBreakTheirLine)
{
    TempProgramFolder folder(false);
    const QByteArray before = "[Select]\r\nSelectNumbers=1 2\r\n";
    folder.Write(QStringLiteral("a.ini"), before);
    IniFile ini(folder.File(QStringLiteral("a.ini")));
    // The four values carry CR LF, LF alone, CR alone or a NUL. Each must throw, and after each
    // attempt the file must still equal before.
    for (const QString& value :
         {QStringLiteral("1\r\n[PlayLottery]\r\nLotteryName=../x"), QStringLiteral("1\nMatch=9"),
          QStringLiteral("1\rMatch=9"), QStringLiteral("1") + QChar(u'\0') + QStringLiteral("2")}) {
        EXPECT_THROW(ini.WriteString(QStringLiteral("Select"), QStringLiteral("SelectNumbers"), value),
                     EFileError);
        EXPECT_EQ(folder.Read(QStringLiteral("a.ini")), before);
    }
    // Section and key names are checked too: a "]" followed by a line break would close the header
    // and open a section of its own.
    EXPECT_THROW(ini.WriteString(QStringLiteral("A]\r\n[B"), QStringLiteral("K"), QStringLiteral("1")),
                 EFileError);
    EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral("K=1\r\nL"), QStringLiteral("1")),
                 EFileError);
    EXPECT_EQ(folder.Read(QStringLiteral("a.ini")), before);
    // The first refused value would have made a PlayLottery section; nothing of it may be readable
    // afterwards.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("PlayLottery"), QStringLiteral("LotteryName")));
    // Any other character is kept, one that looks like a byte-order mark included.
    const QString odd = QChar(0xFEFF) + QStringLiteral("[PlayLottery]");
    ini.WriteString(QStringLiteral("Select"), QStringLiteral("SelectNumbers"), odd);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Select"), QStringLiteral("SelectNumbers"), QString()), odd);
}

// A write changes its key's line and nothing else: lines the reader skips, bare-CR line
// ends, a byte-order mark and the order of the sections all stay.
TEST(IniFile, WriteChangesOnlyItsOwnLine)
{
    // Each case gives the file bytes before, the section and key written with the value v, and the
    // exact bytes expected after.
    struct Case
    {
        QByteArray before;
        const char* section;
        const char* key;
        QByteArray after;
    };
    // A new key goes after the section's last key line and before any line the reader skips. With
    // bare CR ends, the added line ends in CRLF and the other lines keep CR. A last line with no
    // ending stays without one. An empty file gets a whole section. With two [S] sections, the
    // second K is the one changed, and it is the one a read then returns. After a dangling "[  "
    // the ";" line is added so that, under the rule stated above, the "[" takes it as its name and
    // [S] stays a header of its own.
    const Case cases[] = {
        {"[S]\r\njust a line\r\nK=1\r\n", "S", "K", "[S]\r\njust a line\r\nK=v\r\n"},
        {"[S]\r\nK=1\r\nno equals sign\r\n[T]\r\n", "s", "NEW",
         "[S]\r\nK=1\r\nNEW=v\r\nno equals sign\r\n[T]\r\n"},
        {"[A]\rX=1\r[B]\rY=2\r", "A", "Z", "[A]\rX=1\rZ=v\r\n[B]\rY=2\r"},
        {"[A]\rX=1\r[B]\rY=2", "B", "Y", "[A]\rX=1\r[B]\rY=v"},
        {"\xEF\xBB\xBF[A]\r\nX=1\r\n", "B", "Y", "\xEF\xBB\xBF[A]\r\nX=1\r\n[B]\r\nY=v\r\n"},
        {"\xEF\xBB\xBF[B]\nY=1\n[A]\nX=1\n", "A", "X", "\xEF\xBB\xBF[B]\nY=1\n[A]\nX=v\n"},
        {"", "S", "K", "[S]\r\nK=v\r\n"},
        // Found by fuzzing: the reader puts the keys after a "[" line without "]" in no
        // section, so the key to change is the one before it.
        {"[S]\r\nK=1\r\n[broken\r\nK=2\r\n", "S", "K", "[S]\r\nK=v\r\n[broken\r\nK=2\r\n"},
        // A "[" alone names its section on the next line that is not blank.
        {"[\r\n\r\nS]\r\nK=1\r\n", "S", "K", "[\r\n\r\nS]\r\nK=v\r\n"},
        {"[X]\r\n[  \r\n", "S", "K", "[X]\r\n[  \r\n;\r\n[S]\r\nK=v\r\n"},
        {"[S]\r\nK=1\r\n[S]\r\nK=2", "S", "K", "[S]\r\nK=1\r\n[S]\r\nK=v"},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder(false);
        folder.Write(QStringLiteral("a.ini"), c.before);
        IniFile ini(folder.File(QStringLiteral("a.ini")));
        // A and B are read before and after each write, so a write to one section is shown to
        // leave the other's X and Y values, or the "-" defaults, unchanged.
        const QStringList sections = {QStringLiteral("A"), QStringLiteral("B")};
        QStringList valuesBefore;
        for (const QString& s : sections)
            valuesBefore << ini.ReadString(s, QStringLiteral("X"), QStringLiteral("-")) +
                                ini.ReadString(s, QStringLiteral("Y"), QStringLiteral("-"));
        ini.WriteString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("v"));
        // Puts the before bytes into any failure message, since the cases share one loop.
        SCOPED_TRACE(c.before.toStdString());
        EXPECT_EQ(folder.Read(QStringLiteral("a.ini")), c.after);
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QString()),
                  QStringLiteral("v"));
        for (int i = 0; i < sections.size(); ++i) {
            if (sections[i] == QString::fromLatin1(c.section))
                continue;
            EXPECT_EQ(ini.ReadString(sections[i], QStringLiteral("X"), QStringLiteral("-")) +
                          ini.ReadString(sections[i], QStringLiteral("Y"), QStringLiteral("-")),
                      valuesBefore[i]);
        }
    }
}
