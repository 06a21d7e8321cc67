// Every shipped preset plays a short phrase: finite, audible, within level bounds with headroom,
// and no two presets sound alike in their long-term spectrum; and a full-velocity chord leaves
// every preset headroom.
#include "factory/FactoryTestSupport.h"

#include "processor/OfflineRender.h"

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace quenrith;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr double kSeconds = 3.0;
constexpr int kFftOrder = 12;
constexpr int kFftSize = 1 << kFftOrder;

// Third-octave bands, centres 1000 * 2^(k / 3) Hz for k = -14 (40 Hz) .. 12 (16 kHz).
constexpr int kFirstBand = -14, kLastBand = 12, kNumBands = kLastBand - kFirstBand + 1;
constexpr double kBandFloorDb = -80.0; // relative to the total; quieter bands count as this

// Shipped sounds leave 1 dB below full scale, so that a host's meters and a following plug-in
// never see an over from a preset played as intended.
constexpr double kMaxPeakDb = -1.0;

int at (double seconds) { return (int) std::lround (seconds * kRate); }

// A chord, a mod-wheel move, then three overlapping notes (legato for mono sounds).
juce::MidiBuffer phrase()
{
    juce::MidiBuffer m;
    for (int n : { 48, 55, 64 })
    {
        m.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), at (0.0));
        m.addEvent (juce::MidiMessage::noteOff (1, n), at (1.0));
    }
    m.addEvent (juce::MidiMessage::controllerEvent (1, 1, 80), at (1.05));
    m.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), at (1.1));
    m.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 110), at (1.5));
    m.addEvent (juce::MidiMessage::noteOff (1, 60), at (1.6));
    m.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), at (1.9));
    m.addEvent (juce::MidiMessage::noteOff (1, 62), at (2.0));
    m.addEvent (juce::MidiMessage::noteOff (1, 67), at (2.5));
    return m;
}

// The loudest ordinary playing: four notes at full velocity held 1.5 s, then the release.
constexpr double kChordHoldSeconds = 1.5, kChordSeconds = 2.5;
juce::MidiBuffer fullVelocityChord()
{
    juce::MidiBuffer m;
    for (int n : { 48, 55, 60, 64 })
    {
        m.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 127), 0);
        m.addEvent (juce::MidiMessage::noteOff (1, n), at (kChordHoldSeconds));
    }
    return m;
}

double peakDb (const Levels& levels)
{
    return juce::Decibels::gainToDecibels ((double) std::max (levels.peak[0], levels.peak[1]), -200.0);
}

// A fresh processor per render: no effect tail or LFO phase carries over.
juce::AudioBuffer<float> renderPreset (const juce::MemoryBlock& plainBlock, const juce::MidiBuffer& midi, double seconds)
{
    ZorvaneV2AudioProcessor p;
    p.memPresetLoad (plainBlock);
    EXPECT_EQ (p.loadState.load(), (int) ZorvaneV2AudioProcessor::Idle);
    OfflineRender renderer (p, kRate, kBlock, 120.0);
    return renderer.render (midi, at (seconds)).audio;
}

double rmsDb (const juce::AudioBuffer<float>& a, int start, int count)
{
    double sum = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = start; i < start + count; ++i)
            sum += (double) a.getSample (c, i) * a.getSample (c, i);
    return 10.0 * std::log10 (sum / (count * a.getNumChannels()) + 1.0e-20);
}

// Long-term magnitude spectrum in third-octave bands, dB relative to the total.
std::array<double, kNumBands> bandSpectrum (const juce::AudioBuffer<float>& a)
{
    juce::dsp::FFT fft (kFftOrder);
    juce::dsp::WindowingFunction<float> window (kFftSize, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> power (kFftSize / 2, 0.0);
    std::vector<float> frame (2 * kFftSize);

    for (int start = 0; start + kFftSize <= a.getNumSamples(); start += kFftSize / 2)
    {
        for (int i = 0; i < kFftSize; ++i)
            frame[(size_t) i] = 0.5f * (a.getSample (0, start + i) + a.getSample (1, start + i));
        window.multiplyWithWindowingTable (frame.data(), kFftSize);
        fft.performFrequencyOnlyForwardTransform (frame.data());
        for (int k = 0; k < kFftSize / 2; ++k)
            power[(size_t) k] += (double) frame[(size_t) k] * frame[(size_t) k];
    }

    std::array<double, kNumBands> bands {};
    double total = 1.0e-30;
    for (int b = 0; b < kNumBands; ++b)
    {
        const double centre = 1000.0 * std::pow (2.0, (b + kFirstBand) / 3.0);
        const double lo = centre * std::pow (2.0, -1.0 / 6.0), hi = centre * std::pow (2.0, 1.0 / 6.0);
        for (int k = 1; k < kFftSize / 2; ++k)
        {
            const double f = k * kRate / kFftSize;
            if (f >= lo && f < hi)
                bands[(size_t) b] += power[(size_t) k];
        }
        total += bands[(size_t) b];
    }
    for (auto& e : bands)
        e = std::max (kBandFloorDb, 10.0 * std::log10 (e / total + 1.0e-30));
    return bands;
}

// RMS difference of two band spectra, dB.
double spectralDistance (const std::array<double, kNumBands>& x, const std::array<double, kNumBands>& y)
{
    double sum = 0.0;
    for (int b = 0; b < kNumBands; ++b)
        sum += (x[(size_t) b] - y[(size_t) b]) * (x[(size_t) b] - y[(size_t) b]);
    return std::sqrt (sum / kNumBands);
}

struct Rendered
{
    juce::String name;
    std::array<double, kNumBands> spectrum {};
};
} // namespace

TEST_F (FactoryFixture, EveryPresetPlaysThePhraseAudiblyWithinLevelBoundsAndSoundsDistinct)
{
    const auto presets = factoryFiles (".zv2");
    ASSERT_GE (presets.size(), 33);
    std::vector<Rendered> rendered;

    double loudest = -200.0, quietestPreset = 0.0;

    for (const auto& file : presets)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto audio = renderPreset (plainPresetFile (file), phrase(), kSeconds);
        const auto levels = measure (audio);
        const double loudness = rmsDb (audio, 0, audio.getNumSamples());
        loudest = std::max (loudest, loudness);
        quietestPreset = std::min (quietestPreset, loudness);

        double quietest = 0.0;
        for (double t = 0.0; t < 2.5; t += 0.5)
            quietest = std::min (quietest, rmsDb (audio, at (t), at (0.5)));

        std::cout << juce::String (file.getFileNameWithoutExtension()).paddedRight (' ', 20)
                  << " peak " << juce::String (peakDb (levels), 1)
                  << " dB  rms " << juce::String (loudness, 1) << " dB  quietest 0.5 s " << juce::String (quietest, 1) << " dB\n";

        EXPECT_FALSE (levels.nonFinite);
        EXPECT_LT (peakDb (levels), kMaxPeakDb);
        EXPECT_GE (loudness, -30.0);
        EXPECT_LE (loudness, -8.0);
        EXPECT_GT (quietest, -60.0) << "a half second of the phrase is silent";
        rendered.push_back ({ file.getFileNameWithoutExtension(), bandSpectrum (audio) });
    }
    std::cout << "loudness " << juce::String (quietestPreset, 1) << " to " << juce::String (loudest, 1)
              << " dB rms, spread " << juce::String (loudest - quietestPreset, 1) << " dB\n";

    constexpr double kMinDistanceDb = 3.0;
    double closest = 1.0e9;
    juce::String closestPair;
    for (size_t i = 0; i < rendered.size(); ++i)
    {
        for (size_t j = i + 1; j < rendered.size(); ++j)
        {
            const double d = spectralDistance (rendered[i].spectrum, rendered[j].spectrum);
            EXPECT_GE (d, kMinDistanceDb) << rendered[i].name << " and " << rendered[j].name << " render nearly the same spectrum";
            if (d < closest)
            {
                closest = d;
                closestPair = rendered[i].name + " / " + rendered[j].name;
            }
        }
    }
    std::cout << "closest pair: " << closestPair << " at " << closest << " dB\n";
}

TEST_F (FactoryFixture, EveryPresetKeepsHeadroomForAFullVelocityChord)
{
    const auto presets = factoryFiles (".zv2");
    ASSERT_GE (presets.size(), 33);

    for (const auto& file : presets)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto levels = measure (renderPreset (plainPresetFile (file), fullVelocityChord(), kChordSeconds));
        std::cout << juce::String (file.getFileNameWithoutExtension()).paddedRight (' ', 20)
                  << " chord peak " << juce::String (peakDb (levels), 1) << " dB\n";
        EXPECT_FALSE (levels.nonFinite);
        EXPECT_LT (peakDb (levels), kMaxPeakDb);
    }
}

// A held C6 on every preset: no preset carries a DC offset, and none falls far below the others
// at the top of the keyboard ("Harp String" had a mean 4.7 dB below its RMS, "Choir Pad" sat
// 19 dB under the rest).
TEST_F (FactoryFixture, EveryPresetPlaysAHighNoteCentredAndAtALevelWithTheOthers)
{
    const auto presets = factoryFiles (".zv2");
    ASSERT_GE (presets.size(), 33);
    constexpr int kC6 = 84;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, kC6, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, kC6), at (1.5));

    std::vector<std::pair<juce::String, double>> levels;
    for (const auto& file : presets)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto audio = renderPreset (plainPresetFile (file), midi, 1.5);
        // Its loudest quarter second: a pluck's start, a pad's swell.
        double level = -200.0;
        for (double t = 0.0; t + 0.25 <= 1.5; t += 0.125)
            level = std::max (level, rmsDb (audio, at (t), at (0.25)));
        // The offset once the note has settled (a monophonic sound's first note glides up from
        // the bottom of the keyboard).
        const int from = at (0.5), count = audio.getNumSamples() - from;
        double mean = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = from; i < audio.getNumSamples(); ++i)
                mean += audio.getSample (c, i);
        mean /= 2.0 * count;
        const double dc = juce::Decibels::gainToDecibels (std::abs (mean), -200.0) - rmsDb (audio, from, count);
        std::cout << juce::String (file.getFileNameWithoutExtension()).paddedRight (' ', 20) << " C6 rms "
                  << juce::String (level, 1) << " dB  mean " << juce::String (dc, 1) << " dB against it\n";
        EXPECT_LT (dc, -30.0);
        levels.emplace_back (file.getFileNameWithoutExtension(), level);
    }

    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
    const double median = sorted[sorted.size() / 2].second;
    std::cout << "C6 levels " << juce::String (sorted.front().second, 1) << " to " << juce::String (sorted.back().second, 1)
              << " dB rms, median " << juce::String (median, 1) << " dB\n";
    for (const auto& [name, level] : levels)
        EXPECT_GT (level, median - 12.0) << name;
}
