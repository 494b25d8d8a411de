#include "lottery/drawing_history.h"
#include "platform/errors.h"
#include "support/core_fixture.h"
#include "tickets/ticket_building.h"

#include <gtest/gtest.h>
#include <QFile>

TEST(DrawingHistory, ReadsCrLfLfAndAnUnendedLastLine)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("crlf.dat"), "3/5/2009 1 2 3\r\n3/6/2009 4 5 6\r\n");
    folder.Write(QStringLiteral("lf.dat"), "3/5/2009 1 2 3\n3/6/2009 4 5 6");
    folder.Write(QStringLiteral("nul.dat"), QByteArray("3/5/2009 1 2 3\r\n3/6/2009 4 5 6\r\n\0garbage", 41));
    for (const char* name : {"crlf.dat", "lf.dat", "nul.dat"}) {
        const QStringList lines = LoadDrawingLines(folder.File(QString::fromLatin1(name)));
        ASSERT_EQ(lines.size(), 2) << name;
        EXPECT_EQ(DrawingLabel(lines[1]), QStringLiteral("3/6/2009"));
        EXPECT_EQ(DrawingNumbers(lines[1]), (std::vector<int>{4, 5, 6}));
    }
    EXPECT_TRUE(LoadDrawingLines(folder.File(QStringLiteral("missing.dat"))).isEmpty());
}

TEST(DrawingHistory, SplitsLabelDateAndNumbers)
{
    EXPECT_EQ(DrawingLabel(QStringLiteral("3-5-2009 1 2 3")), QStringLiteral("3-5-2009"));
    const DrawingDate d = ParseDrawingDate(QStringLiteral("3-5-2009"));
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 5);
    EXPECT_EQ(d.year, 2009);
    // A bonus number is just one more number of the line.
    EXPECT_EQ(DrawingNumbers(QStringLiteral("3/5/2009 1 2 3 7")), (std::vector<int>{1, 2, 3, 7}));
    EXPECT_EQ(DrawingLabel(QStringLiteral("nodate")), QString());
    EXPECT_EQ(DrawingNumbersText(QStringLiteral("nodate")), QStringLiteral("nodate"));
}

TEST(DrawingHistory, RefusesMalformedLines)
{
    EXPECT_THROW(DrawingNumbers(QStringLiteral("3/5/2009 1  2 3")), EConvertError);
    EXPECT_THROW(DrawingNumbers(QStringLiteral("3/5/2009 1 2 3 ")), EConvertError);
    EXPECT_THROW(ParseDrawingDate(QStringLiteral("3/5")), EConvertError);
    EXPECT_THROW(ParseDrawingDate(QStringLiteral("March/5/2009")), EConvertError);
}

TEST(DrawingHistory, TakesTheWindowEndingAtADrawing)
{
    const QStringList lines = {QStringLiteral("1/1/2024 1 1 1"), QStringLiteral("1/2/2024 2 2 2"),
                               QStringLiteral("1/3/2024 3 3 3"), QStringLiteral("1/4/2024 4 4 4")};
    EXPECT_EQ(DrawingWindow(lines, 2, 2), lines.mid(1, 2));
    EXPECT_EQ(DrawingWindow(lines, 1, 20), lines.mid(0, 2)); // fewer before it: starts at the first
    EXPECT_EQ(LastDrawingNumbers(lines, 2), (QStringList{QStringLiteral("3 3 3"), QStringLiteral("4 4 4")}));
    EXPECT_TRUE(DrawingWindow({}, 0, 5).isEmpty());
}

// A damaged line deep in a history: the readers' errors name the file and the line and
// stay a few hundred characters long, whatever the length of the line.
TEST(DrawingHistory, ErrorsNameTheFileAndTheLineOfABadDrawing)
{
    TempProgramFolder folder(false);
    const QByteArray huge(20 * 1024 * 1024, 'x');
    folder.Write(QStringLiteral("bad.dat"),
                 "3/5/2009 1 2 3\n3/6/2009 4 5 6\n3/7/2009 7 " + huge + " 9\n3/8/2009 1 1 1\n");
    const QString path = folder.File(QStringLiteral("bad.dat"));
    const QStringList lines = LoadDrawingLines(path);
    const auto messageOf = [](const auto& read) -> QString {
        try {
            read();
        } catch (const EConvertError& e) {
            return e.Message();
        }
        return {};
    };
    const QString direct = messageOf([&] { HistoryLineNumbers(path, lines, 2); });
    const QString located = messageOf([&] {
        ReadingHistory(path, [&] {
            for (const QString& line : lines)
                DrawingNumbers(line);
        });
    });
    const QString sums = messageOf([&] { SumsOfLastDrawings(path, 3, 3); });
    for (const QString& message : {direct, located, sums}) {
        EXPECT_TRUE(message.contains(QStringLiteral("line 3 of ") + path)) << message.left(400).toStdString();
        EXPECT_LT(message.size(), 500);
    }
    // A text no line holds still names the file.
    const QString fileOnly =
        messageOf([&] { ReadingHistory(path, [] { throw EConvertError(QStringLiteral("zz")); }); });
    EXPECT_TRUE(fileOnly.contains(path));
    EXPECT_FALSE(fileOnly.contains(QStringLiteral("line ")));
}

// A list that is there but cannot be read is an error, never an empty list that a caller
// would write back over the file (a project's state, a complete ticket list).
TEST(DrawingHistory, AFileThatCannotBeReadIsAnErrorNotAnEmptyList)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("locked.dat"), "3/5/2009 1 2 3\n");
    const QString path = folder.File(QStringLiteral("locked.dat"));
    QFile::setPermissions(path, QFileDevice::Permissions());
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly)) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        GTEST_SKIP() << "this user reads files whatever their permissions";
    }
    try {
        LoadDrawingLines(path);
        ADD_FAILURE() << "an unreadable file read as a list";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains(path));
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A missing file and a folder stay empty lists.
    EXPECT_TRUE(LoadDrawingLines(folder.File(QStringLiteral("missing.dat"))).isEmpty());
    EXPECT_TRUE(LoadDrawingLines(folder.File(QString())).isEmpty());
}
