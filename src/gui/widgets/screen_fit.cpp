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
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QWidget>

namespace {

bool Offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// Whether Qt knows the frame the window manager put around the window (from this
// showing or an earlier one).
bool FrameKnown(const QWidget* window)
{
    return window->testAttribute(Qt::WA_WState_Created) && window->frameGeometry() != window->geometry();
}

QRect AvailableArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The frame around the window's inside: left, top, right and bottom. Before a window
// manager has framed the window its frame is unknown: allow for a title bar and thin
// borders, so that a frame of that size fits the screen and so does the real one, which
// is no larger.
QMargins FrameMargins(const QWidget* window)
{
    if (FrameKnown(window)) {
        const QRect frame = window->frameGeometry();
        const QRect inside = window->geometry();
        return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                frame.bottom() - inside.bottom()};
    }
    // Qt's offscreen platform has no window manager: it gives every framed window a
    // border of 2 pixels itself.
    if (Offscreen())
        return window->windowFlags().testFlag(Qt::FramelessWindowHint) ? QMargins() : QMargins(2, 2, 2, 2);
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

// Puts the corner of the window's frame at `corner`.
void MoveFrameTo(QWidget* window, QPoint corner)
{
    // Before its native window exists, a window's move() places its frame's corner: Qt asks
    // the window manager to put the frame there, whatever the frame turns out to be, and
    // that is the one request made, so no later event can race it. Once Qt knows the frame,
    // move() places the frame's corner too.
    if (!window->testAttribute(Qt::WA_WState_Created) || FrameKnown(window)) {
        window->move(corner);
        return;
    }
    // A native window whose frame Qt has not learnt yet: move() places its inside, and the
    // frame is put around it; leave room for the frame allowed for.
    const QMargins margins = FrameMargins(window);
    window->move(corner + QPoint(margins.left(), margins.top()));
}

void PlaceFrame(QWidget* window, const QWidget* over)
{
    const QRect area = AvailableArea(window);
    QRect frame(QPoint(0, 0), window->size() + FrameExtra(window));
    frame.moveCenter(over && over->isVisible() ? over->frameGeometry().center() : area.center());
    MoveFrameTo(window, MovedInside(frame, area).topLeft());
}

// Lets every layout of `window` take in the size hints its widgets changed since they
// were last laid out. A changed hint reaches the window's own layout one parent at a
// time through posted layout requests, so a window sized before those are handled would
// take the hint of the contents it had before.
void SettleLayouts(QWidget* window)
{
    if (!window->isVisible()) {
        // A window not shown yet lets no layout request through: a layout takes in a
        // changed hint of its widgets only once shown. Its widgets and layouts forget
        // the hints they hold, so that the window's is worked out afresh from them all.
        for (QWidget* widget : window->findChildren<QWidget*>())
            widget->updateGeometry();
        for (QLayout* layout : window->findChildren<QLayout*>())
            layout->invalidate();
    }
    // Each pass carries the requests one parent further up; windows nest far fewer
    // levels of widgets than this.
    for (int pass = 0; pass < 12; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window->layout())
        layout->activate();
}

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
    // Sized before it is first shown, a window's widgets are not polished yet: they would
    // give the hints of another style's fonts and margins.
    window->ensurePolished();
    SettleLayouts(window);
    const QSize room = AvailableArea(window).size() - FrameExtra(window);
    const QSize wanted = designed.expandedTo(window->sizeHint()).expandedTo(window->minimumSizeHint());
    const QSize size = wanted.boundedTo(room);
    if (!window->isVisible()) {
        window->resize(size);
        PlaceFrame(window, over);
        return;
    }
    // A shown window keeps its place: it grows or shrinks from its corner, and moves only
    // where its frame, known by now, would leave the screen.
    if (size != window->size())
        window->resize(size);
    if (FrameKnown(window)) {
        const QRect frame = window->frameGeometry();
        const QRect inside = MovedInside(frame, AvailableArea(window));
        if (inside != frame)
            window->move(inside.topLeft());
    }
}

void ScrollWhereTheScreenIsSmall(QMainWindow* window)
{
    QWidget* central = window->centralWidget();
    if (!central || qobject_cast<QScrollArea*>(central))
        return;
    SettleLayouts(window);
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
    if (!window->isVisible()) {
        // At the size it will be shown at: polished, its layout's minimum taken in.
        window->ensurePolished();
        SettleLayouts(window);
    }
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
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 4 * button +
           FrameExtra(window).width();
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
