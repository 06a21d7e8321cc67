/*
 * Shapes each layer of a layered sample voice over time: the velocity curve, a volume envelope
 * stepped once per sample in samples, a modulation envelope and two triangle LFOs stepped in
 * seconds. VolumeEnvelope::start and ModulationEnvelope::start set a layer up; release and cut
 * move the volume envelope toward its end. Every control period, control advances the modulation
 * envelope and both LFOs by one step. It turns their outputs into the layer's pitch factor, its
 * tremolo gain and a low-pass cutoff, and designs, keeps or clears the layer's two biquads from
 * that cutoff.
 */
#include "engine/SampleLayers.h"

#include <algorithm>
#include <cmath>

namespace quenrith
{
namespace
{
// A volume envelope this far down (100 dB) has ended.
constexpr double kSilentAmp = 1.0e-5;

// Centibels are taken as amplitude (200 per decade). Example: 1000 cB/s at 48000 Hz gives
// 10^(-1000 / 9600000) ≈ 0.99976 per sample.
double decibelFactorPerSample (double centibelsPerSecond, double rate) noexcept
{
    return std::pow (10.0, -centibelsPerSecond / (200.0 * rate));
}
} // namespace

double velocityAttenuation (int velocity) noexcept
{
    // 96 dB over the whole range on a concave curve: 40 log10 (127 / velocity) centibels.
    if (velocity <= 0)
        return 960.0;
    // Example: velocity 64 gives -400 log10 (64 / 127) ≈ 119 cB, and velocity 1 gives about 841
    // cB. Velocities above 127 count as 127, which gives 0.
    return std::min (960.0, -400.0 * std::log10 (std::min (velocity, 127) / 127.0));
}

//==============================================================================
void SampleLayers::VolumeEnvelope::start (const ZoneVoicing::Envelope& e, int key, double rate) noexcept
{
    // Attack: linear in amplitude; decay and release: linear in decibels, their times those of
    // a fall of 100 dB.
    stage = kDelay;
    remaining = (int) std::lround (e.delay * rate);
    amp = 0.0;
    const double attackSamples = e.attack * rate;
    // An attack shorter than one sample reaches full amplitude on the first attack sample.
    attackStep = attackSamples >= 1.0 ? 1.0 / attackSamples : 1.0;
    holdSamples = (int) std::lround (e.holdFor (key) * rate);
    const double decay = e.decayFor (key);
    // A decay time is the time of a 100 dB (1000 cB) fall, so the rate is 1000 / decay cB per
    // second. A zero time gives factor 0: the first decay sample lands on sustain, and the first
    // release sample ends the envelope.
    decayFactor = decay > 0.0 ? decibelFactorPerSample (1000.0 / decay, rate) : 0.0;
    // Sustain is centibels below full: 200 cB gives 0.1.
    sustainAmp = std::pow (10.0, -e.sustain / 200.0);
    releaseFactor = e.release > 0.0 ? decibelFactorPerSample (1000.0 / e.release, rate) : 0.0;
}

void SampleLayers::VolumeEnvelope::release() noexcept
{
    if (stage == kDone)
        return;
    // Released during its delay, nothing has sounded yet, so the envelope ends at once.
    stage = stage == kDelay ? kDone : kRelease;
    if (stage == kDone)
        amp = 0.0;
}

void SampleLayers::VolumeEnvelope::cut (double seconds, double rate) noexcept
{
    // Outside release the new rate is always taken; inside it only when it falls faster than the
    // current one.
    const double factor = decibelFactorPerSample (1000.0 / seconds, rate);
    if (stage != kRelease || factor < releaseFactor)
        releaseFactor = factor;
    release();
}

double SampleLayers::VolumeEnvelope::next() noexcept
{
    switch (stage)
    {
        case kDelay:
            // With no delay left, the same call falls through and takes the first attack step.
            if (remaining-- > 0)
                return 0.0;
            stage = kAttack;
            [[fallthrough]];
        case kAttack:
            // Example: attackStep 0.25 gives 0.25, 0.5 and 0.75, then 1.0 and the hold stage.
            amp += attackStep;
            if (amp < 1.0)
                return amp;
            amp = 1.0;
            stage = kHold;
            remaining = holdSamples;
            return amp;
        case kHold:
            if (remaining-- > 0)
                return amp;
            stage = kDecay;
            [[fallthrough]];
        case kDecay:
            amp *= decayFactor;
            if (amp <= sustainAmp)
            {
                amp = sustainAmp;
                stage = kSustain;
            }
            return amp;
        case kSustain:
            return amp;
        case kRelease:
            amp *= releaseFactor;
            // A layer whose envelope is done is skipped by processLayers.
            if (amp < kSilentAmp)
            {
                amp = 0.0;
                stage = kDone;
            }
            return amp;
        default:
            return 0.0;
    }
}

//==============================================================================
void SampleLayers::ModulationEnvelope::start (const ZoneVoicing::Envelope& e, int key) noexcept
{
    stage = kDelay;
    remaining = e.delay;
    value = 0.0;
    // Zero-time stages get a rate of 1e9 per second, so they pass within any step.
    attackRate = e.attack > 0.0 ? 1.0 / e.attack : 1.0e9;
    hold = e.holdFor (key);
    const double decay = e.decayFor (key);
    decayRate = decay > 0.0 ? 1.0 / decay : 1.0e9;
    // The value runs 0..1, and the sustain value is the level the decay stops at on that same
    // scale.
    sustain = e.sustain;
    releaseRate = e.release > 0.0 ? 1.0 / e.release : 1.0e9;
}

void SampleLayers::ModulationEnvelope::release() noexcept
{
    if (stage != kDone)
        stage = kRelease;
}

double SampleLayers::ModulationEnvelope::advance (double seconds) noexcept
{
    // Stages shorter than one step pass within it; what is left of the step goes on to the next.
    while (seconds > 0.0)
    {
        switch (stage)
        {
            case kDelay:
            case kHold:
            {
                const double used = std::min (seconds, remaining);
                remaining -= used;
                seconds -= used;
                if (remaining <= 0.0)
                {
                    stage = stage == kDelay ? kAttack : kDecay;
                    continue;
                }
                return value;
            }
            case kAttack:
            {
                // Example: at value 0.9, a rate of 2 per second and a 0.1 s step, 0.05 s reaches 1
                // and the other 0.05 s goes on to hold.
                const double used = std::min (seconds, (1.0 - value) / attackRate);
                value += used * attackRate;
                seconds -= used;
                if (value >= 1.0 - 1.0e-12)
                {
                    value = 1.0;
                    stage = kHold;
                    remaining = hold;
                    continue;
                }
                return value;
            }
            case kDecay:
            {
                const double used = std::min (seconds, std::max (0.0, value - sustain) / decayRate);
                value -= used * decayRate;
                seconds -= used;
                if (value <= sustain + 1.0e-12)
                {
                    value = sustain;
                    stage = kSustain;
                }
                // Loops even when sustain is not reached; seconds is then 0, so the loop ends with
                // the value.
                continue;
            }
            case kRelease:
                // Release falls linearly from whatever value it began at.
                value = std::max (0.0, value - seconds * releaseRate);
                if (value <= 0.0)
                    stage = kDone;
                return value;
            default:
                return value;
        }
    }
    return value;
}

double SampleLayers::Lfo::advance (double seconds) noexcept
{
    if (delay > 0.0)
    {
        delay -= seconds;
        if (delay > 0.0)
            return 0.0;
        // Whatever the step has left after the delay ends advances the phase.
        seconds = -delay;
        delay = 0.0;
    }
    phase += seconds * hz;
    phase -= std::floor (phase);
    // From 0 rising: a quarter up, half down, a quarter up again.
    return phase < 0.25 ? 4.0 * phase : (phase < 0.75 ? 2.0 - 4.0 * phase : 4.0 * phase - 4.0);
}

//==============================================================================
void SampleLayers::control (Layer& l, const ZoneVoicing& v) noexcept
{
    // One control period, in seconds.
    const double step = kControlPeriod / sampleRate;
    const double env = l.modulation.advance (step);
    const double mod = l.modLfo.advance (step);
    const double vib = l.vibLfo.advance (step);

    const double cents = v.modEnvToPitch * env + v.modLfoToPitch * mod + v.vibLfoToPitch * vib;
    l.pitchFactor = cents != 0.0 ? std::exp2 (cents / 1200.0) : 1.0;
    // The LFO swings by ±modLfoToVolume centibels: at +1 with 60 cB, the gain is 10^(-0.3) ≈ 0.5.
    l.lfoGain = v.modLfoToVolume != 0.0 ? std::pow (10.0, -v.modLfoToVolume * mod / 200.0) : 1.0;

    // The filter is on while its cutoff stays below the top of the range the SoundFont gives it
    // (about 20 kHz) and below 45 % of the sample rate; its design follows the cutoff in steps
    // of a cent.
    const double cutoff = l.filterBase + v.modEnvToFilter * env + v.modLfoToFilter * mod;
    // The cutoff is clamped to 1500..13500 cents and rounded to a whole cent before it is turned
    // into hertz.
    const double hz = ZoneVoicing::hertz ((int) std::lround (std::clamp (cutoff, 1500.0, 13500.0)));
    const bool filtering = cutoff < 13500.0 && hz < 0.45 * sampleRate;
    // A design is made only when the filter turns on or the cutoff has moved a cent or more, and
    // the right filter copies the left one's design.
    if (filtering && (! l.filtering || std::abs (cutoff - l.filterCents) >= 1.0))
    {
        l.filter[0].set (Biquad::kLowPass, hz / sampleRate, l.filterQ, 0.0);
        l.filter[1].copyDesign (l.filter[0]);
        l.filterCents = cutoff;
    }
    if (! filtering && l.filtering)
    {
        // State is cleared on turning off, so a later turn-on starts from silence; filterCents -1
        // forces a new design then.
        l.filter[0].z1 = l.filter[0].z2 = l.filter[1].z1 = l.filter[1].z2 = 0.0;
        l.filterCents = -1.0;
    }
    l.filtering = filtering;
}
} // namespace quenrith
