/*
 * Runs a stereo sample through the six effects. The delay, chorus, phaser, distortion and
 * equaliser methods each gather their raw parameter values and modulation, turn them into settings
 * with the push and cut laws and the shared ramp pool, and cache the result in a Held record.
 * stillHolds lets a later sample reuse those settings, and keep records the new state.
 * processChain walks an order array and calls process for each switched-on effect, and process
 * flushes near-zero outputs after each one. prepare must run before any processing, and it
 * invalidates every Held record.
 */
#include "effects/EffectChain.h"
#include "effects/EffectMath.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace quenrith;
using modlaw::cut;
using modlaw::push;

namespace
{
// The switch parameter of each effect id.
constexpr std::array<int, EffectChain::kNumEffects> kSwitchParam { {
    Param::FXACTIVE0 + 4, Param::FXACTIVE0 + 3, Param::FXACTIVE0 + 1,
    Param::FXACTIVE0 + 2, Param::FXACTIVE0 + 0, Param::FXACTIVE0 + 5 } };

// For example, REVSEL 2.0 gives wholeValue 2, which is not below 2, so isOn reports the reverb off
// even with its switch on.
constexpr int kFirstVariantOff = 2; // REVSEL 2 and above skip the reverb

// 20·log10(1e-30) = -600 dB, which is the floor that flushTiny zeroes below.
constexpr double kOutputFloor = 1.0e-30;

// The settings read in runs of consecutive indices below.
static_assert (Param::DISTAMT == Param::DISTDRIVE + 3 && FxDest::DIST_MIX == FxDest::DIST_DRIVE + 3);
static_assert (Param::EQMIX == Param::EQLFREQ + 6 && FxDest::EQ_MIX == FxDest::EQ_LOW_FREQ + 6);
// The destination runs do not follow the parameter order: the delay's mods come out as feedback,
// filter, mix, while its params run selector, time, feedback, filter, mix.
static_assert (Param::DELAYMIX == Param::DELAYSEL + 4 && FxDest::DELAY_MIX == FxDest::DELAY_FEED + 2);
static_assert (Param::CHORUSMIX == Param::CHORUSDEPTH + 3 && FxDest::CHORUS_MIX == FxDest::CHORUS_DEPTH + 2);
static_assert (Param::PHASERMIX == Param::PHASERDEPTH + 3 && FxDest::PHASER_MIX == FxDest::PHASER_DEPTH + 2);

// `count` parameter values from index `first` on (consecutive in the snapshot).
template <size_t N>
inline void gather (std::array<float, N>& out, const EffectControls& c, int first, size_t count) noexcept
{
    // count must not exceed N. The chorus, phaser and distortion copy only 4 values and fill slot
    // 4 themselves from a parameter outside the run.
    std::memcpy (out.data(), c.params + first, count * sizeof (float));
}

// The modulation of N consecutive destinations from `first` on, as EffectControls::mod reads them
// (values of the matrix, none without one).
template <size_t N>
inline void gather (std::array<double, N>& out, const EffectControls& c, int first) noexcept
{
    // All N destinations from first on must be consecutive in V. Without a matrix every slot is 0,
    // so stillHolds still sees stable inputs.
    if (c.matrix != nullptr)
        std::memcpy (out.data(), c.matrix->V.data() + ModulationMatrix::kDestinationBase + first, N * sizeof (double));
    else
        out.fill (0.0);
}

inline double flushTiny (double x) noexcept { return std::abs (x) < kOutputFloor ? 0.0 : x; }

// prepare uses these defaults when it is given no EffectControls.
float defaultOf (int index) { return parameterTable()[(size_t) index].defaultValue; }
} // namespace

void EffectChain::prepare (double newSampleRate, int /*blockSize*/, const EffectControls* controls)
{
    sampleRate = newSampleRate;
    // Reads the live value when controls are given, and otherwise the parameter table default.
    auto value = [controls] (int index) { return controls != nullptr ? controls->param (index) : defaultOf (index); };

    // Each effect is re-prepared for the new rate. The Held records are then marked invalid, so
    // the next sample of each effect re-derives its settings instead of reusing ones worked out
    // for the old rate.
    delay.prepare (newSampleRate);
    chorus.prepare (newSampleRate);
    phaser.prepare (newSampleRate, value (Param::PHASERDEPTH), value (Param::PHASERRATE), value (Param::PHASERFB));
    equaliser.prepare (newSampleRate, value (Param::EQLFREQ), value (Param::EQLGAIN), value (Param::EQMFREQ),
                       value (Param::EQMGAIN), value (Param::EQHFREQ), value (Param::EQHGAIN));
    reverb.prepare (newSampleRate);
    // The distortion keeps its 44.1 kHz design and its state.
    eqHeld.valid = distHeld.valid = delayHeld.valid = chorusHeld.valid = phaserHeld.valid = false;
}

bool EffectChain::isOn (int effectId, const EffectControls& c) noexcept
{
    // Ids outside 0..5 count as off, so processChain skips them without indexing kSwitchParam out
    // of range.
    if (effectId < 0 || effectId >= kNumEffects || ! switchOn (c.param (kSwitchParam[(size_t) effectId])))
        return false;
    return effectId != kReverb || wholeValue (c.param (Param::REVSEL)) < kFirstVariantOff;
}

void EffectChain::processChain (const std::array<int, 6>& order, double& l, double& r, const EffectControls& c) noexcept
{
    // Each slot is tested every sample. If an id appears twice, that effect runs twice on the same
    // sample.
    for (int id : order)
        if (isOn (id, c))
            process (id, l, r, c);
}

void EffectChain::process (int effectId, double& l, double& r, const EffectControls& c) noexcept
{
    switch (effectId)
    {
        case kReverb: processReverb (l, r, c); break;
        case kDelay: processDelay (l, r, c); break;
        case kChorus: processChorus (l, r, c); break;
        case kPhaser: processPhaser (l, r, c); break;
        case kDistortion: processDistortion (l, r, c); break;
        case kEqualiser: processEqualiser (l, r, c); break;
        // An unknown id returns at once, leaving l and r untouched and unflushed.
        default: return;
    }
    // Tails scaled below the smallest normal float (a cross term at 25 %, a phaser wet half)
    // would reach the float output as denormals; anything under -600 dB is written as 0.
    l = flushTiny (l);
    r = flushTiny (r);
}

float EffectChain::smoothed (int destination, double target) noexcept
{
    // Each call advances the ramp by one step. Setting the same target again does not restart a
    // LinearSmoothedValue, so repeated calls walk a ramp to its target over its set length.
    auto& s = smoothers[(size_t) destination];
    s.setTargetValue ((float) target);
    return s.getNextValue();
}

void EffectChain::processReverb (double& l, double& r, const EffectControls& c) noexcept
{
    // The reverb keeps no Held record, so its controls are recomputed and pushed every sample. The
    // pre-delay is read without modulation.
    reverb.setControls (c.param (Param::REVERBDELAY),
                        (float) cut (c.param (Param::REVERBSIZE), c.mod (FxDest::REVERB_SIZE)),
                        (float) cut (c.param (Param::REVERBDAMP), c.mod (FxDest::REVERB_DAMP)),
                        (float) wholeValue (c.param (Param::REVSEL)));
    // cut works in percent here, and dividing by 100 turns it into the 0..1 wet fraction
    // reverb.process takes.
    const double mix = cut (c.param (Param::REVERBMIX), c.mod (FxDest::REVERB_MIX)) / 100.0;
    reverb.process (l, r, mix);
}

void EffectChain::processDelay (double& l, double& r, const EffectControls& c) noexcept
{
    // DELAYSEL, DELAYTIME, DELAYFB, DELAYFILTER, DELAYMIX; the destinations feedback, filter, mix.
    std::array<float, 5> params;
    gather (params, c, Param::DELAYSEL, 5);
    std::array<double, 3> mods;
    gather (mods, c, FxDest::DELAY_FEED);

    auto& s = delaySettings;
    if (! stillHolds (delayHeld, params, mods))
    {
        // Filter and feedback are pushed within 0..1 and the wet level within 0..100. Each runs
        // through its own pool ramp, one step per call.
        s.filter = smoothed (FxDest::DELAY_FILTER, push (params[3], mods[1], 0.0, 1.0));
        s.feedback = smoothed (FxDest::DELAY_FEED, push (params[2], mods[0], 0.0, 1.0));
        s.wet = smoothed (FxDest::DELAY_MIX, push (params[4], mods[2], 0.0, 100.0));
        s.mode = wholeValue (params[0]);
        // The ramp ids must be set before keep, because keep reads the current target of each
        // listed ramp.
        delayHeld.ramps = { { FxDest::DELAY_FILTER, FxDest::DELAY_FEED, FxDest::DELAY_MIX } };
        keep (delayHeld, params, mods);
    }
    delay.process (l, r, s.mode, s.filter, s.feedback, s.wet);
}

void EffectChain::processChorus (double& l, double& r, const EffectControls& c) noexcept
{
    // CHORUSDEPTH, CHORUSRATE, CHORUSHP, CHORUSMIX, then CHRSEL; the destinations depth, filter, mix.
    std::array<float, 5> params;
    // Rate is gathered into params[1] so that it takes part in the change test, but it is passed
    // to the chorus unsmoothed and unmodulated.
    gather (params, c, Param::CHORUSDEPTH, 4);
    params[4] = c.param (Param::CHRSEL);
    std::array<double, 3> mods;
    gather (mods, c, FxDest::CHORUS_DEPTH);

    auto& s = chorusSettings;
    if (! stillHolds (chorusHeld, params, mods))
    {
        s.mix = smoothed (FxDest::CHORUS_MIX, push (params[3], mods[2], 0.0, 100.0));
        s.depth = smoothed (FxDest::CHORUS_DEPTH, push (params[0], mods[0], 0.0, 100.0));
        s.highPassHz = smoothed (FxDest::CHORUS_FILTER, push (params[2], mods[1], 500.0, 10000.0));
        s.selector = wholeValue (params[4]);
        chorusHeld.ramps = { { FxDest::CHORUS_MIX, FxDest::CHORUS_DEPTH, FxDest::CHORUS_FILTER } };
        keep (chorusHeld, params, mods);
    }
    // These assignments run on every sample, held or not. updateModulesIfChanged then leaves the
    // modulation modules alone unless a value actually differs.
    chorus.setType (Chorus::variantForSelector (s.selector, chorus.currentType));
    chorus.depth = s.depth;
    chorus.rate = params[1];
    chorus.highPassHz = s.highPassHz;
    chorus.updateModulesIfChanged();
    chorus.process (l, r, s.mix / 100.0);
}

void EffectChain::processPhaser (double& l, double& r, const EffectControls& c) noexcept
{
    // PHASERDEPTH, PHASERRATE, PHASERFB, PHASERMIX, then PHRSEL; the destinations depth, feedback, mix.
    std::array<float, 5> params;
    gather (params, c, Param::PHASERDEPTH, 4);
    params[4] = c.param (Param::PHRSEL);
    std::array<double, 3> mods;
    gather (mods, c, FxDest::PHASER_DEPTH);

    auto& s = phaserSettings;
    if (! stillHolds (phaserHeld, params, mods))
    {
        s.selector = wholeValue (params[4]);
        // Depth and feedback go through cut without a ramp, so modulation reaches them at once;
        // only the mix is smoothed.
        s.depth = (float) cut (params[0], mods[0]);
        s.feedback = (float) cut (params[2], mods[1]);
        s.mix = smoothed (FxDest::PHASER_MIX, push (params[3], mods[2], 0.0, 1.0));
        phaserHeld.ramps = { { FxDest::PHASER_MIX } };
        keep (phaserHeld, params, mods);
    }
    phaser.waveform = CPhaser::waveformForSelector (s.selector, phaser.waveform);
    phaser.depthPercent = s.depth;
    phaser.feedbackPercent = s.feedback;
    phaser.rate = params[1];
    // s.mix is pushed within 0..1 and passed as it is, unlike the chorus and reverb mixes, which
    // are divided by 100.
    phaser.process (l, r, s.mix);
}

template <size_t P, size_t M, size_t R>
bool EffectChain::stillHolds (const Held<P, M, R>& held, const std::array<float, P>& params,
                              const std::array<double, M>& mods) const noexcept
{
    // For example, moving the mix knob changes params, so the settings are re-derived. While the
    // mix ramp runs, isSmoothing keeps this returning false. After the ramp has rested at its
    // target for one sample, the cached settings are reused.
    if (! held.valid || ! fxmath::sameBits (params, held.params) || ! fxmath::sameBits (mods, held.mods))
        return false;
    for (size_t k = 0; k < R; ++k)
    {
        const auto& ramp = smoothers[(size_t) held.ramps[k]];
        if (ramp.isSmoothing() || ! fxmath::sameBits (ramp.getTargetValue(), held.targets[k]))
            return false;
    }
    return true;
}

template <size_t P, size_t M, size_t R>
void EffectChain::keep (Held<P, M, R>& held, const std::array<float, P>& params, const std::array<double, M>& mods) noexcept
{
    // Stores the raw inputs and, for each listed ramp, the target it was given, so stillHolds can
    // detect a later retarget.
    held.params = params;
    held.mods = mods;
    for (size_t k = 0; k < R; ++k)
        held.targets[k] = smoothers[(size_t) held.ramps[k]].getTargetValue();
    held.valid = true;
}

void EffectChain::processDistortion (double& l, double& r, const EffectControls& c) noexcept
{
    // DISTDRIVE, DISTMIX, DISTTONE, DISTAMT, then DISTSEL; the destinations drive, tone, amount, mix.
    std::array<float, 5> params;
    gather (params, c, Param::DISTDRIVE, 4);
    params[4] = c.param (Param::DISTSEL);
    std::array<double, 4> mods;
    gather (mods, c, FxDest::DIST_DRIVE);

    auto& s = distSettings;
    // Held settings: the tone ramp rests, and would give both channels its target.
    const bool held = stillHolds (distHeld, params, mods);
    if (! held)
    {
        s.mode = wholeValue (params[4]);
        s.drive = (float) cut (params[0], mods[0]);
        s.amount = (float) cut (params[3], mods[2]);
        s.mix = cut (params[1], mods[3]);
    }
    // When held, toneTarget is never read, and 0.0 only fills the variable.
    const double toneTarget = held ? 0.0 : push (params[2], mods[1], 0.0, 1.0);

    double* channels[2] = { &l, &r };
    for (size_t ch = 0; ch < 2; ++ch)
    {
        auto& d = distortion[ch];
        d.mode = s.mode;
        // One ramp step per channel: left takes one value, right the next.
        const float tone = held ? s.tone : smoothed (FxDest::DIST_TONE, toneTarget);
        d.drive = s.drive;
        // lastTone starts as NaN, and NaN compares unequal to every value, so the first sample
        // always designs the tone filters. After that, setTone runs only when this channel's tone
        // changed.
        if (tone != lastTone[ch])
        {
            d.setTone (tone);
            lastTone[ch] = tone;
        }
        d.amount = s.amount;
        const double x = *channels[ch];
        *channels[ch] = d.process (x) * s.mix + (1.0 - s.mix) * x;
        // s.tone ends as the right channel's value, and held samples reuse it for both channels.
        if (! held)
            s.tone = tone;
    }
    if (! held)
    {
        // The tone ramp is listed before keep, so its target is recorded. While the ramp moves,
        // isSmoothing forces the next sample back into this branch.
        distHeld.ramps = { { FxDest::DIST_TONE } };
        keep (distHeld, params, mods);
    }
}

void EffectChain::processEqualiser (double& l, double& r, const EffectControls& c) noexcept
{
    // Low, mid and high frequency and gain, then the mix: the parameters and their destinations
    // in the same order.
    std::array<float, 7> params;
    // The EQ runs parameters and destinations in the same order (frequency, gain, per band, then
    // mix), so params[k] and mods[k] belong together.
    gather (params, c, Param::EQLFREQ, 7);
    std::array<double, 7> mods;
    gather (mods, c, FxDest::EQ_LOW_FREQ);
    auto& s = eqSettings;
    if (stillHolds (eqHeld, params, mods))
    {
        // The same controls: an update would find the same sum, unless the equaliser was
        // prepared since (which forgets the sum).
        if (! fxmath::sameBits (equaliser.lastChecksum, s.checksum))
            equaliser.update (s.controls);
    }
    else
    {
        auto freq = [&] (size_t k, int dest)
        {
            // For example, 1000 Hz at 48 kHz becomes about 0.0208. The result is then modulated by
            // push within 0..1 and smoothed on the band's ramp.
            const double normalised = std::clamp ((double) params[k], Equaliser::kMinHz, Equaliser::kMaxHz) / sampleRate;
            return (double) smoothed (dest, push (normalised, mods[k], 0.0, 1.0));
        };
        auto gain = [&] (size_t k, int dest) { return (double) smoothed (dest, push (params[k], mods[k], 0.0, 1.0)); };

        Equaliser::Controls& ec = s.controls;
        ec.lowFreq = freq (0, FxDest::EQ_LOW_FREQ);
        ec.midFreq = freq (2, FxDest::EQ_MID_FREQ);
        ec.highFreq = freq (4, FxDest::EQ_HI_FREQ);
        ec.lowGain = gain (1, FxDest::EQ_LOW_GAIN);
        ec.midGain = gain (3, FxDest::EQ_MID_GAIN);
        ec.highGain = gain (5, FxDest::EQ_HI_GAIN);
        // update may find the same sum and skip rebuilding the filters. Storing the sum lets the
        // held branch tell whether prepare has since cleared it.
        equaliser.update (ec);
        s.checksum = equaliser.lastChecksum;

        s.mix = smoothed (FxDest::EQ_MIX, push (params[6], mods[6], 0.0, 1.0));
        eqHeld.ramps = { { FxDest::EQ_LOW_FREQ, FxDest::EQ_LOW_GAIN, FxDest::EQ_MID_FREQ, FxDest::EQ_MID_GAIN,
                           FxDest::EQ_HI_FREQ, FxDest::EQ_HI_GAIN, FxDest::EQ_MIX } };
        keep (eqHeld, params, mods);
    }
    // The mix ramp's value is divided by 100 here to give the equaliser's wet fraction w.
    equaliser.process (l, r, s.mix / 100.0);
}
