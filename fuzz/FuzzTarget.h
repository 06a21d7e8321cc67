#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One fuzz target: a function that takes any bytes and must neither crash nor break one of its
// checks. Each target file defines exactly one with QUENRITH_FUZZ_TARGET; it becomes a libFuzzer
// program of its own (FuzzMain.cpp) and, in the test suite, the reader that replays every input
// under fuzz/regressions/<name>/.
namespace quenrith::fuzz
{
using TargetFunction = void (*) (const uint8_t* data, size_t size);

struct Target
{
    const char* name;
    TargetFunction run;
};

// Every target linked into this program.
std::vector<Target>& targets();

struct Registration
{
    Registration (const char* name, TargetFunction run) { targets().push_back ({ name, run }); }
};

// A broken promise of the code under test: says which, and aborts (a finding).
[[noreturn]] void fail (const char* what);
inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}
} // namespace quenrith::fuzz

#define QUENRITH_FUZZ_TARGET(name)                                                                                     \
    static void quenrithFuzzTarget_##name (const uint8_t* data, size_t size);                                         \
    static const quenrith::fuzz::Registration quenrithFuzzRegistration_##name (#name, &quenrithFuzzTarget_##name);    \
    static void quenrithFuzzTarget_##name (const uint8_t* data, size_t size)
