#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

// Gives each test its own empty application folder (through QUENRITH_APP_DIR) and a scratch
// folder for data directories; both are removed afterwards.
class AppDirFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv ("QUENRITH_APP_DIR"))
            previous = old;
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("qdata-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        root.createDirectory();
        ::setenv ("QUENRITH_APP_DIR", root.getChildFile ("app").getFullPathName().toRawUTF8(), 1);
        appFolder = root.getChildFile ("app");
    }

    void TearDown() override
    {
        if (previous.isNotEmpty())
            ::setenv ("QUENRITH_APP_DIR", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("QUENRITH_APP_DIR");
        root.deleteRecursively();
    }

    // Creates a file (and its folders) below the scratch folder.
    juce::File makeFile (const juce::String& relativePath, const juce::String& content = "x")
    {
        auto f = root.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (content);
        return f;
    }

    void pointDataDirTo (const juce::File& dir)
    {
        appFolder.createDirectory();
        appFolder.getChildFile ("data.zv").replaceWithText ("DATA_DIR=" + dir.getFullPathName());
    }

    juce::File root, appFolder;
    juce::String previous;
};
