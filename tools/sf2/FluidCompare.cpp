/*
 * Compares a SoundFont preset as the fluidsynth command-line program plays it against the same
 * preset extracted to a zi2 file and played by the processor, note by note on a fixed schedule.
 * comparePreset extracts the preset, then renderFluidSynth writes the schedule as a MIDI file,
 * runs fluidsynth and reads back its WAV. renderQuenrith renders the same notes once per velocity
 * curve and adds the renders together. measureNote reduces each note of the two renders to a level
 * difference, a spectral-centroid ratio and a pitch difference in cents. formatComparison lays the
 * presets out as a table against the limits, with a median level offset and counts of notes within
 * limits. Sample positions throughout are computed at kRate.
 */
#include "tools/sf2/FluidCompare.h"
#include "tools/bench/BenchScenes.h"
#include "tools/sf2/SoundFontImport.h"

#include "processor/OfflineRender.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace quenrith::sf2
{
namespace
{
constexpr double kRate = CompareSchedule::kRate;
// A frame is 8192 samples and the hop is a quarter frame, 2048 samples. The eight frames of a
// pitch measurement span 8192 + 7 × 2048 = 22528 samples.
constexpr int kFrameOrder = 13, kFrame = 1 << kFrameOrder, kHop = kFrame / 4, kFrames = 8;
constexpr int kPartials = 24;
constexpr double kPitchFrom = 0.12;     // seconds after the note starts: past the attack
constexpr double kLevelSeconds = 1.0, kCentroidSeconds = 1.2;
constexpr double kSilentDb = -90.0;

using Complex = std::complex<double>;

// This periodic Hann window divides by n rather than n - 1, so it is zero at i = 0 and does not
// repeat that zero at the end.
double hann (int i, int n) { return 0.5 - 0.5 * std::cos (2.0 * M_PI * i / n); }

// Hann-windowed spectrum of kFrame points from `start` (bins 0 .. kFrame / 2 - 1).
std::vector<Complex> spectrum (const float* x, int start)
{
    // One FFT object is built once and shared by every call. The real-only transform needs a
    // buffer of twice the frame length and returns interleaved real and imaginary pairs. The
    // Nyquist bin is dropped.
    static const juce::dsp::FFT fft (kFrameOrder);
    std::vector<float> frame (2 * kFrame, 0.0f);
    for (int i = 0; i < kFrame; ++i)
        frame[(size_t) i] = x[start + i] * (float) hann (i, kFrame);
    fft.performRealOnlyForwardTransform (frame.data(), true);
    std::vector<Complex> bins (kFrame / 2);
    for (int k = 0; k < kFrame / 2; ++k)
        bins[(size_t) k] = { frame[(size_t) (2 * k)], frame[(size_t) (2 * k + 1)] };
    return bins;
}

// Wraps a phase into [-π, π]. For example, 4 rad becomes 4 - 2π ≈ -2.28.
double wrapPhase (double p) { return p - 2.0 * M_PI * std::round (p / (2.0 * M_PI)); }

// Frequency of the partial in `bin` from its phase advance between two frames kHop apart.
double partialHz (const std::vector<Complex>& a, const std::vector<Complex>& b, int bin)
{
    // A bin's centre frequency advances by 2π·bin·kHop/kFrame over one hop. The wrapped remainder
    // d is the offset from the centre, which is d·kFrame/(2π·kHop) bins. Because the hop is a
    // quarter frame, offsets within ±2 bins are read without ambiguity. For example, d = 0.1 at
    // bin 100 gives 100.064 bins.
    const double d = wrapPhase (std::arg (b[(size_t) bin]) - std::arg (a[(size_t) bin]) - 2.0 * M_PI * bin * kHop / kFrame);
    return (bin + d * kFrame / (2.0 * M_PI * kHop)) * kRate / kFrame;
}

// Mean power of both channels over [from, from + n), in dB full scale.
double levelDb (const juce::AudioBuffer<float>& audio, int from, int n)
{
    double sum = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = from; i < from + n && i < audio.getNumSamples(); ++i)
            sum += (double) audio.getSample (ch, i) * audio.getSample (ch, i);
    // The small constant keeps silence finite at -200 dB, well below kSilentDb.
    return 10.0 * std::log10 (sum / std::max (1, n * audio.getNumChannels()) + 1.0e-20);
}

// Spectral centroid (magnitude-weighted mean frequency, 20 Hz..16 kHz) of both channels' sum
// over [from, from + n): the spectra of overlapping frames averaged.
double centroidHz (const juce::AudioBuffer<float>& audio, int from, int n)
{
    // The buffer is zero-padded by one frame, so a read past the end of the audio finds zeros.
    std::vector<float> mono ((size_t) n + kFrame, 0.0f);
    for (int i = 0; i < n && from + i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            mono[(size_t) i] += audio.getSample (ch, from + i);
    std::vector<double> power (kFrame / 2, 0.0);
    // Only frames that lie wholly inside [0, n) are summed. If n is shorter than a frame, no power
    // is gathered and the result is 0.
    for (int start = 0; start + kFrame <= n; start += kHop)
    {
        const auto bins = spectrum (mono.data(), start);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm (bins[k]);
    }
    double weighted = 0.0, total = 0.0;
    for (size_t k = 0; k < power.size(); ++k)
    {
        const double hz = (double) k * kRate / kFrame;
        if (hz < 20.0 || hz > 16000.0)
            continue;
        // The centroid weights each bin by magnitude, not by power.
        const double magnitude = std::sqrt (power[k]);
        weighted += hz * magnitude;
        total += magnitude;
    }
    return total > 0.0 ? weighted / total : 0.0;
}

std::optional<juce::AudioBuffer<float>> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes ownership of the stream. The result is null when the file is missing or is
    // not a WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return std::nullopt;
    // The buffer always has two channels.
    juce::AudioBuffer<float> buffer (2, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    return buffer;
}

double median (std::vector<double> v)
{
    // For an even count this returns the upper middle value, so {1, 2, 3, 4} gives 3. An empty
    // input gives 0.
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

CompareSchedule CompareSchedule::standard()
{
    CompareSchedule s;
    // The schedule has keys 36 to 96 in steps of 6, which is 11 keys. All of them come at velocity
    // 64 first and then at 127, 22 notes in all.
    for (int velocity : { 64, 127 })
        for (int key = 36; key <= 96; key += 6)
            s.notes.push_back ({ key, velocity });
    return s;
}

namespace
{
// Weighted median of {value, weight} pairs.
double weightedMedian (std::vector<std::pair<double, double>> estimates)
{
    // Estimates are sorted by value, and the first value whose running weight reaches half the
    // total is returned. For example, (-2, 1), (1, 1), (5, 3) has a total of 5; the running
    // weights are 1, 2, 5, so the result is 5.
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

// Strong partials of one render: {Hz from the phase advance, level relative to the loudest}.
std::vector<std::pair<double, double>> partials (const std::vector<Complex>& a, const std::vector<Complex>& b)
{
    // A partial is a local maximum of the first frame above 1% of its loudest bin. The comparison
    // is strict on the left and non-strict on the right, so a flat pair of equal bins counts once.
    // The search starts at the first bin at or above 20 Hz, and only the 24 loudest partials are
    // kept.
    double loudest = 1.0e-30;
    for (const auto& bin : a)
        loudest = std::max (loudest, std::abs (bin));
    std::vector<std::pair<double, double>> found;
    for (int k = (int) std::ceil (20.0 * kFrame / kRate); k + 1 < kFrame / 2; ++k)
    {
        const double level = std::abs (a[(size_t) k]) / loudest;
        if (level > 0.01 && level > std::abs (a[(size_t) k - 1]) / loudest && level >= std::abs (a[(size_t) k + 1]) / loudest)
            found.push_back ({ partialHz (a, b, k), level });
    }
    std::sort (found.begin(), found.end(), [] (const auto& x, const auto& y) { return x.second > y.second; });
    found.resize (std::min (found.size(), (size_t) kPartials));
    return found;
}

// Pitch difference in cents from each render's partials measured on their own and paired with
// the nearest partial of the other (within a semitone): good to a fraction of a cent on a clean
// tone whatever the difference, less so where one render sounds layers the other does not.
double pairedPartialCents (const std::vector<std::vector<Complex>>& a, const std::vector<std::vector<Complex>>& b)
{
    // Each of our partials is paired with the partial of theirs nearest in cents. A positive
    // result means ours is higher; for example, 441 Hz against 440 Hz gives +3.93. The weight is
    // the smaller level times hz², so high partials count most. Pairs more than 100 cents apart
    // are dropped, and if none remain the result is 1e9.
    const auto theirs = partials (a[0], a[1]), ours = partials (b[0], b[1]);
    std::vector<std::pair<double, double>> estimates;
    for (const auto& [hz, level] : ours)
    {
        double best = 1.0e9, weight = 0.0;
        for (const auto& [theirHz, theirLevel] : theirs)
        {
            const double cents = hz > 0.0 && theirHz > 0.0 ? 1200.0 * std::log2 (hz / theirHz) : 1.0e9;
            if (std::abs (cents) < std::abs (best))
            {
                best = cents;
                weight = std::min (level, theirLevel);
            }
        }
        if (std::abs (best) <= 100.0)
            estimates.push_back ({ best, weight * hz * hz });
    }
    return estimates.empty() ? 1.0e9 : weightedMedian (estimates);
}
} // namespace

double centsApart (const float* theirs, const float* ours, int from)
{
    std::vector<std::vector<Complex>> a, b;
    for (int f = 0; f < kFrames; ++f)
    {
        // Both signals are read from `from` through from + 7·kHop + kFrame.
        a.push_back (spectrum (theirs, from + f * kHop));
        b.push_back (spectrum (ours, from + f * kHop));
    }
    // A difference of more than a few cents moves the partials apart by whole bins, where the
    // finer measure below would compare different partials.
    const double paired = pairedPartialCents (a, b);
    if (std::abs (paired) > 8.0)
        return paired;

    // A partial counts as much as it is present in both renders (each relative to its loudest).
    double loudestA = 1.0e-30, loudestB = 1.0e-30;
    for (size_t k = 0; k < a[0].size(); ++k)
    {
        loudestA = std::max (loudestA, std::abs (a[0][k]));
        loudestB = std::max (loudestB, std::abs (b[0][k]));
    }
    // A bin counts only as far as it is present in the weaker of the two renders, so a layer heard
    // in only one render drops out.
    std::vector<double> level (kFrame / 2);
    for (size_t k = 0; k < level.size(); ++k)
        level[k] = std::min (std::abs (a[0][k]) / loudestA, std::abs (b[0][k]) / loudestB);
    std::vector<int> peaks;
    // Unlike in partials(), there is no 1% floor here; the 24 strongest shared peaks are kept
    // whatever their level.
    for (int k = (int) std::ceil (20.0 * kFrame / kRate); k + 1 < kFrame / 2; ++k)
        if (level[(size_t) k] > level[(size_t) k - 1] && level[(size_t) k] >= level[(size_t) k + 1])
            peaks.push_back (k);
    std::sort (peaks.begin(), peaks.end(), [&] (int x, int y) { return level[(size_t) x] > level[(size_t) y]; });
    peaks.resize (std::min (peaks.size(), (size_t) kPartials));

    // Per partial: a first estimate of the difference from each render's phase advance between
    // two frames, refined by the slope of the cross-spectrum's phase over all frames, which
    // follows only what the two renders share. High partials weigh most: they resolve cents best.
    std::vector<std::pair<double, double>> estimates; // cents, weight
    for (int k : peaks)
    {
        const double hzOurs = partialHz (b[0], b[1], k);
        const double coarse = partialHz (a[0], a[1], k) - hzOurs;
        double previous = 0.0, unwrapped = 0.0, st = 0.0, sp = 0.0, stt = 0.0, stp = 0.0;
        for (int f = 0; f < kFrames; ++f)
        {
            const double t = (double) f * kHop / kRate;
            // The phase of a·conj(b) is theirs minus ours, so it advances at 2π times the
            // frequency difference. Removing the coarse estimate leaves only the residual, which
            // stays small.
            const double p = wrapPhase (std::arg (a[(size_t) f][(size_t) k] * std::conj (b[(size_t) f][(size_t) k])) - 2.0 * M_PI * coarse * t);
            // Adding wrapped steps between frames unwraps the phase, so a residual that drifts
            // past π does not jump by 2π.
            unwrapped += f == 0 ? p : wrapPhase (p - previous);
            previous = p;
            st += t;
            sp += unwrapped;
            stt += t * t;
            stp += t * unwrapped;
        }
        // A least-squares line of unwrapped phase against time gives the residual in rad/s, and
        // dividing by 2π converts it to Hz.
        const double slope = (kFrames * stp - st * sp) / (kFrames * stt - st * st);
        const double difference = coarse + slope / (2.0 * M_PI); // theirs - ours, Hz
        if (hzOurs <= 0.0 || hzOurs + difference <= 0.0)
            continue;
        // Since hzOurs + difference is their frequency, the sign matches the paired measure:
        // positive when ours is higher.
        estimates.push_back ({ 1200.0 * std::log2 (hzOurs / (hzOurs + difference)), level[(size_t) k] * hzOurs * hzOurs });
    }
    return estimates.empty() ? paired : weightedMedian (estimates);
}

NoteFigures measureNote (const juce::AudioBuffer<float>& theirs, const juce::AudioBuffer<float>& ours,
                         const CompareSchedule& schedule, size_t index)
{
    NoteFigures f;
    f.note = schedule.notes[index];
    // needed covers two spans: the centroid window plus a frame, and the pitch frames, which need
    // 8·2048 + 8192 = 24576 samples after pitchFrom.
    const int start = (int) std::lround (schedule.noteStart (index) * kRate);
    const int levelLength = (int) (kLevelSeconds * kRate), centroidLength = (int) (kCentroidSeconds * kRate);
    const int pitchFrom = start + (int) (kPitchFrom * kRate);
    const int needed = std::max (start + centroidLength + kFrame, pitchFrom + kFrames * kHop + kFrame);
    // A render that ends too soon is marked silent, and its other figures keep their defaults.
    if (theirs.getNumSamples() < needed || ours.getNumSamples() < needed)
    {
        f.silent = true;
        return f;
    }
    const double theirLevel = levelDb (theirs, start, levelLength), ourLevel = levelDb (ours, start, levelLength);
    // A note is silent when either render lies below -90 dB over its first second. Its figures are
    // still filled in, but formatComparison does not use them.
    f.silent = theirLevel < kSilentDb || ourLevel < kSilentDb;
    f.levelDb = ourLevel - theirLevel;
    const double theirCentroid = centroidHz (theirs, start, centroidLength);
    // A ratio above 1 means our render is brighter. The ratio is 0 when their centroid is 0.
    f.centroidRatio = theirCentroid > 0.0 ? centroidHz (ours, start, centroidLength) / theirCentroid : 0.0;

    // Pitch from the channel sums: a stereo pair panned apart is measured whole.
    std::vector<float> a ((size_t) theirs.getNumSamples()), b ((size_t) ours.getNumSamples());
    // Only [pitchFrom, needed) is filled. The rest stays zero, so indices still match the renders'
    // own sample positions.
    for (int i = pitchFrom; i < needed; ++i)
    {
        a[(size_t) i] = theirs.getSample (0, i) + theirs.getSample (1, i);
        b[(size_t) i] = ours.getSample (0, i) + ours.getSample (1, i);
    }
    f.cents = centsApart (a.data(), b.data(), pitchFrom);
    return f;
}

juce::MemoryBlock scheduleMidi (const CompareSchedule& schedule, int bank, int program)
{
    juce::MidiMessageSequence seq;
    // At 500000 µs per quarter note (120 bpm) there are two quarters per second, and at 960 ticks
    // per quarter that gives 1920 ticks per second.
    constexpr double ticksPerSecond = 1920.0; // 960 per quarter at 120 bpm
    seq.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    // The bank is sent as a 7-bit MSB on controller 0 and a 7-bit LSB on controller 32, so bank
    // 128 becomes MSB 1 and LSB 0.
    seq.addEvent (juce::MidiMessage::controllerEvent (1, 0, (bank >> 7) & 127), 0.0);
    seq.addEvent (juce::MidiMessage::controllerEvent (1, 32, bank & 127), 0.0);
    seq.addEvent (juce::MidiMessage::programChange (1, program), 0.0);
    for (size_t i = 0; i < schedule.notes.size(); ++i)
    {
        const auto& n = schedule.notes[i];
        const double on = std::round (schedule.noteStart (i) * ticksPerSecond);
        const double off = std::round ((schedule.noteStart (i) + CompareSchedule::kNoteSeconds) * ticksPerSecond);
        seq.addEvent (juce::MidiMessage::noteOn (1, n.key, (juce::uint8) n.velocity), on);
        seq.addEvent (juce::MidiMessage::noteOff (1, n.key), off);
    }
    // Note-ons are linked to their note-offs before the sequence is written as a single track.
    seq.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (seq);
    juce::MemoryOutputStream out;
    midi.writeTo (out);
    return out.getMemoryBlock();
}

std::optional<juce::AudioBuffer<float>> renderFluidSynth (const juce::File& fluidsynth, const juce::File& soundFont,
                                                          int bank, int program, const CompareSchedule& schedule,
                                                          const juce::File& work, juce::String& error)
{
    const auto midi = work.getChildFile ("notes.mid");
    const auto wav = work.getChildFile ("fluidsynth.wav");
    const auto midiData = scheduleMidi (schedule, bank, program);
    if (! midi.replaceWithData (midiData.getData(), midiData.getSize()))
    {
        error = "cannot write " + midi.getFullPathName();
        return std::nullopt;
    }
    wav.deleteFile();
    juce::ChildProcess fluid;
    // fluidsynth runs without a MIDI driver or shell, with reverb and chorus off and gain 1, and
    // renders the file to a 44100 Hz float WAV.
    const juce::StringArray args { fluidsynth.getFullPathName(), "-n", "-i", "-q", "-R", "0", "-C", "0", "-g", "1",
                                   "-r", "44100", "-O", "float", "-F", wav.getFullPathName(),
                                   soundFont.getFullPathName(), midi.getFullPathName() };
    if (! fluid.start (args))
    {
        error = "cannot start " + fluidsynth.getFullPathName() + " (Debian's fluidsynth package)";
        return std::nullopt;
    }
    // The output is collected for the error message before waiting up to two minutes for the
    // process to exit. A timeout or a nonzero exit code is a failure.
    const auto output = fluid.readAllProcessOutput();
    if (! fluid.waitForProcessToFinish (120000) || fluid.getExitCode() != 0)
    {
        error = "fluidsynth failed: " + output.trim();
        return std::nullopt;
    }
    auto audio = readWav (wav);
    if (! audio)
        error = "fluidsynth wrote no readable WAV";
    return audio;
}

juce::AudioBuffer<float> renderQuenrith (const juce::File& zi2, const CompareSchedule& schedule)
{
    // The synth's velocity curve reshapes every note-on; the notes reach the voices with the
    // velocities asked for when the curve is flat at 127 (for 127) or a straight 100/127 (for
    // 1..100, from a higher velocity in). Each curve plays its notes in a render of its own, and
    // the renders are added: the notes never overlap.
    juce::AudioBuffer<float> sum (2, schedule.totalSamples());
    sum.clear();
    for (const bool full : { true, false })
    {
        juce::MidiBuffer midi;
        for (size_t i = 0; i < schedule.notes.size(); ++i)
        {
            const auto& n = schedule.notes[i];
            // Velocity 127 goes to the flat pass and 1 to 100 to the straight pass. Velocities 101
            // to 126 fit neither curve, so they are skipped in both passes and never sound.
            if ((n.velocity == 127) != full || (n.velocity > 100 && n.velocity < 127))
                continue;
            // This is the ceiling of 127·v/100. For example, 64 gives (8128 + 99) / 100 = 82,
            // which the straight curve brings back to 64.
            const int sent = full ? 127 : (127 * n.velocity + 99) / 100;
            jassert (ZorvaneV2AudioProcessor::applyVelocityCurve (sent, full ? 1.0f : 0.0f) == n.velocity);
            const int on = (int) std::lround (schedule.noteStart (i) * kRate);
            const int off = (int) std::lround ((schedule.noteStart (i) + CompareSchedule::kNoteSeconds) * kRate);
            midi.addEvent (juce::MidiMessage::noteOn (1, n.key, (juce::uint8) sent), on);
            midi.addEvent (juce::MidiMessage::noteOff (1, n.key), off);
        }
        // A pass with no notes, such as the flat pass when no note has velocity 127, is not
        // rendered.
        if (midi.isEmpty())
            continue;
        // Each pass uses a fresh processor, so the curve settings cannot carry over between
        // passes.
        ZorvaneV2AudioProcessor p;
        p.loadState = ZorvaneV2AudioProcessor::Idle;
        bench::configureSample (p, 8, zi2);
        bench::setReal (p, Param::ADSRAttack, 1.0f);
        bench::setReal (p, Param::ADSRSustain, 1.0f);
        bench::setReal (p, Param::VELCURVE, full ? 1.0f : 0.0f);
        OfflineRender render (p, kRate, 512);
        const auto audio = render.render (midi, schedule.totalSamples()).audio;
        // Each pass renders the full schedule length, so the two renders line up sample for
        // sample.
        for (int ch = 0; ch < 2; ++ch)
            sum.addFrom (ch, 0, audio, ch, 0, sum.getNumSamples());
    }
    return sum;
}

// If extraction fails, only the error is set. If fluidsynth fails, the name and error are set. In
// both cases the note list stays empty.
PresetComparison comparePreset (const juce::File& fluidsynth, const juce::File& soundFont, int bank, int program,
                                const CompareSchedule& schedule, const juce::File& work)
{
    PresetComparison result;
    const auto zi2 = work.getChildFile ("preset.zi2");
    const auto extracted = extractToFile (soundFont, bank, program, zi2);
    if (! extracted.ok)
    {
        result.error = extracted.error;
        return result;
    }
    result.name = extracted.report.presetName;
    const auto theirs = renderFluidSynth (fluidsynth, soundFont, bank, program, schedule, work, result.error);
    if (! theirs)
        return result;
    const auto ours = renderQuenrith (zi2, schedule);
    for (size_t i = 0; i < schedule.notes.size(); ++i)
        result.notes.push_back (measureNote (*theirs, ours, schedule, i));
    return result;
}

juce::String formatComparison (const std::vector<PresetComparison>& presets, const CompareLimits& limits)
{
    // The synth's overall volume is its own: levels are also given relative to the median
    // difference over every note, which is what a listener with a volume knob compares.
    std::vector<double> levels;
    for (const auto& p : presets)
        for (const auto& n : p.notes)
            if (! n.silent)
                levels.push_back (n.levelDb);
    // The offset is the median over the non-silent notes of every preset, so one preset's level is
    // judged against the whole set.
    const double offset = median (levels);

    juce::String text;
    text << "level offset (median of all notes, ours - FluidSynth): " << juce::String (offset, 1) << " dB\n";
    text << "preset                 key vel   cents   level dB  rel dB  centroid\n";
    int notes = 0, pitchOk = 0, levelOk = 0, centroidOk = 0;
    for (const auto& p : presets)
    {
        // A failed preset prints its error and adds no notes to the counts.
        if (p.error.isNotEmpty())
        {
            text << p.name << ": " << p.error << "\n";
            continue;
        }
        for (const auto& n : p.notes)
        {
            // Silent notes still count in the total, so each one lowers every share below.
            ++notes;
            const double rel = n.levelDb - offset;
            text << p.name.substring (0, 20).paddedRight (' ', 20) << " " << juce::String (n.note.key).paddedLeft (' ', 5)
                 << " " << juce::String (n.note.velocity).paddedLeft (' ', 3);
            if (n.silent)
            {
                text << "   silent\n";
                continue;
            }
            // Pitch is judged on the raw cents, but level is judged on the offset-corrected
            // difference.
            const bool pitch = std::abs (n.cents) <= limits.cents;
            const bool level = std::abs (rel) <= limits.levelDb;
            const bool centroid = n.centroidRatio >= limits.centroidLow && n.centroidRatio <= limits.centroidHigh;
            pitchOk += pitch ? 1 : 0;
            levelOk += level ? 1 : 0;
            centroidOk += centroid ? 1 : 0;
            // The clamp keeps the 1e9 no-pairing result printable, as 9999.0.
            text << juce::String (std::clamp (n.cents, -9999.0, 9999.0), 1).paddedLeft (' ', 8) << (pitch ? " " : "*")
                 << juce::String (n.levelDb, 1).paddedLeft (' ', 9) << " " << juce::String (rel, 1).paddedLeft (' ', 7)
                 << (level ? " " : "*") << juce::String (n.centroidRatio, 2).paddedLeft (' ', 8) << (centroid ? " " : "*")
                 << "\n";
        }
    }
    // The percentage is integer division, so 21 of 22 notes prints as 95 %. With no notes it
    // prints 0.
    auto share = [notes] (int ok) { return juce::String (ok) + "/" + juce::String (notes) + " (" + juce::String (notes > 0 ? 100 * ok / notes : 0) + " %)"; };
    text << "within limits: pitch " << share (pitchOk) << ", level " << share (levelOk) << ", centroid " << share (centroidOk)
         << "   (* outside: " << juce::String (limits.cents, 0) << " cents, " << juce::String (limits.levelDb, 0) << " dB, "
         << juce::String (limits.centroidLow, 2) << ".." << juce::String (limits.centroidHigh, 2) << ")\n";
    return text;
}
} // namespace quenrith::sf2
