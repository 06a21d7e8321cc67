/*
 * Combines an LFO with a delay line so that the delay time follows the LFO each sample. setup
 * resets both, sizes the line and picks the delay range for the chorus, vibrato or flanger type.
 * update pushes rate and levels without resizing the line. process reads the LFO, maps it into the
 * range and moves the read position before delaying the sample.
 */
#include "effects/Delay.h"

namespace
{
constexpr float kChorusMinMs = 5.0f, kChorusMaxMs = 30.0f;
constexpr float kVibratoMinMs = 0.0f, kVibratoMaxMs = 7.0f;
constexpr float kFlangerMinMs = 0.1f, kFlangerThroughZeroMinMs = 0.0f, kFlangerMaxMs = 7.0f;
} // namespace

void CModDelayModule::setup()
{
    lfo.reset();
    lfo.sampleRate = sampleRate;
    lfo.cookFrequency();
    ddl.sampleRate = sampleRate;
    ddl.prepare();
    lfo.bandLimited = 0;
    // Unipolar output keeps the LFO in 0..1, which delayForLfo maps onto the min..max range.
    lfo.polarity = CWTOscillator::kUnipolar;

    switch (modType)
    {
        case kChorus:
            minDelayMs = kChorusMinMs;
            maxDelayMs = kChorusMaxMs;
            ddl.wetPercent = 50.0f;
            ddl.feedbackPercent = feedbackPercent;
            break;
        case kVibrato:
            minDelayMs = kVibratoMinMs;
            maxDelayMs = kVibratoMaxMs;
            ddl.wetPercent = 100.0f;
            ddl.feedbackPercent = 0.0f;
            break;
        case kFlanger:
            // Through-zero flangers start at 0 ms, others at 0.1 ms.
            minDelayMs = throughZero == 1 ? kFlangerThroughZeroMinMs : kFlangerMinMs;
            maxDelayMs = kFlangerMaxMs;
            ddl.wetPercent = 50.0f;
            ddl.feedbackPercent = feedbackPercent;
            break;
        default:
            break;
    }

    lfo.rate = rate;
    lfo.waveform = lfoWaveform;
    lfo.cookFrequency();
    // Whatever the switch set, the line ends up with the module's wetPercent, and with its
    // feedbackPercent unless the type is vibrato.
    if (modType != kVibrato)
        ddl.feedbackPercent = feedbackPercent;
    ddl.wetPercent = wetPercent;
    ddl.cookVariables();
    lfo.running = true;
    lastOutput = 0.0f;
}

void CModDelayModule::update() noexcept
{
    lfo.rate = rate;
    lfo.waveform = CWTOscillator::kSine;
    lfo.sampleRate = sampleRate;
    lfo.cookFrequency();
    if (modType != kVibrato)
        ddl.feedbackPercent = 0.0f;
    ddl.wetPercent = wetPercent;
    ddl.cookVariables();
}

float CModDelayModule::delayForLfo (float l) const noexcept
{
    switch (modType)
    {
        case kFlanger:
        case kVibrato:
            // Example: a flanger with depth 100 and l 0.5 gives 0.1 + 6.9 x 0.5 = 3.55 ms; depth
            // scales the swing, not the minimum.
            return minDelayMs + (maxDelayMs - minDelayMs) * l * depthPercent / 100.0f;
        case kChorus:
            // Chorus adds chorusOffsetMs on top: depth 50 and l 1 give 5 + 25 x 0.5 = 17.5 ms,
            // plus the offset.
            return minDelayMs + (maxDelayMs - minDelayMs) * l * depthPercent / 100.0f + chorusOffsetMs;
        default:
            return 0.0f;
    }
}

float CModDelayModule::process (float x) noexcept
{
    float out = 0.0f, quad = 0.0f;
    lfo.doOscillate (&out, &quad);
    // Quadrature uses the LFO's second output; inverse mirrors the unipolar value, so 0.2 becomes
    // 0.8.
    const float l = lfoPhase == kQuadrature ? quad : lfoPhase == kInverse ? 1.0f - out : out;

    ddl.delayMs = delayForLfo (l);
    ddl.feedback = ddl.feedbackPercent / 100.0f;
    ddl.wetLevel = ddl.wetPercent / 100.0f;
    // This repeats the conversion cookVariables makes, and runs each sample because delayMs
    // changes each sample.
    ddl.delaySamples = sampleRate / 1000.0f * ddl.delayMs;
    ddl.updateReadPosition();

    const float y = ddl.process (x);
    // lastOutput is the read before the output filters, which Chorus uses for its cross term.
    lastOutput = ddl.lastDelayed;
    return y;
}
