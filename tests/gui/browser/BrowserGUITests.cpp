/*
 * Drives BrowserGUI through the rigs and item helpers of BrowserTestSupport, with no editor or
 * processor. The static helpers containsWords and parseFilter decide which items a filter string
 * shows. setMode builds a mode's working lists and applies such a filter, while clicks, typing,
 * keys and the wheel change the filter, the selection and the scroll. Requests leave the browser
 * as action messages, which the rig logs. Selections and filters are remembered per mode, with
 * index 1 for presets, so reinstateSelections can bring them back, and tag dialogs go through the
 * replaceable showTagMenu and askForText.
 */
#include "gui/browser/BrowserTestSupport.h"

using namespace browsertest;

// With six or more distinct words one may be missing; with fewer, all must be found. Words match
// inside the text and ignore case.
TEST (BrowserSearch, ContainsWordsNeedsAllOfFiveAndFiveOfSix)
{
    struct Case
    {
        const char* text;
        const char* words;
        bool expected;
    };
    const Case cases[] {
        { "Warm Analog Pad", "pad warm", true },          // any order, any case
        { "Warm Analog Pad", "PAD bright", false },       // one of two
        { "a b c d e", "a b c d e f", true },             // five of six
        { "a b c d", "a b c d e", false },                // four of five
        { "a b c d e", "a b c d e x x X", true },         // duplicates count once: five of six
        { "Bass", "bass  ", true },                       // empty words (double spaces) count as found
        { "Lead", "lea", true },                          // inside a word
    };
    for (const auto& c : cases)
        EXPECT_EQ (BrowserGUI::containsWords (c.text, juce::StringArray::fromTokens (c.words, " ", "")), c.expected)
            << c.text << " / " << c.words;
    // An empty word list finds nothing rather than everything.
    EXPECT_FALSE (BrowserGUI::containsWords ("anything", {})) << "no words";
}

TEST (BrowserSearch, FilterStringsGiveTitleAndBareCategory)
{
    struct Case
    {
        const char* filter;
        const char* title;
        const char* category;
    };
    // Parts are separated by commas, and a part with no colon gives nothing. The category keeps
    // only what follows its last colon, and All in any case means no category.
    const Case cases[] {
        { "category:Pads,title:warm pad", "warm pad", "Pads" },
        { "category:All", "", "" },
        { "category:aLL,title:x", "x", "" },
        { "category:WAVES:Digital", "", "Digital" },
        { "title:", "", "" },
        { "title", "", "" },
        { "category:A,category:B,title:one,title:two", "two", "B" }, // later parts override
        { "", "", "" },
    };
    for (const auto& c : cases)
    {
        const auto f = BrowserGUI::parseFilter (c.filter);
        EXPECT_EQ (f.title, juce::String (c.title)) << c.filter;
        EXPECT_EQ (f.category, juce::String (c.category)) << c.filter;
    }
}

TEST (BrowserSearch, SetModeFiltersByNameTagsAndCategory)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserRig rig;
    auto& b = rig.browser;
    // Glass Pad is found through its tag warm, and Sub through "deep" inside its single tag
    // "Deep,low".
    b.presetList = { item ("Warm Pad", "Pads"), item ("Glass Pad", "Pads", { "warm", "airy" }),
                     item ("Warm Bass", "Bass"), item ("Sub", "Bass", { "Deep,low" }) };
    b.presetCategories.addArray ({ "Pads", "Bass" });

    struct Case
    {
        const char* filter;
        juce::StringArray expected;
    };
    const Case cases[] {
        { "", { "Warm Pad", "Glass Pad", "Warm Bass", "Sub" } },
        { "category:ALL", { "Warm Pad", "Glass Pad", "Warm Bass", "Sub" } },
        { "category:pads", { "Warm Pad", "Glass Pad" } },
        { "category:All,title:WARM", { "Warm Pad", "Glass Pad", "Warm Bass" } }, // a tag finds "Glass Pad"
        { "category:Bass,title:warm", { "Warm Bass" } },
        { "category:All,title:pad warm", { "Warm Pad" } },
        { "category:All,title:deep", { "Sub" } },
        { "category:Leads", {} },
    };
    for (const auto& c : cases)
    {
        b.setMode (BrowserGUI::kPresetMode, c.filter);
        EXPECT_EQ (rig.shownNames(), c.expected) << c.filter;
        // Filtering only changes what the grid shows; the working list keeps all four presets.
        EXPECT_EQ (b.workingList.size(), 4);
    }

    // Categories sorted in natural order ignoring case, "All" among them.
    EXPECT_EQ (b.workingCategories, juce::StringArray ({ "All", "Bass", "Pads" }));
    b.setMode (BrowserGUI::kPresetMode, "category:Pads");
    // The count text is the shown items over the working list, 2 of 4 here.
    EXPECT_EQ (b.getCountText(), "2/4");

    // An empty mode lists nothing, not even "All".
    b.setMode (BrowserGUI::kMidiMode, "");
    EXPECT_EQ (b.getCategoryList().getNumRows(), 0);
    EXPECT_EQ (b.getItemList().getNumRows(), 0);
    EXPECT_EQ (b.getCountText(), "0/0");
}

TEST (BrowserSearch, ScrollRangeCountsColumnsOfNineUpToAThousand)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserRig rig;
    auto& b = rig.browser;

    struct Case
    {
        int items;
        double end;
    };
    // The bar's range ends at items / 9 rounded down, with a minimum of 1 and a maximum of 1000.
    // For example, 20 items give 2, 8999 give 999, and 20000 are capped at 1000.
    for (const auto c : { Case { 0, 1.0 }, Case { 8, 1.0 }, Case { 9, 1.0 }, Case { 20, 2.0 }, Case { 8999, 999.0 },
                          Case { 9000, 1000.0 }, Case { 20000, 1000.0 } })
    {
        b.midiList.clearQuick();
        for (int i = 0; i < c.items; ++i)
            b.midiList.add ({ "clip" + juce::String (i), "/m/clip" + juce::String (i) + ".mid", "midi", {} });
        b.setMode (BrowserGUI::kMidiMode, "");
        EXPECT_EQ (b.getScrollBar().getMaximumRangeLimit(), c.end) << c.items;
        EXPECT_EQ (b.getScrollBar().getMinimumRangeLimit(), 0.0);
    }

    // Beyond 9000 items the bar's last step still reaches the last column.
    settle();
    // With 20000 items there are 2222 columns for 1000 steps. The last step must still bring the
    // final items into view, four columns of nine.
    b.scrollBarMoved (&b.getScrollBar(), 999.0);
    const auto& grid = b.getItemList();
    EXPECT_LE (grid.firstVisibleRow, 20000 - 1);
    EXPECT_GE (grid.firstVisibleRow + 4 * 9, 20000) << "the last items are on screen";
    b.scrollBarMoved (&b.getScrollBar(), 3.0);
    // Position 3 maps to column 3 x 2222 / 1000 = 6 in integer arithmetic, so the first visible
    // row is 6 x 9 = 54.
    EXPECT_EQ (grid.firstVisibleRow, (3 * 2222 / 1000) * 9);
}

// A wheel notch scrolls the grid a column: Linux's notch (50/256) as well as a touch pad's
// fractions, which add up; back up the other way.
TEST (BrowserSearch, TheWheelScrollsTheGridAColumnANotch)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserRig rig;
    rig.showPresets (100);
    settle();
    auto& grid = rig.browser.getItemList();
    // A column holds as many rows as fit in the grid's height.
    const int rows = grid.getHeight() / cList::kRowHeight;
    ASSERT_GT (rows, 0);

    const auto wheel = [&grid] (float deltaY, float deltaX = 0.0f)
    {
        juce::MouseWheelDetails d {};
        d.deltaX = deltaX;
        d.deltaY = deltaY;
        grid.mouseWheelMove (guitest::mouseEvent (grid, { 50.0f, 50.0f }, { 50.0f, 50.0f }, false), d);
        settle();
    };
    // Fractions of a notch add up until a whole notch is reached. A positive deltaY or deltaX
    // scrolls back, and ten notches back stop at column 0.
    constexpr float notch = 50.0f / 256.0f;
    wheel (-notch);
    EXPECT_EQ (grid.firstVisibleRow, rows) << "one notch down, one column on";
    wheel (-notch);
    wheel (-notch);
    EXPECT_EQ (grid.firstVisibleRow, 3 * rows);
    for (int i = 0; i < 3; ++i)
        wheel (-notch / 4.0f);
    EXPECT_EQ (grid.firstVisibleRow, 3 * rows) << "three quarters of a notch: not yet";
    wheel (-notch / 4.0f);
    EXPECT_EQ (grid.firstVisibleRow, 4 * rows);
    wheel (0.0f, notch);
    EXPECT_EQ (grid.firstVisibleRow, 3 * rows) << "a wheel pushed left scrolls back";
    wheel (notch * 10.0f);
    EXPECT_EQ (grid.firstVisibleRow, 0) << "and stops at the first column";
}

TEST (BrowserSoundSources, WaveAndSampleFoldersOfOneNameGiveTwoRowsThatBothShowBoth)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserRig rig;
    auto& b = rig.browser;
    // Categories are stored as prefix:name, with each pair added once. All in any case is never
    // added, and an empty prefix leaves the bare name.
    b.addUniqueCat ("Strings", 0, "WAVES");
    b.addUniqueCat ("Strings", 0, "SAMPLES");
    b.addUniqueCat ("Strings", 0, "WAVES"); // once only
    b.addUniqueCat ("ALL", 0, "WAVES");     // a folder named "all" adds nothing
    b.addUniqueCat ("Basic", 0, "");
    EXPECT_EQ (b.soundSourceCategories, juce::StringArray ({ "All", "WAVES:Strings", "SAMPLES:Strings", "Basic" }));

    b.soundSourceList = { bfData { "Violin", "/d/waves/Strings/Violin.zvw", "Strings", {} },
                          bfData { "Cello", "/d/samples/Strings/Cello.zi2", "Strings", {} },
                          bfData { "Sine2", "/d/waves/Basic/Sine2.zvw", "Basic", {} } };
    b.setMode (BrowserGUI::kSoundSourceMode, "");
    const auto& column = b.getCategoryList();
    // Both Strings rows filter on the bare name, so each one shows the wave and the sample.
    for (int row = 0; row < column.getNumRows(); ++row)
    {
        if (! column.getRow (row)->name.endsWith (":Strings"))
            continue;
        rig.clickCategory (row);
        EXPECT_EQ (rig.shownNames(), juce::StringArray ({ "Violin", "Cello" })) << column.getRow (row)->name;
    }
}

TEST (BrowserFlow, CategoryClickClearsSearchTypingNarrowsAndDoubleClickLoads)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserRig rig;
    auto& b = rig.browser;
    b.presetList = { item ("Bass One", "Bass"), item ("Bass Two", "Bass"), item ("Pad One", "Pads") };
    b.presetCategories.addArray ({ "Pads", "Bass" });
    b.setMode (BrowserGUI::kPresetMode, {});
    // reinstateSelections selects All first, so typing searches every category.
    b.reinstateSelections();

    rig.type ("one");
    EXPECT_EQ (rig.shownNames(), juce::StringArray ({ "Bass One", "Pad One" })) << "\"All\" is selected at first";

    // Row 1 is Bass, since the rows run All, Bass, Pads. The click clears the search box and sends
    // kChangeList.
    rig.clickCategory (1); // "Bass"
    EXPECT_TRUE (rig.log.messages.contains (BrowserGUI::kChangeList));
    EXPECT_EQ (b.getSearchBox().getText(), "");
    EXPECT_EQ (rig.shownNames(), juce::StringArray ({ "Bass One", "Bass Two" }));
    EXPECT_EQ (b.rememberedFilters[1], "category:Bass,title:") << "the cleared search box's change follows";

    rig.type ("TWO");
    EXPECT_EQ (rig.shownNames(), juce::StringArray ({ "Bass Two" })) << "narrowed within the category";
    EXPECT_EQ (b.rememberedFilters[1], "category:Bass,title:TWO");

    rig.log.messages.clear();
    // A double-click sends kLoadPreset with the item as currentSelection, and records category row
    // 1 and item row 0 under mode 1.
    rig.doubleClickItem (0);
    EXPECT_EQ (rig.log.messages, juce::StringArray ({ BrowserGUI::kLoadPreset }));
    EXPECT_EQ (b.currentSelection.name, "Bass Two");
    EXPECT_EQ (b.currentSelection.path, "/data/Bass/Bass Two.zv2");
    EXPECT_EQ (b.rememberedCategorySelections[1], 1);
    EXPECT_EQ (b.rememberedItemSelections[1], 0);

    // Reopening: the category, the search text, applied, and the loaded preset highlighted.
    b.setMode (BrowserGUI::kSoundSourceMode, {});
    b.setMode (BrowserGUI::kPresetMode, {});
    b.reinstateSelections();
    EXPECT_EQ (b.getCategoryList().selectedRow, 1);
    EXPECT_EQ (b.getSearchBox().getText(), "TWO");
    EXPECT_EQ (rig.shownNames(), juce::StringArray ({ "Bass Two" })) << "the search shown narrows the grid";
    EXPECT_EQ (b.getItemList().selectedRow, 0);
    EXPECT_EQ (b.rememberedFilters[1], "category:Bass,title:TWO");

    // Loaded in the whole category, reopened after the search was cleared: its row there.
    rig.type ("");
    b.getItemList().selectedRow = 1;
    b.rememberedItemSelections[1] = 1;
    b.setLoadedItem (1, "/data/Bass/Bass Two.zv2", "Bass Two");
    b.setMode (BrowserGUI::kSoundSourceMode, {});
    b.setMode (BrowserGUI::kPresetMode, {});
    b.reinstateSelections();
    EXPECT_EQ (rig.shownNames(), juce::StringArray ({ "Bass One", "Bass Two" }));
    EXPECT_EQ (b.getItemList().selectedRow, 1);

    // Each mode sends its own request; a double-click on an empty cell sends none.
    const std::pair<int, const char*> requests[] { { 0, BrowserGUI::kLoadOsc }, { 2, BrowserGUI::kPlayMidi } };
    b.soundSourceList = { bfData { "Saw", "/d/w/Saw.zvw", "w", {} } };
    b.midiList = { bfData { "Groove", "/d/m/Groove.mid", "m", {} } };
    for (auto [m, expected] : requests)
    {
        b.setMode (m, {});
        rig.log.messages.clear();
        rig.doubleClickItem (5);
        rig.doubleClickItem (0);
        EXPECT_EQ (rig.log.messages, juce::StringArray ({ expected }));
    }
}

TEST (BrowserFlow, SelectionsOutOfRangeAreClamped)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserRig rig;
    auto& b = rig.browser;
    b.presetList = { item ("A", "X") };
    b.presetCategories.add ("X");
    // Both remembered rows lie beyond the lists. The category ends on row 1, X, the last row after
    // All, and the filter names it with no title part.
    b.rememberedCategorySelections[1] = 7; // more than there are rows
    b.rememberedItemSelections[1] = 40;
    b.setMode (1, {});
    b.reinstateSelections();
    EXPECT_EQ (b.getCategoryList().selectedRow, 1);
    EXPECT_EQ (b.rememberedFilters[1], "category:X");
    EXPECT_EQ (rig.shownNames(), juce::StringArray ({ "A" }));
}

// The text prompt's field reads against the dialog in the look's colours (JUCE outlines it with
// the combo boxes' colour, which is clear here: the field was invisible).
TEST (BrowserTags, ThePromptsFieldIsReadable)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    quenrith::CustomLook look;
    const auto dialog = look.findColour (juce::AlertWindow::backgroundColourId);
    juce::TextEditor field;
    field.setLookAndFeel (&look);
    // The box colour is the opaque dialog with the field's background laid over it, since that
    // background may be translucent. Text needs a contrast of 4.5:1 and the outlines 3:1, the WCAG
    // ratios for text and for edges.
    BrowserGUI::styleTextField (field, dialog);
    const auto box = dialog.withAlpha (1.0f).overlaidWith (field.findColour (juce::TextEditor::backgroundColourId));
    EXPECT_GE (guitest::contrast (field.findColour (juce::TextEditor::textColourId), box), 4.5);
    EXPECT_GE (guitest::contrast (field.findColour (juce::TextEditor::outlineColourId), box), 3.0) << "its edge shows";
    EXPECT_GE (guitest::contrast (field.findColour (juce::TextEditor::focusedOutlineColourId), box), 3.0);
    field.setLookAndFeel (nullptr);
}

TEST (BrowserTags, DialogsSendTheTagEditForCategoryOrPresetOnlyInPresetMode)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserRig rig;
    auto& b = rig.browser;
    b.presetList = { item ("Warm Pad", "Pads") };
    b.presetCategories.add ("Pads");
    b.soundSourceList = { bfData { "Saw", "/d/w/Saw.zvw", "w", {} } };
    b.soundSourceCategories.add ("WAVES:w");

    juce::StringArray menuShown, dialogTitles;
    int menuAnswer = 1, dialogButton = 1;
    juce::String typed = "warm,soft";
    b.showTagMenu = [&] (const juce::StringArray& items, std::function<void (int)> done)
    {
        menuShown = items;
        done (menuAnswer);
    };
    b.askForText = [&] (const juce::String& title, const juce::String& message, const juce::String& confirm,
                        std::function<void (int, const juce::String&)> done)
    {
        dialogTitles.add (title + "|" + message + "|" + confirm);
        done (dialogButton, typed);
    };

    auto rightClick = [] (cList& list, juce::Point<float> p)
    {
        list.mouseDown (guitest::mouseEvent (list, p, p, false, juce::ModifierKeys::rightButtonModifier));
        settle();
    };

    b.setMode (1, {});
    b.reinstateSelections();
    rig.clickCategory (1);
    rig.log.messages.clear();

    // A right-click on the category list offers the plural labels. Answer 1 asks for tags and
    // sends them for the whole category as List:Parent.
    rightClick (b.getCategoryList(), { 20.0f, 30.0f });
    EXPECT_EQ (menuShown, juce::StringArray ({ "Add 'Tags'", "Remove 'Tags'" }));
    EXPECT_EQ (dialogTitles, juce::StringArray ({ "Add Tags|Add tags here|Add" }));
    ASSERT_EQ (rig.log.arrays().size(), 1);
    EXPECT_EQ (elementsOf (rig.log.arrays()[0]), juce::StringArray ({ "Type:addTags", "warm,soft", "List:Parent", "Pads" }));

    rig.log.messages.clear();
    dialogTitles.clear();
    menuAnswer = 2;
    typed = "soft";
    guitest::click (b.getItemList(), rig.cellPoint (0));
    // On an item the labels are singular. Answer 2 removes the typed tag from that preset as
    // List:Child.
    rightClick (b.getItemList(), rig.cellPoint (0));
    EXPECT_EQ (menuShown, juce::StringArray ({ "Add 'Tag'", "Remove 'Tag'" }));
    EXPECT_EQ (dialogTitles, juce::StringArray ({ "Remove Tags|Type in the tag name to remove it.|Remove" }));
    ASSERT_EQ (rig.log.arrays().size(), 1);
    EXPECT_EQ (elementsOf (rig.log.arrays()[0]), juce::StringArray ({ "Type:removeTags", "soft", "List:Child", "Warm Pad" }));

    // Cancel, an empty text or a dismissed menu send nothing.
    rig.log.messages.clear();
    // Each tuple gives the menu answer, the dialog button and the text. Button 2, an empty text
    // and menu answer 0 must each send nothing.
    for (auto [answer, button, text] : { std::tuple { 1, 2, "x" }, std::tuple { 1, 1, "" }, std::tuple { 0, 1, "x" } })
    {
        menuAnswer = answer;
        dialogButton = button;
        typed = text;
        rightClick (b.getItemList(), rig.cellPoint (0));
    }
    EXPECT_TRUE (rig.log.arrays().isEmpty());

    // No tag menu outside the preset mode.
    menuShown.clear();
    menuAnswer = 1;
    typed = "x";
    // In mode 0 neither list shows the tag menu.
    b.setMode (0, {});
    guitest::click (b.getItemList(), rig.cellPoint (0));
    rightClick (b.getItemList(), rig.cellPoint (0));
    rightClick (b.getCategoryList(), { 20.0f, 10.0f });
    EXPECT_TRUE (menuShown.isEmpty());
    EXPECT_TRUE (rig.log.arrays().isEmpty());
}

TEST (BrowserFlow, OnlyMidiClipsCanBeDraggedOutAsFiles)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserRig rig;
    auto& b = rig.browser;
    b.presetList = { item ("Pad", "Pads") };
    b.midiList = { bfData { "Groove", "/d/midi/Groove.mid", "midi", {} } };
    b.soundSourceList = { bfData { "Saw", "/d/w/Saw.zvw", "w", {} } };

    juce::StringArray dragged;
    b.getItemList().startFileDrag = [&] (const juce::String& path) { dragged.add (path); };
    for (int m : { 0, 1, 2 })
    {
        b.setMode (m, {});
        auto& grid = b.getItemList();
        const auto p = rig.cellPoint (0);
        // Each gesture hovers and then drags in two steps. The grid must call startFileDrag once
        // per gesture, and only for the MIDI list of mode 2.
        grid.mouseMove (guitest::mouseEvent (grid, p, p, false, {}));
        guitest::drag (grid, p, { p + juce::Point<float> (30.0f, 5.0f), p + juce::Point<float> (60.0f, 10.0f) });
    }
    EXPECT_EQ (dragged, juce::StringArray ({ "/d/midi/Groove.mid" })) << "once per gesture, mode 2 only";
}

TEST (BrowserFlow, ArrowKeysMoveTheSelectionAndReturnLoads)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BrowserRig rig;
    auto& b = rig.browser;
    rig.showPresets (100);
    auto& grid = b.getItemList();

    using K = juce::KeyPress;
    // With nothing selected, the first key selects item 0. Up and down move one row and right
    // moves a column of nine, kept within 0 and 99.
    b.keyPressed (K (K::downKey));
    EXPECT_EQ (grid.selectedRow, 0) << "the first key selects the first item";
    b.keyPressed (K (K::upKey));
    EXPECT_EQ (grid.selectedRow, 0) << "stays at the first";
    b.keyPressed (K (K::rightKey));
    EXPECT_EQ (grid.selectedRow, 9) << "right moves a column of nine";
    for (int i = 0; i < 5; ++i)
        b.keyPressed (K (K::rightKey));
    EXPECT_EQ (grid.selectedRow, 54);
    // Row 54 is in column 6, so the grid scrolls to keep it within the four visible columns of 36
    // rows.
    EXPECT_LE (grid.firstVisibleRow, 54);
    EXPECT_GT (grid.firstVisibleRow + 36, 54) << "scrolled into view";
    for (int i = 0; i < 20; ++i)
        b.keyPressed (K (K::rightKey));
    EXPECT_EQ (grid.selectedRow, 99) << "stops at the last";

    // Up and down in the search box walk the grid too.
    b.getSearchBox().keyPressed (K (K::upKey));
    EXPECT_EQ (grid.selectedRow, 98);

    // Return loads the selection and sends kLoadPreset for P98.
    b.keyPressed (K (K::returnKey));
    settle();
    EXPECT_EQ (rig.log.messages, juce::StringArray ({ BrowserGUI::kLoadPreset }));
    EXPECT_EQ (b.currentSelection.name, "P98");
}
