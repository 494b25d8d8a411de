/*
 * Checks the routines that list, check and edit a drawing history, which is a text file of lines
 * each holding a date and the drawn numbers. The string helpers are tested directly. The file
 * routines run in the fixture's temporary folder, leave every line ending in CRLF, and several of
 * them return the resulting lines. A failing call throws a typed error and leaves the file as it
 * was.
 */
#include "lottery/drawing_editing.h"
#include "platform/errors.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QFileInfo>

namespace {

// A small history in a throw-away folder; each test edits it through the routines.
class DrawingEditingTest : public ::testing::Test
{
protected:
    void Write(const QByteArray& bytes) { folder.Write(QStringLiteral("Drawings/Test.dat"), bytes); }
    QByteArray Read() const { return folder.Read(QStringLiteral("Drawings/Test.dat")); }
    QString Path() const { return folder.File(QStringLiteral("Drawings/Test.dat")); }

    TempProgramFolder folder{false};
};

// Mixes CRLF, a bare LF and no ending on the last line, so each edit shows that all three are read
// and written back as CRLF.
const QByteArray kThree = "3/5/2009 1 2 3\r\n3/6/2009 4 5 6\n3/7/2009 7 8 9";

} // namespace

TEST(DrawingEditing, ListsLinesWithTheirWeekday)
{
    // The date may use / or - as separators, and the weekday goes in front, with a dash between
    // the date and the numbers.
    EXPECT_EQ(DrawingListLine(QStringLiteral("3/5/2009 1 2 3")), QStringLiteral("Thursday 3/5/2009 - 1 2 3"));
    EXPECT_EQ(DrawingListLine(QStringLiteral("3-5-2009 1 2 3")), QStringLiteral("Thursday 3-5-2009 - 1 2 3"));
    // A line without a readable date is listed as it is, so the user can find and mend it.
    EXPECT_EQ(DrawingListLine(QStringLiteral("no-blank-line")), QStringLiteral("no-blank-line"));
    EXPECT_EQ(DrawingListLine(QStringLiteral("x/5/2009 1 2 3")), QStringLiteral("x/5/2009 1 2 3"));

    std::set<QString> seen;
    // Unreadable lines are skipped, 3/5 and 3/12 both add Thursday only once, and the set lists
    // the names in alphabetical order.
    CollectWeekdays({QStringLiteral("3/9/2009 1 1 1"), QStringLiteral("3/5/2009 1 2 3"),
                     QStringLiteral("bad"), QStringLiteral("3/7/2009 4 4 4"),
                     QStringLiteral("3/12/2009 5 5 5")},
                    seen);
    EXPECT_EQ(
        QStringList(seen.begin(), seen.end()),
        (QStringList{QStringLiteral("Monday"), QStringLiteral("Saturday"), QStringLiteral("Thursday")}));

    // Blanks around the numbers are trimmed, and the date is written as month/day/year without
    // leading zeros.
    EXPECT_EQ(NewDrawingLine(QDate(2009, 3, 5), QStringLiteral("  1 2 3  ")),
              QStringLiteral("3/5/2009 1 2 3"));
}

TEST(DrawingEditing, ChecksLinesAgainstTheLottery)
{
    struct Case
    {
        const char* line;
        int count;
        bool fits;
    };
    // Each line is checked against a count of numbers and a highest number of 9, and an empty
    // problem text means the line fits. Leading zeros and a date with dashes are accepted. Single
    // blanks must separate the numbers, and the date must be a real day with a four-digit year.
    const Case cases[] = {
        {"3/5/2009 1 2 3", 3, true},
        {"03-05-2009 0 9 9 0", 4, true},
        {"2/29/2024 1 2 3", 3, true},
        {"3/5/2009 1 2 3", 4, false},   // too few for a four-number game
        {"3/5/2009 1 2 3 4", 3, false}, // one too many
        {"3/5/2009 1 2 10", 3, false},  // beyond From
        {"3/5/2009 1  2 3", 3, false},  // two blanks
        {"3/5/2009 1 2 3 ", 3, false},  // trailing blank
        {"3/5/2009 1 -2 3", 3, false},  // sign
        {"3/5/2009 1 $2 3", 3, false},  // hexadecimal form
        {"3/5/2009", 3, false},         // no numbers
        {"1 2 3", 2, false},            // no date
        {"2/30/2024 1 2 3", 3, false},  // no such day
        {"13/1/2024 1 2 3", 3, false},  // no such month
        {"3/5/09 1 2 3", 3, false},     // year not in full
        {"3/5 1 2 3", 3, false},        // two fields
        {"3-5/2009 1 2 3", 3, false},   // mixed separators
        {" 3/5/2009 1 2 3", 3, false},  // leading blank
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawingLineProblem(QString::fromLatin1(c.line), c.count, 9).isEmpty(), c.fits) << c.line;
    EXPECT_TRUE(DrawingNumbersProblem(QStringLiteral("1 0 7"), 3, 9).isEmpty());
    // The numbers alone are checked the same way, and empty text counts as a problem.
    EXPECT_FALSE(DrawingNumbersProblem(QString(), 3, 9).isEmpty());
}

TEST_F(DrawingEditingTest, EditsRewriteTheFileWithCrLf)
{
    Write(kThree);
    EXPECT_EQ(ModifyDrawingLine(Path(), 1, QStringLiteral("  3/6/2009 6 5 4 ")).at(1),
              QStringLiteral("3/6/2009 6 5 4"));
    EXPECT_EQ(Read(), "3/5/2009 1 2 3\r\n3/6/2009 6 5 4\r\n3/7/2009 7 8 9\r\n");
    // Traced: inserting at 2 puts 3/4 before 3/7, deleting 0 drops 3/5, and adding appends 3/8,
    // leaving four lines.
    InsertDrawingLine(Path(), 2, QStringLiteral("3/4/2009 0 0 0"));
    DeleteDrawingLine(Path(), 0);
    const QStringList lines = AddDrawingLine(Path(), QStringLiteral("3/8/2009 1 1 1"));
    EXPECT_EQ(Read(), "3/6/2009 6 5 4\r\n3/4/2009 0 0 0\r\n3/7/2009 7 8 9\r\n3/8/2009 1 1 1\r\n");
    EXPECT_EQ(lines.size(), 4);

    // An index outside the history changes nothing.
    for (int bad : {-1, 4}) {
        EXPECT_THROW(ModifyDrawingLine(Path(), bad, QStringLiteral("x")), ERangeError);
        EXPECT_THROW(DeleteDrawingLine(Path(), bad), ERangeError);
        EXPECT_THROW(InsertDrawingLine(Path(), bad, QStringLiteral("x")), ERangeError);
    }
    EXPECT_EQ(Read(), "3/6/2009 6 5 4\r\n3/4/2009 0 0 0\r\n3/7/2009 7 8 9\r\n3/8/2009 1 1 1\r\n");
}

TEST_F(DrawingEditingTest, AddCreatesAMissingHistory)
{
    EXPECT_EQ(AddDrawingLine(folder.File(QStringLiteral("New.dat")), QStringLiteral("3/5/2009 1 2 3")).size(),
              1);
    EXPECT_EQ(folder.Read(QStringLiteral("New.dat")), "3/5/2009 1 2 3\r\n");
}

TEST_F(DrawingEditingTest, SplitKeepsOneWeekdayInOrder)
{
    // 3/7 and 3/14 are Saturdays.
    Write("3/7/2009 1 1 1\r\n3/5/2009 2 2 2\r\n3/14/2009 3 3 3\r\n3/9/2009 4 4 4\r\n");
    // Kept lines stay in file order and replace the file's contents, and a weekday with no match
    // empties the file.
    EXPECT_EQ(SplitDrawingsByWeekday(Path(), QStringLiteral("Saturday")),
              (QStringList{QStringLiteral("3/7/2009 1 1 1"), QStringLiteral("3/14/2009 3 3 3")}));
    EXPECT_EQ(Read(), "3/7/2009 1 1 1\r\n3/14/2009 3 3 3\r\n");
    EXPECT_TRUE(SplitDrawingsByWeekday(Path(), QStringLiteral("Sunday")).isEmpty());
    EXPECT_EQ(Read(), "");

    // A line without a weekday stops the split before anything is written.
    Write("3/7/2009 1 1 1\r\nbroken\r\n");
    EXPECT_THROW(SplitDrawingsByWeekday(Path(), QStringLiteral("Saturday")), EConvertError);
    EXPECT_EQ(Read(), "3/7/2009 1 1 1\r\nbroken\r\n");
}

TEST_F(DrawingEditingTest, ImportTakesOnlyAHistoryOfThisLottery)
{
    Write(kThree);
    folder.Write(QStringLiteral("good.txt"), "1/2/2024 1 2 3\n1/3/2024 4 5 6\n");
    folder.Write(QStringLiteral("four.txt"), "1/2/2024 1 2 3\n1/3/2024 4 5 6 7\n");
    // Both the four-number line in a three-number lottery and the missing source throw before the
    // history is touched. A good import then replaces the history rather than appending to it.
    EXPECT_THROW(ImportDrawings(Path(), folder.File(QStringLiteral("four.txt")), 3, 9), Exception);
    EXPECT_THROW(ImportDrawings(Path(), folder.File(QStringLiteral("missing.txt")), 3, 9), EFileError);
    EXPECT_EQ(Read(), kThree);
    EXPECT_EQ(ImportDrawings(Path(), folder.File(QStringLiteral("good.txt")), 3, 9).size(), 2);
    EXPECT_EQ(Read(), "1/2/2024 1 2 3\r\n1/3/2024 4 5 6\r\n");
    folder.Write(QStringLiteral("empty.txt"), "");
    EXPECT_TRUE(ImportDrawings(Path(), folder.File(QStringLiteral("empty.txt")), 3, 9).isEmpty());
}

TEST_F(DrawingEditingTest, ExportWritesTheTxtNameAndNeedsAHistory)
{
    // Only .TXT, .txt and .Txt are taken as the extension and become .Txt. Every other name, .tXt
    // included, gets .Txt appended.
    const std::pair<const char*, const char*> names[] = {
        {"/a/out.TXT", "/a/out.Txt"}, {"/a/out.txt", "/a/out.Txt"},     {"/a/out.Txt", "/a/out.Txt"},
        {"/a/out", "/a/out.Txt"},     {"/a/out.tXt", "/a/out.tXt.Txt"},
    };
    for (const auto& [chosen, target] : names)
        EXPECT_EQ(ExportTargetName(QString::fromLatin1(chosen)), QString::fromLatin1(target)) << chosen;

    const QString target = folder.File(QStringLiteral("out.Txt"));
    // Exporting with no history throws and creates no target. Once a history exists, both the copy
    // and the source end every line in CRLF.
    EXPECT_THROW(ExportDrawings(Path(), target), EFileError);
    EXPECT_FALSE(QFileInfo::exists(target));
    Write(kThree);
    ExportDrawings(Path(), target);
    const QByteArray crlf = "3/5/2009 1 2 3\r\n3/6/2009 4 5 6\r\n3/7/2009 7 8 9\r\n";
    EXPECT_EQ(folder.Read(QStringLiteral("out.Txt")), crlf);
    EXPECT_EQ(Read(), crlf);
}
