/*
 * Keeps tab buttons and their pages in step with one int owned by the processor. A click reaches
 * buttonClicked, which finds the tab's index and calls select. select writes the field, shows only
 * that page and sets each button's toggle state to match. reinstate replays the stored index.
 */
#include "gui/editor/TabGroup.h"

#include "gui/look/SkinSet.h"

namespace quenrith
{
TabGroup::TabGroup (int& processorField) : field (processorField) {}

TabGroup::~TabGroup()
{
    // Each tab was given this listener in add, so every tab must still exist when the group is
    // destroyed.
    for (auto* t : tabs)
        t->removeListener (this);
}

void TabGroup::add (juce::Button& tab, juce::Component& page)
{
    tabs.push_back (&tab);
    pages.push_back (&page);
    tab.addListener (this);
}

void TabGroup::select (int index)
{
    if (index < 0 || index >= size())
        return;

    field = index;
    for (int i = 0; i < size(); ++i)
    {
        const bool open = i == index;
        pages[(size_t) i]->setVisible (open);
        // Without notification, changing the toggle does not run buttonClicked again.
        tabs[(size_t) i]->setToggleState (open, juce::dontSendNotification);
    }
}

void TabGroup::reinstate()
{
    // The click logic runs even when the tab's button is on already, so the page always shows.
    select (field);
}

void TabGroup::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < size(); ++i)
        if (tabs[(size_t) i] == button)
            select (i);
}

void TabGroup::setButtonImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down)
{
    // Hover reuses the normal image. Images keep their proportions, and neither the button nor the
    // images resize.
    button.setImages (false, false, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
}

void TabGroup::applyStrip (const SkinSet& skin, skin::Id strip)
{
    for (int i = 0; i < size(); ++i)
        if (auto* b = dynamic_cast<juce::ImageButton*> (tabs[(size_t) i]))
            setButtonImages (*b, skin.tab (strip, i, false), skin.tab (strip, i, true));
}

void TabGroup::applySheet (const SkinSet& skin, skin::Id sheet)
{
    for (auto* t : tabs)
        if (auto* b = dynamic_cast<juce::ImageButton*> (t))
            setButtonImages (*b, skin.cell (sheet, 0), skin.cell (sheet, 1));
}
} // namespace quenrith
