/*
 * Maps an assistant kind code to the series to chart, its measure name and the position text.
 * Plain position kinds come from the kSimpleKinds table, and kinds 22 to 24 take the editor's
 * chosen sub-measure. The set kinds count members of a number set built from the editor's fields,
 * while 45 and 100 to 103 chart the whole drawing or one digit place. Each charted branch fills
 * the result through one helper; a code matched by no branch returns uncharted with only the
 * position text.
 */
#include "filters/editing/assistant_measure.h"

#include "common/number_list.h"
#include "filters/editing/condition_editor_setup.h"
#include "filters/measures/count_measures.h"
#include "filters/measures/distance_measures.h"
#include "filters/measures/position_measures.h"
#include "filters/measures/run_measures.h"
#include "filters/measures/same_last_drawn.h"
#include "filters/measures/set_lists.h"
#include "filters/measures/sum_measures.h"
#include "filters/measures/units_measures.h"
#include "platform/conversions.h"

namespace {

using PositionSeries = QStringList (*)(QStringList, std::vector<int>);

// One row of the simple-kind table: the kind code, the series function called with the numbers and
// positions, and the chart's measure name.
struct SimpleKind
{
    int tag;
    PositionSeries series;
    const char* name;
};

// Kinds measured over the chosen positions with nothing else to choose.
const SimpleKind kSimpleKinds[] = {
    {1, OddCountSeries, "Odd"},
    {2, EvenCountSeries, "Even"},
    {3, HighCountSeries, "High"},
    {4, LowCountSeries, "Low"},
    {5, PrimeCountSeries, "Prime"},
    {6, NumberSumSeries, "Number Sum"},
    {7, AverageValueSeries, "Average Value"},
    {8, UnitNumberSumSeries, "The Unit Number Sum"},
    {9, UnitNumberDifferentSeries, "The Unit Number Different"},
    {10, SuccessiveSeries, "Successive"},
    {11, SuccessiveGroupsSeries, "Successive Groups"},
    {12, OddSuccessiveSeries, "Odd Successive"},
    {13, EvenSuccessiveSeries, "Even Successive"},
    {14, MinimumNumberSeries, "Minimum Number"},
    {15, MaximumNumberSeries, "Maximum Number"},
    {16, FirstLastDistanceSeries, "First-Last Distance"},
    {17, MaxDistanceSeries, "Max Distance"},
    {18, SmallestDistanceSeries, "Smallest Distance"},
    {19, DifferentDistanceSeries, "Different Distance"},
    {20, ACValueSeries, "AC"},
    {21, SameLastDrawnSeries, "Same Last Drawn"},
    {56, RootSumSeries, "Root Sum"},
};

// The sub-measures of the composite kinds, by their list index.
QStringList SubMeasureSeries(int tag, int index, const QStringList& numbers,
                             const std::vector<int>& positions)
{
    // Each table follows the order of the names SubMeasureNames gives for the same tag, so the
    // editor's selected index picks the matching series.
    static const PositionSeries kCount[] = {OddCountSeries, EvenCountSeries, HighCountSeries, LowCountSeries,
                                            PrimeCountSeries};
    static const PositionSeries kSum[] = {NumberSumSeries,     HighNumbersSumSeries, LowNumbersSumSeries,
                                          OddNumbersSumSeries, EvenNumbersSumSeries, PrimeSumSeries};
    static const PositionSeries kRuns[] = {SuccessiveSeries, SuccessiveGroupsSeries, OddSuccessiveSeries,
                                           EvenSuccessiveSeries};
    if (tag == 22)
        return kCount[index](numbers, positions);
    if (tag == 23)
        return kSum[index](numbers, positions);
    // For tag 24, indexes 0 to 3 are the plain run measures; index 4 passes index - 2 = 2, index 5
    // passes 3 and index 6 passes 4.
    if (index < 4)
        return kRuns[index](numbers, positions);
    return SuccessiveNSeries(numbers, positions, index - 2); // "Successive 2" at index 4
}

// The ticked items joined by ",".
QString RemainderText(const QStringList& ticked)
{
    return ticked.join(QLatin1Char(','));
}

} // namespace

QString AssistantPositionText(const std::vector<int>& positions)
{
    QStringList texts;
    for (int p : positions)
        texts << QString::number(p);
    // E.g. positions 1 and 3 give "Position: 1,3"; no positions give "Position: ".
    return QStringLiteral("Position: ") + texts.join(QLatin1Char(','));
}

// Only 45 and 101 to 103 have a caption; 100, the thousands place, returns none, like every other
// code.
std::optional<QString> AssistantCaptionFor(int filterTag)
{
    switch (filterTag) {
    case 45:
        return QStringLiteral("Different Number Count");
    case 101:
        return QStringLiteral("Hundred");
    case 102:
        return QStringLiteral("Ten");
    case 103:
        return QStringLiteral("Units");
    default:
        return std::nullopt;
    }
}

AssistantMeasure AssistantMeasureFor(int filterTag, const QStringList& numbers,
                                     const std::vector<int>& positions, int match,
                                     const AssistantEditorSettings& editor)
{
    AssistantMeasure m;
    // This is set first, so an uncharted code still returns the position text.
    m.PositionText = AssistantPositionText(positions);
    // Every charted branch goes through this helper, the only place where Charted becomes true.
    const auto chart = [&m](QStringList series, const QString& name) {
        m.Charted = true;
        m.Series = std::move(series);
        m.MeasureName = name;
    };

    for (const SimpleKind& kind : kSimpleKinds)
        if (kind.tag == filterTag) {
            chart(kind.series(numbers, positions), QString::fromLatin1(kind.name));
            return m;
        }

    if (filterTag >= 46 && filterTag <= 55) {
        // Tags 46 to 55 give the units digit k = 0 to 9, e.g. 48 charts "Units (2) number count".
        const int k = filterTag - 46;
        chart(UnitsNumberCountSeries(numbers, positions, k),
              QStringLiteral("Units (%1) number count").arg(k));
        return m;
    }

    if (filterTag >= 22 && filterTag <= 24) {
        // Names are asked for a four-position game, so tag 24 always includes Successive 4; an
        // index outside the list, including -1 for no selection, leaves the result uncharted.
        const QStringList names = SubMeasureNames(filterTag, 4);
        const int index = editor.SubMeasureIndex;
        if (index >= 0 && index < names.size())
            chart(SubMeasureSeries(filterTag, index, numbers, positions), names[index]);
        return m;
    }

    if (filterTag == 25 || filterTag == 26 || (filterTag >= 29 && filterTag <= 37)) {
        QString setText;
        QString name;
        if (filterTag == 25) {
            // The range is sent to the number-list parser as "from-to" text, e.g. "3-17".
            setText = editor.IntervalFrom + QLatin1Char('-') + editor.IntervalTo;
            name = QStringLiteral("Range Filter (") + setText + QLatin1Char(')');
        } else if (filterTag == 26) {
            setText = TrimText(editor.NumbersText);
            name = QStringLiteral("Number Groups Filter (") + setText + QLatin1Char(')');
        } else {
            setText = TrimText(editor.NumbersText);
            const QString remainders = RemainderText(editor.TickedRemainders);
            // The name shows the ticked items while the set comes from the numbers field; tags 29
            // to 36 read as divisors 3 to 10, e.g. 30 gives "Divided by 4 (...)".
            name = filterTag == 37 ? QStringLiteral("Multiple Filter (") + remainders + QLatin1Char(')')
                                   : QStringLiteral("Divided by %1 (").arg(filterTag - 26) + remainders +
                                         QLatin1Char(')');
        }
        const std::vector<int> set = ParseNumberList(setText);
        chart(SetMemberCountSeries(numbers, set, positions), name);
        return m;
    }

    if (filterTag == 45) {
        // This measure uses the whole drawings rather than the positions, so the position text is
        // replaced by the measure name.
        chart(DifferentNumberCountSeries(numbers), QStringLiteral("Different Number Count"));
        m.PositionText = QStringLiteral("Different Number Count");
        return m;
    }

    if (filterTag >= 100 && filterTag <= 103) {
        static const DigitPlace kPlaces[] = {DigitPlace::Thousand, DigitPlace::Hundred, DigitPlace::Ten,
                                             DigitPlace::Units};
        // place 0 to 3 picks thousands to units, e.g. 102 charts tens as "Position 3 Number" with
        // the position text "Position 3".
        const int place = filterTag - 100;
        chart(PositionDigitSeries(numbers, kPlaces[place], match),
              QStringLiteral("Position %1 Number").arg(place + 1));
        m.PositionText = QStringLiteral("Position %1").arg(place + 1);
        return m;
    }
    return m;
}
