#pragma once

#include <juce_core/juce_core.h>
#include <array>

class ZorvaneV2AudioProcessor;

// Effect-chain files (".qec"): 180 bytes, little-endian, no header. Six records of
// {int32 effect id of chain slot k, float32 FXACTIVEk}, then 33 float32 parameter values (real
// values, in their ranges) in the order of effectChainParameters().
namespace quenrith
{
struct EffectChainData
{
    static constexpr int kNumSlots = 6;
    static constexpr int kNumValues = 33;
    static constexpr int kFileBytes = kNumSlots * 8 + kNumValues * 4; // 180

    std::array<int, kNumSlots> order { { 0, 1, 2, 3, 4, 5 } }; // effect id per chain slot
    std::array<float, kNumSlots> active {};                    // FXACTIVE0..5
    std::array<float, kNumValues> values {};                   // real parameter values
};

// Parameter indices of the 33 stored values, in file order.
const std::array<int, EffectChainData::kNumValues>& effectChainParameters();

// Reads a file's bytes; fields past the end of a short file read as 0. Never fails.
EffectChainData readEffectChain (const void* data, size_t numBytes);
// False, leaving `result` untouched, when the file cannot be read.
bool readEffectChain (const juce::File& file, EffectChainData& result);

juce::MemoryBlock writeEffectChain (const EffectChainData& chain);

// The processor's current chain, and applying one through the host-notifying setter. An order
// that is not a permutation of the six effect ids (a damaged file) leaves the current order;
// values that are not finite are skipped.
EffectChainData captureEffectChain (const ZorvaneV2AudioProcessor& processor);
void applyEffectChain (ZorvaneV2AudioProcessor& processor, const EffectChainData& chain);
} // namespace quenrith
