/*
 * Runs one stereo sample at a time through six first-order all-pass stages per channel, whose
 * corners follow a smoothed unipolar LFO. process() re-cooks the oscillator and low-passes its
 * main and quadrature outputs. It turns each into six all-pass coefficients through
 * allPassCoefficients(), computing four lanes per vector in two vectors, and installs them in
 * every stage before filtering. Each channel feeds its own last output back into its first stage,
 * and depth and mix then blend the phased signal with the dry one. prepare() must run first: it
 * sets the smoothers, clears stage and feedback state and restarts the LFO.
 */
#include "effects/Phaser.h"
#include "effects/EffectMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int CPhaser::waveformForSelector (int selector, int current) noexcept
{
    // Selectors outside 0..2 leave the waveform as it is, so a stray value never resets it.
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
    // A general biquad step; with the coefficients setCoefficients() installs, it reduces to y = a
    // x + x1 - a y1, a first-order all-pass.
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

    // One low-pass design, limited to what the rate allows, serves both LFO outputs, so the main
    // and quadrature signals are smoothed identically.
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
    // Unipolar polarity keeps the LFO output in 0..1, the range that the sweep minHz + span *
    // value expects.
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
    // Numerator and denominator share the constant 135135, so the result is 0 at x = 0 with slope
    // 1 there.
    return x * (x6 - 378.0f * x4 + 17325.0f * x2 - 135135.0f) / (28.0f * x6 - 3150.0f * x4 + 62370.0f * x2 - 135135.0f);
}

namespace
{
// Four stages per register: the same operations as the scalar formulas, lane by lane.
typedef float Quad __attribute__ ((vector_size (16)));
typedef int QuadMask __attribute__ ((vector_size (16)));

constexpr int kLanes = 8; // six stages and two spare lanes, which repeat the last stage

// Lanes 6 and 7 take the stage-5 limits through the min, so the spare lanes compute finite values
// that are later dropped.
constexpr float laneMinHz (int k) { return CPhaser::kMinHz[(size_t) std::min (k, CPhaser::kNumStages - 1)]; }
constexpr float laneSpanHz (int k)
{
    return CPhaser::kMaxHz[(size_t) std::min (k, CPhaser::kNumStages - 1)] - laneMinHz (k);
}

inline Quad splat (float x) noexcept { return Quad { x, x, x, x }; }

// a < b ? a : b per lane, as std::min (b, a) gives it (NaN in a takes b).
inline Quad lessOr (Quad a, Quad b) noexcept
{
    const QuadMask lower = a < b;
    // Each true comparison lane is all ones, so the masks take a's bits where a < b and b's bits
    // elsewhere.
    return (Quad) (((QuadMask) a & lower) | ((QuadMask) b & ~lower));
}
} // namespace

void CPhaser::allPassCoefficients (float lfoValue, float (&a)[kNumStages]) const noexcept
{
    // Corners above 0.49 fs are held there: past a quarter turn the tangent changes sign and the
    // all-pass pole leaves the unit circle (stage 6 reaches 22 kHz, beyond half of 22.05 kHz).
    const Quad maxHz = splat ((float) fxmath::kMaxNormalisedCutoff * sampleRate);
    const Quad lfoV = splat (lfoValue), fs = splat (sampleRate), pi = splat ((float) M_PI);
    const Quad minHz[2] = { { laneMinHz (0), laneMinHz (1), laneMinHz (2), laneMinHz (3) },
                            { laneMinHz (4), laneMinHz (5), laneMinHz (6), laneMinHz (7) } };
    const Quad spanHz[2] = { { laneSpanHz (0), laneSpanHz (1), laneSpanHz (2), laneSpanHz (3) },
                             { laneSpanHz (4), laneSpanHz (5), laneSpanHz (6), laneSpanHz (7) } };
    float out[kLanes];
    for (int h = 0; h < 2; ++h)
    {
        // The corner sweeps per lane; for example, stage 0 at LFO 0.5 gives 16 + 1584 * 0.5 = 808
        // Hz.
        const Quad fc = lessOr (minHz[h] + spanHz[h] * lfoV, maxHz);
        // x = pi fc / fs; 808 Hz at 44.1 kHz gives about 0.0576.
        const Quad x = pi * fc / fs;
        // tanApprox, lane by lane.
        const Quad x2 = x * x;
        const Quad x4 = x2 * x2;
        const Quad x6 = x4 * x2;
        const Quad t = x * (x6 - splat (378.0f) * x4 + splat (17325.0f) * x2 - splat (135135.0f))
                       / (splat (28.0f) * x6 - splat (3150.0f) * x4 + splat (62370.0f) * x2 - splat (135135.0f));
        // The all-pass coefficient is (t - 1) / (t + 1); t = 0.0576 gives about -0.891, and the
        // value stays inside (-1, 1) while t is positive.
        const Quad coefficient = (t - splat (1.0f)) / (t + splat (1.0f));
        std::memcpy (out + 4 * h, &coefficient, sizeof coefficient);
    }
    std::copy (out, out + kNumStages, a);
}

void CPhaser::setCoefficients (std::array<Stage, kNumStages>& stages, const float (&a)[kNumStages]) noexcept
{
    for (int k = 0; k < kNumStages; ++k)
    {
        auto& s = stages[(size_t) k];
        s.b0 = a[k];
        // With b0 = a1 = a, b1 = 1 and b2 = a2 = 0, every stage is a unity-gain first-order
        // all-pass.
        s.b1 = 1.0f;
        s.b2 = 0.0f;
        s.a1 = a[k];
        s.a2 = 0.0f;
    }
}

void CPhaser::calculateCoeffs (std::array<Stage, kNumStages>& stages, float lfoValue) noexcept
{
    float a[kNumStages];
    allPassCoefficients (lfoValue, a);
    setCoefficients (stages, a);
}

void CPhaser::calculateFirstOrderLeftAPFCoeffs (float lfoValue) noexcept { calculateCoeffs (left, lfoValue); }
void CPhaser::calculateFirstOrderRightAPFCoeffs (float lfoValue) noexcept { calculateCoeffs (right, lfoValue); }

void CPhaser::process (double& l, double& r, double m) noexcept
{
    // Waveform and rate are pushed into the LFO and re-cooked every sample, so a change takes
    // effect at once.
    lfo.waveform = waveform;
    lfo.rate = rate;
    lfo.cookFrequency();

    float o = 0.0f, q = 0.0f;
    lfo.doOscillate (&o, &q);
    const float os = lfoSmoother.processSingleSampleRaw (o);
    const float qs = quadSmoother.processSingleSampleRaw (q);

    // Feedback percent is limited to ±99 and turned into a fraction; an input of 150 gives 0.99.
    const float fb = juce::jlimit (-kMaxFeedbackPercent, kMaxFeedbackPercent, feedbackPercent) / 100.0f;
    const float lin = (float) l, rin = (float) r;

    // Both sides follow the same LFO value unless the right one takes the quadrature: one design.
    float a[kNumStages];
    allPassCoefficients (os, a);
    setCoefficients (left, a);
    if (rightFollowsQuadrature)
        allPassCoefficients (qs, a);
    setCoefficients (right, a);

    // Each side adds its own previous-sample output, scaled by fb, to the input of its first
    // stage.
    float s = fb * lastLeftOut + lin;
    for (auto& st : left)
        s = st.process (s);
    lastLeftOut = s;
    const float yL = s;

    s = fb * lastRightOut + rin;
    for (auto& st : right)
        s = st.process (s);
    lastRightOut = s;
    const float yR = s;

    // Dividing by 200 caps the phased share at one half: depth 100 gives an even dry/phased sum,
    // and depth 50 gives 0.75 dry and 0.25 phased.
    const double d = depthPercent / 200.0;
    // m then crossfades that blend with the untouched input; m = 0 returns l unchanged.
    l = ((1.0 - d) * l + d * yL) * m + l * (1.0 - m);
    r = ((1.0 - d) * r + d * yR) * m + r * (1.0 - m);
}
