#pragma once

#include <QString>
#include <QStringList>

class QChartView;
class QObject;
class QStandardItemModel;
class TDBGridEh;

// The Filters Assistant's two charts and its value table. Each builder draws one
// measure's series in its chart (one series, made by PrepareAssistantChart), writes the
// value table into the grid's own model (made by MakeAssistantValueModel: the
// assistant never touches the scratch table other windows show), titles the grid's first
// column with the measure name and, when there was a value, leaves the proposed
// condition in g_AssistantDefaultValue. Charts show 50 points per page, page 1 after
// each build.

inline constexpr int kAssistantPagePoints = 50;
// The value table's columns: value, count, share.
inline constexpr int kAssistantValueColumns = 3;

enum class AssistantChartType
{
    Bar,
    Line
};

// The model of the value table, empty, with its column titles.
QStandardItemModel* MakeAssistantValueModel(QObject* parent);
// Removes every row of the value table shown by grid.
void ClearAssistantValueTable(TDBGridEh* grid);

// Gives the chart view its one series ("Series31" bars or "BarSeries1" line) and axes.
void PrepareAssistantChart(QChartView* chart, AssistantChartType type);

// Frequency of each value as bars.
void BuildFrequencyBarChart(QChartView* chart, TDBGridEh* grid, QStringList values, QString measureName,
                            QString positionText);
// The value of each drawing as a line, labelled with the drawings' labels.
void BuildValueLineChart(QChartView* chart, TDBGridEh* grid, QStringList values, QStringList labels,
                         QString measureName, QString positionText);

// Removes every point of the chart's series.
void ClearAssistantChart(QChartView* chart);

// Paging: the 1-based page shown, the number of pages (at least 1), and showing a page.
int AssistantChartPage(const QChartView* chart);
int AssistantChartPageCount(const QChartView* chart);
void ShowAssistantChartPage(QChartView* chart, int page);
