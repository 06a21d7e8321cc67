#pragma once

#include <juce_core/juce_core.h>
#include <array>

class ZorvaneV2AudioProcessor;

// Effect-chain files (".qec"): 180 bytes, every field 32-bit little-endian, no header.
//   offset 8k     int32   effect id in chain slot k (k = 0..5)
//   offset 8k + 4 float32 value of FXACTIVEk (the power switch of effect id k, not of slot k)
//   offset 48 + 4j float32 real value of effectChainParameters()[j] (j = 0..32)
// No GUI and no processor: the editor and the content tools read and write through these.
namespace quenrith
{
struct EffectChainSettings
{
    static constexpr int kNumSlots = 6;
    static constexpr int kNumValues = 33;
    static constexpr int kFileBytes = kNumSlots * 8 + kNumValues * 4; // 180

    std::array<int, kNumSlots> order { { 0, 1, 2, 3, 4, 5 } };
    std::array<float, kNumSlots> active {};     // FXACTIVE0..5
    std::array<float, kNumValues> values {};    // in effectChainParameters() order
};

// Parameter indices of the 33 stored values, in file order (DISTSEL .. REVERBMIX).
const std::array<int, EffectChainSettings::kNumValues>& effectChainParameters();

juce::MemoryBlock writeEffectChainFile (const EffectChainSettings& settings);
bool writeEffectChainFile (const juce::File& file, const EffectChainSettings& settings);

// Reads what is there: fields past the end of a short file read as 0. Never fails on content;
// ids and values are returned as stored (callers limit them where they use them).
EffectChainSettings readEffectChainFile (const void* data, size_t numBytes);
// False (settings untouched) when the file cannot be opened.
bool readEffectChainFile (const juce::File& file, EffectChainSettings& settings);

// The processor's current chain, and applying one through the host-notifying setter. An order
// that is not a permutation of the six effect ids (a damaged file) leaves the current order;
// values that are not finite are skipped.
EffectChainSettings captureEffectChain (const ZorvaneV2AudioProcessor& processor);
void applyEffectChain (ZorvaneV2AudioProcessor& processor, const EffectChainSettings& chain);
} // namespace quenrith
