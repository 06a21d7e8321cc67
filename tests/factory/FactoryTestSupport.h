#pragma once

#include "processor/PluginProcessor.h"
#include "support/AppDirFixture.h"

#include <cstdlib>

// The generated data directory: $QUENRITH_FACTORY_DATA, else the build's own.
inline juce::File factoryDataDir()
{
    if (const char* env = std::getenv ("QUENRITH_FACTORY_DATA"))
        return juce::File (juce::String (env));
    return juce::File (juce::String (QUENRITH_FACTORY_DATA_DIR));
}

// Every file of one extension below the factory directory, sorted by path.
inline juce::Array<juce::File> factoryFiles (const juce::String& extension)
{
    auto files = factoryDataDir().findChildFiles (juce::File::findFiles, true, "*" + extension);
    files.sort();
    return files;
}

// A private application folder pointing at the factory data, as a first start leaves it.
class FactoryFixture : public AppDirFixture
{
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        ASSERT_TRUE (factoryDataDir().isDirectory()) << factoryDataDir().getFullPathName();
        pointDataDirTo (factoryDataDir());
    }

    static juce::MemoryBlock plainPresetFile (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        ZorvaneV2AudioProcessor::scramblePresetBlock (block.getData(), block.getSize());
        return block;
    }
};
