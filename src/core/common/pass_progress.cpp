#include "common/pass_progress.h"

#include <algorithm>

namespace {

thread_local PassProgressListener* t_listener = nullptr;

} // namespace

PassProgressScope::PassProgressScope(PassProgressListener* listener) : m_previous(t_listener)
{
    t_listener = listener;
}

PassProgressScope::~PassProgressScope()
{
    t_listener = m_previous;
}

PassProgress::PassProgress(std::int64_t total, bool reported)
    : m_listener(reported ? t_listener : nullptr), m_total(std::max<std::int64_t>(total, 0))
{
    if (!m_listener)
        return;
    m_stride = std::max<std::int64_t>((m_total + kReports - 1) / kReports, 1);
    m_next = m_stride;
    m_listener->PassAdvanced(0, m_total);
}

void PassProgress::Report(std::int64_t done)
{
    done = std::min(done, m_total);
    m_next = done + m_stride;
    m_reported = done;
    m_listener->PassAdvanced(done, m_total);
}

void PassProgress::Done()
{
    m_next = std::numeric_limits<std::int64_t>::max();
    if (!m_listener || m_reported >= m_total)
        return;
    m_reported = m_total;
    m_listener->PassAdvanced(m_total, m_total);
}

// Nobody hearing the passes, nobody hears the phases either, and the passes stay as cheap
// as on any thread nobody listens to.
PassPhases::PassPhases(std::int64_t expected)
    : m_outer(t_listener), m_scope(m_outer ? this : nullptr), m_expected(std::max<std::int64_t>(expected, 0))
{
    Tell(0);
}

void PassPhases::Next(std::int64_t cost)
{
    EndPhase();
    m_phaseCost = std::clamp<std::int64_t>(cost, 0, m_expected);
    const std::int64_t left = kRange - m_at;
    // What is left of the pass, in proportion to what is left of the cost; a phase costing
    // more than was expected takes all that is left.
    const std::int64_t share =
        m_expected > 0 ? static_cast<std::int64_t>(static_cast<long double>(left) * m_phaseCost / m_expected)
                       : left;
    m_phaseEnd = m_at + share;
    m_passStart = m_at;
    m_inPhase = true;
    m_heard = false;
}

void PassPhases::Done()
{
    EndPhase();
    Tell(kRange);
}

void PassPhases::EndPhase()
{
    if (!m_inPhase)
        return;
    m_inPhase = false;
    m_expected -= m_phaseCost;
    if (m_heard)
        Tell(m_phaseEnd);
}

void PassPhases::PassAdvanced(std::int64_t done, std::int64_t total)
{
    if (!m_inPhase)
        return; // a pass between the phases counts for none
    // A pass takes what is left of its phase's share: the phase's passes follow each other
    // along it.
    if (done == 0 || !m_heard)
        m_passStart = m_at;
    m_heard = true;
    const std::int64_t span = m_phaseEnd - m_passStart;
    Tell(total > 0 ? m_passStart + static_cast<std::int64_t>(static_cast<long double>(span) *
                                                             std::clamp<std::int64_t>(done, 0, total) / total)
                   : m_phaseEnd);
}

void PassPhases::Tell(std::int64_t at)
{
    m_at = std::clamp(at, m_at, kRange);
    // Every report goes on, the bar moved or not: a listener that waits to show itself
    // looks at the clock then.
    if (m_outer)
        m_outer->PassAdvanced(m_at, kRange);
}
