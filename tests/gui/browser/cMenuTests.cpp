/*
 * Tests for cMenu, a wave menu that builds a pop-up from wave and sample arrays, steps through its
 * entries with arrow buttons, looks up entries by name or id, and reports each choice as a JSON
 * array action message. MenuRig gives the menu a fixed component id and logs what it broadcasts.
 * sentIds turns that log into ids and then empties it, so each call returns only the messages sent
 * since the last call. Shapes use negative ids from SINE at -5 up to NOISE at -1, and 10010 is the
 * custom wavetable.
 */
#include "gui/browser/BrowserTestSupport.h"
#include "gui/browser/cMenu.h"
#include "support/AppDirFixture.h"

using namespace browsertest;

namespace
{
struct MenuRig
{
    cMenu menu;
    MessageLog log;
    MenuRig()
    {
        menu.setComponentID ("oscMenu2");
        menu.setBounds (0, 0, 187, 22);
        menu.addActionListener (&log);
    }
    ~MenuRig() { menu.removeActionListener (&log); }

    // The ids the messages carried, in order.
    std::vector<int> sentIds()
    {
        // Action messages are delivered through the message loop, so the loop runs before the log
        // is read.
        settle();
        std::vector<int> ids;
        for (auto& m : log.messages)
        {
            const auto e = elementsOf (m);
            EXPECT_EQ (e[0], "idC:oscMenu2");
            EXPECT_EQ (e[1], "Type:Menu");
            // The third element reads like "id:-3", and everything after "id:" is parsed as the
            // integer.
            ids.push_back (e[2].fromFirstOccurrenceOf ("id:", false, false).getIntValue());
        }
        // Clearing here keeps later checks in the same test from seeing ids that were already
        // checked.
        log.messages.clear();
        return ids;
    }
};

// Top-level items of a pop-up: text, id, ticked, and the texts of a sub-menu's items.
struct Item
{
    juce::String text;
    int id;
    bool ticked, header;
    juce::StringArray subTexts;
};

// Only top-level items become entries; each sub-menu is flattened into its item texts, with a
// trailing "*" on ticked ones.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        Item item { i.text, i.itemID, i.isTicked, i.isSectionHeader, {} };
        if (i.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*i.subMenu); sub.next();)
                item.subTexts.add (sub.getItem().text + (sub.getItem().isTicked ? "*" : ""));
        items.push_back (item);
    }
    return items;
}
} // namespace

// Each wave is backed by a real file made by the fixture, so tests can delete one and check how
// lookups treat an entry whose file is gone.
class WaveMenuTest : public AppDirFixture
{
protected:
    // Components and the message loop used by settle need JUCE's GUI side to be initialised for
    // the whole test.
    const juce::ScopedJuceInitialiser_GUI gui;

    menuData wave (int id, const char* folder, const char* name)
    {
        const auto f = makeFile (juce::String ("data/") + folder + "/" + name + ".zvw");
        return { id, name, f.getFullPathName(), folder };
    }
};

TEST_F (WaveMenuTest, PopupListsShapesWavesBySharedFolderAndSamples)
{
    MenuRig rig;
    rig.menu.setArrays ({ wave (100, "Pads", "Soft"), wave (101, "Bells", "Tine"), wave (102, "PADS", "Wide") },
                        { { 103, "Piano", "/x/Keys/Piano.zi2", "Keys" } });
    rig.menu.setSelected (102, false);

    const auto items = itemsOf (rig.menu.buildPopup());
    juce::StringArray texts;
    for (auto& i : items)
        texts.add (i.text + (i.ticked ? "*" : ""));
    // Folder names are shown upper-cased and in first-seen order, so "Pads" and "PADS" become one
    // PADS entry ahead of BELLS, and it is ticked because its sub-menu holds the selected wave
    // 102.
    EXPECT_EQ (texts, juce::StringArray ({ "Browser", "Browse...", "Subtractive", "SINE", "TRIANGLE", "SAW", "SQUARE",
                                           "NOISE", "Waveforms", "CUSTOM WAVETABLE", "PADS*", "BELLS", "Samples", "KEYS" }));
    EXPECT_EQ (items[1].id, cMenu::kBrowseId);
    EXPECT_EQ (items[5].id, 3);
    EXPECT_EQ (items[10].subTexts, juce::StringArray ({ "SOFT", "WIDE*" })) << "folder names differing in case share one sub-menu";
    EXPECT_EQ (items[13].subTexts, juce::StringArray ({ "PIANO" }));

    // Choosing "SAW" sends -3; 0 (dismissed) sends nothing; "Browse..." sends -100 and keeps the display.
    rig.menu.popupChosen (3);
    rig.menu.popupChosen (0);
    rig.menu.popupChosen (cMenu::kBrowseId);
    EXPECT_EQ (rig.sentIds(), std::vector<int> ({ -3, -100 }));
    EXPECT_EQ (rig.menu.getDisplayText(), "SAW");
    EXPECT_TRUE (itemsOf (rig.menu.buildPopup())[5].ticked);
}

TEST_F (WaveMenuTest, ArrowsStepShapesThenTheSteppingListAndStopAtTheEnds)
{
    MenuRig rig;
    rig.menu.setArrays ({ wave (100, "B", "b1"), wave (101, "A", "a1"), wave (102, "b", "b2") }, {});
    juce::StringArray names;
    for (auto& e : rig.menu.getSteppingList())
        names.add (e.name);
    // Waves are grouped by folder without regard to case, in first-seen order, so both "B" and "b"
    // waves come before the "A" wave.
    EXPECT_EQ (names, juce::StringArray ({ "CUSTOM WAVETABLE", "b1", "b2", "a1" }));

    auto& prev = rig.menu.getPreviousButton();
    auto& next = rig.menu.getNextButton();
    prev.triggerClick();
    settle();
    EXPECT_EQ (rig.sentIds(), std::vector<int> {}) << "previous on SINE stops";
    EXPECT_EQ (rig.menu.getDisplayText(), "SINE");

    for (int i = 0; i < 10; ++i)
    {
        next.triggerClick();
        settle();
    }
    // Starting from SINE, ten clicks give only eight messages: the four later shapes, the custom
    // wavetable, then 100, 102 and 101, after which the last two clicks send nothing.
    EXPECT_EQ (rig.sentIds(), std::vector<int> ({ -4, -3, -2, -1, 10010, 100, 102, 101 })) << "next stops on the last";
    EXPECT_EQ (rig.menu.getDisplayText(), "a1");

    // A false second argument selects without sending, so the next two clicks are the only
    // messages.
    rig.menu.setSelected (-1, false);
    next.triggerClick();
    settle();
    EXPECT_EQ (rig.sentIds(), std::vector<int> ({ 10010 })) << "NOISE to CUSTOM WAVETABLE";
    prev.triggerClick();
    settle();
    EXPECT_EQ (rig.sentIds(), std::vector<int> ({ -1 }));
}

TEST_F (WaveMenuTest, LookupsAndSelectionOfUnknownIds)
{
    MenuRig rig;
    auto kept = wave (100, "W", "Kept");
    auto gone = wave (101, "W", "Gone");
    juce::File (gone.path).deleteFile();
    rig.menu.setArrays ({ kept, gone }, {});

    struct Case
    {
        const char* name;
        int id;
    };
    // Lookups ignore case and accept a name with or without its .zvw extension, and any name that
    // finds nothing, including the deleted file's, gives SINE's -5.
    for (auto c : { Case { "Sine", -5 }, Case { "sInE", -5 }, Case { "Saw", -3 }, Case { "NOISE", -1 },
                    Case { "Custom Wavetable", 10010 }, Case { "kept", 100 }, Case { "Kept.zvw", 100 },
                    Case { "KEPT.ZVW", 100 }, Case { "Gone.zvw", -5 }, Case { "Nothing.zvw", -5 },
                    Case { "Missing", -5 }, Case { "", -5 } })
        EXPECT_EQ (rig.menu.findMenuItem (c.name), c.id) << c.name;

    // The entry for a deleted file can still be fetched by id, while an unknown id yields an entry
    // whose id is 0.
    EXPECT_EQ (rig.menu.getData (101).name, "Gone");
    EXPECT_EQ (rig.menu.getData (55).id, 0);
    EXPECT_EQ (rig.menu.getID (0), 10010);
    EXPECT_EQ (rig.menu.getID (3), 0);
    EXPECT_EQ (rig.menu.getID (-4), -4);

    // Ids with no entry change nothing and send nothing; ids below SINE select SINE.
    rig.menu.setSelected (100, true);
    rig.menu.setSelected (0, true);
    rig.menu.setSelected (5000, true);
    EXPECT_EQ (rig.menu.getDisplayText(), "Kept");
    EXPECT_EQ (rig.menu.getSelectedIndex(), 1);
    rig.menu.setSelected (-7, true);
    rig.menu.setSelected (99999, true); // clamped to the custom wavetable
    // Of the five calls, only 100, -7 (raised to SINE's -5) and 99999 (sent as 10010) produce
    // messages; 0 and 5000 send nothing.
    EXPECT_EQ (rig.sentIds(), std::vector<int> ({ 100, -5, 10010 }));
    EXPECT_EQ (rig.menu.getDisplayText(), "CUSTOM WAVETABLE");
}
