#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

// The files the wave editor reads and writes: raw ".qew" waves (little-endian float64 points, no
// header) and the start of audio files. Every value read from a file is untrusted: non-finite
// values become 0 and the rest is limited as the wave slots limit them.
namespace quenrith::wavefiles
{
// Points the wave editor takes from the start of an audio file.
constexpr int kImportFrames = 2048;

// Reads the ".qew" file's values in order, each rounded to single precision; a final group of
// fewer than 8 bytes is one value of 0. At most kMaxQewPoints values (a real wave has 2048).
// Nothing when the file cannot be opened.
constexpr int kMaxQewPoints = 1 << 20;
std::optional<juce::Array<double>> readQew (const juce::File& file);

// Writes `points` as a ".qew" file. The old file is replaced only once the new one is complete,
// so a failed save leaves it as it was. False when it could not be written.
bool writeQew (const juce::File& file, const juce::Array<double>& points);

// The formats an import accepts, by extension (any case): ".wav", ".flac" and ".aiff".
enum class AudioKind
{
    wav,
    flac,
    aiff,
    unsupported
};
AudioKind kindOf (const juce::File& file);

// The first channel of frames 0 .. count - 1 of an audio file; frames past its end read 0. WAV
// and AIFF files are read through a memory-mapped reader, FLAC files (which have none) through an
// ordinary one. Nothing when the kind is unsupported or no reader can be made for the file.
std::optional<juce::Array<float>> readFirstFrames (const juce::File& file, AudioKind kind,
                                                  int count = kImportFrames);

// Writes `values` into `points` from index 0: each replaces the point at its index, or is appended
// past the end. Points past the last value stay as they were.
template <typename T>
void overlay (juce::Array<double>& points, const juce::Array<T>& values)
{
    for (int i = 0; i < values.size(); ++i)
    {
        const auto v = (double) values.getUnchecked (i);
        if (i < points.size())
            points.setUnchecked (i, v);
        else
            points.add (v);
    }
}
} // namespace quenrith::wavefiles
