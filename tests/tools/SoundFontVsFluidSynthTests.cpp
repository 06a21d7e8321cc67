// Instruments extracted from Debian's TimGM6mb General MIDI SoundFont play, key by key, what
// FluidSynth plays from the SoundFont itself: the same pitch and the same sample. FluidSynth
// renders a MIDI file of single notes offline (reverb and chorus off); the processor renders the
// same notes from the extracted ".zi2" on one oscillator. Per key and channel:
// - pitch: within 2 cents, from the phase drift between the two renders' partials;
// - the same sample: the waveforms correlate (at the best lag, over half a second). A spectral
//   centroid would not do: FluidSynth applies the presets' low-pass filters and envelopes, which
//   the player leaves out, and moves the piano's centroid by 20-60 % with the right sample.
//   A wrong sample, or the right one a few cents off, correlates far below the limits.
#include <gtest/gtest.h>

#include "processor/OfflineRender.h"
#include "support/AppDirFixture.h"
#include "tools/bench/BenchScenes.h"
#include "tools/sf2/SoundFontImport.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>

using namespace quenrith;

namespace
{
constexpr double kRate = 44100.0;
constexpr double kNoteSeconds = 0.7, kGapSeconds = 0.2;
constexpr double kWindowStart = 0.12;    // seconds after the note starts: measured from here on
constexpr int kFrameOrder = 13, kFrame = 1 << kFrameOrder, kHop = kFrame / 4, kFrames = 8;
constexpr int kPartials = 24;
constexpr int kCompare = 22050, kMaxLag = 512; // points compared, and the largest lag tried
constexpr int kVelocity = 127;
const char* kFluidSynth = "/usr/bin/fluidsynth";
const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::vector<int> keys()
{
    std::vector<int> k;
    for (int key = 21; key <= 108; key += 5)
        k.push_back (key);
    k.push_back (108);
    return k;
}

double noteStart (size_t index) { return 0.1 + (double) index * (kNoteSeconds + kGapSeconds); }

juce::File writeMidi (const juce::File& folder, int program)
{
    juce::MidiMessageSequence seq;
    constexpr double ticksPerSecond = 1920.0; // 960 per quarter at 120 bpm
    seq.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    seq.addEvent (juce::MidiMessage::programChange (1, program), 0.0);
    const auto k = keys();
    for (size_t i = 0; i < k.size(); ++i)
    {
        seq.addEvent (juce::MidiMessage::noteOn (1, k[i], (juce::uint8) kVelocity), std::round (noteStart (i) * ticksPerSecond));
        seq.addEvent (juce::MidiMessage::noteOff (1, k[i]), std::round ((noteStart (i) + kNoteSeconds) * ticksPerSecond));
    }
    seq.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (seq);
    const auto file = folder.getChildFile ("notes" + juce::String (program) + ".mid");
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out);
    return file;
}

std::unique_ptr<juce::AudioBuffer<float>> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return nullptr;
    auto buffer = std::make_unique<juce::AudioBuffer<float>> (2, (int) reader->lengthInSamples);
    reader->read (buffer.get(), 0, (int) reader->lengthInSamples, 0, true, true);
    return buffer;
}

// FluidSynth's render of the notes, or nullptr (with a message) when it could not run.
std::unique_ptr<juce::AudioBuffer<float>> renderFluidSynth (const juce::File& midi, const juce::File& wav, juce::String& error)
{
    juce::ChildProcess fluid;
    const juce::StringArray args { kFluidSynth, "-n", "-i", "-q", "-R", "0", "-C", "0", "-g", "1",
                                   "-r", "44100", "-O", "float", "-F", wav.getFullPathName(), kSoundFont,
                                   midi.getFullPathName() };
    if (! fluid.start (args))
    {
        error = "fluidsynth did not start";
        return nullptr;
    }
    const auto output = fluid.readAllProcessOutput();
    if (! fluid.waitForProcessToFinish (60000) || fluid.getExitCode() != 0)
    {
        error = "fluidsynth failed: " + output;
        return nullptr;
    }
    auto audio = readWav (wav);
    if (audio == nullptr)
        error = "fluidsynth wrote no readable WAV";
    return audio;
}

juce::AudioBuffer<float> renderProcessor (const juce::File& zi2, int samples)
{
    ZorvaneV2AudioProcessor p;
    EXPECT_TRUE (bench::configureSample (p, 8, zi2));
    OfflineRender render (p, kRate, 512);
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    juce::MidiBuffer midi;
    const auto k = keys();
    for (size_t i = 0; i < k.size(); ++i)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, k[i], (juce::uint8) kVelocity), (int) std::lround (noteStart (i) * kRate));
        midi.addEvent (juce::MidiMessage::noteOff (1, k[i]), (int) std::lround ((noteStart (i) + kNoteSeconds) * kRate));
    }
    return render.render (midi, samples).audio;
}

using Complex = std::complex<double>;

// Hann-windowed spectrum of kFrame points from `start` (bins 0 .. kFrame / 2 - 1).
std::vector<Complex> spectrum (const float* x, int start)
{
    static const juce::dsp::FFT fft (kFrameOrder);
    std::vector<float> frame (2 * kFrame, 0.0f);
    for (int i = 0; i < kFrame; ++i)
        frame[(size_t) i] = x[start + i] * (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * i / kFrame));
    fft.performRealOnlyForwardTransform (frame.data(), true);
    std::vector<Complex> bins (kFrame / 2);
    for (int k = 0; k < kFrame / 2; ++k)
        bins[(size_t) k] = { frame[(size_t) (2 * k)], frame[(size_t) (2 * k + 1)] };
    return bins;
}

double wrapPhase (double p) { return p - 2.0 * M_PI * std::round (p / (2.0 * M_PI)); }

// Frequency of the partial in `bin` from its phase advance between two frames kHop apart.
double partialHz (const std::vector<Complex>& a, const std::vector<Complex>& b, int bin)
{
    const double d = wrapPhase (std::arg (b[(size_t) bin]) - std::arg (a[(size_t) bin]) - 2.0 * M_PI * bin * kHop / kFrame);
    return (bin + d * kFrame / (2.0 * M_PI * kHop)) * kRate / kFrame;
}

// Pitch of `ours` against `theirs` in cents over one note. Per strong partial: a first estimate
// of the frequency difference from each render's phase advance between two frames, refined by
// the slope of the cross-spectrum's phase over all frames, which follows only what the two
// renders share (FluidSynth may sound layers the player leaves out). The weighted median over
// the partials, high partials weighing most: they resolve cents best.
double centsApart (const float* theirs, const float* ours, int from)
{
    std::vector<std::vector<Complex>> a, b;
    for (int f = 0; f < kFrames; ++f)
    {
        a.push_back (spectrum (theirs, from + f * kHop));
        b.push_back (spectrum (ours, from + f * kHop));
    }
    // A partial counts as much as it is present in both renders (each relative to its loudest).
    double loudestA = 1.0e-30, loudestB = 1.0e-30;
    for (size_t k = 0; k < a[0].size(); ++k)
    {
        loudestA = std::max (loudestA, std::abs (a[0][k]));
        loudestB = std::max (loudestB, std::abs (b[0][k]));
    }
    std::vector<double> level (kFrame / 2);
    for (size_t k = 0; k < level.size(); ++k)
        level[k] = std::min (std::abs (a[0][k]) / loudestA, std::abs (b[0][k]) / loudestB);
    std::vector<int> peaks;
    for (int k = (int) std::ceil (20.0 * kFrame / kRate); k + 1 < kFrame / 2; ++k)
        if (level[(size_t) k] > level[(size_t) k - 1] && level[(size_t) k] >= level[(size_t) k + 1])
            peaks.push_back (k);
    std::sort (peaks.begin(), peaks.end(), [&] (int x, int y) { return level[(size_t) x] > level[(size_t) y]; });
    peaks.resize (std::min (peaks.size(), (size_t) kPartials));

    std::vector<std::pair<double, double>> estimates; // cents, weight
    for (int k : peaks)
    {
        const double hzOurs = partialHz (b[0], b[1], k);
        const double coarse = partialHz (a[0], a[1], k) - hzOurs;
        // Least-squares slope of the residual cross-spectrum phase over the frames.
        double previous = 0.0, unwrapped = 0.0, st = 0.0, sp = 0.0, stt = 0.0, stp = 0.0;
        for (int f = 0; f < kFrames; ++f)
        {
            const double t = (double) f * kHop / kRate;
            const double p = wrapPhase (std::arg (a[(size_t) f][(size_t) k] * std::conj (b[(size_t) f][(size_t) k])) - 2.0 * M_PI * coarse * t);
            unwrapped += f == 0 ? p : wrapPhase (p - previous);
            previous = p;
            st += t; sp += unwrapped; stt += t * t; stp += t * unwrapped;
        }
        const double slope = (kFrames * stp - st * sp) / (kFrames * stt - st * st);
        const double difference = coarse + slope / (2.0 * M_PI); // theirs - ours, Hz
        if (hzOurs <= 0.0 || hzOurs + difference <= 0.0)
            continue;
        estimates.push_back ({ 1200.0 * std::log2 (hzOurs / (hzOurs + difference)), level[(size_t) k] * hzOurs * hzOurs });
    }
    if (estimates.empty())
        return 1.0e9;
    std::sort (estimates.begin(), estimates.end());
    double total = 0.0;
    for (const auto& e : estimates)
        total += e.second;
    double running = 0.0;
    for (const auto& e : estimates)
        if ((running += e.second) >= total / 2.0)
            return e.first;
    return estimates.back().first;
}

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
    // (two stereo pairs and two centred zones), of which the player plays the loudest pair, so
    // there the player's sample is a part of what FluidSynth plays.
    struct Instrument
    {
        int program;
        const char* name;
        double minSameness;
    };
    for (const auto& instrument : { Instrument { 0, "piano", 0.9 }, Instrument { 48, "strings", 0.3 },
                                    Instrument { 73, "flute", 0.9 } })
    {
        SCOPED_TRACE (instrument.name);
        const auto zi2 = folder.getChildFile (juce::String (instrument.name) + ".zi2");
        const auto extracted = sf2::extractToFile (juce::File (kSoundFont), 0, instrument.program, zi2);
        ASSERT_TRUE (extracted.ok) << extracted.error;

        juce::String error;
        const auto fluid = renderFluidSynth (writeMidi (folder, instrument.program),
                                             folder.getChildFile (juce::String (instrument.name) + ".wav"), error);
        ASSERT_NE (fluid, nullptr) << error;
        const auto ours = renderProcessor (zi2, fluid->getNumSamples());

        const auto k = keys();
        for (size_t i = 0; i < k.size(); ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                const int from = (int) std::lround ((noteStart (i) + kWindowStart) * kRate);
                const double cents = centsApart (fluid->getReadPointer (ch), ours.getReadPointer (ch), from);
                const double same = sameness (fluid->getReadPointer (ch), ours.getReadPointer (ch), from);
                EXPECT_LT (std::abs (cents), 2.0) << "key " << k[i] << " channel " << ch << ": " << cents << " cents";
                EXPECT_GE (same, instrument.minSameness) << "key " << k[i] << " channel " << ch << ": " << cents << " cents";
            }
    }
    folder.deleteRecursively();
}
