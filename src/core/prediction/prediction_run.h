#pragma once

#include "statistics/per_drawing_analysis.h"

#include <QString>
#include <QStringList>
#include <vector>

// The number of past drawings each prediction looks at, by the formula's item index
// (0 to 4 give 10 to 50; no formula chosen gives 10).
int PredictionWindowSize(int formulaIndex);

// What a predict or verification run works from.
struct PredictionParams
{
    int window = 10;         // W: past drawings per prediction
    int positions = 3;       // P: drawn positions of the game, 3 or 4
    int predictionCount = 6; // digits predicted per position
    int from = 9;            // the game's highest number
};

// The predicted digits of every position for the drawing after the last history line,
// from its W newest drawings. Empty when the history holds fewer than W drawings.
// EConvertError when a digit place of a window drawing holds no digit.
std::vector<std::vector<int>> PredictNextDrawing(const QStringList& lines, const PredictionParams& params);

// The Predictor memo lines: "Position k Prediction Numbers: " and the digits, each
// followed by one blank.
QStringList PredictionMemoLines(const std::vector<std::vector<int>>& predictions);

// One back-test: every drawing from line fromIndex to line toIndex predicted from the
// W drawings before it.
struct VerificationResult
{
    // The first drawing of the range has fewer than W drawings before it: nothing is
    // verified.
    bool tooFewDrawings = false;
    // Rows of table Validation in its column order: label, drawn numbers, the
    // predicted digits of positions 1 to 4 (the fourth empty in 3-position games),
    // the drawn digits that were hit ("X" for a miss) and the number of hits.
    AnalysisRows rows;
};

// Runs the back-test. progress (optional) is begun with the number of drawings of the
// range and stepped once per drawing. A To index before From verifies nothing; a To
// beyond the history stops at its last line. EConvertError as PredictNextDrawing, and
// for a verified drawing whose numbers cannot be read.
VerificationResult RunVerification(const QStringList& lines, int fromIndex, int toIndex,
                                   const PredictionParams& params, AnalysisProgress* progress = nullptr);

// The "Drawings data must >=W." message of a run that has too few drawings.
QString TooFewDrawingsMessage(int window);

// The correct counts the summary counts, in row order: for every row whose field 5 is
// not empty, the text of field countField.
QStringList CorrectCountValues(const AnalysisRows& rows, int countField);

// The index of the correct-count field in the window's selection of Validation.
inline int CorrectCountField(int positions)
{
    return positions == 4 ? 7 : 6;
}
