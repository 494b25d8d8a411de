/*
 * Draws the given lines onto a printer in a fixed-pitch font. It first measures every line, and if
 * the widest one is wider than the page it shrinks the font. It then writes line after line,
 * starting a new page whenever the next line would run past the bottom.
 */
#include "printing/text_page_renderer.h"

#include "platform/errors.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr qreal kPointSize = 10.0;
constexpr qreal kSmallestPointSize = 4.0;

} // namespace

void TextPageRenderer::Render(QPrinter* printer) const
{
    QPainter painter;
    if (!painter.begin(printer))
        throw EFileError(QStringLiteral("Cannot start printing"));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(kPointSize);

    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    qreal widest = 0;
    {
        const QFontMetricsF metrics(font, printer);
        for (const QString& line : m_lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // The 10-point size is scaled by page width over widest line, down to 4 points at least: a
    // line twice the page width gives 5 points, while one four times as wide stops at 4.
    if (widest > page.width())
        font.setPointSizeF(std::max(kSmallestPointSize, kPointSize * page.width() / widest));
    painter.setFont(font);

    const QFontMetricsF metrics(font, printer);
    qreal y = metrics.ascent();
    for (const QString& line : m_lines) {
        // The test uses the descent below the baseline, so a line goes to the next page unless all
        // of it fits on this one.
        if (y + metrics.descent() > page.height()) {
            printer->newPage();
            y = metrics.ascent();
        }
        // An empty line draws nothing but still moves y down one line, so blank lines keep their
        // place in the layout.
        if (!line.isEmpty())
            painter.drawText(QPointF(0, y), line);
        y += metrics.lineSpacing();
    }
    painter.end();
}
