#include "platform/errors.h"
#include "prediction/prediction_run.h"
#include "statistics/value_distribution.h"

#include <gtest/gtest.h>

namespace {

// Twelve drawings: the first ten are the window of the eleventh. Position 1 is always 1,
// position 2 is 5 six times then 6 four times, position 3 is always 9.
QStringList SmallHistory()
{
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("1/%1/2020 1 %2 9").arg(i + 1).arg(i < 6 ? 5 : 6);
    lines << QStringLiteral("1/11/2020 5 6 3") << QStringLiteral("1/12/2020 0 7 3 8");
    return lines;
}

PredictionParams Params(int window = 10, int positions = 3, int count = 3)
{
    PredictionParams p;
    p.window = window;
    p.positions = positions;
    p.predictionCount = count;
    p.from = 9;
    return p;
}

TEST(PredictionRun, WindowSizeFollowsTheFormula)
{
    const int sizes[][2] = {{-1, 10}, {0, 10}, {1, 20}, {2, 30}, {3, 40}, {4, 50}};
    for (const auto& s : sizes)
        EXPECT_EQ(PredictionWindowSize(s[0]), s[1]) << s[0];
    EXPECT_EQ(TooFewDrawingsMessage(10), QStringLiteral("Drawings data must >=10."));
}

TEST(PredictionRun, PredictsFromTheNewestDrawingsOnly)
{
    const QStringList lines = SmallHistory();
    // The newest ten are drawings 3 to 12: position 1 has 1 eight times and 5 and 0 once,
    // position 2 has 6 five times, 5 four times and 7 once.
    const auto predicted = PredictNextDrawing(lines, Params());
    ASSERT_EQ(predicted.size(), 3u);
    EXPECT_EQ(predicted[0], (std::vector<int>{1, 0, 5}));
    EXPECT_EQ(predicted[1], (std::vector<int>{6, 5, 7}));
    EXPECT_EQ(predicted[2], (std::vector<int>{9, 3, 0}));
    EXPECT_EQ(PredictNextDrawing(lines, Params()), predicted);
    EXPECT_EQ(PredictionMemoLines(predicted),
              (QStringList{"Position 1 Prediction Numbers: 1 0 5 ", "Position 2 Prediction Numbers: 6 5 7 ",
                           "Position 3 Prediction Numbers: 9 3 0 "}));

    // Exactly W drawings predict; one fewer does not.
    EXPECT_EQ(PredictNextDrawing(lines.mid(0, 10), Params()).size(), 3u);
    EXPECT_TRUE(PredictNextDrawing(lines.mid(0, 9), Params()).empty());
    EXPECT_EQ(PredictNextDrawing(lines, Params(10, 4, 6)).size(), 4u);
    // A place of a window drawing that holds no digit stops the run.
    QStringList bad = lines;
    bad[5] = QStringLiteral("1/6/2020 12 5 9");
    EXPECT_THROW(PredictNextDrawing(bad, Params()), EConvertError);
}

TEST(PredictionRun, VerificationRowsOfASmallHistory)
{
    const VerificationResult result = RunVerification(SmallHistory(), 10, 11, Params());
    ASSERT_FALSE(result.tooFewDrawings);
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.rows[0],
              (QStringList{"1/11/2020", "5 6 3", "1 0 2", "5 6 0", "9 0 1", "", "X 6 X", "1"}));
    // The bonus number is not a drawn number; the window has moved on by one drawing.
    EXPECT_EQ(result.rows[1],
              (QStringList{"1/12/2020", "0 7 3", "1 5 0", "5 6 0", "9 3 0", "", "0 X 3", "2"}));
    // The window reads them through the 3-position selection, which leaves the fourth
    // position's column out.
    AnalysisRows shown = result.rows;
    for (QStringList& row : shown)
        row.removeAt(5);
    EXPECT_EQ(CorrectCountValues(shown, CorrectCountField(3)), (QStringList{"1", "2"}));
}

TEST(PredictionRun, VerificationRangeEdges)
{
    const QStringList lines = SmallHistory();
    const VerificationResult early = RunVerification(lines, 9, 11, Params());
    EXPECT_TRUE(early.tooFewDrawings);
    EXPECT_TRUE(early.rows.empty());
    EXPECT_TRUE(RunVerification(lines, -1, 11, Params()).tooFewDrawings);
    const VerificationResult backwards = RunVerification(lines, 11, 10, Params());
    EXPECT_FALSE(backwards.tooFewDrawings);
    EXPECT_TRUE(backwards.rows.empty());
    // A To index past the history stops at its last drawing.
    EXPECT_EQ(RunVerification(lines, 10, 40, Params()).rows.size(), 2u);

    // A four-position game: hits at positions 2 and 4 only.
    QStringList four;
    for (int i = 0; i < 10; ++i)
        four << QStringLiteral("d%1 0 5 6 8").arg(i);
    four << QStringLiteral("d10 3 5 4 8");
    const VerificationResult r4 = RunVerification(four, 10, 10, Params(10, 4, 3));
    ASSERT_EQ(r4.rows.size(), 1u);
    EXPECT_EQ(r4.rows[0].value(5), QStringLiteral("8 0 1"));
    EXPECT_EQ(r4.rows[0].value(6), QStringLiteral("X 5 X 8"));
    EXPECT_EQ(r4.rows[0].value(7), QStringLiteral("2"));
}

TEST(PredictionRun, VerificationMatchesAFreshRankingForEveryDrawing)
{
    // The sliding window must give what ranking each window from scratch gives.
    QStringList lines;
    unsigned seed = 7;
    for (int i = 0; i < 200; ++i) {
        QStringList digits;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            digits << QString::number((seed >> 16) % 10);
        }
        lines << QStringLiteral("k%1 ").arg(i) + digits.join(u' ');
    }
    const PredictionParams p = Params(20, 4, 5);
    const VerificationResult r = RunVerification(lines, 20, 199, p);
    ASSERT_EQ(r.rows.size(), 180u);
    for (int d : {20, 21, 77, 199}) {
        const auto fresh = PredictNextDrawing(lines.mid(d - 20, 20), p);
        for (int k = 0; k < 4; ++k) {
            QStringList digits;
            for (int v : fresh[static_cast<std::size_t>(k)])
                digits << QString::number(v);
            EXPECT_EQ(r.rows[static_cast<std::size_t>(d - 20)].value(2 + k), digits.join(u' '))
                << d << " " << k;
        }
    }
}

TEST(PredictionRun, CorrectCountSummaryOfTheWorkedExample)
{
    AnalysisRows rows;
    for (const char* count : {"2", "0", "2", "1", "2"})
        rows.push_back({"d", "1 2 3", "", "", "", "x", "", QString::fromLatin1(count)});
    rows.push_back({"skipped", "", "", "", "", "", "", "9"});
    const AnalysisRows summary = ValueDistributionRows(CorrectCountValues(rows, 7));
    ASSERT_EQ(summary.size(), 9u);
    EXPECT_EQ(summary[0], (QStringList{"0", "1", "20.00%", "-", "-", "3"}));
    EXPECT_EQ(summary[2], (QStringList{"2", "3", "60.00%", "1-1", "1.00", "0"}));
    EXPECT_EQ(summary[3], (QStringList{"Total", "5", "100%"}));
    EXPECT_EQ(summary[8], (QStringList{"Average", "1.00"}));
}

} // namespace
