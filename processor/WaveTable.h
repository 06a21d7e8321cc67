#pragma once

#include <juce_core/juce_core.h>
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
} // namespace quenrith
