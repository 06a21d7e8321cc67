/*
 * Tests the arpeggiator's pattern files, value conversions and MIDI clip import and export. A
 * pattern file is a 648-byte block of settings and steps followed by 10 bytes per clip event. It
 * must reload to the stored resolution and save back to the same bytes. It must reject input too
 * short for the steps and load random bytes with every value inside its range. The MIDI tests
 * build files in memory with juce::MidiFile and read them through readMidiClip. They cover track
 * order, event filtering, SMPTE timing, corrupted input and the export used by the viewer.
 */
#include <gtest/gtest.h>

#include "arp/ArpFiles.h"

using namespace quenrith;

namespace
{
ArpPreset samplePreset()
{
    // Every setting and step field gets a value away from its default, so a field that is not
    // saved shows up as a mismatch.
    ArpPreset p;
    p.sync = 13;
    p.length = 12;
    p.octaves = 3;
    p.mode = 6;
    for (int k = 0; k < ArpPreset::kNumSteps; ++k)
    {
        auto& s = p.steps[(size_t) k];
        // Octaves cycle over -2..2, semitones over -12..12 and velocities over whole steps of
        // 2/127; every third step is off.
        s.octave = k % 5 - 2;
        s.semitone = k % 25 - 12;
        s.velocity = (float) (k * 2) / 127.0f;
        // Length settings 1, 1.5, ... 4 in seven steps, so gates from 1 down to 0.25.
        s.gate = gateFromLengthSetting (1.0f + 3.0f * (float) (k % 7) / 6.0f);
        s.on = k % 3 != 0;
    }
    p.clip.add ({ 60, true, 1.0f, 0, 480 });
    p.clip.add ({ 60, false, 0.0f, 480, 480 });
    // 40000 is above the largest signed 16-bit value: it reloads as 40000 - 65536 = -25536.
    p.clip.add ({ 7, false, 0.0f, 40000, 480 }); // stored in 16 bits
    p.clip.add ({ 72, true, 0.5f, 960, 480 });
    return p;
}

juce::MemoryBlock midiFileBytes (const juce::MidiFile& file)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // Written as a type-1 file, one track per sequence.
    file.writeTo (out, 1);
    out.flush();
    return block;
}

juce::Array<ArpNote> readClip (const juce::MemoryBlock& bytes)
{
    // The stream refers to the block without copying it, so the block must outlive the read, which
    // it does within this call.
    juce::MemoryInputStream in (bytes, false);
    return readMidiClip (in);
}
} // namespace

// A saved pattern reloads with every value at the file's resolution, and saving it again gives
// the same bytes; 40000 ticks come back as -25536.
TEST (ArpPresetFile, RoundTrip)
{
    const auto original = samplePreset();
    const auto bytes = writeArpPreset (original);
    // Four events: 648 + 40 = 688 bytes.
    ASSERT_EQ (bytes.getSize(), (size_t) (648 + 10 * original.clip.size()));

    ArpPreset loaded;
    ASSERT_TRUE (readArpPreset (bytes.getData(), bytes.getSize(), loaded));
    EXPECT_EQ (loaded.sync, 13);
    EXPECT_EQ (loaded.length, 12);
    EXPECT_EQ (loaded.octaves, 3);
    EXPECT_EQ (loaded.mode, 6);

    for (size_t k = 0; k < loaded.steps.size(); ++k)
    {
        const auto& a = original.steps[k];
        const auto& b = loaded.steps[k];
        EXPECT_EQ (b.octave, a.octave);
        EXPECT_EQ (b.semitone, a.semitone);
        EXPECT_FLOAT_EQ (b.velocity, a.velocity) << k;                               // k * 2 / 127 is stored exactly
        // Gates are kept as whole hundredths rounded down: length 2.5 gives 0.625, stored as 62,
        // reloaded as 0.62; the 1e-3 keeps a product such as 25 from falling to 24.
        EXPECT_FLOAT_EQ (b.gate, (float) std::floor (a.gate * 100.0f + 1e-3f) / 100.0f) << k;
        EXPECT_EQ (b.on, a.on);
    }

    ASSERT_EQ (loaded.clip.size(), 4);
    EXPECT_EQ (loaded.clip[0], original.clip[0]);
    EXPECT_EQ (loaded.clip[1], original.clip[1]);
    EXPECT_EQ (loaded.clip[2].position, -25536);
    EXPECT_EQ (loaded.clip[2].note, 7);
    // 0.5 x 127 = 63.5 is stored truncated as 63.
    EXPECT_FLOAT_EQ (loaded.clip[3].velocity, 63.0f / 127.0f);

    // Reloaded values are stable: saving them again changes nothing.
    const auto again = writeArpPreset (loaded);
    // Every reloaded value already lies on the file's grid, so a second save changes nothing.
    EXPECT_EQ (again, bytes);
}

TEST (ArpPresetFile, ShortTruncatedAndGarbageFiles)
{
    const auto full = writeArpPreset (samplePreset());

    // Settings and steps only: an empty clip.
    ArpPreset p;
    // A stale clip entry, which a successful read must clear.
    p.clip.add ({});
    ASSERT_TRUE (readArpPreset (full.getData(), 648, p));
    EXPECT_TRUE (p.clip.isEmpty());
    EXPECT_EQ (p.length, 12);

    // A partial clip record is ignored.
    ASSERT_TRUE (readArpPreset (full.getData(), 648 + 10 + 7, p));
    EXPECT_EQ (p.clip.size(), 1);

    // Too short to hold the steps: nothing changes.
    ArpPreset untouched;
    untouched.sync = 99;
    // One byte short of the steps; the null buffer and the missing file below must fail the same
    // way, leaving sync at 99.
    EXPECT_FALSE (readArpPreset (full.getData(), 647, untouched));
    EXPECT_FALSE (readArpPreset (nullptr, 0, untouched));
    EXPECT_FALSE (readArpPreset (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("no_such_pattern_4711.zpa"), untouched));
    EXPECT_EQ (untouched.sync, 99);

    // Garbage loads with every value inside its range.
    juce::Random random (42);
    for (int trial = 0; trial < 50; ++trial)
    {
        // Sizes 0..1999; most under 648 are rejected, and the rest must come back clamped.
        juce::MemoryBlock junk ((size_t) random.nextInt (2000));
        random.fillBitsRandomly (junk.getData(), junk.getSize());
        ArpPreset g;
        if (! readArpPreset (junk.getData(), junk.getSize(), g))
            continue;
        EXPECT_TRUE (g.sync >= 0 && g.sync <= 32 && g.length >= 4 && g.length <= 32);
        EXPECT_TRUE (g.octaves >= 1 && g.octaves <= 4 && g.mode >= 0 && g.mode <= 7);
        for (const auto& s : g.steps)
            EXPECT_TRUE (s.gate >= 0.25f && s.gate <= 1.0f && s.velocity >= 0.0f && s.velocity <= 1.0f);
        for (const auto& e : g.clip)
            EXPECT_TRUE (e.note >= 0 && e.note <= 127);
    }
}

TEST (ArpPresetFile, FileOnDisk)
{
    const auto file = juce::File::createTempFile (".zpa");
    const auto preset = samplePreset();
    ASSERT_TRUE (writeArpPreset (file, preset));
    ArpPreset loaded;
    ASSERT_TRUE (readArpPreset (file, loaded));
    EXPECT_EQ (loaded.clip.size(), 4);
    EXPECT_EQ (file.getSize(), 648 + 40);
    file.deleteFile();
}

// Length setting 1..4 <-> gate 1..0.25 are inverses; stored integers survive reload.
TEST (ArpConversions, GateAndStoredValues)
{
    // These three points lie on gate = (5 - l) / 4.
    EXPECT_FLOAT_EQ (gateFromLengthSetting (2.5f), 0.625f);
    EXPECT_FLOAT_EQ (gateFromLengthSetting (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (gateFromLengthSetting (4.0f), 0.25f);
    // Steps of 0.125 are exact in binary, so the loop reaches 4.0 exactly.
    for (float l = 1.0f; l <= 4.0f; l += 0.125f)
        EXPECT_NEAR (lengthSettingFromGate (gateFromLengthSetting (l)), l, 1e-5f);

    for (int d = 25; d <= 100; ++d)
        EXPECT_EQ (gateToStored ((float) d / 100.0f), d);
    for (int v = 0; v <= 127; ++v)
        EXPECT_EQ (velocityToStored ((float) v / 127.0f), v);
    // 0.999 x 127 = 126.87 is truncated to 126, not rounded.
    EXPECT_EQ (velocityToStored (0.999f), 126);

    // The engine's list for setNotes.
    std::array<ArpPatternStep, 64> steps {};
    // The fields are octave, semitone, velocity, gate and on, in the order the note list carries
    // them.
    steps[3] = { -1, 5, 0.5f, 0.625f, false };
    const auto list = toNoteList (steps);
    ASSERT_EQ (list.size(), 64);
    const auto& v = *list[3].getArray();
    EXPECT_EQ ((int) v[0], -1);
    EXPECT_EQ ((int) v[1], 5);
    EXPECT_DOUBLE_EQ ((double) v[2], 0.5);
    EXPECT_DOUBLE_EQ ((double) v[3], 0.625);
    EXPECT_FALSE ((bool) v[4]);

    // The engine's step form keeps semitone, gate and the on flag.
    const auto back = fromEngineSteps (toEngineSteps (steps));
    EXPECT_EQ (back[3].semitone, 5);
    EXPECT_FLOAT_EQ (back[3].gate, 0.625f);
    EXPECT_FALSE (back[3].on);
}

TEST (ArpConversions, ConvertNotesBothWays)
{
    juce::Array<ArpNote> notes { ArpNote { 61, true, 0.5f, 120, 96 }, ArpNote { 61, false, 0.0f, 240, 96 } };
    const auto engine = ConvertNotes (notes);
    ASSERT_EQ (engine.size(), 2);
    EXPECT_TRUE (engine[0].playing);
    EXPECT_EQ (engine[0].note, 61);
    EXPECT_EQ (engine[0].position, 120);
    EXPECT_EQ (engine[0].ticksPerQuarter, 96);
    // A clip note has no step fields: stepOn comes out false and gate 0, and converting back gives
    // the notes unchanged.
    EXPECT_FALSE (engine[0].stepOn);
    EXPECT_EQ (engine[0].gate, 0.0f);
    EXPECT_EQ (ConvertNotes (engine), notes);
}

// Tracks are appended in file order (not merged by time); meta events are skipped; a controller
// keeps its number as note; a note-on of velocity 0 is not a note-on.
TEST (ArpMidiImport, TracksAppendedInOrder)
{
    juce::MidiMessageSequence first, second;
    first.addEvent (juce::MidiMessage::tempoMetaEvent (500000).withTimeStamp (0));
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp (0));
    first.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (480));
    // Controller 7 becomes note 7 with no velocity, like a note-off.
    first.addEvent (juce::MidiMessage (0xB0, 7, 100).withTimeStamp (500));
    second.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 127).withTimeStamp (240));
    // Velocity 0 is read as the note-off of 64.
    second.addEvent (juce::MidiMessage (0x90, 64, 0).withTimeStamp (720));

    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (first);
    file.addTrack (second);

    const auto clip = readClip (midiFileBytes (file));
    // Five events: only the tempo meta event is dropped, and the second track follows the first
    // although it starts earlier.
    ASSERT_EQ (clip.size(), 5);
    const ArpNote expected[] = {
        { 60, true, 100.0f / 127.0f, 0, 480 },
        { 60, false, 0.0f, 480, 480 },
        { 7, false, 0.0f, 500, 480 },
        { 64, true, 1.0f, 240, 480 },
        { 64, false, 0.0f, 720, 480 },
    };
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (clip[k], expected[k]) << k;
}

TEST (ArpMidiImport, UnreadableFilesGiveAnEmptyClip)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (96);
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp (10));
    file.addTrack (seq);
    const auto good = midiFileBytes (file);
    ASSERT_EQ (readClip (good).size(), 1);

    // Three bytes cut off, plain text, an empty block and a missing path all give an empty clip.
    EXPECT_TRUE (readClip (juce::MemoryBlock (good.getData(), good.getSize() - 3)).isEmpty());
    EXPECT_TRUE (readClip (juce::MemoryBlock ("not a midi file at all", 22)).isEmpty());
    EXPECT_TRUE (readClip ({}).isEmpty());
    EXPECT_TRUE (readMidiClip (juce::File ("/nonexistent/clip.mid")).isEmpty());

    juce::Random random (7);
    for (int trial = 0; trial < 50; ++trial)
    {
        juce::MemoryBlock junk = good;
        // Four random bytes overwritten per trial; the result may be anything but a crash.
        for (int k = 0; k < 4; ++k)
            static_cast<char*> (junk.getData())[random.nextInt ((int) junk.getSize())] = (char) random.nextInt (256);
        readClip (junk); // must not crash
    }
}

// SMPTE division (25 fps x 40 ticks per frame = 1000 ticks/s) becomes 500 ticks per quarter note,
// a quarter note at 120 bpm.
TEST (ArpMidiImport, SmpteDivisionReadAsTicksAt120Bpm)
{
    juce::MidiFile file;
    // The same division word as setSmpteTimeFormat (25, 40) writes, without its left shift of a
    // negative number (undefined behaviour the sanitizer build stops at).
    file.setTicksPerQuarterNote ((short) (-(25 * 256) | 40));
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp (1000));
    file.addTrack (seq);

    const auto clip = readClip (midiFileBytes (file));
    ASSERT_EQ (clip.size(), 1);
    // 1000 ticks per second at two quarter notes per second gives 500; the note's 1000 ticks stay
    // as written.
    EXPECT_EQ (clip[0].ticksPerQuarter, 500);
    EXPECT_EQ (clip[0].position, 1000);
}

// The viewer's export: format 0, channel 1, time order with ties in list order, resolution of
// the last event; importing it gives the clip back.
TEST (ArpMidiExport, ClipWrittenAndReadBack)
{
    juce::Array<ArpNote> notes {
        ArpNote { 62, true, 0.5f, 480, 240 },
        ArpNote { 60, true, 1.0f, 0, 240 },
        ArpNote { 60, false, 0.0f, 480, 240 },
        ArpNote { 62, false, 0.0f, 960, 240 },
    };
    const auto data = clipToMidiData (notes);
    juce::MemoryInputStream in (data, false);
    juce::MidiFile file;
    int type = -1;
    ASSERT_TRUE (file.readFrom (in, false, &type));
    EXPECT_EQ (type, 0);
    // The resolution comes from the last event, 240 here.
    EXPECT_EQ (file.getTimeFormat(), 240);

    const auto clip = readClip (data);
    ASSERT_EQ (clip.size(), 4);
    // The unsorted list comes out in time order, so the note-on at tick 0 comes first.
    EXPECT_EQ (clip[0], (ArpNote { 60, true, 1.0f, 0, 240 }));
    // At tick 480 the reader puts the note-off first.
    EXPECT_EQ (clip[1], (ArpNote { 60, false, 0.0f, 480, 240 }));
    EXPECT_EQ (clip[2].note, 62);
    // The export rounds 63.5 up to 64, unlike the pattern file's truncation to 63.
    EXPECT_NEAR (clip[2].velocity, 64.0f / 127.0f, 1e-6f); // 0.5 x 127 rounded
    EXPECT_EQ (clip[3], (ArpNote { 62, false, 0.0f, 960, 240 }));

    const auto temp = writeClipToTempFile (notes);
    ASSERT_TRUE (temp.existsAsFile());
    EXPECT_TRUE (temp.getFileName().startsWith ("temp_"));
    EXPECT_TRUE (temp.getFileName().endsWith ("_mid_qen_.mid"));
    EXPECT_EQ (readMidiClip (temp).size(), 4);
    temp.deleteFile();
    // An empty clip writes no file and gives a default juce::File.
    EXPECT_EQ (writeClipToTempFile ({}), juce::File());
}
