#include "widgets/screen_fit.h"

#include <algorithm>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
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
    QRect frame(QPoint(0, 0), window->size() + FrameExtra(window));
    frame.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : area.center());
    frame = MovedInside(frame, area);
    // Before its native window exists, and once it is framed, a window's move() places its
    // frame's corner. In between (created, not yet framed: a show handler) Qt knows no
    // frame, so move() places the inside, and the window manager then puts the title bar
    // above that: place the inside below the room left for the frame. Shifting a window
    // not yet created as well would count the frame twice and push it down by its title
    // bar.
    const bool placesInside = window->testAttribute(Qt::WA_WState_Created) && !FrameKnown(window);
    const QMargins margins = FrameMargins(window);
    window->move(placesInside ? frame.topLeft() + QPoint(margins.left(), margins.top()) : frame.topLeft());
}

// Lets every layout of `window` take in the size hints its widgets changed since they
// were last laid out. A changed hint reaches the window's own layout one parent at a
// time through posted layout requests, so a window sized before those are handled would
// take the hint of the contents it had before.
void SettleLayouts(QWidget* window)
{
    // Each pass carries the requests one parent further up; windows nest far fewer
    // levels of widgets than this.
    for (int pass = 0; pass < 12; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window->layout())
        layout->activate();
}

// Watches a window that was placed before it had a frame: once the window manager has
// framed it, the frame Qt now knows is placed again as it was meant to be (centred, whole
// on the screen), then the watch ends. The frame allowed for before was a guess, and a
// window manager may have put a window that is resized while it maps elsewhere, so
// without this the same window could open at another place at each start.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget* window, const QWidget* over) : QObject(window), m_window(window), m_over(over)
    {
        setObjectName(QStringLiteral("FrameWatch"));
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
    // Once the frame is known: places it, and ends the watch. False while the frame is
    // still unknown.
    bool TryToPlace()
    {
        if (m_done || !FrameKnown(m_window))
            return false;
        Finish();
        PlaceFrame(m_window, m_over);
        return true;
    }

    void Finish()
    {
        m_done = true;
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    QPointer<const QWidget> m_over;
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
    SettleLayouts(window);
    const QSize room = AvailableArea(window).size() - FrameExtra(window);
    const QSize wanted = designed.expandedTo(window->sizeHint()).expandedTo(window->minimumSizeHint());
    const QSize size = wanted.boundedTo(room);
    // A shown window that keeps its size stays where it is: a window manager may be framing
    // it, and a new position now would be taken for its inside.
    if (window->isVisible() && size == window->size())
        return;
    window->resize(size);
    PlaceFrame(window, over);
    if (!FrameKnown(window) && window->isWindow() &&
        !window->findChild<QObject*>(QStringLiteral("FrameWatch"), Qt::FindDirectChildrenOnly))
        new FrameWatch(window, over);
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

int TitleBarWidth(const QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    const int button = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 4 * button + FrameExtra(window).width();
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
