#include "lottery/drawings_download.h"

#include "lottery/drawing_editing.h"
#include "platform/errors.h"
#include "platform/text_lines.h"

#include <algorithm>
#include <filesystem>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <system_error>

namespace {

std::function<bool()>& ConnectionProbe()
{
    static std::function<bool()> probe;
    return probe;
}

bool SystemReportsConnection()
{
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace

QString DrawingsRemoteFileName(const QString& lotteryName)
{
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
    QDir().mkpath(history.absolutePath());
    QTemporaryFile temp(history.absolutePath() + QStringLiteral("/drawings_XXXXXX.tmp"));
    if (!temp.open())
        throw EFileError(
            QStringLiteral("Cannot create a temporary file in \"%1\".").arg(history.absolutePath()));

    QNetworkAccessManager manager;
    QNetworkRequest get(request.url);
    get.setRawHeader("Accept", "text/html, */*");
    get.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Trellisgram"));
    get.setTransferTimeout(request.timeoutMs);
    QNetworkReply* reply = manager.get(get);
    bool writeFailed = false;
    const auto drain = [&] {
        const QByteArray bytes = reply->readAll();
        if (!bytes.isEmpty() && temp.write(bytes) != bytes.size())
            writeFailed = true;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    drain();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool transferred = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    result.detail = reply->errorString();
    delete reply;
    if (!transferred)
        return result;
    if (writeFailed || !temp.flush())
        throw EFileError(QStringLiteral("Cannot write the temporary file \"%1\".").arg(temp.fileName()));
    temp.close();

    const QStringList lines = LoadTextLines(temp.fileName());
    result.lineCount = static_cast<int>(lines.size());
    result.detail.clear();
    result.outcome = DrawingsDownloadResult::Outcome::Unusable;
    if (lines.isEmpty())
        return result;
    for (const QString& line : lines) {
        const QString problem = DrawingLineProblem(line, request.numberCount, request.from);
        if (!problem.isEmpty()) {
            result.detail = line + u'\n' + problem;
            return result;
        }
    }
    if (result.lineCount < request.drawingsBefore) {
        result.outcome = DrawingsDownloadResult::Outcome::Fewer;
        return result;
    }

    temp.setPermissions(history.exists() ? QFile(request.historyPath).permissions()
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                            QFile::encodeName(request.historyPath).toStdString(), error);
    if (error)
        throw EFileError(QStringLiteral("Cannot replace \"%1\": %2")
                             .arg(request.historyPath, QString::fromStdString(error.message())));
    temp.setAutoRemove(false);
    result.outcome = DrawingsDownloadResult::Outcome::Replaced;
    return result;
}
