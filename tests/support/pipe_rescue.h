#pragma once

// A read that waits on a named pipe waits for a writer. While a PipeRescue lives, one
// comes after a while and ends any such wait, so a fault shows as a rescue counted (and
// fails its test) rather than a test that never ends. The while is a minute: no read
// that only looks at the pipe is still under way then, however busy the machine, so a
// writer that comes finds only a read that waits.

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <thread>
#include <unistd.h>

class PipeRescue
{
public:
    explicit PipeRescue(const QString& pipe, std::chrono::milliseconds after = std::chrono::minutes(1))
        : m_pipe(QFile::encodeName(pipe)), m_thread([this, after] { Watch(after); })
    {}
    ~PipeRescue() { Stop(); }
    PipeRescue(const PipeRescue&) = delete;
    PipeRescue& operator=(const PipeRescue&) = delete;

    // Ends the watch. Returns how often a writer had to come: 0 when nothing waited.
    int Stop()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_rescues;
    }

private:
    void Watch(std::chrono::milliseconds after)
    {
        const auto until = std::chrono::steady_clock::now() + after;
        while (!m_done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (!m_done) {
            const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ++m_rescues;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QByteArray m_pipe;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_rescues{0};
    std::thread m_thread; // last: started once the members it uses are made
};
