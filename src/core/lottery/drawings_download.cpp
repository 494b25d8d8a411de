/*
 * Fetches a lottery's drawing history over HTTP inside a local event loop, streaming each chunk of
 * the answer into a FileReplacement scratch file for the history. The signal handlers only set
 * flags (tooLarge, writeFailed, stopped) and abort the reply. After the loop the flags become the
 * result in a fixed order: Cancel, time limits, size, failed transfer, failed write. Only then is
 * the scratch file finished, read back, checked line by line and against the drawing count, and
 * committed. The connection test goes through a probe that SetConnectionProbe can replace.
 */
#include "lottery/drawings_download.h"

#include "change/file_replacement.h"
#include "lottery/drawing_editing.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

std::function<bool()>& ConnectionProbe()
{
    static std::function<bool()> probe;
    return probe;
}

bool SystemReportsConnection()
{
    // The backend is loaded once per process; later calls reuse the first answer.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    // No backend or no instance counts as connected, and any state other than Disconnected
    // (Unknown as well) counts as connected.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

constexpr qint64 kReadBufferBytes = 1024 * 1024;

// The start of a line, enough to recognise it: an answer may be one huge line.
QString Quoted(const QString& line)
{
    constexpr qsizetype kShown = 60;
    return line.size() <= kShown ? line : line.left(kShown) + QStringLiteral("...");
}

// A limit as the user reads it: "30 seconds", "5 minutes".
QString DurationText(int ms)
{
    // 30000 gives "30 seconds" and 300000 gives "5 minutes". 90000 is not a whole number of
    // minutes, so it gives "90 seconds", and 1500 gives "1500 ms".
    if (ms >= 60000 && ms % 60000 == 0)
        return ms == 60000 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(ms / 60000);
    if (ms >= 1000 && ms % 1000 == 0)
        return ms == 1000 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

} // namespace

QString DrawingsRemoteFileName(const QString& lotteryName)
{
    // lastIndexOf gives -1 for each separator that is missing, so with none the cut is -1 and the
    // whole name is kept. For example, "C:\Lotto\Pick 3" becomes "Pick_3.Txt".
    const qsizetype cut = std::max(
        {lotteryName.lastIndexOf(u'\\'), lotteryName.lastIndexOf(u'/'), lotteryName.lastIndexOf(u':')});
    QString name = lotteryName.mid(cut + 1);
    name.replace(u' ', u'_');
    return name + QStringLiteral(".Txt");
}

QUrl DrawingsDownloadUrl(const QString& host, const QString& lotteryName)
{
    QUrl url(host);
    // The name goes into the path as a decoded path, so a character that would end the
    // path ("#", "?") is escaped rather than cutting the request short.
    url.setPath(url.path() + QStringLiteral("/download2/drawingsdownload/") +
                    DrawingsRemoteFileName(lotteryName),
                QUrl::DecodedMode);
    return url;
}

bool InternetConnected()
{
    if (const auto& probe = ConnectionProbe())
        return probe();
    return SystemReportsConnection();
}

void SetConnectionProbe(std::function<bool()> probe)
{
    ConnectionProbe() = std::move(probe);
}

DrawingsDownloadResult DownloadDrawings(const DrawingsDownloadRequest& request)
{
    DrawingsDownloadResult result;
    const QFileInfo history(request.historyPath);
    // The history's folder is created first, because the scratch file is made beside the history.
    QDir().mkpath(history.absolutePath());
    // The answer is streamed into the history's own scratch file, which replaces it only
    // once the whole answer is checked.
    FileReplacement temp(request.historyPath);

    QNetworkAccessManager manager;
    QNetworkRequest get(request.url);
    get.setRawHeader("Accept", "text/html, */*");
    get.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Trellisgram"));
    QNetworkReply* reply = manager.get(get);
    // The answer goes to the file as it arrives; Qt buffers little more than a chunk.
    reply->setReadBufferSize(kReadBufferBytes);
    bool writeFailed = false;
    QString writeError;
    bool tooLarge = false;
    qint64 received = 0;
    // Aborting for size leaves stopped at None, so this case is told apart from a time limit or a
    // Cancel through tooLarge.
    const auto refuse = [&] {
        tooLarge = true;
        reply->abort();
    };
    const auto drain = [&] {
        // Nothing is left to read of an answer stopped on the way.
        if (tooLarge || !reply->isOpen())
            return;
        const QByteArray bytes = reply->readAll();
        received += bytes.size();
        // The chunk that crosses maxBytes is counted but not written.
        if (received > request.maxBytes)
            refuse();
        else if (!bytes.isEmpty() && !writeFailed) {
            // Raised after the transfer: no exception may cross Qt's signal dispatch.
            try {
                temp.Write(bytes);
            } catch (const EFileError& e) {
                writeFailed = true;
                writeError = e.Message();
            }
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared Content-Length above the limit stops the transfer before any body arrives. A
        // missing or understated length is still caught by the running count in drain.
        if (length.isValid() && length.toLongLong() > request.maxBytes)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    // The limits and the Cancel: each stops the transfer, and the history stays.
    enum class Stop
    {
        None,
        Idle,
        Total,
        Cancel
    } stopped = Stop::None;
    const auto stop = [&](Stop why) {
        // Only the first reason is kept, and a reply that has already finished is not aborted, so
        // a late timer cannot turn a finished download into a timeout.
        if (stopped == Stop::None && !reply->isFinished()) {
            stopped = why;
            reply->abort();
        }
    };
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, reply, [&] { stop(Stop::Idle); });
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, reply, [&] { stop(Stop::Total); });
    QTimer cancelCheck;
    // The cancel callback is polled every 100 ms.
    cancelCheck.setInterval(100);
    QObject::connect(&cancelCheck, &QTimer::timeout, reply, [&] {
        if (request.cancelled && request.cancelled())
            stop(Stop::Cancel);
    });
    // Every sign of the server (its headers, any bytes) starts the idle wait anew.
    const auto alive = [&] { idle.start(request.idleTimeoutMs); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, alive);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, alive);
    // A reply can already be finished when it is returned, for example after an immediate error;
    // the loop is then skipped.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        alive();
        total.start(request.totalTimeoutMs);
        if (request.cancelled)
            cancelCheck.start();
        loop.exec();
    }
    idle.stop();
    total.stop();
    cancelCheck.stop();
    // Reads the bytes that arrived after the last readyRead before the reply is deleted.
    drain();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool transferred = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    result.detail = reply->errorString();
    // The reply is deleted while the manager that owns its connection is still alive.
    delete reply;
    // A Cancel is checked first and clears the network error text, so a Cancel during a slow
    // transfer is never reported as a timeout or a network failure.
    if (stopped == Stop::Cancel) {
        result.outcome = DrawingsDownloadResult::Outcome::Cancelled;
        result.detail.clear();
        return result;
    }
    if (stopped != Stop::None) {
        result.outcome = DrawingsDownloadResult::Outcome::TimedOut;
        result.detail = stopped == Stop::Idle ? QStringLiteral("No data came from the server for %1.")
                                                    .arg(DurationText(request.idleTimeoutMs))
                                              : QStringLiteral("The download did not end within %1.")
                                                    .arg(DurationText(request.totalTimeoutMs));
        return result;
    }
    if (tooLarge) {
        result.outcome = DrawingsDownloadResult::Outcome::Unusable;
        result.detail = QStringLiteral("The downloaded file is larger than %1.")
                            .arg(QLocale::c().formattedDataSize(request.maxBytes, 0));
        return result;
    }
    // A failed transfer keeps the default outcome NotFound, with Qt's error string as the detail.
    if (!transferred)
        return result;
    // A write error is raised only for an answer that arrived whole; after a failed transfer it is
    // dropped in favour of NotFound.
    if (writeFailed)
        throw EFileError(writeError);
    // The scratch file is finished before it is read back, so the lines read are the ones that
    // were written.
    temp.Finish();

    const QStringList lines = LoadTextLines(temp.ScratchPath());
    result.lineCount = static_cast<int>(lines.size());
    result.detail.clear();
    // From here every early return is Unusable, and lineCount still reports what arrived.
    result.outcome = DrawingsDownloadResult::Outcome::Unusable;
    if (lines.isEmpty()) {
        result.detail = QStringLiteral("The downloaded file is empty.");
        return result;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first line that does not fit ends the check, and its 1-based number and at most its
        // first 60 characters are quoted.
        const QString problem = DrawingLineProblem(lines[i], request.numberCount, request.from);
        if (!problem.isEmpty()) {
            result.detail =
                QStringLiteral("Line %1 of the downloaded file is not a drawing of this lottery: \"%2\".\n%3")
                    .arg(i + 1)
                    .arg(Quoted(lines[i]), problem);
            return result;
        }
    }
    // With 500 drawings before and 480 lines from the server, the copy is taken only when
    // confirmFewer exists and returns true for 480; otherwise the outcome is Fewer.
    if (result.lineCount < request.drawingsBefore &&
        !(request.confirmFewer && request.confirmFewer(result.lineCount))) {
        result.outcome = DrawingsDownloadResult::Outcome::Fewer;
        return result;
    }

    // Commit runs only after every check has passed; every earlier return leaves the history file
    // as it was.
    temp.Commit();
    result.outcome = DrawingsDownloadResult::Outcome::Replaced;
    return result;
}
