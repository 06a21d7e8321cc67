#include <gtest/gtest.h>

#include "FxTestSupport.h"

using namespace quenrith;

TEST (Chorus, EachVariantSweepsItsRangeAndModuleBMirrorsA)
{
    struct Case
    {
        int selector;
        float minMs, maxMs;
    };
    for (const Case c : { Case { 0, 5.0f, 30.0f }, Case { 1, 0.1f, 7.0f }, Case { 2, 0.0f, 7.0f } })
    {
        FxRig rig (48000.0);
        rig.param (Param::CHRSEL) = (float) c.selector;
        rig.param (Param::CHORUSDEPTH) = 100.0f;
        rig.param (Param::CHORUSRATE) = 5.0f;
        rig.param (Param::CHORUSMIX) = 100.0f;
        rig.prepare();
        rig.settle (EffectChain::kChorus);

        float lo = 1e9f, hi = -1e9f;
        auto& chorus = rig.chain.chorus;
        for (int i = 0; i < 48000; ++i)
        {
            double l = 0.1, r = 0.1;
            rig.chain.process (EffectChain::kChorus, l, r, rig.controls);
            const float a = chorus.moduleA.ddl.delayMs, b = chorus.moduleB.ddl.delayMs;
            lo = std::min (lo, a);
            hi = std::max (hi, a);
            ASSERT_NEAR (a + b, c.minMs + c.maxMs, 1e-3) << "selector " << c.selector;
        }
        EXPECT_NEAR (lo, c.minMs, 0.01) << c.selector;
        EXPECT_NEAR (hi, c.maxMs, 0.01) << c.selector;
    }
}

TEST (Chorus, MixZeroPassesTheInputWhileTheModulesRun)
{
    FxRig rig (44100.0);
    rig.param (Param::CHORUSMIX) = 0.0f;
    rig.prepare();
    const auto x = fxtest::sine (220.0, 44100.0, 8000);
    std::vector<double> l, r;
    rig.run (EffectChain::kChorus, x, x, l, r);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (l[i], x[i]);
    EXPECT_NE (rig.chain.chorus.moduleA.lastOutput, 0.0f);
}

TEST (Chorus, VibratoDelaysTheWetSignalByTheSweep)
{
    // VIBRATO at depth 0 holds the delay at 0 ms: the wet signal is the input itself, plus the
    // cross term of the high-passed copy.
    FxRig rig (44100.0);
    rig.param (Param::CHRSEL) = 2.0f;
    rig.param (Param::CHORUSDEPTH) = 0.0f;
    rig.param (Param::CHORUSMIX) = 100.0f;
    rig.param (Param::CHORUSHP) = 10000.0f;
    rig.prepare();
    rig.settle (EffectChain::kChorus);
    const auto x = fxtest::sine (100.0, 44100.0, 44100, 0.5);
    std::vector<double> l, r;
    rig.run (EffectChain::kChorus, x, x, l, r);
    // 100 Hz through a 10 kHz first-order high-pass is ~40 dB down, so the cross term is tiny.
    EXPECT_NEAR (fxtest::amplitudeAt (l, 100.0, 44100.0, 22050, 44100), 0.5, 0.01);
}

namespace
{
// Steady-state phaser gain at freq with the LFO parked at table position readIndex.
double phaserGainDb (float readIndex, double freq)
{
    const double rate = 44100.0;
    CPhaser p;
    p.prepare (rate, 100.0f, 0.0f, 0.0f);
    p.lfo.readIndex = readIndex;
    p.lfo.quadIndex = readIndex + 256.0f;
    const int n = std::max (11025, (int) (16.0 * rate / freq));
    const auto x = fxtest::sine (freq, rate, n, 0.5);
    std::vector<double> y ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        double l = x[(size_t) i], r = l;
        p.process (l, r, 1.0);
        y[(size_t) i] = l;
    }
    const auto periods = std::floor ((n / 2) * freq / rate);
    const size_t len = (size_t) std::round (periods * rate / freq);
    return fxtest::toDb (fxtest::amplitudeAt (y, freq, rate, (size_t) n - len, (size_t) n) / 0.5);
}

// Lowest notch: the first local minimum of the response deeper than -20 dB.
double firstNotchHz (float readIndex)
{
    double previousDb = 1e9, previousHz = 0.0;
    bool falling = false;
    for (double f = 5.0; f < 20000.0; f *= 1.04)
    {
        const double db = phaserGainDb (readIndex, f);
        if (falling && db > previousDb && previousDb < -20.0)
            return previousHz;
        falling = db < previousDb;
        previousDb = db;
        previousHz = f;
    }
    ADD_FAILURE() << "no notch";
    return 0.0;
}
} // namespace

TEST (Phaser, NotchesFollowTheLfo)
{
    // Sine table position 768 reads -1 (unipolar 0, every stage at its minimum); 256 reads +1
    // (every stage at its maximum, 100 times higher).
    const double low = firstNotchHz (768.0f);
    const double high = firstNotchHz (256.0f);
    // The corners scale by 100; the notch follows within the grid and the bilinear warping.
    EXPECT_GT (high / low, 70.0);
    EXPECT_LT (high / low, 130.0);
}

TEST (Phaser, MixZeroPassesAndTheSelectorPicksTheLfoShape)
{
    FxRig rig (44100.0);
    rig.param (Param::PHASERMIX) = 0.0f;
    rig.param (Param::PHRSEL) = 1.0f;
    rig.prepare();
    const auto x = fxtest::sine (700.0, 44100.0, 4000);
    std::vector<double> l, r;
    rig.run (EffectChain::kPhaser, x, x, l, r);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (l[i], x[i]);
    EXPECT_EQ (rig.chain.phaser.waveform, (int) CWTOscillator::kSquare);
    rig.param (Param::PHRSEL) = 7.0f; // not a variant: keeps the square
    rig.run (EffectChain::kPhaser, x, x, l, r);
    EXPECT_EQ (rig.chain.phaser.waveform, (int) CWTOscillator::kSquare);
    rig.param (Param::PHRSEL) = 2.0f;
    rig.run (EffectChain::kPhaser, x, x, l, r);
    EXPECT_EQ (rig.chain.phaser.waveform, (int) CWTOscillator::kSaw);
}

TEST (TableLfo, QuadratureRunsAQuarterCycleAheadAndInversionMirrors)
{
    CWTOscillator lfo;
    lfo.sampleRate = 1024.0f;
    lfo.rate = 1.0f; // one table point per sample
    lfo.cookFrequency();
    lfo.running = true;
    for (int i = 0; i < 1024; ++i)
    {
        float o = 0, q = 0;
        lfo.doOscillate (&o, &q);
        ASSERT_NEAR (o, std::sin (2 * M_PI * i / 1024.0), 1e-6);
        ASSERT_NEAR (q, std::cos (2 * M_PI * i / 1024.0), 1e-6);
    }
    lfo.inverted = 1;
    lfo.polarity = CWTOscillator::kUnipolar;
    lfo.reset();
    float o = 0, q = 0;
    lfo.doOscillate (&o, &q);
    EXPECT_FLOAT_EQ (q, 0.0f); // -cos 0 mapped to 0..1
}
