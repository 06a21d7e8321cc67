#pragma once

#include "effects/InlineIIRFilter.h"
#include "effects/ReverbDelay.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <limits>

// Stereo reverb ("ROOM", or "CATHEDRAL" with every comb 30 ms longer): mono sum -> pre-delay ->
// two all-passes -> one-pole low-pass -> eight parallel combs (four per side, alternating signs)
// -> one all-pass per side -> tone low-pass and high-pass -> wet/dry.
class CReverb
{
public:
    static constexpr int kNumCombs = 8;
    static constexpr std::array<float, kNumCombs> kCombMs { { 31.71f, 37.11f, 40.23f, 44.14f, 30.47f, 33.98f, 41.41f, 42.58f } };
    static constexpr float kCathedralExtraMs = 30.0f;
    static constexpr float kMaxPreDelayMs = 100.0f;
    static constexpr float kToneSpanHz = 17980.0f;

    CDelay preDelay;
    float inputLowPassG = 0.5f, inputLowPassZ = 0.0f;
    CDelayAPF allPass1, allPass2, allPass3, allPass4;
    std::array<CCombFilter, kNumCombs> combs;
    float decayTimeMs = 1800.0f; // RT60 of the combs
    float wetPercent = 50.0f;
    float damping = 0.6f;        // tone control in [-1, 1]
    float extraCombDelayMs = 0.0f;
    juce::LinearSmoothedValue<float> dampingSmoother;
    InlineIIRFilter outputLowPassL, outputLowPassR, outputHighPassL, outputHighPassR;
    float sampleRate = 44100.0f;

    CReverb();

    // Allocates and zeroes every buffer for the rate, then cooks the variables.
    void prepare (double newSampleRate);

    // Recomputes delays, gains, read positions, comb gains and tone filters from the members.
    void cookVariables();

    // One stereo sample; the controls are taken from the members (see setControls).
    // mix is the wet/dry fraction of the final stage (0 leaves the input exactly).
    void process (double& l, double& r, double mix) noexcept;

    // Per-sample controls with the change rule: pre-delay ms + decay ms + damping + selector is
    // compared with the last sum, and only a different sum re-cooks the variables.
    void setControls (float preDelayMs, float decayMs, float newDamping, float selector);

    bool isPrepared() const noexcept { return prepared; }

private:
    bool prepared = false;
    float lastChecksum = std::numeric_limits<float>::quiet_NaN();
};
