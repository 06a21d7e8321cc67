/*
 * The registry is a function-local static, so registrations from other files' static initialisers
 * find it built.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

namespace quenrith::fuzz
{
std::vector<Target>& targets()
{
    static std::vector<Target> all;
    return all;
}

void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::fflush (stderr);
    std::abort();
}
} // namespace quenrith::fuzz
