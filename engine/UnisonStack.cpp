#include "engine/UnisonStack.h"

#include "engine/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace UnisonStack
{
namespace baseline
{
#include "engine/UnisonStackKernel.h"
} // namespace baseline

// The same source built for AVX2 (four lanes in one register instead of two). Without FMA, so
// that no multiply and add are fused: the results equal the baseline version's.
#ifdef QUENRITH_AVX2_KERNELS
#pragma GCC push_options
#pragma GCC target("avx2")
#define QUENRITH_UNISON_KERNEL_AVX2 1
namespace avx2
{
#include "engine/UnisonStackKernel.h"
} // namespace avx2
#undef QUENRITH_UNISON_KERNEL_AVX2
#pragma GCC pop_options
#endif

namespace
{
template <typename K>
K pick (K wide, K baseline) noexcept
{
    return wide != nullptr ? wide : baseline;
}

// Chosen at start-up, not on the audio thread's first call (a function-local static's guard).
const Kernel chosen = pick (wideKernel(), baselineKernel());
const RunKernel chosenRun = pick (wideRunKernel(), baselineRunKernel());
} // namespace

Kernel baselineKernel() noexcept { return &baseline::kernel; }
RunKernel baselineRunKernel() noexcept { return &baseline::kernelRun; }

Kernel wideKernel() noexcept
{
#ifdef QUENRITH_AVX2_KERNELS
    if (quenrith::hasAvx2Kernels())
        return &avx2::kernel;
#endif
    return nullptr;
}

RunKernel wideRunKernel() noexcept
{
#ifdef QUENRITH_AVX2_KERNELS
    if (quenrith::hasAvx2Kernels())
        return &avx2::kernelRun;
#endif
    return nullptr;
}

Sums advanceAndRead (const Voices& voices, const Step& step) noexcept
{
    return chosen (voices, step);
}

void advanceAndReadRun (const Voices& voices, const Run& run, int n, double* even, double* odd) noexcept
{
    chosenRun (voices, run, n, even, odd);
}
} // namespace UnisonStack
