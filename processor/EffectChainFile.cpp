// Effect-chain files: reading, writing and applying.
#include "processor/EffectChainFile.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace quenrith
{
namespace
{
// Bytes past the end read as 0, so a short file still gives whole records.
juce::uint32 readWord (const juce::uint8* bytes, size_t numBytes, size_t offset) noexcept
{
    juce::uint32 word = 0;
    for (size_t b = 0; b < 4; ++b)
        if (offset + b < numBytes)
            word |= (juce::uint32) bytes[offset + b] << (8 * b);
    return word;
}

float wordToFloat (juce::uint32 word) noexcept
{
    float f;
    std::memcpy (&f, &word, sizeof (f));
    return f;
}

void setPlainValue (ZorvaneV2AudioProcessor& processor, int index, float value)
{
    if (! std::isfinite (value))
        return;
    auto* p = processor.getParam (index);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace

const std::array<int, EffectChainData::kNumValues>& effectChainParameters()
{
    static const std::array<int, EffectChainData::kNumValues> list { {
        Param::DISTSEL, Param::DISTDRIVE, Param::DISTTONE, Param::DISTAMT, Param::DISTMIX,
        Param::CHRSEL, Param::CHORUSDEPTH, Param::CHORUSRATE, Param::CHORUSHP, Param::CHORUSMIX,
        Param::PHRSEL, Param::PHASERDEPTH, Param::PHASERRATE, Param::PHASERFB, Param::PHASERMIX,
        Param::EQHFREQ, Param::EQHGAIN, Param::EQMFREQ, Param::EQMGAIN, Param::EQLFREQ, Param::EQLGAIN, Param::EQMIX,
        Param::DELAYSEL, Param::DELAYSYNC, Param::DELAYTIME, Param::DELAYFB, Param::DELAYFILTER, Param::DELAYMIX,
        Param::REVSEL, Param::REVERBDELAY, Param::REVERBSIZE, Param::REVERBDAMP, Param::REVERBMIX } };
    return list;
}

EffectChainData readEffectChain (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (bytes == nullptr)
        numBytes = 0;

    EffectChainData chain;
    for (int k = 0; k < EffectChainData::kNumSlots; ++k)
    {
        chain.order[(size_t) k] = (int) readWord (bytes, numBytes, (size_t) (8 * k));
        chain.active[(size_t) k] = wordToFloat (readWord (bytes, numBytes, (size_t) (8 * k + 4)));
    }
    for (int j = 0; j < EffectChainData::kNumValues; ++j)
        chain.values[(size_t) j] = wordToFloat (readWord (bytes, numBytes, (size_t) (8 * EffectChainData::kNumSlots + 4 * j)));
    return chain;
}

bool readEffectChain (const juce::File& file, EffectChainData& result)
{
    juce::MemoryBlock block;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    in.readIntoMemoryBlock (block, EffectChainData::kFileBytes);
    result = readEffectChain (block.getData(), block.getSize());
    return true;
}

juce::MemoryBlock writeEffectChain (const EffectChainData& chain)
{
    juce::MemoryOutputStream out ((size_t) EffectChainData::kFileBytes);
    for (int k = 0; k < EffectChainData::kNumSlots; ++k)
    {
        out.writeInt (chain.order[(size_t) k]);
        out.writeFloat (chain.active[(size_t) k]);
    }
    for (float v : chain.values)
        out.writeFloat (v);
    return out.getMemoryBlock();
}

EffectChainData captureEffectChain (const ZorvaneV2AudioProcessor& processor)
{
    EffectChainData chain;
    chain.order = processor.effectOrder;
    for (int k = 0; k < EffectChainData::kNumSlots; ++k)
        chain.active[(size_t) k] = processor.paramValue (fxActiveParam (k));
    const auto& list = effectChainParameters();
    for (size_t j = 0; j < list.size(); ++j)
        chain.values[j] = processor.paramValue (list[j]);
    return chain;
}

void applyEffectChain (ZorvaneV2AudioProcessor& processor, const EffectChainData& chain)
{
    for (int k = 0; k < EffectChainData::kNumSlots; ++k)
        setPlainValue (processor, fxActiveParam (k), chain.active[(size_t) k]);

    // A damaged order (an unknown id, or one effect twice) would drop an effect from the chain.
    std::array<bool, EffectChainData::kNumSlots> seen {};
    bool permutation = true;
    for (int id : chain.order)
    {
        if (id < 0 || id >= EffectChainData::kNumSlots || seen[(size_t) id])
        {
            permutation = false;
            break;
        }
        seen[(size_t) id] = true;
    }
    if (permutation)
        processor.effectOrder = chain.order;

    const auto& list = effectChainParameters();
    for (size_t j = 0; j < list.size(); ++j)
        setPlainValue (processor, list[j], chain.values[j]);
}
} // namespace quenrith
