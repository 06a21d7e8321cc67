// Aliasing of the oscillators, measured through the processor: the energy of everything that is
// not a harmonic of the played note, for each basic shape over the upper keyboard at the common
// sample rates and at every quality setting.
#include <gtest/gtest.h>

#include "engine/PitchTable.h"
#include "processor/WaveTable.h"
#include "tools/quality/Spectrum.h"
#include "tools/quality/ToneRender.h"

#include <cstdio>

using namespace quenrith;

namespace
{
constexpr int kWindow = 16384;

quality::ToneFigures figuresOf (const juce::String& wave, int waveQuality, double rate, int note)
{
    const auto x = quality::renderHeldNote ([&] (ZorvaneV2AudioProcessor& p) { quality::oneOscillator (p, wave, waveQuality); },
                                            rate, note, kWindow);
    return quality::measureTone (x.data(), kWindow, rate, PitchTable::freq (note));
}

// The most a setting may leave (the aim is -80 dB); the margin below it is what the code reaches.
constexpr double kLimitDb = -65.0;

struct Case
{
    const char* wave;
    int quality;
    double rate;
    int note;
};

void expectClean (std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
    {
        const auto f = figuresOf (c.wave, c.quality, c.rate, c.note);
        std::printf ("%-8s quality %d %6.0f Hz note %3d: %7.1f dB away from the harmonics, strongest %7.1f dBc\n", c.wave,
                     c.quality, c.rate, c.note, f.nonHarmonicDb, f.strongestAliasDbc);
        EXPECT_LE (f.nonHarmonicDb, kLimitDb) << c.wave << " quality " << c.quality << " at " << c.rate << " Hz, note " << c.note;
    }
}
} // namespace

TEST (Aliasing, BasicShapesAtEachRate)
{
    for (const char* wave : { "saw", "square", "triangle" })
        for (double rate : { 44100.0, 48000.0, 96000.0 })
            for (int note : { 60, 84, 96, 108 })
                expectClean ({ { wave, 1, rate, note } });
}

TEST (Aliasing, EveryQualitySetting)
{
    // "Low" once read without interpolation: spurs near -55 dB on the highest notes.
    expectClean ({ { "saw", 0, 44100.0, 72 }, { "saw", 0, 44100.0, 105 }, { "square", 0, 48000.0, 103 },
                   { "saw", 2, 44100.0, 96 }, { "square", 2, 96000.0, 108 }, { "triangle", 0, 44100.0, 90 } });
}

TEST (Aliasing, CustomWavesDrawnAndFactory)
{
    // A drawn staircase and two factory waves full of high harmonics ("Bright Stack" keeps 90 at
    // 1/sqrt(n), "Sync Sweep" has a hard edge), each as oscillator 1's custom wave.
    std::vector<std::pair<juce::String, juce::Array<double>>> waves { { "drawn", quality::drawnWave() } };
    for (const char* path : { "waves/Additive/Bright Stack.zvw", "waves/Shaped/Sync Sweep.zvw" })
    {
        juce::FileInputStream in (juce::File (QUENRITH_FACTORY_DATA_DIR).getChildFile (path));
        ASSERT_TRUE (in.openedOk()) << path;
        waves.emplace_back (path, quenrith::readZvwWave (in));
        ASSERT_GT (waves.back().second.size(), 0) << path;
    }

    struct Case { double rate; int note; int quality; };
    for (const auto& [name, wave] : waves)
        for (auto c : { Case { 44100.0, 60, 1 }, Case { 44100.0, 84, 1 }, Case { 44100.0, 96, 0 }, Case { 48000.0, 103, 2 },
                        Case { 96000.0, 108, 1 } })
        {
            const auto x = quality::renderHeldNote ([&] (ZorvaneV2AudioProcessor& p) { quality::oneWavetable (p, wave, c.quality); },
                                                    c.rate, c.note, kWindow);
            const auto f = quality::measureTone (x.data(), kWindow, c.rate, PitchTable::freq (c.note));
            std::printf ("%-32s quality %d %6.0f Hz note %3d: %7.1f dB away from the harmonics\n", name.toRawUTF8(), c.quality,
                         c.rate, c.note, f.nonHarmonicDb);
            EXPECT_LE (f.nonHarmonicDb, kLimitDb) << name << " at " << c.rate << " Hz, note " << c.note;
        }
}

TEST (Aliasing, FmModulatorsWithHarmonics)
{
    // A sine carrier modulated an octave up by a saw or square: the modulator's own harmonics
    // must not fold back into the carrier's phase.
    for (int modulator : { 2, 3 })
        for (auto [rate, note] : { std::pair { 44100.0, 72 }, std::pair { 44100.0, 90 }, std::pair { 96000.0, 96 } })
        {
            const auto x = quality::renderHeldNote (
                [&] (ZorvaneV2AudioProcessor& p)
                {
                    quality::oneOscillator (p, "sine");
                    quality::setReal (p, oscParam (0, kOscFm), 0.3f);
                    quality::setReal (p, oscParam (0, kOscFmMode), 1.0f);
                    quality::setReal (p, oscParam (0, kOscFmRate), 0.2f); // an octave
                    quality::setReal (p, oscParam (0, kOscFmType), (float) modulator);
                },
                rate, note, kWindow);
            const auto f = quality::measureTone (x.data(), kWindow, rate, PitchTable::freq (note));
            std::printf ("FM modulator %d %6.0f Hz note %3d: %7.1f dB away from the harmonics\n", modulator, rate, note, f.nonHarmonicDb);
            EXPECT_LE (f.nonHarmonicDb, kLimitDb) << "modulator " << modulator << " at " << rate << " Hz, note " << note;
        }
}

TEST (Aliasing, UnisonStacks)
{
    // Every stack voice reads a band fit for the highest voice, interpolated: a voice 400 cents
    // up must not fold its top partials back, nor may the reads leave truncation noise. Counted
    // as harmonic: the harmonics of the main voice and of each stack voice.
    struct Case
    {
        const char* wave;
        double rate;
        int note, voices, mode;
        float detune;
    };
    const Case cases[] = {
        { "saw", 44100.0, 96, 4, 2, 1.0f },     // +-400, +-200, +-120 cents
        { "square", 44100.0, 84, 2, 0, 1.0f },  // +-200 cents
        { "saw", 48000.0, 72, 4, 0, 0.5f },     // +-100, +-40 cents
        { "triangle", 96000.0, 103, 4, 2, 1.0f },
        { "sine", 44100.0, 100, 2, 0, 1.0f },
        { "drawn", 44100.0, 90, 4, 2, 1.0f },   // a custom wave
    };
    for (const auto& c : cases)
    {
        const auto x = quality::renderHeldNote (
            [&] (ZorvaneV2AudioProcessor& p)
            {
                if (juce::String (c.wave) == "drawn")
                    quality::oneWavetable (p, quality::drawnWave());
                else
                    quality::oneOscillator (p, c.wave);
                quality::withUnison (p, c.voices, c.mode, c.detune);
            },
            c.rate, c.note, kWindow);
        const auto f = quality::measureTones (x.data(), kWindow, c.rate,
                                              quality::unisonFundamentals (PitchTable::freq (c.note), c.voices, c.mode, c.detune));
        std::printf ("unison %-8s %6.0f Hz note %3d, %d voices mode %d detune %.1f: %7.1f dB away from the harmonics\n", c.wave,
                     c.rate, c.note, c.voices, c.mode, (double) c.detune, f.nonHarmonicDb);
        EXPECT_LE (f.nonHarmonicDb, kLimitDb) << c.wave << " at " << c.rate << " Hz, note " << c.note;
    }
}

TEST (Aliasing, MeasureFindsAToneBetweenTheHarmonics)
{
    // Three harmonics of 1 kHz and one tone between them 50 dB below their total, at an
    // awkward fundamental's bin positions: the measure gives the tone's share.
    const double rate = 44100.0, f0 = 1003.7;
    std::vector<float> x ((size_t) kWindow);
    for (int i = 0; i < kWindow; ++i)
    {
        const double t = i / rate;
        const double harmonics = std::sin (2 * M_PI * f0 * t) + 0.5 * std::sin (2 * M_PI * 2 * f0 * t) + 0.25 * std::sin (2 * M_PI * 3 * f0 * t);
        const double alias = std::sqrt (1.3125) * std::pow (10.0, -50.0 / 20.0) * std::sin (2 * M_PI * 2.5 * f0 * t);
        x[(size_t) i] = (float) (harmonics + alias);
    }
    const auto f = quality::measureTone (x.data(), kWindow, rate, f0);
    EXPECT_NEAR (f.nonHarmonicDb, -50.0, 0.2);
    EXPECT_NEAR (f.strongestAliasDbc, -50.0 + 10.0 * std::log10 (1.3125), 1.5);
}
