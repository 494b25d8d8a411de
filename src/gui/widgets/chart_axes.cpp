#include "widgets/chart_axes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QChart>
#include <QValueAxis>
#include <QXYSeries>

namespace {

// The smallest step of 1, 2 or 5 times a power of ten that cuts `span` into at most eight parts.
double WholeStep(double span)
{
    for (double scale = 1;; scale *= 10)
        for (double m : {1.0, 2.0, 5.0})
            if (span / (m * scale) <= 8)
                return m * scale;
}

} // namespace

void SetWholeNumberRange(QValueAxis* axis, double low, double high)
{
    low = std::floor(std::min(low, high));
    high = std::ceil(std::max(low, high));
    const double step = WholeStep(std::max(1.0, high - low));
    // Room for a point label above the highest point: at least a tenth of the span.
    const double bottom = std::floor(low / step) * step;
    const double top = std::ceil((high + std::max(1.0, (high - bottom) / 10)) / step) * step;
    axis->setRange(bottom, top);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setMinorTickCount(0);
    axis->setLabelFormat(QStringLiteral("%d"));
}

void FitWholeNumberAxis(QChart* chart)
{
    // The horizontal axis counts drawings: whole ticks too, kept whole when the user zooms
    // or the window pages through the points.
    const QList<QAbstractAxis*> across = chart->axes(Qt::Horizontal);
    if (auto* x = across.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(across.constFirst())) {
        const auto fit = [x] { x->setTickInterval(WholeStep(std::max(1.0, x->max() - x->min()))); };
        x->setTickType(QValueAxis::TicksDynamic);
        x->setTickAnchor(0);
        x->setMinorTickCount(0);
        x->setLabelFormat(QStringLiteral("%d"));
        fit();
        // no handler: a range change only refits the ticks, which cannot fail
        QObject::connect(x, &QValueAxis::rangeChanged, x, fit);
    }
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Vertical);
    auto* axis = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.constFirst());
    if (!axis)
        return;
    double low = 0;
    double high = std::numeric_limits<double>::lowest();
    for (QAbstractSeries* series : chart->series())
        if (auto* xy = qobject_cast<QXYSeries*>(series))
            for (const QPointF& p : xy->points()) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
    SetWholeNumberRange(axis, low, std::max(high, 0.0));
}
