/*
 * Tests how the processor finds, stores and checks its data directory and theme, using the
 * fixture's appFolder and root directories. The pointer file data.zv holds DATA_DIR= lines:
 * readDataDirPointer(false) takes the first and readDataDirPointer(true) the last, and both fall
 * back to appFolder plus "data/". findDataFile ignores case while the listing file preset.zv
 * exists, and matches exact names once it is gone. applyDataDirectory stores a chosen folder only
 * if it holds an init.zv2. config.zv holds the theme, which the editor reads by exact comparison
 * and the options panel reads ignoring case.
 */
#include "processor/AppFolder.h"
#include "processor/PluginProcessor.h"
#include "support/AppDirFixture.h"

using namespace quenrith;

using DataDirTest = AppDirFixture;

TEST_F (DataDirTest, AppFolderIsCreatedBelowTheOverride)
{
    const auto path = getAppFolderPath();
    // The returned path ends with a '/', which getFullPathName does not add.
    EXPECT_EQ (path, appFolder.getFullPathName() + "/");
    EXPECT_TRUE (appFolder.isDirectory());
}

TEST_F (DataDirTest, PointerFileLinesFirstForDataDirLastForLookups)
{
    const juce::String defaultDir = appFolder.getFullPathName() + "/data/";
    EXPECT_EQ (readDataDirPointer (false), defaultDir); // no file

    struct Case { const char* content; const char* first; const char* last; };
    // Each case gives the expected first-line and last-line results, and nullptr expects the
    // default directory. For example, "xx DATA_DIR=/mid" gives "xx /mid": only the key is removed,
    // and the text before it stays.
    const Case cases[] = {
        { "data_dir=/lower", nullptr, nullptr },                      // key is case-sensitive
        { "DATA_DIR=/a/b DATA_DIR=", "/a/b ", "/a/b " },              // every occurrence removed, not trimmed
        { "DATA_DIR=/one\r\nnoise\nDATA_DIR=/two", "/one", "/two" },
        { "xx DATA_DIR=/mid", "xx /mid", "xx /mid" },
    };
    for (const auto& c : cases)
    {
        // Rewriting data.zv for each case keeps one case's content out of the next.
        appFolder.getChildFile ("data.zv").replaceWithText (c.content);
        EXPECT_EQ (readDataDirPointer (false), c.first ? juce::String (c.first) : defaultDir) << c.content;
        EXPECT_EQ (readDataDirPointer (true), c.last ? juce::String (c.last) : defaultDir) << c.content;
    }
}

TEST_F (DataDirTest, FindDataFileIgnoresCaseOnlyWithTheListing)
{
    const auto data = root.getChildFile ("data");
    const auto init = makeFile ("data/presets/Basic/init.zv2");
    pointDataDirTo (data);

    // The constructor scans the pointed directory and writes preset.zv. That non-empty listing is
    // what lets the mixed-case lookups below succeed.
    ZorvaneV2AudioProcessor p; // builds the list and the listing file
    ASSERT_GT (appFolder.getChildFile ("preset.zv").getSize(), 0);
    EXPECT_EQ (p.findDataFile ("Init.zv2"), init);
    EXPECT_EQ (p.findDataFile ("INIT.ZV2"), init);
    // A miss returns a File with an empty path, not an error.
    EXPECT_EQ (p.findDataFile ("missing.zv2").getFullPathName(), juce::String());

    // Walk mode: exact names only, and the last pointer line names the directory.
    appFolder.getChildFile ("preset.zv").deleteFile();
    // With the listing deleted, lookup walks the directory, so "Init.zv2" no longer finds
    // "init.zv2".
    EXPECT_EQ (p.findDataFile ("Init.zv2").getFullPathName(), juce::String());
    EXPECT_EQ (p.findDataFile ("init.zv2"), init);

    // The first line names a missing directory and the last names the real one. The lookup still
    // succeeds through the last line, while getDataDir reports the first.
    appFolder.getChildFile ("data.zv").replaceWithText ("DATA_DIR=/nonexistent\nDATA_DIR=" + data.getFullPathName());
    EXPECT_EQ (p.findDataFile ("init.zv2"), init);
    EXPECT_EQ (p.getDataDir(), "/nonexistent");
}

TEST_F (DataDirTest, ChosenFolderWithoutInitPresetIsRefused)
{
    // The current data directory has an initial preset; the chosen one has none.
    pointDataDirTo (makeFile ("old/init.zv2").getParentDirectory());
    ZorvaneV2AudioProcessor p;

    const auto chosen = root.getChildFile ("empty");
    makeFile ("empty/presets/a.zv2");
    // Refused because the chosen folder holds only presets/a.zv2 and no init.zv2 anywhere below
    // it.
    const auto result = p.applyDataDirectory (chosen.getFullPathName());
    EXPECT_FALSE (result.accepted);
    EXPECT_EQ (result.title, "Init preset not found!");
    EXPECT_EQ (result.message, "Searched path '" + chosen.getFullPathName() + "' found no init.zv2 file!");
    EXPECT_FALSE (appFolder.getChildFile ("data.zv").exists());
}

TEST_F (DataDirTest, AcceptedFolderIsStoredAndIndexed)
{
    ZorvaneV2AudioProcessor p;
    const auto chosen = root.getChildFile ("mine");
    makeFile ("mine/presets/Pads/init.zv2");
    makeFile ("mine/waves/sine.zvw");

    const auto result = p.applyDataDirectory (chosen.getFullPathName());
    EXPECT_TRUE (result.accepted);
    EXPECT_EQ (appFolder.getChildFile ("data.zv").loadFileAsString(), "DATA_DIR=" + chosen.getFullPathName());
    // The list holds two files, init.zv2 and sine.zvw, but only one is a preset. The new preset
    // gets no tags, and presetdb.zv is written.
    EXPECT_EQ (p.getDataList()->size(), 2);
    EXPECT_EQ (p.getPresets().size(), 1);
    EXPECT_EQ (p.getPresetTags ("init").size(), 0);
    EXPECT_TRUE (appFolder.getChildFile ("presetdb.zv").existsAsFile());
}

TEST_F (DataDirTest, ThemeFileForEditorAndOptionsPanel)
{
    EXPECT_EQ (readThemeIndex(), 0); // no file
    const auto config = appFolder.getChildFile ("config.zv");
    EXPECT_FALSE (config.exists());

    // Unlike readThemeIndex, this call writes config.zv with the default THEME=WHITE when the file
    // is missing.
    EXPECT_EQ (readOptionsThemeIndex(), 0); // creates the file
    EXPECT_EQ (config.loadFileAsString(), "THEME=WHITE");

    EXPECT_EQ (writeTheme (1), "DARK");
    EXPECT_EQ (config.loadFileAsString(), "THEME=DARK");
    EXPECT_EQ (readThemeIndex(), 1);
    EXPECT_EQ (readOptionsThemeIndex(), 1);

    config.replaceWithText ("THEME=white");
    // Lowercase "white" fails the editor's exact match, giving -1, while the options panel still
    // maps it to index 0.
    EXPECT_EQ (readThemeIndex(), -1); // editor: exact comparison
    EXPECT_EQ (readOptionsThemeIndex(), 0); // options panel: ignoring case
}
