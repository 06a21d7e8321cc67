#pragma once

// Kernels built twice, for the baseline instruction set and for AVX2 (without FMA, so that no
// multiply and add are fused and both builds give the same results), the AVX2 one chosen at
// start-up where the processor has it. QUENRITH_AVX2_KERNELS is defined where the compiler
// builds them (GCC on x86-64).
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
#define QUENRITH_AVX2_KERNELS 1
#endif

// Whole functions built both ways too, by the same rule (AVX2 without FMA: the same results),
// the AVX2 build picked when the library is loaded where the processor has it: the routed voices'
// run loops, which the baseline instruction set does in twice the steps (two doubles a register,
// roundings as library calls). The FLAT form also inlines everything the function calls (its
// lambdas and helpers would otherwise stay baseline functions of their own).
// Not in the sanitizer builds: the clones' resolvers run while the program is being loaded, before
// the sanitizer's runtime has started, and instrumented they crash there (ThreadSanitizer does).
// So the suite under the sanitizers runs the baseline form, which the normal build runs only where
// the processor lacks AVX2.
#if defined(QUENRITH_AVX2_KERNELS) && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
#define QUENRITH_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#define QUENRITH_AVX2_FLAT_CLONES __attribute__ ((target_clones ("avx2", "default"), flatten))
#else
#define QUENRITH_AVX2_CLONES
#define QUENRITH_AVX2_FLAT_CLONES
#endif

namespace quenrith
{
// Whether the AVX2 builds of the kernels can run here.
inline bool hasAvx2Kernels() noexcept
{
#ifdef QUENRITH_AVX2_KERNELS
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}
} // namespace quenrith
