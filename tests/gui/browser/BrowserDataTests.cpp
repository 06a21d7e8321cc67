/*
 * Checks the browserdata helpers that turn a data list of file paths into the browser's lists and
 * the wave and sample menus. populate numbers entries by list position and sorts them by extension
 * and folder. updatePresets rebuilds the presets only, and indexTags builds a tag lookup from a
 * JSON array that ignores case. listOf builds each list from bare paths, so no file has to exist.
 */
#include "gui/browser/BrowserData.h"
#include "gui/browser/BrowserTestSupport.h"

using namespace quenrith;

namespace
{
DataList listOf (std::initializer_list<const char*> paths)
{
    DataList list;
    for (auto* p : paths)
        list.add (makeDataListEntry (juce::File (p)));
    return list;
}
} // namespace

TEST (BrowserData, PopulateNumbersEveryEntryAndSortsFilesByKind)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserGUI browser;
    browserdata::MenuEntries menus;
    std::vector<std::pair<int, juce::String>> waveFiles;
    juce::StringArray tagLookups;

    // Ids are 100 plus the list position: a.zvw at 0 gets 100, c.zi2 at 2 gets 102 and m.zvw at 12
    // gets 112. k.ZVW at 10 gets no wave entry because the case of its extension differs.
    const auto list = listOf ({ "/d/waves/Pads/a.zvw", "/d/presets/Bass/b.zv2", "/d/samples/Keys/c.zi2",
                                "/d/presets/d.zv2", "/d/PRESETS/e.zv2", "/d/presets/Bass/f.zv2", "/d/presets/bass/g.zv2",
                                "/d/midi/h.mid", "/d/midi/Grooves/i.mid", "/d/other/j.txt", "/d/waves/Pads/k.ZVW",
                                "/d/samples/Pads/l.zi2", "/d/waves/all/m.zvw" });
    browserdata::populate (
        list, browser, menus, [&] (const juce::String& name)
        {
            tagLookups.add (name);
            // Only "b" has tags; the expected lookups show the lookup is called with each preset's
            // name, without folder or extension, in list order.
            return name == "b" ? juce::StringArray { "deep", "warm" } : juce::StringArray();
        },
        [&] (int id, const juce::String& path) { waveFiles.push_back ({ id, path }); });

    ASSERT_EQ (menus.waves.size(), 2);
    EXPECT_EQ (menus.waves[0].id, 100);
    EXPECT_EQ (menus.waves[0].name, "a");
    EXPECT_EQ (menus.waves[0].category, "Pads");
    EXPECT_EQ (menus.waves[1].id, 112) << "the counter advances for every entry; \".ZVW\" is skipped";
    ASSERT_EQ (menus.samples.size(), 2);
    EXPECT_EQ (menus.samples[0].id, 102);
    EXPECT_EQ (menus.samples[0].path, "/d/samples/Keys/c.zi2");
    EXPECT_EQ (waveFiles, (std::vector<std::pair<int, juce::String>> { { 100, "/d/waves/Pads/a.zvw" }, { 112, "/d/waves/all/m.zvw" } }));

    // A file's folder becomes a category with its kind as prefix. A file straight in presets or
    // midi, or in a folder named all, adds none.
    EXPECT_EQ (browser.soundSourceCategories, juce::StringArray ({ "All", "WAVES:Pads", "SAMPLES:Keys", "SAMPLES:Pads" }));
    EXPECT_EQ (browser.soundSourceList.size(), 4);
    EXPECT_EQ (browser.presetCategories, juce::StringArray ({ "All", "Bass" })) << "\"presets\" in any case adds none; Bass once";
    EXPECT_EQ (browser.presetList.size(), 5);
    EXPECT_EQ (browser.presetList[0].tags, juce::StringArray ({ "deep", "warm" }));
    EXPECT_EQ (tagLookups, juce::StringArray ({ "b", "d", "e", "f", "g" }));
    EXPECT_EQ (browser.midiCategories, juce::StringArray ({ "All", "Grooves" }));
    EXPECT_EQ (browser.midiList.size(), 2);
}

TEST (BrowserData, UpdatePresetsRebuildsPresetsKeepsCategoriesAndSortsThem)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserGUI browser;
    browser.presetList.add ({ "old", "/gone/old.zv2", "Gone", {} });
    browser.presetCategories.addArray ({ "Zeta", "pad10" });
    browser.midiCategories.addArray ({ "b", "A" });
    // The old preset goes and the wave is ignored. Categories already present stay, and all are
    // sorted naturally ignoring case with "All" among them, so pad2 comes before pad10.
    browserdata::updatePresets (listOf ({ "/d/presets/pad2/x.zv2", "/d/presets/Zeta/y.zv2", "/d/w/z.zvw" }), browser,
                                [] (const juce::String& n) { return juce::StringArray { n + "-tag" }; });
    ASSERT_EQ (browser.presetList.size(), 2);
    EXPECT_EQ (browser.presetList[0].name, "x");
    EXPECT_EQ (browser.presetList[1].tags, juce::StringArray ({ "y-tag" }));
    EXPECT_EQ (browser.presetCategories, juce::StringArray ({ "All", "pad2", "pad10", "Zeta" }));
    EXPECT_EQ (browser.midiCategories, juce::StringArray ({ "A", "All", "b" }));
}

TEST (BrowserData, TagIndexAnswersLikeTheDatabase)
{
    const auto db = juce::JSON::parse (R"([["Pad","warm,soft"],["PAD","other"],["Empty",""],["Gaps","a,,b"],["bad"]])");
    // Lookups ignore case and take the first matching entry. An empty tag string or a missing one
    // gives no tags, and "a,,b" keeps its empty middle tag.
    const auto tagsOf = browserdata::indexTags (db);
    EXPECT_EQ (tagsOf ("pad"), juce::StringArray ({ "warm", "soft" })) << "the first entry, any case";
    EXPECT_EQ (tagsOf ("Empty"), juce::StringArray());
    EXPECT_EQ (tagsOf ("Gaps"), juce::StringArray ({ "a", "", "b" }));
    EXPECT_EQ (tagsOf ("bad"), juce::StringArray());
    EXPECT_EQ (tagsOf ("none"), juce::StringArray());
}
