// A first start: the initial sound compiled into the program, and the search for the factory data
// directory when the user has chosen none.
#include "factory/FactoryTestSupport.h"
#include "processor/AppFolder.h"
#include "processor/FactoryDataSearch.h"
#include "processor/InitialSound.h"
#include "processor/OfflineRender.h"

#include <map>
#include <optional>

using namespace quenrith;

namespace
{
// Sets environment variables for one scope (nullptr unsets), restoring the old values.
class ScopedEnvironment
{
public:
    ScopedEnvironment (std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv (name);
            saved.emplace (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);
            set (name, value);
        }
    }

    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved)
            set (name.c_str(), value ? value->c_str() : nullptr);
    }

private:
    static void set (const char* name, const char* value)
    {
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    std::map<std::string, std::optional<std::string>> saved;
};

double peakDbOfNote (ZorvaneV2AudioProcessor& p)
{
    OfflineRender renderer (p, 44100.0, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto levels = measure (renderer.render (midi, 22050).audio);
    EXPECT_FALSE (levels.nonFinite);
    return juce::Decibels::gainToDecibels ((double) std::max (levels.peak[0], levels.peak[1]), -200.0);
}

// The factory's "init.zv2", registered as the program's built-in initial sound for one test, as
// the plug-ins, the standalone and the renderer register the copy compiled into them.
class FirstStartTest : public AppDirFixture
{
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        ASSERT_TRUE (factoryDataDir().getChildFile ("presets/init.zv2").loadFileAsData (initBytes));
        previous = getBuiltInInitialSound();
        setBuiltInInitialSound ({ static_cast<const unsigned char*> (initBytes.getData()), initBytes.getSize() });
    }

    void TearDown() override
    {
        setBuiltInInitialSound (previous);
        AppDirFixture::TearDown();
    }

    // A preset file holding the parameter defaults (every oscillator off) under a name of its own.
    void writePresetNamed (const juce::File& file, const juce::String& name)
    {
        const auto registered = getBuiltInInitialSound();
        setBuiltInInitialSound ({});
        ZorvaneV2AudioProcessor p;
        setBuiltInInitialSound (registered);
        p.presetName = name;
        const auto block = p.putMemoryPreset();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
    }

    juce::MemoryBlock initBytes;
    InitialSoundBytes previous;
    ScopedEnvironment noSearch { { "QUENRITH_NO_DATA_SEARCH", "1" } };
};
} // namespace

TEST_F (FirstStartTest, WithoutAnyDataDirectoryTheBuiltInInitialSoundPlays)
{
    {
        ZorvaneV2AudioProcessor p;
        EXPECT_EQ (p.presetName, "init");
        EXPECT_EQ (p.loadState.load(), (int) ZorvaneV2AudioProcessor::Idle);
        EXPECT_EQ (p.oscWaveNames[0], "Saw");
        EXPECT_GT (peakDbOfNote (p), -20.0);
        EXPECT_FALSE (appFolder.getChildFile ("data.zv").exists());
    }

    // A program without one (the factory generator) starts from the parameter defaults: silent.
    setBuiltInInitialSound ({});
    ZorvaneV2AudioProcessor bare;
    EXPECT_EQ (bare.presetName, "");
    EXPECT_EQ (bare.loadState.load(), (int) ZorvaneV2AudioProcessor::Loaded);
    EXPECT_EQ (peakDbOfNote (bare), -200.0);
}

TEST_F (FirstStartTest, TheDataDirectorysOwnInitialSoundWins)
{
    const auto data = root.getChildFile ("data");
    writePresetNamed (data.getChildFile ("presets/Mine/Init.zv2"), "Mine");
    pointDataDirTo (data);
    {
        ZorvaneV2AudioProcessor p;
        EXPECT_EQ (p.presetName, "Mine");
        EXPECT_EQ (p.oscWaveNames[0], "Sine"); // its sound: every oscillator off
        EXPECT_EQ (peakDbOfNote (p), -200.0);
    }

    // A data directory without one (or with an empty one) falls back to the built-in sound.
    data.getChildFile ("presets/Mine/Init.zv2").replaceWithText ("");
    ZorvaneV2AudioProcessor fallback;
    EXPECT_EQ (fallback.presetName, "init");
}

TEST_F (FirstStartTest, WithoutAPointerTheFactoryDataIsFoundAndRemembered)
{
    // Two per-user installs in turn; the system places searched after them hold nothing.
    const auto homeA = root.getChildFile ("homeA"), homeB = root.getChildFile ("homeB");
    const auto systemShare = root.getChildFile ("system");
    for (const auto& home : { homeA, homeB })
    {
        const auto copy = home.getChildFile ("quenrith/data/presets/init.zv2");
        copy.getParentDirectory().createDirectory();
        ASSERT_TRUE (factoryDataDir().getChildFile ("presets/init.zv2").copyFileTo (copy));
    }
    const auto pointer = appFolder.getChildFile ("data.zv");
    const auto pointerText = [&] { return pointer.loadFileAsString(); };

    {
        ScopedEnvironment env { { "QUENRITH_NO_DATA_SEARCH", "0" },
                                { "XDG_DATA_HOME", homeA.getFullPathName().toRawUTF8() },
                                { "XDG_DATA_DIRS", systemShare.getFullPathName().toRawUTF8() } };
        ZorvaneV2AudioProcessor p;
        EXPECT_EQ (pointerText(), "DATA_DIR=" + homeA.getFullPathName() + "/quenrith/data");
        EXPECT_EQ (p.presetName, "init");
        EXPECT_GT (p.getPresets().size(), 0);

        // That directory goes (an uninstall): the pointer the search wrote is searched anew.
        homeA.deleteRecursively();
        ::setenv ("XDG_DATA_HOME", homeB.getFullPathName().toRawUTF8(), 1);
        ZorvaneV2AudioProcessor again;
        EXPECT_EQ (pointerText(), "DATA_DIR=" + homeB.getFullPathName() + "/quenrith/data");

        // A folder the user chose is never replaced, even while it is missing (an unmounted disk).
        ASSERT_TRUE (writeDataDirPointer ("/media/unplugged/sounds"));
        ZorvaneV2AudioProcessor chosen;
        EXPECT_EQ (pointerText(), "DATA_DIR=/media/unplugged/sounds");
    }

    // Switched off, the search writes nothing.
    pointer.deleteFile();
    ZorvaneV2AudioProcessor off;
    EXPECT_FALSE (pointer.exists());
    EXPECT_EQ (off.getPresets().size(), 0);
}

TEST (FactoryDataSearch, CandidatesRunFromPerUserToSystemPlacesToTheBuildTree)
{
    ScopedEnvironment env { { "XDG_DATA_HOME", "/home/u/.local/share" }, { "XDG_DATA_DIRS", "/opt/a/share:relative:/opt/b/share" } };
    const auto list = factoryDataCandidates();
    const auto indexOf = [&] (const juce::String& path) { return list.indexOf (juce::File (path)); };

    const int home = indexOf ("/home/u/.local/share/quenrith/data");
    const int a = indexOf ("/opt/a/share/quenrith/data"), b = indexOf ("/opt/b/share/quenrith/data");
    ASSERT_GE (home, 0);
    EXPECT_LT (home, a);
    EXPECT_LT (a, b);
    EXPECT_EQ (list.getLast(), factoryDataDir()); // the build tree's data comes last
    for (const auto& dir : list)
        EXPECT_TRUE (juce::File::isAbsolutePath (dir.getFullPathName())) << dir.getFullPathName();
}
