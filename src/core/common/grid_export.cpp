/*
 * Writes a model's display texts to a file as tab-separated text, an HTML table or SpreadsheetML.
 * ReadTable copies the chosen rows and columns into a table of strings once, one of three
 * formatters turns that table into bytes, and ReplaceFileBytes writes them. ExportGridToFile wraps
 * this in the user's dialog: the prompter asks for a name, ExportTargetPath settles the extension
 * and an existing file is replaced only after a Yes. A kind other than spreadsheet or HTML is
 * treated as text throughout.
 */
#include "common/grid_export.h"

#include "change/file_replacement.h"
#include "platform/errors.h"
#include "platform/prompter.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamWriter>

namespace {

struct KindInfo
{
    const char* filter;
    const char* extension;
    QStringList accepted;
};

// The accepted list holds three spellings of each extension, so "a.xLs" is not accepted and is
// saved as "a.xLs.xls".
KindInfo Info(int kind)
{
    switch (kind) {
    case ExportSpreadsheet:
        return {"Excel File(*.xls)|*.xls",
                ".xls",
                {QStringLiteral(".Xls"), QStringLiteral(".xls"), QStringLiteral(".XLS")}};
    case ExportHtml:
        return {"Html File(*.html)|*.html",
                ".html",
                {QStringLiteral(".Html"), QStringLiteral(".html"), QStringLiteral(".HTML")}};
    default:
        return {"Txt File(*.txt)|*.txt",
                ".txt",
                {QStringLiteral(".Txt"), QStringLiteral(".txt"), QStringLiteral(".TXT")}};
    }
}

// An empty choice stands for every index from 0 to count - 1 in order; a non-empty one is used as
// given, order and repeats included.
std::vector<int> AllOr(const std::vector<int>& chosen, int count)
{
    if (!chosen.empty())
        return chosen;
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        all[static_cast<std::size_t>(i)] = i;
    return all;
}

// The grid's contents as titles and rows of display texts.
struct Table
{
    QStringList titles;
    std::vector<QStringList> rows;
};

Table ReadTable(const QAbstractItemModel& model, const ExportSelection& selection)
{
    Table table;
    const std::vector<int> columns = AllOr(selection.Columns, model.columnCount());
    const std::vector<int> rows = AllOr(selection.Rows, model.rowCount());
    for (int c : columns)
        table.titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int r : rows) {
        QStringList cells;
        for (int c : columns)
            cells << model.data(model.index(r, c), Qt::DisplayRole).toString();
        table.rows.push_back(cells);
    }
    return table;
}

QByteArray AsText(const Table& table)
{
    // The titles line comes first, then one line per row, each line ended by CR LF, the last one
    // too.
    QString text = table.titles.join(u'\t') + QStringLiteral("\r\n");
    for (const QStringList& row : table.rows)
        text += row.join(u'\t') + QStringLiteral("\r\n");
    return text.toUtf8();
}

QByteArray AsHtml(const Table& table)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (const QString& title : table.titles)
        html += QStringLiteral("<th>%1</th>").arg(title.toHtmlEscaped());
    html += QStringLiteral("</tr>\n");
    for (const QStringList& row : table.rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

QByteArray AsSpreadsheet(const Table& table)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    // The spreadsheet namespace is both the default and bound to "ss", so elements are written
    // without a prefix while the attributes carry the ss prefix.
    xml.writeDefaultNamespace(ss);
    xml.writeNamespace(ss, QStringLiteral("ss"));
    xml.writeStartElement(ss, QStringLiteral("Workbook"));
    xml.writeStartElement(ss, QStringLiteral("Worksheet"));
    xml.writeAttribute(ss, QStringLiteral("Name"), QStringLiteral("Sheet1"));
    xml.writeStartElement(ss, QStringLiteral("Table"));
    const auto row = [&](const QStringList& cells) {
        xml.writeStartElement(ss, QStringLiteral("Row"));
        for (const QString& cell : cells) {
            xml.writeStartElement(ss, QStringLiteral("Cell"));
            xml.writeStartElement(ss, QStringLiteral("Data"));
            // A cell is typed Number only when its whole text parses as a 64-bit integer, e.g.
            // "42" or "-7"; "3.5" and an empty cell are String.
            bool number = false;
            cell.toLongLong(&number);
            xml.writeAttribute(ss, QStringLiteral("Type"),
                               number ? QStringLiteral("Number") : QStringLiteral("String"));
            xml.writeCharacters(cell);
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    };
    // The titles become the first row, written and typed like any other, so a numeric title is
    // written as a Number.
    row(table.titles);
    for (const QStringList& cells : table.rows)
        row(cells);
    // Ending the document also closes the still open Table, Worksheet and Workbook elements.
    xml.writeEndDocument();
    return bytes;
}

} // namespace

QString ExportFileFilter(int kind)
{
    return QString::fromLatin1(Info(kind).filter);
}

QString ExportTargetPath(const QString& chosen, int kind)
{
    const KindInfo info = Info(kind);
    // The extension is looked for only after the last "/", so a dot in a folder name does not
    // count: "/a.b/report" becomes "/a.b/report.txt".
    const QString name = chosen.mid(chosen.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0 && info.accepted.contains(name.mid(dot)))
        return chosen;
    return chosen + QString::fromLatin1(info.extension);
}

void SaveModelToExportFile(int kind, const QAbstractItemModel& model, const QString& path,
                           const ExportSelection& selection)
{
    const Table table = ReadTable(model, selection);
    // Any kind that is neither HTML nor spreadsheet is written as text, matching the default entry
    // of Info.
    const QByteArray bytes = kind == ExportHtml          ? AsHtml(table)
                             : kind == ExportSpreadsheet ? AsSpreadsheet(table)
                                                         : AsText(table);
    ReplaceFileBytes(path, bytes, QStringLiteral("Cannot create file \"%1\".").arg(path));
}

void ExportGridToFile(const QAbstractItemModel& model, const ExportSelection& selection, int kind)
{
    const QString chosen =
        prompter().SaveFileName(QStringLiteral("Save As"), ExportFileFilter(kind), QString());
    // An empty name means the dialog was cancelled, and nothing is written.
    if (chosen.isEmpty())
        return;
    const QString target = ExportTargetPath(chosen, kind);
    // The check uses the name with its settled extension, so a chosen "report" is checked as
    // "report.xls" for a spreadsheet.
    if (QFileInfo::exists(target)) {
        const int answer = prompter().MessageBox(
            QStringLiteral("File\uFF1A%1Exists Replace \uFF1F").arg(target), QStringLiteral("Tip!"),
            Prompter::Yes | Prompter::No, Prompter::Icon::Warning);
        // Any answer but Yes, closing the box included, leaves the existing file as it is.
        if (answer != Prompter::Yes)
            return;
    }
    SaveModelToExportFile(kind, model, target, selection);
}
