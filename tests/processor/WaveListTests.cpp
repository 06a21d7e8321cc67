/*
 * Checks the processor's wave storage, its ".zvw" file reader and its wave lookups. Six numbered
 * slots hold 2048 samples each; writes to them are padded with zeros or cut to that length.
 * loadZVW reads files of scrambled little-endian float32 samples. Waves are found by name through
 * the data directory, or by an id bound with addWaveFile. The test files come from writeZvw, which
 * scrambles from offset 0 with scrambleZvwBytes, so loadZVW must undo exactly that.
 */
#include "processor/PluginProcessor.h"
#include "support/AppDirFixture.h"

#include <cstring>

using namespace quenrith;

namespace
{
// Writes samples as a ".zvw" file (scrambled float32), plus `extraBytes` trailing bytes.
void writeZvw (const juce::File& f, const std::vector<float>& samples, int extraBytes = 0)
{
    // The block starts zeroed, so the `extraBytes` tail is zero before scrambling.
    juce::MemoryBlock bytes (samples.size() * 4 + (size_t) extraBytes, true);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        juce::uint32 bits;
        std::memcpy (&bits, &samples[i], 4);
        // Stores each float's bits little-endian, whatever the host's byte order.
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (static_cast<char*> (bytes.getData()) + 4 * i, &bits, 4);
    }
    // Scrambles the whole block, trailing bytes included, starting at position 0.
    scrambleZvwBytes (bytes.getData(), bytes.getSize(), 0);
    f.getParentDirectory().createDirectory();
    f.replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace

using WaveListTest = AppDirFixture;

TEST_F (WaveListTest, SlotsStartSilentAndKeepTheirLength)
{
    ZorvaneV2AudioProcessor p;
    // The six ids 10010 to 10015 each start as 2048 zeros. Id 10016, one past them, has no wave.
    for (int id = 10010; id <= 10015; ++id)
    {
        const auto w = p.getWave (id);
        ASSERT_EQ (w.size(), 2048);
        for (double s : w)
            ASSERT_EQ (s, 0.0);
    }
    EXPECT_TRUE (p.getWave (10016).isEmpty());

    p.setWaveSamples (10012, juce::Array<float> (std::vector<float> (2048, 0.5f).data(), 2048));
    juce::Array<float> hundred;
    for (int i = 0; i < 100; ++i)
        hundred.add ((float) i / 100.0f);
    // After the slot is filled with 0.5, a 100-sample write leaves samples 100 to 2047 at 0, not
    // 0.5: a short write zero-fills the rest.
    p.setWaveSamples (10012, hundred);
    auto w = p.getWave (10012);
    ASSERT_EQ (w.size(), 2048);
    EXPECT_FLOAT_EQ ((float) w[99], 0.99f);
    EXPECT_EQ (w[100], 0.0);
    EXPECT_EQ (w[2047], 0.0);

    juce::Array<float> long3000;
    for (int i = 0; i < 3000; ++i)
        long3000.add ((float) i);
    // A 3000-sample write keeps only the first 2048 samples, so the last slot sample reads 2047.
    p.setWaveSamples (10012, long3000);
    w = p.getWave (10012);
    ASSERT_EQ (w.size(), 2048);
    EXPECT_EQ (w[2047], 2047.0);

    p.setWaveSamples (4242, long3000); // unknown id: nothing happens
    EXPECT_EQ (p.getWave (10013)[5], 0.0);
}

TEST_F (WaveListTest, ZvwFilesByPathNameAndId)
{
    const auto data = root.getChildFile ("data");
    std::vector<float> samples (2048);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin (2.0f * juce::MathConstants<float>::pi * (float) i / 2048.0f);
    // The file has 2 bytes beyond 2048 whole samples, and loadZVW still returns 2048 samples,
    // dropping the partial one.
    writeZvw (data.getChildFile ("waves/Basic/Sine Fine.zvw"), samples, 2); // 8194 bytes
    data.getChildFile ("waves/empty.zvw").create();
    pointDataDirTo (data);

    ZorvaneV2AudioProcessor p;
    const auto path = data.getChildFile ("waves/Basic/Sine Fine.zvw").getFullPathName();
    const auto w = ZorvaneV2AudioProcessor::loadZVW (path);
    ASSERT_EQ (w.size(), 2048);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ ((float) w[(int) i], samples[i]) << i;

    EXPECT_TRUE (ZorvaneV2AudioProcessor::loadZVW (data.getChildFile ("waves/empty.zvw").getFullPathName()).isEmpty());
    EXPECT_TRUE (ZorvaneV2AudioProcessor::loadZVW ("/no/such/file.zvw").isEmpty());

    // The lower-case name finds the file written as "Sine Fine.zvw" in a subfolder of the data
    // directory.
    EXPECT_EQ (p.getWave ("sine fine.zvw").size(), 2048); // found through the data list
    EXPECT_TRUE (p.getWave ("nothing.zvw").isEmpty());

    p.addWaveFile (100, path);
    EXPECT_EQ (p.getWave (100), w);

    // The same id again (a new editor, a new data directory) names the new file, not the first.
    const auto other = data.getChildFile ("waves/other.zvw");
    writeZvw (other, std::vector<float> (2048, 0.25f));
    // Binding id 100 again replaces the earlier path rather than being ignored.
    p.addWaveFile (100, other.getFullPathName());
    EXPECT_EQ (p.getWave (100), ZorvaneV2AudioProcessor::loadZVW (other.getFullPathName()));
}

TEST_F (WaveListTest, ScramblingDependsOnTheSampleIndexParity)
{
    // The key repeats every 8 bytes, so equal samples at an even and an odd index differ on disk.
    const auto f = root.getChildFile ("two.zvw");
    writeZvw (f, { 1.0f, 1.0f, 1.0f });
    juce::MemoryBlock raw;
    f.loadFileAsData (raw);
    const auto* b = static_cast<const juce::uint8*> (raw.getData());
    EXPECT_NE (std::memcmp (b, b + 4, 4), 0);
    EXPECT_EQ (std::memcmp (b, b + 8, 4), 0);
    // Decoding undoes the position-dependent scramble and returns the samples as doubles.
    EXPECT_EQ (ZorvaneV2AudioProcessor::loadZVW (f.getFullPathName()), juce::Array<double> ({ 1.0, 1.0, 1.0 }));
}
