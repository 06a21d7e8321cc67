#pragma once

#include "effects/DDL.h"
#include "effects/WTOsc.h"

// LFO-modulated delay line, the building block of the chorus, flanger and vibrato. The delay
// sweeps minDelayMs + (maxDelayMs - minDelayMs) * lfo * depth / 100 (plus chorusOffsetMs for the
// chorus), with the LFO unipolar (0..1).
class CModDelayModule
{
public:
    enum ModType : int { kFlanger = 0, kVibrato = 1, kChorus = 2 };
    enum LfoPhase : int { kNormal = 0, kQuadrature = 1, kInverse = 2 };

    CWTOscillator lfo;
    CDDLModule ddl;

    float minDelayMs = 0.0f, maxDelayMs = 0.0f;
    float lastOutput = 0.0f; // the delay line's lastDelayed after each sample
    float wetPercent = 50.0f, depthPercent = 50.0f, rate = 0.25f, feedbackPercent = 0.0f, chorusOffsetMs = 0.0f;
    int modType = kChorus;
    int lfoWaveform = CWTOscillator::kSine;
    int lfoPhase = kNormal;
    int throughZero = 0; // flanger sweeps from 0 instead of 0.1 ms
    float sampleRate = 44100.0f;

    // Variant set-up: restarts the LFO, sizes and clears the delay line, sets the sweep range.
    void setup();

    // Pushes depth, rate and wet level into the LFO and delay line (feedback stays 0 for the
    // chorus family) and re-derives the read position; called every sample the chorus runs.
    void update() noexcept;

    // Current delay in ms for an LFO value l (0..1).
    float delayForLfo (float l) const noexcept;

    float process (float x) noexcept;
    void process (const float* in, float* out) noexcept { *out = process (*in); }
};
