#pragma once

#include <QString>
#include <vector>

class QAbstractItemModel;

// Saving a report grid's rows to a file the user names: plain text (tab-separated,
// titles first), a spreadsheet (SpreadsheetML 2003 XML under the ".xls" name, which
// spreadsheet programs open) or an HTML table.
enum ExportKind
{
    ExportText = 1,
    ExportSpreadsheet = 2,
    ExportHtml = 3
};

// The save dialog's filter of a kind, e.g. "Txt File(*.txt)|*.txt".
QString ExportFileFilter(int kind);

// The file a chosen name is saved to: the name as it stands when its extension (from the
// last "." of the file name) is one of the kind's accepted forms, otherwise the name with
// the kind's lower-case extension appended.
QString ExportTargetPath(const QString& chosen, int kind);

// Which part of the model is written; empty lists mean every row or every column.
struct ExportSelection
{
    std::vector<int> Rows;
    std::vector<int> Columns;
};

// Writes the model's display texts, with its horizontal header titles, to path in the
// kind's format. The file is written beside the target and renamed over it when
// complete. Raises EFileError when it cannot be written.
void SaveModelToExportFile(int kind, const QAbstractItemModel& model, const QString& path,
                           const ExportSelection& selection = {});

// The export command of the report grids: asks for a file name ("Save As"), settles the
// extension, asks before replacing an existing file, and writes the file. Cancelling
// either question writes nothing.
void ExportGridToFile(const QAbstractItemModel& model, const ExportSelection& selection, int kind);
