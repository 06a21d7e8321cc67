/*
 * Shows the item list as a pop-up menu on a plain right-click and otherwise behaves as an
 * ImageButton. The menu opens asynchronously; its result returns through menuFinished, which
 * stores the id and broadcasts a change.
 */
#include "gui/controls/MenuButton.h"

juce::PopupMenu MenuButton::createMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    for (int i = 0; i < menuItems.size(); ++i)
        menu.addItem (i + 1, menuItems[i]);

    return menu;
}

void MenuButton::menuFinished (int result)
{
    lastChosenId = result;
    sendChangeMessage();
}

void MenuButton::mouseDown (const juce::MouseEvent& e)
{
    // Only the right button alone opens the menu; with any modifier key it is an ordinary press.
    if (e.mods.getRawFlags() != juce::ModifierKeys::rightButtonModifier)
    {
        juce::ImageButton::mouseDown (e);
        return;
    }

    // The SafePointer makes the callback do nothing if the button was deleted while the menu was
    // open.
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safe = juce::Component::SafePointer<MenuButton> (this)] (int result)
                                {
                                    if (safe != nullptr)
                                        safe->menuFinished (result);
                                });
}
