/*
 * Counts the calling thread's user-mode cycles through a Linux perf event. Open obtains the
 * descriptor, Read takes snapshots from it and the destructor closes it; a negative m_fd means
 * there is no counter.
 */
#include "platform/CycleCounter.h"

#include <cstring>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace stovix {

CycleCounter::~CycleCounter()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool CycleCounter::Open()
{
    if (m_fd >= 0)
        return true;
    perf_event_attr attributes;
    // Zeroing also leaves `disabled` at 0, so counting starts as soon as the event opens, without
    // a separate enable call.
    std::memset(&attributes, 0, sizeof attributes);
    attributes.size = sizeof attributes;
    attributes.type = PERF_TYPE_HARDWARE;
    attributes.config = PERF_COUNT_HW_CPU_CYCLES;
    // These flags fix the layout Read relies on: three 64-bit values, 24 bytes in all.
    attributes.read_format = PERF_FORMAT_TOTAL_TIME_ENABLED | PERF_FORMAT_TOTAL_TIME_RUNNING;
    attributes.exclude_kernel = 1;  // all an unprivileged user may count
    attributes.exclude_hv = 1;
    const long fd = syscall(SYS_perf_event_open, &attributes, 0 /* this thread */, -1 /* any cpu */, -1 /* no group */,
                            PERF_FLAG_FD_CLOEXEC);
    if (fd < 0)
        return false;
    m_fd = static_cast<int>(fd);
    return true;
}

std::optional<CycleCounter::Reading> CycleCounter::Read() const
{
    if (m_fd < 0)
        return std::nullopt;
    std::uint64_t values[3] = {};  // count, time enabled, time running
    if (read(m_fd, values, sizeof values) != static_cast<ssize_t>(sizeof values))
        return std::nullopt;
    return Reading{values[0], static_cast<std::int64_t>(values[2])};
}

}  // namespace stovix
