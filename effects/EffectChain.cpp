#include "effects/EffectChain.h"
#include "processor/ParameterTable.h"

#include <algorithm>
#include <cmath>

using namespace quenrith;
using modlaw::cut;
using modlaw::push;

namespace
{
// The switch parameter of each effect id.
constexpr std::array<int, EffectChain::kNumEffects> kSwitchParam { {
    Param::FXACTIVE0 + 4, Param::FXACTIVE0 + 3, Param::FXACTIVE0 + 1,
    Param::FXACTIVE0 + 2, Param::FXACTIVE0 + 0, Param::FXACTIVE0 + 5 } };

constexpr int kFirstVariantOff = 2; // REVSEL 2 and above skip the reverb

constexpr double kOutputFloor = 1.0e-30;

inline double flushTiny (double x) noexcept { return std::abs (x) < kOutputFloor ? 0.0 : x; }

float defaultOf (int index) { return parameterTable()[(size_t) index].defaultValue; }
} // namespace

void EffectChain::prepare (double newSampleRate, int /*blockSize*/, const EffectControls* controls)
{
    sampleRate = newSampleRate;
    auto value = [controls] (int index) { return controls != nullptr ? controls->param (index) : defaultOf (index); };

    delay.prepare (newSampleRate);
    chorus.prepare (newSampleRate);
    phaser.prepare (newSampleRate, value (Param::PHASERDEPTH), value (Param::PHASERRATE), value (Param::PHASERFB));
    equaliser.prepare (newSampleRate, value (Param::EQLFREQ), value (Param::EQLGAIN), value (Param::EQMFREQ),
                       value (Param::EQMGAIN), value (Param::EQHFREQ), value (Param::EQHGAIN));
    reverb.prepare (newSampleRate);
    // The distortion keeps its 44.1 kHz design and its state.
}

bool EffectChain::isOn (int effectId, const EffectControls& c) noexcept
{
    if (effectId < 0 || effectId >= kNumEffects || ! switchOn (c.param (kSwitchParam[(size_t) effectId])))
        return false;
    return effectId != kReverb || wholeValue (c.param (Param::REVSEL)) < kFirstVariantOff;
}

void EffectChain::processChain (const std::array<int, 6>& order, double& l, double& r, const EffectControls& c) noexcept
{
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
        default: return;
    }
    // Tails scaled below the smallest normal float (a cross term at 25 %, a phaser wet half)
    // would reach the float output as denormals; anything under -600 dB is written as 0.
    l = flushTiny (l);
    r = flushTiny (r);
}

float EffectChain::smoothed (int destination, double target) noexcept
{
    auto& s = smoothers[(size_t) destination];
    s.setTargetValue ((float) target);
    return s.getNextValue();
}

void EffectChain::processReverb (double& l, double& r, const EffectControls& c) noexcept
{
    reverb.setControls (c.param (Param::REVERBDELAY),
                        (float) cut (c.param (Param::REVERBSIZE), c.mod (FxDest::REVERB_SIZE)),
                        (float) cut (c.param (Param::REVERBDAMP), c.mod (FxDest::REVERB_DAMP)),
                        (float) wholeValue (c.param (Param::REVSEL)));
    const double mix = cut (c.param (Param::REVERBMIX), c.mod (FxDest::REVERB_MIX)) / 100.0;
    reverb.process (l, r, mix);
}

void EffectChain::processDelay (double& l, double& r, const EffectControls& c) noexcept
{
    const float filter = smoothed (FxDest::DELAY_FILTER, push (c.param (Param::DELAYFILTER), c.mod (FxDest::DELAY_FILTER), 0.0, 1.0));
    const float feedback = smoothed (FxDest::DELAY_FEED, push (c.param (Param::DELAYFB), c.mod (FxDest::DELAY_FEED), 0.0, 1.0));
    const float wet = smoothed (FxDest::DELAY_MIX, push (c.param (Param::DELAYMIX), c.mod (FxDest::DELAY_MIX), 0.0, 100.0));
    delay.process (l, r, wholeValue (c.param (Param::DELAYSEL)), filter, feedback, wet);
}

void EffectChain::processChorus (double& l, double& r, const EffectControls& c) noexcept
{
    const float mix = smoothed (FxDest::CHORUS_MIX, push (c.param (Param::CHORUSMIX), c.mod (FxDest::CHORUS_MIX), 0.0, 100.0));
    chorus.setType (Chorus::variantForSelector (wholeValue (c.param (Param::CHRSEL)), chorus.currentType));
    chorus.depth = smoothed (FxDest::CHORUS_DEPTH, push (c.param (Param::CHORUSDEPTH), c.mod (FxDest::CHORUS_DEPTH), 0.0, 100.0));
    chorus.rate = c.param (Param::CHORUSRATE);
    chorus.highPassHz = smoothed (FxDest::CHORUS_FILTER,
                                  push (c.param (Param::CHORUSHP), c.mod (FxDest::CHORUS_FILTER), 500.0, 10000.0));
    chorus.updateModulesIfChanged();
    chorus.process (l, r, mix / 100.0);
}

void EffectChain::processPhaser (double& l, double& r, const EffectControls& c) noexcept
{
    phaser.waveform = CPhaser::waveformForSelector (wholeValue (c.param (Param::PHRSEL)), phaser.waveform);
    phaser.depthPercent = (float) cut (c.param (Param::PHASERDEPTH), c.mod (FxDest::PHASER_DEPTH));
    phaser.feedbackPercent = (float) cut (c.param (Param::PHASERFB), c.mod (FxDest::PHASER_FEED));
    phaser.rate = c.param (Param::PHASERRATE);
    const float mix = smoothed (FxDest::PHASER_MIX, push (c.param (Param::PHASERMIX), c.mod (FxDest::PHASER_MIX), 0.0, 1.0));
    phaser.process (l, r, mix);
}

void EffectChain::processDistortion (double& l, double& r, const EffectControls& c) noexcept
{
    const int mode = wholeValue (c.param (Param::DISTSEL));
    const double toneTarget = push (c.param (Param::DISTTONE), c.mod (FxDest::DIST_TONE), 0.0, 1.0);
    const float drive = (float) cut (c.param (Param::DISTDRIVE), c.mod (FxDest::DIST_DRIVE));
    const float amount = (float) cut (c.param (Param::DISTAMT), c.mod (FxDest::DIST_AMOUNT));
    const double mix = cut (c.param (Param::DISTMIX), c.mod (FxDest::DIST_MIX));

    double* channels[2] = { &l, &r };
    for (size_t ch = 0; ch < 2; ++ch)
    {
        auto& d = distortion[ch];
        d.mode = mode;
        // One ramp step per channel: left takes one value, right the next.
        const float tone = smoothed (FxDest::DIST_TONE, toneTarget);
        d.drive = drive;
        if (tone != lastTone[ch])
        {
            d.setTone (tone);
            lastTone[ch] = tone;
        }
        d.amount = amount;
        const double x = *channels[ch];
        *channels[ch] = d.process (x) * mix + (1.0 - mix) * x;
    }
}

void EffectChain::processEqualiser (double& l, double& r, const EffectControls& c) noexcept
{
    auto freq = [&] (int param, int dest)
    {
        const double normalised = std::clamp ((double) c.param (param), Equaliser::kMinHz, Equaliser::kMaxHz) / sampleRate;
        return (double) smoothed (dest, push (normalised, c.mod (dest), 0.0, 1.0));
    };
    auto gain = [&] (int param, int dest) { return (double) smoothed (dest, push (c.param (param), c.mod (dest), 0.0, 1.0)); };

    Equaliser::Controls ec;
    ec.lowFreq = freq (Param::EQLFREQ, FxDest::EQ_LOW_FREQ);
    ec.midFreq = freq (Param::EQMFREQ, FxDest::EQ_MID_FREQ);
    ec.highFreq = freq (Param::EQHFREQ, FxDest::EQ_HI_FREQ);
    ec.lowGain = gain (Param::EQLGAIN, FxDest::EQ_LOW_GAIN);
    ec.midGain = gain (Param::EQMGAIN, FxDest::EQ_MID_GAIN);
    ec.highGain = gain (Param::EQHGAIN, FxDest::EQ_HI_GAIN);
    equaliser.update (ec);

    const float mix = smoothed (FxDest::EQ_MIX, push (c.param (Param::EQMIX), c.mod (FxDest::EQ_MIX), 0.0, 1.0));
    equaliser.process (l, r, mix / 100.0);
}
