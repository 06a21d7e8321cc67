#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "gui/look/SkinCatalogue.h"

namespace quenrith
{
class SkinSet;

// A group of tab buttons, each opening one page. Clicking tab i shows page i, turns its button on
// (without notification), records i in the processor's field for the group and hides the other
// pages with their buttons off. The field lives in the processor, so a new editor reopens the same
// tabs (reinstate).
class TabGroup : private juce::Button::Listener
{
public:
    explicit TabGroup (int& processorField);
    ~TabGroup() override;

    // Appends a tab and its page (neither owned; both must outlive the group).
    void add (juce::Button& tab, juce::Component& page);

    // What a click on tab `index` does; indices out of range change nothing.
    void select (int index);

    // Re-opens the tab the processor recorded; a recorded value out of range leaves the group as
    // it is.
    void reinstate();

    int getSelected() const noexcept { return field; }
    int size() const noexcept { return (int) tabs.size(); }
    juce::Button& getTab (int index) const { return *tabs[(size_t) index]; }
    juce::Component& getPage (int index) const { return *pages[(size_t) index]; }

    // Tab images cut from a tab strip: normal and hover the tab's closed cell, down (and on) its
    // open cell. Only image buttons take them.
    void applyStrip (const SkinSet& skin, skin::Id strip);
    // Tab images from a two-state sheet: normal and hover its top cell, down and on the bottom one.
    void applySheet (const SkinSet& skin, skin::Id sheet);

    // Sets an image button's three images (drawn at their natural size, centred).
    static void setButtonImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down);

private:
    int& field;
    std::vector<juce::Button*> tabs;
    std::vector<juce::Component*> pages;

    void buttonClicked (juce::Button*) override;
};
} // namespace quenrith
