#include "app/data_module.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "filters/run/filter_report_form.h"
#include "filters/run/filtering_form.h"
#include "platform/query.h"
#include "support/gui_fixture.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_reader.h"
#include "widgets/control_kit.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <span>
#include <thread>

namespace {

const QByteArray kHistory = "12/29/2023 4 5 6 7\r\n12/30/2023 7 8 9 0\r\n12/31/2023 1 2 3 4\r\n";

// Tickets of four digits in a fixed pseudo-random order, all unmarked.
QByteArray MakeTickets(int count, std::vector<std::vector<int>>* out = nullptr)
{
    QByteArray bytes;
    unsigned state = 777;
    for (int i = 0; i < count; ++i) {
        std::vector<int> numbers;
        for (int p = 0; p < 4; ++p) {
            state = state * 1103515245u + 12345u;
            numbers.push_back(static_cast<int>((state >> 16) % 10));
            bytes += QByteArray::number(numbers.back()) + 'k';
        }
        bytes += "tw";
        if ((i + 1) % 100 == 0)
            bytes += 'p';
        if (out)
            out->push_back(numbers);
    }
    if (count % 100)
        bytes += 'p';
    return bytes;
}

std::vector<std::vector<int>> ReadTickets(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    std::vector<std::vector<int>> tickets;
    ScanTickets(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                [&](const ScannedTicket& t) { tickets.emplace_back(t.Numbers.begin(), t.Numbers.end()); });
    return tickets;
}

int OddCount(const std::vector<int>& numbers)
{
    int odd = 0;
    for (int n : numbers)
        odd += n % 2;
    return odd;
}

class FilteringRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write(QStringLiteral("Drawings/Test_Pick-4.dat"), kHistory);
        ChooseLottery(folder, QStringLiteral("Test Pick-4"), 4, QStringLiteral("Test_Pick-4.dat"));
    }
    // Starts the program on a tickets file and shows its first page.
    TfrmMaim* StartWithTickets(const QByteArray& tickets)
    {
        folder.Write(QStringLiteral("Data/Tickets.Txt"), tickets);
        TfrmMaim* w = program.Start();
        LoadTicketsPage(1, DataMod->QueTickets, g_TicketsFile, QStringLiteral("Tickets"));
        return w;
    }
    // Sets a filter row of the page shown by its kind.
    void SetFilter(const QString& tag, const QString& condition, const QString& positions)
    {
        Query* q = DataMod->QueFilters;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Condition_Tag")) == tag) {
                q->Edit();
                q->SetFieldByName(QStringLiteral("Condition"), condition);
                q->SetFieldByName(QStringLiteral("IncludePos"), positions);
                q->Post();
                return;
            }
        FAIL() << "no filter row " << tag.toStdString();
    }
    // Ticks the row of the kind through the grid, as a click on its tick box does.
    void Tick(TfrmMaim* w, const QString& tag, bool on)
    {
        Query* q = DataMod->QueFilters;
        for (int r = 0; r < q->RecordCount(); ++r)
            if (q->Cell(r, q->FieldIndex(QStringLiteral("Condition_Tag"))).toString() == tag) {
                QAbstractItemModel* m = w->DBGridEhFBase->model();
                ASSERT_TRUE(m->setData(m->index(r, 1), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
                return;
            }
        FAIL() << "no filter row " << tag.toStdString();
    }
    QString Checked(const QString& tag)
    {
        Query* t = DataMod->tmpQuery;
        t->Close();
        t->SetSQL(QStringLiteral("select * from Filters"));
        t->Open();
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName(QStringLiteral("Condition_Tag")) == tag)
                return t->FieldByName(QStringLiteral("Checked"));
        return {};
    }

    TempProgramFolder folder;
    ProgramHarness program{folder};
};

TEST_F(FilteringRun, FiltersReportsAndDeletesTheFilteredOutTickets)
{
    std::vector<std::vector<int>> tickets;
    TfrmMaim* w = StartWithTickets(MakeTickets(1000, &tickets));
    int expectedKept = 0;
    for (const auto& t : tickets)
        expectedKept += OddCount(t) == 2;

    w->UnselectAllFilters1Click();
    SetFilter(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 2 3 4"));
    Tick(w, QStringLiteral("1"), true);
    w->ComboRight->setCurrentText(QStringLiteral("AND"));

    // The report window comes up modally: read its rows, then close it.
    QStringList reportRows;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (filterrepForm && QApplication::activeModalWidget() == filterrepForm) {
            QAbstractItemModel* m = filterrepForm->DBGridEhFBase->model();
            for (int r = 0; r < m->rowCount(); ++r)
                reportRows << QStringLiteral("%1|%2|%3")
                                  .arg(m->index(r, 0).data().toString(), m->index(r, 1).data().toString(),
                                       m->index(r, 2).data().toString());
            filterrepForm->BitBtnCnacel->click();
        }
    });
    closer.start(50);
    program.Prompts().QueueButton(Prompter::Yes); // "Delete all Filtered out lines ?"
    w->BitBtnFiltering->click();
    closer.stop();

    ASSERT_EQ(reportRows.size(), 6) << reportRows.join(u'\n').toStdString();
    EXPECT_EQ(reportRows[0], QStringLiteral("1|Odd|%1").arg(1000 - expectedKept));
    EXPECT_EQ(reportRows[2], QStringLiteral("|Total Selected|1"));
    EXPECT_EQ(reportRows[3], QStringLiteral("|Total Tickets|1000"));
    EXPECT_EQ(reportRows[4], QStringLiteral("|Total Passed|%1").arg(expectedKept));
    EXPECT_EQ(reportRows[5], QStringLiteral("|Total Filtered Out|%1").arg(1000 - expectedKept));
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Delete all Filtered out lines ?"));
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Tip!"));

    const std::vector<std::vector<int>> kept = ReadTickets(g_TicketsFile);
    EXPECT_EQ(static_cast<int>(kept.size()), expectedKept);
    for (const auto& t : kept)
        EXPECT_EQ(OddCount(t), 2);
    EXPECT_EQ(g_TicketCount, expectedKept);
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: %1 Tickets.").arg(expectedKept));
    EXPECT_EQ(DataMod->QueTickets->RecordCount(), std::min(expectedKept, 100));
}

// A deletion of the filtered-out tickets that fails (here the tickets file is gone
// from under it) is reported, and the thinning list the run disabled comes back.
TEST_F(FilteringRun, AFailedDeletionAfterTheRunGivesTheThinningListBack)
{
    TfrmMaim* w = StartWithTickets(MakeTickets(300));
    w->UnselectAllFilters1Click();
    SetFilter(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 2 3 4"));
    Tick(w, QStringLiteral("1"), true);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (filterrepForm && QApplication::activeModalWidget() == filterrepForm) {
            QFile::remove(g_TicketsFile);
            QDir().mkpath(g_TicketsFile);
            filterrepForm->BitBtnCnacel->click();
        }
    });
    closer.start(50);
    program.Prompts().QueueButton(Prompter::Yes); // "Delete all Filtered out lines ?"
    w->BitBtnFiltering->click();
    closer.stop();

    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Error"));
    EXPECT_TRUE(program.Prompts().Log().back().text.contains(g_TicketsFile))
        << program.Prompts().Log().back().text.toStdString();
    EXPECT_TRUE(w->wrgRzComboBox->isEnabled());
    EXPECT_TRUE(w->wrgLabel->isEnabled());
}

// Sees the filtering dialog before its own show handler starts the worker and its
// one-second look.
class BeforeFilteringShows final : public QObject
{
public:
    std::function<void()> Action;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && filteringForm && watched == filteringForm)
            Action();
        return false;
    }
};

TEST_F(FilteringRun, DialogClosesWhenThePassEndsWithoutWaitingForItsTick)
{
    TfrmMaim* w = StartWithTickets(MakeTickets(300));
    w->UnselectAllFilters1Click();
    SetFilter(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 2 3 4"));
    Tick(w, QStringLiteral("1"), true);
    w->ComboRight->setCurrentText(QStringLiteral("AND"));

    // The dialog's once-a-second look is put out of reach: only the end of the pass
    // itself can close the dialog. A guard closes it all the same should the pass end go
    // unheard; it comes late enough that only such a fault, never a busy machine, meets it.
    BeforeFilteringShows slow;
    slow.Action = [] { filteringForm->Timer1->setInterval(3600 * 1000); };
    qApp->installEventFilter(&slow);
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        if (filteringForm)
            filteringForm->Timer1->setInterval(1);
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (filterrepForm && QApplication::activeModalWidget() == filterrepForm)
            filterrepForm->BitBtnCnacel->click();
    });
    closer.start(20);
    guard.start(120000);
    program.Prompts().QueueButton(Prompter::No); // "Delete all Filtered out lines ?"
    w->BitBtnFiltering->click();
    closer.stop();
    guard.stop();
    qApp->removeEventFilter(&slow);

    EXPECT_FALSE(guardFired);
    EXPECT_EQ(filteringForm, nullptr);
    ASSERT_FALSE(program.Prompts().Log().empty());
    EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Delete all Filtered out lines ?"));
    EXPECT_EQ(g_TicketCount, 300);
}

TEST_F(FilteringRun, StartChecksNameTheFaultAndRunNothing)
{
    const QByteArray original = MakeTickets(50);
    TfrmMaim* w = StartWithTickets(original);
    w->UnselectAllFilters1Click();
    struct Case
    {
        const char* logical;
        const char* condition;
        const char* positions;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"and", "2", "1 2", "Error", "[Logical Condition] format error!"},
        {" AND ", "", "1 2", "Tip", "Filter Name: [Odd] condition is empty!"},
        {"1-3", "2 x", "1 2", "Tip", "Filter Name: [Odd] condition format error!"},
        {"OR", "2", " ", "Tip", "Filter Name: [Odd] condition format error!"}, // positions after clearing
    };
    Tick(w, QStringLiteral("1"), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetFilter(QStringLiteral("1"), QString::fromUtf8(c.condition), QString::fromUtf8(c.positions));
        w->ComboRight->setCurrentText(QString::fromUtf8(c.logical));
        program.Prompts().Clear();
        w->BitBtnFiltering->click();
        ASSERT_EQ(program.Prompts().Log().size(), 1u);
        EXPECT_EQ(program.Prompts().Log()[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(program.Prompts().Log()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), original);
    }
    // No tickets (the page shows none and the file holds none): nothing happens, not even
    // a message. An empty page alone says nothing: the page is loaded again from the file.
    SetFilter(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1 2"));
    folder.Write(QStringLiteral("Data/Tickets.Txt"), QByteArray());
    DataMod->QueTickets->Close();
    DataMod->QueTickets->SetSQL(QStringLiteral("delete from Tickets"));
    DataMod->QueTickets->ExecSQL();
    DataMod->QueTickets->SetSQL(QStringLiteral("select * from Tickets"));
    DataMod->QueTickets->Open();
    program.Prompts().Clear();
    w->BitBtnFiltering->click();
    EXPECT_TRUE(program.Prompts().Log().empty());
}

TEST_F(FilteringRun, GridsTickSelectAndClearByPage)
{
    ChooseLottery(folder, QStringLiteral("Test Pick-3"), 3, QStringLiteral("Test_Pick-4.dat"));
    TfrmMaim* w = StartWithTickets(MakeTickets(10));
    ASSERT_EQ(g_Match, 3);
    EXPECT_EQ(w->RzPageControl2->tabText(0), QStringLiteral("Base Filters"));
    EXPECT_EQ(w->RzPageControl2->tabText(1), QStringLiteral("Advanced Filters"));
    EXPECT_EQ(w->RzPageControl2->tabText(2), QStringLiteral("Advanced 2"));
    // The tick column's title is shorter on "Advanced 2", and stays so after a reload.
    const int checkedColumn = DataMod->QueFilters->FieldIndex(QStringLiteral("Checked"));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(w->DBGridEhFBase->model()->headerData(checkedColumn, Qt::Horizontal).toString(),
                  QStringLiteral("Checked"));
        EXPECT_EQ(w->DBGridEhAdv2->model()->headerData(checkedColumn, Qt::Horizontal).toString(),
                  QStringLiteral("Check"));
        EXPECT_FALSE(w->DBGridEhAdv2->isColumnHidden(checkedColumn));
        w->RzPageControl2->setCurrentIndex(2);
    }
    w->RzPageControl2->setCurrentIndex(0);

    w->UnselectAllFilters1Click();
    w->RzPageControl2->setCurrentIndex(1);
    w->UnselectAllFilters1Click();
    w->RzPageControl2->setCurrentIndex(0);
    Tick(w, QStringLiteral("41"), true); // no thousands digit in a 3-position game
    EXPECT_EQ(Checked(QStringLiteral("41")), QStringLiteral("0"));
    Tick(w, QStringLiteral("2"), true);
    EXPECT_EQ(Checked(QStringLiteral("2")), QStringLiteral("1"));
    EXPECT_EQ(w->DBGridEhFBase->toolTip(), QStringLiteral("Total Selected: 1 Filters"));
    // A click in the "Filter Name" column names the filter in the hints; others change nothing.
    QAbstractItemModel* grid = w->DBGridEhFBase->model();
    const int captionColumn = DataMod->QueFilters->FieldIndex(QStringLiteral("Condition_Caption"));
    w->DBGridEhFBaseCellClick(grid->index(1, 0));
    EXPECT_EQ(w->DBGridEhFBase->toolTip(), QStringLiteral("Total Selected: 1 Filters"));
    w->DBGridEhFBaseCellClick(grid->index(1, captionColumn));
    EXPECT_EQ(w->DBGridEhFBase->toolTip(), QStringLiteral("Filter Name: Even"));
    EXPECT_EQ(w->DBGridEhAdv1->toolTip(), QStringLiteral("Filter Name: Even"));

    w->SelectAllFilters1Click();
    EXPECT_EQ(Checked(QStringLiteral("41")), QStringLiteral("0"));
    EXPECT_EQ(Checked(QStringLiteral("56")), QStringLiteral("1"));
    EXPECT_EQ(Checked(QStringLiteral("22")), QStringLiteral("0")); // the other page is left alone

    w->RzPageControl2->setCurrentIndex(1);
    EXPECT_EQ(DataMod->QueFilters->FieldByName(QStringLiteral("Condition_Type")) != QLatin1String("1"), true);
    w->SelectAllFilters1Click();
    EXPECT_EQ(Checked(QStringLiteral("22")), QStringLiteral("1"));
    Tick(w, QStringLiteral("23"), false);
    EXPECT_EQ(w->DBGridEhAdv1->toolTip(),
              QStringLiteral("Total Selected: %1 Filters")
                  .arg(36 + 18 - 1)); // 37 base kinds but the thousands, 18 advanced

    // Clearing answered No changes nothing; Yes clears the page shown only.
    w->RzPageControl2->setCurrentIndex(0);
    SetFilter(QStringLiteral("6"), QStringLiteral("10-15"), QStringLiteral("1 2 3"));
    program.Prompts().QueueButton(Prompter::No);
    w->ClearFiltersValue1Click();
    EXPECT_EQ(program.Prompts().Log().back().text, QStringLiteral("Really clear filters value ?"));
    EXPECT_EQ(program.Prompts().Log().back().caption, QStringLiteral("Clear ?"));
    Query* q = DataMod->QueFilters;
    const auto field = [&](const char* tag, const char* name) {
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("Condition_Tag")) == QLatin1String(tag))
                return q->FieldByName(QString::fromLatin1(name));
        return QStringLiteral("?");
    };
    EXPECT_EQ(field("6", "Condition"), QStringLiteral("10-15"));
    program.Prompts().QueueButton(Prompter::Yes);
    w->ClearFiltersValue1Click();
    EXPECT_EQ(field("6", "Condition"), QString());
    EXPECT_EQ(field("6", "IncludePos"), QStringLiteral(" "));

    // "Advanced 2" keeps the rows of the page shown before it.
    w->RzPageControl2->setCurrentIndex(2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Condition_Type")), QStringLiteral("1"));
}

// Verdicts given so far in the pass under way.
std::atomic<int> g_verdicts{0};

// Gives the first ticket its verdict, then holds the pass inside the second until an
// abort is asked for: the user's question comes while the pass runs, however fast or
// loaded the machine is.
bool VerdictHeldUntilAbort(const TFilters_Structure&, std::span<const int>)
{
    if (g_verdicts.fetch_add(1) > 0)
        while (!g_FilteringAbort.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

TEST_F(FilteringRun, TheDialogAbortsOnlyWhenConfirmedAndKeepsEveryTicket)
{
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "1k2k3k4k5k6kyw";
    folder.Write(QStringLiteral("Data/Tickets.Txt"), bytes);
    TfrmMaim* w = program.Start();
    TFilters_Structure odd;
    odd.Tag = 1;
    odd.Caption = QStringLiteral("Odd");
    FilteringInputs inputs;
    inputs.LogicalConditionText = QStringLiteral("AND");
    inputs.Filters = {odd};
    inputs.TicketsFile = g_TicketsFile;
    inputs.DatabasePath = folder.File(QStringLiteral("Data/Corvandrel_data.mdb"));
    inputs.Hooks.Verdict = &VerdictHeldUntilAbort;
    g_verdicts = 0;
    TfilteringForm dialog(w, inputs);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filtering..."));
    EXPECT_EQ(dialog.LabelCaption->text(), QStringLiteral("Please wait..."));

    program.Prompts().QueueButton(Prompter::No);
    program.Prompts().QueueButton(Prompter::Yes);
    bool openAfterNo = false;
    // Once the first ticket is judged, the user asks to abort twice.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (g_verdicts.load() < 2)
            return;
        look.stop();
        dialog.BitBtnBuild->click(); // answered No: the pass goes on
        openAfterNo = dialog.isVisible() && !dialog.Worker()->Done.load();
        dialog.BitBtnBuild->click(); // answered Yes
    });
    look.start(10);
    dialog.exec();

    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(program.Prompts().Log().size(), 2u);
    EXPECT_EQ(program.Prompts().Log()[0].text, QStringLiteral("Abort filtering\uFF1F"));
    EXPECT_EQ(program.Prompts().Log()[0].caption, QStringLiteral("Tip\uFF01"));
    // Enter must not abort a long pass by accident.
    EXPECT_EQ(program.Prompts().Log()[0].buttons, Prompter::Yes | Prompter::No | Prompter::DefaultNo);
    ASSERT_TRUE(dialog.Worker()->Done.load());
    EXPECT_TRUE(dialog.Worker()->Outcome().Aborted);
    // The ticket judged before the question and the one the pass was in when it came.
    const int judged = dialog.Worker()->Outcome().TicketsRead;
    EXPECT_EQ(judged, 2);
    // Every ticket is still there: the judged ones passed, the rest keep their old mark.
    const QByteArray after = folder.Read(QStringLiteral("Data/Tickets.Txt"));
    EXPECT_EQ(after.count('w'), 20000);
    EXPECT_EQ(after.count("kt"), judged);
    EXPECT_EQ(after.count('p'), 200);
}

} // namespace

TEST_F(FilteringRun, GridsShowOnlyTickNameConditionAndPositionsAfterEveryReload)
{
    TfrmMaim* w = StartWithTickets(MakeTickets(10));
    const QStringList shown = {QStringLiteral("ID"), QStringLiteral("Checked"),
                               QStringLiteral("Condition_Caption"), QStringLiteral("Condition"),
                               QStringLiteral("IncludePos")};
    const auto visible = [](TDBGridEh* grid) {
        QStringList names;
        for (int c = 0; c < DataMod->QueFilters->FieldCount(); ++c)
            if (!grid->isColumnHidden(c))
                names << DataMod->QueFilters->FieldNames().at(c);
        return names;
    };
    EXPECT_EQ(visible(w->DBGridEhFBase), shown);
    // Switching pages reopens the query; the layout must survive the reload.
    w->RzPageControl2->setCurrentIndex(1);
    EXPECT_EQ(visible(w->DBGridEhAdv1), shown);
    w->RzPageControl2->setCurrentIndex(0);
    EXPECT_EQ(visible(w->DBGridEhFBase), shown);
}

TEST_F(FilteringRun, TheDeleteTaggedCommandsDropOnlyTheFilteredOutTickets)
{
    // Ticket 2 and ticket 4 are marked filtered out.
    TfrmMaim* w = StartWithTickets("1k2k3k4ktw5k6k7k8kyw9k0k1k2ktw3k4k5k6kywp");
    auto* button = w->findChild<TRzBitBtn*>(QStringLiteral("RzBitBtn14"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), QByteArray("1k2k3k4ktw9k0k1k2ktwp"));
    EXPECT_EQ(g_TicketCount, 2);
    EXPECT_EQ(DataMod->QueTickets->RecordCount(), 2);
    // Nothing tagged is left: the menu item keeps every ticket.
    w->DeleteTagX1->trigger();
    EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets.Txt")), QByteArray("1k2k3k4ktw9k0k1k2ktwp"));
}
