// The SoundFont import on small SoundFonts written with the project's own writer: shared samples,
// an unlinked stereo pair, tuning fields, gaps in the keyboard, layers; its errors; and Debian's
// FluidR3 bank, whose stereo pairs have no links and whose strings leave the top keys empty.
#include <gtest/gtest.h>

#include "engine/SF2Writer.h"
#include "engine/SFLoader.h"
#include "tools/sf2/SoundFontImport.h"
#include "tools/sf2/ZoneLayout.h"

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

    // Every key at every velocity plays its own zone (the gaps the nearest one), never the
    // player's fall-back to zone 0.
    struct Expect { int lowKey, highKey, rootKey; bool stereo; };
    const Expect expected[] = { { 0, 47, 57, false }, { 48, 57, 62, false }, { 58, 83, 72, true }, { 84, 127, 67, false } };
    for (const auto& x : expected)
        for (int key = x.lowKey; key <= x.highKey; ++key)
            for (int velocity : { 0, 1, 64, 127 })
            {
                const auto& z = e->player.getZone (e->player.findZone (key, velocity));
                ASSERT_EQ (z.rootKey, x.rootKey) << "key " << key << " velocity " << velocity;
                ASSERT_EQ (z.stereo, x.stereo) << "key " << key;
            }

    // The shared sample: two copies, each the sample unchanged.
    const auto& low = e->player.getZone (e->player.findZone (30, 100));
    const auto& high = e->player.getZone (e->player.findZone (50, 100));
    EXPECT_NE (&low, &high);
    EXPECT_EQ (low.channel[0].points, high.channel[0].points);
    EXPECT_EQ (low.channel[0].loopStart, 1000);
    EXPECT_EQ (low.channel[0].loopEnd, 2000);

    // The pair: the left sample on the left, the right (inverted) one on the right.
    const auto& pair = e->player.getZone (e->player.findZone (70, 100));
    for (int i = 0; i < 2000; i += 7)
        ASSERT_NEAR (pair.channel[1].points[(size_t) i], -pair.channel[0].points[(size_t) i], 1.0e-3) << i;

    // Tuning: 218 cents up is the root two keys down and 18 cents in the data and the rate.
    // The loop keeps a whole number of points; rate x (source points per written point) gives
    // the pitch.
    const auto& tuned = e->player.getZone (e->player.findZone (90, 100));
    const auto& c = tuned.channel[0];
    const double step = 2000.0 / (c.loopEnd - c.loopStart);
    EXPECT_NEAR (1200.0 * std::log2 (tuned.sampleRate * step / 44100.0), 18.0, 0.05);
    EXPECT_LT (r.worstPitchErrorCents, 0.05);
    // The written points are the sine read 18 cents faster (band-limited, no clicks at the
    // loop: the points before the loop end join the loop start).
    for (int i = c.loopStart - 300; i < c.loopEnd; ++i)
    {
        const double ideal = std::sin (2.0 * M_PI * i * step / kPeriod);
        ASSERT_NEAR (c.points[(size_t) i], ideal, 2.0e-3) << i;
    }
    EXPECT_NEAR (c.points[(size_t) c.loopEnd - 1] - c.points[(size_t) c.loopStart],
                 std::sin (-2.0 * M_PI * step / kPeriod), 2.0e-3);
}

TEST (SoundFontImport, LoudestLayerPlaysAndNonLoopingZonesStaySilentInALoopingInstrument)
{
    SF2Writer w;
    const int quiet = w.addSample (sine (20, 10, 0.9, 60, "quiet"));
    const int loud = w.addSample (sine (20, 10, 0.9, 60, "loud"));
    auto onceSample = sine (20, 10, 0.9, 60, "once");
    const int once = w.addSample (onceSample);
    // The first zone is 20 dB quieter than the second on the same keys: the second plays there;
    // where only the quiet one reaches (keys 70-80) it plays.
    w.zones.push_back (zone (quiet, 0, 80, { { kAttenuation, 200 } }));
    w.zones.push_back (zone (loud, 0, 69));
    auto z = zone (once, 81, 127);
    z.sampleModes = 0; // plays once
    w.zones.push_back (z);

    auto e = extract (w);
    ASSERT_TRUE (e->result.ok) << e->result.error;
    ASSERT_EQ (e->player.getNumZones(), 3);
    EXPECT_EQ (e->result.report.hiddenLayers, 0);
    auto nameAt = [&] (int key) { return e->writer.samples[(size_t) e->writer.zones[(size_t) e->player.findZone (key, 100)].left].name; };
    EXPECT_EQ (nameAt (10), "loud");
    EXPECT_EQ (nameAt (69), "loud");
    EXPECT_EQ (nameAt (75), "quiet");
    EXPECT_EQ (nameAt (100), "once");

    // The loop switch is the instrument's: the zone that should play once ends in a silent loop.
    const auto& c = e->player.getZone (e->player.findZone (100, 100)).channel[0];
    EXPECT_EQ (c.loopStart, 2000);
    for (int i = c.loopStart; i < c.loopEnd; ++i)
        EXPECT_EQ (c.points[(size_t) i], 0.0f);

    // A layer hidden on every key is left out.
    w.zones[1].highKey = 80;
    e = extract (w);
    ASSERT_TRUE (e->result.ok);
    EXPECT_EQ (e->result.report.hiddenLayers, 1);
    EXPECT_EQ (e->player.getNumZones(), 2);
}

TEST (SoundFontImport, ZoneLayoutGivesEveryNoteItsChosenZone)
{
    using sf2::LayoutSource;
    using sf2::Rect;
    struct Case
    {
        const char* what;
        std::vector<LayoutSource> sources;
        std::vector<std::tuple<int, int, int>> notes; // key, velocity, group that plays it
        int filled;
    };
    const Case cases[] = {
        { "velocity layers with a velocity gap: each velocity to the nearer layer",
          { { Rect { 0, 127, 1, 40 }, 0, 0 }, { Rect { 0, 127, 61, 127 }, 1, 1 } },
          { { 60, 1, 0 }, { 60, 50, 0 }, { 60, 51, 1 }, { 60, 127, 1 } }, 128 * 20 },
        { "a louder zone inside a quieter one: the quieter one's rectangle comes second",
          { { Rect { 0, 127, 1, 127 }, 0, 1 }, { Rect { 30, 40, 100, 127 }, 1, 0 } },
          { { 35, 110, 1 }, { 35, 99, 0 }, { 41, 110, 0 }, { 0, 1, 0 } }, 0 },
        { "two groups taking turns along the keyboard: cut into exact rectangles",
          { { Rect { 0, 10, 1, 127 }, 0, 0 }, { Rect { 11, 20, 1, 127 }, 1, 1 }, { Rect { 21, 30, 1, 127 }, 0, 2 },
            { Rect { 31, 127, 1, 127 }, 1, 3 } },
          { { 5, 64, 0 }, { 15, 64, 1 }, { 25, 64, 0 }, { 100, 64, 1 } }, 0 },
        { "keys below and above every zone go to the nearest key's zone",
          { { Rect { 40, 59, 1, 127 }, 0, 0 }, { Rect { 60, 80, 1, 127 }, 1, 1 } },
          { { 0, 64, 0 }, { 39, 1, 0 }, { 81, 127, 1 }, { 127, 64, 1 } }, (40 + 47) * 127 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto layout = sf2::layOutZones (c.sources);
        EXPECT_EQ (layout.mismatches, 0);
        EXPECT_EQ (layout.filledCells, c.filled);
        for (const auto& [key, velocity, group] : c.notes)
        {
            int playing = -1;
            for (const auto& z : layout.zones)
                if (z.rect.contains (key, velocity))
                {
                    playing = z.group;
                    break;
                }
            EXPECT_EQ (playing, group) << "key " << key << " velocity " << velocity;
        }
    }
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

    // The strings end at key 100; keys above play the top zone, not zone 0 raised.
    SF2Writer strings;
    const auto s = file.extract (0, 48, strings);
    ASSERT_TRUE (s.ok) << s.error;
    const auto block = strings.write (true);
    SFLoader player;
    ASSERT_TRUE (player.loadFromMemory (block.getData(), block.getSize()));
    for (int key = 101; key <= 108; ++key)
        EXPECT_EQ (player.getZone (player.findZone (key, 100)).rootKey, player.getZone (player.findZone (100, 100)).rootKey) << key;
}
