#include "lottery/drawings_download.h"
#include "platform/errors.h"
#include "support/core_fixture.h"
#include "support/file_server.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTcpServer>

namespace {

const QByteArray kLocal = "1/1/2024 1 2 3\r\n1/2/2024 4 5 6\r\n";

class DrawingsDownloadTest : public ::testing::Test
{
protected:
    DrawingsDownloadTest() { folder.Write(QStringLiteral("Drawings/Ohio_Pick_3.dat"), kLocal); }

    DrawingsDownloadResult Download(const QString& host)
    {
        DrawingsDownloadRequest request;
        request.url = DrawingsDownloadUrl(host, QStringLiteral("Ohio Pick 3"));
        request.historyPath = folder.File(QStringLiteral("Drawings/Ohio_Pick_3.dat"));
        request.drawingsBefore = 2;
        request.numberCount = 3;
        request.from = 9;
        request.timeoutMs = 10000;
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
    };
    const Case cases[] = {
        {"not found", "404 Not Found", "1/1/2024 1 2 3\n1/2/2024 4 5 6\n1/3/2024 7 8 9\n", Outcome::NotFound},
        {"server error", "500 Internal Server Error", "", Outcome::NotFound},
        {"empty answer", "200 OK", "", Outcome::Unusable},
        {"a web page", "200 OK", "<html><body>moved</body></html>\n", Outcome::Unusable},
        {"another game", "200 OK", "1/1/2024 1 2 3 4\n1/2/2024 4 5 6 7\n1/3/2024 7 8 9 0\n",
         Outcome::Unusable},
        {"fewer drawings", "200 OK", "1/1/2024 1 2 3\n", Outcome::Fewer},
    };
    for (const Case& c : cases) {
        server.status = c.status;
        server.body = c.body;
        EXPECT_EQ(Download(server.Host()).outcome, c.outcome) << c.name;
        EXPECT_EQ(History(), kLocal) << c.name;
        EXPECT_EQ(DrawingsFolder(), QStringList{QStringLiteral("Ohio_Pick_3.dat")}) << c.name;
    }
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
