/*
 * Implements the ladder's coefficient update, its output-mix selection and the renderers that run
 * several ladders at once. update() derives a Design from the pre-warped gain and loop gain,
 * copies it into the four stages and alpha0, then refreshes the mix weights A..E.
 * processBlockLanes sends a batch of ladders down one of two paths. With no drive anywhere, it
 * uses the single-precision kernel built once per instruction set in LadderLanes. Otherwise it
 * runs double-precision pairs through runLanes, two ladders per register. Every multi-ladder path
 * writes back only stage states and leaves coefficients as they were.
 */
#include "engine/MoogFilter.h"

#include "engine/CpuFeatures.h"
#include "engine/FastMath.h"

#include <algorithm>
#include <cstring>
#include <optional>

void MoogFilter::setSampleRate (double newRate)
{
    cFilter::setSampleRate (newRate);
    for (auto& s : stages)
        s.setSampleRate (newRate);
}

void MoogFilter::update()
{
    // Every stage gets the same alpha and its own beta, which is the layout heldDesign accepts as
    // a held design.
    const Design d = designFor (prewarpedGain(), k);
    for (size_t j = 0; j < 4; ++j)
    {
        stages[j].alpha = d.alpha;
        stages[j].beta = d.beta[j];
    }
    alpha0 = d.alpha0;
    // The mix depends on the type alone, but it is refreshed here so that A..E stay consistent
    // after any update().
    updateMix();
}

void MoogFilter::updateMix() noexcept
{
    struct Mix { double a, b, c, d, e; };
    Mix m { 0.0, 0.0, 0.0, 0.0, 1.0 };

    switch (type)
    {
        case kLowPass2:  m = { 0.0, 0.0, 1.0, 0.0, 0.0 }; break;
        // High-pass weights are alternating binomial coefficients over u and the stage outputs.
        // For four poles, y = u - 4 lp1 + 6 lp2 - 4 lp3 + lp4.
        case kHighPass2: m = { 1.0, -2.0, 1.0, 0.0, 0.0 }; break;
        case kBandPass2: m = { 0.0, 2.0, -2.0, 0.0, 0.0 }; break;
        case kLowPass4:  m = { 0.0, 0.0, 0.0, 0.0, 1.0 }; break;
        case kHighPass4: m = { 1.0, -4.0, 6.0, -4.0, 1.0 }; break;
        case kBandPass4: m = { 0.0, 0.0, 4.0, -8.0, 4.0 }; break;
        default: return; // unknown responses keep the last mix
    }

    A = m.a; B = m.b; C = m.c; D = m.d; E = m.e;
}

namespace LadderLanes
{
namespace baseline
{
// kWidth has to be defined before the include, because the kernel's Lanes type is sized from it.
constexpr int kWidth = 4;
#include "engine/MoogLanesKernel.h"
} // namespace baseline

// The same source built for AVX2, eight lanes per register (engine/CpuFeatures.h): every lane
// computes what the four-lane build computes.
#ifdef QUENRITH_AVX2_KERNELS
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2
{
constexpr int kWidth = 8;
#include "engine/MoogLanesKernel.h"
} // namespace avx2
#pragma GCC pop_options
#endif

// Chosen at start-up, not on the audio thread's first call.
const bool wide = quenrith::hasAvx2Kernels();
} // namespace LadderLanes

// Coefficients and states are copied into locals for the whole run, and only the states are stored
// back at the end.
template <size_t P>
void MoogFilter::runLanes (MoogFilter* const* f, const double* const* in, double* const* out, int n) noexcept
{
    // Lane 2p is ladder 2p, lane 2p + 1 ladder 2p + 1, in register p.
    Pair st[P][4], al[P][4], be[P][4], k[P], alpha0[P], mA[P], mB[P], mC[P], mD[P], mE[P];
    // With no drive in any of the P registers, an empty saturator is passed, so the sample loop
    // has no per-lane test.
    bool anyDrive = false;
    for (size_t p = 0; p < P; ++p)
    {
        const MoogFilter& a = *f[2 * p];
        const MoogFilter& b = *f[2 * p + 1];
        for (size_t j = 0; j < 4; ++j)
        {
            st[p][j] = Pair { a.stages[j].state, b.stages[j].state };
            al[p][j] = Pair { a.stages[j].alpha, b.stages[j].alpha };
            be[p][j] = Pair { a.stages[j].beta, b.stages[j].beta };
        }
        k[p] = Pair { a.k, b.k };
        alpha0[p] = Pair { a.alpha0, b.alpha0 };
        mA[p] = Pair { a.A, b.A };
        mB[p] = Pair { a.B, b.B };
        mC[p] = Pair { a.C, b.C };
        mD[p] = Pair { a.D, b.D };
        mE[p] = Pair { a.E, b.E };
        anyDrive = anyDrive || a.driveOn || b.driveOn;
    }

    auto run = [&] (auto saturate)
    {
        for (int i = 0; i < n; ++i)
        {
            // Registers are stepped inside the sample loop, so the P independent dependency chains
            // overlap.
            for (size_t p = 0; p < P; ++p)
            {
                Pair S { 0.0, 0.0 };
                for (size_t j = 0; j < 4; ++j)
                    S += be[p][j] * st[p][j];

                Pair u = (Pair { in[2 * p][i], in[2 * p + 1][i] } - k[p] * S) * alpha0[p];
                saturate (p, u);

                const Pair y = neutralSample (u, st[p], [&] (size_t j) { return al[p][j]; }, mA[p], mB[p], mC[p], mD[p], mE[p]);
                out[2 * p][i] = y[0];
                out[2 * p + 1][i] = y[1];
            }
        }
    };

    if (anyDrive)
        run ([f] (size_t p, Pair& u)
        {
            // The check is made per lane: a ladder with drive off stays linear even when its
            // register partner saturates.
            if (f[2 * p]->driveOn)
                u[0] = std::tanh (u[0] * f[2 * p]->drive);
            if (f[2 * p + 1]->driveOn)
                u[1] = std::tanh (u[1] * f[2 * p + 1]->drive);
        });
    else
        run ([] (size_t, Pair&) {});

    for (size_t p = 0; p < P; ++p)
        for (size_t j = 0; j < 4; ++j)
        {
            f[2 * p]->stages[j].state = st[p][j][0];
            f[2 * p + 1]->stages[j].state = st[p][j][1];
        }
}

void MoogFilter::processBlockLanes (MoogFilter* const* ladders, double* const* buffers, int count, int n,
                                    bool allowWide) noexcept
{
    // Ladders past kMaxLanes are not processed.
    count = std::min (count, kMaxLanes);
    bool drive = false;
    for (int c = 0; c < count; ++c)
        drive = drive || ladders[c]->driveOn;
    if (! drive)
    {
        // Four registers of lanes in flight: 32 lanes with AVX2, 16 without.
        const bool wide = allowWide && LadderLanes::wide;
        // Example without drive: with count 20 and no AVX2, perRun is 16, giving runs of 16 and 4
        // ladders. With AVX2, one run covers all 20.
        const int perRun = wide ? kMaxLanes : kMaxLanes / 2;
        for (int c = 0; c < count; c += perRun)
            processQuadLanes (ladders + c, buffers + c, std::min (perRun, count - c), n, wide);
        return;
    }
    // Drive on any ladder sends the whole batch down this path, in chunks of eight. For example,
    // 20 ladders run as 8, 8 and 4.
    for (int c = 0; c < count; c += kMaxPairLanes)
        processPairLanes (ladders + c, buffers + c, std::min (kMaxPairLanes, count - c), n);
}

void MoogFilter::processQuadLanes (MoogFilter* const* ladders, double* const* buffers, int count, int n, bool wide) noexcept
{
#ifdef QUENRITH_AVX2_KERNELS
    if (wide)
    {
        LadderLanes::avx2::process (ladders, buffers, count, n);
        return;
    }
#endif
    (void) wide;
    LadderLanes::baseline::process (ladders, buffers, count, n);
}

void MoogFilter::processPairLanes (MoogFilter* const* ladders, double* const* buffers, int count, int n) noexcept
{
    count = std::min (count, kMaxPairLanes);
    // Arrays have one slot beyond kMaxPairLanes to hold the odd ladder's copy.
    MoogFilter* f[kMaxPairLanes + 1];
    const double* in[kMaxPairLanes + 1];
    double* out[kMaxPairLanes + 1];
    for (int c = 0; c < count; ++c)
    {
        f[c] = ladders[c];
        in[c] = out[c] = buffers[c];
    }

    // An odd ladder out shares its register with a copy of itself, which reads the same input
    // and writes into a scratch buffer; the copy's state is thrown away.
    constexpr int kSlice = 256;
    std::optional<MoogFilter> spare;
    double scratch[kSlice];
    if (count % 2 == 1)
    {
        // The copy starts from identical state and coefficients, so it pairs with ladder count - 1
        // without disturbing that ladder. For example, with count 5, slot 5 holds the copy and
        // three registers run.
        spare.emplace (*ladders[count - 1]);
        f[count] = &*spare;
        out[count] = scratch;
    }

    for (int done = 0; done < n; done += kSlice)
    {
        // The last slice may be shorter. Slices never exceed 256 samples, so the 256-sample
        // scratch always fits.
        const int m = std::min (kSlice, n - done);
        const double* sliceIn[kMaxPairLanes + 1];
        double* sliceOut[kMaxPairLanes + 1];
        for (int c = 0; c < count; ++c)
        {
            sliceIn[c] = in[c] + done;
            sliceOut[c] = out[c] + done;
        }
        if (count % 2 == 1)
        {
            sliceIn[count] = in[count - 1] + done;
            sliceOut[count] = scratch;
        }

        // Each register holds two ladders, so the count rounds up. A count of 0 gives 0, and the
        // default case then runs nothing.
        switch ((count + 1) / 2)
        {
            case 1: runLanes<1> (f, sliceIn, sliceOut, m); break;
            case 2: runLanes<2> (f, sliceIn, sliceOut, m); break;
            case 3: runLanes<3> (f, sliceIn, sliceOut, m); break;
            case 4: runLanes<4> (f, sliceIn, sliceOut, m); break;
            default: break;
        }
    }
}

QUENRITH_AVX2_FLAT_CLONES
void MoogFilter::processPairDesigns (MoogFilter& a, MoogFilter& b, double* x, double* y, int n, const Design* designs,
                                     const double* drive) noexcept
{
    Pair st[4];
    for (size_t j = 0; j < 4; ++j)
        st[j] = Pair { a.stages[j].state, b.stages[j].state };
    // The mix is taken from a alone, so b is expected to carry the same weights.
    const double mA = a.A, mB = a.B, mC = a.C, mD = a.D, mE = a.E;

    for (int i = 0; i < n; ++i)
    {
        const Design& d = designs[i];
        Pair S = d.beta[0] * st[0];
        for (size_t j = 1; j < 4; ++j)
            S += d.beta[j] * st[j];

        Pair u = (Pair { x[i], y[i] } - d.k * S) * d.alpha0;
        // Saturation applies to both lanes whenever drive[i] exceeds 1, regardless of either
        // ladder's driveOn. Here it goes through fastmath::tanh rather than std::tanh.
        if (drive[i] > 1.0)
            u = fastmath::tanh (u * drive[i]);

        // All four stages use the design's single alpha.
        const Pair out = neutralSample (u, st, [&d] (size_t) { return d.alpha; }, mA, mB, mC, mD, mE);
        x[i] = out[0];
        y[i] = out[1];
    }

    for (size_t j = 0; j < 4; ++j)
    {
        a.stages[j].state = st[j][0];
        b.stages[j].state = st[j][1];
    }
}
