#pragma once

#include <cstddef>

// The initial sound compiled into a program: "init.zv2" as the factory generator writes it (a
// scrambled preset block), played when the data directory has no "Init.zv2" of its own. The
// programs a user starts (the plug-in formats, the standalone, the renderer) carry a registration
// the build generates from the generator's output; the generator itself has none, and the test
// programs only what a test registers.
namespace quenrith
{
struct InitialSoundBytes
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// Registration happens before main (a static initialiser) or from a test; not thread-safe.
void setBuiltInInitialSound (InitialSoundBytes bytes) noexcept;
InitialSoundBytes getBuiltInInitialSound() noexcept;
} // namespace quenrith
