#pragma once

// Wall clock and resident memory for the benchmarks' figures.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace quenrith::bench
{
inline double wallSeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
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
