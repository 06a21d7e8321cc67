/*
 * Tests the processor's data list. A scan of the data directory yields entries of full path, name
 * without extension and parent folder. These are written as NUL-terminated records to preset.zv
 * and sorted by name in natural order ignoring case. Presets are registered in presetdb.zv with
 * comma-separated tags, which setPresetTags edits. A final test checks that a reader on another
 * thread always sees a whole list during rebuilds. SetUp points the data directory at an empty
 * root/data before each test, so each processor built in a test scans only the files that test
 * makes.
 */
#include "processor/PluginProcessor.h"
#include "support/AppDirFixture.h"

#include <thread>

using namespace quenrith;

class DataListTest : public AppDirFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so root and appFolder exist before data is created under root.
        AppDirFixture::SetUp();
        data = root.getChildFile ("data");
        data.createDirectory();
        // This must happen before any processor is constructed, because construction scans the
        // pointed directory.
        pointDataDirTo (data);
    }

    // Collects column 1, the display name, of each entry in list order.
    juce::StringArray names (const ZorvaneV2AudioProcessor& p) const
    {
        juce::StringArray out;
        for (const auto& e : *p.getDataList())
            out.add (e[1].toString());
        return out;
    }

    juce::File dbFile() const { return appFolder.getChildFile ("presetdb.zv"); }

    juce::File data;
};

TEST_F (DataListTest, ListingFileOfOneFileIsExact)
{
    const auto f = makeFile ("data/waves/Saw 1.zvw");
    ZorvaneV2AudioProcessor p;

    juce::MemoryBlock listing;
    ASSERT_TRUE (appFolder.getChildFile ("preset.zv").loadFileAsData (listing));
    // One record is path, name and folder joined by tabs and ended by a newline. A single NUL byte
    // is appended after it.
    const juce::String expected = f.getFullPathName() + "\tSaw 1\twaves\n";
    juce::MemoryBlock want (expected.toRawUTF8(), expected.getNumBytesAsUTF8());
    want.append ("\0", 1);
    EXPECT_EQ (listing, want);

    const auto& entry = (*p.getDataList())[0];
    EXPECT_EQ (entry[0].toString(), f.getFullPathName());
    EXPECT_EQ (entry[1].toString(), "Saw 1");
    EXPECT_EQ (entry[2].toString(), "waves");
}

TEST_F (DataListTest, NaturalOrderIgnoringCaseAndPresetFilter)
{
    makeFile ("data/waves/wave10.zvw");
    makeFile ("data/waves/wave2.zvw");
    makeFile ("data/presets/Leads/beta.ZV2");
    makeFile ("data/presets/Pads/Alpha.zv2");
    makeFile ("data/.hidden/gamma.zv2");
    ZorvaneV2AudioProcessor p;

    // Natural order ignoring case puts wave2 before wave10 and Alpha before beta, whatever folder
    // each is in.
    EXPECT_EQ (names (p), juce::StringArray ({ "Alpha", "beta", "gamma", "wave2", "wave10" }));
    // beta.ZV2 counts because the extension is matched ignoring case, and gamma counts although it
    // sits in a hidden folder: three presets.
    EXPECT_EQ (p.getPresets().size(), 3); // ".ZV2" counts, hidden folders too

    // Only names are compared: x2 sorts before X10 naturally, and Pad equals pad despite different
    // folders.
    EXPECT_LT (DataListComparer::compareElements (makeDataListEntry (juce::File ("/a/x2.zvw")),
                                                  makeDataListEntry (juce::File ("/b/X10.zv2"))), 0);
    EXPECT_EQ (DataListComparer::compareElements (makeDataListEntry (juce::File ("/a/Pad.zv2")),
                                                  makeDataListEntry (juce::File ("/b/pad.zv2"))), 0);
}

TEST_F (DataListTest, MissingDataDirectoryGivesEmptyListAndEmptyListing)
{
    pointDataDirTo (root.getChildFile ("nowhere"));
    ZorvaneV2AudioProcessor p;
    EXPECT_EQ (p.getDataList()->size(), 0);
    EXPECT_TRUE (appFolder.getChildFile ("preset.zv").existsAsFile());
    EXPECT_EQ (appFolder.getChildFile ("preset.zv").getSize(), 0);
    // With no presets, presetdb.zv is not written at all, yet preset.zv is still created, empty.
    EXPECT_FALSE (dbFile().exists()); // no presets: nothing written
}

TEST_F (DataListTest, RegisterPresetsCreatesMergesAndRepairsTheDatabase)
{
    makeFile ("data/presets/A/one.zv2");
    makeFile ("data/presets/A/two.zv2");
    {
        ZorvaneV2AudioProcessor p;
        const auto db = juce::JSON::parse (dbFile());
        ASSERT_TRUE (db.isArray());
        EXPECT_EQ (db.size(), 2);
        EXPECT_EQ (db[0][0].toString(), "one");
        // A newly registered preset gets an empty tag string.
        EXPECT_EQ (db[0][1].toString(), "");
        EXPECT_TRUE (dbFile().loadFileAsString().contains ("\r\n"));
    }

    // A new preset with a changed count is added; existing tags survive.
    dbFile().replaceWithText (R"([["one","warm"],["two",""]])");
    makeFile ("data/presets/B/three.zv2");
    {
        ZorvaneV2AudioProcessor p;
        EXPECT_EQ (p.getPresetDB().size(), 3);
        EXPECT_EQ (p.getPresetTags ("ONE"), juce::StringArray ("warm"));
    }

    // Same count (one deleted, one new): nothing is added.
    root.getChildFile ("data/presets/B/three.zv2").deleteFile();
    makeFile ("data/presets/B/four.zv2");
    // Three entries against three presets: the counts are equal, so "four" is not added and the
    // stale "gone" entry stays.
    dbFile().replaceWithText (R"([["one",""],["two",""],["gone",""]])");
    {
        ZorvaneV2AudioProcessor p;
        EXPECT_EQ (p.getPresetDB().size(), 3);
        EXPECT_EQ (p.getPresetTags ("four").size(), 0);
        EXPECT_EQ (p.getPresetDB()[2][0].toString(), "gone");
    }

    // Not a JSON array: treated as empty, then every preset is added.
    for (auto text : { "{\"a\": 1}", "garbage [", "42", "" })
    {
        dbFile().replaceWithText (text);
        ZorvaneV2AudioProcessor p;
        const auto db = p.getPresetDB();
        ASSERT_TRUE (db.isArray()) << text;
        EXPECT_EQ (db.size(), 3) << text;
    }
}

TEST_F (DataListTest, TagEditing)
{
    makeFile ("data/presets/Pads/soft.zv2");
    makeFile ("data/presets/Pads/wide.zv2");
    makeFile ("data/presets/Bass/deep.zv2");
    ZorvaneV2AudioProcessor p;
    auto tagsOf = [&p] (const char* n) { return p.getPresetTags (n).joinIntoString (","); };

    // Adding "Warm,warm" to "calm" keeps only the first spelling, because duplicates are dropped
    // ignoring case.
    p.setPresetTags ("soft", "calm", false, {});
    p.setPresetTags ("SOFT", "Warm,warm", false, {});
    EXPECT_EQ (tagsOf ("soft"), "calm,Warm");

    // "WARM" and "warm" are skipped as duplicates of Warm, so x and y are added. The removal then
    // drops Warm ignoring case, leaving calm,x,y.
    p.setPresetTags ("soft", "x,WARM,y,warm", false, {});
    p.setPresetTags ("soft", {}, false, "WARM");
    EXPECT_EQ (tagsOf ("soft"), "calm,x,y");

    // With the third argument true, the first names a folder matched ignoring case ("pads" finds
    // Pads), and "All" below reaches every preset.
    p.setPresetTags ("pads", "lush", true, {});
    EXPECT_EQ (tagsOf ("wide"), "lush");
    EXPECT_EQ (tagsOf ("deep"), "");

    p.setPresetTags ("All", "fav", true, {});
    EXPECT_EQ (tagsOf ("deep"), "fav");
    EXPECT_EQ (tagsOf ("soft"), "calm,x,y,lush,fav");

    // The file follows every edit, also when nothing matched.
    const auto before = dbFile().loadFileAsString();
    // Even an edit that matches no preset rewrites presetdb.zv, here identical to its contents
    // before the delete.
    dbFile().deleteFile();
    p.setPresetTags ("NoSuchFolder", "z", true, {});
    EXPECT_EQ (dbFile().loadFileAsString(), before);

    // registerPresets rereads the file. "a,,b" splits keeping the empty middle tag, while an empty
    // string gives no tags.
    dbFile().replaceWithText (R"([["soft","a,,b"],["wide",""],["deep",""]])");
    p.registerPresets();
    EXPECT_EQ (p.getPresetTags ("soft"), juce::StringArray ({ "a", "", "b" }));
    EXPECT_EQ (p.getPresetTags ("wide").size(), 0);
    EXPECT_EQ (p.getPresetTags ("unknown").size(), 0);
}

TEST_F (DataListTest, RebuildWhileAnotherThreadSearches)
{
    // Forty waves make each rebuild long enough for the reader to overlap it many times.
    for (int i = 0; i < 40; ++i)
        makeFile ("data/waves/w" + juce::String (i) + ".zvw");
    makeFile ("data/presets/init.zv2");
    ZorvaneV2AudioProcessor p;

    std::atomic<bool> stop { false };
    std::atomic<int> misses { 0 };
    // The reader counts any failed lookup of w17.zvw, or any preset count other than one, as a
    // miss.
    std::thread reader ([&] {
        while (! stop.load())
        {
            if (! p.findDataFile ("w17.zvw").existsAsFile())
                ++misses;
            if (p.getPresets().size() != 1)
                ++misses;
        }
    });
    for (int i = 0; i < 30; ++i)
        p.loadDataList();
    stop = true;
    reader.join();
    // A reader sees either the old or the new list, never a half-built one.
    EXPECT_EQ (misses.load(), 0);
}
