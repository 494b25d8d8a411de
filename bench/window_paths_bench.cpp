// The paths where the user waits on a window, measured as the user meets them: the real
// handlers of the main window and the statistics window, driven offscreen on generated
// inputs (a history of 30,000 drawings, tickets files of 4-digit tickets). Every figure is
// printed beside its baseline from the same run and the goal it has to meet:
//   statistics page switch (Base, Drawings Distributing) over the whole history, to the
//     filled grid; baseline: the page's analysis alone;
//   a filtering run from the button to the closed dialog; baseline: the pass alone and the
//     safe copy of the file (written beside, flushed, renamed);
//   counting the tickets file, "Goto Specify Page" opening, paging near the end of a large
//     file; baseline: loading that page by reading the file up to it, the safe copy;
//   closing the main window with a 10-million-ticket file; baseline: the safe copy;
//   "Tickets Numbers Statistics" counting pairs, from the button to the filled grid, with
//     the progress dialog painted and its bar moving; baseline: the count, the rows and
//     the grid filled again without any dialog (goal: at most 2% more on 10 million
//     tickets); and what the dialog costs by itself, up, painted and down.
// Options: --large N (tickets of the paging file, default 30000000), --close N (default
// 10000000), --filter N (default 100000), --drawings N (default 30000), --numstat N
// (default 10000000), --repeat N (3).
#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "common/progress_form.h"
#include "filters/run/filter_report_form.h"
#include "filters/run/filtering_form.h"
#include "filters/run/filtering_worker.h"
#include "lottery/drawing_history.h"
#include "platform/prompter.h"
#include "platform/query.h"
#include "statistics/combination_count.h"
#include "statistics/drawing_range.h"
#include "statistics/numstat_form.h"
#include "statistics/per_drawing_analysis.h"
#include "statistics/statistic_form.h"
#include "statistics/statistic_pages.h"
#include "support/core_fixture.h"
#include "tickets/goto_form.h"
#include "tickets/tickets_file.h"
#include "widgets/application.h"
#include "widgets/control_kit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QProgressBar>
#include <QRadioButton>
#include <QSaveFile>
#include <QTimer>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Ms(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return MsSince(start);
}

// The smallest of `repeat` timings: the figure least disturbed by the machine's other work.
double Best(int repeat, const std::function<double()>& timing)
{
    double best = 1e300;
    for (int i = 0; i < repeat; ++i)
        best = std::min(best, timing());
    return best;
}

void Row(const char* what, double ms, const char* baselineName, double baselineMs, const char* goal)
{
    std::printf("%-52s %10.1f ms   %-26s %10.1f ms  %7.2fx   goal %s\n", what, ms, baselineName, baselineMs,
                baselineMs > 0 ? ms / baselineMs : 0.0, goal);
    std::fflush(stdout);
}

// Answers every question the way a user who keeps the tickets would: No where it is
// offered, else the first button.
class BenchPrompter final : public Prompter
{
public:
    int MessageBox(const QString&, const QString&, int buttons, Icon) override
    {
        if (buttons & No)
            return No;
        return (buttons & Ok) ? Ok : Yes;
    }
    void ShowMessage(const QString&) override {}
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

// `count` pseudo-random 4-digit tickets, untagged, a page mark after every 100th.
void WriteTickets(const QString& path, long long count)
{
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::string block;
    block.reserve(1 << 20);
    unsigned state = 2024;
    for (long long i = 0; i < count; ++i) {
        for (int p = 0; p < 4; ++p) {
            state = state * 1103515245u + 12345u;
            block.push_back(static_cast<char>('0' + (state >> 16) % 10));
            block.push_back('k');
        }
        block.append("tw");
        if ((i + 1) % 100 == 0)
            block.push_back('p');
        if (block.size() > (1u << 20) - 16) {
            std::fwrite(block.data(), 1, block.size(), f);
            block.clear();
        }
    }
    if (count % 100)
        block.push_back('p');
    std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
}

// A history of `count` daily drawings of four digits, oldest first.
QByteArray History(int count)
{
    QByteArray text;
    const QDate first(1940, 1, 1);
    unsigned state = 7;
    for (int i = 0; i < count; ++i) {
        text += first.addDays(i).toString(QStringLiteral("M/d/yyyy")).toLatin1();
        for (int p = 0; p < 4; ++p) {
            state = state * 1103515245u + 12345u;
            text += ' ';
            text += static_cast<char>('0' + (state >> 16) % 10);
        }
        text += "\r\n";
    }
    return text;
}

// The file written again the way every rewrite writes: beside it, flushed, renamed over.
double SafeCopyMs(const QString& from)
{
    const QString to = from + QStringLiteral(".replaced");
    QFile::copy(from, to);
    const double ms = Ms([&] {
        QFile in(from);
        in.open(QIODevice::ReadOnly);
        QSaveFile out(to);
        out.open(QIODevice::WriteOnly);
        std::vector<char> buffer(1 << 20);
        qint64 n;
        while ((n = in.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0)
            out.write(buffer.data(), n);
        out.commit();
    });
    QFile::remove(to);
    return ms;
}

class Program
{
public:
    explicit Program(TempProgramFolder& folder) : m_folder(folder) {}
    ~Program() { Stop(); }
    TfrmMaim* Start()
    {
        frmMaim = m_window = new TfrmMaim(nullptr, m_folder.Path());
        DataMod = new TDataMod;
        DataMod->DataModuleCreate(m_folder.Path());
        m_window->show();
        QApplication::processEvents();
        return m_window;
    }
    // Closes the main window as the user does and frees what main() frees.
    void Stop()
    {
        if (!m_window)
            return;
        m_window->close();
        QApplication::processEvents();
        delete m_window;
        m_window = nullptr;
        delete DataMod;
        DataMod = nullptr;
    }

private:
    TempProgramFolder& m_folder;
    TfrmMaim* m_window = nullptr;
};

void ReloadTickets(TfrmMaim* w)
{
    w->RefreshTicketTotals();
    g_iCurrentPage = 1;
    w->ShowTicketsPage();
}

void StatisticsPages(TfrmMaim* w, int drawings, int repeat)
{
    w->findChild<QAction*>(QStringLiteral("OddEvenAnalyze1"))->trigger();
    QApplication::processEvents();
    TstatisticForm* form = statisticForm;
    form->fromComboBox->setCurrentIndex(0); // the whole history
    QApplication::processEvents();
    const QStringList lines = LoadDrawingLines(g_DrawingsFile);
    const std::vector<DrawingRangeRow> range =
        SelectDrawingRange(lines, form->fromComboBox->currentIndex(), form->toComboBox->currentIndex());
    for (const int page : {kPageBase, kPageDrawingsDistributing}) {
        const double switchMs = Best(repeat, [&] {
            form->RzPageControl->setCurrentIndex(kPageOddEven);
            QApplication::processEvents();
            return Ms([&] {
                form->RzPageControl->setCurrentIndex(page);
                QApplication::processEvents();
            });
        });
        const double readBackMs = Best(repeat, [&] {
            Query q(DataMod->tmpStatistic->ConnectionName());
            q.SetSQL(QStringLiteral("select * from ") + StatisticPageTable(page));
            return Ms([&] { q.Open(); });
        });
        const double analysisMs = Best(
            repeat, [&] { return Ms([&] { AnalyzePageRows(page, range, g_ContainPositions, g_From); }); });
        const std::string what = "statistics page switch: " + StatisticPageTable(page).toStdString() + " (" +
                                 std::to_string(DataMod->tmpStatistic->RecordCount()) + " rows)";
        Row(what.c_str(), switchMs, "analysis alone", analysisMs, "< 300 ms");
        Row("  (reading the table back, no longer done)", readBackMs, "-", 0, "-");
    }
    (void)drawings;
    CloseStatisticForm();
    QApplication::processEvents();
}

// Ticks the base filter of the kind, with its condition and positions.
void TickFilter(TfrmMaim* w, const QString& tag, const QString& condition, const QString& positions)
{
    Query* q = DataMod->QueFilters;
    for (int r = 0; r < q->RecordCount(); ++r) {
        q->SetRecNo(r + 1);
        if (q->FieldByName(QStringLiteral("Condition_Tag")) != tag)
            continue;
        q->Edit();
        q->SetFieldByName(QStringLiteral("Condition"), condition);
        q->SetFieldByName(QStringLiteral("IncludePos"), positions);
        q->Post();
        QAbstractItemModel* m = w->DBGridEhFBase->model();
        m->setData(m->index(r, 1), Qt::Checked, Qt::CheckStateRole);
        return;
    }
}

// Notes the moment the filtering dialog goes.
class DialogEnd final : public QObject
{
public:
    Clock::time_point At;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == filteringForm && filteringForm)
            At = Clock::now();
        return false;
    }
};

void FilteringRun(TfrmMaim* w, long long tickets, int repeat)
{
    WriteTickets(g_TicketsFile, tickets);
    ReloadTickets(w);
    w->UnselectAllFilters1Click();
    TickFilter(w, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 2 3 4"));
    w->ComboRight->setCurrentText(QStringLiteral("AND"));

    DialogEnd end;
    qApp->installEventFilter(&end);
    QTimer closer; // the report comes up modally after the run: close it
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (filterrepForm && QApplication::activeModalWidget() == filterrepForm)
            filterrepForm->BitBtnCnacel->click();
    });
    closer.start(5);
    const double runMs = Best(repeat, [&] {
        const auto start = Clock::now();
        w->BitBtnFiltering->click();
        return std::chrono::duration<double, std::milli>(end.At - start).count();
    });
    closer.stop();
    qApp->removeEventFilter(&end);

    std::atomic<bool> abort{false};
    const std::vector<TFilters_Structure> filters = w->ActiveFilters;
    const double passMs = Best(repeat, [&] {
        return Ms([&] { RunFilteringPass(QStringLiteral("AND"), filters, g_TicketsFile, abort); });
    });
    const double copyMs = Best(repeat, [&] { return SafeCopyMs(g_TicketsFile); });
    const std::string what = "filtering run, button to closed dialog (" + std::to_string(tickets) + ")";
    Row(what.c_str(), runMs, "pass alone", passMs, "pass + 50 ms");
    Row("  the same run", runMs, "safe copy", copyMs, "-");
    std::printf("  run - pass: %.1f ms (goal < 50 ms)\n", runMs - passMs);
}

void Paging(TfrmMaim* w, long long tickets, int repeat)
{
    const double writeMs = Ms([&] { WriteTickets(g_TicketsFile, tickets); });
    std::printf("(generated %lld tickets in %.0f ms, %.0f MB)\n", tickets, writeMs,
                static_cast<double>(QFile(g_TicketsFile).size()) / 1e6);
    const double copyMs = Best(repeat, [&] { return SafeCopyMs(g_TicketsFile); });

    const double countMs = Best(repeat, [&] { return Ms([&] { w->RefreshTicketTotals(); }); });
    const double twoCountsMs = Best(repeat, [&] {
        return Ms([&] {
            CountTicketPages(g_TicketsFile);
            CountTickets(g_TicketsFile);
        });
    });
    Row("counting pages and tickets (RefreshTicketTotals)", countMs, "two counts", twoCountsMs, "-");
    Row("  the same", countMs, "safe copy", copyMs, "-");
    const int pages = g_TotalPages;
    std::printf("(%d pages)\n", pages);

    // "Goto Specify Page": from the command to the dialog up; then to the last page.
    Clock::time_point opened;
    bool chooseLast = false;
    const auto answer = [&] {
        QTimer::singleShot(0, [&] {
            opened = Clock::now();
            auto* form = qobject_cast<TgotoForm*>(QApplication::activeModalWidget());
            if (!form)
                return;
            if (chooseLast) {
                form->ComboPage->setCurrentIndex(form->ComboPage->count() - 1);
                form->BitBtnOk->click();
            } else {
                form->BitBtnCnacel->click();
            }
        });
    };
    const double openMs = Best(repeat, [&] {
        chooseLast = false;
        answer();
        const auto start = Clock::now();
        w->Goto1Click();
        return std::chrono::duration<double, std::milli>(opened - start).count();
    });
    // Baseline: the list filled the way it was, one item per page.
    const double itemsMs = Best(1, [&] {
        return Ms([&] {
            QDialog form(w);
            auto* combo = new TRzComboBox(&form);
            combo->setMaxVisibleItems(15);
            for (int page = 1; page <= pages; ++page)
                combo->addItem(QString::number(page));
            combo->setCurrentIndex(pages - 1);
            form.show();
            QApplication::processEvents();
        });
    });
    Row("\"Goto Specify Page\" opens", openMs, "one item per page", itemsMs, "< 100 ms");
    const double gotoLastMs = Best(repeat, [&] {
        g_iCurrentPage = 1;
        chooseLast = true;
        answer();
        w->Goto1Click();
        return std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
    });

    // Paging near the end, by the buttons; the baseline reads the file up to the page.
    g_iCurrentPage = pages;
    w->ShowTicketsPage();
    // The handler, then the repaint of the window that follows it.
    double paintMs = 1e300;
    const double priorMs = Best(repeat, [&] {
        g_iCurrentPage = pages;
        const double ms = Ms([&] { w->BitBtnPrior->click(); });
        paintMs = std::min(paintMs, Ms([] { QApplication::processEvents(); }));
        return ms;
    });
    const double nextMs = Best(repeat, [&] {
        g_iCurrentPage = pages - 1;
        const double ms = Ms([&] { w->BitBtnNext->click(); });
        paintMs = std::min(paintMs, Ms([] { QApplication::processEvents(); }));
        return ms;
    });
    const double scanMs = Best(repeat, [&] {
        return Ms([&] {
            Query* q = DataMod->QueTickets;
            q->Close();
            q->SetSQL(QStringLiteral("delete from Tickets"));
            q->ExecSQL();
            LoadTicketsPage(pages - 1, q, g_TicketsFile, QStringLiteral("Tickets"));
        });
    });
    const double firstMs = Best(repeat, [&] {
        g_iCurrentPage = 1;
        return Ms([&] { w->ShowTicketsPage(); });
    });
    Row("goto the last page (OK to shown)", gotoLastMs, "page read by scanning", scanMs, "< 20 ms");
    Row("previous page from the last", priorMs, "page read by scanning", scanMs, "< 20 ms");
    Row("next page to the last", nextMs, "page read by scanning", scanMs, "< 20 ms");
    Row("page 1 shown", firstMs, "-", 0, "-");
    Row("  (repaint after a page button, offscreen)", paintMs, "-", 0, "-");
}

// Paints of the progress dialog's bar while it is up.
class BarPaints final : public QObject
{
public:
    int Count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && progresForm &&
            watched == static_cast<QObject*>(progresForm->ProgressBar))
            ++Count;
        return false;
    }
};

void NumberStatistics(TfrmMaim* w, long long tickets, int repeat)
{
    WriteTickets(g_TicketsFile, tickets);
    TnumstatForm form(w);
    form.show();
    form.nsRadioButton2->click();
    QApplication::processEvents();
    BarPaints paints;
    qApp->installEventFilter(&paints);
    // Both timings end with the window painted, so neither leaves painting to the other.
    QApplication::processEvents();
    const double buttonMs = Best(repeat, [&] {
        return Ms([&] {
            form.statBitBtn->click();
            QApplication::processEvents();
        });
    });
    qApp->removeEventFilter(&paints);
    const double aloneMs = Best(repeat, [&] {
        return Ms([&] {
            const CombinationCounts counts = CountTicketCombinations(g_TicketsFile, 2);
            WriteCombinationRows(counts, DataMod->nsADOQuery->ConnectionName());
            form.onlyCheckBoxClick(); // the grid filled again, as after a count
            QApplication::processEvents();
        });
    });
    const std::string what = "Tickets Numbers Statistics, pairs (" + std::to_string(tickets) + ")";
    Row(what.c_str(), buttonMs, "count, rows, grid, no dialog", aloneMs, "alone + 2%");
    std::printf("  progress dialog: %.2f%% of the count, bar painted %d times in %d runs\n",
                aloneMs > 0 ? (buttonMs - aloneMs) * 100.0 / aloneMs : 0.0, paints.Count, repeat);
    // What the dialog costs whatever the work: on screen, painted, and gone again.
    const double dialogMs = Best(repeat, [&] { return Ms([&] { ProgressScope progress(&form, 0); }); });
    Row("  progress dialog up, painted and down, no work", dialogMs, "-", 0, "-");
    form.close();
}

void Closing(TempProgramFolder& folder, long long tickets, int repeat)
{
    const QString path = folder.File(QStringLiteral("Data/Tickets.Txt"));
    WriteTickets(path, tickets);
    const double copyMs = Best(repeat, [&] { return SafeCopyMs(path); });
    const auto closeOnce = [&] {
        Program program(folder);
        program.Start();
        return Ms([&] { program.Stop(); });
    };
    const double closeMs = Best(repeat, closeOnce);
    const std::string what = "closing the main window (" + std::to_string(tickets) + " tickets)";
    Row(what.c_str(), closeMs, "safe copy", copyMs, "< 300 ms");
    QFile::remove(path);
    const double emptyMs = Best(repeat, closeOnce);
    Row("closing the main window (no tickets)", emptyMs, "-", 0, "-");
}

long long Option(int argc, char** argv, const char* name, long long fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name)
            return std::stoll(argv[i + 1]);
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TrellisApplication app(argc, argv);
    BenchPrompter benchPrompter;
    SetPrompter(&benchPrompter);
    const long long large = Option(argc, argv, "--large", 30000000);
    const long long closing = Option(argc, argv, "--close", 10000000);
    const long long filtering = Option(argc, argv, "--filter", 100000);
    const int drawings = static_cast<int>(Option(argc, argv, "--drawings", 30000));
    const long long numstat = Option(argc, argv, "--numstat", 10000000);
    const int repeat = static_cast<int>(Option(argc, argv, "--repeat", 3));

    TempProgramFolder folder;
    folder.Write(QStringLiteral("Drawings/Bench_Pick-4.dat"), History(drawings));
    folder.Write(QStringLiteral("Lottery_Set.ini"),
                 "[PlayLottery]\r\nLotteryName=Bench Pick-4\r\nFrom=9\r\nMatch=4\r\nBouns=0\r\n"
                 "LotteryFile=Bench_Pick-4.dat\r\n");
    WriteTickets(folder.File(QStringLiteral("Data/Tickets.Txt")), 1000);
    {
        Program program(folder);
        TfrmMaim* w = program.Start();
        StatisticsPages(w, drawings, repeat);
        FilteringRun(w, filtering, repeat);
        NumberStatistics(w, numstat, repeat);
        Paging(w, large, repeat);
        QFile::remove(g_TicketsFile);
        ReloadTickets(w);
    }
    Closing(folder, closing, repeat);
    SetPrompter(nullptr);
    return 0;
}
