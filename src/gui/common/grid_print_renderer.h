#pragma once

#include <QString>

class QAbstractItemModel;
class QPrinter;

// Prints the rows of a grid's model page after page: a centred page header, a title
// over the first page, the column titles on every page and a footer with a left and a
// right text. Columns narrower than their texts are shrunk to fit the page width.
// The print preview and the printer both draw through it.
class GridPrintRenderer
{
public:
    explicit GridPrintRenderer(const QAbstractItemModel* model) : m_model(model) {}

    QString PageHeader;
    QString Title;
    QString FooterLeft;
    QString FooterRight;

    // Raises EFileError when the printer cannot be drawn on.
    void Render(QPrinter* printer) const;

private:
    const QAbstractItemModel* m_model;
};
