#include "filters/editing/default_conditions.h"

#include "common/number_list.h"
#include "filters/measures/count_measures.h"
#include "filters/measures/distance_measures.h"
#include "filters/measures/measure_forms.h"
#include "filters/measures/position_measures.h"
#include "filters/measures/run_measures.h"
#include "filters/measures/same_last_drawn.h"
#include "filters/measures/sum_measures.h"
#include "filters/measures/units_measures.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/errors.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace {

using Selection = std::span<const int>;
using Measure = std::function<std::optional<int>(Selection)>;

int WindowStart(int chosenIndex, int n)
{
    return chosenIndex + 1 > n ? chosenIndex + 1 - n : 0;
}

// Smallest and largest value seen; "a-b", or "a" when both are equal.
class Range
{
public:
    void Add(int v)
    {
        m_low = std::min(m_low, v);
        m_high = std::max(m_high, v);
        m_any = true;
    }
    std::optional<QString> Text() const
    {
        if (!m_any)
            return std::nullopt;
        if (m_low == m_high)
            return IntToText(m_low);
        return IntToText(m_low) + QLatin1Char('-') + IntToText(m_high);
    }

private:
    int m_low = INT_MAX;
    int m_high = INT_MIN;
    bool m_any = false;
};

// The distinct values, each once, ascending as texts compared character by character.
QString DigitListText(QStringList texts)
{
    texts.sort(Qt::CaseSensitive);
    texts.removeDuplicates();
    return texts.join(QLatin1Char(' '));
}

std::optional<std::vector<int>> ReadLineNumbers(const QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return std::nullopt;
    try {
        return ParseNumberList(TrimText(DrawingNumbersText(lines[index])));
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

} // namespace

QStringList DefaultConditionWindow(const QStringList& lines, int chosenIndex, int n)
{
    QStringList window;
    const int start = WindowStart(chosenIndex, n);
    for (int line = start; line < start + n && line < lines.size(); ++line)
        window.append(TrimText(DrawingNumbersText(lines[line])));
    return window;
}

DefaultConditions ComputeDefaultConditions(const QStringList& lines, int chosenIndex, int n, int match)
{
    DefaultConditions result;
    std::vector<int> positions;
    for (int p = 1; p <= match; ++p)
        positions.push_back(p);
    result.IncludePos = NumberListToText(positions);

    // Every drawing is read once; each kind measures the same selections. A window
    // without drawings (a chosen drawing beyond the history) gives no condition at all.
    const QStringList window = DefaultConditionWindow(lines, chosenIndex, n);
    if (window.isEmpty())
        return result;
    const std::vector<std::vector<int>> drawings = ParseDrawings(window);
    std::vector<std::vector<int>> selections;
    selections.reserve(drawings.size());
    for (const std::vector<int>& numbers : drawings)
        selections.push_back(SelectDigitsAtPositions(numbers, positions));

    const auto plain = [](int (*f)(Selection)) {
        return Measure([f](Selection s) { return std::optional<int>(f(s)); });
    };
    std::vector<std::pair<int, Measure>> rangeKinds = {
        {1, plain(OddCountMeasure)},
        {2, plain(EvenCountMeasure)},
        {3, [](Selection s) { return std::optional<int>(HighCountMeasure(s, 5)); }},
        {4, plain(LowCountMeasure)},
        {5, plain(PrimeCountMeasure)},
        {6, plain(NumberSumMeasure)},
        {7, AverageValueMeasure},
        {8, plain(UnitNumberSumMeasure)},
        {9, plain(UnitNumberDifferentMeasure)},
        {10, [](Selection s) { return std::optional<int>(LongestRunMeasure(s, RunRule::Ascending)); }},
        {11, plain(SuccessiveGroupsMeasure)},
        {12, [](Selection s) { return std::optional<int>(LongestRunMeasure(s, RunRule::Odd)); }},
        {13, [](Selection s) { return std::optional<int>(LongestRunMeasure(s, RunRule::Even)); }},
        {14, MinimumNumberMeasure},
        {15, MaximumNumberMeasure},
        {16, FirstLastDistanceMeasure},
        {17, MaxDistanceMeasure},
        {18, SmallestDistanceMeasure},
        {19, plain(DifferentDistanceMeasure)},
        {20, plain(ACValueMeasure)},
        {56, plain(RootSumMeasure)},
    };
    for (int k = 0; k <= 9; ++k)
        rangeKinds.emplace_back(
            46 + k, [k](Selection s) { return std::optional<int>(UnitsNumberCountMeasure(s, k)); });

    // A drawing too short to have a measure (no numbers, one number for a distance)
    // adds nothing to the range rather than a made-up value.
    for (const auto& [tag, measure] : rangeKinds) {
        Range range;
        for (const std::vector<int>& s : selections)
            if (const std::optional<int> v = measure(s))
                range.Add(*v);
        if (const std::optional<QString> text = range.Text())
            result.Conditions[tag] = *text;
    }

    // Same Last Drawn: each drawing of the window against the one before it; for a
    // window of one drawing, the chosen drawing against the line before it.
    Range same;
    if (n == 1) {
        const int start = WindowStart(chosenIndex, n);
        const std::optional<std::vector<int>> chosen = ReadLineNumbers(lines, start);
        const std::optional<std::vector<int>> previous = ReadLineNumbers(lines, start - 1);
        if (chosen && previous)
            same.Add(SharedEntriesCount(SelectDigitsAtPositions(*chosen, positions),
                                        SelectDigitsAtPositions(*previous, positions)));
    } else {
        for (std::size_t k = 1; k < selections.size(); ++k)
            same.Add(SharedEntriesCount(selections[k], selections[k - 1]));
    }
    if (const std::optional<QString> text = same.Text())
        result.Conditions[21] = *text;

    // The position digit kinds: the digits drawn at the place. A drawing too short for
    // the place adds no digit.
    const std::pair<int, DigitPlace> places[] = {{41, DigitPlace::Thousand},
                                                 {42, DigitPlace::Hundred},
                                                 {43, DigitPlace::Ten},
                                                 {44, DigitPlace::Units}};
    for (const auto& [tag, place] : places) {
        if (place == DigitPlace::Thousand && match != 4) {
            // A game of three positions has no thousands place: its filter stays empty.
            if (match == 3)
                result.Conditions[tag] = QString();
            continue;
        }
        const int index = DigitPlaceIndex(place, match);
        QStringList digits;
        if (index >= 0)
            for (const std::vector<int>& numbers : drawings)
                if (static_cast<std::size_t>(index) < numbers.size())
                    digits.append(IntToText(numbers[static_cast<std::size_t>(index)]));
        result.Conditions[tag] = DigitListText(digits);
    }
    return result;
}
