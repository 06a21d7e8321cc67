/*
 * Checks the effect chain file's fixed 180-byte little-endian layout: six 8-byte slots, each an
 * effect id followed by its active float, then 33 parameter floats from byte 48. Writing to a
 * memory block and reading it back must give the same settings exactly. A short or null buffer
 * reads zero for any field it does not hold whole. The file versions report failure without
 * touching the caller's settings.
 */
#include "processor/EffectChainFile.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>
#include <cstring>

using namespace quenrith;

namespace
{
EffectChainSettings sample()
{
    EffectChainSettings s;
    // The ids differ from slot to slot so a misplaced offset shows; the values run -3.5, -2.25,
    // and so on up to 36.5 at index 32.
    s.order = { { 5, 3, 1, 0, 2, 4 } };
    s.active = { { 1.0f, 0.0f, 0.5f, 1.0f, 0.25f, 0.0f } };
    for (size_t j = 0; j < s.values.size(); ++j)
        s.values[j] = -3.5f + 1.25f * (float) j;
    return s;
}
} // namespace

TEST (EffectChainFile, WritesTheLayoutAndReadsItBackExactly)
{
    const auto s = sample();
    const auto block = writeEffectChainFile (s);
    ASSERT_EQ (block.getSize(), 180u);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 8 * 1), 3u);       // id of slot 1
    float active2;
    auto bits = juce::ByteOrder::littleEndianInt (bytes + 8 * 2 + 4);       // FXACTIVE2
    std::memcpy (&active2, &bits, 4);
    EXPECT_EQ (active2, 0.5f);
    float last;
    // Byte 48 + 4 x 32 = 176 holds the last of the 33 values, which ends the block at 180.
    bits = juce::ByteOrder::littleEndianInt (bytes + 48 + 4 * 32);          // REVERBMIX
    std::memcpy (&last, &bits, 4);
    EXPECT_EQ (last, s.values[32]);

    const auto back = readEffectChainFile (block.getData(), block.getSize());
    EXPECT_EQ (back.order, s.order);
    EXPECT_EQ (back.active, s.active);
    EXPECT_EQ (back.values, s.values);

    EXPECT_EQ (effectChainParameters().front(), Param::DISTSEL);
    EXPECT_EQ (effectChainParameters().back(), Param::REVERBMIX);
}

TEST (EffectChainFile, ShortFilesReadZeroPastTheirEnd)
{
    const auto block = writeEffectChainFile (sample());
    for (size_t size : { (size_t) 0, (size_t) 6, (size_t) 13, (size_t) 50, (size_t) 179 })
    {
        const auto s = readEffectChainFile (block.getData(), size);
        // Field k spans bytes 4k to 4k+3: order[1] is field 2, active[2] field 5, values[0] field
        // 12 and values[32] field 44, which even size 179 (44 whole fields) does not reach.
        const size_t whole = size / 4; // complete fields read
        EXPECT_EQ (s.order[0], whole >= 1 ? 5 : 0) << size;
        EXPECT_EQ (s.active[2], whole >= 6 ? 0.5f : 0.0f) << size;
        EXPECT_EQ (s.order[1], whole >= 3 ? 3 : 0) << size;
        EXPECT_EQ (s.values[0], whole >= 13 ? sample().values[0] : 0.0f) << size;
        EXPECT_EQ (s.values[32], 0.0f) << size;
    }
    // A null buffer reads as all zero whatever size is claimed.
    const auto none = readEffectChainFile (nullptr, 180);
    EXPECT_EQ (none.order[0], 0);
}

TEST (EffectChainFile, FileRoundTripAndUnreadableFile)
{
    const auto file = juce::File::createTempFile (".qec");
    ASSERT_TRUE (writeEffectChainFile (file, sample()));
    EXPECT_EQ (file.getSize(), 180);
    EffectChainSettings back;
    ASSERT_TRUE (readEffectChainFile (file, back));
    EXPECT_EQ (back.values, sample().values);
    file.deleteFile();

    // The file is gone by now, so the read fails and must leave the target as it was.
    EffectChainSettings untouched;
    untouched.order[0] = 42;
    EXPECT_FALSE (readEffectChainFile (file, untouched));
    EXPECT_EQ (untouched.order[0], 42);
}
