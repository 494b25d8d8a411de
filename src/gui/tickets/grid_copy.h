#pragma once

class QAbstractItemView;

// Puts the selected rows of a grid on the clipboard as text: the cells of a row
// separated by tabs, rows in grid order, each ended by CR LF.
void CopyGridSelection(QAbstractItemView* grid);
