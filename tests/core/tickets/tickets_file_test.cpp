#include "app/data_module.h"
#include "platform/errors.h"
#include "platform/query.h"
#include "platform/sql_connection.h"
#include "statistics/statistic_pages.h"
#include "support/core_fixture.h"
#include "support/power_cut.h"
#include "tickets/tickets_file.h"
#include "tickets/tickets_page_index.h"
#include "tickets/tickets_reader.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <random>
#include <string>

namespace {

// The tickets file beside a real main database whose Tickets table takes the page.
class TicketsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSqlDatabase db =
            OpenSqliteConnection(kConnection, folder.File(QStringLiteral("Data/Corvandrel_data.mdb")));
        // A throw-away database need not wait for the disk.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
        query = std::make_unique<Query>(kConnection);
    }
    void TearDown() override
    {
        query.reset();
        CloseSqliteConnection(kConnection);
    }

    QString Tickets() const { return folder.File(QStringLiteral("Data/Tickets.Txt")); }
    void WriteBytes(const QByteArray& bytes) { folder.Write(QStringLiteral("Data/Tickets.Txt"), bytes); }
    QByteArray Bytes() const { return folder.Read(QStringLiteral("Data/Tickets.Txt")); }

    // Empties the table as every caller does, loads the page, gives "ID|Tickets|Tag" rows.
    QStringList Page(int page, TicketsPageIndex* index = nullptr)
    {
        query->Close();
        query->SetSQL(QStringLiteral("delete from Tickets"));
        query->ExecSQL();
        LoadTicketsPage(page, query.get(), Tickets(), QStringLiteral("Tickets"), index);
        QStringList rows;
        for (query->First(); !query->Eof(); query->Next())
            rows << query->Field(0) + QLatin1Char('|') + query->Field(1) + QLatin1Char('|') + query->Field(2);
        return rows;
    }

    static inline const QString kConnection = QStringLiteral("tickets_test");
    TempProgramFolder folder;
    std::unique_ptr<Query> query;
};

QByteArray Numbered(int count, bool tagEvery3rd = false)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += QByteArray::number(i % 10) + "k" + QByteArray::number(i / 10 % 10) + "k" +
                 (tagEvery3rd && i % 3 == 0 ? "yw" : "tw");
        if (i % 100 == 0)
            bytes += 'p';
    }
    if (count % 100 != 0)
        bytes += 'p';
    return bytes;
}

TEST_F(TicketsFileTest, WritesTheByteFormatWithPageMarks)
{
    const QStringList line = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    struct Case
    {
        int tickets;
        int pages;
        int expectedMarks;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {100, 1, 1}, {101, 2, 2}, {250, 3, 3}};
    for (const Case& c : cases) {
        WriteTicketsFile(QList<QStringList>(c.tickets, line), Tickets());
        const QByteArray bytes = Bytes();
        EXPECT_EQ(bytes.size(), c.tickets * 8 + c.expectedMarks) << c.tickets;
        EXPECT_EQ(CountTicketPages(Tickets()), c.pages) << c.tickets;
        EXPECT_EQ(CountTickets(Tickets()), c.tickets) << c.tickets;
        if (c.tickets > 0) {
            EXPECT_TRUE(bytes.startsWith("1k2k3ktw"));
            EXPECT_TRUE(bytes.endsWith("twp"));
        }
    }
    // 101 tickets: one mark after the 100th, one after the 101st.
    WriteTicketsFile(QList<QStringList>(101, line), Tickets());
    EXPECT_EQ(Bytes().indexOf('p'), 800);
    EXPECT_EQ(Bytes().lastIndexOf('p'), 809);
    // Nothing at all for no tickets, and the counters read 0 for a missing file.
    WriteTicketsFile({}, Tickets());
    EXPECT_TRUE(QFileInfo(Tickets()).exists());
    EXPECT_EQ(QFileInfo(Tickets()).size(), 0);
    EXPECT_TRUE(Page(1).isEmpty());
    QFile::remove(Tickets());
    EXPECT_EQ(CountTicketPages(Tickets()), 0);
    EXPECT_EQ(CountTickets(Tickets()), 0);
    EXPECT_TRUE(Page(1).isEmpty());
}

TEST_F(TicketsFileTest, LoadsPagesByTheReadingRules)
{
    struct Case
    {
        const char* bytes;
        int page;
        QStringList rows;
    } cases[] = {
        {"1k2k3ktw4k5k6kywp", 1, {"1|1 2 3| ", "2|4 5 6|x"}},
        {"12k5ktw05ktwtwp", 1, {"1|12 5| ", "2|5| ", "3|| "}},
        {"1 2\r3ktw", 1, {"1|1 2 3| "}},
        {"1k2kw", 1, {"1|1 2|x"}},                   // no tag mark yet: the loader assumes tagged
        {"1k2t3kw", 1, {"1|1 23| "}},                // the loader keeps a number text across a tag mark
        {"1234k-5k+7kabktw", 1, {"1|123 -5 7 0| "}}, // three characters, sign, no digits
        {"1k2k3ktw4k5k6kyw\n7k8k9ktwp", 1, {"1|1 2 3| ", "2|4 5 6|x"}},
        {"1k2k3ktw4k5k6kywp", 2, {}},
        {"1k2k3ktw4k5k6kywp", 0, {}},
    };
    for (const Case& c : cases) {
        WriteBytes(c.bytes);
        EXPECT_EQ(Page(c.page), c.rows) << c.bytes << " page " << c.page;
    }
    // The counters count bytes over the whole file, a line feed notwithstanding.
    WriteBytes("1k2k3ktw4k5k6kyw\n7k8k9ktwp");
    EXPECT_EQ(CountTickets(Tickets()), 3);
    EXPECT_EQ(CountTicketPages(Tickets()), 1);

    WriteBytes(Numbered(250));
    const QStringList third = Page(3);
    ASSERT_EQ(third.size(), 50);
    EXPECT_EQ(third.first(), QStringLiteral("201|1 0| "));
    EXPECT_EQ(third.last(), QStringLiteral("250|0 5| "));
    EXPECT_EQ(Page(2).first(), QStringLiteral("101|1 0| "));
    EXPECT_TRUE(Page(4).isEmpty());
}

// The loader jumps to its page; on any file it must give what a read from the first
// byte gives.
TEST_F(TicketsFileTest, PageJumpAgreesWithAFullReadOnIrregularFiles)
{
    std::mt19937 random(7);
    const std::string alphabet = "1234567890kkkkttywwwwp -\r";
    for (int round = 0; round < 25; ++round) {
        std::string bytes;
        const int size = 200 + static_cast<int>(random() % 800);
        for (int i = 0; i < size; ++i)
            bytes += alphabet[random() % alphabet.size()];
        if (round % 3 == 0) // the reading ends at a line feed or NUL byte
            bytes[random() % bytes.size()] = round % 2 ? '\n' : '\0';
        WriteBytes(QByteArray::fromStdString(bytes));
        const int pages = CountTicketPages(Tickets());
        // The one-pass count agrees with the two counters; its index with the jump.
        TicketsPageIndex index;
        index.Build(Tickets());
        ASSERT_EQ(index.Pages(), pages);
        ASSERT_EQ(index.Tickets(), CountTickets(Tickets()));
        for (int page = 1; page <= pages + 1; ++page) {
            QStringList expected;
            int id = (page - 1) * 100;
            ScanTickets(
                bytes,
                [&](const ScannedTicket& t) {
                    if (t.Page != page)
                        return;
                    QStringList numbers;
                    for (int n : t.Numbers)
                        numbers << QString::number(n);
                    expected << QStringLiteral("%1|%2|%3")
                                    .arg(++id)
                                    .arg(numbers.join(QLatin1Char(' ')), t.Tagged ? "x" : " ");
                },
                TicketScanOptions{true, false});
            ASSERT_EQ(Page(page), expected) << bytes << " page " << page;
            ASSERT_EQ(Page(page, &index), expected) << bytes << " page " << page << " by the index";
        }
    }
}

TEST_F(TicketsFileTest, PageIndexIsBuiltAgainWhenTheFileChanges)
{
    TicketsPageIndex index;
    EXPECT_EQ(Page(2, &index), QStringList()); // no file yet
    index.Build(Tickets());
    EXPECT_EQ(index.Pages(), 0);
    EXPECT_EQ(index.Tickets(), 0);

    WriteBytes(Numbered(250));
    index.Build(Tickets());
    EXPECT_EQ(index.Pages(), 3);
    EXPECT_EQ(index.Tickets(), 250);
    EXPECT_EQ(Page(3, &index).first(), QStringLiteral("201|1 0| "));

    // A rewrite renamed over the file moves every page: the stale index is not trusted.
    QList<QStringList> tickets;
    for (int i = 0; i < 150; ++i)
        tickets << QStringList{QString::number(i % 7), QStringLiteral("88")};
    WriteTicketsFile(tickets, Tickets());
    EXPECT_EQ(Page(2, &index).first(), QStringLiteral("101|2 88| "));
    EXPECT_EQ(Page(2, &index).size(), 50);
    EXPECT_TRUE(Page(3, &index).isEmpty());
    EXPECT_EQ(index.Pages(), 2);
    EXPECT_EQ(index.Tickets(), 150);
}

TEST_F(TicketsFileTest, ExportsAndImportsPlainLists)
{
    const QString text = folder.File(QStringLiteral("list.txt"));
    // A stray line feed is read past: the tickets after it are listed too.
    WriteBytes("1k2k3ktw12k05kyw\n9k9ktwp");
    ExportTicketsText(Tickets(), text);
    EXPECT_EQ(folder.Read(QStringLiteral("list.txt")), QByteArray("1 2 3 \r\n12 5 \r\n9 9 \r\n"));

    struct Case
    {
        QByteArray list;
        QByteArray tickets;
    } cases[] = {
        {"1 2 3\r\n\r\n45", "1k2k3ktwtw4k5ktwp"},
        {"123\n  1 23  \r\n12 5\r\n", "1k2k3ktw1k2k3ktw1k2k5ktwp"},
        {"1a2\r\nkp\r\n3\xc3\xa9", "1k0k2ktw0k0ktw3k0ktwp"}, // never a mark, one 0 per character
        // Bytes that are no UTF-8 (8-bit editors) are one character each; a whole
        // sequence is one.
        {"1\xb0"
         "2\r\n\xe9"
         "3\r\n\xe2\x82"
         "5\xe2\x82\xac",
         "1k0k2ktw0k3ktw0k0k5k0ktwp"},
        {"", ""},
        {"\xef\xbb\xbf 1 2\r\n3", "1k2ktw3ktwp"}, // a byte-order mark in front is no number
        {"\xef\xbb\xbf", ""},
    };
    for (const Case& c : cases) {
        folder.Write(QStringLiteral("in.txt"), c.list);
        ImportTicketsText(folder.File(QStringLiteral("in.txt")), Tickets());
        EXPECT_EQ(Bytes(), c.tickets) << c.list.constData();
    }
    QByteArray hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "7\r\n";
    folder.Write(QStringLiteral("in.txt"), hundred);
    ImportTicketsText(folder.File(QStringLiteral("in.txt")), Tickets());
    EXPECT_EQ(Bytes().count('p'), 1);
    EXPECT_TRUE(Bytes().endsWith("7ktwp"));
}

TEST_F(TicketsFileTest, FailuresKeepTheFilesAndSayWhy)
{
    const QString text = folder.File(QStringLiteral("list.txt"));
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const EFileError& e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    };
    // Exporting a missing or empty tickets file fails and writes no list.
    QFile::remove(Tickets());
    EXPECT_EQ(message([&] { ExportTicketsText(Tickets(), text); }),
              QStringLiteral("Read File Error!\n%1\nNo such file or directory").arg(Tickets()));
    WriteBytes("");
    EXPECT_EQ(message([&] { ExportTicketsText(Tickets(), text); }), QStringLiteral("Read File Error!"));
    EXPECT_FALSE(QFileInfo::exists(text));

    // A list that cannot be read leaves the tickets file as it was.
    WriteBytes("1k2k3ktwp");
    EXPECT_THROW(ImportTicketsText(folder.File(QStringLiteral("missing.txt")), Tickets()), EFileError);
    EXPECT_EQ(Bytes(), QByteArray("1k2k3ktwp"));

    // A tickets "file" that cannot be mapped: the message, the file and the reason.
    const QString folderPath = folder.File(QStringLiteral("Data"));
    EXPECT_EQ(message([&] { CountTicketPages(folderPath); }),
              QStringLiteral("Failed to create a mapping file!\n%1\nIs a directory").arg(folderPath));
    EXPECT_EQ(message([&] { CountTickets(folderPath); }),
              QStringLiteral("File read error!\n%1\nIs a directory").arg(folderPath));
    EXPECT_EQ(message([&] { LoadTicketsPage(1, query.get(), folderPath, QStringLiteral("Tickets")); }),
              QStringLiteral("File error!\n%1\nIs a directory").arg(folderPath));
}

// What a window fills again at every show, the main window's page of tickets and the
// statistics pages, is written without a sync, SQLite's included, and leaves the main
// database file as it was.
TEST(ShownTables, AreFilledWithoutASyncAndLeaveTheMainDatabaseAsItWas)
{
    TempProgramFolder folder;
    folder.Write(QStringLiteral("Data/Tickets.Txt"), Numbered(250));
    TDataMod data;
    data.DataModuleCreate(folder.Path());
    const QString mainDatabase = QStringLiteral("Data/Corvandrel_data.mdb");
    const QByteArray before = folder.Read(mainDatabase);
    QStringList statistics;
    for (int page = 0; page < kStatisticPageCount; ++page)
        if (!StatisticPageTable(page).isEmpty())
            statistics << StatisticPageTable(page);
    ASSERT_FALSE(statistics.isEmpty());
    const power_cut::Recording r = power_cut::Record({folder.File(QStringLiteral("Data"))}, [&] {
        for (int page : {1, 3}) {
            Query* q = data.QueTickets;
            q->Close();
            q->SetSQL(QStringLiteral("delete from Tickets"));
            q->ExecSQL();
            LoadTicketsPage(page, q, folder.File(QStringLiteral("Data/Tickets.Txt")), QStringLiteral("Tickets"));
        }
        for (const QString& table : std::as_const(statistics)) {
            SqlTransaction transaction(TDataMod::daConnect);
            Query q(TDataMod::daConnect);
            q.SetSQL(QStringLiteral("insert into %1 default values").arg(table));
            q.ExecSQL();
            transaction.Commit();
        }
    });
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.syncs.size(), 0);
    EXPECT_EQ(data.QueTickets->RecordCount(), 50);
    Query q(TDataMod::daConnect);
    q.SetSQL(QStringLiteral("select * from ") + statistics.last());
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(folder.Read(mainDatabase), before);
}

} // namespace
