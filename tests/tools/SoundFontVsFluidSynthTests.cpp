// Instruments extracted from Debian's TimGM6mb General MIDI SoundFont play, key by key, what
// FluidSynth plays from the SoundFont itself: the same pitch and the same sample. FluidSynth
// renders a MIDI file of single notes offline (reverb and chorus off); the processor renders the
// same notes from the extracted ".zi2" on one oscillator. Per key and channel:
// - pitch: within 2 cents, from the phase drift between the two renders' partials;
// - the same sample: the waveforms correlate (at the best lag, over half a second). A wrong
//   sample, or the right one a few cents off, correlates far below the limits.
// Then level and brightness across keys and velocities, as the comparison tool measures them.
#include <gtest/gtest.h>

#include "support/AppDirFixture.h"
#include "tools/sf2/FluidCompare.h"
#include "tools/sf2/SoundFontImport.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>

using namespace quenrith;

namespace
{
constexpr double kRate = sf2::CompareSchedule::kRate;
constexpr double kWindowStart = 0.12; // seconds after the note starts: measured from here on
constexpr int kCompare = 22050, kMaxLag = 512; // points compared, and the largest lag tried
const char* kFluidSynth = "/usr/bin/fluidsynth";
const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

sf2::CompareSchedule schedule()
{
    sf2::CompareSchedule s;
    for (int key = 21; key <= 108; key += 5)
        s.notes.push_back ({ key, 127 });
    s.notes.push_back ({ 108, 127 });
    return s;
}

using Complex = std::complex<double>;

// Normalised cross-correlation of the two renders over kCompare points from `from`, at the best
// lag of `theirs` within +-kMaxLag: near 1 when both play the same sample at the same pitch.
double sameness (const float* theirs, const float* ours, int from)
{
    constexpr int order = 16, size = 1 << order;
    static_assert (kCompare + 2 * kMaxLag <= size);
    static const juce::dsp::FFT fft (order);
    std::vector<Complex> x (size), y (size);
    for (int i = 0; i < kCompare + 2 * kMaxLag; ++i)
        x[(size_t) i] = theirs[from - kMaxLag + i];
    for (int i = 0; i < kCompare; ++i)
        y[(size_t) i] = ours[from + i];
    std::vector<std::complex<float>> fx (size), fy (size), r (size);
    std::vector<std::complex<float>> inX (x.begin(), x.end()), inY (y.begin(), y.end());
    fft.perform (inX.data(), fx.data(), false);
    fft.perform (inY.data(), fy.data(), false);
    for (int i = 0; i < size; ++i)
        fx[(size_t) i] *= std::conj (fy[(size_t) i]);
    fft.perform (fx.data(), r.data(), true); // r[lag] = sum x[i + lag] y[i]

    double oursEnergy = 0.0;
    for (int i = 0; i < kCompare; ++i)
        oursEnergy += (double) ours[from + i] * ours[from + i];
    std::vector<double> cumulative (kCompare + 2 * kMaxLag + 1, 0.0);
    for (int i = 0; i < kCompare + 2 * kMaxLag; ++i)
        cumulative[(size_t) i + 1] = cumulative[(size_t) i] + x[(size_t) i].real() * x[(size_t) i].real();
    double best = 0.0;
    for (int lag = 0; lag <= 2 * kMaxLag; ++lag)
    {
        const double theirsEnergy = cumulative[(size_t) (lag + kCompare)] - cumulative[(size_t) lag];
        if (theirsEnergy > 0.0 && oursEnergy > 0.0)
            best = std::max (best, (double) r[(size_t) lag].real() / std::sqrt (theirsEnergy * oursEnergy));
    }
    return best;
}
} // namespace

// A private, empty application folder: the processor starts from its default sound.
using SoundFontVsFluidSynth = AppDirFixture;

TEST_F (SoundFontVsFluidSynth, PianoStringsAndFluteAcrossTheKeyboard)
{
    ASSERT_TRUE (juce::File (kFluidSynth).existsAsFile()) << "fluidsynth is missing: run scripts/deps.sh";
    ASSERT_TRUE (juce::File (kSoundFont).existsAsFile()) << "timgm6mb-soundfont is missing: run scripts/deps.sh";

    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());

    // FluidSynth sounds the piano and the flute one zone per note; the strings are six layers
    // (two stereo pairs and two centred zones), detuned and with LFOs of their own, whose sum
    // drifts against FluidSynth's as their phases do.
    struct Instrument
    {
        int program;
        const char* name;
        double minSameness;
    };
    for (const auto& instrument : { Instrument { 0, "piano", 0.9 }, Instrument { 48, "strings", 0.2 },
                                    Instrument { 73, "flute", 0.9 } })
    {
        SCOPED_TRACE (instrument.name);
        const auto zi2 = folder.getChildFile (juce::String (instrument.name) + ".zi2");
        const auto extracted = sf2::extractToFile (juce::File (kSoundFont), 0, instrument.program, zi2);
        ASSERT_TRUE (extracted.ok) << extracted.error;

        juce::String error;
        const auto notes = schedule();
        const auto fluid = sf2::renderFluidSynth (juce::File (kFluidSynth), juce::File (kSoundFont), 0, instrument.program,
                                                  notes, folder, error);
        ASSERT_TRUE (fluid.has_value()) << error;
        const auto ours = sf2::renderQuenrith (zi2, notes);

        for (size_t i = 0; i < notes.notes.size(); ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                const int key = notes.notes[i].key;
                const int from = (int) std::lround ((notes.noteStart (i) + kWindowStart) * kRate);
                const double cents = sf2::centsApart (fluid->getReadPointer (ch), ours.getReadPointer (ch), from);
                const double same = sameness (fluid->getReadPointer (ch), ours.getReadPointer (ch), from);
                EXPECT_LT (std::abs (cents), 2.0) << "key " << key << " channel " << ch << ": " << cents << " cents";
                EXPECT_GE (same, instrument.minSameness) << "key " << key << " channel " << ch << ": " << cents << " cents";
            }
    }
    folder.deleteRecursively();
}

// What a listener compares, on TimGM6mb's piano and its six-layer strings at keys 36..96 and
// velocities 64 and 127: pitch within 3 cents on 95 % of the notes, level (against the median
// difference: the synth's overall volume is its own) within 2 dB and centroid ratio within
// 0.85..1.15 on 90 %.
TEST_F (SoundFontVsFluidSynth, LayeredPianoAndStringsSoundAsFluidSynthPlaysThem)
{
    ASSERT_TRUE (juce::File (kFluidSynth).existsAsFile()) << "fluidsynth is missing: run scripts/deps.sh";
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());

    const auto schedule = sf2::CompareSchedule::standard();
    std::vector<sf2::PresetComparison> results;
    for (int program : { 0, 48 })
    {
        results.push_back (sf2::comparePreset (juce::File (kFluidSynth), juce::File (kSoundFont), 0, program, schedule, folder));
        ASSERT_TRUE (results.back().error.isEmpty()) << results.back().error;
    }
    folder.deleteRecursively();

    std::vector<double> levels;
    for (const auto& p : results)
        for (const auto& n : p.notes)
            levels.push_back (n.levelDb);
    std::sort (levels.begin(), levels.end());
    const double offset = levels[levels.size() / 2];
    int notes = 0, pitch = 0, level = 0, centroid = 0;
    for (const auto& p : results)
        for (const auto& n : p.notes)
        {
            ++notes;
            pitch += ! n.silent && std::abs (n.cents) <= 3.0 ? 1 : 0;
            level += ! n.silent && std::abs (n.levelDb - offset) <= 2.0 ? 1 : 0;
            centroid += ! n.silent && n.centroidRatio >= 0.85 && n.centroidRatio <= 1.15 ? 1 : 0;
        }
    const auto table = sf2::formatComparison (results);
    EXPECT_GE (pitch, 0.95 * notes) << table;
    EXPECT_GE (level, 0.90 * notes) << table;
    EXPECT_GE (centroid, 0.90 * notes) << table;
}
