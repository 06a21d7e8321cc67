/*
 * Reads and writes the wave editor's files. readQew turns the raw bytes of a ".qew" file into wave
 * points, and writeQew writes points through a temporary file. kindOf picks an audio format by
 * extension, and readFirstFrames uses it to choose a JUCE reader: memory-mapped for WAV and AIFF,
 * streamed for FLAC. Both readers take only the first channel, read missing frames as 0 and pass
 * every value through sanitiseWaveSample.
 */
#include "gui/waveeditor/WaveFiles.h"

#include "processor/WaveTable.h"

#include <cstring>
#include <vector>

namespace quenrith::wavefiles
{
std::optional<juce::Array<double>> readQew (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (file.isDirectory() || ! in.openedOk())
        return std::nullopt;

    juce::Array<double> values;
    juce::uint8 bytes[8];
    // The cap bounds memory on huge files; bytes past kMaxQewPoints values are ignored.
    while (! in.isExhausted() && values.size() < kMaxQewPoints)
    {
        std::memset (bytes, 0, sizeof (bytes));
        const int got = in.read (bytes, (int) sizeof (bytes));
        if (got <= 0)
            break;

        double v = 0.0;
        // A partial final group yields 0, so a 12-byte file gives one decoded value followed by
        // one 0.
        if (got == (int) sizeof (bytes))
        {
            juce::uint64 bits = 0;
            // Builds the 64-bit pattern with bytes[7] as the most significant byte, so the
            // little-endian file decodes the same on any host byte order.
            for (int b = 7; b >= 0; --b)
                bits = (bits << 8) | bytes[b];
            // memcpy reinterprets the bits as a double without breaking aliasing rules.
            std::memcpy (&v, &bits, sizeof (v));
        }
        values.add ((double) sanitiseWaveSample (v));
    }
    return values;
}

bool writeQew (const juce::File& file, const juce::Array<double>& points)
{
    if (file.isDirectory())
        return false;

    // On any early return the TemporaryFile destructor deletes the partial file, leaving the
    // target untouched.
    juce::TemporaryFile temp (file);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;
        for (double v : points)
            if (! out.writeDouble (v)) // little-endian
                return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

AudioKind kindOf (const juce::File& file)
{
    const auto ext = file.getFileExtension();
    if (ext.equalsIgnoreCase (".wav"))
        return AudioKind::wav;
    if (ext.equalsIgnoreCase (".flac"))
        return AudioKind::flac;
    if (ext.equalsIgnoreCase (".aiff"))
        return AudioKind::aiff;
    return AudioKind::unsupported;
}

namespace
{
std::optional<juce::Array<float>> readMapped (juce::AudioFormat& format, const juce::File& file, int count)
{
    std::unique_ptr<juce::MemoryMappedAudioFormatReader> reader (format.createMemoryMappedReader (file));
    if (reader == nullptr || reader->numChannels <= 0)
        return std::nullopt;
    // A file too short to hold the first frame maps nothing; it still reads as silence.
    reader->mapSectionOfFile (juce::Range<juce::int64> (0, (juce::int64) count));
    // The mapped range counts frames, so frames past the file's end fall outside it.
    const auto mapped = reader->getMappedSection();

    // getSample gives every channel of a frame; only the first is kept.
    std::vector<float> frame ((size_t) reader->numChannels, 0.0f);
    juce::Array<float> out;
    out.ensureStorageAllocated (count);
    for (int i = 0; i < count; ++i)
    {
        float v = 0.0f;
        // Unmapped frames stay 0, which pads short files with silence.
        if (mapped.contains ((juce::int64) i))
        {
            reader->getSample ((juce::int64) i, frame.data());
            v = frame[0];
        }
        out.add (sanitiseWaveSample (v));
    }
    return out;
}

std::optional<juce::Array<float>> readStreamed (juce::AudioFormat& format, const juce::File& file, int count)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
        return std::nullopt;
    // The reader takes ownership of the stream, hence release(); the true flag deletes it if
    // creation fails.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream.release(), true));
    if (reader == nullptr || reader->numChannels <= 0)
        return std::nullopt;

    // One channel is asked for: the reader reads past the others.
    juce::AudioBuffer<float> buffer (1, count);
    buffer.clear();
    // Frames past the end of the file are left as the cleared zeros.
    if (! reader->read (&buffer, 0, count, 0, true, false))
        return std::nullopt;

    juce::Array<float> out;
    out.ensureStorageAllocated (count);
    for (int i = 0; i < count; ++i)
        out.add (sanitiseWaveSample (buffer.getSample (0, i)));
    return out;
}
} // namespace

std::optional<juce::Array<float>> readFirstFrames (const juce::File& file, AudioKind kind, int count)
{
    // A count of 0 on a supported file yields an empty array rather than nothing.
    if (count < 0 || ! file.existsAsFile())
        return std::nullopt;

    switch (kind)
    {
        case AudioKind::wav:
        {
            juce::WavAudioFormat format;
            return readMapped (format, file, count);
        }
        case AudioKind::aiff:
        {
            juce::AiffAudioFormat format;
            return readMapped (format, file, count);
        }
        case AudioKind::flac:
        {
            juce::FlacAudioFormat format;
            return readStreamed (format, file, count);
        }
        case AudioKind::unsupported: break;
    }
    return std::nullopt;
}
} // namespace quenrith::wavefiles
