// The calling thread pinned to one of the CPUs it may use, for the length of a scope, as
// `taskset -c` pins a process: what the unattended run sees on a machine it may use one core of.
#pragma once

#include <sched.h>

namespace printingtest {

class PinnedToOneCpu
{
public:
    PinnedToOneCpu()
    {
        CPU_ZERO(&m_before);
        if (sched_getaffinity(0, sizeof m_before, &m_before) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~PinnedToOneCpu()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    PinnedToOneCpu(const PinnedToOneCpu &) = delete;
    PinnedToOneCpu &operator=(const PinnedToOneCpu &) = delete;

    bool pinned() const { return m_pinned; }
    // The CPUs the thread may use outside the scope.
    int cpusBefore() const { return CPU_COUNT(&m_before); }

private:
    cpu_set_t m_before;
    bool m_pinned = false;
};

} // namespace printingtest
