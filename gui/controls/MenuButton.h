#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An image button (the editor's tabs) with a pop-up menu on a plain right-click. The owner sets
// the items, listens to its change broadcasts and reads the last chosen id (items are numbered
// from 1; 0 when the menu was dismissed, -1 before any menu).
class MenuButton : public juce::ImageButton, public juce::ChangeBroadcaster
{
public:
    explicit MenuButton (const juce::String& name = {}) : juce::ImageButton (name) {}

    void setMenuItems (const juce::StringArray& newItems) { menuItems = newItems; }
    const juce::StringArray& getMenuItems() const noexcept { return menuItems; }
    int getLastChosenId() const noexcept { return lastChosenId; }

    // The menu a right-click shows, drawn with the button's look-and-feel.
    juce::PopupMenu createMenu() const;
    // The menu closed with `result`: remember it and broadcast.
    void menuFinished (int result);

    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::StringArray menuItems;
    int lastChosenId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuButton)
};
