/*
 * Exercises ticket rewrites and name helpers against files in a temporary program folder: drawings
 * history turned into tickets, bonus numbers added by combination or by random draws, tickets
 * exported in four line formats, and the naming of export and project files. The fixture routes
 * each bonus rewrite through Tickets.Txt with tmp.Txt as its scratch file. ScriptedRandom stands
 * in for the random source so the draws are predictable. Several cases check that an empty or
 * missing tickets file leaves Tickets.Txt untouched and is never replaced by what an older tmp.Txt
 * holds.
 */
#include "platform/errors.h"
#include "platform/random_source.h"
#include "support/core_fixture.h"
#include "tickets/bonus_numbers.h"
#include "tickets/drawings_as_tickets.h"
#include "tickets/projects.h"
#include "tickets/ticket_export_formats.h"
#include "tickets/tickets_file.h"

#include <deque>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Hands out the scripted values, then zeros.
class ScriptedRandom final : public RandomSource
{
public:
    explicit ScriptedRandom(std::deque<int> values) : m_values(std::move(values)) {}
    // Returns the scripted values in order and 0 once they run out, so a test scripts only the
    // draws it needs.
    int Next() override
    {
        if (m_values.empty())
            return 0;
        const int v = m_values.front();
        m_values.pop_front();
        return v;
    }

private:
    std::deque<int> m_values;
};

// Each test gets its own temporary folder; Path, Bytes and Write take plain file names inside it.
class TicketFormatsTest : public ::testing::Test
{
protected:
    QString Path(const char* name) const { return folder.File(QString::fromLatin1(name)); }
    QByteArray Bytes(const char* name) const { return folder.Read(QString::fromLatin1(name)); }
    void Write(const char* name, const QByteArray& bytes) const
    {
        folder.Write(QString::fromLatin1(name), bytes);
    }
    // Rewrites Tickets.Txt with tmp.Txt as scratch; the list, count and random flag go straight
    // into BonusParams.
    void AddBonus(const std::vector<int>& list, int count, bool random, RandomSource& source)
    {
        AddBonusToTickets(Path("Tickets.Txt"), Path("tmp.Txt"), BonusParams{list, count, random}, source);
    }

    TempProgramFolder folder{false};
};

// Tickets numbered 1..count, each with the single number i % 10.
QByteArray Digits(int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += QByteArray::number(i % 10) + "ktw";
        // A 'p' follows every hundredth ticket and the last one, so 150 tickets carry two and 250
        // carry three.
        if (i % 100 == 0 || i == count)
            bytes += 'p';
    }
    return bytes;
}

} // namespace

// The history lines have leading and trailing blanks, dates 06/1 to 06/25, and first numbers i %
// 10, so each line's first number shows which line a ticket came from.
TEST_F(TicketFormatsTest, DrawingsBecomeTicketsOldestFirst)
{
    QStringList history;
    for (int i = 1; i <= 25; ++i)
        history << QStringLiteral("  06/%1/2022 %2 0 7 ").arg(i).arg(i % 10);
    struct Case
    {
        int n;
        qsizetype count;
        QString first;
    } cases[] = {
        {10, 10, "6 0 7"}, {25, 25, "1 0 7"}, {30, 25, "1 0 7"}, {kAllDrawings, 25, "1 0 7"}, {0, 0, ""}};
    for (const Case& c : cases) {
        const QStringList texts = DrawingTicketTexts(history, c.n);
        EXPECT_EQ(texts.size(), c.count) << c.n;
        EXPECT_EQ(texts.value(0), c.first) << c.n;
    }
    EXPECT_EQ(DrawingTicketTexts({QStringLiteral("107")}, 10), QStringList{"107"}); // no blank: taken whole

    Write("history.txt", "06/14/2022 1 0 7\r\n06/15/2022 2 3 4\r\n06/16/2022 5 6 7\r\n");
    Write("Tickets.Txt", "9k9k9kywp");
    // With n = 2 only the last two history lines become tickets, and the old ticket is replaced
    // entirely rather than appended to.
    ASSERT_TRUE(WriteDrawingsAsTickets(Path("history.txt"), 2, Path("Tickets.Txt")));
    EXPECT_EQ(Bytes("Tickets.Txt"), QByteArray("2k3k4ktw5k6k7ktwp"));
    // No list file on the way, which a kill could leave behind.
    EXPECT_EQ(QDir(Path("")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"history.txt", "Tickets.Txt"}));

    // Without a history nothing changes.
    EXPECT_FALSE(WriteDrawingsAsTickets(Path("missing.txt"), 10, Path("Tickets.Txt")));
    // The false return comes with Tickets.Txt left exactly as the run before wrote it.
    EXPECT_EQ(Bytes("Tickets.Txt"), QByteArray("2k3k4ktw5k6k7ktwp"));
}

TEST_F(TicketFormatsTest, BonusCombinationsFollowTheListPositions)
{
    const auto all = [](const BonusCombinations& c) {
        std::vector<std::vector<int>> out;
        for (std::size_t i = 0; i < c.Count(); ++i)
            out.emplace_back(c.At(i).begin(), c.At(i).end());
        return out;
    };
    using V = std::vector<std::vector<int>>;
    // Combinations take count-sized subsets in list-position order. A count larger than the list
    // yields none.
    EXPECT_EQ(all(BuildBonusCombinations({1, 2, 3}, 2)), (V{{1, 2}, {1, 3}, {2, 3}}));
    EXPECT_EQ(all(BuildBonusCombinations({12, 5, 7, 30}, 1)), (V{{12}, {5}, {7}, {30}}));
    EXPECT_EQ(all(BuildBonusCombinations({3, 1, 1}, 2)),
              (V{{3, 1}, {3, 1}, {1, 1}})); // not sorted, not merged
    EXPECT_EQ(all(BuildBonusCombinations({1, 2}, 3)), V{});
    // 6 choose 4 is 15.
    EXPECT_EQ(BuildBonusCombinations({1, 2, 3, 4, 5, 6}, 4).Count(), 15u);
    std::vector<int> many(60);
    for (int i = 0; i < 60; ++i)
        many[static_cast<std::size_t>(i)] = i;
    // The builder refuses a combination count this large with ERangeError instead of building it.
    EXPECT_THROW(BuildBonusCombinations(many, 5), ERangeError); // 5 461 512 combinations

    // Every refusal says why; "" is accepted.
    struct Case
    {
        std::vector<int> list;
        int count;
        bool random;
        const char* refusal;
    } cases[] = {
        {{1, 2, 3}, 2, true, ""},
        {{1, 2}, 3, false, "Add Number holds 2 numbers, fewer than Add Count 3."},
        {{}, 1, true, "Add Number is empty."},
        {{4, 4, 5}, 3, false, ""},
        {{4, 4, 5}, 3, true, "Random needs 3 different numbers; Add Number holds 2."},
        {{5, 1000}, 1, false, "Bonus numbers must be from 0 to 999; 1000 is not."},
        {{-1, 2}, 1, false, "Bonus numbers must be from 0 to 999; -1 is not."},
        {{999, 0}, 2, true, ""},
    };
    // Acceptable must agree with the refusal text being empty. Random mode counts distinct values,
    // so {4, 4, 5} holds 2, while combination mode counts entries. The range check names the value
    // outside 0 to 999.
    for (const Case& c : cases) {
        EXPECT_EQ(BonusSettingsRefusal(c.list, c.count, c.random), QString::fromLatin1(c.refusal))
            << c.count << ' ' << c.random;
        EXPECT_EQ(BonusSettingsAcceptable(c.list, c.count, c.random), *c.refusal == '\0');
    }
}

TEST_F(TicketFormatsTest, BonusCombinationModeMultipliesTicketsUntagged)
{
    Write("Tickets.Txt", "1k2k3kyw12k5ktwp");
    RandomSource unused;
    // Each ticket is repeated once for each pair taken from {1, 2, 3}, with the pair appended and
    // every number written with two digits. Although the first ticket ends in yw, all six outputs
    // end in tw.
    AddBonus({1, 2, 3}, 2, false, unused);
    EXPECT_EQ(Bytes("Tickets.Txt"), QByteArray("01k02k03k01k02ktw01k02k03k01k03ktw01k02k03k02k03ktw"
                                               "12k05k01k02ktw12k05k01k03ktw12k05k02k03ktwp"));
    // The scratch file does not outlive the rewrite.
    EXPECT_FALSE(QFileInfo::exists(Path("tmp.Txt")));

    // Four numbers taken one at a time: 150 tickets become 600 on 6 pages.
    Write("Tickets.Txt", Digits(150));
    AddBonus({1, 2, 3, 4}, 1, false, unused);
    EXPECT_EQ(CountTickets(Path("Tickets.Txt")), 600);
    EXPECT_EQ(CountTicketPages(Path("Tickets.Txt")), 6);
}

TEST_F(TicketFormatsTest, BonusRandomModeDrawsDistinctValuesInAscendingOrder)
{
    Write("Tickets.Txt", "1k2k3ktw4k5k6kywp");
    // Indexes 2, 2 (drawn already: drawn again), 0 for the first ticket; 1, 0 for the second.
    ScriptedRandom scripted({2, 5, 3, 1, 0});
    AddBonus({1, 2, 3}, 2, true, scripted);
    // The first ticket's draws of 3 and 1 are written ascending as 01k03k; the second ticket gets
    // 01k02k.
    EXPECT_EQ(Bytes("Tickets.Txt"), QByteArray("01k02k03k01k03ktw04k05k06k01k02ktwp"));

    // Three of three values: always the same texts, sorted by value.
    Write("Tickets.Txt", Digits(30));
    // With the count equal to the list size every draw yields all three values, so even a real
    // random source gives one fixed text per ticket.
    AddBonus({5, 12, 7}, 3, true, RandomSource::ForThread());
    const QByteArray bytes = Bytes("Tickets.Txt");
    EXPECT_EQ(bytes.count("05k07k12ktw"), 30);
    // Values above 99 sort by value too.
    Write("Tickets.Txt", "1ktwp");
    ScriptedRandom big({0, 1});
    AddBonus({100, 20}, 2, true, big);
    // Ordering is numeric, not textual: 20 comes before 100 even though "100" would sort first as
    // text, and 100 keeps its three digits.
    EXPECT_EQ(Bytes("Tickets.Txt"), QByteArray("01k20k100ktwp"));
}

TEST_F(TicketFormatsTest, BonusRewriteRefusesWithoutTouchingTheTickets)
{
    RandomSource source;
    // An empty tickets file cannot be read; an older copy must not be read instead.
    Write("Tickets.Txt", "");
    Write("tmp.Txt", "7k7k7ktwp");
    try {
        AddBonus({1, 2}, 1, false, source);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Read File Error: ") + Path("Tickets.Txt"));
    }
    EXPECT_EQ(Bytes("Tickets.Txt"), QByteArray());
    // The refusal also removes the stale scratch copy instead of reading it.
    EXPECT_FALSE(QFileInfo::exists(Path("tmp.Txt")));
    QFile::remove(Path("Tickets.Txt"));
    // A missing tickets file throws as well, and the refusal does not create the file.
    EXPECT_THROW(AddBonus({1, 2}, 1, false, source), EFileError);
    EXPECT_FALSE(QFileInfo::exists(Path("Tickets.Txt")));

    Write("Tickets.Txt", "1k2k3ktwp");
    EXPECT_THROW(AddBonus({4, 4}, 2, true, source), ERangeError); // could never draw two values
    // The refusal comes before the tickets file is touched.
    EXPECT_EQ(Bytes("Tickets.Txt"), QByteArray("1k2k3ktwp"));
}

TEST_F(TicketFormatsTest, ExportFormatsWriteOneLinePerTicket)
{
    Write("Tickets.Txt", "05k12k0kyw3k7k1ktwtwp");
    // Export drops leading zeros, so 05 becomes 5. The empty third ticket (tw straight after tw)
    // still gets a line: blank in the plain formats and a bare "3." in the numbered ones.
    const char* expected[] = {
        "5 12 0\r\n3 7 1\r\n\r\n",
        "5-12-0\r\n3-7-1\r\n\r\n",
        "1. 5 12 0\r\n2. 3 7 1\r\n3.\r\n",
        "1. 5-12-0\r\n2. 3-7-1\r\n3.\r\n",
    };
    // Format 0 separates numbers with blanks and format 1 with dashes; formats 2 and 3 add running
    // numbers to those.
    for (int format = 0; format < 4; ++format) {
        ExportTicketsFormatted(Path("Tickets.Txt"), Path("tmp.Txt"), Path("out.txt"), format);
        EXPECT_EQ(Bytes("out.txt"), QByteArray(expected[format])) << format;
    }
    EXPECT_EQ(Bytes("tmp.Txt"), Bytes("Tickets.Txt")); // the copy stays

    // Running numbers go on over the page ends.
    Write("Tickets.Txt", Digits(250));
    ExportTicketsFormatted(Path("Tickets.Txt"), Path("tmp.Txt"), Path("out.txt"), 2);
    const QList<QByteArray> lines = Bytes("out.txt").split('\n');
    ASSERT_EQ(lines.size(), 251);
    EXPECT_EQ(lines[100], QByteArray("101. 1\r"));
    EXPECT_EQ(lines[249], QByteArray("250. 0\r"));

    // A missing or empty tickets file gives an empty list, never the older copy's tickets.
    for (const QByteArray& tickets : {QByteArray(), QByteArray("missing")}) {
        if (tickets.isEmpty())
            Write("Tickets.Txt", tickets);
        else
            QFile::remove(Path("Tickets.Txt"));
        Write("tmp.Txt", "1k2k3ktwp");
        ExportTicketsFormatted(Path("Tickets.Txt"), Path("tmp.Txt"), Path("out.txt"), 0);
        EXPECT_EQ(Bytes("out.txt"), QByteArray());
    }
}

TEST_F(TicketFormatsTest, FileNamesOfExportsAndProjects)
{
    // A .txt extension is added unless the name already ends in .txt or .Txt exactly, so a.TXT
    // gets a second extension.
    const std::pair<const char*, const char*> exports[] = {
        {"a", "a.txt"}, {"a.Txt", "a.Txt"}, {"a.txt", "a.txt"}, {"a.TXT", "a.TXT.txt"}};
    for (const auto& [chosen, name] : exports)
        EXPECT_EQ(FormatExportFileName(QString::fromLatin1(chosen)), QString::fromLatin1(name));

    // A .pr2 extension is added unless the name ends in .pr2 or .PR2 exactly, so .Pr2 and .pr2x
    // get one added.
    struct Case
    {
        const char* chosen;
        const char* file;
        const char* folder;
    } projects[] = {
        {"/p/game", "/p/game.pr2", "/p/game"},
        {"/p/game.pr2", "/p/game.pr2", "/p/game"},
        {"/p/game.PR2", "/p/game.PR2", "/p/game"},
        {"/p/game.Pr2", "/p/game.Pr2.pr2", "/p/game.Pr2"},
        {"/p.d/game", "/p.d/game.pr2", "/p.d/game"},
        {"/p/my.game", "/p/my.game.pr2", "/p/my.game"},
        {"/p/game.pr2x", "/p/game.pr2x.pr2", "/p/game.pr2x"},
    };
    for (const Case& c : projects) {
        const QString file = ProjectFileFor(QString::fromLatin1(c.chosen));
        EXPECT_EQ(file, QString::fromLatin1(c.file));
        // The folder is the project file minus only its final extension, so dots in a folder name
        // or base name stay.
        EXPECT_EQ(ProjectFolderOf(file), QString::fromLatin1(c.folder));
    }
}
