#include "effects/Phaser.h"
#include "effects/EffectMath.h"

#include <cmath>

int CPhaser::waveformForSelector (int selector, int current) noexcept
{
    switch (selector)
    {
        case 0: return CWTOscillator::kSine;
        case 1: return CWTOscillator::kSquare;
        case 2: return CWTOscillator::kSaw;
        default: return current;
    }
}

float CPhaser::Stage::process (float x) noexcept
{
    const float y = fxmath::flushDenormal (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void CPhaser::prepare (double newSampleRate, float depth, float newRate, float feedback)
{
    sampleRate = (float) newSampleRate;
    depthPercent = depth;
    rate = newRate;
    feedbackPercent = feedback;

    const auto smoothing = juce::IIRCoefficients::makeLowPass (newSampleRate, fxmath::limitCutoff (kLfoSmoothingHz, newSampleRate));
    lfoSmoother.setCoefficients (smoothing);
    quadSmoother.setCoefficients (smoothing);
    lfoSmoother.reset();
    quadSmoother.reset();

    for (auto& s : left)
        s.resetState();
    for (auto& s : right)
        s.resetState();

    lfo.waveform = waveform;
    lfo.reset();
    lfo.polarity = CWTOscillator::kUnipolar;
    lfo.running = true;
    lfo.rate = rate;
    lfo.sampleRate = sampleRate;
    lfo.cookFrequency();
    lastLeftOut = lastRightOut = 0.0f;
}

float CPhaser::tanApprox (float x) noexcept
{
    const float x2 = x * x;
    const float x4 = x2 * x2;
    const float x6 = x4 * x2;
    return x * (x6 - 378.0f * x4 + 17325.0f * x2 - 135135.0f) / (28.0f * x6 - 3150.0f * x4 + 62370.0f * x2 - 135135.0f);
}

void CPhaser::calculateCoeffs (std::array<Stage, kNumStages>& stages, float lfoValue) noexcept
{
    // Corners above 0.49 fs are held there: past a quarter turn the tangent changes sign and the
    // all-pass pole leaves the unit circle (stage 6 reaches 22 kHz, beyond half of 22.05 kHz).
    const float maxHz = (float) fxmath::kMaxNormalisedCutoff * sampleRate;
    for (int k = 0; k < kNumStages; ++k)
    {
        const float fc = std::min (maxHz, kMinHz[(size_t) k] + (kMaxHz[(size_t) k] - kMinHz[(size_t) k]) * lfoValue);
        const float t = tanApprox ((float) M_PI * fc / sampleRate);
        const float a = (t - 1.0f) / (t + 1.0f);
        auto& s = stages[(size_t) k];
        s.b0 = a;
        s.b1 = 1.0f;
        s.b2 = 0.0f;
        s.a1 = a;
        s.a2 = 0.0f;
    }
}

void CPhaser::calculateFirstOrderLeftAPFCoeffs (float lfoValue) noexcept { calculateCoeffs (left, lfoValue); }
void CPhaser::calculateFirstOrderRightAPFCoeffs (float lfoValue) noexcept { calculateCoeffs (right, lfoValue); }

void CPhaser::process (double& l, double& r, double m) noexcept
{
    lfo.waveform = waveform;
    lfo.rate = rate;
    lfo.cookFrequency();

    float o = 0.0f, q = 0.0f;
    lfo.doOscillate (&o, &q);
    const float os = lfoSmoother.processSingleSampleRaw (o);
    const float qs = quadSmoother.processSingleSampleRaw (q);

    const float fb = juce::jlimit (-kMaxFeedbackPercent, kMaxFeedbackPercent, feedbackPercent) / 100.0f;
    const float lin = (float) l, rin = (float) r;

    calculateFirstOrderLeftAPFCoeffs (os);
    float s = fb * lastLeftOut + lin;
    for (auto& st : left)
        s = st.process (s);
    lastLeftOut = s;
    const float yL = s;

    calculateFirstOrderRightAPFCoeffs (rightFollowsQuadrature ? qs : os);
    s = fb * lastRightOut + rin;
    for (auto& st : right)
        s = st.process (s);
    lastRightOut = s;
    const float yR = s;

    const double d = depthPercent / 200.0;
    l = ((1.0 - d) * l + d * yL) * m + l * (1.0 - m);
    r = ((1.0 - d) * r + d * yR) * m + r * (1.0 - m);
}
