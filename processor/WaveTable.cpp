// ".zvw" wave files: their scrambling and their reading, apart from the processor so that a
// reader alone can take them.
#include "processor/WaveTable.h"

#include <cstring>
#include <limits>

namespace
{
// ".zvw" files are XOR-scrambled with an 8-byte key repeating from the file's first byte: key
// byte k is the low byte of word k below. Fixed for good: every delivered wave file is stored
// with it, so changing it makes them all unreadable.
constexpr juce::uint32 kZvwKeyWords[8] = { 0x5A3C91E7u, 0x1F6B04D2u, 0xC7E2A359u, 0x8D40F61Bu,
                                           0x33A9C58Eu, 0xE61D7B24u, 0x49F0E3A6u, 0xB2578C3Du };

inline juce::uint8 zvwKeyByte (juce::int64 offset) noexcept
{
    return (juce::uint8) (kZvwKeyWords[offset & 7] & 0xffu);
}
} // namespace

void quenrith::scrambleZvwBytes (void* data, size_t numBytes, juce::int64 startOffset) noexcept
{
    auto* bytes = static_cast<juce::uint8*> (data);
    for (size_t i = 0; i < numBytes; ++i)
        bytes[i] ^= zvwKeyByte (startOffset + (juce::int64) i);
}

juce::Array<double> quenrith::readZvwWave (juce::InputStream& in)
{
    juce::Array<double> out;
    const auto start = in.getPosition();
    const auto count = (in.getTotalLength() - start) / 4;
    if (count <= 0 || count > std::numeric_limits<int>::max())
        return out;

    out.ensureStorageAllocated ((int) count);
    for (juce::int64 i = 0; i < count; ++i)
    {
        juce::uint8 bytes[4];
        if (in.read (bytes, 4) != 4)
            break;
        scrambleZvwBytes (bytes, 4, start + i * 4);

        // Little-endian float32.
        const juce::uint32 bits = (juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8)
                                  | ((juce::uint32) bytes[2] << 16) | ((juce::uint32) bytes[3] << 24);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        out.add ((double) sanitiseWaveSample (value));
    }
    return out;
}
