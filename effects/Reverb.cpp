/*
 * Builds a reverb tail per sample from the average of both inputs and returns it on both channels
 * through separate side filters. prepare() sizes every buffer for the rate, sets the tone filters
 * and cooks all derived values. setControls() stores new controls and re-cooks only when their sum
 * changes. process() runs the chain and mixes the result. cookVariables() and process() both
 * return at once until prepare() has set prepared.
 */
#include "effects/Reverb.h"
#include "effects/EffectMath.h"

#include <cmath>

namespace
{
constexpr float kPreDelayMs = 40.0f;
constexpr float kAllPass1Ms = 13.28f, kAllPass2Ms = 28.13f, kAllPass3Ms = 9.38f, kAllPass4Ms = 11.0f;
constexpr float kAllPass1G = 0.7f, kAllPass2G = -0.7f, kAllPass3G = -0.6f, kAllPass4G = 0.6f;
constexpr double kStartHighPassHz = 10.0, kStartLowPassHz = 9000.0;
constexpr double kBufferSeconds = 0.1, kPreDelaySeconds = 2.0;
} // namespace

CReverb::CReverb()
{
    preDelay.delayMs = kPreDelayMs;
    allPass1.delayMs = kAllPass1Ms;
    allPass1.g = kAllPass1G;
    allPass2.delayMs = kAllPass2Ms;
    allPass2.g = kAllPass2G;
    allPass3.delayMs = kAllPass3Ms;
    allPass3.g = kAllPass3G;
    allPass4.delayMs = kAllPass4Ms;
    allPass4.g = kAllPass4G;
    for (int k = 0; k < kNumCombs; ++k)
        combs[(size_t) k].delayMs = kCombMs[(size_t) k];
    // With zero ramp steps, setCurrentAndTargetValue() makes the value jump, so getCurrentValue()
    // in cookVariables() returns damping unchanged.
    dampingSmoother.reset (0);
    dampingSmoother.setCurrentAndTargetValue (0.0f);
}

void CReverb::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    // At 44.1 kHz nominal is 4410 samples, above the longest comb's need of ceil (74.14 * 44.1) +
    // 2 = 3272; at 22.05 kHz nominal is 2205, so the comb gets 3272. The pre-delay takes two
    // seconds of samples, 88200 at 44.1 kHz, against 4412 for 100 ms.
    const int nominal = (int) (kBufferSeconds * newSampleRate);

    // Delays are counted at 44.1 samples per ms whatever the rate, so at low rates a buffer of
    // 0.1 s would not hold the longest comb; every buffer holds its own longest delay.
    preDelay.allocate (CDelay::bufferSizeFor (kMaxPreDelayMs, (int) (kPreDelaySeconds * newSampleRate)));
    allPass1.allocate (CDelay::bufferSizeFor (kAllPass1Ms, nominal));
    allPass2.allocate (CDelay::bufferSizeFor (kAllPass2Ms, nominal));
    allPass3.allocate (CDelay::bufferSizeFor (kAllPass3Ms, nominal));
    allPass4.allocate (CDelay::bufferSizeFor (kAllPass4Ms, nominal));
    for (int k = 0; k < kNumCombs; ++k)
    {
        auto& c = combs[(size_t) k];
        // Every comb is sized for the cathedral length, so the selector can switch lengths without
        // reallocating.
        c.allocate (CDelay::bufferSizeFor (kCombMs[(size_t) k] + kCathedralExtraMs, nominal));
        c.sampleRateInt = (int) newSampleRate;
    }

    inputLowPassZ = 0.0f;
    for (auto* hp : { &outputHighPassL, &outputHighPassR })
    {
        hp->setCoefficients (juce::IIRCoefficients::makeHighPass (newSampleRate, kStartHighPassHz));
        hp->reset();
    }
    for (auto* lp : { &outputLowPassL, &outputLowPassR })
    {
        lp->setCoefficients (juce::IIRCoefficients::makeLowPass (newSampleRate, fxmath::limitCutoff (kStartLowPassHz, newSampleRate)));
        lp->reset();
    }

    prepared = true;
    // prepared is set first because cookVariables() does nothing while it is false.
    cookVariables();
    // The first sample always applies its controls, whatever the sum they had before.
    lastChecksum = std::numeric_limits<float>::quiet_NaN();
}

void CReverb::cookVariables()
{
    if (! prepared)
        return;

    for (CDelay* d : { (CDelay*) &preDelay, (CDelay*) &allPass1, (CDelay*) &allPass2, (CDelay*) &allPass3, (CDelay*) &allPass4 })
        d->cook();

    for (int k = 0; k < kNumCombs; ++k)
    {
        auto& c = combs[(size_t) k];
        // delayMs is rebuilt from the table each time, so the cathedral extra is added once and
        // never accumulates.
        c.delayMs = kCombMs[(size_t) k] + extraCombDelayMs;
        c.cook();
        // cookGain() reads delaySamples, so it must follow cook(). For example, 31.71 ms at 44.1
        // kHz with an 1800 ms decay gives 10^(-3 * 0.03171 / 1.8), about 0.885.
        c.cookGain (decayTimeMs);
    }

    dampingSmoother.setCurrentAndTargetValue (damping);
    const double d = dampingSmoother.getCurrentValue();
    const double lowHz = fxmath::limitCutoff (fxmath::toneLowPassHz (d), sampleRate);
    const double highHz = fxmath::limitCutoff (fxmath::toneHighPassHz (d), sampleRate);
    const auto lowPass = juce::IIRCoefficients::makeLowPass (sampleRate, lowHz);
    const auto highPass = juce::IIRCoefficients::makeHighPass (sampleRate, highHz);
    outputLowPassL.setCoefficients (lowPass);
    outputLowPassR.setCoefficients (lowPass);
    outputHighPassL.setCoefficients (highPass);
    outputHighPassR.setCoefficients (highPass);
}

void CReverb::setControls (float preDelayMs, float decayMs, float newDamping, float selector)
{
    // A NaN lastChecksum never compares equal, so the first call always applies.
    const float checksum = preDelayMs + decayMs + newDamping + selector;
    if (checksum == lastChecksum)
        return;
    lastChecksum = checksum;

    preDelay.delayMs = juce::jlimit (0.0f, kMaxPreDelayMs, preDelayMs);
    // A negative decay (over-modulated size) would give comb gains above 1.
    decayTimeMs = std::max (0.0f, decayMs);
    damping = juce::jlimit (-1.0f, 1.0f, newDamping);
    // Only the exact selector value 1 selects the cathedral lengths.
    extraCombDelayMs = selector == 1.0f ? kCathedralExtraMs : 0.0f;
    cookVariables();
}

void CReverb::process (double& l, double& r, double mix) noexcept
{
    if (! prepared)
        return;

    // With wetPercent forced to 100, the x terms in wetL and wetR vanish and the wet signal is the
    // filtered tail alone.
    wetPercent = 100.0f;
    const float x = (float) ((l + r) * 0.5);

    // At zero delay the read position equals the write one and would return the oldest sample in
    // the buffer, so the input passes straight through instead.
    const float p = preDelay.delaySamples == 0.0f ? x : preDelay.readInterpolated();
    preDelay.write (x);

    const float a1 = allPass1.process (p * allPass1.outputGain);
    const float a2 = allPass2.process (a1);

    // A one-pole low-pass with g 0.5 sets z = 0.5 z + 0.5 a2.
    inputLowPassZ = fxmath::flushDenormal (inputLowPassG * inputLowPassZ + (1.0f - inputLowPassG) * a2);
    const float c = inputLowPassZ;

    std::array<float, kNumCombs> y {};
    for (int k = 0; k < kNumCombs; ++k)
        y[(size_t) k] = combs[(size_t) k].process (c);

    // Four comb outputs per side are summed with alternating signs and scaled by a quarter.
    const float sL = 0.25f * (y[0] - y[1] + y[2] - y[3]);
    const float sR = 0.25f * (y[4] - y[5] + y[6] - y[7]);

    float tL = allPass3.process (sL);
    float tR = allPass4.process (sR);

    tL = outputHighPassL.processSingleSampleRaw (outputLowPassL.processSingleSampleRaw (tL));
    tR = outputHighPassR.processSingleSampleRaw (outputLowPassR.processSingleSampleRaw (tR));

    const double wet = wetPercent / 100.0;
    const double wetL = tL * wet + x * (100.0 - wetPercent) / 100.0;
    const double wetR = tR * wet + x * (100.0 - wetPercent) / 100.0;

    // mix 0 returns the inputs and mix 1 returns the wet signal alone.
    l = l * (1.0 - mix) + wetL * mix;
    r = r * (1.0 - mix) + wetR * mix;
}
