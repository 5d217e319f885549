#pragma once
// CPU seconds (user and system) used so far: by the whole process
// (RUSAGE_SELF) or by the calling thread alone (RUSAGE_THREAD).
#include <sys/resource.h>

inline double cpuSeconds(int who = RUSAGE_SELF) {
    rusage u{};
    ::getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
