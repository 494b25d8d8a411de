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
