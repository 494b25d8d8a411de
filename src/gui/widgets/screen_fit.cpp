#include "widgets/screen_fit.h"

#include <algorithm>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QWidget>

namespace {

// Whether the window manager has framed the window, so that Qt knows its frame; on the
// offscreen platform there is never a frame to wait for.
bool FrameKnown(const QWidget* window)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    return window->isVisible() && window->frameGeometry() != window->geometry();
}

QRect AvailableArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The frame around the window's inside: left, top, right and bottom. Before a window
// manager has framed the window its frame is unknown: allow for a title bar and thin
// borders, so the frame's top and bottom do not end beyond the screen.
QMargins FrameMargins(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    const QMargins known(inside.left() - frame.left(), inside.top() - frame.top(),
                         frame.right() - inside.right(), frame.bottom() - inside.bottom());
    if (FrameKnown(window))
        return known;
    const int border = 4;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, title + border, border, border};
}

QSize FrameExtra(const QWidget* window)
{
    const QMargins m = FrameMargins(window);
    return {m.left() + m.right(), m.top() + m.bottom()};
}

// `frame` moved as little as needed to lie inside `area` (its top-left corner inside when
// it is the larger).
QRect MovedInside(QRect frame, const QRect& area)
{
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

void PlaceFrame(QWidget* window, const QWidget* over)
{
    const QRect area = AvailableArea(window);
    const QMargins margins = FrameMargins(window);
    QRect frame(QPoint(0, 0), window->size() + FrameExtra(window));
    frame.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : area.center());
    frame = MovedInside(frame, area);
    // A framed window's move() places its frame's corner. A window not yet framed has no
    // frame Qt knows of, so move() places its inside, and the window manager then puts the
    // title bar above that: place the inside below the room left for the frame.
    window->move(FrameKnown(window) ? frame.topLeft()
                                    : frame.topLeft() + QPoint(margins.left(), margins.top()));
}

// Watches a window that was placed before it had a frame: once the window manager has
// framed it, a frame that reaches past the available area (the title bar above the
// screen, the bottom border below it) is moved back inside, then the watch ends.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        // The window manager may tell the frame after the last event that would show it:
        // look again a little later, then give up (a desktop without a window manager
        // never frames the window at all).
        for (const int ms : {300, 1000, 3000})
            // no handler: the window's placement, no command of the user's.
            QTimer::singleShot(ms, this, [this, ms] {
                if (!TryToPlace() && ms == 3000)
                    Finish();
            });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The frame is learnt from the window manager after the window is shown; the next
        // move, resize, activation or pointer entry is the first time Qt can tell it.
        const QEvent::Type type = event->type();
        const bool mayKnowFrame = type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
                                  type == QEvent::WindowActivate || type == QEvent::ActivationChange ||
                                  type == QEvent::Enter || type == QEvent::Expose;
        if (watched == m_window && mayKnowFrame)
            TryToPlace();
        return false;
    }

private:
    // Once the frame is known: moves a frame that reaches past the available area back
    // inside, and ends the watch. False while the frame is still unknown.
    bool TryToPlace()
    {
        if (m_done || !FrameKnown(m_window))
            return false;
        const QRect area = AvailableArea(m_window);
        const QRect frame = m_window->frameGeometry();
        if (!area.contains(frame) && frame.width() <= area.width() && frame.height() <= area.height()) {
            m_window->move(MovedInside(frame, area).topLeft());
        }
        Finish();
        return true;
    }

    void Finish()
    {
        m_done = true;
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    bool m_done = false;
};

// A scroll area that asks for the whole size of its contents, so that a window holding
// it is made as large as the screen allows and scrolls only the part that does not fit.
class ContentsScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const QWidget* contents = widget();
        if (!contents)
            return QScrollArea::sizeHint();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return contents->sizeHint()
                   .expandedTo(contents->minimumSizeHint())
                   .expandedTo(contents->minimumSize()) +
               QSize(bar, bar);
    }
};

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
    if (!FrameKnown(window) && window->isWindow())
        new FrameWatch(window);
}

void ScrollWhereTheScreenIsSmall(QMainWindow* window)
{
    QWidget* central = window->centralWidget();
    if (!central || qobject_cast<QScrollArea*>(central))
        return;
    const QSize room = AvailableArea(window).size() - FrameExtra(window);
    const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return;
    window->takeCentralWidget();
    auto* scroll = new ContentsScrollArea(window);
    scroll->setObjectName(QStringLiteral("CentralScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    window->setCentralWidget(scroll);
    scroll->show(); // on a shown window the layout would show it only later
    // The contents asked for more than the screen has; the scroll area now holds them.
    window->setMinimumSize(0, 0);
    // The size hints now come from the scroll area: let the window's layout learn them.
    window->layout()->invalidate();
    window->layout()->activate();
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

int LongestCellWidth(const QAbstractItemView* view, int column)
{
    const QAbstractItemModel* model = view->model();
    int widest = 0;
    for (int row = 0; model && row < model->rowCount(); ++row)
        widest = std::max(widest, CellTextWidth(view, model->index(row, column).data().toString()));
    return widest;
}
