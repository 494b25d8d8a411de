// The windows on a 1366x768 screen (the offscreen screen of these tests): whole frames on
// the screen, and every caption either whole or cut with "…" and given whole as tool tip.
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "checking/check_form.h"
#include "filters/run/filter_report_form.h"
#include "prediction/prediction_form.h"
#include "printing/print_form.h"
#include "statistics/numstat_form.h"
#include "statistics/statistic_form.h"
#include "support/gui_fixture.h"
#include "tickets/tickets_file.h"
#include "widgets/chart_axes.h"
#include "widgets/control_kit.h"
#include "widgets/screen_fit.h"
#include "widgets/widget_prompter.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGlyphRun>
#include <QHeaderView>
#include <QMainWindow>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QValueAxis>
#include <vector>

namespace {

int TextWidth(const QFontMetrics& metrics, QString text)
{
    text.remove(QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Names every text of `window` that a user cannot read whole.
QStringList CutTexts(QWidget* window)
{
    window->grab(); // paints, so elided captions know they are cut
    QStringList cut;
    const auto shown = [window](const QWidget* w) { return w->isVisibleTo(window) && w->width() > 0; };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!shown(label) || label->text().isEmpty() || label->wordWrap() ||
            Qt::mightBeRichText(label->text()))
            continue;
        if (TextWidth(label->fontMetrics(), label->text()) <= label->contentsRect().width())
            continue;
        auto* kit = qobject_cast<TLabel*>(label);
        if (!kit || !kit->Elided() || label->toolTip() != label->text())
            cut << QStringLiteral("label ") + label->text();
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!shown(button) || button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        QRect room = button->rect();
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            room = button->style()->subElementRect(qobject_cast<QCheckBox*>(button)
                                                       ? QStyle::SE_CheckBoxContents
                                                       : QStyle::SE_RadioButtonContents,
                                                   &option, button);
        if (TextWidth(button->fontMetrics(), button->text()) > room.width())
            cut << QStringLiteral("button ") + button->text();
    }
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (!shown(box) || box->currentText().isEmpty() || box->isEditable())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        if (TextWidth(box->fontMetrics(), box->currentText()) > field.width())
            cut << QStringLiteral("list ") + box->currentText();
    }
    for (QTableView* view : window->findChildren<QTableView*>()) {
        const QHeaderView* header = view->horizontalHeader();
        if (!shown(view) || !view->model() || !header->isVisible())
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
            if (header->isSectionHidden(c) || title.isEmpty())
                continue;
            if (TextWidth(header->fontMetrics(), title) + 2 * margin > header->sectionSize(c))
                cut << QStringLiteral("title ") + title;
        }
    }
    return cut;
}

void ExpectOnScreen(const QWidget* window)
{
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->objectName().toStdString() << " frame " << window->frameGeometry().x() << ","
        << window->frameGeometry().y() << " " << window->frameGeometry().width() << "x"
        << window->frameGeometry().height();
}

void ExpectReadable(QWidget* window)
{
    ExpectOnScreen(window);
    const QStringList cut = CutTexts(window);
    EXPECT_TRUE(cut.isEmpty()) << window->objectName().toStdString() << ": "
                               << cut.join(QStringLiteral(" | ")).toStdString();
}

// Names every control of `window` shown that lies even in part outside its inside.
QStringList ControlsOutside(QWidget* window)
{
    QStringList outside;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const bool operated = control->inherits("QAbstractButton") || control->inherits("QComboBox") ||
                              control->inherits("QLabel");
        if (!operated || !control->isVisible() || control->isWindow())
            continue;
        const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
        if (!window->rect().contains(at))
            outside << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                           .arg(control->objectName(), control->property("text").toString())
                           .arg(at.x())
                           .arg(at.y())
                           .arg(at.width())
                           .arg(at.height());
    }
    return outside;
}

class ScreenFit : public ::testing::Test
{
protected:
    TempProgramFolder folder;
    ProgramHarness program{folder};
};

} // namespace

TEST_F(ScreenFit, TheTestScreenIsALaptopScreen)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
}

TEST_F(ScreenFit, MainWindowIsCentredWholeAndKeepsItsWidthWhateverTheLotteryName)
{
    TfrmMaim* w = program.Start();
    ExpectReadable(w);
    const QRect area = w->screen()->availableGeometry();
    const QPoint offset = w->frameGeometry().center() - area.center();
    EXPECT_LE(std::abs(offset.x()), 1);
    EXPECT_LE(std::abs(offset.y()), 1);
    EXPECT_TRUE(w->statusBar()->isVisible());
    // A window manager adds a title bar and borders: the contents must leave room for them.
    EXPECT_LE(w->minimumSizeHint().height() + w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8,
              area.height());
    const int width = w->width();
    program.Stop();

    // The same game and drawings as the shipped choice, under a long name.
    ChooseLottery(folder, QStringLiteral("A Lottery Whose Name Goes On And On Beyond Any Label Width"), 4,
                  QStringLiteral("Sample_Pick-4.dat"));
    w = program.Start();
    ExpectReadable(w);
    EXPECT_EQ(w->width(), width);
    EXPECT_EQ(w->LabelLotteryName->text(),
              QStringLiteral("Lottery  Name: A Lottery Whose Name Goes On And On Beyond Any Label Width"));
    // Cut in the middle: the end, where names of one game differ, stays in sight.
    EXPECT_TRUE(w->LabelLotteryName->ShownText().endsWith(QStringLiteral("Beyond Any Label Width")))
        << w->LabelLotteryName->ShownText().toStdString();
    program.Stop();

    // Names of the catalogue that differ only at their end are shown whole.
    for (const QString& name :
         {QStringLiteral("New York Win 4 Evening"), QStringLiteral("North Carolina Pick 4 Daytime")}) {
        ChooseLottery(folder, name, 4, QStringLiteral("Sample_Pick-4.dat"));
        w = program.Start();
        EXPECT_EQ(w->LabelLotteryName->ShownText(), QStringLiteral("Lottery  Name: ") + name);
        program.Stop();
    }
}

// The builder's pages change which controls the window shows (the ticket-kind list only on
// "Position"): on every page of both games each control stays inside the window, at the
// window's one size.
TEST_F(ScreenFit, EveryBuilderPageKeepsEveryControlInsideTheWindow)
{
    TfrmMaim* w = program.Start();
    const QSize size = w->size();
    for (const int game : {1, 0, 1}) {
        w->ballsRzComboBox->setCurrentIndex(game);
        for (const int page : {0, 2, 1, 0, 2, 0}) {
            w->GenRzPageControl->setCurrentIndex(page);
            QApplication::processEvents();
            const QString where = QStringLiteral("game %1, page %2").arg(game).arg(page);
            EXPECT_EQ(w->sdtRzComboBox->isVisible(), page == 0) << where.toStdString();
            const QStringList outside = ControlsOutside(w);
            EXPECT_TRUE(outside.isEmpty()) << where.toStdString() << ": " << outside.join(u'|').toStdString();
            EXPECT_EQ(w->size(), size) << where.toStdString();
            ExpectOnScreen(w);
        }
    }
}

TEST_F(ScreenFit, DialogsOpenWholeAndReadable)
{
    TfrmMaim* w = program.Start();
    {
        TstatisticForm* form = OpenStatisticForm(w, 0);
        QApplication::processEvents();
        ExpectReadable(form);
        CloseStatisticForm();
    }
    const auto check = [](QWidget* form) {
        form->show();
        QApplication::processEvents();
        ExpectReadable(form);
        form->close();
    };
    check(std::make_unique<TPredictionForm>(w).get());
    check(std::make_unique<TcheckForm>(w).get());
    check(std::make_unique<TprintForm>(w).get());
    {
        // The combination grid after a count, its titles from the table.
        WriteTicketsFile({{"1", "2", "1", "2"}, {"5", "5", "5", "1"}}, g_TicketsFile);
        TnumstatForm form(w);
        form.show();
        form.statBitBtn->click();
        QApplication::processEvents();
        ASSERT_GT(form.nsDBGridEh->model()->rowCount(), 0);
        ExpectReadable(&form);
        form.close();
    }
    TfilterrepForm* report = FilterReportForm();
    report->show();
    QApplication::processEvents();
    ExpectReadable(report);
    report->close();
}

TEST_F(ScreenFit, ChartsRepaintThePointLabelsAboveTheirLines)
{
    // A label stands above its point, outside the area its series reports to the view: a
    // view repainting only that area would cut the labels of the highest points at the top.
    TfrmMaim* w = program.Start();
    TstatisticForm* form = OpenStatisticForm(w, 0);
    const QList<QChartView*> charts = form->findChildren<QChartView*>();
    ASSERT_FALSE(charts.isEmpty());
    for (const QChartView* chart : charts)
        EXPECT_EQ(chart->viewportUpdateMode(), QGraphicsView::FullViewportUpdate)
            << chart->objectName().toStdString();
    CloseStatisticForm();
}

TEST(FileDialogs, ShowTheColumnTitlesAndLongFolderNamesWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString longFolder = QStringLiteral("Massachusetts Numbers Game Evening");
    ASSERT_TRUE(QDir(dir.path()).mkdir(longFolder));
    QFile file(dir.filePath(QStringLiteral("Tickets.Txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    WidgetPrompter prompter;
    for (const bool save : {false, true}) {
        bool checked = false;
        // Looks once the folder is read (the dialog reads it on a thread of its own), then
        // closes the dialog; a folder still unread after two minutes is looked at as it is.
        const QDeadlineTimer until(std::chrono::minutes(2));
        std::function<void()> look = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* list = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
            if (!list || (list->model()->rowCount(list->rootIndex()) < 2 && !until.hasExpired())) {
                QTimer::singleShot(50, [&] { look(); });
                return;
            }
            checked = true;
            QApplication::processEvents();
            EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
            const QHeaderView* header = list->header();
            for (int c = 0; c < header->count(); ++c) {
                if (!header->isSectionHidden(c)) {
                    EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                        << list->model()->headerData(c, Qt::Horizontal).toString().toStdString();
                }
            }
            const int icon = list->iconSize().width() > 0 ? list->iconSize().width() : 16;
            EXPECT_GE(header->sectionSize(0), list->fontMetrics().horizontalAdvance(longFolder) + icon);
            EXPECT_LE(header->length(), list->viewport()->width());
            dialog->reject();
        };
        QTimer::singleShot(0, [&] { look(); });
        const QString chosen =
            save ? prompter.SaveFileName(QStringLiteral("Save"), QStringLiteral("Text|*.Txt"), dir.path())
                 : prompter.OpenFileName(QStringLiteral("Open"), QStringLiteral("Text|*.Txt"), dir.path());
        EXPECT_TRUE(chosen.isEmpty());
        EXPECT_TRUE(checked) << (save ? "save" : "open");
    }
}

// The column of `view` titled `title`, -1 when none is.
int ColumnTitled(const QTableView* view, const QString& title)
{
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c) && view->model()->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    return -1;
}

TEST_F(ScreenFit, FilterNamesStayOnOneLineAndTheGridsGrowWithTheWindow)
{
    TfrmMaim* w = program.Start();
    const int normalHeight = w->DBGridEhFBase->viewport()->height();
    for (const int page : {0, 1}) {
        w->RzPageControl2->setCurrentIndex(page);
        QApplication::processEvents();
        TDBGridEh* grid = page == 0 ? w->DBGridEhFBase : w->DBGridEhAdv1;
        const QFontMetrics metrics = grid->fontMetrics();
        const int name = ColumnTitled(grid, QStringLiteral("Filter Name"));
        ASSERT_GE(name, 0);
        ASSERT_GT(grid->model()->rowCount(), 10);
        EXPECT_FALSE(grid->wordWrap());
        // Each name fits its cell on one line with the cell's text margins, and a row has
        // room for one line, not two.
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            const QString text = grid->model()->index(r, name).data().toString();
            EXPECT_GE(grid->columnWidth(name) - 1, metrics.horizontalAdvance(text) + margins)
                << text.toStdString();
            EXPECT_GE(grid->rowHeight(r), metrics.height()) << text.toStdString();
            EXPECT_LT(grid->rowHeight(r), 2 * metrics.height()) << text.toStdString();
        }
    }
    // A wider window widens the conditions, not the positions.
    w->RzPageControl2->setCurrentIndex(0);
    TDBGridEh* grid = w->DBGridEhFBase;
    const int positions = ColumnTitled(grid, QStringLiteral("Positions"));
    const int condition = ColumnTitled(grid, QStringLiteral("Condition"));
    ASSERT_GE(positions, 0);
    ASSERT_GE(condition, 0);
    const int positionsWidth = grid->columnWidth(positions);
    const int conditionWidth = grid->columnWidth(condition);
    FillAvailableArea(w);
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(positions), positionsWidth);
    EXPECT_GT(grid->columnWidth(condition), conditionWidth);
    // Filling the screen, the grid takes the height gained: even on this short screen,
    // many more rows than names wrapped onto two lines left room for.
    EXPECT_GE(grid->viewport()->height(), normalHeight);
    EXPECT_GE(grid->viewport()->height() / grid->rowHeight(0), 8);
}

// How many whole filter rows each of the three filter pages shows.
std::vector<int> FilterRowsShown(TfrmMaim* w)
{
    std::vector<int> rows;
    for (const int page : {0, 1, 2}) {
        w->RzPageControl2->setCurrentIndex(page);
        QApplication::processEvents();
        TDBGridEh* grid = page == 0 ? w->DBGridEhFBase : page == 1 ? w->DBGridEhAdv1 : w->DBGridEhAdv2;
        rows.push_back(grid->model() && grid->model()->rowCount() > 0
                           ? grid->viewport()->height() / grid->rowHeight(0)
                           : 0);
    }
    w->RzPageControl2->setCurrentIndex(0);
    QApplication::processEvents();
    return rows;
}

TEST_F(ScreenFit, EveryStartOpensAtTheFirstStartsSizeAndPlaceWithEightFilterRowsOnEachPage)
{
    TfrmMaim* w = program.Start();
    const QRect first = w->geometry();
    program.Stop(); // a normal close, which writes the lottery's state file
    ASSERT_TRUE(QFileInfo::exists(g_LotteryFolder + QStringLiteral("Current_Set.ini")));
    for (int start = 2; start <= 3; ++start) {
        w = program.Start();
        const QRect again = w->geometry();
        EXPECT_EQ(again, first) << "start " << start << ": " << again.x() << "," << again.y() << " "
                                << again.width() << "x" << again.height() << " instead of " << first.x()
                                << "," << first.y() << " " << first.width() << "x" << first.height();
        program.Stop();
    }

    // At the size the window opens at on this screen under a window manager, which takes
    // a title bar and borders from the height, every filter page shows at least eight
    // filters, and so it does maximised.
    w = program.Start();
    const QRect area = w->screen()->availableGeometry();
    const int framed = area.height() - w->style()->pixelMetric(QStyle::PM_TitleBarHeight) - 8;
    w->resize(w->width(), std::min(w->height(), framed));
    QApplication::processEvents();
    EXPECT_EQ(w->height(), framed); // no smaller than the screen lets it be
    for (const int rows : FilterRowsShown(w))
        EXPECT_GE(rows, 8);
    FillAvailableArea(w);
    QApplication::processEvents();
    for (const int rows : FilterRowsShown(w))
        EXPECT_GE(rows, 8);
}

TEST_F(ScreenFit, TicketToolButtonsShowTheirWholeCaption)
{
    TfrmMaim* w = program.Start();
    ASSERT_FALSE(w->TicketToolButtons.empty());
    for (const TRzBitBtn* b : w->TicketToolButtons) {
        QString caption = b->text();
        caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The whole hint, or its end where the button has a caption of its own.
        EXPECT_TRUE(b->toolTip().endsWith(caption)) << caption.toStdString();
        EXPECT_GE(b->width(), TextWidth(b->fontMetrics(), b->text())) << caption.toStdString();
    }
    const auto* print = w->findChild<QAbstractButton*>(QStringLiteral("BtnPrintToPaper"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), QStringLiteral("Print to paper"));
}

TEST_F(ScreenFit, TicketColumnsKeepTheirWidthsWhenTheTableIsReread)
{
    TfrmMaim* w = program.Start();
    const int id = w->DBGridEhTickets->columnWidth(0);
    const int tickets = w->DBGridEhTickets->columnWidth(1);
    // A filtering run reopens the query, which resets the grid's model.
    DataMod->QueTickets->Close();
    DataMod->QueTickets->Open();
    w->ShowTicketsPage();
    EXPECT_EQ(w->DBGridEhTickets->columnWidth(0), id);
    EXPECT_EQ(w->DBGridEhTickets->columnWidth(1), tickets);
    EXPECT_GE(id, w->DBGridEhTickets->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
}

// A screen smaller than a window's contents: the contents scroll inside a window that
// fits, while a window that fits is left as it was.
TEST(ScreenFitSmallScreen, ContentsLargerThanTheScreenScrollInsideAWindowThatFits)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QSize contents : {QSize(2000, 400), QSize(600, 1200), QSize(600, 400)}) {
        QMainWindow window;
        auto* central = new QWidget;
        central->setMinimumSize(contents);
        window.setCentralWidget(central);
        window.show();
        ScrollWhereTheScreenIsSmall(&window);
        FitAndCentre(&window, QSize(300, 200));
        QApplication::processEvents();
        const bool larger = contents.width() > area.width() || contents.height() > area.height();
        auto* scroll = qobject_cast<QScrollArea*>(window.centralWidget());
        EXPECT_EQ(scroll != nullptr, larger) << contents.width() << "x" << contents.height();
        EXPECT_TRUE(area.contains(window.frameGeometry())) << contents.width() << "x" << contents.height();
        if (scroll) {
            EXPECT_EQ(scroll->widget(), central);
            EXPECT_TRUE(scroll->isVisible());
            // The window takes the room the screen has in the direction that does not fit.
            if (contents.width() > area.width()) {
                EXPECT_EQ(window.frameGeometry().width(), area.width());
            }
            // Done once: a second call keeps the same scroll area.
            ScrollWhereTheScreenIsSmall(&window);
            EXPECT_EQ(window.centralWidget(), scroll);
        }
    }
}

TEST(ElidedLabel, CutsWithAnEllipsisAndGivesTheWholeTextAsToolTip)
{
    TLabel label(QStringLiteral("Lottery  Name: Somewhere Far Away Pick-3"));
    label.SetElided(true);
    EXPECT_LT(label.minimumSizeHint().width(), 40);
    label.resize(60, 20);
    label.grab();
    EXPECT_EQ(label.toolTip(), label.text());
    EXPECT_EQ(label.text(), QStringLiteral("Lottery  Name: Somewhere Far Away Pick-3"));
    label.resize(600, 20);
    label.grab();
    EXPECT_TRUE(label.toolTip().isEmpty());

    // Cut in the middle, both ends stay.
    label.SetElided(true, Qt::ElideMiddle);
    label.resize(label.fontMetrics().horizontalAdvance(label.text()) * 2 / 3, 20);
    label.grab();
    EXPECT_EQ(label.toolTip(), label.text());
    EXPECT_TRUE(label.ShownText().startsWith(QStringLiteral("Lottery"))) << label.ShownText().toStdString();
    EXPECT_TRUE(label.ShownText().endsWith(QStringLiteral("Pick-3"))) << label.ShownText().toStdString();
    EXPECT_TRUE(label.ShownText().contains(QStringLiteral("…")));
}

TEST(ChartAxes, TickOnWholeNumbersWithRoomAboveTheHighestPoint)
{
    struct Case
    {
        double low, high, top, step;
    };
    for (const Case& c : {Case{0, 7, 8, 1}, Case{0, 9.8, 12, 2}, Case{0, 100, 120, 20}, Case{0, 0, 1, 1}}) {
        QValueAxis axis;
        SetWholeNumberRange(&axis, c.low, c.high);
        EXPECT_EQ(axis.min(), 0) << c.high;
        EXPECT_EQ(axis.max(), c.top) << c.high;
        EXPECT_EQ(axis.tickInterval(), c.step) << c.high;
        EXPECT_EQ(axis.tickType(), QValueAxis::TicksDynamic);
        EXPECT_EQ(axis.labelFormat(), QStringLiteral("%d"));
    }
}

TEST(Fonts, FullWidthMarksAreDrawnWithARealGlyph)
{
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    for (const QFont& font : {QApplication::font(), mono})
        for (const QString& text : {QStringLiteral("Print datetime\uFF1A"),
                                    QStringLiteral("Abort filtering\uFF1F"), QStringLiteral("Tip\uFF01")}) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QChar mark = text.back();
            bool drawn = false;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                for (quint32 glyph : run.glyphIndexes())
                    EXPECT_NE(glyph, 0u) << text.toStdString();
                drawn = drawn || run.rawFont().supportsCharacter(mark);
            }
            EXPECT_TRUE(drawn) << text.toStdString() << " in " << font.family().toStdString();
        }
}
