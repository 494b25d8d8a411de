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

// The phases of one command heard as one pass: whoever heard this thread's passes before
// hears a single pass of kRange units go from its start to its end once, never back,
// while each phase runs passes of its own. A phase has a share of the pass in proportion
// to its expected cost (bytes read or written), and its passes move the bar through what
// is left of that share. A phase that runs no pass after all (a kept copy made as a
// second name) leaves its share to the phases after it. Phases nest: the phases of a
// routine called in a phase of its caller are one pass within that phase.
class PassPhases final : private PassProgressListener
{
public:
    static constexpr std::int64_t kRange = std::int64_t(1) << 20;

    // expected: the cost of every phase to come, together.
    explicit PassPhases(std::int64_t expected);
    ~PassPhases() override = default;
    PassPhases(const PassPhases&) = delete;
    PassPhases& operator=(const PassPhases&) = delete;

    // Ends the phase under way and begins the next, of the cost given.
    void Next(std::int64_t cost);
    // Every phase has ended: the pass is at its end.
    void Done();

private:
    void PassAdvanced(std::int64_t done, std::int64_t total) override;
    void EndPhase();
    void Tell(std::int64_t at);

    PassProgressListener* m_outer;
    PassProgressScope m_scope;
    std::int64_t m_expected;      // the cost of the phase under way and of those to come
    std::int64_t m_at = 0;        // where the pass stands, of kRange
    std::int64_t m_phaseCost = 0; // the phase under way's
    std::int64_t m_phaseEnd = 0;  // where its share ends
    std::int64_t m_passStart = 0; // where the pass it runs now began
    bool m_inPhase = false;
    bool m_heard = false; // the phase under way has run a pass
};
