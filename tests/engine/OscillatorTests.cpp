// Wavetable oscillators: pitch table, band-limiting, table reading, FM and unison lists.
#include <gtest/gtest.h>

#include "engine/CycleOsc.h"
#include "engine/EVOsc.h"
#include "engine/Generate.h"
#include "engine/Harmonics.h"
#include "engine/PitchTable.h"
#include "engine/TableRead.h"
#include "engine/UnisonTables.h"
#include "processor/Oscillator.h"

#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr int N = 2048;

// Magnitude of harmonic h of one 2048-point cycle (plain DFT, amplitude units).
double harmonic (const double* cycle, int h)
{
    std::complex<double> sum;
    for (int n = 0; n < N; ++n)
        sum += cycle[n] * std::polar (1.0, -2.0 * M_PI * h * n / N);
    return 2.0 * std::abs (sum) / N;
}

double peakOf (const double* t)
{
    double p = 0.0;
    for (int i = 0; i < N; ++i)
        p = std::max (p, std::abs (t[i]));
    return p;
}

// A custom wave whose points are easy to tell apart: s[i] = (i % 7) / 10.
juce::Array<double> rampWave()
{
    juce::Array<double> w;
    for (int i = 0; i < N; ++i)
        w.add ((i % 7) / 10.0);
    return w;
}
} // namespace

TEST (PitchTable, FrequencyAndNote)
{
    EXPECT_NEAR (PitchTable::freq (69.0), 440.0, 1e-3);
    EXPECT_NEAR (PitchTable::freq (81.0), 880.0, 0.05);
    EXPECT_NEAR (PitchTable::freq (60.0), 261.6256, 0.01);
    EXPECT_NEAR (PitchTable::freq (-5.0), PitchTable::freq (0.0), 1e-9);   // clamped to 0..127
    EXPECT_NEAR (PitchTable::freq (200.0), PitchTable::freq (127.0), 1e-9);

    EXPECT_EQ (PitchTable::note (440.0), 69);
    EXPECT_EQ (PitchTable::note (880.0), 81);
    EXPECT_EQ (PitchTable::note (0.0), 0);
    EXPECT_EQ (PitchTable::note (-10.0), 0);
    // A quarter tone above/below rounds to the nearer note.
    EXPECT_EQ (PitchTable::note (440.0 * std::pow (2.0, 0.4 / 12.0)), 69);
    EXPECT_EQ (PitchTable::note (440.0 * std::pow (2.0, 0.6 / 12.0)), 70);
}

TEST (Generate, ShapesStartAtTheCycleStart)
{
    const auto sine = Generate::Sine (4.0f);
    ASSERT_EQ (sine.size(), 4);
    EXPECT_NEAR (sine[0], 0.0, 1e-6);
    EXPECT_NEAR (sine[1], 1.0, 1e-6);
    EXPECT_NEAR (sine[3], -1.0, 1e-6);

    const auto saw = Generate::Saw (2048.0f);
    EXPECT_DOUBLE_EQ (saw[0], 1.0);
    EXPECT_LT (saw[2047], -0.99);

    const auto square = Generate::Square (2048.0f);
    EXPECT_EQ (square[1024], 1.0); // x = 0 is still the upper half
    EXPECT_EQ (square[1025], -1.0);

    const auto tri = Generate::Triangle (2048.0f);
    EXPECT_DOUBLE_EQ (tri[0], -1.0);
    EXPECT_DOUBLE_EQ (tri[1024], 1.0);

    EXPECT_EQ (Generate::Saw (85.0f).size(), 85);
}

TEST (Harmonics, BandsKeepPartialsBelowNyquistAndUpTo18kHz)
{
    // Every partial a band keeps stays below half the sample rate at the top of the band (a
    // quarter tone above its note), and every harmonic up to 18 kHz at the band's note is whole.
    const double quarterTone = std::pow (2.0, 1.0 / 24.0);
    for (int band = 0; band < Harmonics::kNumNotes; ++band)
    {
        const double centre = PitchTable::freq (band) / Harmonics::kReferenceRate;
        for (int h = 1; h < N / 2; ++h)
        {
            const double gain = Harmonics::harmonicGain (band, h);
            if (gain > 0.0)
            {
                ASSERT_LT (h * centre * quarterTone, 0.5) << "band " << band << " harmonic " << h;
            }
            if (h * centre * Harmonics::kReferenceRate <= 18000.0)
            {
                ASSERT_EQ (gain, 1.0) << "band " << band << " harmonic " << h;
            }
        }
    }
    EXPECT_EQ (Harmonics::harmonicGain (69, 0), 0.0);
    EXPECT_EQ (Harmonics::harmonicGain (0, N / 2), 0.0);
    EXPECT_EQ (Harmonics::harmonicGain (0, N / 2 - 1), 1.0);

    // The band of an increment is the nearest note of its frequency at the reference rate.
    struct Case { double increment; int band; };
    for (auto c : { Case { 440.0 / 44100.0, 69 }, Case { 440.0 / 48000.0, 68 }, Case { 440.0 / 96000.0, 56 },
                    Case { 0.0, 0 }, Case { -0.1, 0 }, Case { 0.6, 127 } })
        EXPECT_EQ (Harmonics::bandOf (c.increment), c.band) << c.increment;

    // The band ranges bandOf rounds into, as the FM modulator's cache keeps them.
    for (int band = 1; band < Harmonics::kNumNotes; ++band)
    {
        EXPECT_EQ (Harmonics::bandOf (Harmonics::bandStart (band) * 1.000001), band);
        EXPECT_EQ (Harmonics::bandOf (Harmonics::bandStart (band) * 0.999999), band - 1);
    }
}

TEST (Harmonics, SawTablesHoldOnlyTheirHarmonics)
{
    const auto& tables = EVOsc::sharedTables();

    // Band 120 (9.4 kHz): harmonics 1 and 2 only.
    const double* high = tables.band (EVOsc::kSaw, 120);
    for (int h = 1; h <= 2; ++h)
        EXPECT_GT (harmonic (high, h), 0.1) << h;
    for (int h : { 0, 3, 4, 5, 10, 100 })
        EXPECT_LT (harmonic (high, h), 1e-4) << h;

    // Band 36: the series up to 18 kHz; harmonic h of a saw has 1/h of the fundamental's amplitude.
    const double* low = tables.band (EVOsc::kSaw, 36);
    const double h1 = harmonic (low, 1);
    for (int h : { 10, 100, 250 })
        EXPECT_NEAR (harmonic (low, h) / h1, 1.0 / h, 0.05 / h) << h; // the sampled ramp: 2.5 % over at 250
    EXPECT_LT (harmonic (low, 400), 1e-5);

    // Band 69: whole up to harmonic 40 (17.6 kHz), fading to nothing from harmonic 49 (21.6 kHz).
    const double* mid = tables.band (EVOsc::kSaw, 69);
    const double m1 = harmonic (mid, 1);
    EXPECT_NEAR (harmonic (mid, 40) / m1, 1.0 / 40, 0.002 / 40);
    EXPECT_GT (harmonic (mid, 48), 1e-4);
    EXPECT_LT (harmonic (mid, 45) / m1, 0.9 / 45);
    EXPECT_LT (harmonic (mid, 49), 1e-5);

    for (int note : { 0, 60, 127 })
        EXPECT_NEAR (peakOf (tables.band (EVOsc::kSquare, note)), 0.999, 1e-9);
}

TEST (Harmonics, OneSampleRotationAndPeak)
{
    // A sine survives band-limiting unchanged apart from the 0.999 peak and the rotation.
    const auto sine = Generate::Sine ((float) N);
    std::vector<double> out ((size_t) N);
    Harmonics::bandLimit (sine.getRawDataPointer(), 0, out.data());

    EXPECT_NEAR (peakOf (out.data()), 0.999, 1e-12);
    for (int m : { 0, 1, 511, 1024, 2047 })
        EXPECT_NEAR (out[(size_t) m], 0.999 * sine[(m + 1) % N], 2e-4) << m;
}

TEST (CycleOsc, ZeroWaveStaysZero)
{
    CycleOsc osc;
    juce::Array<double> zeros;
    zeros.insertMultiple (0, 0.0, N);
    osc.setSamples (zeros, true);
    for (int note : { 0, 60, 127 })
        EXPECT_EQ (peakOf (osc.table (note)), 0.0);

    CWTOscState state;
    state.phase = 0.3;
    state.increment = 0.01;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (osc.process (state, 44100.0), 0.0);
}

// A cycle bit for bit equal to one whose band-limited tables are still held shares them; another
// cycle, or the same once nothing holds its tables, gets tables built afresh, and sharing never
// changes what the tables hold.
TEST (CycleOsc, EqualCyclesShareTheirBandLimitedTables)
{
    const auto saw = Generate::Saw ((float) N);
    auto held = CycleOsc::build (saw, true);
    const auto expected = held->samples;
    EXPECT_EQ (CycleOsc::build (saw, true), held);

    auto nudged = saw;
    nudged.set (100, saw[100] + 0.001);
    const auto built = CycleOsc::build (nudged, true);
    EXPECT_NE (built, held);
    EXPECT_NE (built->samples, expected);
    // Plain copies are never shared: they cost no more than the lookup.
    EXPECT_NE (CycleOsc::build (saw, false), CycleOsc::build (saw, false));

    const std::weak_ptr<const CycleOsc::Tables> was = held;
    held.reset();
    EXPECT_TRUE (was.expired()); // the cache keeps no tables alive
    EXPECT_EQ (CycleOsc::build (saw, true)->samples, expected);
}

TEST (CycleOsc, PhaseZeroAndOneReadTheFirstSample)
{
    CycleOsc osc;
    auto wave = rampWave();
    wave.set (0, 0.9);
    osc.setSamples (wave, false);

    for (int mode : { 0, 1 })
        for (double phase : { 0.0, 1.0 })
        {
            osc.interpolation = mode;
            CWTOscState state;
            state.phase = phase;
            state.increment = 440.0 / 44100.0;
            EXPECT_NEAR (osc.process (state, 44100.0), 0.9 * 0.8, 1e-12) << "mode " << mode << " phase " << phase;
        }
}

TEST (CycleOsc, NoFrequencySelectsTheTableOfNote60)
{
    CycleOsc osc;
    osc.setSamples (Generate::Saw ((float) N), true);

    for (double increment : { 0.0, -0.01 })
    {
        CWTOscState state;
        state.phase = 0.25;
        state.increment = increment;
        osc.interpolation = 0;
        const double v = osc.process (state, 44100.0);
        EXPECT_EQ (state.cycleTableNote, 60) << increment;
        EXPECT_DOUBLE_EQ (v, osc.table (60)[512] * 0.8) << increment;
    }

    CWTOscState high;
    high.phase = 0.5;
    high.increment = 12543.85 / 44100.0; // note 127
    osc.process (high, 44100.0);
    EXPECT_EQ (high.cycleTableNote, 127);

    // The band follows the played frequency at the playing rate: 8 Hz takes the lowest band, and
    // 440 Hz at 96 kHz the band of 202 Hz at 44.1 kHz (note 55.53).
    CWTOscState low, fast;
    low.increment = 8.0 / 44100.0;
    fast.increment = 440.0 / 96000.0;
    osc.process (low, 44100.0);
    osc.process (fast, 96000.0);
    EXPECT_EQ (low.cycleTableNote, 0);
    EXPECT_EQ (fast.cycleTableNote, 56);
}

TEST (CycleOsc, InterpolationModes)
{
    CycleOsc osc;
    osc.setSamples (rampWave(), false);
    const double* t = osc.table (60);
    const double amp = 0.8;

    // Phase 10.25 / 2048: i = 10, t = 0.25.
    const double u = 10.25;
    const double s0 = t[10], s1 = t[11], s2 = t[12], s3 = t[13];
    const double c = (s2 - s0) / 2.0;
    const double d = (s3 - s1) / 2.0 + (s1 - s2) + (s1 - s2 + c);
    const double f = 0.25;
    const double cubic = ((d * f - (s1 - s2 + c + d)) * f + c) * f + s1;

    struct Case { int mode; double expected; };
    for (auto k : { Case { 0, s0 * amp }, Case { 1, (s0 + (s1 - s0) * f) * amp }, Case { 2, cubic * amp * 0.8 },
                    Case { 7, 0.0 } })
    {
        osc.interpolation = k.mode;
        CWTOscState state;
        state.phase = u / N;
        state.increment = 0.001;
        EXPECT_NEAR (osc.process (state, 44100.0), k.expected, 1e-12) << "mode " << k.mode;
        EXPECT_NEAR (state.phase, u / N + 0.001, 1e-15);
    }
}

TEST (EVOsc, ShapesAndNoise)
{
    EVOsc osc;
    osc.setSampleRate (44100.0);

    // Sine at phase 0.25 reads the plain table (peak 1) times the amplitude.
    CWTOscState state;
    state.phase = 0.25;
    state.increment = 0.0;
    EXPECT_NEAR (osc.process (state, false, false), 0.8, 1e-6);

    // Silence and the silent table.
    for (int wave : { (int) EVOsc::kSilentTable, (int) EVOsc::kSilence, 42 })
    {
        osc.waveIndex = wave;
        EXPECT_EQ (osc.process (state, false, false), 0.0) << wave;
    }

    // Band-limited saw: amplitude * 0.8 on a table peaking at 0.999.
    osc.waveIndex = EVOsc::kSaw;
    osc.interpolation = 0;
    state.phase = 1.0;
    state.increment = 110.0 / 44100.0;
    const double v = osc.process (state, false, false);
    EXPECT_DOUBLE_EQ (v, EVOsc::sharedTables().band (EVOsc::kSaw, 45)[0] * 0.8 * 0.8);
    EXPECT_EQ (state.tableNote, 45);

    // At another rate the same frequency takes the band of its increment.
    EVOsc fast;
    fast.setSampleRate (96000.0);
    fast.waveIndex = EVOsc::kSaw;
    CWTOscState fastState;
    fastState.increment = 110.0 / 96000.0;
    fast.process (fastState, false, false);
    EXPECT_EQ (fastState.tableNote, 32); // 45 - 12 log2 (96000 / 44100) = 31.53

    // Forced plain tables read the exact saw.
    state.phase = 0.5;
    EXPECT_NEAR (osc.process (state, false, true), 0.0, 1e-6);

    // Noise: bounded, and the 10 Hz high-pass leaves no DC once settled.
    osc.waveIndex = EVOsc::kNoise;
    osc.amplitude = 1.0;
    double sum = 0.0;
    const int count = 44100 * 2;
    for (int i = 0; i < count; ++i)
    {
        const double n = osc.process (state, false, false);
        ASSERT_LE (std::abs (n), 1.0);
        if (i >= 44100)
            sum += n;
    }
    EXPECT_LT (std::abs (sum / 44100.0), 0.02);
}

TEST (Oscillator, FmIntervalsAndModes)
{
    struct Case { int h, semis; };
    for (auto c : { Case { -3, -3 }, Case { 0, 0 }, Case { 1, 12 }, Case { 12, 12 }, Case { 13, 19 },
                    Case { 24, 24 }, Case { 30, 31 }, Case { 33, 36 }, Case { 49, 49 }, Case { 60, 60 } })
        EXPECT_EQ (Oscillator::fmIntervalSemitones (c.h), c.semis) << c.h;

    Oscillator osc;
    osc.setSampleRate (48000.0);
    const double carrier = 440.0 / 48000.0;

    struct ModeCase { int mode; float rate; double modulatorHz; };
    for (auto k : { ModeCase { 1, 0.5f, 1760.0 },              // h = 24: two octaves up
                    ModeCase { 2, 0.5f, 440.0 * std::pow (2.0, 0.5) }, // 6 semitones
                    ModeCase { 3, 0.5f, 880.0 },
                    ModeCase { 4, 0.5f, 220.0 } })
    {
        osc.setFmMode (k.mode);
        osc.setFm (0.5, k.rate);
        CWTOscState state;
        state.phase = 0.1;
        state.increment = carrier;
        state.fmPhase = 0.5;
        double l = 0.0, r = 0.0;
        osc.process (state, l, r, true);
        EXPECT_NEAR (state.fmIncrement * 48000.0, k.modulatorHz, k.modulatorHz * 2e-4) << "mode " << k.mode;
        EXPECT_NEAR (state.fmPhase, 0.5 + state.fmIncrement, 1e-12) << "the modulator stepped once";
    }

    // Amount 0: the modulator does not move and the carrier is untouched.
    osc.setFm (0.0, 0.5f);
    CWTOscState still;
    still.phase = 0.1;
    still.increment = carrier;
    still.fmPhase = 0.3;
    double l = 0.0, r = 0.0;
    osc.process (still, l, r, true);
    EXPECT_EQ (still.fmPhase, 0.3);
    EXPECT_NEAR (still.phase, 0.1 + carrier, 1e-15);
}

TEST (Oscillator, FmOffsetIsPhaseModulation)
{
    Oscillator osc;
    osc.setSampleRate (48000.0);
    osc.setFmType (EVOsc::kSine);
    osc.setFmMode (Oscillator::kFmRatio);
    osc.setFm (1.0, 1.0f);

    CWTOscState state;
    state.phase = 0.5;
    state.increment = 0.01;
    state.fmPhase = 0.25; // sine peak: m = 0.8 (the modulator's amplitude)
    double l = 0.0, r = 0.0;
    osc.process (state, l, r, true);
    EXPECT_NEAR (state.fmLastOffset, 0.2 * 0.8, 1e-6);
    EXPECT_NEAR (state.phase, 0.5 + 0.16 + 0.01, 1e-6);
}

TEST (Oscillator, InactiveAndSources)
{
    Oscillator osc;
    osc.setSampleRate (44100.0);
    CWTOscState state;
    state.phase = 0.25;
    double l = 1.0, r = 1.0;

    osc.setActive (false);
    osc.process (state, l, r, true);
    EXPECT_EQ (l, 0.0);
    EXPECT_EQ (r, 0.0);

    osc.setActive (true);
    osc.setBasicWave (EVOsc::kSine);
    osc.setLevel (0.5);
    state.phase = 0.25;
    osc.process (state, l, r, true);
    EXPECT_NEAR (l, 0.5, 1e-6);
    EXPECT_EQ (l, r);

    osc.loadArray (rampWave(), false);
    EXPECT_EQ (osc.getSourceType(), Oscillator::kWavetable);
    osc.setLevel (1.0);
    osc.setInterpolation (0);
    state.phase = 3.0 / N;
    osc.process (state, l, r, true);
    EXPECT_NEAR (l, 0.3, 1e-12);

    osc.setBasicWave (EVOsc::kSaw);
    EXPECT_EQ (osc.getSourceType(), Oscillator::kBasic);
    EXPECT_EQ (osc.getBasicWave(), EVOsc::kSaw);

    CWTOscState display;
    display.increment = 1.0 / N;
    EXPECT_EQ (osc.getSampleArray (display).size(), N);
}

TEST (Unison, RatioLists)
{
    struct Case { int voices, mode, count; double firstCents; };
    for (auto c : { Case { 2, 5, 2, -200 }, Case { 4, 0, 4, -200 }, Case { 4, 2, 6, -400 }, Case { 6, 0, 6, -200 },
                    Case { 7, 0, 6, -200 }, Case { 7, 2, 8, -400 }, Case { 9, 1, 8, -200 }, Case { 9, 2, 10, -400 },
                    Case { 12, 0, 12, -200 }, Case { 12, 2, 14, -400 } })
    {
        const auto list = UnisonTables::ratioList (c.voices, c.mode);
        EXPECT_EQ (list.count, c.count) << c.voices << "/" << c.mode;
        EXPECT_NEAR (list.ratio[0], std::pow (2.0, c.firstCents / 1200.0), 1e-12);
        EXPECT_NEAR (list.ratio[(size_t) list.count - 1], std::pow (2.0, -c.firstCents / 1200.0), 1e-12);
    }

    for (auto [voices, mode] : { std::pair { 5, 0 }, std::pair { 3, 1 }, std::pair { 4, 3 }, std::pair { 12, 9 } })
    {
        const auto list = UnisonTables::ratioList (voices, mode);
        EXPECT_EQ (list.count, 1);
        EXPECT_EQ (list.ratio[0], 0.0);
    }
}

TEST (Oscillator, UnisonStackSpread)
{
    Oscillator osc;
    osc.setSampleRate (44100.0);
    osc.loadArray (rampWave(), false);
    osc.setLevel (1.0);

    CWTOscState state;
    state.unisonCount = 2;
    state.unisonWidth = 0.5f;
    state.unisonPhase[0] = 1.0f / N;  // 0.1
    state.unisonPhase[1] = 2.0f / N;  // 0.2
    double l = 0.0, r = 0.0;
    osc.cycleDetune (state, l, r);
    // Voice 0 (even) adds (v + wv) left, voice 1 (odd) adds it right; all times 0.8.
    EXPECT_NEAR (l, (0.1 * 1.5 + 0.2 * 0.5) * 0.8, 1e-6);
    EXPECT_NEAR (r, (0.1 * 0.5 + 0.2 * 1.5) * 0.8, 1e-6);
}

TEST (TableRead, FloorIndexMatchesFloorOnBothSidesOfZero)
{
    for (double u : { 0.0, 0.25, 1.0, 2047.999, 2048.0, -0.0, -0.25, -1.0, -1.5, -2048.0, 1.0e9, -1.0e9 })
        EXPECT_EQ (TableRead::floorIndex (u), (int) std::floor (u)) << u;
}

// The block form must match the per-sample one exactly: the fast loops for band-limited shapes
// (every interpolation) and for shapes read from their plain tables (the sine, or any shape with
// the plain tables, as the LFOs may be), and the general loop for the others.
TEST (Oscillator, ProcessBlockEqualsPerSampleProcess)
{
    for (const bool plain : { false, true })
    for (int wave : { EVOsc::kSine, EVOsc::kTriangle, EVOsc::kSaw, EVOsc::kSquare })
        for (int interpolation : { 0, 1, 2 })
        {
            Oscillator osc;
            osc.setSampleRate (44100.0);
            osc.setBasicWave (wave);
            osc.setPlainTable (plain);
            osc.setInterpolation (interpolation);
            osc.setLevel (0.7);
            CWTOscState a, b;
            a.resetRunning (0.3, 523.25 / 44100.0);
            b.resetRunning (0.3, 523.25 / 44100.0);

            double expected[200];
            for (double& e : expected)
            {
                double r = 0.0;
                osc.process (a, e, r, true);
            }
            double left[200], right[200];
            osc.processBlock (b, left, right, 77, true);
            osc.processBlock (b, left + 77, right + 77, 123, true);
            for (int i = 0; i < 200; ++i)
            {
                ASSERT_EQ (left[i], expected[i]) << "wave " << wave << (plain ? " plain" : "") << " interpolation " << interpolation << " at " << i;
                ASSERT_EQ (right[i], expected[i]);
            }
            EXPECT_EQ (a.phase, b.phase);
        }
}
