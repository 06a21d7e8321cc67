#pragma once

#include <juce_core/juce_core.h>
#include <cmath>
#include <memory>
#include <vector>

// One entry of the processor's wave list. A slot (empty name) owns its samples, whose count never
// changes; a wave-file entry names a ".zvw" file that is read on every request.
struct WaveTable
{
    std::shared_ptr<std::vector<float>> samples;
    int id = 0;
    juce::String name;
    int numSamples = 0;
};

namespace quenrith
{
// XORs bytes that sit at file offset `startOffset` onwards of a ".zvw" file with the wave-file
// key (scrambling and unscrambling are the same operation).
void scrambleZvwBytes (void* data, size_t numBytes, juce::int64 startOffset) noexcept;

// The samples of a ".zvw" file (scrambled little-endian floats from the stream's position to its
// end), each passed through sanitiseWaveSample; empty when there are none.
juce::Array<double> readZvwWave (juce::InputStream& in);

// Wave samples from files and preset blocks are untrusted: a NaN or infinity would be played as
// such, and a double past float range does not convert. Non-finite values become 0, the rest is
// limited to +-kMaxWaveSample (far beyond the -1..1 of any real wave).
constexpr double kMaxWaveSample = 16.0;
inline float sanitiseWaveSample (double v) noexcept
{
    return std::isfinite (v) ? (float) juce::jlimit (-kMaxWaveSample, kMaxWaveSample, v) : 0.0f;
}
} // namespace quenrith
