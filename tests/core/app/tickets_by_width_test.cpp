#include "app/data_module.h"
#include "app/lottery_settings.h"
#include "app/lottery_switch.h"
#include "app/program_changes.h"
#include "app/tickets_by_width.h"
#include "change/saves_record.h"
#include "platform/errors.h"
#include "support/change_points.h"
#include "support/core_fixture.h"
#include "support/test_change_files.h"
#include "tickets/tickets_width.h"

#include <gtest/gtest.h>
#include <optional>
#include <QFile>
#include <QFileInfo>

namespace {

// Ticket files of each width (plain digits, one tagged), and one of bonus numbers.
const QByteArray kFourWide = "1k2k3k4ktw5k6k7k8kyw9k0k1k2ktwp";
const QByteArray kThreeWide = "1k2k3ktw4k5k6kywp";
const QByteArray kBonus = "01k02k03k12ktw04k05k06k07ktwp";

QByteArray IniFor(const QString& name, int match)
{
    QString file = name;
    file.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral(
               "[PlayLottery]\r\nLotteryName=%1\r\nFrom=9\r\nMatch=%2\r\nBouns=0\r\nLotteryFile=%3.dat\r\n")
        .arg(name)
        .arg(match)
        .arg(file)
        .toUtf8();
}

// A program folder and its files of tickets: the tickets file and the two kept aside.
class TicketsByWidthTest : public ::testing::Test
{
protected:
    void TearDown() override { SetSavesRecord(QString()); }

    // The tickets file and those kept for 3 and 4 positions; nullopt for a missing one.
    using Files = std::array<std::optional<QByteArray>, 3>;
    Files Tickets() const
    {
        Files files;
        const QString names[] = {QStringLiteral("Data/Tickets.Txt"),
                                 QStringLiteral("Data/Tickets_Pick-3.Txt"),
                                 QStringLiteral("Data/Tickets_Pick-4.Txt")};
        for (int i = 0; i < 3; ++i)
            if (QFileInfo::exists(folder.File(names[i])))
                files[i] = folder.Read(names[i]);
        return files;
    }
    void SwitchTo(const QString& name, int match)
    {
        TDataMod data;
        data.DataModuleCreate(folder.Path());
        const int before = TicketsFileWidth(ReadChosenLottery(folder.Path()));
        (void)CommitLotterySwitch(data, {folder.Path(), name, IniFor(name, match), QString(), before, match});
        EXPECT_EQ(ReadChosenLottery(folder.Path()).ticketsPositions, match);
    }

    TempProgramFolder folder;
};

// Games of one width share the tickets; a game of the other width finds its own (none on
// its first visit), and each width's tickets come back byte for byte, tags and all.
TEST_F(TicketsByWidthTest, EachWidthKeepsItsOwnTicketsAcrossSwitches)
{
    ASSERT_EQ(ReadChosenLottery(folder.Path()).match, 4); // the installed Sample Pick-4
    folder.Write(QStringLiteral("Data/Tickets.Txt"), kFourWide);

    SwitchTo(QStringLiteral("Arkansas Cash 4 Midday"), 4);
    EXPECT_EQ(Tickets(), (Files{kFourWide, std::nullopt, std::nullopt})) << "4 -> 4: shared";

    SwitchTo(QStringLiteral("Sample Pick-3"), 3);
    EXPECT_EQ(Tickets(), (Files{std::nullopt, std::nullopt, kFourWide})) << "first visit of 3: none";
    folder.Write(QStringLiteral("Data/Tickets.Txt"), kThreeWide);

    SwitchTo(QStringLiteral("Arizona Pick 3"), 3);
    EXPECT_EQ(Tickets(), (Files{kThreeWide, std::nullopt, kFourWide})) << "3 -> 3: shared";

    SwitchTo(QStringLiteral("Sample Pick-4"), 4);
    EXPECT_EQ(Tickets(), (Files{kFourWide, kThreeWide, std::nullopt})) << "back to 4";
    // A width left without tickets comes back without them.
    QFile::remove(folder.File(QStringLiteral("Data/Tickets.Txt")));
    SwitchTo(QStringLiteral("Sample Pick-3"), 3);
    EXPECT_EQ(Tickets(), (Files{kThreeWide, std::nullopt, std::nullopt}));
    SwitchTo(QStringLiteral("Sample Pick-4"), 4);
    EXPECT_EQ(Tickets(), (Files{std::nullopt, kThreeWide, std::nullopt}));
}

// What a start finds and leaves: a folder of an earlier version has no record, and its
// tickets' own width decides; a record that differs from the chosen game (an edited
// "Lottery_Set.ini") is honoured as a switch would; a file already kept is never written
// over.
TEST_F(TicketsByWidthTest, AStartGivesTheChosenGameTicketsOfItsWidthAndLosesNone)
{
    constexpr std::nullopt_t none = std::nullopt;
    const QByteArray kOlder = "an older file of that name";
    const struct
    {
        const char* name;
        int match;
        int recorded; // 0: no record
        Files before, after;
        bool told;
        QByteArray elsewhere = QByteArray(); // kept under a free name
    } cases[] = {
        {"no record, four-wide tickets in a Pick-3 game",
         3,
         0,
         {kFourWide, none, none},
         {none, none, kFourWide},
         true},
        {"no record, tickets of the game's width",
         4,
         0,
         {kFourWide, none, none},
         {kFourWide, none, none},
         false},
        {"no record, three-wide tickets in a Pick-4 game",
         4,
         0,
         {kThreeWide, none, none},
         {none, kThreeWide, none},
         true},
        {"no record, bonus tickets say nothing", 3, 0, {kBonus, none, none}, {kBonus, none, none}, false},
        {"no record, no tickets", 3, 0, {none, none, none}, {none, none, none}, false},
        {"no record, the other width already kept",
         3,
         0,
         {kFourWide, none, kOlder},
         {none, none, kFourWide},
         true,
         kOlder},
        {"recorded 4, Pick-3 chosen by hand",
         3,
         4,
         {kFourWide, kThreeWide, none},
         {kThreeWide, none, kFourWide},
         false},
        {"recorded as chosen", 3, 3, {kFourWide, none, none}, {kFourWide, none, none}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder fresh;
        folder = std::move(fresh);
        QByteArray ini = IniFor(QStringLiteral("Sample Pick-%1").arg(c.match), c.match);
        if (c.recorded)
            ini += QStringLiteral("[TicketsFile]\r\nPositions=%1\r\n").arg(c.recorded).toLatin1();
        folder.Write(QStringLiteral("Lottery_Set.ini"), ini);
        const QString names[] = {QStringLiteral("Data/Tickets.Txt"),
                                 QStringLiteral("Data/Tickets_Pick-3.Txt"),
                                 QStringLiteral("Data/Tickets_Pick-4.Txt")};
        for (int i = 0; i < 3; ++i)
            if (c.before[i])
                folder.Write(names[i], *c.before[i]);

        const QString note = KeepTicketsOfTheChosenWidth(folder.Path());
        EXPECT_EQ(Tickets(), c.after);
        EXPECT_EQ(!note.isEmpty(), c.told) << note.toStdString();
        if (c.told) {
            EXPECT_TRUE(note.contains(QStringLiteral("Tickets_Pick-"))) << note.toStdString();
        }
        const QString free = folder.File(QStringLiteral("Data/Tickets_Pick-4 (2).Txt"));
        EXPECT_EQ(QFileInfo::exists(free), !c.elsewhere.isEmpty());
        if (!c.elsewhere.isEmpty()) {
            EXPECT_EQ(folder.Read(QStringLiteral("Data/Tickets_Pick-4 (2).Txt")), c.elsewhere);
        }
        const ChosenLottery now = ReadChosenLottery(folder.Path());
        EXPECT_EQ(now.ticketsPositions, c.match);
        EXPECT_EQ(now.name, QStringLiteral("Sample Pick-%1").arg(c.match));
        // The next start finds everything settled and changes nothing.
        const QByteArray settled = folder.Read(QStringLiteral("Lottery_Set.ini"));
        EXPECT_TRUE(KeepTicketsOfTheChosenWidth(folder.Path()).isEmpty());
        EXPECT_EQ(Tickets(), c.after);
        EXPECT_EQ(folder.Read(QStringLiteral("Lottery_Set.ini")), settled);
    }
}

// The start's keeping aside cut short at any point, by a kill or a failure: the next
// start finds the tickets where they were and no record, or kept aside and recorded.
TEST_F(TicketsByWidthTest, AStartCutShortKeepsTheTicketsWhereTheyWereOrWholeAside)
{
    using namespace change_points;
    const QByteArray ini = IniFor(QStringLiteral("Sample Pick-3"), 3);
    TestChangeFiles changeFiles;
    Cuts cuts;
    cuts.reset = [&] {
        folder.Write(QStringLiteral("Lottery_Set.ini"), ini);
        folder.Write(QStringLiteral("Data/Tickets.Txt"), kFourWide);
        QFile::remove(folder.File(QStringLiteral("Data/Tickets_Pick-4.Txt")));
    };
    cuts.change = [&] { KeepTicketsOfTheChosenWidth(folder.Path(), changeFiles); };
    cuts.now = [&] {
        State state;
        state.files[QStringLiteral("Lottery_Set.ini")] = folder.Read(QStringLiteral("Lottery_Set.ini"));
        const Files files = Tickets();
        for (int i = 0; i < 3; ++i)
            if (files[i])
                state.files[QString::number(i)] = *files[i];
        return state;
    };
    cuts.nextStart = [&] { TidyProgramFolderAtStart(folder.Path(), changeFiles); };
    cuts.journal = ProgramChangeJournal(folder.Path());
    cuts.folders = {folder.Path()};
    cuts.files = &changeFiles;
    EXPECT_EQ(CutAtEveryPoint(cuts).join(", ").toStdString(),
              "journal, kept Tickets_Pick-4.Txt, kept Lottery_Set.ini, second name Tickets.Txt, prepared "
              "Lottery_Set.ini, ready, moved Tickets_Pick-4.Txt, renamed Lottery_Set.ini, done, tidied");
}

// A "Lottery_Set.ini" the program cannot use is the lottery load's to report: the start
// leaves it and the tickets alone.
TEST_F(TicketsByWidthTest, AStartLeavesASettingsFileItCannotUseAsItIs)
{
    const QByteArray ini = "[PlayLottery]\r\nLotteryName=../x\r\nMatch=3\r\n";
    folder.Write(QStringLiteral("Lottery_Set.ini"), ini);
    folder.Write(QStringLiteral("Data/Tickets.Txt"), kFourWide);
    EXPECT_TRUE(KeepTicketsOfTheChosenWidth(folder.Path()).isEmpty());
    EXPECT_EQ(folder.Read(QStringLiteral("Lottery_Set.ini")), ini);
    EXPECT_EQ(Tickets(), (Files{kFourWide, std::nullopt, std::nullopt}));
}

TEST(TicketsWidth, OnlyTicketsOfSingleDigitsTellTheirWidth)
{
    const struct
    {
        const char* bytes;
        int width;
    } files[] = {
        {"", 0},
        {"1k2k3ktwp", 3},
        {"1k2k3k4kywp", 4},
        {"1k2k3ktw1k2k3k4ktwp", 0},     // mixed
        {"01k02k03k12ktwp", 0},         // bonus numbers
        {"1k2k3ktw01k02k03k12ktwp", 3}, // the bonus ticket says nothing
        {"1k2ktwp", 0},                 // no game of two
        {"tw1k2k3k4k5ktwp", 0},         // an empty ticket says nothing; five is no game
        {"1 2 3 4 tw", 0},              // no writer uses blanks: only the writers' form tells
    };
    for (const auto& f : files)
        EXPECT_EQ(TicketsWidthOfBytes(f.bytes), f.width) << f.bytes;

    const struct
    {
        QStringList lines;
        int width;
    } lists[] = {
        {{"1 2 3", "456", " 7 8 9 "}, 3},
        {{"1234", "", "5 6 7 8"}, 4},
        {{"123", "1234"}, 0},
        {{"12 34 5"}, 0}, // five numbers
        {{"a1 2 3", "x"}, 0},
    };
    for (const auto& l : lists)
        EXPECT_EQ(TicketsWidthOfLines(l.lines), l.width) << l.lines.join('|').toStdString();
}

TEST(TicketsWidth, TicketsOfAnotherWidthAreRefusedNamingBoth)
{
    EXPECT_NO_THROW(RequireTicketsOfWidth(QStringLiteral("a.Tck"), 0, 3, QStringLiteral("L")));
    EXPECT_NO_THROW(RequireTicketsOfWidth(QStringLiteral("a.Tck"), 3, 3, QStringLiteral("L")));
    try {
        RequireTicketsOfWidth(QStringLiteral("/x/a.Tck"), 4, 3, QStringLiteral("Sample Pick-3"));
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The tickets of /x/a.Tck are of a game of 4 numbers, and the "
                                              "lottery Sample Pick-3 plays 3 numbers: they are not used. "
                                              "Choose a lottery of 4 numbers to use them."));
    }
}

} // namespace
