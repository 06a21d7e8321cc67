// The SoundFont import on small SoundFonts written with the project's own writer: shared samples,
// an unlinked stereo pair, tuning fields, gaps in the keyboard, layers and their voicing; its
// errors; and Debian's FluidR3 bank, whose stereo pairs have no links and whose strings leave the
// top keys empty.
#include <gtest/gtest.h>

#include "engine/SF2Writer.h"
#include "engine/SFLoader.h"
#include "tools/sf2/SoundFontImport.h"

#include <cmath>

using namespace quenrith;

namespace
{
constexpr int kPeriod = 100; // points per cycle of the test sines

// Generator operators.
constexpr int kPan = 17, kAttenuation = 48, kCoarseTune = 51, kFineTune = 52, kRootOverride = 58;

SF2Writer::Sample sine (int cycles, int loopCycles, double amplitude, int rootKey, juce::String name)
{
    SF2Writer::Sample s;
    for (int i = 0; i < cycles * kPeriod; ++i)
        s.points.push_back ((int16_t) std::lround (amplitude * 32767.0 * std::sin (2.0 * M_PI * i / kPeriod)));
    s.rootKey = rootKey;
    s.loopStart = (cycles - loopCycles) * kPeriod;
    s.loopEnd = cycles * kPeriod;
    s.name = name;
    return s;
}

SF2Writer::Zone zone (int sample, int lowKey, int highKey, std::vector<std::pair<int, int>> generators = {})
{
    SF2Writer::Zone z;
    z.left = sample;
    z.lowKey = lowKey;
    z.highKey = highKey;
    z.generators = std::move (generators);
    return z;
}

// The zones the player sounds for a note, in its order.
std::vector<int> layersOf (const SFLoader& player, int key, int velocity)
{
    int zones[SampleLayers::kMaxLayers];
    const int n = player.instrument()->findLayers (key, velocity, zones, SampleLayers::kMaxLayers);
    return std::vector<int> (zones, zones + n);
}

struct Extracted
{
    sf2::ExtractResult result;
    SF2Writer writer;
    SFLoader player;
};

std::unique_ptr<Extracted> extract (const SF2Writer& source, int bank = 0, int program = 0,
                                    int64_t maxPoints = sf2::SoundFontFile::kMaxPoints)
{
    auto e = std::make_unique<Extracted>();
    const auto bytes = source.write();
    sf2::SoundFontFile file;
    if (! file.loadFromMemory (bytes.getData(), bytes.getSize(), e->result.error))
        return e;
    e->result = file.extract (bank, program, e->writer, maxPoints);
    if (e->result.ok)
    {
        const auto out = e->writer.write (true);
        EXPECT_TRUE (e->player.loadFromMemory (out.getData(), out.getSize()));
    }
    return e;
}

// Keys 0-47 and 48-55 share sample "shared" with different root keys; keys 56-59 have no zone;
// 60-83 are a stereo pair without a link (two mono samples panned apart); 84-100 are tuned up
// 2 semitones and 18 cents (coarse +2, fine +30, the sample's correction -12); 101-127 are empty.
SF2Writer handBuilt()
{
    SF2Writer w;
    w.instrumentName = "Hand Built";
    w.bank = 1;
    w.program = 5;
    const int shared = w.addSample (sine (20, 10, 0.5, 69, "shared"));
    const int left = w.addSample (sine (20, 10, 0.5, 72, "left"));
    const int right = w.addSample (sine (20, 10, -0.25, 72, "right"));
    auto tunedSample = sine (40, 20, 0.5, 69, "tuned");
    tunedSample.pitchCorrection = -12;
    const int tuned = w.addSample (tunedSample);

    w.zones.push_back (zone (shared, 0, 47, { { kRootOverride, 57 } }));
    w.zones.push_back (zone (shared, 48, 55, { { kRootOverride, 62 } }));
    w.zones.push_back (zone (left, 60, 83, { { kPan, -500 } }));
    w.zones.push_back (zone (right, 60, 83, { { kPan, 500 } }));
    w.zones.push_back (zone (tuned, 84, 100, { { kCoarseTune, 2 }, { kFineTune, 30 } }));
    return w;
}
} // namespace

TEST (SoundFontImport, SharedSampleUnlinkedPairTuningAndGaps)
{
    auto e = extract (handBuilt(), 1, 5);
    ASSERT_TRUE (e->result.ok) << e->result.error;
    const auto& r = e->result.report;
    EXPECT_EQ (r.presetName, "Hand Built");
    EXPECT_EQ (r.sourceZones, 5);
    EXPECT_EQ (r.stereoByPan, 1);
    EXPECT_EQ (r.outputZones, 4);
    ASSERT_EQ (e->player.getNumZones(), 4);
    EXPECT_TRUE (e->player.isLooping());

    // Every key at every velocity plays its own zone (the gaps the nearest key's), never the
    // player's fall-back to zone 0.
    ASSERT_TRUE (e->player.instrument()->layered);
    struct Expect { int lowKey, highKey, rootKey; bool stereo; };
    const Expect expected[] = { { 0, 47, 57, false }, { 48, 57, 62, false }, { 58, 83, 72, true }, { 84, 127, 67, false } };
    for (const auto& x : expected)
        for (int key = x.lowKey; key <= x.highKey; ++key)
            for (int velocity : { 0, 1, 64, 127 })
            {
                const auto zones = layersOf (e->player, key, velocity);
                ASSERT_EQ (zones.size(), 1u) << "key " << key << " velocity " << velocity;
                const auto& z = e->player.getZone (zones[0]);
                ASSERT_EQ (z.rootKey, x.rootKey) << "key " << key << " velocity " << velocity;
                ASSERT_EQ (z.stereo, x.stereo) << "key " << key;
            }
    EXPECT_GT (r.filledCells, 0);

    // The shared sample: two copies, each the sample unchanged.
    const auto& low = e->player.getZone (e->player.findZone (30, 100));
    const auto& high = e->player.getZone (e->player.findZone (50, 100));
    EXPECT_NE (&low, &high);
    EXPECT_EQ (low.channel[0].points, high.channel[0].points);
    EXPECT_EQ (low.channel[0].loopStart, 1000);
    EXPECT_EQ (low.channel[0].loopEnd, 2000);

    // The pair: the left sample on the left, the right one (inverted, half as loud: the zones
    // keep their levels against each other) on the right.
    const auto& pair = e->player.getZone (e->player.findZone (70, 100));
    for (int i = 0; i < 2000; i += 7)
        ASSERT_NEAR (pair.channel[1].points[(size_t) i], -0.5 * pair.channel[0].points[(size_t) i], 1.0e-3) << i;

    // Tuning: 218 cents up is the root two keys down and 18 cents in the data and the rate.
    // The loop keeps a whole number of points; rate x (source points per written point) gives
    // the pitch.
    const auto& tuned = e->player.getZone (e->player.findZone (90, 100));
    const auto& c = tuned.channel[0];
    const double step = 2000.0 / (c.loopEnd - c.loopStart);
    EXPECT_NEAR (1200.0 * std::log2 (tuned.sampleRate * step / 44100.0), 18.0, 0.05);
    EXPECT_LT (r.worstPitchErrorCents, 0.05);
    // The written points are the sine (amplitude 0.5, kept) read 18 cents faster (band-limited,
    // no clicks at the loop: the points before the loop end join the loop start).
    for (int i = c.loopStart - 300; i < c.loopEnd; ++i)
    {
        const double ideal = 0.5 * std::sin (2.0 * M_PI * i * step / kPeriod);
        ASSERT_NEAR (c.points[(size_t) i], ideal, 1.0e-3) << i;
    }
    EXPECT_NEAR (c.points[(size_t) c.loopEnd - 1] - c.points[(size_t) c.loopStart],
                 0.5 * std::sin (-2.0 * M_PI * step / kPeriod), 1.0e-3);
}

TEST (SoundFontImport, EveryLayerPlaysWithItsVoicingAndNonLoopingZonesStaySilentInALoopingInstrument)
{
    SF2Writer w;
    const int quiet = w.addSample (sine (20, 10, 0.9, 60, "quiet"));
    const int loud = w.addSample (sine (20, 10, 0.9, 60, "loud"));
    auto onceSample = sine (20, 10, 0.9, 60, "once");
    const int once = w.addSample (onceSample);
    // The first zone is 20 dB quieter, filtered and slow to start, on keys 0-80; the second
    // sounds with it on 0-69. The preset's generators add to the instrument's.
    constexpr int kFilterFc = 8, kAttackVolEnv = 34, kSustainVolEnv = 37, kVibLfoToPitch = 6, kExclusiveClass = 57;
    w.zones.push_back (zone (quiet, 0, 80, { { kAttenuation, 200 }, { kFilterFc, 9000 }, { kAttackVolEnv, 0 },
                                            { kPan, -250 }, { kExclusiveClass, 3 } }));
    w.zones.push_back (zone (loud, 0, 69, { { kSustainVolEnv, 60 } }));
    auto z = zone (once, 81, 127);
    z.sampleModes = 0; // plays once
    w.zones.push_back (z);
    w.presetGenerators = { { kVibLfoToPitch, 30 }, { kAttenuation, 10 } };

    auto e = extract (w);
    ASSERT_TRUE (e->result.ok) << e->result.error;
    ASSERT_EQ (e->player.getNumZones(), 3);
    EXPECT_EQ (e->result.report.layers, 2);
    auto namesAt = [&] (int key)
    {
        juce::StringArray names;
        for (int index : layersOf (e->player, key, 100))
            names.add (e->writer.samples[(size_t) e->writer.zones[(size_t) index].left].name);
        return names.joinIntoString (",");
    };
    EXPECT_EQ (namesAt (10), "loud,quiet");
    EXPECT_EQ (namesAt (69), "loud,quiet");
    EXPECT_EQ (namesAt (75), "quiet");
    EXPECT_EQ (namesAt (100), "once");

    const auto& q = e->player.getZone (layersOf (e->player, 75, 100)[0]).voicing;
    ASSERT_TRUE (q.present);
    EXPECT_EQ (q.attenuation, 210.0);
    EXPECT_EQ (q.filterCents, 9000.0);
    EXPECT_NEAR (q.volume.attack, 1.0, 1.0e-9);
    EXPECT_EQ (q.pan, -0.25);
    EXPECT_EQ (q.vibLfoToPitch, 30.0);
    EXPECT_EQ (q.exclusiveClass, 3);
    const auto& l = e->player.getZone (layersOf (e->player, 10, 100)[0]).voicing;
    EXPECT_EQ (l.volume.sustain, 60.0);
    EXPECT_EQ (l.filterCents, 13500.0); // unset: the default
    EXPECT_EQ (l.volume.attack, 0.0);

    // The loop switch is the instrument's: the zone that should play once ends in a silent loop.
    const auto& c = e->player.getZone (layersOf (e->player, 100, 100)[0]).channel[0];
    EXPECT_EQ (c.loopStart, 2000);
    for (int i = c.loopStart; i < c.loopEnd; ++i)
        EXPECT_EQ (c.points[(size_t) i], 0.0f);
}

TEST (SoundFontImport, ErrorsSayWhatIsWrong)
{
    sf2::SoundFontFile file;
    juce::String error;
    const char junk[] = "RIFF\x10\0\0\0WAVEfmt ";
    EXPECT_FALSE (file.loadFromMemory (junk, sizeof (junk), error));
    EXPECT_TRUE (error.contains ("not a SoundFont 2 file")) << error;
    EXPECT_FALSE (file.loadFromMemory ("", 0, error));

    // Cut short before the preset tables.
    const auto whole = handBuilt().write();
    EXPECT_FALSE (file.loadFromMemory (whole.getData(), whole.getSize() / 2, error));
    EXPECT_TRUE (error.contains ("not a complete SoundFont 2 file")) << error;

    auto e = extract (handBuilt(), 0, 0);
    EXPECT_FALSE (e->result.ok);
    EXPECT_TRUE (e->result.error.contains ("no preset 0:0")) << e->result.error;

    e = extract (handBuilt(), 1, 5, 5000);
    EXPECT_FALSE (e->result.ok);
    EXPECT_TRUE (e->result.error.contains ("more than the 5000")) << e->result.error;
    EXPECT_TRUE (e->writer.samples.empty());

    auto compressed = handBuilt();
    compressed.samples[0].type = 1 | 0x10;
    e = extract (compressed, 1, 5);
    EXPECT_FALSE (e->result.ok);
    EXPECT_TRUE (e->result.error.contains ("compressed")) << e->result.error;
}

TEST (SoundFontImport, TuningTooFarToFoldIntoTheSampleIsRefusedNamingTheZone)
{
    // Tunings a crafted file can give (the generators are 16-bit) made the resampling step 0 or
    // infinite, and the written length or loop start with it. Ten octaves away still imports.
    struct Case { int coarse, fine; bool loops, accepted; };
    const Case cases[] = { { 32767, 0, true, false }, { -32768, 0, true, false }, { 32767, 0, false, false },
                           { 0, -32768, false, false }, { -120, -99, true, true }, { 120, 99, false, true } };
    for (const auto& c : cases)
    {
        SF2Writer w;
        const int s = w.addSample (sine (20, 10, 0.5, 69, "far"));
        auto z = zone (s, 0, 127, { { kCoarseTune, c.coarse }, { kFineTune, c.fine } });
        z.sampleModes = c.loops ? 1 : 0;
        w.zones.push_back (z);
        const auto e = extract (w);
        EXPECT_EQ (e->result.ok, c.accepted) << "coarse " << c.coarse << " fine " << c.fine << ": " << e->result.error;
        if (! c.accepted)
        {
            EXPECT_TRUE (e->result.error.contains ("sample \"far\" (keys 0-127)")) << e->result.error;
            EXPECT_TRUE (e->result.error.contains ("more than 10 octaves")) << e->result.error;
            EXPECT_TRUE (e->writer.samples.empty());
        }
    }

    // The inputs the fuzzer found: one's only preset (bank 252, program 65535) is no longer
    // listed, so neither extracted; the other's is refused with the error above.
    auto load = [] (const char* name, sf2::SoundFontFile& file)
    {
        juce::String error;
        EXPECT_TRUE (file.load (juce::File (QUENRITH_FUZZ_REGRESSIONS_DIR).getChildFile ("sf2import").getChildFile (name), error)) << error;
    };
    sf2::SoundFontFile length, loopStart;
    load ("sf2import-inf-length.sf2", length);
    int leftOut = 0;
    EXPECT_TRUE (length.presets (&leftOut).empty());
    EXPECT_EQ (leftOut, 1);
    load ("sf2import-inf-loop-start.sf2", loopStart);
    const auto presets = loopStart.presets();
    ASSERT_EQ (presets.size(), 1u);
    SF2Writer out;
    const auto result = loopStart.extract (presets[0].bank, presets[0].program, out);
    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (result.error.contains ("more than 10 octaves")) << result.error;
}

TEST (SoundFontImport, ListsOnlyPresetsItCanExtract)
{
    struct Case { int bank, program; bool selectable; };
    for (const auto& c : { Case { 252, 65535, false }, Case { 16384, 0, false }, Case { 16383, 127, true } })
    {
        auto w = handBuilt();
        w.bank = c.bank;
        w.program = c.program;
        const auto bytes = w.write();
        sf2::SoundFontFile file;
        juce::String error;
        ASSERT_TRUE (file.loadFromMemory (bytes.getData(), bytes.getSize(), error)) << error;
        int leftOut = -1;
        EXPECT_EQ (file.presets (&leftOut).size(), c.selectable ? 1u : 0u) << c.bank << ":" << c.program;
        EXPECT_EQ (leftOut, c.selectable ? 0 : 1);
        EXPECT_EQ (extract (w, c.bank, c.program)->result.ok, c.selectable) << c.bank << ":" << c.program;
    }
}

TEST (SoundFontImport, WritingReplacesTheTargetOnlyWhenComplete)
{
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("Hand Built.zi2");
    ASSERT_TRUE (target.replaceWithText ("old"));

    const auto source = folder.getChildFile ("hand.sf2");
    ASSERT_TRUE (handBuilt().writeTo (source));
    auto r = sf2::extractToFile (source, 9, 9, target);
    EXPECT_FALSE (r.ok);
    EXPECT_TRUE (r.error.startsWith ("hand.sf2 has no preset 9:9")) << r.error;
    EXPECT_EQ (target.loadFileAsString(), "old");

    r = sf2::extractToFile (source, 1, 5, target);
    ASSERT_TRUE (r.ok) << r.error;
    SFLoader player;
    EXPECT_TRUE (player.Load (target.getFullPathName()));
    EXPECT_EQ (player.getNumZones(), 4);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2); // no temporary file left

    r = sf2::extractToFile (source, 1, 5, folder.getChildFile ("missing/x.zi2"));
    EXPECT_FALSE (r.ok);
    EXPECT_TRUE (r.error.contains ("no such folder")) << r.error;
    folder.deleteRecursively();
}

//==============================================================================
TEST (SoundFontImport, FluidR3StereoPairsWithoutLinksAndStringsTopKeys)
{
    const juce::File bank ("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    ASSERT_TRUE (bank.existsAsFile()) << "fluid-soundfont-gm is missing: run scripts/deps.sh";
    sf2::SoundFontFile file;
    juce::String error;
    ASSERT_TRUE (file.load (bank, error)) << error;

    SF2Writer piano;
    const auto p = file.extract (0, 0, piano);
    ASSERT_TRUE (p.ok) << p.error;
    EXPECT_GT (p.report.stereoByPan, 100);
    EXPECT_EQ (p.report.stereoByLink, 0);
    for (const auto& z : piano.zones)
        EXPECT_GE (z.right, 0) << "keys " << z.lowKey << "-" << z.highKey;

    // The strings end at key 100; keys above play the top key's zones, not zone 0 raised.
    SF2Writer strings;
    const auto s = file.extract (0, 48, strings);
    ASSERT_TRUE (s.ok) << s.error;
    const auto block = strings.write (true);
    SFLoader player;
    ASSERT_TRUE (player.loadFromMemory (block.getData(), block.getSize()));
    for (int key = 101; key <= 108; ++key)
        EXPECT_EQ (layersOf (player, key, 100), layersOf (player, 100, 100)) << key;
}
