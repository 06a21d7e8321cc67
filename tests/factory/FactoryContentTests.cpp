// Every shipped file loads through the synth's own loading paths.
#include "factory/FactoryTestSupport.h"

#include "arp/ArpFiles.h"
#include "engine/SFLoader.h"
#include "processor/EffectChainFile.h"

#include <set>

using namespace quenrith;

namespace
{
// Gathers the names of the folders that directly hold the files, keeping each distinct name once,
// so a test can count how many categories the files spread over.
std::set<juce::String> parentFolders (const juce::Array<juce::File>& files)
{
    std::set<juce::String> folders;
    for (const auto& f : files)
        folders.insert (f.getParentDirectory().getFileName());
    return folders;
}
} // namespace

// A processor built under the fixture is expected to come up already holding the init preset, with
// loading finished (Idle) and Saw on oscillator 0.
TEST_F (FactoryFixture, FirstStartLoadsTheInitialSoundFromTheFactoryData)
{
    ZorvaneV2AudioProcessor p;
    EXPECT_EQ (p.presetName, "init");
    EXPECT_EQ (p.loadState.load(), (int) ZorvaneV2AudioProcessor::Idle);
    EXPECT_EQ (p.oscWaveNames[0], "Saw");
    EXPECT_TRUE (p.findDataFile ("init.zv2").existsAsFile());
}

TEST_F (FactoryFixture, EveryPresetLoadsAndFindsItsWavesAndInstruments)
{
    const auto presets = factoryFiles (".zv2");
    ASSERT_GE (presets.size(), 33);
    auto categories = parentFolders (presets);
    // The top presets folder's own name would count as a category if any file sits directly in it.
    // It is removed, so only subfolder names count toward the minimum of six.
    categories.erase ("presets");
    EXPECT_GE (categories.size(), 6u);

    ZorvaneV2AudioProcessor p;
    for (const auto& file : presets)
    {
        SCOPED_TRACE (file.getFullPathName().toStdString());
        // Clearing the name makes the next check prove that memPresetLoad set it, rather than
        // leaving the name from the previous preset loaded into this same processor.
        p.presetName = {};
        p.memPresetLoad (plainPresetFile (file));
        EXPECT_EQ (p.presetName, file.getFileNameWithoutExtension());

        for (int osc = 0; osc < 4; ++osc)
        {
            // Only active oscillators have their source checked.
            if (p.paramValue (oscParam (osc, kOscActive)) == 0.0f)
                continue;
            const auto& name = p.oscWaveNames[(size_t) osc];
            // The name's suffix picks the check: a wave file must resolve to 2048 samples, an
            // instrument must have loaded a sampler, and a custom wavetable's slot must contain
            // data. Any other name goes unchecked.
            if (name.endsWith (".zvw"))
            {
                EXPECT_EQ (p.getWave (name).size(), 2048) << name;
            }
            else if (name.endsWith (".zi2"))
            {
                // Samplers sit two places after the oscillator number, so oscillator 0 uses
                // oscillators[2].
                EXPECT_TRUE (p.oscillators[(size_t) (2 + osc)].sampler.isLoaded()) << name;
            }
            else if (name.equalsIgnoreCase ("custom wavetable"))
            {
                // Each oscillator has its own wave slot counted from kFirstWaveSlot. A largest
                // sample above 0.5 shows the slot was filled.
                EXPECT_GT (juce::findMaximum (p.getWave (ZorvaneV2AudioProcessor::kFirstWaveSlot + osc).getRawDataPointer(), 2048), 0.5);
            }
        }
    }
}

TEST_F (FactoryFixture, WavesAreSingleCyclesOf2048SamplesAtFullScale)
{
    const auto waves = factoryFiles (".zvw");
    ASSERT_GE (waves.size(), 24);
    EXPECT_GE (parentFolders (waves).size(), 3u);

    for (const auto& file : waves)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto samples = ZorvaneV2AudioProcessor::loadZVW (file.getFullPathName());
        // A wrong length stops this test, since the loop below assumes 2048 samples.
        ASSERT_EQ (samples.size(), 2048);
        double peak = 0.0, mean = 0.0;
        for (double s : samples)
        {
            ASSERT_TRUE (std::isfinite (s));
            peak = std::max (peak, std::abs (s));
            // Dividing each sample by 2048 as it is added yields the mean in one pass.
            mean += s / 2048.0;
        }
        EXPECT_NEAR (peak, 1.0, 1.0e-6);
        EXPECT_NEAR (mean, 0.0, 1.0e-3);
    }
}

TEST_F (FactoryFixture, InstrumentsHaveLoopedZonesAcrossTheKeyboardInTwoVelocityLayers)
{
    const auto instruments = factoryFiles (".zi2");
    ASSERT_GE (instruments.size(), 2);
    juce::int64 totalBytes = 0;

    for (const auto& file : instruments)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        totalBytes += file.getSize();
        juce::MemoryBlock head;
        file.loadFileAsData (head);
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (head.getData()), 4), "ZI2-");

        SFLoader player;
        // A failed load ends the whole test, because every later check reads the loaded zones.
        ASSERT_TRUE (player.Load (file.getFullPathName()));
        EXPECT_TRUE (player.isLooping());
        ASSERT_GE (player.getNumZones(), 8);

        std::set<int> roots;
        for (int z = 0; z < player.getNumZones(); ++z)
        {
            const auto& zone = player.getZone (z);
            roots.insert (zone.rootKey);
            // The loop must be non-empty and end within the sample, checked on the first channel
            // only.
            EXPECT_GT (zone.channel[0].loopEnd, zone.channel[0].loopStart);
            EXPECT_LE (zone.channel[0].loopEnd, zone.channel[0].length);
        }
        EXPECT_GE (roots.size(), 8u);

        // Every key finds a zone of its own range; soft and hard playing pick different samples.
        for (int key = 30; key <= 98; key += 5)
        {
            // Keys 30, 35, ..., 95 are probed at velocities 40 and 120. The two must return
            // different zones, and the soft zone's root must lie within 3 keys of the probe.
            const int soft = player.findZone (key, 40), hard = player.findZone (key, 120);
            EXPECT_NE (soft, hard) << key;
            EXPECT_LE (std::abs (player.getZone (soft).rootKey - key), 3) << key;
        }
    }
    // All instruments together must stay under 4,194,304 bytes.
    EXPECT_LT (totalBytes, 4 * 1024 * 1024);
}

TEST_F (FactoryFixture, ClipsAndPatternsRead)
{
    const auto clips = factoryFiles (".mid");
    ASSERT_GE (clips.size(), 8);
    for (const auto& file : clips)
    {
        const auto events = readMidiClip (file);
        EXPECT_GE (events.size(), 8) << file.getFileName();
        int ons = 0, offs = 0;
        for (const auto& e : events)
            (e.noteOn ? ons : offs)++;
        // The counts of note-ons and note-offs must be equal in each clip. Pairing by note is not
        // checked.
        EXPECT_EQ (ons, offs) << file.getFileName();
    }

    const auto patterns = factoryFiles (".zpa");
    ASSERT_GE (patterns.size(), 8);
    std::set<int> modes;
    for (const auto& file : patterns)
    {
        EXPECT_EQ (file.getParentDirectory().getFileName(), "arp_presets");
        ArpPreset preset;
        ASSERT_TRUE (readArpPreset (file, preset)) << file.getFileName();
        modes.insert (preset.mode);
        // A pattern in MIDI-player mode must name a clip to play.
        if (preset.mode == Arp::modeMidiPlayer)
        {
            EXPECT_FALSE (preset.clip.isEmpty());
        }
    }
    EXPECT_GE (modes.size(), 6u); // up, down, order, random, poly, MIDI player, velocity
}

TEST_F (FactoryFixture, InitialEffectChainHoldsTheDefaults)
{
    ZorvaneV2AudioProcessor p;
    const auto file = p.findDataFile ("Init.qec");
    ASSERT_TRUE (file.existsAsFile());
    // An exact size of 180 bytes is expected, so any change in the written layout fails here.
    EXPECT_EQ (file.getSize(), 180);

    EffectChainSettings chain;
    ASSERT_TRUE (readEffectChainFile (file, chain));
    const auto& table = parameterTable();
    // All six slots must sit in their own position in order and be switched off.
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ (chain.order[(size_t) k], k);
        EXPECT_EQ (chain.active[(size_t) k], 0.0f);
    }
    const auto& list = effectChainParameters();
    // Each chain parameter is looked up in the parameter table through its index in list. Its
    // stored value must equal the table's default, and a failure reports the parameter's name.
    for (size_t j = 0; j < list.size(); ++j)
        EXPECT_EQ (chain.values[j], table[(size_t) list[j]].defaultValue) << table[(size_t) list[j]].name;
}
