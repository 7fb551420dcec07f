#pragma once

#include <QtGlobal>
#include <ctime>

// CPU time of the calling thread in nanoseconds: unlike the wall clock it
// does not grow while a busy machine runs other processes, so it measures the
// thread's own work.
inline qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
