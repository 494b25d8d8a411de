#pragma once

#include <functional>
#include <QString>
#include <QUrl>

// Brings a lottery's drawing history up to date from a download server: the server
// keeps each lottery's whole history, oldest drawing first, at
// <host>/download2/drawingsdownload/<name with "_" for blanks>.Txt. The answer is
// streamed into a temporary file beside the history and renamed over it only when
// the transfer completed and the file is a usable history; in every other outcome
// the local history is kept and nothing is left behind.

// The download server offered in the update dialog's host list.
inline const QString kDrawingsDownloadHost = QStringLiteral("https://downloads.tarnwick.example");

// The server's file name of a lottery: the part of the name after its last "\", "/"
// or ":", blanks turned into "_", then ".Txt".
QString DrawingsRemoteFileName(const QString& lotteryName);

// host + "/download2/drawingsdownload/" + the remote file name.
QUrl DrawingsDownloadUrl(const QString& host, const QString& lotteryName);

// Whether the system reports a network connection; an unknown state counts as
// connected, so a system without a network information backend still downloads.
bool InternetConnected();
// Replaces the connection test (tests); an empty function restores the system's.
void SetConnectionProbe(std::function<bool()> probe);

// The largest answer a download takes: far above any real history (a million drawings
// fit in 40 MB), so a server that sends something else without end is stopped.
inline constexpr qint64 kMaxDrawingsDownloadBytes = 64 * 1024 * 1024;

// What a download is asked to do.
struct DrawingsDownloadRequest
{
    QUrl url;
    QString historyPath;
    // Drawings in the local history before the download: a server copy with fewer
    // lines would lose drawings, so it is taken only when confirmFewer, asked with the
    // server's line count, says so.
    int drawingsBefore = 0;
    std::function<bool(int serverLines)> confirmFewer;
    // Numbers per line and the highest number, which every downloaded line must fit.
    int numberCount = 3;
    int from = 9;
    // The download gives up when no data came for idleTimeoutMs, and when it has not
    // ended after totalTimeoutMs (a server that trickles a byte now and then).
    int idleTimeoutMs = 30000;
    int totalTimeoutMs = 5 * 60 * 1000;
    // Asked a few times a second while the transfer runs; true stops it (the user's
    // Cancel). The history is kept then, as after every failure.
    std::function<bool()> cancelled;
    // An answer announced or grown beyond this is refused while it arrives.
    qint64 maxBytes = kMaxDrawingsDownloadBytes;
};

// How a download ended.
struct DrawingsDownloadResult
{
    enum class Outcome
    {
        Replaced,  // the history is now the server's copy
        NotFound,  // the transfer failed (no server, HTTP error status, timeout)
        Unusable,  // the answer was empty, too large or not a drawing history
        Fewer,     // the server's copy holds fewer drawings, and replacing was declined
        TimedOut,  // no data for the idle limit, or the whole limit passed
        Cancelled, // stopped by the request's cancelled
    };
    Outcome outcome = Outcome::NotFound;
    int lineCount = 0; // lines of the server's copy (when it arrived)
    // NotFound: the network error; Unusable: why the answer is no history, a few lines
    // for the user that quote at most the start of the line that did not fit; TimedOut:
    // which limit passed.
    QString detail;
};

// GETs the request's address and, when the answer is a complete usable history with
// at least drawingsBefore lines (or fewer, confirmed), puts it in place of the history.
// Blocks the caller (running a local event loop, so the caller's window stays live for a
// Cancel) until the transfer ends, is cancelled or passes a time limit. Raises
// EFileError naming the history when the answer cannot be written beside it or put in
// its place; the history is kept then too.
DrawingsDownloadResult DownloadDrawings(const DrawingsDownloadRequest& request);
