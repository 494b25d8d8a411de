#include "lottery/drawing_history.h"
#include "platform/errors.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>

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
