#pragma once

#include "effects/WTOsc.h"
#include "effects/InlineIIRFilter.h"
#include <array>

// Six-stage stereo phaser: first-order all-passes whose corner frequencies sweep from each
// stage's minimum to its maximum with a unipolar LFO, and a feedback path from the last stage.
class CPhaser
{
public:
    static constexpr int kNumStages = 6;
    static constexpr std::array<float, kNumStages> kMinHz { { 16.0f, 33.0f, 48.0f, 98.0f, 160.0f, 220.0f } };
    static constexpr std::array<float, kNumStages> kMaxHz { { 1600.0f, 3300.0f, 4800.0f, 9800.0f, 16000.0f, 22000.0f } };
    static constexpr double kLfoSmoothingHz = 4500.0;
    // Feedback is kept inside the loop's stable range (the parameter's own top).
    static constexpr float kMaxFeedbackPercent = 99.0f;

    // Variant values of the PHRSEL selector: LFO waveform 0 sine, 3 square, 1 saw; other selector
    // values keep the current waveform.
    static int waveformForSelector (int selector, int current) noexcept;

    struct Stage
    {
        float b0 = 0.0f, b1 = 1.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
        float process (float x) noexcept;
        void resetState() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
    };

    std::array<Stage, kNumStages> left {}, right {};
    float sampleRate = 44100.0f;
    CWTOscillator lfo;
    float lastLeftOut = 0.0f, lastRightOut = 0.0f;
    float depthPercent = 50.0f, feedbackPercent = 50.0f, rate = 0.5f;
    int waveform = CWTOscillator::kSine; // the stored variant
    bool rightFollowsQuadrature = false;

    void prepare (double newSampleRate, float depth, float newRate, float feedback);

    void calculateFirstOrderLeftAPFCoeffs (float lfoValue) noexcept;
    void calculateFirstOrderRightAPFCoeffs (float lfoValue) noexcept;

    // Rational approximation of tan x used for the corner frequencies.
    static float tanApprox (float x) noexcept;

    // One stereo sample with mix fraction m (0..1); waveform, depth, feedback and rate must
    // be set first.
    void process (double& l, double& r, double m) noexcept;

private:
    void calculateCoeffs (std::array<Stage, kNumStages>& stages, float lfoValue) noexcept;
    // The all-pass coefficient of each stage for an LFO value.
    void allPassCoefficients (float lfoValue, float (&a)[kNumStages]) const noexcept;
    static void setCoefficients (std::array<Stage, kNumStages>& stages, const float (&a)[kNumStages]) noexcept;
    InlineIIRFilter lfoSmoother, quadSmoother;
};
