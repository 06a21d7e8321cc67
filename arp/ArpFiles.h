#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>

#include "arp/ArpNote.h"

// Arpeggiator pattern files (".zpa"), MIDI clip import and export, and the conversions between
// the editor's records and the engine's. No GUI: the editor calls these.
namespace quenrith
{
// One pattern column as the files and the engine see it.
struct ArpPatternStep
{
    int octave = 0;          // -2..2
    int semitone = 0;        // -12..12
    float velocity = 1.0f;   // 0..1
    float gate = 1.0f;       // 0.25..1, fraction of the step
    bool on = true;
};

// The contents of a ".zpa" file.
struct ArpPreset
{
    static constexpr int kNumSteps = 64;

    int sync = 14;      // ARPSYNC
    int length = 8;     // ARPLEN
    int octaves = 1;    // ARPOCT
    int mode = 1;       // ARPMODE
    std::array<ArpPatternStep, kNumSteps> steps {};
    juce::Array<ArpNote> clip;
};

//==============================================================================
// ".zpa": signed 16-bit little-endian values, no header: 4 settings, 64 steps of
// (octave, semitone, velocity x 127, gate x 100, on), then clip records of
// (noteOn, note, velocity x 127, ticksPerQuarter, position) to the end of the file.
namespace zpa
{
constexpr int kValueBytes = 2;
constexpr int kNumSettings = 4;
constexpr int kValuesPerRecord = 5;
constexpr int kRecordBytes = kValuesPerRecord * kValueBytes;
constexpr int kHeaderBytes = kNumSettings * kValueBytes + ArpPreset::kNumSteps * kRecordBytes; // 648
} // namespace zpa

// Writes the file's bytes. Values outside the 16-bit range keep their low 16 bits.
juce::MemoryBlock writeArpPreset (const ArpPreset& preset);
bool writeArpPreset (const juce::File& file, const ArpPreset& preset);

// Reads a pattern file. False, leaving `result` untouched, when the file cannot be opened or is
// shorter than the settings and steps; a trailing partial clip record is ignored. Settings and
// step values are limited to their ranges.
bool readArpPreset (const void* data, size_t numBytes, ArpPreset& result);
bool readArpPreset (const juce::File& file, ArpPreset& result);

//==============================================================================
// Gate of a pattern column: length setting 1 (longest) .. 4 gives gate 1 .. 0.25, and back.
// The two are exact inverses, so a pattern survives the engine and the files.
float gateFromLengthSetting (float lengthSetting) noexcept;
float lengthSettingFromGate (float gate) noexcept;

// The values stored for a step's velocity (x 127) and gate (x 100), truncated. A value that is
// itself a stored value divided back reproduces the same integer.
int velocityToStored (float velocity) noexcept;
int gateToStored (float gate) noexcept;

// The engine's setNotes list for 64 steps: [octave, semitone, velocity, gate, on].
juce::Array<juce::var> toNoteList (const std::array<ArpPatternStep, ArpPreset::kNumSteps>& steps);

// The engine's step records for the same 64 steps (pattern fields only), and back.
std::array<arp_note, ArpPreset::kNumSteps> toEngineSteps (const std::array<ArpPatternStep, ArpPreset::kNumSteps>& steps);
std::array<ArpPatternStep, ArpPreset::kNumSteps> fromEngineSteps (const std::array<arp_note, 64>& steps);

//==============================================================================
// Clip records: editor <-> engine.
juce::Array<arp_note> ConvertNotes (const juce::Array<ArpNote>& notes);
juce::Array<ArpNote> ConvertNotes (const juce::Array<arp_note>& notes);

// A Standard MIDI File as a clip: tracks appended in file order, meta events skipped, note-ons
// with velocity > 0 are note-ons, every other event keeps its first data byte as note. A file
// that cannot be read gives an empty clip. SMPTE time division is taken as ticks per quarter
// note at 120 bpm.
juce::Array<ArpNote> readMidiClip (juce::InputStream& stream);
juce::Array<ArpNote> readMidiClip (const juce::File& file);

// The clip as a one-track (format 0) MIDI file on channel 1: note-on or note-off per event, in
// time order with equal times kept in list order; time format = the last event's resolution.
juce::MidiFile clipToMidiFile (const juce::Array<ArpNote>& notes);
juce::MemoryBlock clipToMidiData (const juce::Array<ArpNote>& notes);

// Writes the clip to a new "temp_<hex>_mid_qen_.mid" file in the temporary folder; an empty clip
// writes nothing and returns a default File.
juce::File writeClipToTempFile (const juce::Array<ArpNote>& notes);
} // namespace quenrith
