#pragma once

#include <climits>
#include <QFile>
#include <QHash>
#include <QString>
#include <sys/inotify.h>
#include <unistd.h>

// Counts the saves of the files of one folder as the kernel reports them: a file closed
// after being opened for writing, or renamed into place, under its own name. A save is
// one of these whichever way it writes (in place, or a scratch file renamed over the
// target), so a setting saved key by key shows as several.
class SaveWatch
{
public:
    explicit SaveWatch(const QString& folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~SaveWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;

    bool Watching() const { return m_fd >= 0; }
    // Saves of `name` seen since the watch began.
    int Saves(const QString& name)
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    ++m_saves[QFile::decodeName(event->name)];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return m_saves.value(name);
    }

private:
    int m_fd = -1;
    QHash<QString, int> m_saves;
};
