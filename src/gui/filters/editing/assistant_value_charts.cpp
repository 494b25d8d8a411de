/*
 * Draws one filter measure in a chart view and fills the value table beside it.
 * PrepareAssistantChart gives a view its single series, bars or a line, with a category axis along
 * the bottom and a value axis on the left. Each builder takes the computed AssistantChart, clears
 * the view, puts the points into that first series, resets the categories and the vertical range,
 * and writes the rows into the grid's QStandardItemModel. The builders need the view prepared
 * first with the matching type, because they take the first series as that type. The page shown is
 * kept as a dynamic property on the view, and paging narrows the category axis to 50 categories at
 * a time.
 */
#include "filters/editing/assistant_value_charts.h"

#include "app/globals.h"
#include "filters/editing/assistant_charts.h"
#include "widgets/chart_axes.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QSet>
#include <QStandardItemModel>
#include <QValueAxis>

namespace {

// Name of the dynamic property on the chart view that holds the 1-based page shown. It is reset to
// 1 by every prepare, clear and build.
const char* const kPageProperty = "AssistantPage";

// The chart's first horizontal axis as a category axis. Null when there is no horizontal axis, or
// when the first one is of another type.
QBarCategoryAxis* CategoryAxis(const QChartView* chart)
{
    const QList<QAbstractAxis*> axes = chart->chart()->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(axes.constFirst());
}

// The chart's first vertical axis as a value axis. Null when there is none, or when the first one
// is of another type.
QValueAxis* ValueAxis(const QChartView* chart)
{
    const QList<QAbstractAxis*> axes = chart->chart()->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.constFirst());
}

// A category axis keeps each label once; two drawings of the same date still need a
// place each, so a repeat is told apart by trailing blanks that do not show.
QStringList DistinctLabels(const std::vector<AssistantChartPoint>& points)
{
    QStringList labels;
    QSet<QString> used;
    // Example: the labels "A", "A", "A" become "A", "A " and "A  ", so every point keeps its own
    // category.
    for (const AssistantChartPoint& p : points) {
        QString label = p.Label;
        // This is a loop rather than a single append because a label that already ends in a blank
        // may itself be taken.
        while (used.contains(label))
            label += QLatin1Char(' ');
        used.insert(label);
        labels << label;
    }
    return labels;
}

// Replaces the categories with the points' labels and fits the vertical axis to the heights. The
// axis must exist, so the view has to be prepared first.
void SetCategories(QChartView* chart, const std::vector<AssistantChartPoint>& points)
{
    QBarCategoryAxis* axis = CategoryAxis(chart);
    axis->clear();
    axis->append(DistinctLabels(points));
    // Both bounds start at 0, so the range always includes zero. Heights 3, 7 and 5 give 0 to 7;
    // heights -2 and 4 give -2 to 4.
    int top = 0;
    for (const AssistantChartPoint& p : points)
        top = std::max(top, p.Height);
    int bottom = 0;
    for (const AssistantChartPoint& p : points)
        bottom = std::min(bottom, p.Height);
    SetWholeNumberRange(ValueAxis(chart), bottom, top);
    chart->setProperty(kPageProperty, 1);
    // Narrows the new categories to the first 50, so a long series opens on its first page.
    ShowAssistantChartPage(chart, 1);
}

// The value table: rows into the grid's own model, the grid back on its first row,
// the first column titled with the measure.
void WriteValueTable(TDBGridEh* grid, const AssistantChart& data, const QString& measureName)
{
    // If the grid does not hold a QStandardItemModel, the table is left alone, but a proposal is
    // still stored.
    auto* model = qobject_cast<QStandardItemModel*>(grid->model());
    if (model) {
        ClearAssistantValueTable(grid);
        for (const QStringList& texts : data.Rows) {
            QList<QStandardItem*> row;
            // Every row gets exactly kAssistantValueColumns cells. A row with fewer texts gets
            // empty cells, because QStringList::value returns an empty string past the end.
            for (int c = 0; c < kAssistantValueColumns; ++c) {
                auto* item = new QStandardItem(texts.value(c));
                item->setEditable(false);
                row << item;
            }
            model->appendRow(row);
        }
        model->setHeaderData(0, Qt::Horizontal, measureName);
        // Moves back to the first row. On an empty table the index is invalid and no row becomes
        // current.
        grid->setCurrentIndex(model->index(0, 0));
    }
    // An empty proposal leaves g_AssistantDefaultValue as it was.
    if (!data.Proposal.isEmpty())
        g_AssistantDefaultValue = data.Proposal;
}

} // namespace

// Starts with no rows and three titled columns. The parent owns the model.
QStandardItemModel* MakeAssistantValueModel(QObject* parent)
{
    auto* model = new QStandardItemModel(0, kAssistantValueColumns, parent);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Value"), QStringLiteral("Count"), QStringLiteral("Share")});
    return model;
}

// Only rows are removed, so the column titles stay. A grid whose model is not a QStandardItemModel
// is left untouched.
void ClearAssistantValueTable(TDBGridEh* grid)
{
    if (auto* model = qobject_cast<QStandardItemModel*>(grid->model()))
        model->removeRows(0, model->rowCount());
}

// Sets up a view once: no legend, animated series, horizontal rubber-band zoom, one red series,
// and two axes owned by the chart.
void PrepareAssistantChart(QChartView* chart, AssistantChartType type)
{
    QChart* c = chart->chart();
    c->legend()->hide();
    c->setAnimationOptions(QChart::SeriesAnimations);
    chart->setRubberBand(QChartView::HorizontalRubberBand);
    const QColor red = ColorFromTColor(kAssistantPointColor);
    QAbstractSeries* series = nullptr;
    if (type == AssistantChartType::Bar) {
        auto* bars = new QBarSeries(c);
        bars->setObjectName(QStringLiteral("Series31"));
        // One unnamed bar set. BuildFrequencyBarChart appends every height to this first set.
        auto* set = new QBarSet(QString(), bars);
        set->setColor(red);
        bars->append(set);
        bars->setLabelsVisible(false);
        series = bars;
    } else {
        auto* line = new QLineSeries(c);
        line->setObjectName(QStringLiteral("BarSeries1"));
        line->setColor(red);
        line->setPointsVisible(true);
        line->setPointLabelsVisible(true);
        // Each point's label shows its y value, the measure's value for that drawing.
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        // A 7×7 image filled in the point color is used as the point marker.
        QImage marker(7, 7, QImage::Format_ARGB32);
        marker.fill(red);
        line->setLightMarker(marker);
        line->setMarkerSize(7);
        series = line;
    }
    c->addSeries(series);
    auto* x = new QBarCategoryAxis(c);
    auto* y = new QValueAxis(c);
    // Labels are whole numbers. SetCategories sets the range through SetWholeNumberRange.
    y->setLabelFormat(QStringLiteral("%d"));
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    // The series is attached to both axes, so its points are placed by category and by value.
    series->attachAxis(x);
    series->attachAxis(y);
    chart->setProperty(kPageProperty, 1);
}

// Empties only the first series. Bar sets stay but lose their values, while a line loses its
// points. The categories are cleared and the page goes back to 1. A view with no series is left as
// it is.
void ClearAssistantChart(QChartView* chart)
{
    const QList<QAbstractSeries*> all = chart->chart()->series();
    if (all.isEmpty())
        return;
    if (auto* bars = qobject_cast<QBarSeries*>(all.constFirst())) {
        for (QBarSet* set : bars->barSets())
            set->remove(0, set->count());
    } else if (auto* line = qobject_cast<QLineSeries*>(all.constFirst())) {
        line->clear();
    }
    if (QBarCategoryAxis* axis = CategoryAxis(chart))
        axis->clear();
    chart->setProperty(kPageProperty, 1);
}

// Bar i gets the height of point i, and its category is point i's label, because heights and
// labels are added in the same order.
void BuildFrequencyBarChart(QChartView* chart, TDBGridEh* grid, QStringList values, QString measureName,
                            QString positionText)
{
    const AssistantChart data = FrequencyBarChart(values, measureName, positionText);
    ClearAssistantChart(chart);
    // Needs a view prepared as Bar. For a line view this cast gives null.
    auto* bars = qobject_cast<QBarSeries*>(chart->chart()->series().constFirst());
    QBarSet* set = bars->barSets().constFirst();
    for (const AssistantChartPoint& p : data.Points)
        set->append(p.Height);
    SetCategories(chart, data.Points);
    chart->chart()->setTitle(data.Title);
    WriteValueTable(grid, data, measureName);
}

// Each point's x is its Position and its y is its Height. The categories come from the points'
// labels, made distinct.
void BuildValueLineChart(QChartView* chart, TDBGridEh* grid, QStringList values, QStringList labels,
                         QString measureName, QString positionText)
{
    const AssistantChart data = ValueLineChart(values, labels, measureName, positionText);
    ClearAssistantChart(chart);
    auto* line = qobject_cast<QLineSeries*>(chart->chart()->series().constFirst());
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(data.Points.size()));
    for (const AssistantChartPoint& p : data.Points)
        points.append(QPointF(p.Position, p.Height));
    // All points are set in one call instead of being appended one at a time.
    line->replace(points);
    SetCategories(chart, data.Points);
    chart->chart()->setTitle(data.Title);
    WriteValueTable(grid, data, measureName);
}

// When the property is missing or below 1, toInt gives 0 or less and the result is page 1.
int AssistantChartPage(const QChartView* chart)
{
    return std::max(1, chart->property(kPageProperty).toInt());
}

// Rounds up: 120 categories give (120 + 49) / 50 = 3 pages. No categories or no axis still count
// as 1 page.
int AssistantChartPageCount(const QChartView* chart)
{
    const QBarCategoryAxis* axis = CategoryAxis(chart);
    const int points = axis ? static_cast<int>(axis->count()) : 0;
    return std::max(1, (points + kAssistantPagePoints - 1) / kAssistantPagePoints);
}

// The page is clamped to 1..count before it is stored: asking for page 5 of 3 shows page 3. It is
// stored even when there is nothing to show.
void ShowAssistantChartPage(QChartView* chart, int page)
{
    QBarCategoryAxis* axis = CategoryAxis(chart);
    page = std::clamp(page, 1, AssistantChartPageCount(chart));
    chart->setProperty(kPageProperty, page);
    if (!axis || axis->count() == 0)
        return;
    const QStringList categories = axis->categories();
    // Page 3 of 120 categories gives first = 100 and last = min(120, 150) - 1 = 119. Because
    // labels are distinct, the range by label names exactly those categories.
    const int first = (page - 1) * kAssistantPagePoints;
    const int last = std::min<int>(static_cast<int>(categories.size()), first + kAssistantPagePoints) - 1;
    axis->setRange(categories.at(first), categories.at(last));
}
