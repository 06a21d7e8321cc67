#include "engine/UnisonStack.h"

#include "engine/CpuFeatures.h"

#include <cstdio>
#include <cstring>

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
// Once more with the table reads as hardware gathers: faster where gathers run at full speed,
// slower where a microcode mitigation slows them down, hence a build of its own.
#define QUENRITH_UNISON_KERNEL_GATHER 1
namespace avx2gather
{
#include "engine/UnisonStackKernel.h"
} // namespace avx2gather
#undef QUENRITH_UNISON_KERNEL_GATHER
#undef QUENRITH_UNISON_KERNEL_AVX2
#pragma GCC pop_options
#endif

namespace
{
// Whether hardware gathers run at full speed: not where Linux reports the microcode mitigation of
// gather data sampling, which makes each gather several times slower. (Elsewhere, and where
// the report cannot be read, they are taken as fast.)
bool gathersRunFast() noexcept
{
#ifdef __linux__
    if (auto* f = std::fopen ("/sys/devices/system/cpu/vulnerabilities/gather_data_sampling", "r"))
    {
        char line[128] {};
        const bool read = std::fgets (line, sizeof (line), f) != nullptr;
        std::fclose (f);
        return ! (read && std::strstr (line, "Mitigation") != nullptr);
    }
#endif
    return true;
}

const bool gathersFast = gathersRunFast();

template <typename K>
K pick (K gather, K wide, K baseline) noexcept
{
    if (gather != nullptr && gathersFast)
        return gather;
    return wide != nullptr ? wide : baseline;
}

// Chosen at start-up, not on the audio thread's first call (a function-local static's guard).
// Every build gives the same results; only the speed differs.
const Kernel chosen = pick (gatherKernel(), wideKernel(), baselineKernel());
const RunKernel chosenRun = pick (gatherRunKernel(), wideRunKernel(), baselineRunKernel());
} // namespace

Kernel baselineKernel() noexcept { return &baseline::kernel; }
RunKernel baselineRunKernel() noexcept { return &baseline::kernelRun; }

// An AVX2 build where the processor has AVX2 (and the compiler built it), else null.
#ifdef QUENRITH_AVX2_KERNELS
#define QUENRITH_WHERE_AVX2(kernel) (quenrith::hasAvx2Kernels() ? (kernel) : nullptr)
#else
#define QUENRITH_WHERE_AVX2(kernel) nullptr
#endif
Kernel wideKernel() noexcept { return QUENRITH_WHERE_AVX2 (&avx2::kernel); }
RunKernel wideRunKernel() noexcept { return QUENRITH_WHERE_AVX2 (&avx2::kernelRun); }
Kernel gatherKernel() noexcept { return QUENRITH_WHERE_AVX2 (&avx2gather::kernel); }
RunKernel gatherRunKernel() noexcept { return QUENRITH_WHERE_AVX2 (&avx2gather::kernelRun); }
#undef QUENRITH_WHERE_AVX2

Sums advanceAndRead (const Voices& voices, const Step& step) noexcept
{
    return chosen (voices, step);
}

void advanceAndReadRun (const Voices& voices, const Run& run, int n, double* even, double* odd) noexcept
{
    chosenRun (voices, run, n, even, odd);
}
} // namespace UnisonStack
