#pragma once

#include "effects/InlineIIRFilter.h"
#include <vector>

// Fractional delay line with feedback and optional output filters (high-pass after low-pass).
// The buffer holds two seconds and is sized only in prepare(); process() outputs the delayed
// signal alone (mixing with the dry signal is the caller's).
class CDDLModule
{
public:
    float delaySamples = 0.0f;
    float feedback = 0.0f;  // fraction
    float wetLevel = 0.0f;  // fraction; kept for callers, process() does not use it
    float lastDelayed = 0.0f; // last interpolated read, before the output filters
    int readIndex = 0, writeIndex = 0;
    int bufferSize = 0;
    bool useExternalFeedback = false;
    float externalFeedback = 0.0f;
    float delayMs = 0.0f, feedbackPercent = 0.0f, wetPercent = 0.0f;
    float sampleRate = 44100.0f;
    bool useFilters = false;

    // Sizes (2 s) and clears the buffer, resets positions and installs the default output
    // filters (high-pass 10 Hz, low-pass 9 kHz).
    void prepare();

    // Clears every stored sample, positions and lastDelayed (no allocation).
    void clear() noexcept;

    // Fractions from the percentages, delaySamples from delayMs, then the read position.
    void cookVariables() noexcept;

    // readIndex = writeIndex - floor (delaySamples), wrapped into the buffer. The delay is limited
    // to the buffer length (two seconds).
    void updateReadPosition() noexcept;

    // One sample: input -> delayed output.
    float process (float x) noexcept;
    void process (const float* in, float* out) noexcept { *out = process (*in); }

    // Filter value in [-1, 1]: positive lowers the low-pass towards 20 Hz, negative raises the
    // high-pass towards 18 kHz. Unchanged values do nothing.
    void setFilter (float v);

    bool isPrepared() const noexcept { return bufferSize > 0; }

private:
    static constexpr float kNoFilterValue = -1000.0f; // no control produces it
    static constexpr double kDefaultHighPassHz = 10.0;
    static constexpr double kDefaultLowPassHz = 9000.0;

    std::vector<float> buffer;
    InlineIIRFilter highPass, lowPass;
    float lastFilterValue = kNoFilterValue;
};
