// Host state: the scrambled preset block of the current sound.
#include "processor/PluginProcessor.h"

void ZorvaneV2AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData = putMemoryPreset();
}

void ZorvaneV2AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    juce::MemoryBlock block;
    if (data != nullptr && sizeInBytes > 0)
        block.append (data, (size_t) sizeInBytes);
    scramblePresetBlock (block.getData(), block.getSize());
    memPresetLoad (block, true);
}
