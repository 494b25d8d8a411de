#pragma once

class QChart;
class QValueAxis;

// Counts and values are whole numbers: their value axes tick on whole numbers only and end a
// little above the highest point, so its mark and label are not cut at the chart's top.
void SetWholeNumberRange(QValueAxis* axis, double low, double high);

// The same for the first vertical value axis of `chart`, over the y values of all its series
// of points; its first horizontal value axis keeps its range and gets whole-number ticks.
// Axes that are not value axes are left alone.
void FitWholeNumberAxis(QChart* chart);
