#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "gui/browser/BrowserTypes.h"
#include "gui/browser/cList.h"
#include "gui/controls/ControlSupport.h"
#include "gui/look/CustomLook.h"

namespace quenrith
{
class SkinSet;
}

// The overlay in which the user finds a data file: mode 0 sound sources (".zvw", ".zi2"),
// mode 1 presets (".zv2"), mode 2 MIDI clips (".mid"). A category column on the left, a grid of
// items with a search box on the right. It loads nothing itself: every request leaves it as an
// action message to the editor ("LOAD_OSC", "LOAD_PRESET", "PLAY_MIDI", "CHANGE_LIST", and the tag
// edits as JSON arrays ["Type:addTags" | "Type:removeTags", text, "List:Parent" | "List:Child",
// name]). The editor fills its lists, shows it in a mode and reads the current selection.
//
// Filters are strings of comma-separated "key:value" parts: "category:" + category name, then
// optionally "title:" + search text. Searching matches the words of the text against each item's
// name and its tags (containsWords).
//
// Keys (beyond the mouse): the arrow keys move the grid's selection (left and right by a column),
// Return loads the selected item, Escape hides the browser.
class BrowserGUI : public juce::Component,
                   public juce::ScrollBar::Listener,
                   public juce::Timer,
                   public juce::Button::Listener,
                   public juce::ComponentListener,
                   public juce::DragAndDropContainer,
                   public juce::TextEditor::Listener,
                   public juce::ActionListener
{
public:
    static constexpr int kWidth = 907;
    static inline const juce::Colour kTextColour { 0xFFC8C8DCu }; // the search box's text
    static constexpr juce::uint8 kHintAlpha = 0xB3; // its hint: the text colour, dimmed
    static constexpr int kHeight = 240;
    static constexpr int kSoundSourceMode = 0, kPresetMode = 1, kMidiMode = 2;
    static constexpr int kNumSlots = 5; // remembered state per mode; slots 3 and 4 are never used
    static constexpr int kMaxScrollColumns = 1000;
    static constexpr const char* kChangeList = "CHANGE_LIST";
    static constexpr const char* kLoadOsc = "LOAD_OSC";
    static constexpr const char* kLoadPreset = "LOAD_PRESET";
    static constexpr const char* kPlayMidi = "PLAY_MIDI";

    BrowserGUI();
    ~BrowserGUI() override;

    //==============================================================================
    void setMode (int newMode, juce::String filter);
    void reinstateSelections();
    static bool containsWords (const juce::String& text, juce::StringArray words);
    void addUniqueCat (juce::String category, int unused, juce::String prefix);

    // The images and colours of a theme.
    void applyTheme (const quenrith::SkinSet& skin);

    // What the filter parser reads from a filter string ("" for a missing key; "all" gives "").
    struct Filter
    {
        juce::String title, category;
    };
    static Filter parseFilter (const juce::String& filter);

    // The name of the selected category, read through the clamped index (see selectedCategoryName
    // in the .cpp); "" with no rows or no selection.
    juce::String selectedCategoryName();

    // The item the editor last loaded in a mode (its path, or its name when the path is unknown):
    // reinstateSelections highlights it when it is in the list.
    void setLoadedItem (int forMode, const juce::String& path, const juce::String& name);
    juce::String getLoadedName (int forMode) const
    {
        return juce::isPositiveAndBelow (forMode, kNumSlots) ? loadedNames[forMode] : juce::String();
    }

    // "shown/all": the items in the grid over the items of the mode.
    juce::String getCountText() const
    {
        return juce::String::formatted ("%d/%d", itemList.getNumRows(), workingList.size());
    }

    // Moves the grid's selection by `delta` rows and scrolls it into view.
    void moveSelection (int delta);

    //==============================================================================
    // Every file of each kind, and their category names; filled by the editor.
    juce::Array<bfData> soundSourceList, presetList, midiList;
    juce::StringArray soundSourceCategories { "All" }, presetCategories { "All" }, midiCategories { "All" };

    int mode = kSoundSourceMode;
    int targetOscillator = 0;
    juce::String rememberedFilters[kNumSlots];
    int rememberedCategorySelections[kNumSlots] {};
    int rememberedItemSelections[kNumSlots] {};

    juce::Array<bfData> workingList;
    juce::StringArray workingCategories;
    bfData currentSelection;

    juce::ChangeBroadcaster changes;  // a double-click on the browser's own background
    juce::ActionBroadcaster actions;  // messages to the editor

    // The user's part of the tag dialogs, replaceable by tests: a menu of the given items (ids 1,
    // 2, ...; `done` gets 0 when dismissed), and a text prompt whose `done` gets the pressed button
    // (1 confirm, 2 cancel) and the text typed.
    std::function<void (const juce::StringArray& items, std::function<void (int)> done)> showTagMenu;
    std::function<void (const juce::String& title, const juce::String& message, const juce::String& confirm,
                        std::function<void (int result, const juce::String& text)> done)>
        askForText;

    // Colours of the text prompt's field against the dialog's background.
    static void styleTextField (juce::TextEditor& field, juce::Colour dialogBackground);

    // The title over the grid: what it lists.
    juce::String getItemsTitle() const;

    // The tags of the preset selected in the grid, shown above it.
    juce::StringArray selectedTags() const;

    cList& getCategoryList() noexcept { return categoryList; }
    cList& getItemList() noexcept { return itemList; }
    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

    // The first grid column the scroll bar's start shows, and the start that shows a column
    // (beyond 9000 items the bar's 1000 steps each pass more than one column).
    int columnForScrollStart (double start) const noexcept;
    double scrollStartForColumn (int column) const noexcept;

    //==============================================================================
    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void timerCallback() override {}
    void actionListenerCallback (const juce::String& message) override;

private:
    // The search box hands the keys that move the grid's selection to the browser.
    struct SearchBox : juce::TextEditor
    {
        std::function<bool (const juce::KeyPress&)> onNavigationKey;
        bool keyPressed (const juce::KeyPress& key) override
        {
            if (onNavigationKey != nullptr && onNavigationKey (key))
                return true;
            return juce::TextEditor::keyPressed (key);
        }
    };

    quenrith::CustomLook look; // scroll bar, close button, menus and dialogs; outlives the children
    juce::ImageComponent background;
    juce::TextButton closeButton { "X" };
    juce::ScrollBar scrollBar { false };
    SearchBox searchBox;
    juce::Image searchIcon;
    cList categoryList { cList::kCategoryList };
    cList itemList { cList::kItemList };
    juce::Colour textColour { kTextColour };
    juce::String loadedPaths[kNumSlots], loadedNames[kNumSlots];
    quenrith::controls::CachedFont countFont { 12.0f }, titleFont { 16.0f };

    // Search keys of a mode's items: name and joined tags in capitals, which is how the
    // framework compares ignoring case. Rebuilt entry by entry when an item's texts change.
    struct SearchKey
    {
        juce::String name;
        juce::StringArray tags;
        juce::String upperName, upperTags;
    };
    std::vector<SearchKey> searchKeys[3];
    const std::vector<SearchKey>& searchKeysOf (int m);
    static bool matchesUpperWords (const juce::String& upperText, const juce::StringArray& upperWords);

    juce::Array<bfData>& listOfMode (int m);
    juce::StringArray& categoriesOfMode (int m);
    void sendTagMessage (bool add, const juce::String& text, bool parent, const juce::String& name);
    void openTagMenu (bool forCategory);
    void highlightLoadedItem();
    void scrollToSelection();
    bool handleNavigationKey (const juce::KeyPress&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserGUI)
};
