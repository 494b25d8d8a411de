#include "lottery/drawings_download.h"
#include "platform/errors.h"
#include "support/core_fixture.h"
#include "support/file_server.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QTcpServer>

namespace {

const QByteArray kLocal = "1/1/2024 1 2 3\r\n1/2/2024 4 5 6\r\n";

class DrawingsDownloadTest : public ::testing::Test
{
protected:
    DrawingsDownloadTest() { folder.Write(QStringLiteral("Drawings/Ohio_Pick_3.dat"), kLocal); }

    DrawingsDownloadResult Download(const QString& host,
                                    const std::function<void(DrawingsDownloadRequest&)>& change = {})
    {
        DrawingsDownloadRequest request;
        request.url = DrawingsDownloadUrl(host, QStringLiteral("Ohio Pick 3"));
        request.historyPath = folder.File(QStringLiteral("Drawings/Ohio_Pick_3.dat"));
        request.drawingsBefore = 2;
        request.numberCount = 3;
        request.from = 9;
        request.idleTimeoutMs = 10000;
        if (change)
            change(request);
        return DownloadDrawings(request);
    }
    QByteArray History() const { return folder.Read(QStringLiteral("Drawings/Ohio_Pick_3.dat")); }
    // Nothing but the history may remain in the folder after a download.
    QStringList DrawingsFolder() const
    {
        return QDir(folder.File(QStringLiteral("Drawings"))).entryList(QDir::Files);
    }

    TempProgramFolder folder{false};
    FileServer server;
};

} // namespace

TEST(DrawingsDownloadUrl, TurnsBlanksIntoUnderscores)
{
    EXPECT_EQ(DrawingsRemoteFileName(QStringLiteral("Ohio Pick 3")), QStringLiteral("Ohio_Pick_3.Txt"));
    EXPECT_EQ(DrawingsRemoteFileName(QStringLiteral("C:\\x\\New York Numbers")),
              QStringLiteral("New_York_Numbers.Txt"));
    EXPECT_EQ(DrawingsDownloadUrl(QStringLiteral("http://h.example"), QStringLiteral("Ohio Pick-3 (Day)"))
                  .toString(),
              QStringLiteral("http://h.example/download2/drawingsdownload/Ohio_Pick-3_(Day).Txt"));
    // A "#" stays part of the file name instead of ending the path.
    EXPECT_EQ(DrawingsDownloadUrl(QStringLiteral("http://h.example"), QStringLiteral("A#1")).path(),
              QStringLiteral("/download2/drawingsdownload/A#1.Txt"));
}

TEST_F(DrawingsDownloadTest, ReplacesTheHistoryWithACompleteServerCopy)
{
    server.body = "1/1/2024 1 2 3\n1/2/2024 4 5 6\n1/3/2024 7 8 9\n";
    const DrawingsDownloadResult result = Download(server.Host());
    EXPECT_EQ(server.askedPath, "/download2/drawingsdownload/Ohio_Pick_3.Txt");
    EXPECT_EQ(result.outcome, DrawingsDownloadResult::Outcome::Replaced);
    EXPECT_EQ(result.lineCount, 3);
    EXPECT_EQ(History(), server.body);
    EXPECT_EQ(DrawingsFolder(), QStringList{QStringLiteral("Ohio_Pick_3.dat")});
}

TEST_F(DrawingsDownloadTest, KeepsTheHistoryWhenTheAnswerIsNoUsableHistory)
{
    using Outcome = DrawingsDownloadResult::Outcome;
    struct Case
    {
        const char* name;
        QByteArray status;
        QByteArray body;
        Outcome outcome;
        QString detail; // how the user is told what the answer was
    };
    const QByteArray page = "<html><body>" + QByteArray(100, 'x') + "</body></html>\n";
    const Case cases[] = {
        {"not found",
         "404 Not Found",
         "1/1/2024 1 2 3\n1/2/2024 4 5 6\n1/3/2024 7 8 9\n",
         Outcome::NotFound,
         {}},
        {"server error", "500 Internal Server Error", "", Outcome::NotFound, {}},
        {"empty answer", "200 OK", "", Outcome::Unusable, QStringLiteral("The downloaded file is empty.")},
        {"a web page", "200 OK", page, Outcome::Unusable,
         QStringLiteral("Line 1 of the downloaded file is not a drawing of this lottery: \"") +
             QString::fromLatin1(page.left(60)) +
             QStringLiteral("...\".\nThe date must be a calendar date written month/day/year, for example "
                            "3/5/2009.")},
        {"another game", "200 OK", "1/1/2024 1 2 3\n1/2/2024 4 5 6 7\n1/3/2024 7 8 9\n", Outcome::Unusable,
         QStringLiteral(
             "Line 2 of the downloaded file is not a drawing of this lottery: \"1/2/2024 4 5 6 "
             "7\".\nThe drawn numbers must be 3 numbers from 0 to 9, separated by single blanks.")},
        {"fewer drawings", "200 OK", "1/1/2024 1 2 3\n", Outcome::Fewer, {}},
    };
    for (const Case& c : cases) {
        server.status = c.status;
        server.body = c.body;
        const DrawingsDownloadResult result = Download(server.Host());
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        if (c.outcome == Outcome::Unusable) {
            EXPECT_EQ(result.detail, c.detail) << c.name;
        }
        EXPECT_EQ(History(), kLocal) << c.name;
        EXPECT_EQ(DrawingsFolder(), QStringList{QStringLiteral("Ohio_Pick_3.dat")}) << c.name;
    }
}

TEST_F(DrawingsDownloadTest, TakesAShorterServerCopyOnlyWhenConfirmed)
{
    server.body = "1/1/2024 1 2 3\n";
    int asked = -1;
    for (const bool yes : {false, true}) {
        const DrawingsDownloadResult result = Download(server.Host(), [&](DrawingsDownloadRequest& r) {
            r.confirmFewer = [&](int serverLines) {
                asked = serverLines;
                return yes;
            };
        });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(result.outcome,
                  yes ? DrawingsDownloadResult::Outcome::Replaced : DrawingsDownloadResult::Outcome::Fewer);
        EXPECT_EQ(History(), yes ? server.body : kLocal);
        EXPECT_EQ(DrawingsFolder(), QStringList{QStringLiteral("Ohio_Pick_3.dat")});
    }
}

TEST_F(DrawingsDownloadTest, RefusesAnAnswerBeyondTheBoundWhileItArrives)
{
    // A history of 3 lines is 45 bytes; the bound is set below it. The endless answer
    // never finishes: only stopping at the bound ends the download before its timeout.
    server.body = "1/1/2024 1 2 3\n1/2/2024 4 5 6\n1/3/2024 7 8 9\n";
    for (const bool endless : {false, true}) {
        server.endless = endless;
        const DrawingsDownloadResult result = Download(server.Host(), [](DrawingsDownloadRequest& r) {
            r.maxBytes = 40;
            r.idleTimeoutMs = 60000;
        });
        EXPECT_EQ(result.outcome, DrawingsDownloadResult::Outcome::Unusable) << endless;
        EXPECT_EQ(result.detail, QStringLiteral("The downloaded file is larger than 40 bytes.")) << endless;
        EXPECT_EQ(History(), kLocal);
        EXPECT_EQ(DrawingsFolder(), QStringList{QStringLiteral("Ohio_Pick_3.dat")});
    }
}

// A server that sends nothing, or a byte now and then, must not hold the program: the
// download gives up at its limits, or when the user cancels, and keeps the history. Each
// case has one limit within reach and the other out of it, so whichever the machine's
// speed, only the limit under test can end the download.
TEST_F(DrawingsDownloadTest, GivesUpAtItsTimeLimitsOrOnCancelAndKeepsTheHistory)
{
    using Outcome = DrawingsDownloadResult::Outcome;
    constexpr int kOutOfReach = 10 * 60 * 1000;
    struct Case
    {
        const char* name;
        bool silent; // headers, then no byte more
        bool cancel; // the user cancels once the server has the request
        int idleMs;
        int totalMs;
        Outcome outcome;
        QString detail;
    };
    const Case cases[] = {
        {"silent server", true, false, 300, kOutOfReach, Outcome::TimedOut,
         QStringLiteral("No data came from the server for 300 ms.")},
        // A byte every 60 ms comes far more often than the idle limit asks for, and the
        // whole answer takes 2.7 s at the least: the total limit ends it first.
        {"trickling server", false, false, kOutOfReach, 1000, Outcome::TimedOut,
         QStringLiteral("The download did not end within 1 second.")},
        {"cancelled", false, true, kOutOfReach, kOutOfReach, Outcome::Cancelled, QString()},
    };
    // 45 bytes, one every 60 ms.
    server.body = "1/1/2024 1 2 3\n1/2/2024 4 5 6\n1/3/2024 7 8 9\n";
    for (const Case& c : cases) {
        server.endless = c.silent;
        server.trickleMs = c.silent ? 0 : 60;
        server.askedPath.clear();
        const QByteArray body = server.body;
        if (c.silent)
            server.body.clear();
        const DrawingsDownloadResult result = Download(server.Host(), [&](DrawingsDownloadRequest& r) {
            r.idleTimeoutMs = c.idleMs;
            r.totalTimeoutMs = c.totalMs;
            if (c.cancel)
                r.cancelled = [this] { return !server.askedPath.isEmpty(); };
        });
        server.body = body;
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.detail, c.detail) << c.name;
        EXPECT_EQ(History(), kLocal) << c.name;
        EXPECT_EQ(DrawingsFolder(), QStringList{QStringLiteral("Ohio_Pick_3.dat")}) << c.name;
    }
    // The same trickle within its limits arrives whole: only the limits stopped it.
    server.endless = false;
    server.trickleMs = 10;
    EXPECT_EQ(Download(server.Host(), [](DrawingsDownloadRequest& r) { r.idleTimeoutMs = 60000; }).outcome,
              Outcome::Replaced);
}

TEST_F(DrawingsDownloadTest, KeepsTheHistoryWhenTheServerRefusesTheConnection)
{
    quint16 port = 0;
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        port = closed.serverPort();
    }
    const DrawingsDownloadResult result = Download(QStringLiteral("http://127.0.0.1:%1").arg(port));
    EXPECT_EQ(result.outcome, DrawingsDownloadResult::Outcome::NotFound);
    EXPECT_FALSE(result.detail.isEmpty());
    EXPECT_EQ(History(), kLocal);
    EXPECT_EQ(DrawingsFolder(), QStringList{QStringLiteral("Ohio_Pick_3.dat")});
}
