#pragma once

#include <cstdint>
#include <limits>

// How far the long pass running on this thread has come, for whoever shows it. A pass
// over a file reports the bytes it has read so far, every so many of them and never per
// ticket; on a thread that nobody listens to, a pass pays one comparison per ticket.
// Listeners belong to a thread, so the filtering worker's passes reach no window.
class PassProgressListener
{
public:
    virtual ~PassProgressListener() = default;
    // done of total units of the pass running now; done is 0 when a pass starts and
    // total when it has read everything.
    virtual void PassAdvanced(std::int64_t done, std::int64_t total) = 0;
};

// Lets listener hear the passes of this thread while the scope lives; the listener heard
// before it hears them again afterwards.
class PassProgressScope
{
public:
    explicit PassProgressScope(PassProgressListener* listener);
    ~PassProgressScope();
    PassProgressScope(const PassProgressScope&) = delete;
    PassProgressScope& operator=(const PassProgressScope&) = delete;

private:
    PassProgressListener* m_previous;
};

// The reporting side of one pass of total units: At(done) is cheap enough to call per
// ticket, and tells the thread's listener about every 1/kReports of the pass.
class PassProgress
{
public:
    static constexpr std::int64_t kReports = 1024;

    // A pass that is only part of a larger one (reported = false) tells nobody.
    explicit PassProgress(std::int64_t total, bool reported = true);
    PassProgress(const PassProgress&) = delete;
    PassProgress& operator=(const PassProgress&) = delete;

    void At(std::int64_t done)
    {
        if (done >= m_next) [[unlikely]]
            Report(done);
    }
    // The pass has read all it had to.
    void Done();

private:
    void Report(std::int64_t done);

    PassProgressListener* m_listener;
    std::int64_t m_total;
    std::int64_t m_stride = 1;
    std::int64_t m_reported = 0;
    std::int64_t m_next = std::numeric_limits<std::int64_t>::max();
};
