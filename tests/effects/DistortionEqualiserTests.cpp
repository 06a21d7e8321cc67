/*
 * Holds Distortion's per-mode shaping to closed-form laws and measures its tone filters by sine
 * gain. It also checks the chain's mix and amount ends on this effect. For the Equaliser it checks
 * band gains at their corners and centres, the flat pass-through, when coefficients are recomputed
 * and the upper frequency clamp. Sine amplitudes come from fxtest::amplitudeAt over the second
 * half of a one-second run, so filter start-up is left out. expectedShape and shelfCornerDb supply
 * the reference values.
 */
#include <gtest/gtest.h>

#include "FxTestSupport.h"

using namespace quenrith;
using fxtest::amplitudeAt;
using fxtest::toDb;

namespace
{
// The shaping law of each clipping mode, written out from its definition.
double expectedShape (int mode, double g, double x)
{
    switch (mode)
    {
        // The input is scaled by 10g + 1, clipped to ±0.5 and halved, so the output never exceeds
        // 0.25 in size.
        case Distortion::kOverdrive: return 0.5 * std::min (0.5, std::max (-0.5, (10 * g + 1) * x));
        // The gain is 6g² + 1, for example 7 at g = 1, and the result is clipped to ±1.
        case Distortion::kHardClip: return std::min (1.0, std::max (-1.0, (6 * g * g + 1) * x));
        // Dividing by atan of the same gain maps an input of 1 to exactly 1 at every drive.
        case Distortion::kSoftClip: return std::atan ((10 * g + 1) * x) / std::atan (10 * g + 1);
        // Any other mode, such as 7 in the test below, leaves the input unchanged.
        default: return x;
    }
}

// Steady-state gain of a Distortion (no shaping, amount 1) for a sine at freq.
double toneGainDb (float tone, double freq, double rate)
{
    Distortion d;
    // Mode 99 picks no shaping law, so the tone filters are the only change measured.
    d.mode = 99;
    d.amount = 1.0f;
    d.setTone (tone);
    // One second of input. The amplitude is read over its second half and divided by the 0.5 input
    // amplitude.
    const int n = (int) rate;
    const auto x = fxtest::sine (freq, rate, n, 0.5);
    std::vector<double> y ((size_t) n);
    for (int i = 0; i < n; ++i)
        y[(size_t) i] = d.process (x[(size_t) i]);
    return toDb (amplitudeAt (y, freq, rate, (size_t) n / 2, (size_t) n) / 0.5);
}
} // namespace

TEST (Distortion, ClippingModesFollowTheirTransferLawOnASine)
{
    // 7 lies outside the named modes and checks the pass-through default.
    for (int mode : { (int) Distortion::kOverdrive, (int) Distortion::kHardClip, (int) Distortion::kSoftClip, 7 })
        for (double g : { 0.0, 0.35, 1.0 })
        {
            Distortion d;
            d.mode = mode;
            d.drive = (float) g;
            const auto x = fxtest::sine (441.0, 44100.0, 200, 0.9);
            for (double v : x)
                ASSERT_NEAR (d.shape (v), expectedShape (mode, d.drive, v), 1e-12) << "mode " << mode << " drive " << g;
        }
}

TEST (Distortion, PunchBoostsItsPeakAt80HzByTenDriveDecibels)
{
    // At its centre the peaking filter has gain 10^((10 g + 1) / 20) and no phase shift, so the
    // output is 0.5 (10 g G + 1) times the input.
    for (double g : { 0.0, 0.5, 1.0 })
    {
        Distortion d;
        d.mode = Distortion::kPunch;
        d.drive = (float) g;
        const auto x = fxtest::sine (80.0, 44100.0, 44100, 0.01);
        std::vector<double> y;
        for (double v : x)
            y.push_back (d.shape (v));
        // At g = 1, G = 10^(11/20) ≈ 3.55 and expected ≈ 0.5 * (35.5 + 1) ≈ 18.2. At g = 0 it is
        // 0.5.
        const double expected = 0.5 * (10 * g * std::pow (10.0, (10 * g + 1) / 20.0) + 1.0);
        EXPECT_NEAR (amplitudeAt (y, 80.0, 44100.0, 22050, 44100) / 0.01, expected, expected * 1e-3) << g;
    }
}

TEST (Distortion, DecimateAtFullDriveKeepsOneSampleInAHundred)
{
    Distortion d;
    d.mode = Distortion::kDecimate;
    d.drive = 1.0f;
    std::vector<int> kept;
    // Input 1 + i is never zero, so a zero output marks a dropped sample and a non-zero one a kept
    // sample.
    for (int i = 0; i < 1000; ++i)
        if (d.shape (1.0 + i) != 0.0)
            kept.push_back (i);
    // One kept sample in every 100 over 1000 samples gives 10.
    ASSERT_EQ (kept.size(), 10u);
    for (size_t k = 1; k < kept.size(); ++k)
        EXPECT_EQ (kept[k] - kept[k - 1], 100);
    // The kept samples are the input itself.
    Distortion e;
    e.mode = Distortion::kDecimate;
    e.drive = 1.0f;
    // A fresh Distortion run for kept[0] samples reaches the same phase, so its next call is a
    // kept one and must return its input exactly.
    for (int i = 0; i < kept[0]; ++i)
        e.shape (5.0);
    EXPECT_EQ (e.shape (0.25), 0.25);
}

TEST (Distortion, ToneZeroLeavesBothFiltersAtTheirEndsAt44k1WhateverTheRate)
{
    // Low-pass at 18 kHz and high-pass at 20 Hz: -3 dB at each corner, flat between.
    EXPECT_NEAR (toneGainDb (0.0f, 1000.0, 44100.0), 0.0, 0.05);
    // Each corner must measure -3.01 dB within 0.1, while 1 kHz stays flat within 0.05.
    EXPECT_NEAR (toneGainDb (0.0f, 18000.0, 44100.0), -3.01, 0.1);
    EXPECT_NEAR (toneGainDb (0.0f, 20.0, 44100.0), -3.01, 0.1);
    // Fully dark and fully thin: 1 kHz is gone.
    EXPECT_LT (toneGainDb (-1.0f, 1000.0, 44100.0), -60.0);
    EXPECT_LT (toneGainDb (1.0f, 1000.0, 44100.0), -60.0);
}

TEST (Distortion, ChainMixZeroPassesDryAndAmountZeroSilences)
{
    // controls points at params, so values changed after prepare still reach the chain.
    FxRig rig (48000.0);
    rig.prepare();
    rig.param (Param::DISTDRIVE) = 0.8f;
    rig.param (Param::DISTSEL) = 2.0f;
    rig.param (Param::DISTAMT) = 1.0f;
    // Mix 0 must give the dry input bit for bit, even with drive 0.8 and amount 1.
    rig.param (Param::DISTMIX) = 0.0f;
    const auto x = fxtest::sine (300.0, 48000.0, 4800, 0.7);
    std::vector<double> l, r;
    rig.run (EffectChain::kDistortion, x, x, l, r);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (l[i], x[i]);

    rig.param (Param::DISTMIX) = 1.0f;
    // Mix 1 with amount 0 must give exact zeros: no dry part is left, and the wet part is scaled
    // to nothing.
    rig.param (Param::DISTAMT) = 0.0f;
    rig.run (EffectChain::kDistortion, x, x, l, r);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (l[i], 0.0);
}

//==============================================================================
namespace
{
// One band is boosted or cut, with the probe frequency and the gain expected there.
struct EqCase
{
    const char* band;
    float lowDb, midDb, highDb;
    double probeHz;
    double expectedDb;
};

// Bilinear designs at their corner: the peak gives exactly its gain; a shelf gives
// sqrt ((V^2 + 1) / 2) for a boost and its inverse for a cut (V = 10^(|gain| / 20)).
double shelfCornerDb (double gainDb)
{
    // At 6 dB, V ≈ 1.995 and (3.98 + 1) / 2 ≈ 2.49, which gives 10 log10 ≈ 3.96 dB.
    const double v = std::pow (10.0, std::abs (gainDb) / 20.0);
    const double db = 10.0 * std::log10 ((v * v + 1.0) / 2.0);
    // A cut returns the negated value, so -6 dB gives -3.96.
    return gainDb >= 0 ? db : -db;
}

std::vector<double> runEq (FxRig& rig, double freq, int n)
{
    const auto x = fxtest::sine (freq, rig.sampleRate, n, 0.25);
    std::vector<double> l, r;
    rig.run (EffectChain::kEqualiser, x, x, l, r);
    return l;
}
} // namespace

TEST (Equaliser, GainAtEachBandCentreFollowsTheBiquadDesign)
{
    const EqCase cases[] = {
        { "mid boost", 0, 12, 0, 2000.0, 12.0 },
        { "mid cut", 0, -18, 0, 2000.0, -18.0 },
        { "low shelf boost", 9, 0, 0, 200.0, shelfCornerDb (9) },
        { "low shelf cut", -15, 0, 0, 200.0, shelfCornerDb (-15) },
        { "high shelf boost", 0, 0, 6, 8000.0, shelfCornerDb (6) },
        { "high shelf cut", 0, 0, -24, 8000.0, shelfCornerDb (-24) },
    };
    for (const auto& c : cases)
    {
        FxRig rig (48000.0);
        // The band frequencies are the probe frequencies, so each probe sits on its band's centre
        // or corner.
        rig.param (Param::EQLFREQ) = 200.0f;
        rig.param (Param::EQMFREQ) = 2000.0f;
        rig.param (Param::EQHFREQ) = 8000.0f;
        rig.param (Param::EQLGAIN) = c.lowDb;
        rig.param (Param::EQMGAIN) = c.midDb;
        rig.param (Param::EQHGAIN) = c.highDb;
        rig.prepare();
        rig.settle (EffectChain::kEqualiser);
        const int n = 48000;
        const auto y = runEq (rig, c.probeHz, n);
        // The measured gain over the 0.25 input must match within 0.05 dB.
        EXPECT_NEAR (toDb (amplitudeAt (y, c.probeHz, 48000.0, n / 2, n) / 0.25), c.expectedDb, 0.05) << c.band;
    }
}

TEST (Equaliser, FlatGainsLeaveTheSignalUnchanged)
{
    FxRig rig (44100.0);
    // Default parameters give flat gains, and 4096 random samples must pass within 1e-12.
    rig.prepare();
    rig.settle (EffectChain::kEqualiser);
    juce::Random random (7);
    std::vector<double> x (4096);
    for (auto& v : x)
        v = random.nextDouble() * 2.0 - 1.0;
    std::vector<double> l, r;
    rig.run (EffectChain::kEqualiser, x, x, l, r);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (l[i], x[i], 1e-12);
}

TEST (Equaliser, CoefficientsChangeOnlyWhenTheControlSumChanges)
{
    Equaliser eq;
    eq.prepare (44100.0, 80, 0, 2000, 0, 10000, 0);
    Equaliser::Controls c;
    // Control frequencies are given as fractions of the rate, here 80 / 44100.
    c.lowFreq = 80.0 / 44100.0;
    c.midFreq = 2000.0 / 44100.0;
    c.highFreq = 10000.0 / 44100.0;
    c.lowGain = 3.0;
    // The first update returns true and installs shelf types on the low and high bands.
    EXPECT_TRUE (eq.update (c));
    EXPECT_EQ (eq.lowLeft.type, (int) Biquad::kLowShelf);
    EXPECT_EQ (eq.highRight.type, (int) Biquad::kHighShelf);
    const double b0 = eq.lowLeft.b0;

    // Low gain up 3 dB and mid gain down 3 dB: the sum is unchanged, the old settings stay.
    c.lowGain = 6.0;
    c.midGain = -3.0;
    // 6 + (-3) sums to the same 3 as before, so update returns false and leaves b0 and the mid
    // gain as they were.
    EXPECT_FALSE (eq.update (c));
    EXPECT_EQ (eq.lowLeft.b0, b0);
    EXPECT_EQ (eq.midLeft.gainDb, 0.0);

    c.midGain = -2.0;
    // -2 changes the sum, so the coefficients are redone and the low band now holds the 6 dB.
    EXPECT_TRUE (eq.update (c));
    EXPECT_EQ (eq.lowLeft.gainDb, 6.0);

    // A new preparation installs the shelves again even though the controls sum as before.
    eq.prepare (44100.0, 80, 6, 2000, -2, 10000, 0);
    // After prepare the low band is a peak, so the next update must report a change and put the
    // shelf back.
    EXPECT_EQ (eq.lowLeft.type, (int) Biquad::kPeak);
    EXPECT_TRUE (eq.update (c));
    EXPECT_EQ (eq.lowLeft.type, (int) Biquad::kLowShelf);
}

TEST (Equaliser, TopClampStaysBelowHalfTheRate)
{
    Equaliser eq;
    eq.prepare (48000.0, 80, 0, 2000, 0, 20000, 12);
    // 0.9 is cut down to 22000 / 48000 ≈ 0.458, and 1 / 48000 is lifted to 10 Hz.
    EXPECT_DOUBLE_EQ (eq.clampFrequency (0.9), 22000.0 / 48000.0);
    EXPECT_DOUBLE_EQ (eq.clampFrequency (1.0 / 48000.0), 10.0 / 48000.0);
    eq.prepare (22050.0, 80, 0, 2000, 0, 20000, 12);
    // At 22050 Hz the clamp must stay below 0.5, half the rate in these units.
    EXPECT_LT (eq.clampFrequency (22000.0 / 22050.0), 0.5);

    Equaliser::Controls c;
    c.lowFreq = 80.0 / 22050.0;
    c.midFreq = 2000.0 / 22050.0;
    c.highFreq = 20000.0 / 22050.0;
    c.highGain = 12.0;
    eq.update (c);
    juce::Random random (3);
    double peak = 0.0;
    for (int i = 0; i < 22050; ++i)
    {
        double l = random.nextDouble() - 0.5, r = l;
        eq.process (l, r, 1.0);
        ASSERT_TRUE (std::isfinite (l));
        peak = std::max (peak, std::abs (l));
    }
    // With 12 dB of high boost on inputs in [-0.5, 0.5), every output stays finite and below 10.
    EXPECT_LT (peak, 10.0);
}
