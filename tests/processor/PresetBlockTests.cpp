/*
 * Round-trips the processor's preset block: putMemoryPreset writes it in scrambled form,
 * scramblePresetBlock undoes that because it is its own inverse, and memPresetLoad reads the plain
 * bytes into a second processor. The helpers build a processor with every stored field moved off
 * its default, edit bytes in place, and compute the sizes of the trailing sections so a block can
 * be cut to look shorter. The tests cover a full round trip, blocks that end early, bend-range
 * defaults for blocks without the later parameters, cut blocks and oversized counts, magic and
 * name matching, oscillator source names, host state, and the initial preset read at construction.
 */
#include "processor/PluginProcessor.h"
#include "support/AppDirFixture.h"

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace quenrith;

namespace
{
// Tests load the unscrambled bytes; getStateInformation and the init file use the scrambled form
// as putMemoryPreset returns it.
juce::MemoryBlock plainPreset (ZorvaneV2AudioProcessor& p)
{
    auto block = p.putMemoryPreset();
    ZorvaneV2AudioProcessor::scramblePresetBlock (block.getData(), block.getSize());
    return block;
}

// Replaces the first occurrence of `from` (same length as `to`) in the block.
bool replaceBytes (juce::MemoryBlock& block, const char* from, const char* to)
{
    // Only the first match is changed and false means no match; `to` must be at least as long as
    // `from`, since strlen (from) bytes are copied.
    const auto n = std::strlen (from);
    auto* d = static_cast<char*> (block.getData());
    for (size_t i = 0; i + n <= block.getSize(); ++i)
        if (std::memcmp (d + i, from, n) == 0)
        {
            std::memcpy (d + i, to, n);
            return true;
        }
    return false;
}

// The counted section of the parameters after the fixed ones, at the block's end.
size_t laterParameterBytes()
{
    // Starts with the 4-byte count, then for every parameter from kNumFixedRecords on adds its
    // UTF-8 name, the terminating zero and twelve fixed bytes.
    size_t n = 4;
    for (int i = kNumFixedRecords; i < kNumParameters; ++i)
        n += 4 + parameterTable()[(size_t) i].name.getNumBytesAsUTF8() + 1 + 4 + 4;
    return n;
}

// Bytes after the fixed parameter records in a block whose preset name is `name`.
size_t tailBytes (const juce::String& name)
{
    // Preset name with its terminating zero, the fixed-size sections, then the later parameters;
    // cutting this many bytes leaves a block that ends right after the fixed parameter records.
    return name.getNumBytesAsUTF8() + 1 + 4 * 16 + 9 * 4 + 2 * 4 + laterParameterBytes();
}

void setPlain (ZorvaneV2AudioProcessor& p, int index, float plain)
{
    // Converts through the parameter's own range and skew, so callers pass values in plain units
    // such as semitones or voices.
    p.setParameter (index, p.getParam (index)->convertTo0to1 (plain));
}

// A processor with every stored field away from its default.
void fillEverything (ZorvaneV2AudioProcessor& p)
{
    // Seeded, so every run fills the same values.
    juce::Random r (1234);
    for (int i = 0; i < kNumParameters; ++i)
        if (i != Param::KEYMDE && i != Param::VCECNT)
            p.setParameter (i, r.nextFloat());
    for (int osc = 0; osc < 4; ++osc)
    {
        // Whole-number unison modes 0, 1, 2, 0 and voice counts 4 to 7, which the load must
        // reproduce in unisonCopies.
        setPlain (p, oscParam (osc, kUniMode), (float) (osc % 3));
        setPlain (p, oscParam (osc, kUniVoices), (float) (4 + osc));
    }
    setPlain (p, Param::FILTYP, 3.0f);
    setPlain (p, Param::VCECNT, 5.0f);

    // Names for oscillators 2 to 5: a built-in wave, the custom wavetable, another built-in in
    // mixed case, and one in lower case.
    p.oscWaveNames = { "SAW", "CUSTOM WAVETABLE", "Triangle", "noise" };
    for (int slot = 0; slot < 6; ++slot)
    {
        juce::Array<float> w;
        for (int i = 0; i < 2048; ++i)
            w.add (std::sin (0.01f * (float) (i * (slot + 1))));
        // Six 2048-sample sines of rising frequency fill the wave slots 10010 to 10015.
        p.setWaveSamples (10010 + slot, w);
    }
    p.effectOrder = { 5, 4, 3, 2, 1, 0 };
    auto steps = p.arp.getSteps();
    for (int s = 0; s < 32; ++s)
    {
        auto& step = steps[(size_t) s];
        step.octave = s % 3 - 1;
        step.semitone = s % 12;
        // Velocity is s * 3 out of 127 so it survives storage as a whole number of 127ths.
        step.velocity = (float) (s * 3) / 127.0f;
        step.gate = (float) s / 100.0f;
        step.stepOn = s % 2 == 0;
    }
    p.arp.setSteps (steps);
    juce::Array<arp_note> clip;
    for (int e = 0; e < 3; ++e)
    {
        arp_note n;
        // The middle clip note is not playing, so the flag is checked both ways.
        n.playing = e != 1;
        n.note = 60 + e;
        n.position = 480 * e;
        n.ticksPerQuarter = 960;
        n.velocity = 100.0f / 127.0f;
        clip.add (n);
    }
    p.arp.setClip (clip);
    p.presetName = "Every Field";
    p.oscPage = 2;
    p.oscSubPage = { 1, 2, 0, 1 };
    p.envPage = 1;
    p.lfoPage = 1;
    p.bottomPage = 3;
    p.modEnvPage = 2;
    p.romQuality = 2;
    p.waveQuality = 0;
}
} // namespace

using PresetBlockTest = AppDirFixture;

TEST_F (PresetBlockTest, RoundTripReproducesEveryField)
{
    ZorvaneV2AudioProcessor source;
    fillEverything (source);
    const auto block = plainPreset (source);

    ZorvaneV2AudioProcessor dest;
    // memPresetLoad reports its loader thread and timing on stderr; the capture lets the test
    // check those three lines.
    testing::internal::CaptureStderr();
    dest.memPresetLoad (block);
    const auto log = juce::StringArray::fromLines (testing::internal::GetCapturedStderr());
    ASSERT_GE (log.size(), 3);
    EXPECT_EQ (log[0], "THREAD ALIVE");
    EXPECT_EQ (log[1], "THREAD DEAD");
    EXPECT_TRUE (log[2].endsWith ("ms - Preset Loaded")) << log[2];
    // The timing before "ms" must be digits only, with no sign or decimal point.
    EXPECT_TRUE (log[2].upToFirstOccurrenceOf ("ms", false, false).containsOnly ("0123456789"));
    EXPECT_EQ (dest.loadState.load(), ZorvaneV2AudioProcessor::Idle);

    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_FLOAT_EQ (dest.normalisedValue (i), source.normalisedValue (i)) << source.getParam (i)->getName (64);
    // The stored VCECNT of 5 rebuilds the voice set on load, not only the parameter.
    EXPECT_EQ (dest.synth.getNumVoices(), 5);

    EXPECT_EQ (dest.oscWaveNames, source.oscWaveNames);
    for (int id = 10010; id <= 10015; ++id)
        EXPECT_EQ (dest.getWave (id), source.getWave (id)) << id;
    EXPECT_EQ (dest.effectOrder, source.effectOrder);
    for (int s = 0; s < 32; ++s)
    {
        const auto& a = source.arp.getSteps()[(size_t) s];
        const auto& b = dest.arp.getSteps()[(size_t) s];
        EXPECT_EQ (b.octave, a.octave);
        EXPECT_EQ (b.semitone, a.semitone);
        // Velocity comes back as the same whole number of 127ths, 0, 3, 6 and so on, rather than
        // as the exact float.
        EXPECT_EQ ((int) (b.velocity * 127.0f + 0.5f), s * 3);
        EXPECT_NEAR (b.gate, a.gate, 1.0e-6f);
        EXPECT_EQ (b.stepOn, a.stepOn);
    }
    ASSERT_EQ (dest.arp.getClip().size(), 3);
    for (int e = 0; e < 3; ++e)
    {
        EXPECT_EQ (dest.arp.getClip()[e].playing, source.arp.getClip()[e].playing);
        EXPECT_EQ (dest.arp.getClip()[e].note, 60 + e);
        EXPECT_EQ (dest.arp.getClip()[e].position, 480 * e);
        EXPECT_EQ (dest.arp.getClip()[e].ticksPerQuarter, 960);
        EXPECT_FLOAT_EQ (dest.arp.getClip()[e].velocity, 100.0f / 127.0f);
    }
    EXPECT_EQ (dest.presetName, "Every Field");
    for (int osc = 0; osc < 4; ++osc)
    {
        // Unison mode and voice count reach the per-oscillator copies, not only the parameters.
        EXPECT_EQ (dest.unisonCopies[(size_t) osc].mode, osc % 3);
        EXPECT_EQ (dest.unisonCopies[(size_t) osc].voices, 4 + osc);
    }
    EXPECT_EQ (dest.oscPage, 2);
    EXPECT_EQ (dest.oscSubPage, source.oscSubPage);
    EXPECT_EQ (dest.envPage, 1);
    EXPECT_EQ (dest.lfoPage, 1);
    EXPECT_EQ (dest.bottomPage, 3);
    EXPECT_EQ (dest.modEnvPage, 2);
    EXPECT_EQ (dest.romQuality.load(), 2);
    EXPECT_EQ (dest.waveQuality.load(), 0);

    // Sources follow the names.
    EXPECT_EQ (dest.oscillators[2].getBasicWave(), 2);
    // CUSTOM WAVETABLE puts oscillator 3 on the wavetable source.
    EXPECT_EQ (dest.oscillators[3].getSourceType(), Oscillator::kWavetable);
    {
        // The custom table holds the slot's wave, band-limited as a fresh load would make it.
        CycleOsc expected;
        expected.setSamples (source.getWave (10011), true);
        // Three notes across the range and every 97th entry sample the band-limited tables without
        // comparing each one.
        for (int note : { 0, 60, 120 })
            for (int k = 0; k < CycleOsc::kLength; k += 97)
                ASSERT_DOUBLE_EQ (dest.oscillators[3].custom.table (note)[k], expected.table (note)[k]) << note << " " << k;
    }
    // Triangle gives basic wave 1 and noise basic wave 5, so the name matching ignores case.
    EXPECT_EQ (dest.oscillators[4].getBasicWave(), 1);
    EXPECT_EQ (dest.oscillators[5].getBasicWave(), 5);
}

TEST_F (PresetBlockTest, ScramblingIsItsOwnInverseAndHidesTheMagic)
{
    ZorvaneV2AudioProcessor p;
    const auto stored = p.putMemoryPreset();
    auto plain = stored;
    ZorvaneV2AudioProcessor::scramblePresetBlock (plain.getData(), plain.getSize());
    // The plain block opens with the magic and a zero byte; the scrambled one does not.
    EXPECT_EQ (std::memcmp (plain.getData(), "ZV21\0", 5), 0);
    EXPECT_NE (std::memcmp (stored.getData(), "ZV21", 4), 0);

    auto twice = plain;
    ZorvaneV2AudioProcessor::scramblePresetBlock (twice.getData(), twice.getSize());
    ZorvaneV2AudioProcessor::scramblePresetBlock (twice.getData(), twice.getSize());
    // Scrambling twice gives back the input byte for byte.
    EXPECT_EQ (twice, plain);
}

TEST_F (PresetBlockTest, BlockEndingAfterTheParametersKeepsTheOptionalFields)
{
    ZorvaneV2AudioProcessor source;
    setPlain (source, Param::FILCUT, 0.25f);
    source.presetName = "Short";
    auto block = plainPreset (source);
    block.setSize (block.getSize() - tailBytes ("Short"));

    ZorvaneV2AudioProcessor dest;
    // Values set before the load stand in for the fields the short block lacks; they must be kept,
    // not reset.
    dest.presetName = "Kept";
    dest.bottomPage = 2;
    dest.romQuality = 0;
    dest.memPresetLoad (block);
    // The parameter records before the cut still load.
    EXPECT_FLOAT_EQ (dest.paramValue (Param::FILCUT), source.paramValue (Param::FILCUT));
    EXPECT_EQ (dest.presetName, "Kept");
    EXPECT_EQ (dest.bottomPage, 2);
    EXPECT_EQ (dest.romQuality.load(), 0);
}

// A block written before the pitch-wheel range existed ends after the quality fields: its sound
// gets 2 semitones each way, or none when a matrix slot already bends the pitch by the wheel.
TEST_F (PresetBlockTest, OldBlocksGetTheBendRangeThatKeepsTheirSound)
{
    struct Case
    {
        const char* what;
        int destination; // of a pitch-wheel slot; 0: no such slot
        float amount;
        float expected;
    };
    const Case cases[] = {
        { "no pitch-wheel slot", 0, 0.0f, 2.0f },
        { "wheel to all pitch", 20, 2.0f / 12.0f, 0.0f },
        { "wheel to oscillator 4's pitch", 32, -0.5f, 0.0f },
        { "wheel to the cutoff", 140, 0.5f, 2.0f },
        { "wheel to all pitch at no amount", 20, 0.0f, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ZorvaneV2AudioProcessor source;
        if (c.destination != 0)
        {
            setPlain (source, modSourceParam (3), 4.0f); // "PITCH WHEEL"
            setPlain (source, modDestParam (3), (float) c.destination);
            setPlain (source, modRangeParam (3), c.amount);
        }
        auto block = plainPreset (source);
        // Dropping the later-parameter section makes the block end after the quality fields, as an
        // old block does.
        block.setSize (block.getSize() - laterParameterBytes());

        ZorvaneV2AudioProcessor dest;
        // Values other than 2 and 0 before the load, so the expected values show that the load set
        // the range rather than kept it.
        setPlain (dest, Param::BENDUP, 7.0f);
        setPlain (dest, Param::BENDDOWN, 5.0f);
        dest.memPresetLoad (block);
        EXPECT_FLOAT_EQ (dest.paramValue (Param::BENDUP), c.expected);
        EXPECT_FLOAT_EQ (dest.paramValue (Param::BENDDOWN), c.expected);
        EXPECT_EQ (dest.romQuality.load(), source.romQuality.load()); // the sections before it still read
    }

    // A block of this version keeps its own range, whatever its slots.
    ZorvaneV2AudioProcessor source;
    setPlain (source, modSourceParam (0), 4.0f);
    setPlain (source, modDestParam (0), 20.0f);
    setPlain (source, modRangeParam (0), 1.0f);
    setPlain (source, Param::BENDUP, 12.0f);
    setPlain (source, Param::BENDDOWN, 24.0f);
    ZorvaneV2AudioProcessor dest;
    dest.memPresetLoad (plainPreset (source));
    EXPECT_FLOAT_EQ (dest.paramValue (Param::BENDUP), 12.0f);
    EXPECT_FLOAT_EQ (dest.paramValue (Param::BENDDOWN), 24.0f);
}

TEST_F (PresetBlockTest, AnyTruncationOrGarbageLoadsSafely)
{
    ZorvaneV2AudioProcessor source;
    fillEverything (source);
    const auto full = plainPreset (source);

    ZorvaneV2AudioProcessor dest;
    // Sizes from empty, through cuts inside the header and the middle, to one byte short of
    // complete; each load must leave loadState Idle.
    for (size_t size : { (size_t) 0, (size_t) 3, (size_t) 5, (size_t) 30, (size_t) 5000, (size_t) 98400, full.getSize() / 2,
                         full.getSize() - 1 })
    {
        // jmin keeps a listed size beyond the block from copying past its end.
        juce::MemoryBlock part (full.getData(), juce::jmin (size, full.getSize()));
        dest.memPresetLoad (part);
        EXPECT_EQ (dest.loadState.load(), ZorvaneV2AudioProcessor::Idle);
    }

    // A clip count far beyond the block cannot make the loader allocate for it.
    juce::MemoryBlock hostile (full);
    // Offset of the clip count, summed from the sizes of the sections written ahead of it.
    const size_t countOffset = 5 + (4 + 17 + 9 + 6) + 6 * 2048 * 8 + 6 * 4 + 32 * 5 * 4;
    const juce::int32 huge = 0x7fffffff;
    // Overwrites the clip count with the largest int32 while leaving the rest of the block intact.
    std::memcpy (static_cast<char*> (hostile.getData()) + countOffset, &huge, 4);
    dest.memPresetLoad (hostile);
    EXPECT_LT (dest.arp.getClip().size(), 20000);

    // Nor can a count of later parameters far beyond the block.
    juce::MemoryBlock laterCount (full);
    // The later-parameter section starts laterParameterBytes() from the end, with its count first;
    // that count gets the same largest value.
    std::memcpy (static_cast<char*> (laterCount.getData()) + full.getSize() - laterParameterBytes(), &huge, 4);
    dest.memPresetLoad (laterCount);
    EXPECT_EQ (dest.loadState.load(), ZorvaneV2AudioProcessor::Idle);
    // BENDUP, stored in that section, still ends up at the source's value.
    EXPECT_FLOAT_EQ (dest.paramValue (Param::BENDUP), source.paramValue (Param::BENDUP));
}

TEST_F (PresetBlockTest, LowerCaseMagicIsAcceptedOtherMagicIgnored)
{
    ZorvaneV2AudioProcessor source;
    source.presetName = "Lower";
    auto block = plainPreset (source);
    // The lower-case magic still loads the block, name included.
    ASSERT_TRUE (replaceBytes (block, "ZV21", "zv21"));
    ZorvaneV2AudioProcessor dest;
    dest.memPresetLoad (block);
    EXPECT_EQ (dest.presetName, "Lower");

    // ZV22 is not an accepted magic, so the fresh processor keeps its empty preset name.
    ASSERT_TRUE (replaceBytes (block, "zv21", "ZV22"));
    ZorvaneV2AudioProcessor other;
    other.memPresetLoad (block);
    EXPECT_EQ (other.presetName, "");
}

TEST_F (PresetBlockTest, VelocityIsStoredTruncated)
{
    ZorvaneV2AudioProcessor source;
    auto steps = source.arp.getSteps();
    // 0.999 * 127 = 126.873, which storage truncates to 126 rather than rounding to 127.
    steps[0].velocity = 0.999f;
    source.arp.setSteps (steps);
    const auto block = plainPreset (source);
    // Offset of the first arpeggiator step, summed from the sections ahead of it; +8 then skips
    // the two 4-byte fields before velocity.
    const size_t stepOffset = 5 + 4 * 5 + 6 * 2048 * 8 + 6 * 4;
    juce::int32 stored;
    std::memcpy (&stored, static_cast<const char*> (block.getData()) + stepOffset + 8, 4);
    // The field is read as little-endian, so it is swapped only on a big-endian host.
    EXPECT_EQ (juce::ByteOrder::swapIfBigEndian (stored), 126);

    ZorvaneV2AudioProcessor dest;
    dest.memPresetLoad (block);
    // The loader turns the stored 126 back into 126/127, about 0.992.
    EXPECT_FLOAT_EQ (dest.arp.getSteps()[0].velocity, (float) (126 / 127.0));
}

TEST_F (PresetBlockTest, VoiceCountNameInLowerCaseStillApplies)
{
    ZorvaneV2AudioProcessor source;
    setPlain (source, Param::VCECNT, 3.0f);
    auto block = plainPreset (source);
    // Parameter names in the block match without regard to case.
    ASSERT_TRUE (replaceBytes (block, "VCECNT", "vcecnt"));

    ZorvaneV2AudioProcessor dest;
    dest.memPresetLoad (block);
    EXPECT_FLOAT_EQ (dest.paramValue (Param::VCECNT), 3.0f);
    // The lower-case name still drives the voice set, not just the value.
    EXPECT_EQ (dest.synth.getNumVoices(), 3);
}

TEST_F (PresetBlockTest, SourceNamesChooseBasicWaveFileOrNothing)
{
    ZorvaneV2AudioProcessor p;
    struct Case { const char* name; int basic; };
    for (const auto& c : { Case { "SAW", 2 }, Case { "square", 3 }, Case { "Sine", 0 } })
    {
        // Starting from a different basic wave each time shows that the name set it.
        p.oscillators[2].setBasicWave (4);
        p.oscWaveNames[0] = c.name;
        p.applyOscillatorSource (0);
        EXPECT_EQ (p.oscillators[2].getBasicWave(), c.basic) << c.name;
        EXPECT_EQ (p.oscillators[2].getSourceType(), Oscillator::kBasic) << c.name;
    }

    // ".x" has its only dot first: neither built-in nor a file; nothing but the unload happens.
    for (auto name : { ".x", "missing.zi2", "a.ZI2", "noise.wav", "dir/saw" })
    {
        p.oscillators[2].setBasicWave (3);
        p.oscWaveNames[0] = name;
        p.applyOscillatorSource (0);
        // An unmatched name leaves the basic wave as it was and no sample loaded.
        EXPECT_EQ (p.oscillators[2].getBasicWave(), 3) << name;
        EXPECT_FALSE (p.oscillators[2].sampler.isLoaded()) << name;
    }
}

TEST_F (PresetBlockTest, HostStateRestoresOnAFreshProcessor)
{
    ZorvaneV2AudioProcessor source;
    fillEverything (source);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    // Host state is exactly the scrambled preset block.
    EXPECT_EQ (state, [&] { return source.putMemoryPreset(); }());

    ZorvaneV2AudioProcessor dest;
    dest.setStateInformation (state.getData(), (int) state.getSize());
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_FLOAT_EQ (dest.paramValue (i), source.paramValue (i)) << i;

    dest.setStateInformation (nullptr, 0); // empty state: nothing applied, no crash
    EXPECT_EQ (dest.paramValue (Param::FILCUT), source.paramValue (Param::FILCUT));
}

TEST_F (PresetBlockTest, SoundingVoicesAreReleasedWithoutAudio)
{
    ZorvaneV2AudioProcessor source;
    const auto block = plainPreset (source);

    ZorvaneV2AudioProcessor p;
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    p.synth.noteOn (1, 60, 1.0f);
    p.synth.noteOn (1, 64, 1.0f);
    ASSERT_TRUE (p.synth.getVoice (0)->isVoiceActive());

    // With no audio to end them, a load that waited for the voices would never return.
    const auto t0 = std::chrono::steady_clock::now();
    // No render runs here, so the load must end the two voices itself.
    p.memPresetLoad (block);
    std::printf ("load with two voices sounding and no audio: %.1f ms\n",
                 std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count());
    for (int i = 0; i < p.synth.getNumVoices(); ++i)
        EXPECT_FALSE (p.synth.getVoice (i)->isVoiceActive());
}

TEST_F (PresetBlockTest, InitialPresetIsLoadedAtConstruction)
{
    {
        ZorvaneV2AudioProcessor none;
        // With no initial preset file present, construction ends in Loaded.
        EXPECT_EQ (none.loadState.load(), ZorvaneV2AudioProcessor::Loaded);
    }

    ZorvaneV2AudioProcessor source;
    source.presetName = "Boot";
    setPlain (source, Param::FILRES, 5.0f);
    const auto stored = source.putMemoryPreset();
    // The file holds the scrambled block as putMemoryPreset returns it, under presets in the data
    // directory.
    const auto init = root.getChildFile ("data/presets/init.zv2");
    init.getParentDirectory().createDirectory();
    init.replaceWithData (stored.getData(), stored.getSize());
    // pointDataDirTo makes the next processor look under this test's data directory.
    pointDataDirTo (root.getChildFile ("data"));

    ZorvaneV2AudioProcessor p;
    EXPECT_EQ (p.presetName, "Boot");
    EXPECT_FLOAT_EQ (p.paramValue (Param::FILRES), 5.0f);
    // After reading the initial preset, construction leaves loadState at Idle rather than Loaded.
    EXPECT_EQ (p.loadState.load(), ZorvaneV2AudioProcessor::Idle);
}
