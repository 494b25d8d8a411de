/*
 * Tests the grid export routines against a fixed three-by-three table model: the extension rule of
 * ExportTargetPath, the dialog filters, the save and replace prompts of ExportGridToFile driven by
 * a scripted prompter, and the spreadsheet XML and HTML writers. The text export is read back byte
 * for byte, and the other two formats are parsed or searched for escaped cells and their counts.
 */
#include "common/grid_export.h"
#include "support/core_fixture.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>
#include <QAbstractTableModel>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// A small report grid: titles and rows of texts.
class ReportModel final : public QAbstractTableModel
{
public:
    // Holds markup characters, a numeric column and an empty cell so that escaping, cell typing
    // and empty output are all exercised; any role other than DisplayRole yields an empty
    // QVariant.
    int rowCount(const QModelIndex& = {}) const override { return 3; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        static const char* cells[3][3] = {
            {"1", "Odd & <Even>", "12"}, {"2", "High", "0"}, {"", "Total", "250"}};
        return role == Qt::DisplayRole ? QVariant(QString::fromUtf8(cells[index.row()][index.column()]))
                                       : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation, int role) const override
    {
        static const char* titles[] = {"Row_No", "Filter_Name", "Tickets"};
        return role == Qt::DisplayRole ? QVariant(QString::fromLatin1(titles[section])) : QVariant();
    }
};

TEST(GridExport, SettlesTheExtensionByKind)
{
    struct Case
    {
        const char* chosen;
        int kind;
        const char* target;
    };
    // The kind's extension is kept in the case forms shown (.TXT, .Txt, .Xls, .HTML); mixed case
    // such as .tXt, another extension or the short .htm gets the extension appended, and a dot in
    // a folder name is not taken as an extension.
    const Case cases[] = {
        {"/r/report", ExportText, "/r/report.txt"},
        {"/r/report.TXT", ExportText, "/r/report.TXT"},
        {"/r/report.Txt", ExportText, "/r/report.Txt"},
        {"/r/report.tXt", ExportText, "/r/report.tXt.txt"},
        {"/r/report.doc", ExportText, "/r/report.doc.txt"},
        {"/r.d/report", ExportText, "/r.d/report.txt"},
        {"/r/report.xls", ExportSpreadsheet, "/r/report.xls"},
        {"/r/report.Xls", ExportSpreadsheet, "/r/report.Xls"},
        {"/r/report.html", ExportSpreadsheet, "/r/report.html.xls"},
        {"/r/report", ExportHtml, "/r/report.html"},
        {"/r/report.HTML", ExportHtml, "/r/report.HTML"},
        {"/r/report.htm", ExportHtml, "/r/report.htm.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportTargetPath(QString::fromUtf8(c.chosen), c.kind), QString::fromUtf8(c.target))
            << c.chosen;
    // Each filter is a description and a pattern joined by '|'.
    EXPECT_EQ(ExportFileFilter(ExportText), QStringLiteral("Txt File(*.txt)|*.txt"));
    EXPECT_EQ(ExportFileFilter(ExportSpreadsheet), QStringLiteral("Excel File(*.xls)|*.xls"));
    EXPECT_EQ(ExportFileFilter(ExportHtml), QStringLiteral("Html File(*.html)|*.html"));
}

TEST(GridExport, AsksBeforeReplacingAndWritesNothingWhenRefused)
{
    TempProgramFolder folder(false);
    ScriptedPrompter prompts;
    ReportModel model;
    const QString chosen = folder.File(QStringLiteral("report"));

    // With no file queued, the dialog reads as cancelled and nothing is written.
    ExportGridToFile(model, {}, ExportText); // the dialog is cancelled
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral(".txt")));

    prompts.QueueFile(chosen);
    ExportGridToFile(model, {}, ExportText);
    // Text export writes the header row first, separates cells with tabs, ends each row with CR
    // LF, escapes nothing and leaves an empty cell empty.
    EXPECT_EQ(
        folder.Read(QStringLiteral("report.txt")),
        QByteArray("Row_No\tFilter_Name\tTickets\r\n1\tOdd & <Even>\t12\r\n2\tHigh\t0\r\n\tTotal\t250\r\n"));

    folder.Write(QStringLiteral("report.txt"), "old");
    prompts.Clear();
    prompts.QueueFile(chosen);
    // Answering No to the replace question leaves the old file contents in place.
    prompts.QueueButton(Prompter::No);
    ExportGridToFile(model, {}, ExportText);
    // The log shows the Save As dialog and then the Tip! question with Yes and No buttons, whose
    // text names the full target path including .txt.
    ASSERT_EQ(prompts.Log().size(), 2u);
    EXPECT_EQ(prompts.Log()[0].caption, QStringLiteral("Save As"));
    EXPECT_EQ(prompts.Log()[1].caption, QStringLiteral("Tip!"));
    EXPECT_EQ(prompts.Log()[1].text,
              QStringLiteral("File\uFF1A") + chosen + QStringLiteral(".txtExists Replace \uFF1F"));
    EXPECT_EQ(prompts.Log()[1].buttons, Prompter::Yes | Prompter::No);
    EXPECT_EQ(folder.Read(QStringLiteral("report.txt")), QByteArray("old"));

    prompts.QueueFile(chosen);
    prompts.QueueButton(Prompter::Yes);
    // The output holds only row 1 and columns 1 and 2, so the first list picks rows and the second
    // picks columns, both counted from 0.
    ExportGridToFile(model, {{1}, {1, 2}}, ExportText);
    EXPECT_EQ(folder.Read(QStringLiteral("report.txt")), QByteArray("Filter_Name\tTickets\r\nHigh\t0\r\n"));
}

TEST(GridExport, SpreadsheetAndHtmlHoldEveryCell)
{
    TempProgramFolder folder(false);
    ReportModel model;
    SaveModelToExportFile(ExportSpreadsheet, model, folder.File(QStringLiteral("r.xls")));
    QXmlStreamReader xml(folder.Read(QStringLiteral("r.xls")));
    QStringList cells, types;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Data")) {
            // The Type attribute is read in the spreadsheet namespace; a cell that reads as a
            // number, such as "12", is typed Number and others String.
            types << xml.attributes()
                         .value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                                QStringLiteral("Type"))
                         .toString();
            cells << xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Twelve Data elements are three headers plus nine cells in reading order, so index 4 is the
    // first row's second cell and index 5 its "12".
    EXPECT_EQ(cells.size(), 12);
    EXPECT_EQ(cells.value(4), QStringLiteral("Odd & <Even>"));
    EXPECT_EQ(types.value(5), QStringLiteral("Number"));
    EXPECT_EQ(types.value(4), QStringLiteral("String"));

    SaveModelToExportFile(ExportHtml, model, folder.File(QStringLiteral("r.html")));
    const QByteArray html = folder.Read(QStringLiteral("r.html"));
    EXPECT_TRUE(html.contains("<th>Filter_Name</th>"));
    EXPECT_TRUE(html.contains("<td>Odd &amp; &lt;Even&gt;</td>"));
    // One header row plus three data rows, with markup characters escaped as entities.
    EXPECT_EQ(html.count("<tr>"), 4);
}

} // namespace
