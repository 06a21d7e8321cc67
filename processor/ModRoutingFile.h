#pragma once

#include <juce_core/juce_core.h>
#include <array>

class ZorvaneV2AudioProcessor;

// Modulation-routing files (".qenmod"): 96 bytes, little-endian, no header, eight records of
// {int32 source id, float32 range, int32 destination id} in slot order.
namespace quenrith
{
struct ModRoutingData
{
    static constexpr int kNumSlots = 8;
    static constexpr int kRecordBytes = 12;
    static constexpr int kFileBytes = kNumSlots * kRecordBytes; // 96

    struct Slot
    {
        int source = 1;
        float range = 0.0f;
        int destination = 1;
    };
    std::array<Slot, kNumSlots> slots {};
};

// Reads a file's bytes; fields past the end of a short file read as 0. Never fails.
ModRoutingData readModRouting (const void* data, size_t numBytes);
// False, leaving `result` untouched, when the file cannot be read.
bool readModRouting (const juce::File& file, ModRoutingData& result);

juce::MemoryBlock writeModRouting (const ModRoutingData& routing);

// MODSRCk, MODRk and MODDSTk of the processor (ids truncated), and setting them through the
// host-notifying setter. Values are clamped by the parameters' ranges; non-finite ranges count as 0.
ModRoutingData captureModRouting (const ZorvaneV2AudioProcessor& processor);
void applyModRouting (ZorvaneV2AudioProcessor& processor, const ModRoutingData& routing);
} // namespace quenrith
