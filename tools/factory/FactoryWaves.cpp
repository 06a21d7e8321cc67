// The shipped single-cycle waves: additive spectra, vowel formants and waveshaped sines.
#include "tools/factory/Factory.h"
#include "processor/WaveTable.h"

#include <cmath>
#include <functional>

namespace quenrith::factory
{
namespace
{
// Every table is one cycle, kWaveLength samples long.
constexpr double kTwoPi = 6.283185307179586;
// Harmonics above this index never enter an additive wave.
constexpr int kMaxHarmonic = 200;
// Fundamental the formant waves are voiced at (Hz): a low male voice, so formants fall between
// harmonics 2 and 25.
constexpr double kVoiceHz = 110.0;

// Removes the mean and scales the peak to 1.
Wave normalised (Wave w)
{
    // The mean is removed first and the peak is measured on the centred samples, so the result
    // spans exactly -1..1 on its larger side. A constant wave has a zero peak after centring and
    // stays all zeros.
    double mean = 0.0;
    for (double s : w)
        mean += s;
    mean /= (double) w.size();
    double peak = 0.0;
    for (double& s : w)
    {
        s -= mean;
        peak = std::max (peak, std::abs (s));
    }
    if (peak > 0.0)
        for (double& s : w)
            s /= peak;
    return w;
}

// Sum of sines: amplitude and phase of harmonic n (1..kMaxHarmonic).
Wave additive (const std::function<double (int)>& amplitude, const std::function<double (int)>& phase = {})
{
    Wave w ((size_t) kWaveLength, 0.0);
    // Harmonic n completes n whole cycles across the table. Zero amplitudes are skipped, and
    // without a phase function every harmonic starts at phase 0.
    for (int n = 1; n <= kMaxHarmonic; ++n)
    {
        const double a = amplitude (n);
        if (a == 0.0)
            continue;
        const double ph = phase ? phase (n) : 0.0;
        for (int i = 0; i < kWaveLength; ++i)
            w[(size_t) i] += a * std::sin (kTwoPi * n * i / kWaveLength + ph);
    }
    return normalised (std::move (w));
}

// A shape of the phase x (0..1).
Wave shaped (const std::function<double (double)>& f)
{
    // The phase runs 0 up to just below 1, and sample i gets x = i / kWaveLength.
    Wave w ((size_t) kWaveLength);
    for (int i = 0; i < kWaveLength; ++i)
        w[(size_t) i] = f ((double) i / kWaveLength);
    return normalised (std::move (w));
}

// Harmonic amplitudes of a voice: a 1/n source through resonances at (Hz, bandwidth Hz, gain).
struct Formant
{
    double hz, bandwidth, gain;
};

Wave vowel (std::initializer_list<Formant> formants, double tilt = 1.0)
{
    const std::vector<Formant> list (formants);
    return additive ([list, tilt] (int n) {
        // Harmonics are cut off above 6 kHz, so at 110 Hz only n up to 54 sound (54 × 110 = 5940).
        // For Vowel A's first formant, harmonic 7 sits at 770 Hz, d = 40 / 45 ≈ 0.89, and the gain
        // is 1 / 1.79 ≈ 0.56. The summed gain is then divided by n^tilt, so a lower tilt keeps
        // more upper harmonics.
        const double f = n * kVoiceHz;
        if (f > 6000.0)
            return 0.0;
        double g = 0.0;
        for (const auto& fm : list)
        {
            const double d = (f - fm.hz) / (0.5 * fm.bandwidth);
            g += fm.gain / (1.0 + d * d); // resonance magnitude, |H| ~ 1 / (1 + detuning^2)
        }
        return g / std::pow ((double) n, tilt);
    });
}

// Deterministic phases, so that stacked harmonics do not all peak together.
double scatteredPhase (int n) { return std::fmod (n * n * 0.61803398875, 1.0) * kTwoPi; }

std::vector<NamedWave> buildWaves()
{
    std::vector<NamedWave> w;
    auto add = [&w] (const char* folder, const char* name, Wave s) { w.push_back ({ folder, name, std::move (s) }); };

    // Additive spectra.
    add ("Additive", "Soft Saw", additive ([] (int n) { return std::pow ((double) n, -1.4); }));
    // Harmonics 5 and 7 and everything above 8 are absent.
    add ("Additive", "Drawbar Organ", additive ([] (int n) {
        switch (n) { case 1: return 1.0; case 2: return 0.8; case 3: return 0.6; case 4: return 0.7; case 6: return 0.3;
                     case 8: return 0.5; default: return 0.0; } }));
    // Odd harmonics fall as 1/n like a square, and even harmonics are kept at 8 % of that.
    add ("Additive", "Hollow Square", additive ([] (int n) { return n % 2 == 1 ? 1.0 / n : 0.08 / n; }));
    // With up to 90 harmonics at 1/√n, aligned phases would give a tall spike, so the phases are
    // scattered.
    add ("Additive", "Bright Stack", additive ([] (int n) { return n <= 90 ? 1.0 / std::sqrt ((double) n) : 0.0; }, scatteredPhase));
    add ("Additive", "Octave Fifth", additive ([] (int n) { return n == 1 ? 1.0 : n == 2 ? 0.6 : n == 3 ? 0.45 : n == 4 ? 0.2 : 0.0; }));
    add ("Additive", "Glass Squares", additive ([] (int n) {
        // Only perfect-square harmonics sound, at 1/√n. For example n = 9 gives r = 3 and an
        // amplitude of 1/3; n = 10 rounds to r = 3, 9 ≠ 10, so it gives 0.
        const int r = (int) std::lround (std::sqrt ((double) n));
        return r * r == n ? 1.0 / r : 0.0; }));
    // Every third harmonic is removed from a 1/n saw spectrum.
    add ("Additive", "Comb Saw", additive ([] (int n) { return n % 3 == 0 ? 0.0 : 1.0 / n; }));
    add ("Additive", "Bell Partials", additive ([] (int n) {
        return n == 1 ? 1.0 : n == 5 ? 0.7 : n == 7 ? 0.55 : n == 11 ? 0.4 : n == 17 ? 0.25 : n == 23 ? 0.15 : 0.0; }, scatteredPhase));

    // Vowel formants (male voice, Hz and bandwidths after the classic vowel tables).
    add ("Formant", "Vowel A", vowel ({ { 730, 90, 1.0 }, { 1090, 110, 0.5 }, { 2440, 170, 0.25 } }));
    add ("Formant", "Vowel E", vowel ({ { 530, 70, 1.0 }, { 1840, 110, 0.6 }, { 2480, 160, 0.3 } }));
    add ("Formant", "Vowel I", vowel ({ { 270, 60, 1.0 }, { 2290, 100, 0.5 }, { 3010, 170, 0.35 } }));
    add ("Formant", "Vowel O", vowel ({ { 570, 80, 1.0 }, { 840, 90, 0.6 }, { 2410, 170, 0.15 } }));
    add ("Formant", "Vowel U", vowel ({ { 300, 60, 1.0 }, { 870, 80, 0.35 }, { 2240, 170, 0.1 } }));
    add ("Formant", "Choir Ah", vowel ({ { 650, 140, 1.0 }, { 1080, 160, 0.7 }, { 2650, 250, 0.3 }, { 3500, 300, 0.15 } }, 0.6));
    add ("Formant", "Nasal", vowel ({ { 250, 50, 1.0 }, { 1000, 300, 0.2 }, { 2200, 120, 0.5 } }, 0.5));
    add ("Formant", "Throat Growl", vowel ({ { 400, 200, 1.0 }, { 800, 200, 0.8 }, { 1600, 300, 0.5 } }, 0.3));

    // Waveshaped sines and phase tricks (smooth or band-limited enough for the table's own
    // band limiting to take care of the rest).
    add ("Shaped", "Tanh Sine", shaped ([] (double x) { return std::tanh (3.5 * std::sin (kTwoPi * x)); }));
    add ("Shaped", "Folded Sine", shaped ([] (double x) { return std::sin (2.6 * juce::MathConstants<double>::pi * std::sin (kTwoPi * x)); }));
    // Since cos(kθ) equals T_k(cos θ), this sums harmonics 1, 3 and 5 at amplitudes 1, 0.5 and
    // 0.3.
    add ("Shaped", "Chebyshev Blend", shaped ([] (double x) {
        const double c = std::cos (kTwoPi * x);
        return c + 0.5 * (4 * c * c * c - 3 * c) + 0.3 * (16 * std::pow (c, 5) - 20 * c * c * c + 5 * c); }));
    // The +π/2 phase turns each sine into a cosine. Every fourth harmonic vanishes, because
    // sin(π·4·0.25) = 0.
    add ("Shaped", "Pulse 25", additive ([] (int n) { return n <= 120 ? std::sin (juce::MathConstants<double>::pi * n * 0.25) / n : 0.0; },
                                        [] (int) { return juce::MathConstants<double>::halfPi; }));
    add ("Shaped", "Sync Sweep", shaped ([] (double x) {
        // The inner ramp runs 2.7 cycles per period. The sin(πx) window is zero at both ends,
        // which hides the ramp's jump where the cycle wraps.
        const double slave = std::fmod (x * 2.7, 1.0);
        return (2.0 * slave - 1.0) * std::sin (juce::MathConstants<double>::pi * x); }));
    add ("Shaped", "Phase Bend", shaped ([] (double x) {
        const double knee = 0.15; // phase distortion: first half of the cosine squeezed into 15 %
        // At x = 0.15, p = 0.5 and the output has already reached cos(π) = -1. The rest of the
        // period climbs back slowly.
        const double p = x < knee ? 0.5 * x / knee : 0.5 + 0.5 * (x - knee) / (1.0 - knee);
        return std::cos (kTwoPi * p); }));
    // Rounding 6·sin gives the 13 levels -6..6, each divided by 6.
    add ("Shaped", "Stepped Sine", shaped ([] (double x) { return std::round (6.0 * std::sin (kTwoPi * x)) / 6.0; }));
    add ("Shaped", "Asym Drive", shaped ([] (double x) {
        // The offset makes s run from -0.7 to 1.3. The positive side saturates towards 1 (≈ 0.98
        // at s = 1.3), while the negative side only reaches about -0.30, and normalised then
        // removes the resulting mean.
        const double s = std::sin (kTwoPi * x) + 0.3;
        return s > 0 ? 1.0 - std::exp (-3.0 * s) : -0.4 * (1.0 - std::exp (2.0 * s)); }));
    return w;
}
} // namespace

std::vector<NamedWave> makeWaves()
{
    return buildWaves();
}

// Every wave is rebuilt on each call. An unknown name asserts in debug builds and returns an empty
// wave.
Wave waveNamed (const juce::String& name)
{
    for (auto& w : buildWaves())
        if (w.name == name)
            return w.samples;
    jassertfalse;
    return {};
}

int writeWaves (const juce::File& dataDir)
{
    int count = 0;
    for (const auto& w : makeWaves())
    {
        juce::MemoryOutputStream out;
        // Samples are written as 32-bit floats through juce::MemoryOutputStream::writeFloat, and
        // the block is passed through scrambleZvwBytes before it is saved.
        for (double s : w.samples)
            out.writeFloat ((float) s);
        juce::MemoryBlock block = out.getMemoryBlock();
        scrambleZvwBytes (block.getData(), block.getSize(), 0);

        // Files are written as waves/<folder>/<name>.zvw. Preset recipes refer to these file
        // names, such as "Vowel A.zvw". Only files that are written successfully are counted.
        const auto file = dataDir.getChildFile ("waves").getChildFile (w.folder).getChildFile (w.name + ".zvw");
        file.getParentDirectory().createDirectory();
        if (file.replaceWithData (block.getData(), block.getSize()))
            ++count;
    }
    return count;
}
} // namespace quenrith::factory
