/*
 * Tests the drawings trend. This covers finding the run of drawings between two labels and laying
 * each chosen position's digit into its block of a trend row. It also covers reading, writing and
 * clearing the next-drawing marks file, listing marked digits by position, and loading and saving
 * the prediction window's settings in an ini file, including which lottery its predicted lines
 * belong to.
 */
#include "platform/errors.h"
#include "platform/ini_file.h"
#include "prediction/drawings_trend.h"
#include "prediction/prediction_settings.h"
#include "support/core_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DrawingsTrend, RangeRuns)
{
    const QStringList labels{"a", "b", "c", "d", "e"};
    const struct
    {
        const char* from;
        const char* to;
        int first, count;
    } cases[] = {
        {"b", "d", 1, 3},  {"c", "c", 2, 3}, // the same drawing: to the end
        {"d", "b", 3, 2},                    // To before From: to the end
        {"a", "zz", 0, 5}, {"zz", "c", -1, 0}, {"", "e", -1, 0},
    };
    for (const auto& c : cases) {
        const TrendRange r = FindTrendRange(labels, QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        EXPECT_EQ(r.first, c.first) << c.from << "-" << c.to;
        EXPECT_EQ(r.Count(), c.count) << c.from << "-" << c.to;
    }
}

// The filled digit cells of a trend row, as "field=text".
QStringList Filled(const QStringList& row)
{
    QStringList out;
    for (qsizetype f = 2; f < row.size(); ++f)
        if (!row[f].isEmpty())
            out << QStringLiteral("%1=%2").arg(f).arg(row[f]);
    return out;
}

TEST(DrawingsTrend, RowsPlaceEachChosenDigitInItsBlock)
{
    const QStringList lines{"5/1/2021 1 2 3", "5/2/2021 1 2 3 4 5"};
    const TrendRange first{0, 0};
    const struct
    {
        TrendRange range;
        std::vector<int> positions;
        const char* sign;
        QStringList filled;
    } cases[] = {
        {first, {1, 2, 3}, "", {"3=1", "14=2", "25=3"}},
        {first, {1, 2, 3}, "c", {"3=c", "14=c", "25=c"}},
        {first, {2, 3}, "", {"4=2", "15=3"}},
        {first, {}, "", {}},
        // A position the drawing lacks moves the next one down a block.
        {first, {4, 3}, "", {"5=3"}},
        {{1, 1}, {1, 2, 3, 4, 5}, "", {"3=1", "14=2", "25=3", "36=4"}},
    };
    for (const auto& c : cases) {
        const AnalysisRows rows = TrendRows(lines, c.range, c.positions, QString::fromLatin1(c.sign));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].value(1), lines[c.range.first].section(u' ', 1));
        EXPECT_EQ(Filled(rows[0]), c.filled);
    }
    // The next-drawing row has the label "Next Drawing", an empty numbers field, then the marks.
    EXPECT_EQ(NextDrawingRow({"=", "7"}), (QStringList{"Next Drawing", "", "=", "7"}));
}

TEST(DrawingsTrend, AnUnreadableDrawingLeavesPlainRows)
{
    // Label b's numbers contain a double space. Given a failure pointer, TrendRows stores the
    // EConvertError and returns rows whose first one, though readable, holds only label and
    // numbers. Without the pointer, the same error is thrown.
    const QStringList lines{"a 1 2 3", "b 1  2 3"};
    std::exception_ptr failure;
    const AnalysisRows rows = TrendRows(lines, {0, 1}, {1, 2, 3}, QString(), &failure);
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), EConvertError);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"a", "1 2 3"}));
    EXPECT_THROW(TrendRows(lines, {0, 1}, {1}, QString()), EConvertError);
}

TEST(DrawingsTrend, MarksFileReadWriteAndClear)
{
    TempProgramFolder folder(false);
    const QString path = folder.File(QStringLiteral("Num_Dis_Next.nxt"));
    // A missing file reads as N "=" marks, and clearing a missing file does not create it.
    EXPECT_EQ(ReadNextDrawingMarks(path, 30), QStringList(30, QStringLiteral("=")));
    ClearNextDrawingMarksFile(path);
    EXPECT_FALSE(QFile::exists(path));

    QString line(30, u'=');
    line[7] = u'7';
    folder.Write(QStringLiteral("Num_Dis_Next.nxt"), line.toLatin1() + "\r\n");
    QStringList cells = ReadNextDrawingMarks(path, 30);
    QStringList expected(30, QStringLiteral("="));
    expected[7] = QStringLiteral("7");
    EXPECT_EQ(cells, expected);
    cells[7] = QStringLiteral("=");
    SaveNextDrawingMarks(path, NextDrawingMarksLine(cells));
    // A saved line is the N mark characters followed by CRLF.
    EXPECT_EQ(folder.Read(QStringLiteral("Num_Dis_Next.nxt")), QByteArray(30, '=') + "\r\n");

    // A short line reads "=" past its end, characters beyond N are ignored.
    folder.Write(QStringLiteral("Num_Dis_Next.nxt"), "=1");
    EXPECT_EQ(ReadNextDrawingMarks(path, 4), (QStringList{"=", "1", "=", "="}));
    folder.Write(QStringLiteral("Num_Dis_Next.nxt"), "0123456");
    EXPECT_EQ(ReadNextDrawingMarks(path, 3), (QStringList{"0", "1", "2"}));
    // Clearing an existing file leaves it empty, and an empty file reads as all "=".
    ClearNextDrawingMarksFile(path);
    EXPECT_EQ(folder.Read(QStringLiteral("Num_Dis_Next.nxt")), QByteArray());
    EXPECT_EQ(ReadNextDrawingMarks(path, 2), (QStringList{"=", "="}));
}

TEST(DrawingsTrend, MarkedDigitsAndPanelTexts)
{
    QStringList cells(30, QStringLiteral("="));
    cells[1] = QStringLiteral("1");
    cells[7] = QStringLiteral("7");
    cells[20] = QStringLiteral("0");
    // Cells go ten to a position: cells 1 and 7 fall in position 1 and cell 20 in position 3. Each
    // digit is followed by a space, and 40 cells give four lines.
    EXPECT_EQ(MarkedDigitsLines(cells, 30),
              (QStringList{"Position 1 Numbers: 1 7 ", "Position 2 Numbers: ", "Position 3 Numbers: 0 "}));
    EXPECT_EQ(MarkedDigitsLines({}, 40).size(), 4);

    // Lines not of the prediction form give no result. Otherwise each line loses the text up to
    // its first colon, a line without a colon is kept whole, and missing lines become empty.
    EXPECT_FALSE(PanelTextsFromMemo({"a: 1", "b: 2"}, 3));
    const auto texts = PanelTextsFromMemo({"Position 1 Prediction Numbers: 1 2 ", "4 5", "x:y:z"}, 3);
    ASSERT_TRUE(texts);
    EXPECT_EQ(*texts, (std::array<QString, 4>{" 1 2 ", "4 5", "y:z", ""}));
}

// Formulaindex comes from the file, and absent keys take their defaults. A save keeps unrelated
// keys such as Other, and fromIndex is stored under DraingsIndex1, as the key is written.
TEST(PredictionSettings, DefaultsAndRoundTrip)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("Current_Set.ini"), "[LotteryParam]\r\nFormulaindex=2\r\nOther=kept\r\n");
    IniFile ini(folder.File(QStringLiteral("Current_Set.ini")));
    PredictionSettings s = LoadPredictionSettings(ini, QStringLiteral("A"));
    EXPECT_EQ(s.formulaIndex, 2);
    EXPECT_EQ(s.precountIndex, 0); // a missing key is "3", not the design "6"
    EXPECT_TRUE(s.digitMode);
    EXPECT_EQ(s.color, 14286847);

    s.signMode = true;
    s.digitMode = false;
    s.signIndex = 9;
    s.memoLines = {"Position 1 Prediction Numbers: 1", "", "x", ""};
    s.fontColor = 255;
    s.fromIndex = 4;
    s.memoLottery = QStringLiteral("A");
    SavePredictionSettings(ini, s);
    const PredictionSettings back = LoadPredictionSettings(ini, QStringLiteral("A"));
    EXPECT_TRUE(back.signMode);
    EXPECT_FALSE(back.digitMode);
    EXPECT_EQ(back.signIndex, 9);
    EXPECT_EQ(back.memoLines, s.memoLines);
    EXPECT_EQ(back.fontColor, 255);
    EXPECT_EQ(ini.ReadInteger(kPredictionSection, QStringLiteral("DraingsIndex1"), -9), 4);
    EXPECT_EQ(ini.ReadString(kPredictionSection, QStringLiteral("Other"), QString()), QStringLiteral("kept"));
}

// Predicted lines saved with no lottery name go to any lottery. Once they are saved with
// memoLottery A, lottery B gets four empty lines and A gets them back.
TEST(PredictionSettings, PredictedLinesComeBackOnlyForTheirLottery)
{
    TempProgramFolder folder(false);
    folder.Write(QStringLiteral("Current_Set.ini"),
                 "[LotteryParam]\r\nPre=Position 1 Prediction Numbers: 1 2\r\nPrecount=3\r\n");
    IniFile ini(folder.File(QStringLiteral("Current_Set.ini")));
    // Lines saved without a lottery's name read as before.
    EXPECT_EQ(LoadPredictionSettings(ini, QStringLiteral("B")).memoLines.value(0),
              QStringLiteral("Position 1 Prediction Numbers: 1 2"));

    PredictionSettings s = LoadPredictionSettings(ini, QStringLiteral("A"));
    s.memoLottery = QStringLiteral("A");
    SavePredictionSettings(ini, s);
    const PredictionSettings other = LoadPredictionSettings(ini, QStringLiteral("B"));
    EXPECT_EQ(other.memoLines, (QStringList{"", "", "", ""}));
    EXPECT_EQ(other.precountIndex, 3); // the window's other settings are every lottery's
    EXPECT_EQ(LoadPredictionSettings(ini, QStringLiteral("A")).memoLines.value(0),
              QStringLiteral("Position 1 Prediction Numbers: 1 2"));
}

} // namespace
