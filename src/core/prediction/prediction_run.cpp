/*
 * Predicts digits for each drawn position from how often each digit appeared in a window of W past
 * drawings, and back-tests those predictions over a range of history lines. LineDigits reads every
 * needed line's digits once. WindowCounts keeps per-position digit tallies as lines are added or
 * removed and hands them to PredictFromCounts. PredictNextDrawing fills the window once with the
 * newest W lines. RunVerification fills it before the first tested drawing, then slides it by one
 * line per drawing and compares each drawing's digits with the prediction.
 */
#include "prediction/prediction_run.h"

#include "common/number_list.h"
#include "lottery/drawing_history.h"
#include "prediction/digit_ranking.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kNoDigit = -1;  // the numbers text ends before the place
constexpr int kBadDigit = -2; // the place holds something other than a digit

// The digits at the character places 1, 3, 5 and 7 of the numbers text of the lines
// first to last, read once for a whole run.
class LineDigits
{
public:
    // Digits are read from the text after the first blank (the whole line when there is none), at
    // every second character. For "L 1 2 3", start is 2 and places 2, 4 and 6 give 1, 2, 3. Slots
    // past positions stay kNoDigit.
    LineDigits(const QStringList& lines, int first, int last, int positions)
        : m_lines(lines), m_first(first), m_positions(positions)
    {
        m_digits.resize(static_cast<std::size_t>(last - first + 1));
        for (int i = first; i <= last; ++i) {
            const QString& line = lines[i];
            const qsizetype blank = line.indexOf(u' ');
            const qsizetype start = blank < 0 ? 0 : blank + 1;
            auto& d = m_digits[static_cast<std::size_t>(i - first)];
            d.fill(kNoDigit);
            for (int k = 0; k < positions; ++k) {
                const qsizetype at = start + 2 * k;
                if (at >= line.size())
                    continue;
                const QChar c = line[at];
                d[static_cast<std::size_t>(k)] = c >= u'0' && c <= u'9' ? c.unicode() - u'0' : kBadDigit;
            }
        }
    }

    // The digit of position k (0-based) of a line, kNoDigit when it has none; a place
    // that holds no digit raises the reader's conversion error.
    int Digit(int line, int k) const
    {
        // Line indexes are absolute and offset by m_first. Only a bad place goes back to the text:
        // its one character is parsed again, and an empty parse counts as no digit.
        const int d = m_digits[static_cast<std::size_t>(line - m_first)][static_cast<std::size_t>(k)];
        if (d == kBadDigit) {
            const QString& text = m_lines[line];
            const qsizetype blank = text.indexOf(u' ');
            const std::vector<int> parsed = ParseNumberList(text.mid((blank < 0 ? 0 : blank + 1) + 2 * k, 1));
            return parsed.empty() ? kNoDigit : parsed.front();
        }
        return d;
    }

    int Positions() const { return m_positions; }

private:
    const QStringList& m_lines;
    int m_first;
    int m_positions;
    std::vector<std::array<int, 4>> m_digits;
};

// Digit counts of every position over a window of lines that slides forward.
class WindowCounts
{
public:
    explicit WindowCounts(const LineDigits& digits) : m_digits(digits) {}

    // A sign of 1 adds a line and -1 removes it. kNoDigit and any value outside 0 to 9 change no
    // count, so short lines are harmless.
    void Add(int line, int sign)
    {
        for (int k = 0; k < m_digits.Positions(); ++k) {
            const int d = m_digits.Digit(line, k);
            if (d >= 0 && d <= 9)
                m_counts[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)] += sign;
        }
    }

    // One list per position up to params.positions, which must not exceed the four count rows.
    std::vector<std::vector<int>> Predict(const PredictionParams& params) const
    {
        std::vector<std::vector<int>> out;
        for (int k = 0; k < params.positions; ++k)
            out.push_back(PredictFromCounts(m_counts[static_cast<std::size_t>(k)], params.predictionCount,
                                            params.from));
        return out;
    }

private:
    const LineDigits& m_digits;
    std::array<std::array<int, 10>, 4> m_counts{};
};

int Positions(const PredictionParams& params)
{
    // Clamping keeps every position index inside the four-row arrays of LineDigits and
    // WindowCounts.
    return std::clamp(params.positions, 1, 4);
}

} // namespace

int PredictionWindowSize(int formulaIndex)
{
    // Index 2 gives 30. Any value outside 0 to 4, such as -1, gives 10.
    return formulaIndex >= 0 && formulaIndex <= 4 ? 10 * (formulaIndex + 1) : 10;
}

QString TooFewDrawingsMessage(int window)
{
    return QStringLiteral("Drawings data must >=%1.").arg(window);
}

std::vector<std::vector<int>> PredictNextDrawing(const QStringList& lines, const PredictionParams& params)
{
    const int count = static_cast<int>(lines.size());
    if (count < params.window)
        return {};
    PredictionParams p = params;
    p.positions = Positions(params);
    const LineDigits digits(lines, count - p.window, count - 1, p.positions);
    WindowCounts counts(digits);
    for (int line = count - 1; line >= count - p.window; --line)
        counts.Add(line, 1);
    return counts.Predict(p);
}

QStringList PredictionMemoLines(const std::vector<std::vector<int>>& predictions)
{
    QStringList lines;
    for (std::size_t k = 0; k < predictions.size(); ++k) {
        QString line = QStringLiteral("Position %1 Prediction Numbers: ").arg(k + 1);
        for (int d : predictions[k])
            line += QString::number(d) + u' ';
        lines << line;
    }
    return lines;
}

VerificationResult RunVerification(const QStringList& lines, int fromIndex, int toIndex,
                                   const PredictionParams& params, AnalysisProgress* progress)
{
    VerificationResult result;
    PredictionParams p = params;
    p.positions = Positions(params);
    // A To beyond the history ends at its last line. When From exceeds that, progress begins with
    // 0 and no row is made.
    const int last = std::min(toIndex, static_cast<int>(lines.size()) - 1);
    if (progress)
        progress->Begin(std::max(0, last - fromIndex + 1));
    if (fromIndex > last)
        return result;

    const LineDigits digits(lines, std::max(0, fromIndex - p.window), last, p.positions);
    WindowCounts counts(digits);
    std::vector<int> positionIndexes;
    for (int k = 1; k <= p.positions; ++k)
        positionIndexes.push_back(k);
    result.rows.reserve(static_cast<std::size_t>(last - fromIndex + 1));

    for (int d = fromIndex; d <= last; ++d) {
        if (progress)
            progress->Step();
        // d only grows from fromIndex, so this can hold only on the first drawing, after one
        // progress step.
        if (d < p.window) {
            result.tooFewDrawings = true;
            result.rows.clear();
            return result;
        }
        const QString& line = lines[d];
        const std::vector<int> drawn =
            PickByIndexes(ParseNumberList(DrawingNumbersText(line).trimmed()), positionIndexes);
        // Slide the window to the W drawings before d, newest first on the first fill.
        if (d == fromIndex) {
            for (int w = d - 1; w >= d - p.window; --w)
                counts.Add(w, 1);
        } else {
            counts.Add(d - 1, 1);
            counts.Add(d - 1 - p.window, -1);
        }
        const std::vector<std::vector<int>> predicted = counts.Predict(p);

        QStringList row;
        row.reserve(8);
        row << DrawingLabel(line).trimmed() << NumberListToText(drawn);
        // Four prediction columns are always written so every row has eight fields.
        for (int k = 0; k < 4; ++k)
            row << (k < p.positions ? NumberListToText(predicted[static_cast<std::size_t>(k)]) : QString());
        QStringList correct;
        int hits = 0;
        // For a predicted list {1,3,5} and a drawn 3, the cell reads "3" and hits grows. A drawn 4
        // gives "X".
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            const std::vector<int>& digitsK = predicted[k];
            if (std::find(digitsK.begin(), digitsK.end(), drawn[k]) != digitsK.end()) {
                correct << QString::number(drawn[k]);
                ++hits;
            } else {
                correct << QStringLiteral("X");
            }
        }
        row << correct.join(u' ') << QString::number(hits);
        result.rows.push_back(std::move(row));
    }
    return result;
}

QStringList CorrectCountValues(const AnalysisRows& rows, int countField)
{
    QStringList values;
    // QStringList::value returns an empty string past the end, so short rows are skipped rather
    // than read out of range.
    for (const QStringList& row : rows)
        if (row.value(5).size() > 0)
            values << row.value(countField);
    return values;
}
