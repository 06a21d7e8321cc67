// Pattern files, MIDI clip import/export and the record conversions of the arpeggiator.
#include "arp/ArpFiles.h"

#include <cmath>

namespace quenrith
{
namespace
{
// Velocities are stored as integers 0..127 and gates as hundredths. On reading, a gate is clamped
// to 0.25..1.
constexpr int kVelocityScale = 127;
constexpr int kGateScale = 100;
constexpr float kMinGate = 0.25f, kMaxGate = 1.0f;
constexpr int kFallbackTicksPerQuarter = 96;
constexpr double kSmpteTempoBpm = 120.0;

// Truncates value x scale, but a product a hair below a whole number (float error on a value
// that was itself stored as n / scale) counts as that number, so reloading and saving again
// never drifts down by one.
int truncateScaled (float value, int scale) noexcept
{
    // Example: a gate of 0.29f times 100 gives 28.99999…, which floor alone would store as 28. The
    // 1e-3 nudge makes it 29, and the clamp keeps the int conversion in range.
    const double x = (double) value * scale;
    if (! std::isfinite (x))
        return 0;
    return (int) std::floor (juce::jlimit (-1.0e9, 1.0e9, x + 1.0e-3));
}

// writeShort writes little-endian, which matches readValue.
void writeValue (juce::MemoryOutputStream& out, int value)
{
    // Low 16 bits, two's complement: 40000 is stored as -25536.
    out.writeShort ((short) (juce::uint16) (value & 0xFFFF));
}

int readValue (const juce::uint8* p) noexcept
{
    // The two bytes are read as a signed 16-bit value, so a stored -25536 comes back negative and
    // not as 40000.
    return (int) (juce::int16) juce::ByteOrder::littleEndianShort (p);
}

juce::uint8 byteOf (const juce::MidiMessage& m, int index) noexcept
{
    // A missing byte reads as 0, so short messages are never read past their end.
    return index < m.getRawDataSize() ? m.getRawData()[index] : (juce::uint8) 0;
}

// Ticks per quarter note of a header's time division; SMPTE (negative) divisions are read as
// frames x ticks per frame per second at 120 bpm. 0 when the division is unusable.
int ticksPerQuarterFor (short timeFormat) noexcept
{
    if (timeFormat > 0)
        return timeFormat;
    if (timeFormat == 0)
        return 0;

    // The high byte holds the negated frame rate and the low byte the ticks per frame. Example: 25
    // fps at 40 ticks is 1000 ticks per second; a quarter at 120 bpm lasts 0.5 s, so this returns
    // 500. Code 29 means 29.97 fps.
    const int framesCode = -(int) (juce::int8) (timeFormat >> 8);
    const int ticksPerFrame = timeFormat & 0xFF;
    const double fps = framesCode == 29 ? 30000.0 / 1001.0 : (double) framesCode;
    const double ticksPerSecond = fps * ticksPerFrame;
    return juce::jmax (0, juce::roundToInt (ticksPerSecond * 60.0 / kSmpteTempoBpm));
}
} // namespace

//==============================================================================
float gateFromLengthSetting (float lengthSetting) noexcept
{
    // Linear map from length setting 4 to gate 0.25 and from setting 1 to gate 1.0.
    // lengthSettingFromGate is its inverse.
    return (lengthSetting - 4.0f) * (-0.75f) / 3.0f + 0.25f;
}

float lengthSettingFromGate (float gate) noexcept
{
    return 4.0f - (gate - 0.25f) * 3.0f / 0.75f;
}

int velocityToStored (float velocity) noexcept { return truncateScaled (velocity, kVelocityScale); }
int gateToStored (float gate) noexcept { return truncateScaled (gate, kGateScale); }

//==============================================================================
juce::MemoryBlock writeArpPreset (const ArpPreset& preset)
{
    // Every value is one 16-bit word, in this order: sync, length, octaves and mode, then five
    // words per step, then five per clip event. readArpPreset reads the same order, so the two
    // must change together.
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);

    for (int v : { preset.sync, preset.length, preset.octaves, preset.mode })
        writeValue (out, v);

    for (const auto& s : preset.steps)
    {
        writeValue (out, s.octave);
        writeValue (out, s.semitone);
        writeValue (out, velocityToStored (s.velocity));
        writeValue (out, gateToStored (s.gate));
        writeValue (out, s.on ? 1 : 0);
    }

    for (const auto& e : preset.clip)
    {
        writeValue (out, e.noteOn ? 1 : 0);
        writeValue (out, e.note);
        writeValue (out, velocityToStored (e.velocity));
        writeValue (out, e.ticksPerQuarter);
        writeValue (out, e.position);
    }

    out.flush();
    return block;
}

bool writeArpPreset (const juce::File& file, const ArpPreset& preset)
{
    const auto data = writeArpPreset (preset);
    // A directory is refused. Otherwise the whole file is replaced by the new data.
    if (file.isDirectory())
        return false;
    return file.replaceWithData (data.getData(), data.getSize());
}

bool readArpPreset (const void* data, size_t numBytes, ArpPreset& result)
{
    // On this early failure, and on every other failure, result is left unchanged.
    if (data == nullptr || numBytes < (size_t) zpa::kHeaderBytes)
        return false;

    const auto* p = static_cast<const juce::uint8*> (data);
    auto next = [&p] { const int v = readValue (p); p += zpa::kValueBytes; return v; };

    ArpPreset preset;
    // Values outside their range are clamped rather than rejected. For example, a stored length of
    // 2 loads as 4.
    preset.sync = juce::jlimit (0, 32, next());
    preset.length = juce::jlimit (4, 32, next());
    preset.octaves = juce::jlimit (1, 4, next());
    preset.mode = juce::jlimit (0, 7, next());

    for (auto& s : preset.steps)
    {
        s.octave = juce::jlimit (-2, 2, next());
        s.semitone = juce::jlimit (-12, 12, next());
        s.velocity = juce::jlimit (0.0f, 1.0f, (float) next() / (float) kVelocityScale);
        // A stored gate of 10 reads as 0.10 and is raised to the 0.25 minimum.
        s.gate = juce::jlimit (kMinGate, kMaxGate, (float) next() / (float) kGateScale);
        s.on = next() != 0;
    }

    // The clip record count is taken from the bytes after the header. Integer division drops any
    // trailing partial record.
    const size_t numEvents = (numBytes - (size_t) zpa::kHeaderBytes) / (size_t) zpa::kRecordBytes;
    preset.clip.ensureStorageAllocated ((int) numEvents);
    for (size_t k = 0; k < numEvents; ++k)
    {
        ArpNote e;
        e.noteOn = next() != 0;
        e.note = juce::jlimit (0, 127, next());
        e.velocity = juce::jlimit (0.0f, 1.0f, (float) next() / (float) kVelocityScale);
        // The ticks per quarter and the position are taken as stored, without clamping.
        e.ticksPerQuarter = next();
        e.position = next();
        preset.clip.add (e);
    }

    // result is replaced only once the whole read has succeeded.
    result = std::move (preset);
    return true;
}

bool readArpPreset (const juce::File& file, ArpPreset& result)
{
    if (! file.existsAsFile())
        return false;

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return false;
    return readArpPreset (data.getData(), data.getSize(), result);
}

//==============================================================================
juce::Array<juce::var> toNoteList (const std::array<ArpPatternStep, ArpPreset::kNumSteps>& steps)
{
    juce::Array<juce::var> list;
    list.ensureStorageAllocated ((int) steps.size());
    for (const auto& s : steps)
        list.add (juce::Array<juce::var> { s.octave, s.semitone, (double) s.velocity, (double) s.gate, s.on });
    return list;
}

std::array<arp_note, ArpPreset::kNumSteps> toEngineSteps (const std::array<ArpPatternStep, ArpPreset::kNumSteps>& steps)
{
    // Only the pattern fields are copied. playing and note keep their defaults, as Arp::setSteps
    // also resets them.
    std::array<arp_note, ArpPreset::kNumSteps> result {};
    for (size_t k = 0; k < steps.size(); ++k)
    {
        result[k].octave = steps[k].octave;
        result[k].semitone = steps[k].semitone;
        result[k].velocity = steps[k].velocity;
        result[k].gate = steps[k].gate;
        result[k].stepOn = steps[k].on;
    }
    return result;
}

std::array<ArpPatternStep, ArpPreset::kNumSteps> fromEngineSteps (const std::array<arp_note, 64>& steps)
{
    std::array<ArpPatternStep, ArpPreset::kNumSteps> result {};
    for (size_t k = 0; k < steps.size(); ++k)
        result[k] = { steps[k].octave, steps[k].semitone, steps[k].velocity, steps[k].gate, steps[k].stepOn };
    return result;
}

//==============================================================================
juce::Array<arp_note> ConvertNotes (const juce::Array<ArpNote>& notes)
{
    juce::Array<arp_note> result;
    result.ensureStorageAllocated (notes.size());
    for (const auto& n : notes)
    {
        arp_note e;
        e.note = n.note;
        // A clip event's noteOn travels as arp_note::playing. Arp::clipSample sends a note-on when
        // it is set and a note-off when it is not.
        e.playing = n.noteOn;
        e.velocity = n.velocity;
        e.position = n.position;
        e.ticksPerQuarter = n.ticksPerQuarter;
        result.add (e);
    }
    return result;
}

juce::Array<ArpNote> ConvertNotes (const juce::Array<arp_note>& notes)
{
    juce::Array<ArpNote> result;
    result.ensureStorageAllocated (notes.size());
    for (const auto& e : notes)
        result.add ({ e.note, e.playing, e.velocity, e.position, e.ticksPerQuarter });
    return result;
}

//==============================================================================
juce::Array<ArpNote> readMidiClip (juce::InputStream& stream)
{
    juce::MidiFile file;
    // Passing false means no note-offs are created for note-ons that have none. Timestamps stay in
    // ticks.
    if (! file.readFrom (stream, false))
        return {};

    const int ticksPerQuarter = ticksPerQuarterFor (file.getTimeFormat());
    // A file whose time division is unusable yields an empty clip.
    if (ticksPerQuarter <= 0)
        return {};

    juce::Array<ArpNote> clip;
    // Tracks are appended one after another, not merged by time.
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        for (const auto* holder : *track)
        {
            const auto& m = holder->message;
            const int status = byteOf (m, 0);
            // Meta events are skipped. Other non-note channel messages are still added, with
            // noteOn false and velocity 0.
            if (m.getRawDataSize() < 1 || status == 0xFF)
                continue; // meta events

            const int data1 = byteOf (m, 1);
            const int data2 = byteOf (m, 2);
            ArpNote e;
            e.note = data1;
            // A note-on with velocity 0 counts as a note-off.
            e.noteOn = (status & 0xF0) == 0x90 && data2 != 0;
            e.velocity = (status >= 0x80 && status <= 0x9F) ? (float) data2 / 127.0f : 0.0f;
            // The tick time is floored and clamped into 0..INT_MAX.
            e.position = (int) juce::jlimit (0.0, (double) std::numeric_limits<int>::max(),
                                             std::floor (m.getTimeStamp()));
            e.ticksPerQuarter = ticksPerQuarter;
            clip.add (e);
        }
    }
    return clip;
}

juce::Array<ArpNote> readMidiClip (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};
    return readMidiClip (stream);
}

juce::MidiFile clipToMidiFile (const juce::Array<ArpNote>& notes)
{
    juce::MidiMessageSequence sequence;
    for (const auto& n : notes)
    {
        const int status = n.noteOn ? 0x90 : 0x80; // channel 1
        // Here the velocity is rounded, whereas writeArpPreset truncates it.
        const int velocity = juce::jlimit (0, 127, juce::roundToInt (n.velocity * 127.0f));
        // A file cannot hold times before its start.
        sequence.addEvent (juce::MidiMessage (status, n.note & 0x7F, velocity, (double) juce::jmax (0, n.position)));
    }

    // The last event's ticks per quarter is used. An empty clip, or a value outside 1..32767 (a
    // positive 16-bit division), falls back to 96.
    int ticksPerQuarter = notes.isEmpty() ? kFallbackTicksPerQuarter : notes.getLast().ticksPerQuarter;
    if (ticksPerQuarter <= 0 || ticksPerQuarter > 0x7FFF)
        ticksPerQuarter = kFallbackTicksPerQuarter;

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (sequence);
    return file;
}

juce::MemoryBlock clipToMidiData (const juce::Array<ArpNote>& notes)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        // The inner scope ends the stream before the block is returned, so the block holds the
        // complete file.
        clipToMidiFile (notes).writeTo (out, 0);
    }
    return block;
}

juce::File writeClipToTempFile (const juce::Array<ArpNote>& notes)
{
    // An empty clip, or a failed write below, returns a default File.
    if (notes.isEmpty())
        return {};

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::File file;
    // New random hex names are drawn until one does not exist yet.
    do
    {
        file = folder.getChildFile ("temp_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())
                                    + "_mid_qen_.mid");
    } while (file.exists());

    const auto data = clipToMidiData (notes);
    if (! file.replaceWithData (data.getData(), data.getSize()))
        return {};
    return file;
}
} // namespace quenrith
