#pragma once

// Clocks and resident memory for the benchmarks' figures.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace quenrith::bench
{
inline double wallSeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// CPU time of the calling thread.
inline double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

// The process's resident set in kilobytes (-1 when /proc cannot tell).
inline long residentKb()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::atol (line.c_str() + 6);
    return -1;
}
} // namespace quenrith::bench
