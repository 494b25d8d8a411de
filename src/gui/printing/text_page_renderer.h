#pragma once

#include <QStringList>

class QPrinter;

// Draws lines of blank-aligned text in a fixed-pitch font, page after page; the print
// preview and the printer both draw through it, so what is previewed is what prints.
// A layout wider than the page is drawn in a smaller font rather than cut off.
class TextPageRenderer
{
public:
    explicit TextPageRenderer(QStringList lines) : m_lines(std::move(lines)) {}

    // Raises EFileError when the printer cannot be drawn on (for instance an output
    // file that cannot be created).
    void Render(QPrinter* printer) const;

private:
    QStringList m_lines;
};
