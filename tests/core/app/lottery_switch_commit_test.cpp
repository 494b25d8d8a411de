#include "app/data_module.h"
#include "app/lottery_switch.h"
#include "app/program_changes.h"
#include "app/tickets_by_width.h"
#include "change/file_change_set.h"
#include "change/file_replacement.h"
#include "change/saves_record.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/power_cut.h"
#include "support/small_file_system.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

const QByteArray kNewIni = "[PlayLottery]\r\nLotteryName=Sample Pick-3\r\nFrom=9\r\nMatch=3\r\nBouns=0\r\n"
                           "LotteryFile=Sample_Pick-3.dat\r\n";

// The working filters as "ID:IncludePos:Remark" lines, read through a connection of
// the test's own.
QStringList WorkingFilters(const QString& appFolder)
{
    const QString name = QStringLiteral("switch-test-read");
    QStringList rows;
    {
        OpenSqliteConnection(name, appFolder + QStringLiteral("Data/Corvandrel_data.mdb"));
        Query q(name);
        q.SetSQL(QStringLiteral("select ID, IncludePos, Remark from Filters order by ID"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            rows << q.Field(0) + QLatin1Char(':') + q.Field(1) + QLatin1Char(':') + q.Field(2);
    }
    CloseSqliteConnection(name);
    return rows;
}

// The shared results: CheckWinning's rows and the lottery they belong to.
QString Results(const QString& appFolder)
{
    const QString name = QStringLiteral("switch-test-results");
    QString text;
    {
        OpenSqliteConnection(name, appFolder + QStringLiteral("Data/Corvandrel_data.mdb"));
        Query q(name);
        q.SetSQL(QStringLiteral("select (select count(*) from CheckWinning), "
                                "(select value from meta where key='results_lottery')"));
        q.Open();
        text = q.Field(0) + QLatin1Char(':') + q.Field(1);
    }
    CloseSqliteConnection(name);
    return text;
}

// Gives every working row of the program folder the positions "1 2 3 4" and a remark.
void MarkWorkingFilters(const QString& appFolder, const QString& remark)
{
    const QString name = QStringLiteral("switch-test-write");
    {
        OpenSqliteConnection(name, appFolder + QStringLiteral("Data/Corvandrel_data.mdb"));
        Query q(name);
        q.SetSQL(QStringLiteral("update Filters set IncludePos='1 2 3 4', Remark=?"));
        q.SetParams({remark});
        q.ExecSQL();
    }
    CloseSqliteConnection(name);
}

// The chosen Pick-3 lottery's own set: the working filters with another remark.
void MakeChosenSet(const QString& appFolder)
{
    MarkWorkingFilters(appFolder, QStringLiteral("Pick-3 set"));
    QDir(appFolder).mkpath(QStringLiteral("Sample Pick-3"));
    QFile::copy(appFolder + QStringLiteral("Data/Corvandrel_data.mdb"),
                appFolder + QStringLiteral("Sample Pick-3/Filters_Data.mdb"));
    MarkWorkingFilters(appFolder, QStringLiteral("Pick-4 working"));
    // The current lottery's results of a winnings check.
    const QString name = QStringLiteral("switch-test-write");
    {
        OpenSqliteConnection(name, appFolder + QStringLiteral("Data/Corvandrel_data.mdb"));
        Query q(name);
        q.SetSQL(
            QStringLiteral("insert into CheckWinning (Win_No, Ticket_No, Ticket) values ('1', '2', '1234')"));
        q.ExecSQL();
        q.SetSQL(QStringLiteral(
            "insert or replace into meta (key, value) values ('results_lottery', 'Sample Pick-4')"));
        q.ExecSQL();
    }
    CloseSqliteConnection(name);
}

// The Pick-4 lottery's tickets in the tickets file, and the tickets Pick-3 left aside.
const QByteArray kFourWide = "1k2k3k4ktw5k6k7k8kywp";
const QByteArray kThreeWide = "1k2k3ktwp";
const QStringList kTicketFiles = {
    QStringLiteral("Data/Tickets.Txt"), QStringLiteral("Data/Tickets_Pick-3.Txt"),
    QStringLiteral("Data/Tickets_Pick-4.Txt"), QStringLiteral("Data/Tickets_Pick-4 (2).Txt")};

// Which of the files of tickets there are before the switch: the Pick-4 game's in the
// tickets file and Pick-3's aside (the tickets file's name is then freed by one move and
// taken by the next), only one of them (one move), or besides those Pick-4 tickets aside
// too, as a folder of an earlier version can hold (they are kept under a free name, and
// the files change places by copies).
// Under the sanitizers, whose every state is several times slower, the tests that run each
// layout leave out those of a single move: each is a part of the chain, and a move alone
// has its own tests.
struct TicketsLayout
{
    const char* what;
    bool current, aside, leftAside;
    bool single; // one file moves
};
const TicketsLayout kLayouts[] = {
    {"tickets of both widths", true, true, false, false},
    {"only the tickets of the game left", true, false, false, true},
    {"only the tickets of the game chosen", false, true, false, true},
    {"tickets of both widths and the game left's aside too", true, true, true, false},
};
const QByteArray kLeftAside = "9k9k9k9ktwp";

void WriteTickets(const TempProgramFolder& folder, const TicketsLayout& layout = kLayouts[0])
{
    for (const QString& name : kTicketFiles)
        QFile::remove(folder.File(name));
    if (layout.current)
        folder.Write(kTicketFiles[0], kFourWide);
    if (layout.aside)
        folder.Write(kTicketFiles[1], kThreeWide);
    if (layout.leftAside)
        folder.Write(kTicketFiles[2], kLeftAside);
}

// The files of tickets there are, by name.
void AddTickets(change_points::State& state, const QString& appFolder)
{
    for (const QString& name : kTicketFiles) {
        QFile f(appFolder + name);
        if (f.open(QIODevice::ReadOnly))
            state.files[name] = f.readAll();
    }
}

LotterySwitch ToPick3(const QString& appFolder, ChangeFiles& files = SystemChangeFiles())
{
    return {appFolder, QStringLiteral("Sample Pick-3"),
            kNewIni,   appFolder + QStringLiteral("Sample Pick-3/Filters_Data.mdb"),
            4,         3,
            &files};
}

// The switch cut short at every point, by a kill (the next start then finishes or undoes
// it) and by a failure: the program finds the whole old lottery with its working filters,
// or the whole new one with the chosen set fitted to its game, never one with the
// other's filters.
TEST(LotterySwitchCommit, ACutAtAnyPointLeavesTheOldLotteryOrTheWholeNewOne)
{
    using namespace change_points;
    TempProgramFolder folder;
    const QString app = folder.Path();
    MakeChosenSet(app);
    const QByteArray ini = folder.Read(QStringLiteral("Lottery_Set.ini"));
    const QByteArray mainDb = folder.Read(QStringLiteral("Data/Corvandrel_data.mdb"));
    const char* const expectedPoints[] = {
        "staged Filters_Data.mdb, journal, kept Tickets_Pick-4.Txt, kept Tickets.Txt, kept Lottery_Set.ini, "
        "second name Tickets.Txt, second name Tickets_Pick-3.Txt, prepared Lottery_Set.ini, ready, moved "
        "Tickets_Pick-4.Txt, moved Tickets.Txt, renamed Lottery_Set.ini, closing step, done, tidied",
        "staged Filters_Data.mdb, journal, kept Tickets_Pick-4.Txt, kept Lottery_Set.ini, second name "
        "Tickets.Txt, prepared Lottery_Set.ini, ready, moved Tickets_Pick-4.Txt, renamed Lottery_Set.ini, "
        "closing step, done, tidied",
        "staged Filters_Data.mdb, journal, kept Tickets.Txt, kept Lottery_Set.ini, second name "
        "Tickets_Pick-3.Txt, prepared Lottery_Set.ini, ready, moved Tickets.Txt, renamed Lottery_Set.ini, "
        "closing step, done, tidied",
        "staged Filters_Data.mdb, journal, kept Tickets_Pick-4 (2).Txt, kept Tickets_Pick-4.Txt, kept "
        "Tickets.Txt, kept Tickets_Pick-3.Txt, kept Lottery_Set.ini, prepared Tickets_Pick-4 (2).Txt, "
        "prepared "
        "Tickets_Pick-4.Txt, prepared Tickets.Txt, prepared Lottery_Set.ini, ready, renamed Tickets_Pick-4 "
        "(2).Txt, renamed Tickets_Pick-4.Txt, renamed Tickets.Txt, removed Tickets_Pick-3.Txt, renamed "
        "Lottery_Set.ini, closing step, done, tidied",
    };

    for (std::size_t l = 0; l < std::size(kLayouts); ++l) {
        const TicketsLayout& layout = kLayouts[l];
        if (power_cut::kUnderSanitizers && layout.single)
            continue;
        SCOPED_TRACE(layout.what);
        TestChangeFiles changeFiles;
        Cuts cuts;
        cuts.reset = [&] {
            folder.Write(QStringLiteral("Lottery_Set.ini"), ini);
            folder.Write(QStringLiteral("Data/Corvandrel_data.mdb"), mainDb);
            WriteTickets(folder, layout);
            QFile::remove(app + kProgramJournalName);
        };
        cuts.change = [&] {
            TDataMod data;
            data.DataModuleCreate(app);
            CommitLotterySwitch(data, ToPick3(app, changeFiles));
        };
        cuts.now = [&] {
            State state;
            state.files[QStringLiteral("Lottery_Set.ini")] = folder.Read(QStringLiteral("Lottery_Set.ini"));
            AddTickets(state, app);
            state.filters = WorkingFilters(app) << Results(app);
            return state;
        };
        cuts.nextStart = [&] { TidyProgramFolderAtStart(app, changeFiles); };
        cuts.journal = app + kProgramJournalName;
        cuts.folders = {app};
        cuts.files = &changeFiles;
        for (const Disk disk : {Disk::Plain, Disk::NoHardLinks, Disk::NewInodes}) {
            SCOPED_TRACE(DiskName(disk));
            cuts.disk = disk;
            const QStringList points = CutAtEveryPoint(cuts);
            EXPECT_EQ(points.join(", ").toStdString(), expectedPoints[l]);
        }

        cuts.reset();
        cuts.change();
        EXPECT_EQ(folder.Read(QStringLiteral("Lottery_Set.ini")), WithTicketsWidth(kNewIni, 3));
        EXPECT_TRUE(
            folder.Read(QStringLiteral("Lottery_Set.ini")).endsWith("[TicketsFile]\r\nPositions=3\r\n"));
        // Pick-3 works on the tickets it left; Pick-4's wait for it.
        EXPECT_EQ(QFileInfo::exists(folder.File(kTicketFiles[0])), layout.aside);
        if (layout.aside) {
            EXPECT_EQ(folder.Read(kTicketFiles[0]), kThreeWide);
        }
        EXPECT_EQ(QFileInfo::exists(folder.File(kTicketFiles[2])), layout.current);
        if (layout.current) {
            EXPECT_EQ(folder.Read(kTicketFiles[2]), kFourWide);
        }
        EXPECT_FALSE(QFileInfo::exists(folder.File(kTicketFiles[1])));
        EXPECT_EQ(QFileInfo::exists(folder.File(kTicketFiles[3])), layout.leftAside);
        if (layout.leftAside) {
            EXPECT_EQ(folder.Read(kTicketFiles[3]), kLeftAside);
        }
        EXPECT_EQ(Results(app), QStringLiteral("0:Sample Pick-3")); // the old lottery's results go with it
        for (const QString& row : WorkingFilters(app))
            EXPECT_TRUE(row.endsWith(QStringLiteral(":1 2 3:Pick-3 set"))) << row.toStdString();
        QDirIterator left(app, {QStringLiteral("*trellis*")}, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
        EXPECT_FALSE(left.hasNext()) << left.next().toStdString();
    }
}

// The switch to Pick-3 as a power-cut test runs it: reset, the command, the start, and
// the state (the lottery choice, the working filters and the results, and with tickets
// the files of tickets, which change places), through files.
power_cut::Command SwitchUnderPowerCut(TempProgramFolder& folder, TestChangeFiles& files,
                                       const TicketsLayout* layout = &kLayouts[0])
{
    const QString app = folder.Path();
    MakeChosenSet(app);
    const QByteArray ini = folder.Read(QStringLiteral("Lottery_Set.ini"));
    const QByteArray mainDb = folder.Read(QStringLiteral("Data/Corvandrel_data.mdb"));
    return {{app},
            [&folder, app, ini, mainDb, layout] {
                folder.Write(QStringLiteral("Lottery_Set.ini"), ini);
                folder.Write(QStringLiteral("Data/Corvandrel_data.mdb"), mainDb);
                if (layout)
                    WriteTickets(folder, *layout);
            },
            [app, &files] {
                TDataMod data;
                data.DataModuleCreate(app);
                CommitLotterySwitch(data, ToPick3(app, files));
            },
            [app, &files] { TidyProgramFolderAtStart(app, files); },
            [&folder, app] {
                change_points::State state;
                state.files[QStringLiteral("Lottery_Set.ini")] =
                    folder.Read(QStringLiteral("Lottery_Set.ini"));
                AddTickets(state, app);
                state.filters = change_points::FiltersRows(app + QStringLiteral("Data/Corvandrel_data.mdb"))
                                << Results(app);
                return state;
            },
            kProgramJournalName,
            &files};
}

// A power cut at any point of the switch: every state the disk can be left in starts
// into the old lottery with its working filters and results, or the whole new one, with
// no scratch file or journal left, and nothing stays unsynced.
TEST(LotterySwitchCommit, APowerCutAtAnyPointLeavesTheOldLotteryOrTheWholeNewOne)
{
    // Every layout on a disk with hard links; the one whose tickets both move, on one
    // without them too (kept copies and second names are then copies, which a cut can
    // leave half written).
    std::vector<std::pair<const TicketsLayout*, bool>> cases;
    for (const TicketsLayout& layout : kLayouts)
        if (!power_cut::kUnderSanitizers || !layout.single)
            cases.emplace_back(&layout, true);
    cases.emplace_back(&kLayouts[0], false);
    for (const auto& [layout, byLink] : cases) {
        SCOPED_TRACE(layout->what);
        SCOPED_TRACE(byLink ? "kept copies by hard link" : "kept copies by copy");
        TempProgramFolder folder;
        TestChangeFiles changeFiles;
        changeFiles.keptCopiesByLink = byLink;
        const power_cut::Outcome o =
            power_cut::CutPowerEverywhere(SwitchUnderPowerCut(folder, changeFiles, layout));
        power_cut::ExpectWholeAfterEveryPowerCut(o);
        SetSavesRecord(QString());
    }
}

// Every sync of the program's in a switch is one a power cut needs: made a no-op in
// turn, each leaves some state failing or something unsynced. SQLite's syncs of the
// main database and its journal are listed, and are SQLite's to judge. Audited for a
// switch of a single width, and for those that move the tickets by name: there SQLite's
// own sync of "Data", the folder of the main database, at the closing step's commit makes
// the change's sync of it after the last rename one no state needs.
TEST(LotterySwitchCommit, EverySyncOfTheSwitchIsNeededByAPowerCut)
{
    const struct
    {
        const TicketsLayout* layout;
        QStringList coveredBySqlite;
    } cases[] = {
        {nullptr, {}},
        {&kLayouts[0],
         {QStringLiteral("Data/ (folder), after \"renamed Lottery_Set.ini\" and the rename of "
                         "Lottery_Set.ini.trellis-save-?????? over Lottery_Set.ini")}},
        {&kLayouts[1],
         {QStringLiteral("Data/ (folder), after \"renamed Lottery_Set.ini\" and the rename of "
                         "Lottery_Set.ini.trellis-save-?????? over Lottery_Set.ini")}},
    };
    for (const auto& c : cases) {
        if (power_cut::kUnderSanitizers && c.layout && c.layout->single)
            continue;
        SCOPED_TRACE(c.layout ? c.layout->what : "no tickets");
        TempProgramFolder folder;
        TestChangeFiles changeFiles;
        const power_cut::SyncAudit audit =
            power_cut::AuditSyncs(SwitchUnderPowerCut(folder, changeFiles, c.layout), {QString()});
        power_cut::ExpectEverySyncOfTheProgramNeeded(audit, c.coveredBySqlite);
        SetSavesRecord(QString());
    }
}

// The closing step of a switch fails while it copies the filters (the main database
// refuses their rows): it is one transaction, so the old lottery's results, their owner
// and the working filters all stay.
TEST(LotterySwitchCommit, AClosingStepThatFailsChangesNothing)
{
    TempProgramFolder folder;
    const QString app = folder.Path();
    MakeChosenSet(app);
    const QString name = QStringLiteral("switch-test-trigger");
    {
        OpenSqliteConnection(name, app + QStringLiteral("Data/Corvandrel_data.mdb"));
        Query q(name);
        q.SetSQL(QStringLiteral("create trigger refuse before insert on Filters begin "
                                "select raise(abort, 'refused'); end"));
        q.ExecSQL();
    }
    CloseSqliteConnection(name);
    const QStringList before = WorkingFilters(app) << Results(app);
    ASSERT_EQ(before.last(), QStringLiteral("1:Sample Pick-4"));

    const ChangeSteps steps = ProgramChangeSteps(app);
    EXPECT_ANY_THROW(steps.run(kLoadFiltersStep, app + QStringLiteral("Sample Pick-3/Filters_Data.mdb"),
                               {QStringLiteral("Sample Pick-3")}, QByteArray(32, 'a')));
    EXPECT_FALSE(steps.committed(kLoadFiltersStep, QByteArray(32, 'a')));
    EXPECT_EQ(WorkingFilters(app) << Results(app), before);
}

// With the disk full, the switch raises naming the file and the reason and leaves the
// old lottery and its working filters as they were.
TEST(LotterySwitchCommit, AFullDiskLeavesTheOldLottery)
{
    SmallFileSystem disk(2048);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.Problem().toStdString();
    const TempProgramFolder installed;
    QDirIterator it(installed.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        disk.Write(QDir(installed.Path()).relativeFilePath(path),
                   installed.Read(QDir(installed.Path()).relativeFilePath(path)));
    }
    MakeChosenSet(disk.Path());
    disk.Write(kTicketFiles[0], kFourWide);
    disk.Write(kTicketFiles[1], kThreeWide);
    const QByteArray ini = disk.Read(QStringLiteral("Lottery_Set.ini"));
    const QStringList filters = WorkingFilters(disk.Path()) << Results(disk.Path());
    disk.Fill();

    TDataMod data;
    data.DataModuleCreate(disk.Path());
    try {
        CommitLotterySwitch(data, ToPick3(disk.Path()));
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(disk.Path())) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("No space left on device"))) << e.what();
    }
    EXPECT_EQ(disk.Read(QStringLiteral("Lottery_Set.ini")), ini);
    EXPECT_EQ(disk.Read(kTicketFiles[0]), kFourWide);
    EXPECT_EQ(disk.Read(kTicketFiles[1]), kThreeWide);
    EXPECT_FALSE(QFileInfo::exists(disk.File(kTicketFiles[2])));
    EXPECT_EQ(WorkingFilters(disk.Path()) << Results(disk.Path()), filters);
    EXPECT_FALSE(QFileInfo::exists(disk.File(kProgramJournalName)));
}

// The chosen lottery's state file is there but cannot be read: the switch is refused
// with the file and the system's reason before anything changes, so the old lottery
// stays wholly current. Its absence is no error (the other tests switch without one).
TEST(LotterySwitchCommit, AChosenLotteryWhoseStateFileCannotBeReadIsRefused)
{
    const struct
    {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* reason;
    } cases[] = {
        {"a named pipe",
         [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; },
         "Not a regular file"},
        {"a folder", [](const QString& path) { return QDir().mkpath(path); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder folder;
        const QString app = folder.Path();
        MakeChosenSet(app);
        const QString state = app + QStringLiteral("Sample Pick-3/Current_Set.ini");
        ASSERT_TRUE(c.make(state));
        const QByteArray ini = folder.Read(QStringLiteral("Lottery_Set.ini"));
        const QStringList before = WorkingFilters(app) << Results(app);
        {
            TDataMod data;
            data.DataModuleCreate(app);
            try {
                CommitLotterySwitch(data, ToPick3(app));
                ADD_FAILURE() << "no error";
            } catch (const EFileError& e) {
                EXPECT_EQ(e.Message().toStdString(), QStringLiteral("Cannot read file: %1\n%2")
                                                         .arg(state, QLatin1String(c.reason))
                                                         .toStdString());
            }
        }
        EXPECT_EQ(folder.Read(QStringLiteral("Lottery_Set.ini")), ini);
        EXPECT_EQ(WorkingFilters(app) << Results(app), before);
        EXPECT_FALSE(QFileInfo::exists(app + kProgramJournalName));
        QDirIterator left(app, {QStringLiteral("*trellis*")}, QDir::Files | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        EXPECT_FALSE(left.hasNext()) << left.next().toStdString();
    }
}

} // namespace
