/*
 * Stores input plus feedback in a circular buffer and reads it back a fractional number of samples
 * later. writeIndex and readIndex advance together each sample, so the gap that updateReadPosition
 * sets from delaySamples stays fixed until the delay is recomputed. prepare must run before
 * process does any delaying; with no buffer, process returns its input unchanged.
 */
#include "effects/DDL.h"
#include "effects/EffectMath.h"

#include <cmath>

void CDDLModule::prepare()
{
    // Two seconds of samples: 88200 at 44100 Hz.
    bufferSize = std::max (0, (int) (2.0f * sampleRate));
    buffer.assign ((size_t) bufferSize, 0.0f);

    if (useFilters)
    {
        highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, kDefaultHighPassHz));
        lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate,
                                                                     fxmath::limitCutoff (kDefaultLowPassHz, sampleRate)));
    }
    highPass.reset();
    lowPass.reset();
    // The defaults above replace whatever setFilter installed, so its next call must apply.
    lastFilterValue = kNoFilterValue;

    writeIndex = 0;
    lastDelayed = 0.0f;
    cookVariables();
}

void CDDLModule::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
    readIndex = 0;
    lastDelayed = 0.0f;
    highPass.reset();
    lowPass.reset();
}

void CDDLModule::cookVariables() noexcept
{
    feedback = feedbackPercent / 100.0f;
    wetLevel = wetPercent / 100.0f;
    delaySamples = delayMs / 1000.0f * sampleRate;
    updateReadPosition();
}

void CDDLModule::updateReadPosition() noexcept
{
    if (bufferSize < 1)
    {
        readIndex = 0;
        return;
    }
    // Longer times than the buffer would read outside it: two seconds is the longest delay.
    delaySamples = juce::jlimit (0.0f, (float) bufferSize, delaySamples);
    // Example: writeIndex 10 and delaySamples 25.5 give 10 - 25 = -15, wrapped to 88185 in an
    // 88200-sample buffer. A delay of exactly bufferSize wraps back onto writeIndex.
    readIndex = writeIndex - (int) std::floor (delaySamples);
    if (readIndex < 0)
        readIndex += bufferSize;
    if (readIndex >= bufferSize)
        readIndex -= bufferSize;
}

float CDDLModule::process (float x) noexcept
{
    if (bufferSize < 1)
        return x;

    float b = buffer[(size_t) readIndex];
    // Below one sample, the read slot is the one about to be written and still holds the oldest
    // sample, so the current input is used instead.
    if (readIndex == writeIndex && delaySamples < 1.0f)
        b = x;
    const float a = buffer[(size_t) (readIndex > 0 ? readIndex - 1 : bufferSize - 1)];
    // The fraction blends towards the sample one step older: a delay of 25.5 samples mixes the 25-
    // and 26-sample reads half and half.
    const float f = delaySamples - std::floor (delaySamples);
    float d = b * (1.0f - f) + a * f;
    lastDelayed = d;

    // Repeats decaying below the smallest normal float are dropped to keep denormals out.
    buffer[(size_t) writeIndex] = fxmath::flushDenormal (useExternalFeedback ? x + externalFeedback : x + feedback * d);

    // The filters act only on the output; the value written back for feedback is unfiltered.
    if (useFilters)
        d = highPass.processSingleSampleRaw (lowPass.processSingleSampleRaw (d));

    // Both indices wrap together, which keeps their distance.
    if (++writeIndex >= bufferSize)
        writeIndex = 0;
    if (++readIndex >= bufferSize)
        readIndex = 0;
    return d;
}

void CDDLModule::setFilter (float v)
{
    // The sentinel set by prepare makes the first call after it always install coefficients.
    if (v == lastFilterValue)
        return;
    lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (
        sampleRate, fxmath::limitCutoff (fxmath::toneLowPassHz (v), sampleRate)));
    highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (
        sampleRate, fxmath::limitCutoff (fxmath::toneHighPassHz (v), sampleRate)));
    lastFilterValue = v;
}
