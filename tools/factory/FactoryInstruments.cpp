// The shipped sample instruments, synthesised: a modal electric piano and a plucked string
// (Karplus-Strong), each sampled every 6 semitones in two velocity layers, with crossfaded loops.
#include "tools/factory/Factory.h"
#include "engine/SF2Writer.h"

#include <cmath>
#include <functional>

namespace quenrith::factory
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr int kRate = 22050;            // Hz; keeps both files well under 1 MB
constexpr int kFirstRoot = 30, kLastRoot = 96, kRootStep = 6;
constexpr int kSoftLayerTop = 89;       // velocities 0..89 soft, 90..127 hard
constexpr double kSeconds = 0.7;        // sample length
constexpr double kLoopSeconds = 0.12;   // looped tail
constexpr int kCrossfade = 256;         // points crossfaded at the loop end

double noteHz (int key) { return 440.0 * std::pow (2.0, (key - 69) / 12.0); }

struct Rendered
{
    std::vector<double> points;
    int loopStart = 0, loopEnd = 0;
};

// Chooses a loop of whole periods at the end and crossfades its last points into the points
// before its start, so the wrap from loop end to loop start is continuous.
Rendered withLoop (std::vector<double> x, double periodPoints)
{
    Rendered r;
    const int n = (int) x.size();
    int best = 1;
    double bestError = 1.0e9;
    const int minPeriods = juce::jmax (1, (int) std::ceil (kLoopSeconds * kRate / periodPoints));
    for (int k = minPeriods; k < minPeriods + 40; ++k)
    {
        const double len = k * periodPoints;
        const double error = std::abs (len - std::round (len));
        if (len < n - 2 * kCrossfade && error < bestError)
        {
            best = k;
            bestError = error;
        }
    }
    const int loopLength = (int) std::round (best * periodPoints);
    r.loopEnd = n - 1;
    r.loopStart = r.loopEnd - loopLength;

    const int fade = juce::jmin (kCrossfade, r.loopStart);
    for (int i = 0; i < fade; ++i)
    {
        const double t = (double) (i + 1) / fade; // 0 -> keep the tail, 1 -> the points before loop start
        const int tail = r.loopEnd - fade + i;
        const int head = r.loopStart - fade + i;
        x[(size_t) tail] = (1.0 - t) * x[(size_t) tail] + t * x[(size_t) head];
    }
    r.points = std::move (x);
    return r;
}

std::vector<int16_t> toPoints (const std::vector<double>& x)
{
    double peak = 1.0e-9;
    for (double v : x)
        peak = std::max (peak, std::abs (v));
    std::vector<int16_t> out (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = (int16_t) std::lround (x[i] / peak * 30000.0);
    return out;
}

//==============================================================================
// Electric piano: decaying modes of a struck tine (ratios and decay times in seconds), plus a
// short inharmonic strike; the hard layer drives the sum into a soft clipper ("bark").
Rendered electricPiano (int key, bool hard)
{
    struct Mode
    {
        double ratio, level, decay;
    };
    const Mode modes[] = { { 1.0, 1.0, 1.6 }, { 2.0, 0.25, 0.8 }, { 3.0, 0.12, 0.5 },
                           { 5.4, hard ? 0.22 : 0.06, 0.12 }, { 9.6, hard ? 0.15 : 0.03, 0.05 },
                           { 14.2, hard ? 0.10 : 0.0, 0.02 } };
    const double f0 = noteHz (key);
    const int n = (int) (kSeconds * kRate);
    std::vector<double> x ((size_t) n, 0.0);
    for (const auto& m : modes)
    {
        const double f = f0 * m.ratio;
        if (f > 0.45 * kRate)
            continue;
        const double decay = m.decay * std::pow (2.0, (60 - key) / 24.0); // high keys die faster
        for (int i = 0; i < n; ++i)
        {
            const double t = (double) i / kRate;
            x[(size_t) i] += m.level * std::exp (-t / decay) * std::sin (kTwoPi * f * t);
        }
    }
    const double drive = hard ? 2.5 : 1.0;
    for (auto& v : x)
        v = std::tanh (drive * v) / std::tanh (drive);
    return withLoop (std::move (x), kRate / f0);
}

// Plucked string: a noise burst circulating in a delay line of one period with a two-point
// averaging loss filter; a first-order allpass tunes the fractional part of the period.
Rendered pluckedString (int key, bool hard, juce::Random& random)
{
    const double period = kRate / noteHz (key);
    const int delay = juce::jmax (2, (int) std::floor (period - 0.5 - 0.1));
    const double frac = period - 0.5 - delay;            // 0.1 .. 1.1
    const double c = (1.0 - frac) / (1.0 + frac);         // allpass coefficient
    const double loss = hard ? 0.998 : 0.994;

    std::vector<double> line ((size_t) delay, 0.0);
    // Excitation: noise, low-passed more for the soft layer.
    double lp = 0.0;
    const double smooth = hard ? 0.15 : 0.6;
    for (auto& v : line)
    {
        lp = smooth * lp + (1.0 - smooth) * (random.nextDouble() * 2.0 - 1.0);
        v = lp;
    }
    // Without its mean: the loop keeps whatever offset the burst has for as long as the string
    // rings, and a short burst (a high note's period) has a large one.
    double mean = 0.0;
    for (double v : line)
        mean += v;
    mean /= (double) line.size();
    for (auto& v : line)
        v -= mean;

    const int n = (int) (kSeconds * kRate);
    std::vector<double> x ((size_t) n);
    double previous = 0.0, apIn = 0.0, apOut = 0.0;
    int pos = 0;
    for (int i = 0; i < n; ++i)
    {
        const double current = line[(size_t) pos];
        const double averaged = loss * 0.5 * (current + previous);
        previous = current;
        const double tuned = c * averaged + apIn - c * apOut; // y = c x + x[-1] - c y[-1]
        apIn = averaged;
        apOut = tuned;
        line[(size_t) pos] = tuned;
        pos = (pos + 1) % delay;
        x[(size_t) i] = current;
    }
    return withLoop (std::move (x), period);
}

bool writeInstrument (const juce::File& file, const juce::String& name,
                      const std::function<Rendered (int, bool)>& render)
{
    SF2Writer sf;
    sf.instrumentName = name;
    for (int root = kFirstRoot; root <= kLastRoot; root += kRootStep)
    {
        for (int layer = 0; layer < 2; ++layer)
        {
            const bool hard = layer == 1;
            const auto r = render (root, hard);
            SF2Writer::Sample s;
            s.points = toPoints (r.points);
            s.sampleRate = kRate;
            s.rootKey = root;
            s.loopStart = r.loopStart;
            s.loopEnd = r.loopEnd;
            s.name = name.substring (0, 8) + juce::String (root) + (hard ? "h" : "s");
            const int index = sf.addSample (std::move (s));

            SF2Writer::Zone z;
            z.left = index;
            z.lowKey = root == kFirstRoot ? 0 : root - kRootStep / 2;
            z.highKey = root + kRootStep / 2 - 1 + (root + kRootStep > kLastRoot ? 127 : 0);
            z.highKey = juce::jmin (127, z.highKey);
            z.lowVelocity = hard ? kSoftLayerTop + 1 : 0;
            z.highVelocity = hard ? 127 : kSoftLayerTop;
            z.sampleModes = 1;
            sf.zones.push_back (z);
        }
    }
    file.getParentDirectory().createDirectory();
    return sf.writeTo (file, true);
}
} // namespace

int writeInstruments (const juce::File& dataDir)
{
    const auto folder = dataDir.getChildFile ("instruments");
    int count = 0;
    if (writeInstrument (folder.getChildFile ("Tine Piano.zi2"), "Tine Piano",
                         [] (int key, bool hard) { return electricPiano (key, hard); }))
        ++count;

    juce::Random random (0x5eed);
    if (writeInstrument (folder.getChildFile ("Plucked String.zi2"), "Plucked String",
                         [&random] (int key, bool hard) { return pluckedString (key, hard, random); }))
        ++count;
    return count;
}
} // namespace quenrith::factory
