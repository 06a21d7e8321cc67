// The vector unison stack against the voice's exact per-sample arithmetic: every kernel version
// (baseline, and AVX2 with and without gathers where the processor has it) must leave
// bit-identical phases and sums equal within rounding, the run form of each exactly what its
// per-sample form leaves, and the oscillator's wiring must read what cycleDetune reads.
#include <gtest/gtest.h>

#include "engine/TableRead.h"
#include "engine/UnisonStack.h"
#include "engine/UnisonTables.h"
#include "processor/Oscillator.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Checks the unison stack kernels against `reference`, a scalar replay of the voice's per-sample
// arithmetic, and against each other. `kernels()` and `runKernels()` gather every kernel version
// the build and processor provide. The tests then sweep FM cases, the three index modes, voice
// counts and run lengths, starting the compared copies from the same random phases. Phases are
// compared exactly over all kMaxVoices, including voices past the count. Per-sample sums must
// agree within 1e-12, and run sums must match their per-sample kernel bit for bit. The oscillator
// test feeds two copies of one CWTOscState through `advanceAndAddStack` and through a hand-written
// advance followed by `cycleDetune`.
constexpr int N = UnisonStack::kTableLength;

// What the voice does per sample, voice after voice: advance in double precision, fold into
// (0, 1], store in single precision, add the FM offset, read between the two neighbouring points
// (written out here rather than taken from readAt).
UnisonStack::Sums reference (float* phases, const double* ratioMinusOne, int count, const UnisonStack::Step& step)
{
    // With count 0 the loop never runs, so the sums come back exactly as Sums initialises them.
    UnisonStack::Sums sums;
    // Only the first count voices move; phases past the count stay as they were, which the
    // callers' comparison over all kMaxVoices relies on.
    for (int k = 0; k < count; ++k)
    {
        // The step is the base increment stretched by the voice's ratio offset times the detune:
        // increment 0.0123, ratioMinusOne 0.01 and detune 0.8 give 0.0123 × 1.008 = 0.0123984.
        double ph = (double) phases[k] + step.increment * (1.0 + ratioMinusOne[k] * step.detune);
        TableRead::wrapPhase (ph);
        // The rounding to float comes before the offset, so the offset is added in float and can
        // leave the phase outside (0, 1] until the next sample's wrap folds it back.
        phases[k] = (float) ph;
        if (step.addOffset)
            phases[k] += step.offset;
        // Without a table the phases still advance and take the offset, but nothing is summed.
        if (step.table == nullptr)
            continue;

        double u = (double) phases[k];
        // kClamped pins the phase to [0, 1] before scaling, so a phase pushed to -23.6 reads at
        // point 0.
        if (step.index == UnisonStack::Index::kClamped)
            u = std::min (1.0, std::max (0.0, u));
        u *= N;
        // kCapped limits the scaled position to N instead; kPlain does neither and leaves the
        // index to the mask below.
        if (step.index == UnisonStack::Index::kCapped)
            u = std::min (u, (double) N);
        // floor rather than a cast keeps t in [0, 1) for negative positions: u = -2.5 gives below
        // -3 and t 0.5.
        const double below = std::floor (u), t = u - below;
        const int i = (int) below;
        // Both neighbours pass through the same mask, which always yields an index from 0 to N -
        // 1, so u = N (phase 1.0) is masked like any other position.
        const double a = step.table[i & (N - 1)], b = step.table[(i + 1) & (N - 1)];
        (k % 2 == 0 ? sums.even : sums.odd) += (a + (b - a) * t) * step.scale;
    }
    return sums;
}

// A null wide or gather kernel is left out, so on a processor without it only the baseline is
// checked.
std::vector<UnisonStack::Kernel> kernels()
{
    std::vector<UnisonStack::Kernel> all { UnisonStack::baselineKernel() };
    for (auto* wide : { UnisonStack::wideKernel(), UnisonStack::gatherKernel() })
        if (wide != nullptr)
            all.push_back (wide);
    return all;
}

// Each run kernel with the per-sample kernel of its instruction set.
std::vector<std::pair<UnisonStack::RunKernel, UnisonStack::Kernel>> runKernels()
{
    // Each run kernel is paired with the per-sample kernel of its own instruction set, because the
    // run test demands identical bits, not just closeness.
    std::vector<std::pair<UnisonStack::RunKernel, UnisonStack::Kernel>> all {
        { UnisonStack::baselineRunKernel(), UnisonStack::baselineKernel() }
    };
    if (auto* wide = UnisonStack::wideRunKernel())
        all.push_back ({ wide, UnisonStack::wideKernel() });
    if (auto* gather = UnisonStack::gatherRunKernel())
        all.push_back ({ gather, UnisonStack::gatherKernel() });
    return all;
}

// Compares object representations, so -0.0 differs from 0.0 where == would call them equal.
template <typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}
} // namespace

TEST (UnisonStack, KernelsMatchTheVoiceArithmetic)
{
    // The added ramp makes the table jump between its last and first points, so a read that wraps
    // wrongly changes the sums.
    std::vector<double> table (N);
    for (int i = 0; i < N; ++i)
        table[(size_t) i] = std::sin (0.37 * i) + i / (double) N;

    const auto ratios = UnisonTables::ratioList (14, 0);
    // Every one of the kMaxVoices slots gets a distinct offset, so voices past the 14 ratios still
    // move apart: voice 0 gets -0.0975 plus its ratio minus one.
    std::array<double, UnisonStack::kMaxVoices> ratioMinusOne {};
    for (int k = 0; k < UnisonStack::kMaxVoices; ++k)
        ratioMinusOne[(size_t) k] = 0.013 * (k - 7.5) + (k < ratios.count ? ratios.ratio[(size_t) k] - 1.0 : 0.0);

    struct Case
    {
        const char* name;
        double increment;
        bool addOffset;
        float offset;
    };
    const Case cases[] = {
        { "plain", 0.0123, false, 0.0f },
        { "negative increment", -0.031, false, 0.0f },
        { "small FM offset", 0.0071, true, 0.37f },
        { "huge FM offset: phases far outside, folded on the next sample", 0.0071, true, -23.6f },
    };

    // A fixed seed makes the random starting phases repeat from run to run.
    juce::Random random (11);
    int kernelIndex = 0;
    for (auto* kernel : kernels())
    {
        for (const auto& c : cases)
            for (const auto index : { UnisonStack::Index::kClamped, UnisonStack::Index::kPlain, UnisonStack::Index::kCapped })
                for (const int count : { 0, 1, 5, 14, 16 })
                    for (const bool withTable : { true, false })
                    {
                        SCOPED_TRACE (testing::Message() << "kernel " << kernelIndex << ", " << c.name << ", index "
                                                         << (int) index << ", " << count << " voices"
                                                         << (withTable ? "" : ", no table"));
                        UnisonStack::Step step;
                        step.increment = c.increment;
                        step.detune = 0.8;
                        step.addOffset = c.addOffset;
                        step.offset = c.offset;
                        step.table = withTable ? table.data() : nullptr;
                        step.index = index;
                        step.scale = 0.7;

                        std::array<float, UnisonStack::kMaxVoices> fast {}, exact {};
                        for (auto& p : fast)
                            p = random.nextFloat();
                        // 1.0 is the top of the wrap range, so the kernels meet the edge case on
                        // every combination.
                        fast[0] = 1.0f; // the top of (0, 1]
                        exact = fast;

                        // Several samples, so that the offsets' results are advanced again.
                        for (int s = 0; s < 6; ++s)
                        {
                            // The reference works on exact and the kernel on fast, so after each
                            // sample the two phase arrays must agree exactly.
                            const auto want = reference (exact.data(), ratioMinusOne.data(), count, step);
                            const auto got = kernel ({ fast.data(), ratioMinusOne.data(), count }, step);
                            for (int k = 0; k < UnisonStack::kMaxVoices; ++k)
                                ASSERT_EQ (fast[(size_t) k], exact[(size_t) k]) << "voice " << k << ", sample " << s;
                            // Sums get a small tolerance because a vector kernel may add the
                            // voices in another order.
                            EXPECT_NEAR (got.even, want.even, 1.0e-12) << "sample " << s;
                            EXPECT_NEAR (got.odd, want.odd, 1.0e-12) << "sample " << s;
                        }
                    }
        ++kernelIndex;
    }
}

// The oscillator's vector stack against the per-voice way (advance, then cycleDetune) for the
// sources it takes, with and without FM; a sample instrument is left to the per-voice way.
TEST (UnisonStack, OscillatorStackEqualsCycleDetune)
{
    juce::Array<double> wave;
    // A sine plus a third harmonic, so the custom wave differs from the basic sine.
    for (int i = 0; i < N; ++i)
        wave.add (0.5 * std::sin (2.0 * M_PI * i / N) + 0.2 * std::sin (2.0 * M_PI * 3.0 * i / N));

    struct Case
    {
        const char* name;
        int source;
        int basicWave;
        double fm;
    };
    const Case cases[] = {
        { "sine", Oscillator::kBasic, EVOsc::kSine, 0.0 },
        { "saw", Oscillator::kBasic, EVOsc::kSaw, 0.0 },
        { "square with FM", Oscillator::kBasic, EVOsc::kSquare, 0.4 },
        { "silence", Oscillator::kBasic, EVOsc::kSilence, 0.0 },
        { "custom wave", Oscillator::kWavetable, EVOsc::kSine, 0.0 },
        { "custom wave with FM", Oscillator::kWavetable, EVOsc::kSine, 0.4 },
    };

    const auto ratios = UnisonTables::ratioList (14, 0);
    std::array<double, UnisonStack::kMaxVoices> ratioMinusOne {};
    // Slots past ratios.count keep a zero offset.
    for (int k = 0; k < ratios.count; ++k)
        ratioMinusOne[(size_t) k] = ratios.ratio[(size_t) k] - 1.0;
    const double detune = 0.3;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Oscillator osc;
        osc.setSampleRate (44100.0);
        if (c.source == Oscillator::kWavetable)
            osc.loadArray (wave, false);
        else
            osc.setBasicWave (c.basicWave);
        osc.setLevel (0.6);
        osc.setFm (c.fm, 2.0f);

        CWTOscState fast;
        fast.increment = 440.0 / 44100.0;
        fast.unisonCount = ratios.count;
        fast.setUnisonSpread (ratioMinusOne.data(), ratios.count);
        fast.unisonWidth = 0.4f;
        juce::Random random (3);
        for (auto& p : fast.unisonPhase)
            p = random.nextFloat();
        // Both sides start from the same copied state, random phases included.
        CWTOscState exact = fast;

        for (int s = 0; s < 64; ++s)
        {
            double mainL = 0.0, mainR = 0.0;
            // Each state first goes through the main process call, as the voice does, so whatever
            // that call leaves in the state for the stack is the same on both sides; the main
            // outputs themselves are not compared.
            osc.process (fast, mainL, mainR, true);
            osc.process (exact, mainL, mainR, true);

            double fastL = 0.0, fastR = 0.0, exactL = 0.0, exactR = 0.0;
            ASSERT_TRUE (osc.advanceAndAddStack (fast, ratioMinusOne.data(), detune, fastL, fastR));
            // The exact side writes out the per-voice advance: step in double, wrap, store as
            // float.
            for (int k = 0; k < exact.unisonCount; ++k)
            {
                double ph = (double) exact.unisonPhase[(size_t) k] + exact.increment * (1.0 + ratioMinusOne[(size_t) k] * detune);
                TableRead::wrapPhase (ph);
                exact.unisonPhase[(size_t) k] = (float) ph;
            }
            osc.cycleDetune (exact, detune, exactL, exactR);

            ASSERT_EQ (fast.unisonPhase, exact.unisonPhase) << "sample " << s;
            // unisonSamplePos must match exactly as well, not only the phases.
            ASSERT_EQ (fast.unisonSamplePos, exact.unisonSamplePos) << "sample " << s;
            EXPECT_NEAR (fastL, exactL, 1.0e-12) << "sample " << s;
            EXPECT_NEAR (fastR, exactR, 1.0e-12) << "sample " << s;
            // On the last sample a non-silent wave must give some output, so the equality is not
            // just two silences agreeing.
            if (c.basicWave != EVOsc::kSilence && s == 63)
            {
                EXPECT_GT (std::abs (fastL) + std::abs (fastR), 0.0);
            }
        }
        if (c.fm > 0.0) // the modulator's offsets moved the stack
        {
            // With FM the modulator's offsets must have moved the first voice's position, which
            // proves the FM path was exercised.
            EXPECT_NE (exact.unisonSamplePos[0][0], 0.0);
        }
    }

    Oscillator sampler;
    sampler.setSourceType (Oscillator::kSample);
    CWTOscState state;
    state.unisonCount = 3;
    const auto before = state.unisonPhase;
    double l = 0.0, r = 0.0;
    // A sample source is refused: the call returns false and leaves the phases untouched, so the
    // caller keeps the per-voice way.
    EXPECT_FALSE (sampler.advanceAndAddStack (state, ratioMinusOne.data(), detune, l, r));
    EXPECT_EQ (state.unisonPhase, before);
}

// A run of samples must leave exactly what as many per-sample calls of the same instruction set
// leave: every phase and both sums to the bit, whatever varies from sample to sample, including a
// sample that falls back to the voice-after-voice form in the middle of a run.
TEST (UnisonStack, RunEqualsSampleBySample)
{
    std::vector<double> tableA (N), tableB (N);
    for (int i = 0; i < N; ++i)
    {
        tableA[(size_t) i] = std::sin (0.37 * i) + i / (double) N;
        tableB[(size_t) i] = std::cos (0.11 * i) - 0.5;
    }
    // Point 0 holds -0.0 so that a run adding in another order would show up in the bitwise
    // comparison.
    tableA[0] = -0.0; // a signed zero must come out as the per-sample sums give it

    std::array<double, UnisonStack::kMaxVoices> ratioMinusOne {};
    for (int k = 0; k < UnisonStack::kMaxVoices; ++k)
        ratioMinusOne[(size_t) k] = 0.021 * (k - 7.5);

    enum Tables
    {
        kOneTable,
        kChanging, // another table every third sample
        kAllNull,
        kNoArray, // Run::table itself null
        kSomeNull
    };
    struct Case
    {
        const char* name;
        Tables tables;
        bool offsets;
        float hugeOffset; // at the middle sample, when not 0
        float stalePhase; // phases past the count, when not 0
    };
    const Case cases[] = {
        { "one table", kOneTable, false, 0.0f, 0.0f },
        { "FM offsets", kOneTable, true, 0.0f, 0.0f },
        { "huge offset mid-run: the next sample falls back", kOneTable, true, -23.6f, 0.0f },
        { "tables change mid-run", kChanging, true, 0.0f, 0.0f },
        { "every table null", kAllNull, true, 9.3f, 0.0f },
        { "no table array", kNoArray, false, 0.0f, 0.0f },
        { "some tables null", kSomeNull, true, 0.0f, 0.0f },
        { "stale phases past the count outside (0, 1]", kOneTable, false, 0.0f, 3.25f },
    };

    juce::Random random (5);
    int kernelIndex = 0;
    for (const auto& [runKernel, kernel] : runKernels())
    {
        for (const auto& c : cases)
            for (const auto index : { UnisonStack::Index::kClamped, UnisonStack::Index::kPlain, UnisonStack::Index::kCapped })
                for (const int count : { 0, 1, 5, 14, 16 })
                    for (const int n : { 0, 1, 7, 16, 40 })
                    {
                        SCOPED_TRACE (testing::Message() << "kernel " << kernelIndex << ", " << c.name << ", index "
                                                         << (int) index << ", " << count << " voices, " << n << " samples");
                        std::vector<double> increment, detune, scale;
                        std::vector<float> offset;
                        std::vector<const double*> table;
                        // The detune held over a few samples at a time, signed zeros among them.
                        const double detunes[] = { random.nextDouble(), 0.0, -0.0, random.nextDouble() };
                        for (int s = 0; s < n; ++s)
                        {
                            increment.push_back ((random.nextDouble() - 0.2) * 0.05);
                            // Each detune from the list is held for three samples, s / 3 % 4
                            // cycles through them, and every eleventh sample takes a fresh random
                            // value.
                            detune.push_back (s % 11 == 10 ? random.nextDouble() : detunes[s / 3 % 4]);
                            scale.push_back (random.nextDouble() * 2.0 - 1.0);
                            offset.push_back (random.nextFloat() * 0.8f - 0.4f);
                            const double* t = tableA.data();
                            if (c.tables == kChanging && s % 3 == 2)
                                t = tableB.data();
                            if (c.tables == kAllNull || (c.tables == kSomeNull && s % 2 == 1))
                                t = nullptr;
                            table.push_back (t);
                        }
                        // Only runs longer than two samples get the huge offset, placed at n / 2:
                        // in a 7-sample run it lands on sample 3, and sample 4 must fold the
                        // phases back.
                        if (c.hugeOffset != 0.0f && n > 2)
                            offset[(size_t) n / 2] = c.hugeOffset;

                        UnisonStack::Run run;
                        run.increment = increment.data();
                        run.detune = detune.data();
                        // A null offset array means no FM for the whole run; c.offsets carries the
                        // same choice to each step.
                        run.offset = c.offsets ? offset.data() : nullptr;
                        run.table = c.tables == kNoArray ? nullptr : table.data();
                        run.index = index;
                        run.scale = scale.data();

                        std::array<float, UnisonStack::kMaxVoices> fast {}, exact {};
                        for (int k = 0; k < UnisonStack::kMaxVoices; ++k)
                            fast[(size_t) k] = k >= count && c.stalePhase != 0.0f ? c.stalePhase : random.nextFloat();
                        fast[0] = 1.0f; // the top of (0, 1]
                        exact = fast;

                        std::vector<double> even ((size_t) n), odd ((size_t) n);
                        // One call covers all n samples, writing one even and one odd sum per
                        // sample.
                        runKernel ({ fast.data(), ratioMinusOne.data(), count }, run, n, even.data(), odd.data());

                        for (int s = 0; s < n; ++s)
                        {
                            UnisonStack::Step step;
                            step.increment = increment[(size_t) s];
                            step.detune = detune[(size_t) s];
                            step.addOffset = c.offsets;
                            step.offset = offset[(size_t) s];
                            // With no table array at all, every per-sample step is replayed
                            // without a table.
                            step.table = c.tables == kNoArray ? nullptr : table[(size_t) s];
                            step.index = index;
                            step.scale = scale[(size_t) s];
                            const auto want = kernel ({ exact.data(), ratioMinusOne.data(), count }, step);
                            // Bitwise equality: each sample of the run must add exactly as a
                            // single per-sample call does.
                            ASSERT_TRUE (sameBits (even[(size_t) s], want.even)) << "sample " << s << ": " << even[(size_t) s] << " vs " << want.even;
                            ASSERT_TRUE (sameBits (odd[(size_t) s], want.odd)) << "sample " << s << ": " << odd[(size_t) s] << " vs " << want.odd;
                        }
                        // After the replay, every phase, including the stale ones, must carry the
                        // same bits on both sides.
                        for (int k = 0; k < UnisonStack::kMaxVoices; ++k)
                            ASSERT_TRUE (sameBits (fast[(size_t) k], exact[(size_t) k])) << "voice " << k;
                    }
        ++kernelIndex;
    }
}
