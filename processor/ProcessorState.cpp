// Host state.
#include "processor/PluginProcessor.h"

#include <cstring>

using namespace quenrith;

namespace
{
constexpr char kStateTag[4] = { 'Q', 'N', 'S', 'T' };
}

// Parameter values in index order behind a tag; replaced by the preset block later.
void ZorvaneV2AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream out (destData, false);
    out.write (kStateTag, 4);
    for (int i = 0; i < kNumParameters; ++i)
        out.writeFloat (normalisedValue (i));
}

void ZorvaneV2AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 4 + 4 * kNumParameters || std::memcmp (data, kStateTag, 4) != 0)
        return;

    juce::MemoryInputStream in (data, (size_t) sizeInBytes, false);
    in.skipNextBytes (4);
    for (int i = 0; i < kNumParameters; ++i)
    {
        const float v = in.readFloat();
        if (std::isfinite (v))
            setParameter (i, juce::jlimit (0.0f, 1.0f, v));
    }
}
