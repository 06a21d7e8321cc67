/*
 * Builds small SoundFont files in memory with SF2Writer, loads them into SFLoader and checks what
 * it plays: per-channel normalisation, looping, pitch per unit increment, interpolation, zone
 * choice by key and velocity, and that the block form matches the per-sample form. The render,
 * exactPeriod and crossingRate helpers turn a loaded zone into samples and measure them. The later
 * tests load garbage and truncated files, and load a file through the audio processor's data
 * directory. The last test reads an installed General MIDI bank when one is present.
 */
#include "engine/PitchTable.h"
#include "engine/SF2Writer.h"
#include "engine/SFLoader.h"
#include "processor/PluginProcessor.h"
#include "support/AppDirFixture.h"

#include <cmath>

namespace
{
// At unit increment one cycle spans 100 output samples, so 44100 / 100 = 441 Hz; doubling the
// increment gives 882 Hz.
constexpr int kCycle = 100; // points per cycle: 441 Hz at 44.1 kHz

// `cycles` cycles of a sine of peak `amplitude` (full scale 32767), looping over all but the first.
SF2Writer::Sample sineSample (int cycles, double amplitude, int rootKey, double sign = 1.0)
{
    SF2Writer::Sample s;
    // The amplitude is scaled to 16-bit full scale and rounded; for example amplitude 0.5 peaks
    // near 16384, and sign -1 inverts the wave.
    for (int i = 0; i < cycles * kCycle; ++i)
        s.points.push_back ((int16_t) std::lround (sign * amplitude * 32767.0 * std::sin (2.0 * M_PI * i / kCycle)));
    s.rootKey = rootKey;
    // The loop starts after the first whole cycle and ends at the last point, so it repeats cycles
    // - 1 whole cycles without a seam; 10 cycles give a loop of 100..1000.
    s.loopStart = kCycle;
    s.loopEnd = cycles * kCycle;
    return s;
}

// Every point holds one value, so the value alone tells which sample, and therefore which zone,
// was played.
SF2Writer::Sample constantSample (int16_t value, int length = 64)
{
    SF2Writer::Sample s;
    s.points.assign ((size_t) length, value);
    s.loopEnd = length;
    return s;
}

// One ten-cycle, half-scale sine with root key 69, used as a mono zone (right sample -1) over keys
// 0..127 and velocities 0..127.
SF2Writer monoWriter()
{
    SF2Writer w;
    w.addSample (sineSample (10, 0.5, 69));
    w.zones.push_back ({ 0, -1, 0, 127, 0, 127 });
    return w;
}

bool load (SFLoader& l, const SF2Writer& w, bool prefix = false)
{
    const auto block = w.write (prefix);
    return l.loadFromMemory (block.getData(), block.getSize());
}

// Renders `n` samples at a fixed increment; returns the left channel.
std::vector<double> render (SFLoader& l, int zone, double increment, int n, float start = 0.0f, std::vector<double>* right = nullptr)
{
    std::vector<double> out;
    // Holds the left and right read positions, and each process call advances them, so successive
    // calls walk through the sample.
    double pos[2] = { 0.0, 0.0 };
    for (int i = 0; i < n; ++i)
    {
        double a = 0.0, b = 0.0;
        l.process (a, b, pos, zone, increment, start, true);
        out.push_back (a);
        if (right != nullptr)
            right->push_back (b);
    }
    return out;
}

// Smallest lag over which the signal repeats exactly (a looped sample's steady part), 0 if none.
int exactPeriod (const std::vector<double>& x, int maxLag)
{
    // Tries lags from 1 upward and returns the first one at which every pair x[i], x[i + lag]
    // agrees within 1e-6; for example a, b, c, a, b, c gives 3.
    for (int lag = 1; lag <= maxLag && lag < (int) x.size(); ++lag)
    {
        bool repeats = true;
        for (size_t i = 0; i + (size_t) lag < x.size() && repeats; ++i)
            repeats = std::abs (x[i + (size_t) lag] - x[i]) < 1.0e-6;
        if (repeats)
            return lag;
    }
    return 0;
}

// Upward zero crossings per second.
double crossingRate (const std::vector<double>& x, double sampleRate)
{
    // Counts steps from a negative value to a non-negative one and remembers the first and the
    // last crossing.
    int first = -1, last = -1, count = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0 && x[i] >= 0.0)
        {
            if (first < 0) first = (int) i;
            last = (int) i;
            ++count;
        }
    // The rate uses the count - 1 intervals between the first and last crossing; for example
    // crossings every 100 samples at 44.1 kHz give 441. Fewer than two crossings give 0.
    return count > 1 ? (count - 1) * sampleRate / (last - first) : 0.0;
}
} // namespace

TEST (SFLoader, MonoZoneIsNormalisedLoopedAndPitched)
{
    SFLoader l;
    ASSERT_TRUE (load (l, monoWriter()));
    ASSERT_EQ (l.getNumZones(), 1);
    const auto& z = l.getZone (0);
    EXPECT_EQ (z.rootKey, 69);
    // Ten cycles of 100 points give 1000 points.
    EXPECT_EQ (z.channel[0].length, 1000);
    EXPECT_EQ (z.channel[0].loopStart, 100);
    EXPECT_EQ (z.channel[0].loopEnd, 1000);
    EXPECT_EQ (z.channel[1].points, z.channel[0].points); // mono fills both channels
    float peak = 0.0f;
    for (float p : z.channel[0].points)
        peak = std::max (peak, std::abs (p));
    // The sample was written at half scale, so a peak of 1 shows the loader normalised it.
    EXPECT_NEAR (peak, 1.0f, 1.0e-6f);
    EXPECT_TRUE (l.isLooping());

    // Looping keeps the tone going long past the sample's 1000 points, at 441 Hz per unit increment.
    l.gain = 1.0;
    const auto x = render (l, 0, 1.0, 44100);
    EXPECT_NEAR (crossingRate (x, 44100.0), 441.0, 1.0);
    // The last 1000 of 44100 rendered samples still reach the full peak, so playback kept looping.
    EXPECT_NEAR (*std::max_element (x.end() - 1000, x.end()), 1.0, 1.0e-3);
    EXPECT_NEAR (crossingRate (render (l, 0, 2.0, 44100), 44100.0), 882.0, 2.0);
}

TEST (SFLoader, InterpolationModes)
{
    SF2Writer w;
    SF2Writer::Sample s;
    s.points = { 0, 16384, 32767, 16384, 0, -16384, -32767, -16384 };
    s.loopEnd = 8;
    w.addSample (s);
    w.zones.push_back ({ 0, -1 });
    SFLoader l;
    ASSERT_TRUE (load (l, w));
    l.gain = 1.0;
    const auto& pts = l.getZone (0).channel[0].points;

    // Sets both channel positions to the same place and reads one sample with increment 1 in the
    // given mode.
    auto readAt = [&] (int mode, double position, bool allowLinear)
    {
        l.interpolation = mode;
        double pos[2] = { position, position };
        double a = 0.0, b = 0.0;
        l.process (a, b, pos, 0, 1.0, 0.0f, allowLinear);
        return a;
    };
    // Mode 0 takes the point at the floor of the position: 1.75 reads point 1.
    EXPECT_DOUBLE_EQ (readAt (0, 1.75, true), pts[1]);
    // Linear mode at 1.25 moves a quarter of the way from point 1 to point 2.
    EXPECT_NEAR (readAt (1, 1.25, true), pts[1] + 0.25 * (pts[2] - pts[1]), 1.0e-6);
    // Cubic through points 1..4 around floor(pos) + 1 and + 2 (t = 0 gives point 2).
    EXPECT_NEAR (readAt (2, 1.0 + 1.0e-12, true), pts[2], 1.0e-6);
    EXPECT_NEAR (readAt (1, 1.0 + 1.0e-12, false), pts[2], 1.0e-6); // linear not allowed: cubic
    // The cubic read in process must agree with hiInterpChannel at the same position.
    EXPECT_NEAR (readAt (2, 1.5, true), l.hiInterpChannel (l.getZone (0), 0, 1.5), 1.0e-9);
}

TEST (SFLoader, LinkedStereoMakesOneZoneWithTwoChannels)
{
    SF2Writer w;
    // The right sample is inverted and at half the left's amplitude; once normalised, both peak at
    // 1, so right should equal minus left.
    const int left = w.addSample (sineSample (4, 0.5, 60));
    const int right = w.addSample (sineSample (4, 0.25, 60, -1.0));
    w.zones.push_back ({ left, right });
    SFLoader l;
    ASSERT_TRUE (load (l, w));
    ASSERT_EQ (l.getNumZones(), 1);
    l.gain = 1.0;
    std::vector<double> r;
    const auto x = render (l, 0, 1.0, 400, 0.0f, &r);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (r[i], -x[i], 1.0e-4) << i; // each channel normalised on its own
}

TEST (SFLoader, ZoneChoiceByKeyAndVelocity)
{
    SF2Writer w;
    for (int i = 0; i < 4; ++i)
        w.addSample (constantSample ((int16_t) (1000 * (i + 1))));
    // Keys 0..59 are split by velocity at 63/64, and keys 60..100 go to one zone.
    w.zones.push_back ({ 0, -1, 0, 59, 0, 63 });
    w.zones.push_back ({ 1, -1, 0, 59, 64, 127 });
    w.zones.push_back ({ 2, -1, 60, 100 });
    SF2Writer::Zone any { 3, -1, 101, 110 };
    any.writeVelocityRange = false; // bounds 0/0: any velocity
    w.zones.push_back (any);
    SFLoader l;
    ASSERT_TRUE (load (l, w));
    ASSERT_EQ (l.getNumZones(), 4);

    struct Case { int key, velocity, zone; };
    // The bounds are inclusive (key 59 at velocity 64 picks zone 1). Keys no zone covers, such as
    // 111 and 127, are expected to fall back to zone 0.
    const Case cases[] = { { 30, 10, 0 }, { 30, 100, 1 }, { 59, 64, 1 }, { 80, 5, 2 }, { 105, 1, 3 }, { 105, 127, 3 },
                           { 127, 127, 0 }, { 111, 50, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (l.findZone (c.key, c.velocity), c.zone) << c.key << "/" << c.velocity;

    // Without any ranges a zone covers the whole keyboard at any velocity.
    SF2Writer bare;
    bare.addSample (constantSample (500));
    SF2Writer::Zone z { 0 };
    z.writeKeyRange = z.writeVelocityRange = false;
    bare.zones.push_back (z);
    // Loading again into the same loader must replace the earlier zones.
    ASSERT_TRUE (load (l, bare));
    EXPECT_EQ (l.getZone (0).lowKey, 0);
    EXPECT_EQ (l.getZone (0).highKey, 127);
    // A high velocity of 0 is the "any velocity" bound, as for the zone without a velocity range
    // above.
    EXPECT_EQ (l.getZone (0).highVelocity, 0.0f);
}

// A sample named "EOS" (a source SoundFont may have one) must not end the written sample list.
TEST (SFLoader, ASampleNamedEosKeepsTheZonesAfterIt)
{
    SF2Writer w;
    for (int i = 0; i < 3; ++i)
    {
        auto s = constantSample ((int16_t) (1000 * (i + 1)));
        s.name = i == 0 ? "EOS" : "S";
        w.addSample (s);
        // The zones cover keys 0..39, 40..79 and 80..119, so all three must survive the first
        // sample's name.
        w.zones.push_back ({ i, -1, 40 * i, 40 * i + 39 });
    }
    SFLoader l;
    ASSERT_TRUE (load (l, w));
    EXPECT_EQ (l.getNumZones(), 3);
}

TEST (SFLoader, PrefixedFileLoadsTheSame)
{
    SFLoader plain, prefixed;
    ASSERT_TRUE (load (plain, monoWriter(), false));
    // The prefixed form must give exactly the same normalised points as the plain one.
    ASSERT_TRUE (load (prefixed, monoWriter(), true));
    ASSERT_EQ (prefixed.getNumZones(), plain.getNumZones());
    EXPECT_EQ (prefixed.getZone (0).channel[0].points, plain.getZone (0).channel[0].points);
}

TEST (SFLoader, StartParameterAndUnloopedEnd)
{
    auto w = monoWriter();
    // Sample mode 0 turns the loop off.
    w.zones[0].sampleModes = 0;
    SFLoader l;
    ASSERT_TRUE (load (l, w));
    EXPECT_FALSE (l.isLooping());
    l.gain = 1.0;
    const auto& pts = l.getZone (0).channel[0].points;

    l.interpolation = 0;
    // Start 0.5 of a 1000-point sample begins reading at point 500, so output index 499 is the
    // last point.
    const auto x = render (l, 0, 1.0, 1200, 0.5f);
    EXPECT_DOUBLE_EQ (x[0], pts[500]); // starts in the middle
    EXPECT_DOUBLE_EQ (x[499], pts[999]);
    EXPECT_EQ (x[500], 0.0); // past the end without a loop: silence
    EXPECT_EQ (x[1199], 0.0);
}

// The block form must match the per-sample one exactly, across loop wraps, the unlooped end and
// the start parameter; a mono zone asked to may leave its right side to the caller.
TEST (SFLoader, ProcessBlockEqualsPerSampleProcess)
{
    SF2Writer stereo;
    // The channels differ in length (400 and 300 points), sign and amplitude, so their loop wraps
    // fall at different output samples.
    stereo.zones.push_back ({ stereo.addSample (sineSample (4, 0.5, 60)), stereo.addSample (sineSample (3, 0.25, 60, -1.0)) });
    struct Case
    {
        bool mono, looping;
        int interpolation;
        double increment;
        float start;
    };
    // Increments run from 1e-7 (barely moving) to 150.3 (many points per step, wrapping the
    // 900-point mono loop every few samples), with and without a loop, a start offset, and every
    // interpolation mode.
    const Case cases[] = {
        { true, true, 1, 0.37, 0.0f },  { true, true, 1, 2.71, 0.3f },  { true, false, 1, 0.9, 0.2f },
        { true, true, 1, 1.0e-7, 0.0f }, { true, true, 1, 150.3, 0.0f }, { true, true, 0, 0.37, 0.0f },
        { true, true, 2, 1.3, 0.1f },   { false, true, 1, 0.37, 0.0f }, { false, false, 1, 1.7, 0.5f },
        { false, true, 2, 0.8, 0.0f },
    };
    for (const auto& c : cases)
        for (bool mayLeaveRight : { false, true })
        {
            auto w = c.mono ? monoWriter() : stereo;
            w.zones[0].sampleModes = c.looping ? 1 : 0;
            SFLoader l;
            ASSERT_TRUE (load (l, w));
            l.interpolation = c.interpolation;
            l.gain = 0.7;

            constexpr int kTotal = 2600;
            std::vector<double> expectedL, expectedR;
            double pos[2] = { 0.0, 0.0 };
            for (int i = 0; i < kTotal; ++i)
            {
                double a = 0.0, b = 0.0;
                l.process (a, b, pos, 0, c.increment, c.start, true);
                expectedL.push_back (a);
                expectedR.push_back (b);
            }

            double blockPos[2] = { 0.0, 0.0 };
            // Uneven block sizes, including 1 and the full 500-sample buffer, put block edges at
            // varied places relative to the loop wraps.
            const int sizes[] = { 64, 13, 1, 64, 500, 7 };
            for (int done = 0, k = 0; done < kTotal; done += sizes[k % 6], ++k)
            {
                const int n = std::min (sizes[k % 6], kTotal - done);
                double left[500], right[500];
                const bool leftOnly = l.processBlock (left, right, blockPos, 0, c.increment, c.start, true, n, mayLeaveRight);
                // Only a mono zone may leave its right side to the caller, and only when the
                // caller allows it.
                ASSERT_EQ (leftOnly, mayLeaveRight && c.mono);
                for (int i = 0; i < n; ++i)
                {
                    const auto at = (size_t) (done + i);
                    ASSERT_EQ (left[i], expectedL[at]) << "case " << (&c - cases) << " at " << at;
                    // When the right side is left out, the left output stands in for it; in a mono
                    // zone the per-sample right equals the left.
                    ASSERT_EQ (leftOnly ? left[i] : right[i], expectedR[at]) << "case " << (&c - cases) << " at " << at;
                }
            }
            // After all blocks both positions must end exactly where the per-sample run left them.
            EXPECT_EQ (blockPos[0], pos[0]);
            EXPECT_EQ (blockPos[1], pos[1]);
        }
}

TEST (SFLoader, EveryTruncationAndGarbageLoadsSafely)
{
    auto w = monoWriter();
    w.addSample (sineSample (2, 0.3, 60));
    w.zones.push_back ({ 1, -1, 0, 127, 0, 127 });
    const auto block = w.write (true);
    SFLoader l;
    // Every prefix length of the file, from empty to whole, is loaded, then played for eight
    // samples with zone 5 (past the two real zones), a large increment and a late start; the
    // output must stay finite.
    for (size_t n = 0; n <= block.getSize(); ++n)
    {
        l.loadFromMemory (block.getData(), n);
        double pos[2] = { 0.0, 0.0 }, a = 0.0, b = 0.0;
        for (int i = 0; i < 8; ++i)
            l.process (a, b, pos, 5, 3.7, 0.9f, true);
        ASSERT_TRUE (std::isfinite (a) && std::isfinite (b)) << n;
    }
    // Only the last iteration loads the whole file, and it yields both zones.
    EXPECT_EQ (l.getNumZones(), 2);

    // Random bytes behind a valid header, and huge declared sizes and counts.
    juce::Random r (7);
    // A fixed seed makes the 200 corrupted files the same on every run.
    for (int trial = 0; trial < 200; ++trial)
    {
        juce::MemoryBlock junk (block);
        auto* d = static_cast<juce::uint8*> (junk.getData());
        for (int k = 0; k < 20; ++k)
            d[8 + r.nextInt ((int) junk.getSize() - 8)] = (juce::uint8) r.nextInt (256);
        if (trial % 2 == 0)
            d[8 + 4 + r.nextInt (4)] = 0xff; // RIFF size
        l.loadFromMemory (junk.getData(), junk.getSize());
        double pos[2] = { 0.0, 0.0 }, a = 0.0, b = 0.0;
        for (int i = 0; i < 8; ++i)
            l.process (a, b, pos, trial, 1.5, 0.3f, trial % 3 == 0);
    }

    EXPECT_FALSE (l.Load ("/no/such/file.sf2"));
    // A failed file load leaves the loader unloaded, even though earlier memory loads succeeded.
    EXPECT_FALSE (l.isLoaded());
}

//==============================================================================
using SFLoaderProcessor = AppDirFixture;

TEST_F (SFLoaderProcessor, CalcCentAndInstrumentSourceFromTheDataDirectory)
{
    const auto data = root.getChildFile ("data");
    const auto file = data.getChildFile ("instruments/Keys/Tine.zi2");
    file.getParentDirectory().createDirectory();
    // The mono test file is written with a prefix into the instrument folder the processor
    // searches once pointed at this data directory.
    ASSERT_TRUE (monoWriter().writeTo (file, true));
    pointDataDirTo (data);

    ZorvaneV2AudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    p.oscWaveNames[1] = "Tine.zi2";
    p.applyOscillatorSource (1);
    // Applying source 1 is expected to load the named file into the sampler of oscillators[3].
    auto& player = p.oscillators[3].sampler;
    ASSERT_TRUE (player.isLoaded());

    int zone = -2;
    // At the zone's root key with no offsets the ratio is 1, and the chosen zone is reported
    // through the pointer.
    EXPECT_NEAR (p.calcCent (69, 3, -1, 0.0, 0, 0.0, &zone), 1.0, 1.0e-9);
    EXPECT_EQ (zone, 0);
    // Frequencies come from the shared single-precision pitch table.
    EXPECT_NEAR (p.calcCent (69, 3, 0, 0.0, 0, 12.0), PitchTable::freq (81.0) / PitchTable::freq (69.0), 1.0e-9);
    // Twelve semitones up is close to a ratio of 2, and matches the pitch table ratio above
    // exactly.
    EXPECT_NEAR (p.calcCent (69, 3, 0, 0.0, 0, 12.0), 2.0, 1.0e-5);
    EXPECT_NEAR (p.calcCent (40, 3, 0, 0.5, 81, 0.0), PitchTable::freq (81.5) / PitchTable::freq (69.0), 1.0e-9); // glide note wins
    // Note 0 minus 60 semitones falls below the floor, so the frequency is held at 10 Hz before it
    // is divided by the root key's frequency.
    EXPECT_NEAR (p.calcCent (0, 3, 0, 0.0, 0, -60.0), 10.0 / PitchTable::freq (69.0), 1.0e-9);   // 10 Hz floor

    p.oscWaveNames[1] = ".x";
    p.applyOscillatorSource (1);
    // An unusable name unloads the sampler instead of keeping the previous file.
    EXPECT_FALSE (player.isLoaded());
}

//==============================================================================
// The General MIDI bank shipped by Debian.
TEST (SFLoaderBank, RootKeyPlaysTheSampleAndAnOctaveUpPlaysTwiceAsFast)
{
    const juce::String path ("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (! juce::File (path).existsAsFile())
        GTEST_SKIP() << "timgm6mb-soundfont is not installed";

    SFLoader l;
    ASSERT_TRUE (l.Load (path));
    ASSERT_GT (l.getNumZones(), 50);
    l.gain = 1.0;
    l.interpolation = 1;

    int checked = 0;
    // Checks every seventh zone, stopping after five usable ones.
    for (int zi = 0; zi < l.getNumZones() && checked < 5; zi += 7)
    {
        const auto& z = l.getZone (zi);
        const auto& c = z.channel[0];
        const int loopLength = c.loopEnd - c.loopStart;
        // Short samples and short loops are skipped. The loop length must be even so the octave
        // render's period, half of it, is a whole number of samples.
        if (c.length < 4000 || loopLength < 200 || loopLength % 2 != 0)
            continue;
        ++checked;

        // Unit increment (root key at the sample's own rate): the sample point by point.
        const auto atRoot = render (l, zi, 1.0, 40000);
        // With a unit increment, linear reading lands on whole positions and reproduces the stored
        // points.
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (atRoot[(size_t) i], c.points[(size_t) i], 1.0e-6) << zi;

        // An octave up reads every second point, and its measured pitch doubles.
        const auto octave = render (l, zi, 2.0, 20000);
        for (int i = 0; i < 500; ++i)
            ASSERT_NEAR (octave[(size_t) i], c.points[(size_t) (2 * i)], 1.0e-6) << zi;
        // Past the loop start both renders repeat: the root one every loop length, the octave
        // one every half loop length, so the pitch ratio is exactly 2.
        const auto rootLoop = render (l, zi, 1.0, c.loopEnd + 3 * loopLength);
        // Two steps per point need half as many output samples to reach the loop end and cover
        // three loops.
        const auto octaveLoop = render (l, zi, 2.0, c.loopEnd / 2 + 3 * loopLength / 2);
        for (size_t i = 0; i < octaveLoop.size(); ++i)
            ASSERT_NEAR (octaveLoop[i], rootLoop[2 * i], 1.0e-6) << zi << " at " << i;
        const std::vector<double> rootPart (rootLoop.end() - 2 * loopLength, rootLoop.end());
        // The last two root loops and the last loop length of the octave render each hold two
        // periods, which exactPeriod needs to find a repeat.
        const std::vector<double> octavePart (octaveLoop.end() - loopLength, octaveLoop.end());
        const int rootPeriod = exactPeriod (rootPart, loopLength);
        const int octavePeriod = exactPeriod (octavePart, loopLength);
        ASSERT_GT (octavePeriod, 0) << zi;
        const double ratio = (double) rootPeriod / (double) octavePeriod;
        // For example a 400-point loop repeats every 400 samples at the root and every 200 an
        // octave up, a ratio of exactly 2.
        EXPECT_DOUBLE_EQ (ratio, 2.0) << zi;
    }
    EXPECT_GT (checked, 2);
}
