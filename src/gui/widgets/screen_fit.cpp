#include "widgets/screen_fit.h"

#include <algorithm>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QWidget>

namespace {

QRect AvailableArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The frame's share of the outer size. Before a window manager has framed the window its
// frame is unknown: allow for a title bar and thin borders wherever they can come, so the frame's bottom does
// not end below the screen.
QSize FrameExtra(const QWidget* window)
{
    const QSize known = window->frameGeometry().size() - window->geometry().size();
    if ((window->isVisible() && !known.isNull()) ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return known;
    const int border = 4;
    return {2 * border,
            window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2 * border};
}

void PlaceFrame(QWidget* window, const QWidget* over)
{
    const QRect area = AvailableArea(window);
    QRect frame(QPoint(0, 0), window->size() + FrameExtra(window));
    frame.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : area.center());
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    // move() places the frame's corner, so the frame lands where it was centred.
    window->move(frame.topLeft());
}

} // namespace

void FitAndCentre(QWidget* window, QSize designed, const QWidget* over)
{
    const QSize room = AvailableArea(window).size() - FrameExtra(window);
    const QSize wanted = designed.expandedTo(window->sizeHint()).expandedTo(window->minimumSizeHint());
    const QSize size = wanted.boundedTo(room);
    // A shown window that keeps its size stays where it is: a window manager may be framing
    // it, and a new position now would be taken for its inside.
    if (window->isVisible() && size == window->size())
        return;
    window->resize(size);
    PlaceFrame(window, over);
}

void CentreOnScreen(QWidget* window, const QWidget* over)
{
    PlaceFrame(window, over);
}

void FillAvailableArea(QWidget* window)
{
    window->setGeometry(AvailableArea(window));
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void WidenToItems(QComboBox* box)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Never squeezed below that width by its neighbours.
    box->setSizePolicy(QSizePolicy::Minimum, box->sizePolicy().verticalPolicy());
}

int TitleWidth(const QTableView* view, int column, int atLeast)
{
    const QHeaderView* header = view->horizontalHeader();
    return std::max(atLeast, header->sectionSizeHint(column));
}

int CellTextWidth(const QAbstractItemView* view, const QString& text)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}
