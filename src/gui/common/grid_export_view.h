#pragma once

class QTableView;

// The export command of a report grid: every shown column, and every row or, when
// saveAll is false, the selected rows only. Kind 1 text, 2 spreadsheet, 3 HTML.
void ExportGridToFile(QTableView* grid, bool saveAll, int kind);
