// Layered sample instruments: every zone that holds a note sounds with its own pitch, gain, pan
// and filter; the envelopes and LFOs keep the SoundFont's timing.
#include <gtest/gtest.h>

#include "engine/SF2Writer.h"
#include "engine/SFLoader.h"
#include "support/LoopedSine.h"

#include <cmath>

using namespace quenrith;

namespace
{
constexpr int kCycle = 100; // points per cycle: 441 Hz at 44.1 kHz
constexpr double kRate = 44100.0;

// Generator operators.
constexpr int kFilterFc = 8, kPan = 17, kAttenuation = 48;

SF2Writer::Sample sine (int rootKey) { return test::loopedSine (kCycle, 20, rootKey); }

SF2Writer::Zone zone (int sample, int lowKey, std::vector<std::pair<int, int>> generators)
{
    SF2Writer::Zone z;
    z.left = sample;
    z.lowKey = lowKey;
    z.generators = std::move (generators);
    return z;
}

double rms (const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return std::sqrt (sum / (double) x.size());
}

int upwardCrossings (const std::vector<double>& x)
{
    int n = 0;
    for (size_t i = 1; i < x.size(); ++i)
        n += x[i - 1] < 0.0 && x[i] >= 0.0 ? 1 : 0;
    return n;
}
} // namespace

TEST (SampleLayers, EveryZoneOfTheNoteSoundsWithItsPitchGainPanAndFilter)
{
    // Key 69 is held by three zones: the sine rooted at 69 hard left; the same sine rooted an
    // octave down (so an octave up) hard right and 150 cB down (as 60 cB: -6 dB); and one
    // low-passed at 19 Hz in the middle, which all but vanishes. A fourth zone starts at key 100.
    SF2Writer w;
    w.zi2Version = 2;
    w.zones.push_back (zone (w.addSample (sine (69)), 0, { { kPan, -500 } }));
    w.zones.push_back (zone (w.addSample (sine (57)), 0, { { kPan, 500 }, { kAttenuation, 150 } }));
    w.zones.push_back (zone (w.addSample (sine (69)), 0, { { kFilterFc, 1500 } }));
    w.zones.push_back (zone (w.addSample (sine (69)), 100, {}));
    const auto bytes = w.write (true);
    SFLoader player;
    ASSERT_TRUE (player.loadFromMemory (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (player.instrument()->layered);

    SampleLayers layers;
    const int primary = player.startLayers (layers, 69, 127, kRate);
    ASSERT_EQ (layers.count, 3);
    EXPECT_EQ (primary, 0);

    constexpr int n = 22050;
    std::vector<double> left (n), right (n);
    player.processLayers (layers, left.data(), right.data(), 1.0, 0.0f, true, n);
    const std::vector<double> leftEnd (left.begin() + n / 2, left.end()), rightEnd (right.begin() + n / 2, right.end());

    // The samples keep their level (16000 of 32767), times the player's gain.
    const double full = 16000.0 / 32767.0 * player.gain.load() / std::sqrt (2.0);
    EXPECT_NEAR (rms (leftEnd), full, 0.01 * full);
    EXPECT_NEAR (rms (rightEnd), full * std::pow (10.0, -60.0 / 200.0), 0.01 * full);
    EXPECT_NEAR (upwardCrossings (leftEnd), 441 / 4, 1);
    EXPECT_NEAR (upwardCrossings (rightEnd), 882 / 4, 1);

    // The note released: every layer fades and ends.
    layers.release();
    player.processLayers (layers, left.data(), right.data(), 1.0, 0.0f, true, n);
    EXPECT_TRUE (layers.ended());
    EXPECT_EQ (left.back(), 0.0);

    // Files of the first form play one zone per note, as they always did.
    const auto old = [&w]
    {
        auto first = w;
        first.zi2Version = 1;
        return first.write (true);
    }();
    ASSERT_TRUE (player.loadFromMemory (old.getData(), old.getSize()));
    EXPECT_FALSE (player.instrument()->layered);
    EXPECT_EQ (player.startLayers (layers, 69, 127, kRate), 0);
    EXPECT_EQ (layers.count, 0);
}

TEST (SampleLayers, EnvelopesAndLfosKeepTheirTiming)
{
    constexpr double rate = 1000.0; // one sample a millisecond
    ZoneVoicing::Envelope e;
    e.delay = 0.01;
    e.attack = 0.02;
    e.hold = 0.01;
    e.decay = 1.0;      // 100 dB a second
    e.sustain = 200.0;  // -20 dB
    e.release = 0.5;    // 200 dB a second

    // {milliseconds, amplitude}, one sample of the volume envelope a millisecond.
    auto volumeAt = [&] (int key, std::initializer_list<std::pair<int, double>> checks, int releaseAt = -1)
    {
        SampleLayers::VolumeEnvelope v;
        v.start (e, key, rate);
        int t = 0;
        for (const auto& [ms, expected] : checks)
        {
            double amp = 0.0;
            for (; t < ms; ++t)
            {
                if (t == releaseAt)
                    v.release();
                amp = v.next();
            }
            EXPECT_NEAR (amp, expected, 0.02 * expected + 1.0e-3) << "key " << key << ", " << ms << " ms";
        }
    };
    // Delay, a linear attack, hold, a decay in decibels to the sustain.
    volumeAt (60, { { 5, 0.0 }, { 20, 0.5 }, { 35, 1.0 }, { 140, std::pow (10.0, -10.0 / 20.0) }, { 400, 0.1 } });
    // Decay twice as fast two octaves up with 50 timecents a key.
    e.keyToDecay = 50.0;
    volumeAt (84, { { 90, std::pow (10.0, -10.0 / 20.0) } });
    e.keyToDecay = 0.0;
    // A release from the sustain: 20 dB down in 100 ms.
    volumeAt (60, { { 500, 0.1 }, { 600, 0.01 } }, 500);

    SampleLayers::ModulationEnvelope m;
    ZoneVoicing::Envelope me;
    me.attack = 0.1;
    me.decay = 0.2;    // from 1 to 0 in 0.2 s, so to the sustain 0.5 in 0.1 s
    me.sustain = 0.5;
    me.release = 0.4;
    m.start (me, 60);
    EXPECT_NEAR (m.advance (0.05), 0.5, 1.0e-9);
    EXPECT_NEAR (m.advance (0.1), 0.75, 1.0e-9); // the attack's last 0.05 s, then 0.05 s of decay
    EXPECT_NEAR (m.advance (0.1), 0.5, 1.0e-9);
    m.release();
    EXPECT_NEAR (m.advance (0.1), 0.25, 1.0e-9);

    SampleLayers::Lfo lfo;
    lfo.delay = 0.1;
    lfo.hz = 1.0;
    EXPECT_EQ (lfo.advance (0.05), 0.0);
    EXPECT_NEAR (lfo.advance (0.3), 1.0, 1.0e-9);  // a quarter cycle after the delay
    EXPECT_NEAR (lfo.advance (0.5), -1.0, 1.0e-9);
}
