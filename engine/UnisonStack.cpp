#include "engine/UnisonStack.h"

namespace UnisonStack
{
namespace baseline
{
#include "engine/UnisonStackKernel.h"
} // namespace baseline

// The same source built for AVX2 (four lanes in one register instead of two). Without FMA, so
// that no multiply and add are fused: the results equal the baseline version's.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
#define QUENRITH_WIDE_UNISON 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2
{
#include "engine/UnisonStackKernel.h"
} // namespace avx2
#pragma GCC pop_options
#endif

namespace
{
Kernel pickKernel() noexcept
{
    if (auto* wide = wideKernel())
        return wide;
    return baselineKernel();
}

// Chosen at start-up, not on the audio thread's first call (a function-local static's guard).
const Kernel chosen = pickKernel();
} // namespace

Kernel baselineKernel() noexcept { return &baseline::kernel; }

Kernel wideKernel() noexcept
{
#ifdef QUENRITH_WIDE_UNISON
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx2"))
        return &avx2::kernel;
#endif
    return nullptr;
}

Sums advanceAndRead (const Voices& voices, const Step& step) noexcept
{
    return chosen (voices, step);
}
} // namespace UnisonStack
