/*
 * Stores an effect chain as a fixed 180-byte little-endian block and moves it between that block,
 * a file and a processor. Writing streams the six slot pairs (effect id, power switch) and then
 * the 33 values in effectChainParameters() order. Reading takes each field from its computed
 * offset and gives 0 for any field that is cut off. captureEffectChain copies the processor's
 * order, switches and listed values, and applyEffectChain sets them back through the
 * host-notifying setter, keeping the current order unless the stored one is a permutation.
 */
#include "processor/EffectChainFile.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include "processor/ParameterTable.h"

#include <cstring>

namespace quenrith
{
namespace
{
constexpr int kFieldBytes = 4;
constexpr int kPairBytes = 2 * kFieldBytes;
// The values follow the six pairs, so value j starts at 48 + 4j. The last one, j = 32, ends at 48
// + 132 = 180, which is kFileBytes.
constexpr int kValuesOffset = EffectChainSettings::kNumSlots * kPairBytes; // 48

// 32 bits at `offset`, or 0 for any field that does not fit entirely in the data.
juce::uint32 readField (const juce::uint8* data, size_t numBytes, size_t offset) noexcept
{
    // A field cut off by the end reads as 0, not as a partial word. With 178 bytes, value 32 at
    // offset 176 needs 180 > 178, so it reads 0.
    if (data == nullptr || offset + kFieldBytes > numBytes)
        return 0;
    return juce::ByteOrder::littleEndianInt (data + offset);
}

float bitsToFloat (juce::uint32 bits) noexcept
{
    float f;
    // memcpy reinterprets the stored bits as a float, so 0 bits give 0.0f.
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}
} // namespace

const std::array<int, EffectChainSettings::kNumValues>& effectChainParameters()
{
    using namespace Param;
    // The file layout depends on this order: reordering or inserting an entry changes what every
    // existing file's values mean.
    static const std::array<int, EffectChainSettings::kNumValues> list { {
        DISTSEL, DISTDRIVE, DISTTONE, DISTAMT, DISTMIX,
        CHRSEL, CHORUSDEPTH, CHORUSRATE, CHORUSHP, CHORUSMIX,
        PHRSEL, PHASERDEPTH, PHASERRATE, PHASERFB, PHASERMIX,
        EQHFREQ, EQHGAIN, EQMFREQ, EQMGAIN, EQLFREQ, EQLGAIN, EQMIX,
        DELAYSEL, DELAYSYNC, DELAYTIME, DELAYFB, DELAYFILTER, DELAYMIX,
        REVSEL, REVERBDELAY, REVERBSIZE, REVERBDAMP, REVERBMIX } };
    return list;
}

juce::MemoryBlock writeEffectChainFile (const EffectChainSettings& s)
{
    // The size is only an initial capacity. The loops always emit 6 × 8 + 33 × 4 = 180 bytes.
    juce::MemoryOutputStream out (EffectChainSettings::kFileBytes);
    for (int k = 0; k < EffectChainSettings::kNumSlots; ++k)
    {
        out.writeInt (s.order[(size_t) k]);
        out.writeFloat (s.active[(size_t) k]);
    }
    for (float v : s.values)
        out.writeFloat (v);
    return out.getMemoryBlock();
}

bool writeEffectChainFile (const juce::File& file, const EffectChainSettings& settings)
{
    const auto block = writeEffectChainFile (settings);
    return file.replaceWithData (block.getData(), block.getSize());
}

EffectChainSettings readEffectChainFile (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    // Every field is overwritten, so a short or empty input gives an order of all zeros, not the
    // default 0..5. applyEffectChain then rejects that order because id 0 repeats.
    EffectChainSettings s;
    for (int k = 0; k < EffectChainSettings::kNumSlots; ++k)
    {
        const auto offset = (size_t) (k * kPairBytes);
        // A stored word of 2^31 or more becomes a negative id, which applyEffectChain's range
        // check refuses.
        s.order[(size_t) k] = (int) readField (bytes, numBytes, offset);
        s.active[(size_t) k] = bitsToFloat (readField (bytes, numBytes, offset + kFieldBytes));
    }
    for (int j = 0; j < EffectChainSettings::kNumValues; ++j)
        s.values[(size_t) j] = bitsToFloat (readField (bytes, numBytes, (size_t) (kValuesOffset + j * kFieldBytes)));
    return s;
}

bool readEffectChainFile (const juce::File& file, EffectChainSettings& settings)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    // Only the first 180 bytes matter; a longer file is not read past them.
    juce::HeapBlock<juce::uint8> buffer ((size_t) EffectChainSettings::kFileBytes, true);
    // read can return fewer bytes than asked, or a negative count. The count is clamped to 0 so
    // the missing fields read as 0.
    const int got = in.read (buffer.get(), EffectChainSettings::kFileBytes);
    settings = readEffectChainFile (buffer.get(), (size_t) juce::jmax (0, got));
    return true;
}

namespace
{
void setPlainValue (ZorvaneV2AudioProcessor& processor, int index, float value)
{
    // A non-finite value leaves the parameter at its current setting.
    if (! std::isfinite (value))
        return;
    auto* p = processor.getParam (index);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace

EffectChainSettings captureEffectChain (const ZorvaneV2AudioProcessor& processor)
{
    EffectChainSettings chain;
    chain.order = processor.effectOrder;
    for (int k = 0; k < EffectChainSettings::kNumSlots; ++k)
        chain.active[(size_t) k] = processor.paramValue (fxActiveParam (k));
    const auto& list = effectChainParameters();
    for (size_t j = 0; j < list.size(); ++j)
        chain.values[j] = processor.paramValue (list[j]);
    return chain;
}

void applyEffectChain (ZorvaneV2AudioProcessor& processor, const EffectChainSettings& chain)
{
    // The power switches are applied even when the order below is rejected.
    for (int k = 0; k < EffectChainSettings::kNumSlots; ++k)
        setPlainValue (processor, fxActiveParam (k), chain.active[(size_t) k]);

    // A damaged order (an unknown id, or one effect twice) would drop an effect from the chain.
    std::array<bool, EffectChainSettings::kNumSlots> seen {};
    bool permutation = true;
    for (int id : chain.order)
    {
        // For example, the order {0,1,2,2,4,5} stops at the second 2 because seen[2] is already
        // set. The current order stays, but the switches and values are still applied.
        if (id < 0 || id >= EffectChainSettings::kNumSlots || seen[(size_t) id])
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
