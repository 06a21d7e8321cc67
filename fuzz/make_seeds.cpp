// Writes the reader targets' seeds with the project's own writers:
//   quenrith-fuzz-seeds OUTPUT_FOLDER
// gives OUTPUT_FOLDER/<target>/<seed files> (the synth targets' come from make_synth_seeds.cpp).
// Run at build time: they follow the writers as they change; the corpora kept in fuzz/corpus/
// hold what fuzzing found beyond them.
#include "FuzzFiles.h"

#include "arp/ArpFiles.h"
#include "engine/SF2Writer.h"
#include "processor/DataListing.h"
#include "processor/WaveTable.h"

#include <cmath>
#include <cstdio>

using namespace quenrith;

namespace
{
// Set by main before any seed is written; every put writes beneath it.
juce::File outRoot;

void put (const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes)
{
    fuzz::writeSeed (outRoot, target, name, bytes);
}

// getNumBytesAsUTF8 leaves out the terminating NUL, so the seed holds only the text's bytes.
void put (const juce::String& target, const juce::String& name, const juce::String& text)
{
    put (target, name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

// Writes numSamples floats of a sine with `harmonic` whole cycles over the block, 4 bytes each,
// then scrambles them as a wave file is stored; zvwBytes (100, 3) gives 400 bytes holding three
// cycles.
juce::MemoryBlock zvwBytes (int numSamples, int harmonic)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < numSamples; ++i)
        out.writeFloat ((float) std::sin (juce::MathConstants<double>::twoPi * harmonic * i / numSamples));
    auto block = out.getMemoryBlock();
    scrambleZvwBytes (block.getData(), block.getSize(), 0);
    return block;
}

// Eight sine cycles over `length` points at amplitude 12000, inside the int16 range; the name is
// "s" plus the root key, so both stereo samples are named "s48".
SF2Writer::Sample sine (int length, int rootKey, int loopStart, int loopEnd)
{
    SF2Writer::Sample s;
    for (int i = 0; i < length; ++i)
        s.points.push_back ((int16_t) (12000.0 * std::sin (juce::MathConstants<double>::twoPi * 8 * i / length)));
    s.rootKey = rootKey;
    s.loopStart = loopStart;
    s.loopEnd = loopEnd;
    s.name = "s" + juce::String (rootKey);
    return s;
}

// A 2048-sample wave and a 100-sample one, so the reader sees both a long length and a short, odd
// one.
void waveSeeds()
{
    put ("zvw", "sine.zvw", zvwBytes (2048, 1));
    put ("zvw", "short.zvw", zvwBytes (100, 3));
}

void soundFontSeeds()
{
    SF2Writer mono;
    mono.addSample (sine (256, 69, 32, 224));
    mono.zones.push_back ({ 0, -1, 0, 127, 0, 127 });
    put ("soundfont", "mono.sf2", mono.write (false));
    put ("soundfont", "mono.zi2", mono.write (true));

    // Samples 0 and 1 are identical 200-point sines whose loop spans the whole sample; the third
    // loops 10..100 of 120.
    SF2Writer stereo;
    stereo.addSample (sine (200, 48, 0, 200));
    stereo.addSample (sine (200, 48, 0, 200));
    stereo.addSample (sine (120, 72, 10, 100));
    SF2Writer::Zone z { 0, 1, 0, 59, 0, 127 };
    stereo.zones.push_back (z);
    SF2Writer::Zone high { 2, -1, 60, 127, 1, 100 };
    high.sampleModes = 0;
    stereo.zones.push_back (high);
    put ("soundfont", "stereo.sf2", stereo.write (false));

    // Layered: both zones sound on keys 60..127 with their envelopes, filter, LFOs and pan.
    SF2Writer layered = stereo;
    layered.zi2Version = 2;
    layered.zones[0].highKey = 127;
    layered.zones[0].generators = { { 8, 7000 }, { 9, 120 }, { 7, 300 }, { 26, -3000 }, { 29, 400 }, { 34, -2000 } };
    layered.zones[1].generators = { { 17, -300 }, { 48, 200 }, { 5, 50 }, { 13, 30 }, { 22, 100 }, { 37, 300 }, { 56, 50 } };
    put ("soundfont", "layered.zi2", layered.write (true));

    // The import reads whole SoundFonts: tuning, pan, root key, layers and gaps.
    put ("sf2import", "stereo.sf2", stereo.write (false));
    // Bank 0, program 1, with preset-level generators, two identical samples looping up to their
    // end, and three zones.
    SF2Writer tuned;
    tuned.bank = 0;
    tuned.program = 1;
    tuned.presetGenerators = { { 52, -20 } };
    tuned.addSample (sine (300, 60, 100, 300));
    tuned.addSample (sine (300, 60, 100, 300));
    auto left = SF2Writer::Zone { 0, -1, 10, 70, 1, 90 };
    left.generators = { { 17, -500 }, { 51, 1 }, { 52, 33 }, { 58, 64 } };
    auto right = SF2Writer::Zone { 1, -1, 10, 70, 1, 90 };
    right.generators = { { 17, 500 }, { 51, 1 }, { 52, 33 }, { 58, 64 } };
    tuned.zones = { left, right, SF2Writer::Zone { 0, -1, 60, 100, 50, 127 } };
    put ("sf2import", "tuned.sf2", tuned.write (false));
}

// Steps cycle octave -2..2, semitone -12..12 and gate 0.25..1.0; step 7 gets octave 0, semitone
// -5, gate 1.0.
void arpSeeds()
{
    ArpPreset preset;
    for (int s = 0; s < ArpPreset::kNumSteps; ++s)
    {
        preset.steps[(size_t) s].octave = (s % 5) - 2;
        preset.steps[(size_t) s].semitone = (s % 25) - 12;
        preset.steps[(size_t) s].gate = 0.25f * (float) (1 + s % 4);
    }
    put ("zpa", "steps.zpa", writeArpPreset (preset));

    juce::Array<ArpNote> notes;
    for (int i = 0; i < 6; ++i)
    {
        // Six on/off pairs for notes 60 to 65; each off value is 200 after its on, and the next on
        // is 240 later.
        ArpNote on { 60 + i, true, 0.8f, 240 * i, 480 };
        ArpNote off { 60 + i, false, 0.0f, 240 * i + 200, 480 };
        notes.add (on);
        notes.add (off);
    }
    // The steps set above stay in place, so clip.zpa holds both the steps and the clip; the same
    // notes are also exported as clip.mid.
    preset.clip = notes;
    put ("zpa", "clip.zpa", writeArpPreset (preset));
    put ("midi_clip", "clip.mid", clipToMidiData (notes));

    // A two-track file with a tempo event and a controller.
    juce::MidiFile file;
    // At 96 ticks per quarter note, the note off at tick 96 ends the note one quarter after it
    // starts.
    file.setTicksPerQuarterNote (96);
    juce::MidiMessageSequence a, b;
    a.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    a.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 0);
    a.addEvent (juce::MidiMessage::noteOff (1, 64), 96);
    b.addEvent (juce::MidiMessage::controllerEvent (2, 64, 127), 10);
    b.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 20);
    file.addTrack (a);
    file.addTrack (b);
    juce::MemoryOutputStream out;
    // Written as a type-1 file, so the two sequences stay separate tracks.
    file.writeTo (out, 1);
    put ("midi_clip", "two-tracks.mid", out.getMemoryBlock());
}

void listingSeeds()
{
    juce::MemoryOutputStream out;
    for (auto path : { "/data/presets/Bass/Deep.zv2", "/data/waves/Pad/Soft.zvw", "/data/clips/Groove 1.mid" })
    {
        const auto record = listingRecord (makeDataListEntry (juce::File (path)));
        out.write (record.toRawUTF8(), record.getNumBytesAsUTF8());
        // Each record is followed by a NUL byte, which separates one record from the next.
        out.writeByte (0);
    }
    put ("listing", "preset.zv", out.getMemoryBlock());

    juce::Array<juce::var> db;
    // The names are the ones the presetdb target merges in, so seeds reach both the found and the
    // appended paths; "Round" has empty tags.
    for (auto [name, tags] : { std::pair { "Deep", "warm,dark" }, std::pair { "Round", "" }, std::pair { "Saw", "lead" } })
    {
        juce::Array<juce::var> entry;
        entry.add (name);
        entry.add (tags);
        db.add (juce::var (entry));
    }
    put ("presetdb", "presetdb.zv", juce::JSON::toString (juce::var (db), false));
    // An empty array is the smallest database the parser accepts.
    put ("presetdb", "empty.zv", juce::String ("[]"));
}
} // namespace

int main (int argc, char** argv)
{
    // Any other argument count exits with 2 and writes nothing.
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: quenrith-fuzz-seeds OUTPUT_FOLDER\n");
        return 2;
    }
    // A relative folder is taken from the working directory; getChildFile returns an absolute path
    // unchanged.
    outRoot = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    outRoot.createDirectory();

    waveSeeds();
    soundFontSeeds();
    arpSeeds();
    listingSeeds();
    return 0;
}
