#pragma once

#include <QSize>

class QAbstractItemView;
class QComboBox;
class QMainWindow;
class QTableView;
class QWidget;

// Window sizes and column widths taken from the fonts this desktop really has: the windows
// were laid out for other metrics, so a designed size is a lower bound, never a promise that
// the contents fit in it.

// Windows are sized and placed once, before they are first shown: a window not created yet
// is moved by its frame's corner, so the window manager puts the frame there itself and no
// later event can race the placing. Its frame is not known then; allowing for a title bar
// and borders at least as large as window managers draw keeps the real frame on the screen.

// Gives the top-level `window` its designed size, or the size its contents need when that is
// larger, no larger than the available area of its screen (frame included), and centres its
// frame over `over` (the screen's available area when null), kept inside that area. A window
// already shown takes the new size from its corner and keeps its place, moved only as far as
// its frame must be to stay on the screen.
void FitAndCentre(QWidget* window, QSize designed, const QWidget* over = nullptr);

// On a screen too small for the window's contents (frame, menu and tool bars included),
// puts `window`'s central widget in a scroll area, so that the window fits the screen and
// the rest of its contents is scrolled to instead of lying off screen; elsewhere nothing
// changes. Done once: a window already scrolling stays as it is.
void ScrollWhereTheScreenIsSmall(QMainWindow* window);

// Centres the frame of `window` over `over` (the available area when null) without changing
// its size, moved as little as needed to stay on the screen.
void CentreOnScreen(QWidget* window, const QWidget* over = nullptr);

// Opens `window` over the whole available area of its screen: maximised where a window
// manager does that, and given that area itself where none does.
void FillAvailableArea(QWidget* window);

// The width a window manager's title bar needs to show the title of `window` whole: the
// title in a bold font, beside room for the window's icon and its three title buttons.
int TitleBarWidth(const QWidget* window);

// Gives `box` the width of its longest item, now and whenever its items change.
void WidenToItems(QComboBox* box);

// The width column `column` of `view` needs to show its title whole, and at least `atLeast`.
int TitleWidth(const QTableView* view, int column, int atLeast = 0);

// The width a cell needs for `text` in the view's font, with the cell's margins.
int CellTextWidth(const QAbstractItemView* view, const QString& text);

// The width column `column` of `view` needs to show the text of each of its cells whole.
int LongestCellWidth(const QAbstractItemView* view, int column);
