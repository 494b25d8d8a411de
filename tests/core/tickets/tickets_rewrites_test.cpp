/*
 * Checks the rewrites of a tickets file (digit sorting, deleting tagged or untagged tickets,
 * thinning, duplicate removal, adding a bonus number) and the exports and hit counting that read
 * the same bytes. Each test writes Tickets.Txt through the fixture, runs one call on its path, and
 * then compares the whole file or reads it back through ScanTickets. In the bytes a number ends in
 * 'k', and a ticket ends in "tw", or "yw" when tagged. A 'p' follows each hundredth ticket and a
 * last partial page. The failure tests expect an EFileError message naming the file and the
 * reason, with the file left as it was.
 */
#include "platform/errors.h"
#include "platform/random_source.h"
#include "support/core_fixture.h"
#include "tickets/bonus_numbers.h"
#include "tickets/ticket_export_formats.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_rewrites.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>
#include <set>
#include <string>

namespace {

// Every test works on the one Tickets.Txt at the temporary folder's root, so a listing of that
// folder shows any scratch file a rewrite leaves behind.
class TicketsRewritesTest : public ::testing::Test
{
protected:
    QString Tickets() const { return folder.File(QStringLiteral("Tickets.Txt")); }
    void WriteBytes(const QByteArray& bytes) { folder.Write(QStringLiteral("Tickets.Txt"), bytes); }
    QByteArray Bytes() const { return folder.Read(QStringLiteral("Tickets.Txt")); }

    // The first number of every ticket, in file order.
    std::vector<int> FirstNumbers()
    {
        std::vector<int> firsts;
        const QByteArray bytes = Bytes();
        ScanTickets(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    [&](const ScannedTicket& t) { firsts.push_back(t.Numbers.empty() ? -1 : t.Numbers[0]); });
        return firsts;
    }

    TempProgramFolder folder{false};
};

// Tickets numbered 1..count (the number is the ticket's one number).
QByteArray Numbered(int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += QByteArray::number(i) + "ktw";
        if (i % 100 == 0)
            bytes += 'p';
    }
    // Numbered(3) gives "1ktw2ktw3ktwp"; for 200 the marks follow the 100th and 200th tickets and
    // nothing more is added, since 200 % 100 is 0.
    return bytes + (count % 100 ? "p" : "");
}

TEST_F(TicketsRewritesTest, RewritesTicketByTicket)
{
    using Rewrite = std::function<void(const QString&)>;
    const Rewrite sortAll = [](const QString& p) { SortTicketDigits(p, true); };
    const Rewrite sortButLast = [](const QString& p) { SortTicketDigits(p, false); };
    const Rewrite dropTagged = [](const QString& p) { DeleteTaggedTickets(p); };
    const Rewrite dropUntagged = [](const QString& p) { DeleteUntaggedTickets(p); };
    // Each case writes its bytes, runs one rewrite and compares the whole file, so the page mark a
    // rewrite appends after a last partial page is part of the expected bytes.
    struct Case
    {
        const char* name;
        Rewrite rewrite;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"sort keeps the tag", sortAll, "3k1k2kyw", "1k2k3kywp"},
        {"sort all but the last", sortButLast, "3k1k9k2ktw", "1k3k9k2ktwp"},
        {"numbers above 9, leading zeros", sortAll, "12k3ktw05k1ktwp", "3k12ktw1k5ktwp"},
        {"a ticket without a mark inherits", sortAll, "2k1kw2k1kyw4k3kwp", "1k2ktw1k2kyw3k4kywp"},
        {"empty ticket", sortButLast, "twp", "twp"},
        {"delete tagged", dropTagged, "1k2k3ktw4k5k6kywp", "1k2k3ktwp"},
        {"delete untagged", dropUntagged, "1k2k3ktw4k5k6kywp", "4k5k6ktwp"},
        {"unmarked ticket survives tagged delete", dropTagged, "1kyw2kwp", "2ktwp"},
        {"unmarked ticket survives untagged delete", dropUntagged, "1ktw2kwp", "2ktwp"},
        {"deleting every ticket", dropUntagged, "1ktw2ktwp", ""},
        {"delete tagged, numbers above 9", dropTagged, "10k2k33ktw4k15k6kywp", "10k2k33ktwp"},
        {"delete untagged, numbers above 9", dropUntagged, "10k2k33ktw4k15k6kywp", "4k15k6ktwp"},
    };
    // Traces: "05" reads as 5 and sorts as a number, so "12k3ktw05k1ktw" becomes "3k12ktw1k5ktw".
    // In the sort a ticket ending in a bare 'w' is written "tw" at the file's start but "yw" after
    // a tagged ticket. Both deletes keep such an unmarked ticket and write it untagged. Deleting
    // every ticket leaves no bytes at all.
    for (const Case& c : cases) {
        WriteBytes(c.before);
        c.rewrite(Tickets());
        EXPECT_EQ(Bytes(), c.after) << c.name;
    }

    // An imported text line gives one number per character: a long line is a long
    // ticket, and a rewrite must not cut it.
    QByteArray longTicket;
    // The sort must give back these 300 numbers as one ticket with only a page mark added; any
    // split or loss fails the comparison.
    for (int i = 0; i < 300; ++i)
        longTicket += "7k";
    WriteBytes(longTicket + "tw");
    sortAll(Tickets());
    EXPECT_EQ(Bytes(), longTicket + "twp");
}

// What a crash or a disk fault can leave: a NUL or line-feed byte between tickets. Every
// rewrite and export reads past it, as the counters count past it: no ticket is lost.
TEST_F(TicketsRewritesTest, StrayLineEndBytesCostNoTickets)
{
    const QString text = folder.File(QStringLiteral("out.txt"));
    const QString scratch = folder.File(QStringLiteral("tmp.Txt"));
    RandomSource random;
    using Rewrite = std::function<void()>;
    struct Case
    {
        const char* name;
        Rewrite rewrite;
        QByteArray after; // of the tickets file, or of the text for an export
        bool exports;
    } cases[] = {
        {"sort", [&] { SortTicketDigits(Tickets(), true); }, "1k2k3k4ktw5k6k7k8ktw9k9k9k9ktw1k1k1k1ktwp",
         false},
        {"sort but last", [&] { SortTicketDigits(Tickets(), false); },
         "1k2k3k4ktw5k6k7k8ktw9k9k9k9ktw1k1k1k1ktwp", false},
        {"duplicates", [&] { EXPECT_EQ(RemoveDuplicateTickets(Tickets()), 0); },
         "1k1k1k1ktw1k2k3k4ktw5k6k7k8ktw9k9k9k9ktwp", false},
        {"thinning", [&] { ThinTicketsByPercent(Tickets(), QStringLiteral("50%")); },
         "1k2k3k4ktw5k6k7k8ktw9k9k9k9ktw1k1k1k1ktwp", false},
        {"delete tagged", [&] { DeleteTaggedTickets(Tickets()); },
         "1k2k3k4ktw5k6k7k8ktw9k9k9k9ktw1k1k1k1ktwp", false},
        {"bonus",
         [&] {
             // With these parameters the expected bytes are fixed: every ticket gains "07" and
             // each number is written with two digits.
             AddBonusToTickets(Tickets(), scratch, BonusParams{{7}, 1, false}, random);
         },
         "01k02k03k04k07ktw05k06k07k08k07ktw09k09k09k09k07ktw01k01k01k01k07ktwp", false},
        {"export", [&] { ExportTicketsText(Tickets(), text); },
         "1 2 3 4 \r\n5 6 7 8 \r\n9 9 9 9 \r\n1 1 1 1 \r\n", true},
        {"export formatted", [&] { ExportTicketsFormatted(Tickets(), scratch, text, 3); },
         "1. 1-2-3-4\r\n2. 5-6-7-8\r\n3. 9-9-9-9\r\n4. 1-1-1-1\r\n", true},
    };
    // Each case runs twice, once with a NUL and once with a line feed between the second and third
    // tickets.
    for (const char stray : {'\0', '\n'}) {
        // The 42-byte file: two tickets, the stray byte, two more.
        const QByteArray before =
            QByteArray("1k2k3k4ktw5k6k7k8ktw") + stray + QByteArray("9k9k9k9ktw1k1k1k1ktwp");
        // The parts are 20 bytes, the stray byte, then 21 bytes. The stray is appended as a char
        // because a C string would end at a NUL, and the size check proves it is there.
        ASSERT_EQ(before.size(), 42);
        for (const Case& c : cases) {
            WriteBytes(before);
            c.rewrite();
            // The sorts change nothing because each ticket is already in order. Duplicate removal
            // reports 0 and writes the four in the order of their number text, putting "1 1 1 1"
            // first. Thinning at 50% keeps all four.
            EXPECT_EQ(c.exports ? folder.Read(QStringLiteral("out.txt")) : Bytes(), c.after)
                << c.name << " past byte " << int(stray);
        }
        // The same past a stray byte inside a ticket, in the general reading.
        WriteBytes(QByteArray("12k3") + stray + QByteArray("kywp"));
        SortTicketDigits(Tickets(), true);
        // The number text 3 continues past the stray byte, so the ticket reads 12 and 3, and the
        // sort writes 3 first.
        EXPECT_EQ(Bytes(), QByteArray("3k12kywp")) << int(stray);
        std::array<HitPair, 80> pairs;
        WriteBytes(before);
        CountDigitHits(Tickets(), pairs, false);
        // 1 occurs once in the first ticket and four times in the last, 5 hits in all, beating the
        // four 9s.
        EXPECT_EQ(std::make_pair(pairs[0].Hits, pairs[0].Number), std::make_pair(5, 1)) << int(stray);
    }
}

// An imported line gives one number per character, so a ticket can be as long as a
// line; no rewrite may cut it.
TEST_F(TicketsRewritesTest, AVeryLongTicketIsNeverCut)
{
    constexpr int kLength = 200000;
    QByteArray line;
    for (int i = 0; i < kLength; ++i)
        line += char('9' - i % 10);
    // Import makes one number per character: 200000 digits cycling from 9 down to 0 in the first
    // ticket, then 4, 3, 2, 1 in the second.
    folder.Write(QStringLiteral("line.txt"), line + "\r\n4321\r\n");
    const auto numbersPerTicket = [&] {
        std::vector<std::size_t> sizes;
        const QByteArray bytes = Bytes();
        ScanTickets(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    [&](const ScannedTicket& t) { sizes.push_back(t.Numbers.size()); });
        return sizes;
    };
    const std::vector<std::size_t> whole = {kLength, 4};
    ImportTicketsText(folder.File(QStringLiteral("line.txt")), Tickets());
    ASSERT_EQ(numbersPerTicket(), whole);

    SortTicketDigits(Tickets(), true);
    EXPECT_EQ(numbersPerTicket(), whole);
    EXPECT_TRUE(Bytes().startsWith("0k0k0k")) << "sorted";
    EXPECT_TRUE(Bytes().endsWith("9k9ktw1k2k3k4ktwp"));
    // Two tickets both fall among the first eight of a block of ten, so 80% keeps both.
    ThinTicketsByPercent(Tickets(), QStringLiteral("80%"));
    EXPECT_EQ(numbersPerTicket(), whole);
    EXPECT_EQ(RemoveDuplicateTickets(Tickets()), 0);
    EXPECT_EQ(numbersPerTicket(), (std::vector<std::size_t>{kLength, 4}));
    DeleteTaggedTickets(Tickets());
    EXPECT_EQ(numbersPerTicket(), whole);

    ExportTicketsText(Tickets(), folder.File(QStringLiteral("out.txt")));
    const QByteArray text = folder.Read(QStringLiteral("out.txt"));
    // The export writes a space after every number and one CRLF per ticket, giving 200000 + 4
    // spaces and two line feeds.
    EXPECT_EQ(text.count(' '), kLength + 4);
    EXPECT_EQ(text.count('\n'), 2);
}

// The rewrites read tickets of plain digits directly and leave the rest to the scanner;
// on any mix of the two they must give what the scanner alone gives.
TEST_F(TicketsRewritesTest, PlainDigitsAndTheScannerReadAlike)
{
    std::mt19937 random(5);
    // Whole tickets mixed with loose fragments: number texts, lone marks, stray line-end bytes and
    // a leading zero.
    const std::string samples[] = {"1k2k3k4ktw",
                                   "9k0k5k5kyw",
                                   "3k3k3ktw",
                                   "7ktw",
                                   "8k8k8k8k8k8k8k8k8kyw",
                                   "tw",
                                   "p",
                                   "12k",
                                   "-3k",
                                   "5",
                                   "k",
                                   "t",
                                   "y",
                                   "w",
                                   " ",
                                   "\r",
                                   "\n",
                                   std::string(1, '\0'),
                                   "4k",
                                   "6k2kw",
                                   "05k"};
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            bytes += samples[random() % std::size(samples)];

        std::vector<std::pair<std::vector<int>, bool>> expected;
        ScanTickets(
            bytes,
            [&](const ScannedTicket& t) {
                expected.emplace_back(std::vector<int>(t.Numbers.begin(), t.Numbers.end()), t.Tagged);
            },
            TicketScanOptions{false, true, false});
        std::vector<std::pair<std::vector<int>, bool>> read;
        // Tickets the plain reading takes come through the DigitTicket callback and the rest
        // through the scanner's. Together they must match the reference in order.
        ScanTicketsPlainFirst(
            bytes,
            [&](const DigitTicket& t) {
                std::vector<int> numbers;
                for (int i = 0; i < t.Count; ++i)
                    numbers.push_back(t.Digit(i));
                read.emplace_back(numbers, t.Tagged);
            },
            [&](const ScannedTicket& t) {
                read.emplace_back(std::vector<int>(t.Numbers.begin(), t.Numbers.end()), t.Tagged);
            });
        ASSERT_EQ(read, expected) << round;

        // Sorting and duplicate removal against the same tickets written the general way.
        QByteArray sorted;
        std::set<std::string> texts;
        // Each element is copied by the binding, so sorting numbers here leaves expected
        // untouched.
        for (auto [numbers, tagged] : expected) {
            std::string text;
            for (int n : numbers)
                text += (text.empty() ? "" : " ") + std::to_string(n);
            // Duplicates are judged on the number text in ticket order with the tag ignored: "3 2
            // 1" and "1 2 3" differ, while a tagged and an untagged "3 2 1" do not.
            texts.insert(text);
            std::sort(numbers.begin(), numbers.end());
            for (int n : numbers)
                sorted += QByteArray::number(n) + 'k';
            sorted += tagged ? "yw" : "tw";
        }
        QByteArray distinct;
        // The set orders texts as strings, which is the order duplicate removal writes them in,
        // each untagged.
        for (const std::string& text : texts) {
            for (const QByteArray& n : QByteArray::fromStdString(text).split(' '))
                if (!n.isEmpty())
                    distinct += n + 'k';
            distinct += "tw";
        }
        // Adds a 'p' after each hundredth 'w' and one more after a partial last page.
        const auto paged = [](const QByteArray& tickets) {
            QByteArray out;
            int onPage = 0;
            for (char c : tickets) {
                out += c;
                if (c == 'w' && ++onPage == 100) {
                    out += 'p';
                    onPage = 0;
                }
            }
            return onPage ? out + 'p' : out;
        };
        if (bytes.empty() || round % 4 != 0) // every rewrite waits for the disk
            continue;
        WriteBytes(QByteArray::fromStdString(bytes));
        SortTicketDigits(Tickets(), true);
        EXPECT_EQ(Bytes(), paged(sorted)) << round;
        WriteBytes(QByteArray::fromStdString(bytes));
        // The count returned is the tickets scanned minus the distinct texts.
        EXPECT_EQ(RemoveDuplicateTickets(Tickets()), static_cast<int>(expected.size() - texts.size()))
            << round;
        EXPECT_EQ(Bytes(), paged(distinct)) << round;
    }
}

TEST_F(TicketsRewritesTest, DeletingTaggedLeavesOnePageOfHundred)
{
    QByteArray bytes;
    for (int i = 1; i <= 250; ++i) {
        bytes += QByteArray::number(i % 10) + (i <= 150 ? "kyw" : "ktw");
        if (i % 100 == 0)
            bytes += 'p';
    }
    // Tickets 1 to 150 are tagged and 151 to 250 untagged. Deleting the tagged leaves exactly one
    // full page, so a single mark, at the end.
    WriteBytes(bytes + "p");
    DeleteTaggedTickets(Tickets());
    EXPECT_EQ(Bytes().count('w'), 100);
    EXPECT_EQ(Bytes().count('p'), 1);
    EXPECT_TRUE(Bytes().endsWith("twp"));
}

TEST_F(TicketsRewritesTest, ThinsByBlocks)
{
    std::vector<int> first8;
    // At 80%, 25 tickets keep 1 to 8 of each ten, and all five of the partial last block, 21 to
    // 25.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25})
        first8.push_back(i);
    struct Case
    {
        int tickets;
        const char* percent;
        std::vector<int> kept;
    } cases[] = {
        {25, "80%", first8},
        {25, "10%", {1, 11, 21}},
        {45, "5%", {20, 40}},
        {15, "5%", {}},
    };
    // Traces: 10% keeps the first of each ten; 5% keeps the twentieth of each twenty, so 45
    // tickets keep 20 and 40, and 15 keep none.
    for (const Case& c : cases) {
        WriteBytes(Numbered(c.tickets));
        ThinTicketsByPercent(Tickets(), QString::fromLatin1(c.percent));
        EXPECT_EQ(FirstNumbers(), c.kept) << c.tickets << " at " << c.percent;
    }
    EXPECT_EQ(Bytes(), QByteArray()); // none kept: an empty file
    // Numbers are sorted on the way, tags kept; an unknown text changes nothing.
    WriteBytes("3k1kywp");
    ThinTicketsByPercent(Tickets(), QStringLiteral("50%"));
    EXPECT_EQ(Bytes(), QByteArray("1k3kywp"));
    for (const char* text : {"100%", "50", ""}) {
        ThinTicketsByPercent(Tickets(), QString::fromLatin1(text));
        EXPECT_EQ(Bytes(), QByteArray("1k3kywp")) << text;
    }
}

TEST_F(TicketsRewritesTest, RemovesDuplicatesKeepingNumbersWhole)
{
    // The two "3 2 1" tickets differ only in tag, so one is removed. The result is in text order
    // and written untagged.
    WriteBytes("3k2k1ktw1k2k3ktw3k2k1kywp");
    EXPECT_EQ(RemoveDuplicateTickets(Tickets()), 1);
    EXPECT_EQ(Bytes(), QByteArray("1k2k3ktw3k2k1ktwp"));

    // "01" reads as 1, so the third ticket repeats the first. "1 2 3" stays apart from "1 2 3 12",
    // so numbers are compared whole.
    WriteBytes("1k2k3k12ktw1k2k3kyw01k2k3k12kyw3k12ktwp");
    EXPECT_EQ(RemoveDuplicateTickets(Tickets()), 1);
    EXPECT_EQ(Bytes(), QByteArray("1k2k3ktw1k2k3k12ktw3k12ktwp"));
}

TEST_F(TicketsRewritesTest, CountsDigitHits)
{
    std::array<HitPair, 80> pairs;
    WriteBytes("1k2k3ktw3k4k5k12ktwp");
    // Sorted by hits descending with ties in number order: 3 with two hits, then 1, 2, 4 and 5,
    // then the zeros from 0 up. 12 is not among the hits.
    CountDigitHits(Tickets(), pairs, false);
    const std::vector<std::pair<int, int>> head = {{2, 3}, {1, 1}, {1, 2}, {1, 4},
                                                   {1, 5}, {0, 0}, {0, 6}, {0, 7}};
    for (std::size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(std::make_pair(pairs[i].Hits, pairs[i].Number), head[i]) << i;
    EXPECT_EQ(pairs[79].Number, 79);

    CountDigitHits(Tickets(), pairs, true); // 1 2 and 3 4 5
    // Once each ticket's last number is left out no number repeats. 1 leads, and 0 comes at index
    // 5 after 1 to 5.
    EXPECT_EQ(std::make_pair(pairs[0].Hits, pairs[0].Number), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(pairs[5].Hits, pairs[5].Number), std::make_pair(0, 0));

    // A missing file throws nothing and resets every number to zero hits in number order.
    CountDigitHits(folder.File(QStringLiteral("missing.Txt")), pairs, false);
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(std::make_pair(pairs[i].Hits, pairs[i].Number), std::make_pair(0, i));
}

TEST(HitPairs, SortIsStableAndDescending)
{
    HitPair pairs[] = {{5, 0}, {7, 1}, {5, 2}};
    // The two 5s keep their order, 0 before 2, behind the 7. A zero count and a null array must
    // both return, leaving the pairs as they were.
    SortHitsDescending(pairs, 3);
    EXPECT_EQ(pairs[0].Number, 1);
    EXPECT_EQ(pairs[1].Number, 0);
    EXPECT_EQ(pairs[2].Number, 2);
    SortHitsDescending(pairs, 0);
    SortHitsDescending(nullptr, 5);
    EXPECT_EQ(pairs[0].Number, 1);
}

TEST_F(TicketsRewritesTest, FailuresLeaveTheFileAsItWas)
{
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const EFileError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    const QString read = QStringLiteral("Read File Error!");
    for (const QByteArray& content : {QByteArray(), QByteArray("missing")}) {
        if (content.isEmpty())
            WriteBytes(content);
        else
            QFile::remove(Tickets());
        // A missing file is named with the reason; an empty one has nothing to tell.
        const QString missing =
            content.isEmpty() ? QString() : QStringLiteral("\n%1\nNo such file or directory").arg(Tickets());
        EXPECT_EQ(message([&] { SortTicketDigits(Tickets(), true); }), read + missing);
        EXPECT_EQ(message([&] { DeleteTaggedTickets(Tickets()); }), read + missing);
        EXPECT_EQ(message([&] { DeleteUntaggedTickets(Tickets()); }),
                  QStringLiteral("Read File Error!") + missing);
        EXPECT_EQ(message([&] { ThinTicketsByPercent(Tickets(), QStringLiteral("50%")); }), read + missing);
        EXPECT_EQ(message([&] { RemoveDuplicateTickets(Tickets()); }), read + missing);
        // Each call failed before touching the file: the empty one still exists and the missing
        // one was not created.
        EXPECT_EQ(QFileInfo::exists(Tickets()), content.isEmpty());
    }

    // A rewrite cut off midway: the file keeps every byte and no scratch file stays.
    const QByteArray before = Numbered(250);
    WriteBytes(before);
    int seen = 0;
    // The callback copies each ticket unchanged until the 180th, which lies on the second page
    // after one page mark was written, and throws there.
    EXPECT_THROW(RewriteTicketsFile(Tickets(), read,
                                    [&](const ScannedTicket& t, TicketsFileWriter& out) {
                                        if (++seen == 180)
                                            throw EFileError(QStringLiteral("disk full"));
                                        out.WriteTicket(t.Numbers, t.Tagged);
                                    }),
                 EFileError);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("Tickets.Txt")});
}

} // namespace
