#include "platform/errors.h"
#include "statistics/hits_skip_report.h"
#include "statistics/hot_cold_analysis.h"
#include "statistics/per_drawing_analysis.h"
#include "statistics/repeat_analysis.h"
#include "statistics/statistic_pages.h"

#include <gtest/gtest.h>

namespace {

std::vector<DrawingRangeRow> Range(const QStringList& numbers)
{
    std::vector<DrawingRangeRow> range;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        range.push_back({QStringLiteral("d%1").arg(i), numbers[i]});
    return range;
}

// Fields from 2 on of every row.
std::vector<QStringList> Measures(const AnalysisRows& rows)
{
    std::vector<QStringList> measures;
    for (const QStringList& row : rows)
        measures.push_back(row.mid(2));
    return measures;
}

TEST(HotColdPage, RanksByCountThenNumberAndClassesInThirds)
{
    // Counts of 1 to 9: 7, 2, 5, 5, 0, 3, 9, 1 and 4.
    const std::vector<std::vector<int>> window{{1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4},
                                               {6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 9, 9, 9, 9, 0, 0}};
    const std::vector<int> ranked = RankWindowNumbers(window, 9);
    // The digit 0, drawn twice, is ranked like the others.
    EXPECT_EQ(ranked, (std::vector<int>{7, 1, 3, 4, 9, 6, 0, 2, 8, 5}));
    const HotColdClasses classes = ClassifyRanked(ranked, 9);
    EXPECT_EQ(classes.hot, (std::vector<int>{7, 1, 3}));
    EXPECT_EQ(classes.cold, (std::vector<int>{5, 8, 2}));
    EXPECT_EQ(classes.warm, (std::vector<int>{4, 9, 6, 0}));

    // Below three numbers hot and cold hold none: the two most frequent are warm. A game
    // above 80 ranks all its numbers.
    const HotColdClasses two = ClassifyRanked(RankWindowNumbers(window, 2), 2);
    EXPECT_TRUE(two.hot.empty() && two.cold.empty());
    EXPECT_EQ(two.warm, (std::vector<int>{7, 1, 3}));
    const std::vector<std::vector<int>> high{{90, 90, 85}};
    const std::vector<int> wide = RankWindowNumbers(high, 90);
    ASSERT_EQ(wide.size(), 91u);
    EXPECT_EQ(wide[0], 90);
    EXPECT_EQ(wide[1], 85);
}

TEST(HotColdPage, ClassesEachDrawingByTheDrawingsBeforeItAndAddsTheNextDrawing)
{
    const AnalysisRows rows =
        AnalyzePageRows(kPageHotCold, Range({"1 2 3", "1 4 5", "1 2 6", "7 7 9 1"}), {1, 2, 3}, 9);
    const std::vector<QStringList> expected{
        {"0", "0", "0", "0", "0", "0"},
        {"0", "0", "0", "0", "0", "0"},
        {"1 2 3", "9 8 7", "4 5 0 6", "2", "0", "1"},
        {"1 2 3", "9 8 7", "4 5 6 0", "0", "3",
         "0"}, // the 7 drawn twice counts twice; position 4 is not chosen
        {"1 2 7", "8 0 9", "3 4 5 6", "0", "0", "0"},
    };
    EXPECT_EQ(Measures(rows), expected);
    EXPECT_EQ(rows.back()[0], QStringLiteral("Next Drawing"));
    EXPECT_EQ(rows.back()[1], QStringLiteral(" ============== "));

    // One drawing gives its row of zeros alone; no drawing gives one row of zeros with
    // no key and no numbers.
    EXPECT_EQ(Measures(AnalyzePageRows(kPageHotCold, Range({"0 0 7"}), {1, 2, 3}, 9)),
              (std::vector<QStringList>{{"0", "0", "0", "0", "0", "0"}}));
    EXPECT_EQ(AnalyzePageRows(kPageHotCold, {}, {1, 2, 3}, 9),
              (AnalysisRows{{"", "", "0", "0", "0", "0", "0", "0"}}));

    // A drawing of zeros counts its 0s in the class the 0 stands in.
    const AnalysisRows zeros =
        AnalyzePageRows(kPageHotCold, Range({"0 0 0", "0 0 0", "0 0 1"}), {1, 2, 3}, 9);
    EXPECT_EQ(zeros[2].mid(2), (QStringList{"0 1 2", "9 8 7", "3 4 5 6", "3", "0", "0"}));
}

TEST(HotColdPage, LooksBackTwentyDrawingsAtMost)
{
    QStringList numbers{"4 5 6", "9 9 9"};
    while (numbers.size() < 23)
        numbers << "1 2 3";
    const AnalysisRows rows = AnalyzePageRows(kPageHotCold, Range(numbers), {1, 2, 3}, 9);
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[21][4], QStringLiteral("9 0 4 5")); // drawings 1 to 20: the 9s still count
    EXPECT_EQ(rows[22][4], QStringLiteral("0 4 5 6")); // drawings 2 to 21
    EXPECT_EQ(rows[23].mid(2, 3), (QStringList{"1 2 3", "9 8 7", "0 4 5 6"}));
}

TEST(PriorDrawingsPage, CountsRepeatsFromSingleAndPooledEarlierDrawings)
{
    struct Case
    {
        QStringList numbers;
        std::vector<int> positions;
        std::vector<QStringList> rows;
    };
    const Case cases[] = {
        {{"1 2 3", "4 5 6", "7 8 9", "3 3 4", "3 9 0"},
         {1, 2, 3},
         {{"0", "0", "0", "0", "0", "0", "0", "0"},
          {"0", "0", "0", "0", "0", "0", "0", "0"},
          {"0", "0", "0", "0", "0", "0", "0", "0"},
          {"0", "1", "2", "0", "1", "0", "0", "0"},
          {"1", "1", "0", "1", "2", "2", "0", "0"}}},
        // A digit drawn twice counts twice; one the earlier drawing holds twice counts once.
        {{"5 2 3", "5 5 1", "5 1 2", "2 3 4"},
         {1, 2, 3},
         {{"0", "0", "0", "0", "0", "0", "0", "0"},
          {"2", "0", "0", "0", "0", "0", "0", "0"},
          {"2", "2", "0", "0", "0", "0", "0", "0"},
          {"1", "0", "2", "0", "1", "0", "0", "0"}}},
        // Only the chosen positions are compared.
        {{"5 1 2", "5 3 4", "6 1 4"},
         {2, 3},
         {{"0", "0", "0", "0", "0", "0", "0", "0"},
          {"0", "0", "0", "0", "0", "0", "0", "0"},
          {"1", "1", "0", "0", "0", "0", "0", "0"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Measures(AnalyzePageRows(kPagePriorDrawings, Range(c.numbers), c.positions, 9)), c.rows)
            << c.numbers.join(u',').toStdString();

    // The pools of four and five start at rows 5 and 6.
    const AnalysisRows seven =
        AnalyzePageRows(kPagePriorDrawings,
                        Range({"1 1 1", "2 2 2", "3 3 3", "4 4 4", "5 5 5", "1 2 5", "1 2 5"}), {1, 2, 3}, 9);
    EXPECT_EQ(seven[5].mid(6), (QStringList{"1", "1", "2", "0"}));
    EXPECT_EQ(seven[6].mid(6), (QStringList{"3", "3", "3", "3"}));
}

TEST(AppearCountPage, ListsEachNumbersPartnersByHowOftenTheyWereDrawnTogether)
{
    const QString others = QStringLiteral("0 4 5 6 7 8 9");
    const AnalysisRows rows =
        AnalyzePageRows(kPageAppearCount, Range({"1 2 3", "1 2 2", "4 5 6", "0 3 3"}), {1, 2, 3}, 9);
    ASSERT_EQ(rows.size(), 10u);
    // The digit 0 has its row and is a partner like any other number.
    EXPECT_EQ(rows[0], (QStringList{"0", "1 2 4 5 6 7 8 9", "", "3", "", ""}));
    EXPECT_EQ(rows[1], (QStringList{"1", others, "3", "", "2", ""}));
    EXPECT_EQ(rows[2], (QStringList{"2", others, "3", "1", "", ""}));
    EXPECT_EQ(rows[3], (QStringList{"3", "4 5 6 7 8 9", "0 1 2", "", "", ""}));
    EXPECT_EQ(rows[4], (QStringList{"4", "0 1 2 3 7 8 9", "5 6", "", "", ""}));
    EXPECT_EQ(rows[9], (QStringList{"9", "0 1 2 3 4 5 6 7 8", "", "", "", ""}));

    // A partner drawn twice beside n counts twice; four times or more share the last column.
    const AnalysisRows twice =
        AnalyzePageRows(kPageAppearCount, Range({"5 5 7", "5 5 8", "1 2 2", "1 2 2"}), {1, 2, 3}, 9);
    EXPECT_EQ(twice[7][3], QStringLiteral("5"));
    EXPECT_EQ(twice[8][3], QStringLiteral("5"));
    EXPECT_EQ(twice[5][2], QStringLiteral("7 8"));
    EXPECT_EQ(twice[1][5], QStringLiteral("2"));

    // Only the chosen positions take part; without drawings every row lists all others.
    EXPECT_EQ(CountCoOccurrences(1, {{1, 4}}, 9).at(4), 1);
    const AnalysisRows partial = AnalyzePageRows(kPageAppearCount, Range({"1 4 9"}), {1, 2}, 9);
    EXPECT_EQ(partial[1][1], QStringLiteral("0 2 3 5 6 7 8 9"));
    const AnalysisRows none = AnalyzePageRows(kPageAppearCount, {}, {1, 2, 3}, 9);
    ASSERT_EQ(none.size(), 10u);
    EXPECT_EQ(none[5][1], QStringLiteral("0 1 2 3 4 6 7 8 9"));
}

TEST(HistoryPages, ADrawingThatCannotBeReadEndsTheRunBeforeAnyRow)
{
    for (const int page : {kPageHotCold, kPagePriorDrawings, kPageAppearCount, kPageBase, kPageMultiple}) {
        int rows = 0;
        EXPECT_THROW(AnalyzePage(page, Range({"1 2 3", "4 y 6"}), {1, 2, 3}, 9,
                                 [&rows](const QStringList&) { ++rows; }),
                     EConvertError)
            << page;
        EXPECT_EQ(rows, 0) << page;
    }
}

TEST(HitsSkipReport, ListsHitsAndSkipsOfTheDigits)
{
    const QStringList lines = HitsSkipReportLines({{1, 2, 3}, {4, 5, 6}, {1, 1, 9}});
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[2], QStringLiteral("Numbers Appear Times(Hits): "));
    EXPECT_EQ(lines[4],
              QStringLiteral("1(3 times), 2(1 times), 3(1 times), 4(1 times), 5(1 times), 6(1 times), "
                             "9(1 times), 0(0 times), 7(0 times), 8(0 times)."));
    EXPECT_EQ(lines[6], QStringLiteral("Numbers From Hot to Cold Sort:"));
    EXPECT_EQ(lines[7], QStringLiteral("1, 2, 3, 4, 5, 6, 9, 0, 7, 8."));
    EXPECT_EQ(lines[9], QString(130, u'-'));
    EXPECT_EQ(lines[12], QStringLiteral("Numbers Skips:"));
    EXPECT_EQ(lines[14],
              QStringLiteral("0(3), 1(Current), 2(2), 3(2), 4(1), 5(1), 6(1), 7(3), 8(3), 9(Current)."));
    EXPECT_EQ(lines[16], QStringLiteral("Numbers Skips Sort:"));
    EXPECT_EQ(lines[17], QStringLiteral("0(3), 7(3), 8(3), 2(2), 3(2), 4(1), 5(1), 6(1), 1(0), 9(0)."));
    EXPECT_EQ(lines[19], lines[9]);
    for (const int empty : {0, 1, 3, 5, 8, 10, 11, 13, 15, 18})
        EXPECT_TRUE(lines[empty].isEmpty()) << empty;

    // Numbers above 9 neither count nor end a skip; no drawing leaves every skip current.
    const QStringList wide = HitsSkipReportLines({{3, 12}, {12, 4}});
    EXPECT_EQ(wide[4].left(24), QStringLiteral("3(1 times), 4(1 times), "));
    EXPECT_EQ(wide[14].left(24), QStringLiteral("0(2), 1(2), 2(2), 3(1), "));
    const QStringList none = HitsSkipReportLines({});
    EXPECT_EQ(none[7], QStringLiteral("0, 1, 2, 3, 4, 5, 6, 7, 8, 9."));
    EXPECT_EQ(none[14], QStringLiteral("0(Current), 1(Current), 2(Current), 3(Current), 4(Current), "
                                       "5(Current), 6(Current), 7(Current), 8(Current), 9(Current)."));
}

} // namespace
