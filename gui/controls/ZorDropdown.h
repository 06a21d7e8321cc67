#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "gui/controls/ControlSupport.h"

// One entry of a ZorDropdown: a plain item, a separator, or a sub-list whose sub-item k has the
// id `id + k`.
struct zDropdown
{
    juce::String text;
    int id = 0;
    bool isSeparator = false;
    bool isSubList = false;
    juce::StringArray subItems;
};

// A menu entry drawn as a picture (the LFO waveform pictures), highlighted with a white veil.
class DropDownImage : public juce::PopupMenu::CustomComponent, private juce::Timer
{
public:
    static constexpr int kTimerMs = 66;

    explicit DropDownImage (juce::Image picture);

    const juce::Image& getPicture() const noexcept { return picture; }

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics&) override;

private:
    // The menu repaints an item when its highlight changes; the timer catches a change it missed,
    // and repaints nothing otherwise.
    void timerCallback() override;

    juce::Image picture;
    bool paintedHighlighted = false;
};

// A drop-down list drawn as a plain centred text, the menu drawn by the control's look-and-feel.
// Items carry ids; a change of selection by the user (or by code, when asked) is broadcast
// asynchronously to its change listeners, who read the selected id or text.
class ZorDropdown : public juce::Component,
                    public juce::ChangeBroadcaster,
                    public juce::SettableTooltipClient
{
public:
    // Height of one picture in a picture sheet and its width.
    static constexpr int kPictureHeight = 25;
    static constexpr int kPictureWidth = 102;

    ZorDropdown();
    ~ZorDropdown() override;

    // Appends one plain item per string, ids counting up from `firstItemId`.
    void addItemList (const juce::StringArray& texts, int firstItemId);
    // Appends a sub-list: sub-item k gets the id `id + k`.
    void addSubList (const juce::String& name, const juce::StringArray& subItems, int id);
    // Appends a separator; it takes the previous item's id + 1 (1 on an empty list).
    void addSeparator();
    // Removes every item and the selection.
    void clear();
    const std::vector<zDropdown>& getItems() const noexcept { return items; }

    // Selects the plain item or sub-item whose id is index + 1; broadcasts when `notify` is true and
    // something was selected. No matching id changes nothing and sends nothing.
    void setSelectedItemIndex (int index, bool notify);
    // Shows nothing selected (for values the list does not hold); never broadcasts.
    void clearSelection();

    int getSelectedId() const noexcept { return selectedId; }          // 0: none
    int getSelectedItemIndex() const noexcept { return selectedId - 1; } // -1: none
    const juce::String& getSelectedText() const noexcept { return selectedText; }
    // The selected entry's flags and sub-items: those of the sub-list when a sub-item is selected.
    bool isSelectedSeparator() const noexcept { return selectedIsSeparator; }
    bool isSelectedSubList() const noexcept { return selectedIsSubList; }
    const juce::StringArray& getSelectedSubItems() const noexcept { return selectedSubItems; }

    // A sheet of 102 x 25 pictures, one per plain item (item id n at y = (n - 1) * 25); when set,
    // the menu shows plain items as pictures. An empty image shows texts again.
    void setImage (const juce::Image& pictureSheet) { sheet = pictureSheet; }
    const juce::Image& getImage() const noexcept { return sheet; }
    // An optional arrow drawn at the right edge, vertically centred (the skin's drop arrow).
    void setArrowImage (const juce::Image& arrow);

    // Opens the menu at the control (what a click does). When it closes, menuFinished runs.
    void buildMenu();
    // The menu buildMenu shows: ticks on the selected item and on the sub-menu that holds it.
    juce::PopupMenu createMenu() const;
    // The menu closed with `result` (0: dismissed): broadcasts a change in either case and selects
    // the chosen item.
    void menuFinished (int result);
    // What the menu's last close gave: the chosen id, 0 when it was dismissed, -1 before any. Lets
    // an owner whose items are commands tell a dismissed menu from a repeated choice.
    int getLastMenuResult() const noexcept { return lastMenuResult; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void enablementChanged() override { repaint(); }

private:
    int lastId() const noexcept { return items.empty() ? 0 : items.back().id; }

    std::vector<zDropdown> items;
    juce::String selectedText;
    int selectedId = 0;
    int lastMenuResult = -1;
    bool selectedIsSeparator = false;
    bool selectedIsSubList = false;
    juce::StringArray selectedSubItems;
    juce::Image sheet, arrowImage;
    quenrith::controls::CachedFont font { 10.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorDropdown)
};
