// The voice's steady path: the rest of a block once nothing but the envelopes, the oscillators
// and the filters can move (see ZorVoice.h).
#include "processor/ZorVoice.h"

#include "engine/CpuFeatures.h"
#include "processor/PluginProcessor.h"
#include "processor/VoiceDestinations.h"
#include "processor/ZorVoiceInline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace quenrith;
using namespace quenrith::voice;

bool ZorVoice::settleSteady() noexcept
{
    // Only the block's first samples may go alone: a later settling starts as before.
    const int alone = std::exchange (samplesAlone, 0);
    if (! (matrixIdle && idlePassDone && eqTargetsKept && targetsKept) || quickReleasing || bp.glide > 0.0f)
        return false;

    // A ramp rests when it is not moving and already aims where this sample would set it:
    // setTargetValue then changes nothing and getNextValue returns the target.
    auto rests = [] (const juce::LinearSmoothedValue<float>& s, float target)
    { return ! s.isSmoothing() && s.getTargetValue() == target; };
    auto pool = [this] (int destination) -> const juce::LinearSmoothedValue<float>&
    { return processor.effectSmoothers[(size_t) destination]; };

    if (! rests (sustainRamp, bp.sustain))
        return false;
    if (! (rests (pool (kCutoffDest), (float) targets.cutoff) && rests (pool (kResonanceDest), (float) targets.resonance)
           && rests (pool (kDriveDest), (float) targets.drive) && rests (pool (kPanDest), (float) targets.masterPan)
           && rests (pool (kGainDest), (float) targets.masterGain)))
        return false;

    steady.numActive = 0;
    for (int i = 0; i < kNumOscillators; ++i)
    {
        const auto& o = oscs[(size_t) i];
        const auto& t = targets.osc[(size_t) i];
        if (! (rests (o.eqLow, t.eqLow) && rests (o.eqHigh, t.eqHigh) && o.shelvedLow == t.eqLow && o.shelvedHigh == t.eqHigh))
            return false;
        if (! oscOn[(size_t) i])
            continue;
        if (t.detune > 0.0 || ! rests (o.level, t.level) || ! rests (pool (kFmRateDest + 2 * i), (float) t.fmRate)
            || ! rests (pool (kOscPanDest + i), (float) t.pan))
            return false;
        steady.active[(size_t) steady.numActive++] = i;
    }

    // The settings renderSample would write every sample, written once.
    processor.envelopes[ZorvaneV2AudioProcessor::kAmpEnv].sustain = sustainRamp.getTargetValue();
    steady.allowLinear = processor.romQuality.load (std::memory_order_relaxed) != 0;
    for (int a = 0; a < steady.numActive; ++a)
    {
        const int i = steady.active[(size_t) a];
        auto& o = oscs[(size_t) i];
        auto& osc = processor.oscillators[(size_t) (kFirstWaveOscillator + i)];
        const auto& t = targets.osc[(size_t) i];
        steady.level[(size_t) i] = o.level.getTargetValue();
        steady.fmRate[(size_t) i] = pool (kFmRateDest + 2 * i).getTargetValue();
        osc.setLevel (steady.level[(size_t) i]);
        osc.setFm (t.fmAmount, steady.fmRate[(size_t) i]);
        osc.setStartPhase (bp.phase[(size_t) i]);
        updatePitch (i, osc, bentKey ((double) note), t.semis, t.fine);

        const double pan = pool (kOscPanDest + i).getTargetValue();
        steady.panL[(size_t) i] = pan > 0.0 ? 1.0 - std::abs (pan) : 1.0;
        steady.panR[(size_t) i] = pan > 0.0 ? 1.0 : 1.0 - std::abs (pan);
    }

    steady.cutoffRamp = pool (kCutoffDest).getTargetValue();
    steady.lastCutoffIn = std::numeric_limits<float>::quiet_NaN(); // unequal to anything: first lookup
    steady.fs.resonance = clampT (fromNormalised (resonanceMemo, Param::FILRES, pool (kResonanceDest).getTargetValue()), 1.0, 10.0);
    steady.fs.drive = fromNormalised (driveMemo, Param::FILOD, pool (kDriveDest).getTargetValue());

    const double masterPan = pool (kPanDest).getTargetValue();
    steady.masterGain = pool (kGainDest).getTargetValue();
    steady.masterPanL = panLeftGain (masterPan);
    steady.masterPanR = panRightGain (masterPan);
    samplesAlone = alone;
    return true;
}

bool ZorVoice::readHeldOscillator (int i, double* left, double* right, int n, bool mayLeaveRight) noexcept
{
    auto& osc = processor.oscillators[(size_t) (kFirstWaveOscillator + i)];
    return osc.processBlock (oscs[(size_t) i].state, left, right, n, steady.allowLinear, mayLeaveRight);
}

bool ZorVoice::fillHeldChunk (double* left, double* right, int n, bool mayLeaveRight) noexcept
{
    if (steady.numActive == 0)
    {
        std::fill (left, left + n, 0.0);
        if (mayLeaveRight)
            return true;
        std::fill (right, right + n, 0.0);
        return false;
    }
    bool mono = false; // the sums so far are in left only, the right ones equal to them
    for (int a = 0; a < steady.numActive; ++a)
    {
        const int i = steady.active[(size_t) a];
        auto& o = oscs[(size_t) i];
        auto& osc = processor.oscillators[(size_t) (kFirstWaveOscillator + i)];
        // The oscillator is shared: other voices may have set it since this one settled.
        osc.setLevel (steady.level[(size_t) i]);
        osc.setFm (targets.osc[(size_t) i].fmAmount, steady.fmRate[(size_t) i]);
        osc.setStartPhase (bp.phase[(size_t) i]);

        // The first oscillator writes the sums instead of adding to zeros (the same values, a
        // zero aside); centred and unshelved, it writes them straight from its reading.
        const double panL = steady.panL[(size_t) i], panR = steady.panR[(size_t) i];
        const bool plain = panL == 1.0 && panR == 1.0 && o.lowFlat && o.highFlat;
        if (a == 0 && plain)
        {
            mono = readHeldOscillator (i, left, right, n, mayLeaveRight);
            continue;
        }
        double oscL[kHeldChunk], oscR[kHeldChunk];
        const bool oscMono = readHeldOscillator (i, oscL, oscR, n, mayLeaveRight);
        if (mono && oscMono && plain)
        {
            for (int j = 0; j < n; ++j)
                left[j] += oscL[j] * panL;
            continue;
        }
        if (mono)
            std::copy (left, left + n, right);
        mono = false;
        const double* fromR = oscMono ? oscL : oscR;
        for (int j = 0; j < n; ++j)
        {
            double l = oscL[j] * panL;
            double r = fromR[j] * panR;
            o.shelve (l, r);
            left[j] = a == 0 ? l : left[j] + l;
            right[j] = a == 0 ? r : right[j] + r;
        }
    }
    return mono;
}

namespace
{
// out[j] += x[j] * common * pan, rounded to the output's precision.
template <typename Sample>
void addScaled (Sample* out, const double* x, double common, double pan, int n) noexcept
{
    for (int j = 0; j < n; ++j)
        out[j] += (Sample) (x[j] * common * pan);
}

// addScaled into both sides with a pan of 1 on each, for the same x: x * common * 1 is x * common,
// rounded once for both.
template <typename Sample>
void addCentred (Sample* left, Sample* right, const double* x, double common, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const auto v = (Sample) (x[j] * common);
        left[j] += v;
        right[j] += v;
    }
}

#ifdef QUENRITH_AVX2_KERNELS
#pragma GCC push_options
#pragma GCC target("avx2")
// The same loops built for AVX2 (engine/CpuFeatures.h: the same results).
void addScaledAvx2 (float* out, const double* x, double common, double pan, int n) noexcept
{
    for (int j = 0; j < n; ++j)
        out[j] += (float) (x[j] * common * pan);
}

void addCentredAvx2 (float* left, float* right, const double* x, double common, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const auto v = (float) (x[j] * common);
        left[j] += v;
        right[j] += v;
    }
}
#pragma GCC pop_options
#endif

// Chosen at start-up, not on the audio thread's first call.
struct FloatKernels
{
    void (*scaled) (float*, const double*, double, double, int) noexcept;
    void (*centred) (float*, float*, const double*, double, int) noexcept;
};
const FloatKernels floatKernels =
#ifdef QUENRITH_AVX2_KERNELS
    hasAvx2Kernels() ? FloatKernels { &addScaledAvx2, &addCentredAvx2 } :
#endif
                     FloatKernels { &addScaled<float>, &addCentred<float> };

void addScaledTo (float* out, const double* x, double common, double pan, int n) noexcept
{
    floatKernels.scaled (out, x, common, pan, n);
}

void addScaledTo (double* out, const double* x, double common, double pan, int n) noexcept
{
    addScaled (out, x, common, pan, n);
}

void addCentredTo (float* left, float* right, const double* x, double common, int n) noexcept
{
    floatKernels.centred (left, right, x, common, n);
}

void addCentredTo (double* left, double* right, const double* x, double common, int n) noexcept
{
    addCentred (left, right, x, common, n);
}
} // namespace

template <typename Sample>
void ZorVoice::addHeldChunk (Sample* left, Sample* right, int index, const double* bufL, const double* bufR,
                             int n) const noexcept
{
    // A centred mono voice (both sides from one buffer, the master pan in the middle).
    if (right != nullptr && bufR == bufL && steady.masterPanL == 1.0 && steady.masterPanR == 1.0)
    {
        addCentredTo (left + index, right + index, bufL, heldRun.common, n);
        return;
    }
    addScaledTo (left + index, bufL, heldRun.common, steady.masterPanL, n);
    if (right != nullptr)
        addScaledTo (right + index, bufR, heldRun.common, steady.masterPanR, n);
}

template <typename Sample>
bool ZorVoice::renderSteady (Sample* left, Sample* right, int from, int to, bool deferHeld) noexcept
{
    const int alone = std::exchange (samplesAlone, 0);
    auto& env = processor.envelopes;
    double ampRaw = 0.0, filterEnv = 0.0;
    double modEnvRaw[4] = {};
    auto runEnvelopes = [&]
    {
        ampRaw = env[0].process (envStates[0]);
        filterEnv = env[1].process (envStates[1]) * bp.filterAmount;
        for (int k = 0; k < 4; ++k)
            modEnvRaw[k] = env[(size_t) (2 + k)].process (envStates[(size_t) (2 + k)]);
    };

    // The oscillators of one sample, panned and shelved, summed per side.
    auto oscillatorSum = [&] (double& sumL, double& sumR)
    {
        sumL = 0.0;
        sumR = 0.0;
        for (int a = 0; a < steady.numActive; ++a)
        {
            const int i = steady.active[(size_t) a];
            auto& o = oscs[(size_t) i];
            double l = 0.0, r = 0.0;
            processor.oscillators[(size_t) (kFirstWaveOscillator + i)].process (o.state, l, r, steady.allowLinear);
            l *= steady.panL[(size_t) i];
            r *= steady.panR[(size_t) i];
            o.shelve (l, r);
            sumL += l;
            sumR += r;
        }
    };

    // The cutoff follows the filter envelope; its table lookup is redone only when it moves.
    auto applyCutoff = [&]
    {
        const auto cutoffIn = (float) (steady.cutoffRamp + filterEnv);
        if (! (cutoffIn == steady.lastCutoffIn))
        {
            steady.lastCutoffIn = cutoffIn;
            steady.fs.cutoff = cutoffHz (cutoffIn);
            filters[0].apply (steady.fs);
            filters[1].applyLike (filters[0], steady.fs);
        }
    };

    auto addSample = [&] (int index, double amp)
    {
        double sumL, sumR;
        oscillatorSum (sumL, sumR);
        applyCutoff();
        const double fl = filters[0].processApplied (sumL);
        const double fr = filters[1].processApplied (sumR);

        const double common = amp * gain * steady.masterGain;
        left[index] += (Sample) (fl * common * steady.masterPanL);
        if (right != nullptr)
            right[index] += (Sample) (fr * common * steady.masterPanR);
    };

    // Envelopes that all hold their sustain stay there for the block (stages change only at
    // note events, between render calls, or in process outside the sustain stage), and in it
    // each one gives the same output every sample: one pass serves every sample.
    bool held = true;
    for (const auto& e : envStates)
        held = held && e.stage == CADSREnvLState::kSustain;

    bool noteEnded = false;
    if (held)
    {
        runEnvelopes();
        applyCutoff();
        for (int n = 0; n < alone && from < to; ++n)
            addSample (from++, ampRaw * bp.ampAmount);
        heldRun.from = from;
        heldRun.to = to;
        heldRun.common = ampRaw * bp.ampAmount * gain * steady.masterGain;
        heldRun.pending = deferHeld;

        // With the filter settings fixed, the oscillators fill a chunk, the filters run through
        // it with their states in registers, and the gains follow.
        for (int start = from; ! deferHeld && start < to; start += kHeldChunk)
        {
            const int n = std::min (kHeldChunk, to - start);
            double bufL[kHeldChunk], bufR[kHeldChunk];
            fillHeldChunk (bufL, bufR, n, false);
            ZorFilter::processAppliedPair (filters[0], filters[1], bufL, bufR, n);
            addHeldChunk (left, right, start, bufL, bufR, n);
        }
    }
    else if (exact)
    {
        for (int index = from; index < to; ++index)
        {
            runEnvelopes();
            addSample (index, ampRaw * bp.ampAmount);

            const int ampStage = envStates[0].stage;
            if (ampRaw <= 0.0 && (ampStage == CADSREnvLState::kRelease || ampStage == CADSREnvLState::kIdle))
            {
                noteEnded = true;
                to = index + 1;
                break;
            }
        }
    }
    else
    {
        // The envelopes run sample by sample (their states are the voice's own, apart from the
        // oscillators' and filters'), up to a chunk ahead; the samples while the cutoff stays
        // then go through the oscillators and filters as a held chunk does, each with its own
        // gain. A sample that moves the cutoff goes alone, as above.
        for (int index = from; index < to;)
        {
            const int limit = std::min (kHeldChunk, to - index);
            double amp[kHeldChunk];
            int n = 0;
            bool cutoffMoves = false;
            while (n < limit && ! noteEnded && ! cutoffMoves)
            {
                runEnvelopes();
                amp[n++] = ampRaw * bp.ampAmount;
                const int ampStage = envStates[0].stage;
                noteEnded = ampRaw <= 0.0 && (ampStage == CADSREnvLState::kRelease || ampStage == CADSREnvLState::kIdle);
                cutoffMoves = ! ((float) (steady.cutoffRamp + filterEnv) == steady.lastCutoffIn);
            }

            if (const int m = cutoffMoves ? n - 1 : n; m > 0)
            {
                double bufL[kHeldChunk], bufR[kHeldChunk];
                fillHeldChunk (bufL, bufR, m, false);
                ZorFilter::processAppliedPair (filters[0], filters[1], bufL, bufR, m);
                for (int j = 0; j < m; ++j)
                {
                    const double common = amp[j] * gain * steady.masterGain;
                    left[index + j] += (Sample) (bufL[j] * common * steady.masterPanL);
                    if (right != nullptr)
                        right[index + j] += (Sample) (bufR[j] * common * steady.masterPanR);
                }
            }
            if (cutoffMoves)
                addSample (index + n - 1, amp[n - 1]);
            index += n;
            if (noteEnded)
                to = index;
        }
    }

    // The matrix sources as the last sample left them (the global pass and later voices read them).
    double modEnv[4];
    for (int k = 0; k < 4; ++k)
        modEnv[k] = modEnvRaw[k] * bp.modEnvAmount[(size_t) k];
    setMatrixSources (to - 1, filterEnv, ampRaw * bp.ampAmount, modEnv);
    return ! noteEnded;
}

template bool ZorVoice::renderSteady<float> (float*, float*, int, int, bool) noexcept;
template bool ZorVoice::renderSteady<double> (double*, double*, int, int, bool) noexcept;
template void ZorVoice::addHeldChunk<float> (float*, float*, int, const double*, const double*, int) const noexcept;
