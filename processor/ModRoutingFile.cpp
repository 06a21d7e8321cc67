// Modulation-routing files: reading, writing and applying.
#include "processor/ModRoutingFile.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace quenrith
{
namespace
{
// Bytes past the end read as 0, so a short file still gives whole records.
juce::uint32 readWord (const juce::uint8* bytes, size_t numBytes, size_t offset) noexcept
{
    // Bytes are assembled one at a time, lowest first. A word cut off by the end keeps the bytes
    // that exist and gets zeros above them: two bytes 0x34 0x12 give 0x1234.
    juce::uint32 word = 0;
    for (size_t b = 0; b < 4; ++b)
        if (offset + b < numBytes)
            word |= (juce::uint32) bytes[offset + b] << (8 * b);
    return word;
}

void setPlainValue (ZorvaneV2AudioProcessor& processor, int index, float value)
{
    auto* p = processor.getParam (index);
    // Unlike a skip, a non-finite value is written as 0.0, which then goes through the parameter's
    // own conversion to 0..1.
    p->setValueNotifyingHost (p->convertTo0to1 (std::isfinite (value) ? value : 0.0f));
}
} // namespace

// A null pointer is treated as zero bytes. Every slot then reads source 0, range 0.0 and
// destination 0, not the struct's defaults of 1.
ModRoutingData readModRouting (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (bytes == nullptr)
        numBytes = 0;

    ModRoutingData routing;
    for (int k = 0; k < ModRoutingData::kNumSlots; ++k)
    {
        // Records are 12 bytes each, so slot 7 reads offsets 84, 88 and 92.
        const auto offset = (size_t) (k * ModRoutingData::kRecordBytes);
        auto& slot = routing.slots[(size_t) k];
        slot.source = (int) readWord (bytes, numBytes, offset);
        const auto rangeBits = readWord (bytes, numBytes, offset + 4);
        // The range word's bits are reinterpreted as the float, not converted from an integer.
        std::memcpy (&slot.range, &rangeBits, sizeof (slot.range));
        slot.destination = (int) readWord (bytes, numBytes, offset + 8);
    }
    return routing;
}

bool readModRouting (const juce::File& file, ModRoutingData& result)
{
    juce::MemoryBlock block;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    // At most 96 bytes are read. Anything past that in a longer file is ignored, and a shorter
    // file's missing fields become 0.
    in.readIntoMemoryBlock (block, ModRoutingData::kFileBytes);
    result = readModRouting (block.getData(), block.getSize());
    return true;
}

juce::MemoryBlock writeModRouting (const ModRoutingData& routing)
{
    juce::MemoryOutputStream out ((size_t) ModRoutingData::kFileBytes);
    for (const auto& slot : routing.slots)
    {
        out.writeInt (slot.source);
        out.writeFloat (slot.range);
        out.writeInt (slot.destination);
    }
    return out.getMemoryBlock();
}

ModRoutingData captureModRouting (const ZorvaneV2AudioProcessor& processor)
{
    ModRoutingData routing;
    for (int k = 0; k < ModRoutingData::kNumSlots; ++k)
    {
        auto& slot = routing.slots[(size_t) k];
        slot.source = wholeValue (processor.paramValue (modSourceParam (k)));
        slot.range = processor.paramValue (modRangeParam (k));
        slot.destination = wholeValue (processor.paramValue (modDestParam (k)));
    }
    return routing;
}

void applyModRouting (ZorvaneV2AudioProcessor& processor, const ModRoutingData& routing)
{
    for (int k = 0; k < ModRoutingData::kNumSlots; ++k)
    {
        const auto& slot = routing.slots[(size_t) k];
        // Ids go through the float setter, so they are stored in the parameter as whole real
        // values.
        setPlainValue (processor, modSourceParam (k), (float) slot.source);
        setPlainValue (processor, modRangeParam (k), slot.range);
        setPlainValue (processor, modDestParam (k), (float) slot.destination);
    }
}
} // namespace quenrith
