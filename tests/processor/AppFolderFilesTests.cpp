// The application folder shared by many instances: in one process (a DAW loading a session) and
// in several (a standalone beside the DAW). Its files are replaced whole and one instance at a
// time, and the listing only when the data directory changed.
#include "processor/AppFolder.h"
#include "processor/DataListing.h"
#include "processor/PluginProcessor.h"
#include "support/AppDirFixture.h"

#include <sys/stat.h>
#include <thread>

using namespace quenrith;

namespace
{
constexpr int kPresets = 24;
constexpr int kInstances = 16;
constexpr const char* kChildRoot = "QUENRITH_TEST_SHARED_ROOT";

ino_t inodeOf (const juce::File& f)
{
    struct stat st {};
    return ::stat (f.getFullPathName().toRawUTF8(), &st) == 0 ? st.st_ino : 0;
}

juce::String presetName (int i) { return "Preset " + juce::String (i); }
} // namespace

class AppFolderFilesTest : public AppDirFixture
{
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        // The second process works in the first one's folders.
        if (const char* shared = std::getenv (kChildRoot))
        {
            child = true;
            ownRoot = root;
            root = juce::File (juce::String (shared));
            appFolder = root.getChildFile ("app");
            ::setenv ("QUENRITH_APP_DIR", appFolder.getFullPathName().toRawUTF8(), 1);
        }
        data = root.getChildFile ("data");
    }

    void TearDown() override
    {
        if (child)
            root = ownRoot; // the first process removes the shared folders
        AppDirFixture::TearDown();
    }

    // A data directory of presets and waves, and a tag database that tags every preset.
    void makeDataAndTags()
    {
        for (int i = 0; i < kPresets; ++i)
        {
            makeFile ("data/presets/Cat" + juce::String (i % 4) + "/" + presetName (i) + ".zv2");
            makeFile ("data/waves/w" + juce::String (i) + ".zvw");
        }
        pointDataDirTo (data);
        juce::Array<juce::var> db;
        for (int i = 0; i < kPresets; ++i)
            db.add (juce::Array<juce::var> { presetName (i), "own" + juce::String (i) });
        appFolder.getChildFile ("presetdb.zv").replaceWithText (juce::JSON::toString (juce::var (db), false));
    }

    // Every record of the listing names one file of the data directory, each file exactly once.
    void expectValidListing()
    {
        juce::FileInputStream in (appFolder.getChildFile ("preset.zv"));
        ASSERT_TRUE (in.openedOk());
        const auto list = readListing (in);
        juce::StringArray listed;
        for (const auto& e : list)
            listed.add (e[0].toString());
        juce::StringArray expected;
        for (const auto& f : data.findChildFiles (juce::File::findFiles, true, "*"))
            expected.add (f.getFullPathName());
        listed.sort (false);
        expected.sort (false);
        EXPECT_EQ (listed, expected);
    }

    juce::StringArray tagsOf (const juce::var& db, const juce::String& name)
    {
        for (const auto& e : *db.getArray())
            if (e[0].toString() == name)
                return juce::StringArray::fromTokens (e[1].toString(), ",", "");
        return {};
    }

    // Sixteen instances start at once; each tags one preset with `mark` and its number.
    void startInstancesAtOnce (const juce::String& mark)
    {
        std::atomic<int> ready { 0 };
        std::vector<std::thread> threads;
        for (int k = 0; k < kInstances; ++k)
            threads.emplace_back ([&, k]
            {
                ++ready;
                while (ready.load() < kInstances)
                    std::this_thread::yield();
                ZorvaneV2AudioProcessor p;
                p.setPresetTags (presetName (k), mark + juce::String (k), false, {});
            });
        for (auto& t : threads)
            t.join();
    }

    juce::File data, ownRoot;
    bool child = false;
};

TEST_F (AppFolderFilesTest, ListingIsRewrittenOnlyWhenTheDirectoryChanged)
{
    makeDataAndTags();
    const auto listing = appFolder.getChildFile ("preset.zv");
    {
        ZorvaneV2AudioProcessor p;
    }
    const auto first = inodeOf (listing);
    ASSERT_NE (first, 0u);
    {
        ZorvaneV2AudioProcessor p;
        p.loadDataList();
    }
    EXPECT_EQ (inodeOf (listing), first) << "an unchanged directory rewrote the listing";

    makeFile ("data/waves/new.zvw");
    ZorvaneV2AudioProcessor p;
    EXPECT_NE (inodeOf (listing), first);
    EXPECT_TRUE (p.findDataFile ("new.zvw").existsAsFile());
    expectValidListing();
}

// Run by the test itself in a second process (see below), working in the same folders.
TEST_F (AppFolderFilesTest, SixteenInstancesStartingAtOnceInTwoProcessesKeepTheFilesWhole)
{
    if (child)
    {
        // Wait for the first process's go, then start with it.
        const auto go = root.getChildFile ("go");
        root.getChildFile ("ready").create();
        for (int i = 0; i < 20000 && ! go.exists(); ++i)
            juce::Thread::sleep (1);
        startInstancesAtOnce ("child");
        return;
    }

    makeDataAndTags();
    // The same test in a second process, in these folders.
    ::setenv (kChildRoot, root.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess other;
    const bool started = other.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                          "--gtest_filter=AppFolderFilesTest.SixteenInstancesStartingAtOnceInTwoProcessesKeepTheFilesWhole" },
                                      juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    ::unsetenv (kChildRoot);
    ASSERT_TRUE (started);
    for (int i = 0; i < 20000 && ! root.getChildFile ("ready").exists(); ++i)
        juce::Thread::sleep (1);
    root.getChildFile ("go").create();

    startInstancesAtOnce ("here");
    const auto output = other.readAllProcessOutput();
    ASSERT_TRUE (other.waitForProcessToFinish (60000));
    EXPECT_EQ (other.getExitCode(), 0u) << output;

    expectValidListing();
    const auto db = juce::JSON::parse (appFolder.getChildFile ("presetdb.zv"));
    ASSERT_TRUE (db.isArray());
    EXPECT_EQ (db.size(), kPresets);
    for (int i = 0; i < kPresets; ++i)
    {
        const auto tags = tagsOf (db, presetName (i));
        EXPECT_TRUE (tags.contains ("own" + juce::String (i))) << presetName (i) << ": " << tags.joinIntoString (",");
        if (i < kInstances)
        {
            EXPECT_TRUE (tags.contains ("here" + juce::String (i))) << presetName (i) << ": " << tags.joinIntoString (",");
            EXPECT_TRUE (tags.contains ("child" + juce::String (i))) << presetName (i) << ": " << tags.joinIntoString (",");
        }
    }
    // No temporary file is left behind.
    EXPECT_EQ (appFolder.findChildFiles (juce::File::findFiles, false, "*tmp*").size(), 0);
}
