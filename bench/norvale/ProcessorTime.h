#pragma once

#include <sys/resource.h>

// The processor time of every thread of this process so far, in seconds: what a screen
// reader's questions add to, beside the time the user waits.
inline double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
