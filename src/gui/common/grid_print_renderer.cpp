/*
 * Prints the model as a plain table. Column widths are measured from header and cell text and
 * scaled down to fit the page. Every page gets a centred header, left and right footers and the
 * column header row; the title appears on the first page only. Rows are drawn top to bottom, and a
 * new page starts when the next row would reach the two lines kept above the page bottom.
 */
#include "common/grid_print_renderer.h"

#include "platform/errors.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <vector>

namespace {

constexpr double kMarginMillimetres = 2.0;
constexpr int kHeaderColor = 128; // maroon

} // namespace

void GridPrintRenderer::Render(QPrinter* printer) const
{
    printer->setPageMargins(
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter);
    QPainter painter;
    // A printer that cannot be painted on raises an error before any page is drawn.
    if (!painter.begin(printer))
        throw EFileError(QStringLiteral("Cannot print: the printer cannot be drawn on"));
    const QRect page = painter.viewport();
    QFont cellFont(QStringLiteral("Arial"), 8);
    QFont headerFont(QStringLiteral("MS Sans Serif"), 8);
    QFont titleFont(QStringLiteral("Arial"), 12, QFont::Bold);
    painter.setFont(cellFont);
    const QFontMetrics cells(cellFont, printer);
    const int line = cells.height() + cells.height() / 4;
    const int padding = cells.horizontalAdvance(u' ');

    // With no model both counts are zero, so only the header, title and footers are printed.
    const int columns = m_model ? m_model->columnCount() : 0;
    const int rows = m_model ? m_model->rowCount() : 0;
    std::vector<int> widths(static_cast<std::size_t>(columns), 0);
    const auto text = [this](int row, int column) {
        return m_model->data(m_model->index(row, column)).toString();
    };
    for (int c = 0; c < columns; ++c) {
        int w = cells.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < rows; ++r)
            w = std::max(w, cells.horizontalAdvance(text(r, c)));
        // Each column is as wide as its widest text, header included, plus a space's width on each
        // side.
        widths[static_cast<std::size_t>(c)] = w + 2 * padding;
    }
    long long total = 0;
    for (const int w : widths)
        total += w;
    // Widths shrink in proportion: 300 and 500 on a 600-wide page become 225 and 375; the integer
    // division rounds down, so the total may end a little short of the page.
    if (total > page.width())
        for (int& w : widths)
            w = static_cast<int>(static_cast<long long>(w) * page.width() / total);

    const auto drawRow = [&](int y, const auto& cellText) {
        int x = 0;
        for (int c = 0; c < columns; ++c) {
            const int w = widths[static_cast<std::size_t>(c)];
            // std::max keeps the text box from a negative width when scaling leaves a column
            // narrower than its padding.
            painter.drawText(QRect(x + padding, y, std::max(0, w - padding), line),
                             Qt::AlignVCenter | Qt::AlignLeft, cellText(c));
            x += w;
        }
        // A rule under every row, as wide as the columns drawn.
        painter.drawLine(0, y + line, x, y + line);
    };
    const auto drawFrame = [&](bool first) {
        painter.setFont(headerFont);
        painter.setPen(ColorFromTColor(kHeaderColor));
        painter.drawText(QRect(0, 0, page.width(), line), Qt::AlignCenter, PageHeader);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, page.height() - line, page.width(), line), Qt::AlignVCenter | Qt::AlignLeft,
                         FooterLeft);
        painter.drawText(QRect(0, page.height() - line, page.width(), line),
                         Qt::AlignVCenter | Qt::AlignRight, FooterRight);
        // The table starts two lines down, below the page header.
        int y = line * 2;
        if (first) {
            painter.setFont(titleFont);
            // The title gets twice its font's height.
            const int titleHeight = QFontMetrics(titleFont, printer).height() * 2;
            painter.drawText(QRect(0, y, page.width(), titleHeight), Qt::AlignCenter, Title);
            y += titleHeight;
        }
        painter.setFont(cellFont);
        drawRow(y, [this](int c) { return m_model->headerData(c, Qt::Horizontal).toString(); });
        return y + line;
    };

    int y = drawFrame(true);
    // Two lines are kept free at the bottom, so rows stay clear of the footer.
    const int bottom = page.height() - line * 2;
    for (int r = 0; r < rows; ++r) {
        // Checked before each row is drawn, so a new page starts only when another row is left to
        // print.
        if (y + line > bottom) {
            printer->newPage();
            y = drawFrame(false);
        }
        drawRow(y, [&](int c) { return text(r, c); });
        y += line;
    }
    painter.end();
}
