/*
 * Keeps a flat list of entries (plain items, separators and sub-lists) and turns it into a
 * PopupMenu on each click. The menu's result returns asynchronously into menuFinished, which
 * broadcasts and then selects the chosen id by searching the list. The selection is held as copies
 * of the matched entry's text, flags and sub-items, so it does not follow later edits to the list.
 * When a picture sheet is set, plain items become DropDownImage pictures cut from it.
 */
#include "gui/controls/ZorDropdown.h"

//==============================================================================
DropDownImage::DropDownImage (juce::Image pictureToShow)
    : juce::PopupMenu::CustomComponent (true), picture (std::move (pictureToShow))
{
    // The timer runs as long as the menu item exists, polling its highlight.
    startTimer (kTimerMs);
}

void DropDownImage::getIdealSize (int& idealWidth, int& idealHeight)
{
    // The row asks for exactly the picture's size, so it matches the cell cut from the sheet.
    idealWidth = picture.getWidth();
    idealHeight = picture.getHeight();
}

void DropDownImage::timerCallback()
{
    if (isItemHighlighted() != paintedHighlighted)
        repaint();
}

void DropDownImage::paint (juce::Graphics& g)
{
    paintedHighlighted = isItemHighlighted();

    if (picture.isValid())
        g.drawImageAt (picture, 0, 0);

    if (paintedHighlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x7F));
        g.fillRect (getLocalBounds());
    }
}

//==============================================================================
ZorDropdown::ZorDropdown() = default;
ZorDropdown::~ZorDropdown() = default;

void ZorDropdown::addItemList (const juce::StringArray& texts, int firstItemId)
{
    for (int i = 0; i < texts.size(); ++i)
        items.push_back ({ texts[i], firstItemId + i, false, false, {} });
}

void ZorDropdown::addSubList (const juce::String& name, const juce::StringArray& subItems, int id)
{
    items.push_back ({ name, id, false, true, subItems });
}

void ZorDropdown::addSeparator()
{
    // Separators are skipped when selecting, so this id is never the selected one.
    items.push_back ({ {}, lastId() + 1, true, false, {} });
}

void ZorDropdown::clear()
{
    items.clear();
    clearSelection();
}

void ZorDropdown::clearSelection()
{
    selectedText.clear();
    selectedId = 0;
    selectedIsSeparator = selectedIsSubList = false;
    selectedSubItems.clear();
    repaint();
}

void ZorDropdown::setSelectedItemIndex (int index, bool notify)
{
    // Index 0 means id 1. The first entry in list order that matches wins; a sub-list matches ids
    // from item.id to item.id + size - 1. A sub-list at 10 with 3 sub-items takes index 11 as its
    // third sub-item.
    const int id = index + 1;

    for (const auto& item : items)
    {
        if (item.isSeparator)
            continue;

        juce::String text;

        if (item.isSubList)
        {
            const int k = id - item.id;

            if (! juce::isPositiveAndBelow (k, item.subItems.size()))
                continue;

            text = item.subItems[k];
        }
        else if (item.id == id)
        {
            text = item.text;
        }
        else
        {
            continue;
        }

        selectedText = text;
        selectedId = id;
        selectedIsSeparator = item.isSeparator;
        selectedIsSubList = item.isSubList;
        selectedSubItems = item.subItems;
        repaint();

        if (notify)
            sendChangeMessage();

        return;
    }
}

juce::PopupMenu ZorDropdown::createMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    for (const auto& item : items)
    {
        if (item.isSeparator)
        {
            menu.addSeparator();
        }
        else if (item.isSubList)
        {
            juce::PopupMenu sub;
            bool holdsSelection = false;

            for (int k = 0; k < item.subItems.size(); ++k)
            {
                // A sub-item is ticked when its id is selected, and its sub-menu header is ticked
                // too.
                const bool ticked = item.id + k == selectedId;
                holdsSelection = holdsSelection || ticked;
                sub.addItem (item.id + k, item.subItems[k], true, ticked);
            }

            menu.addSubMenu (item.text, sub, true, juce::Image(), holdsSelection);
        }
        else if (sheet.isValid())
        {
            // Plain item id n takes the nth 102 x 25 cell down the sheet; id 3 cuts rows 50-74.
            const auto area = juce::Rectangle<int> (0, (item.id - 1) * kPictureHeight, kPictureWidth, kPictureHeight);
            menu.addCustomItem (item.id, std::make_unique<DropDownImage> (sheet.getClippedImage (area)), nullptr, item.text);
        }
        else
        {
            menu.addItem (item.id, item.text, true, item.id == selectedId);
        }
    }

    return menu;
}

void ZorDropdown::buildMenu()
{
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safe = juce::Component::SafePointer<ZorDropdown> (this)] (int result)
                                {
                                    if (safe != nullptr)
                                        safe->menuFinished (result);
                                });
}

void ZorDropdown::menuFinished (int result)
{
    // Broadcast even when dismissed: owners re-read the selection either way.
    lastMenuResult = result;
    sendChangeMessage();

    // sendChangeMessage delivers asynchronously, so listeners still read the selection set here;
    // false avoids a second broadcast.
    if (result != 0)
        setSelectedItemIndex (result - 1, false);

    repaint();
}

void ZorDropdown::setArrowImage (const juce::Image& arrow)
{
    arrowImage = arrow;
    repaint();
}

void ZorDropdown::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled())
        buildMenu();
}

void ZorDropdown::paint (juce::Graphics& g)
{
    g.setColour (quenrith::controls::kAccent);
    const auto& f = font.get (*this);
    g.setFont (f);
    // Centred on the whole box, unless that would run into the arrow: then centred on what the
    // arrow leaves free ("LINEAR" and "TONAL" in their narrow boxes).
    auto textArea = getLocalBounds();
    if (arrowImage.isValid())
    {
        const int arrowLeft = getWidth() - arrowImage.getWidth() - 2;
        // Text centred on the whole box ends at (width + text width) / 2 and needs 2 px clear of
        // the arrow. With width 60, text 40 and arrow 10, it reaches 52 > 48, so the text is
        // centred in 0-47 instead.
        if ((getWidth() + f.getStringWidth (selectedText)) / 2 + 2 > arrowLeft)
            textArea.setRight (arrowLeft - 1);
    }
    g.drawText (selectedText, textArea, juce::Justification::centred, false);

    if (arrowImage.isValid())
        g.drawImageAt (arrowImage, getWidth() - arrowImage.getWidth() - 2, (getHeight() - arrowImage.getHeight()) / 2);

    // isEnabled() is false when this control or any parent is disabled.
    if (! isEnabled())
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x7F));
        g.fillRect (getLocalBounds());
    }
}
