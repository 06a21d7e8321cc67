/*
 * Builds an oscillator's wave menu from two lists of data files, and keeps one current choice:
 * selectedId, its text, and its place in the stepping order. setArrays fills the stepping list and
 * the entry lists that the pop-up and the arrows read. Every choice runs through setSelected,
 * whether it comes from the pop-up, the arrows or a caller. setSelected checks the id, updates the
 * display and, when asked, broadcasts the choice as a JSON message. A timer repaints the display
 * every 66 ms.
 */
#include "gui/browser/cMenu.h"

namespace
{
const juce::Colour kTextColour { 0xcc46afffu };
const juce::Colour kArrowTint { 0x7f46afffu };

// Categories of entries in capitals, in order of first appearance.
juce::StringArray categoriesOf (const juce::Array<menuData>& entries)
{
    juce::StringArray categories;
    for (const auto& e : entries)
        categories.addIfNotAlreadyThere (e.category.toUpperCase());
    return categories;
}
} // namespace

cMenu::cMenu()
{
    for (auto* b : { &previousButton, &nextButton })
    {
        b->addListener (this);
        addAndMakeVisible (*b);
    }
    startTimer (kTimerMs);
}

cMenu::~cMenu()
{
    previousButton.removeListener (this);
    nextButton.removeListener (this);
}

void cMenu::setArrowImages (const juce::Image& previous, const juce::Image& next)
{
    auto set = [] (juce::ImageButton& b, const juce::Image& image)
    {
        // Each state draws the same image under the arrow tint: at the tint's own alpha normally,
        // 0.9 when hovered, and fully when pressed.
        b.setImages (false, true, true, image, 1.0f, kArrowTint, image, 1.0f, kArrowTint.withAlpha (0.9f), image, 1.0f,
                     kArrowTint.withAlpha (1.0f));
    };
    set (previousButton, previous);
    set (nextButton, next);
}

juce::String cMenu::basicShapeName (int id)
{
    static const char* names[] = { "SINE", "TRIANGLE", "SAW", "SQUARE", "NOISE" };
    return id >= kSineId && id <= kNoiseId ? juce::String (names[id - kSineId]) : juce::String();
}

juce::String cMenu::makeMessage (int id) const
{
    juce::Array<juce::var> elements;
    // Example: id -3 gives the elements "idC:" plus the component ID, "Type:Menu" and "id:-3".
    elements.add ("idC:" + getComponentID());
    elements.add ("Type:Menu");
    elements.add ("id:" + juce::String (id));
    return juce::JSON::toString (juce::var (elements), false);
}

//==============================================================================
void cMenu::setArrays (juce::Array<menuData> waves, juce::Array<menuData> samples)
{
    // Folders come in order of first appearance, compared ignoring case, with waves before
    // samples. Each entry lands under its own folder.
    for (const auto* entries : { &waves, &samples })
        for (const auto& category : categoriesOf (*entries))
            for (const auto& e : *entries)
                if (e.category.equalsIgnoreCase (category))
                    steppingList.add (e);

    // The custom wavetable becomes index 0, so stepping forward from NOISE (-1) reaches it first.
    steppingList.insert (0, { kCustomWavetableId, "CUSTOM WAVETABLE", {}, {} });
    waveEntries.addArray (waves);
    sampleEntries.addArray (samples);
}

menuData cMenu::getData (int id)
{
    for (const auto& e : steppingList)
        if (e.id == id)
            return e;
    return {};
}

int cMenu::getID (int index)
{
    // Negative indices are the basic shapes' own ids, so stepping through -5 .. -1 needs no table.
    // An index past the end gives 0.
    if (index < 0)
        return index;
    return index < steppingList.size() ? steppingList.getReference (index).id : 0;
}

int cMenu::findMenuItem (juce::String name)
{
    // A plain name is matched against the shapes, then against the entry names. A name with a
    // slash, backslash or dot is a file name: it is checked against each entry's path, and that
    // file must exist. An unknown name gives SINE.
    if (! name.containsAnyOf ("/\\."))
    {
        for (int id = kSineId; id <= kNoiseId; ++id)
            if (name.equalsIgnoreCase (basicShapeName (id)))
                return id;
        for (const auto& e : steppingList)
            if (e.name.equalsIgnoreCase (name))
                return e.id;
        return kSineId;
    }

    for (const auto& e : steppingList)
    {
        const juce::File file (e.path);
        if (e.path.isNotEmpty() && file.getFileName().equalsIgnoreCase (name) && file.existsAsFile())
            return e.id;
    }
    return kSineId;
}

void cMenu::setSelected (int id, bool notify)
{
    // Ids are clamped to -100 .. 10010. So -50 becomes SINE below, and 20000 becomes the custom
    // wavetable.
    const int v = juce::jmax (kBrowseId, juce::jmin (id, kCustomWavetableId));

    if (v == kBrowseId)
    {
        if (notify)
            sendActionMessage (makeMessage (kBrowseId));
        return;
    }

    // An id without an entry (0, or a file that is not in the list) changes nothing; ids below
    // SINE select SINE.
    const int newId = v < kSineId ? kSineId : v;
    juce::String text;
    if (newId < 0)
        text = basicShapeName (newId);
    else if (newId == kCustomWavetableId)
        text = "CUSTOM WAVETABLE";
    else if (auto data = getData (newId); data.id == newId && newId != 0)
        text = data.name;
    else
        return;

    selectedId = newId;
    // Basic shapes are not in the stepping list, so their index stays equal to their id (-5 ..
    // -1). Other ids take their position in the list.
    selectedIndex = newId;
    for (int i = 0; i < steppingList.size(); ++i)
        if (steppingList.getReference (i).id == newId)
        {
            selectedIndex = i;
            break;
        }

    displayText = text;
    repaint();
    if (notify)
        sendActionMessage (makeMessage (newId));
}

void cMenu::step (int delta)
{
    // Example: from NOISE (index -1), +1 gives index 0, the custom wavetable. From SINE (-5), -1
    // gives -6, and nothing happens.
    const int index = selectedIndex + delta;
    // Stops at both ends: before SINE, and past the last entry.
    if (index < kSineId || index >= steppingList.size())
        return;
    setSelected (getID (index), true);
}

void cMenu::buttonClicked (juce::Button* b)
{
    if (b == &previousButton)
        step (-1);
    else if (b == &nextButton)
        step (1);
}

//==============================================================================
void cMenu::sortMenuData (juce::PopupMenu* popup, juce::Array<menuData> entries)
{
    for (const auto& category : categoriesOf (entries))
    {
        juce::PopupMenu sub;
        bool containsSelected = false;
        for (const auto& e : entries)
        {
            if (! e.category.equalsIgnoreCase (category))
                continue;
            // A folder's submenu is ticked when it holds the current choice.
            const bool ticked = e.id == selectedId;
            containsSelected = containsSelected || ticked;
            sub.addItem (e.id, e.name.toUpperCase(), true, ticked);
        }
        popup->addSubMenu (category, sub, true, nullptr, containsSelected);
    }
}

juce::PopupMenu cMenu::buildPopup()
{
    juce::PopupMenu popup;
    popup.setLookAndFeel (&getLookAndFeel());

    popup.addSectionHeader ("Browser");
    popup.addItem (kBrowseId, "Browse...");

    popup.addSectionHeader ("Subtractive");
    for (int i = 1; i <= 5; ++i)
        popup.addItem (i, basicShapeName (i - 6), true, selectedId == i - 6);

    popup.addSectionHeader ("Waveforms");
    popup.addItem (kCustomWavetableId, "CUSTOM WAVETABLE", true, selectedId == kCustomWavetableId);
    sortMenuData (&popup, waveEntries);

    popup.addSectionHeader ("Samples");
    sortMenuData (&popup, sampleEntries);
    return popup;
}

void cMenu::popupChosen (int result)
{
    if (result == 0)
        return;
    setSelected (result >= 1 && result <= 5 ? result - 6 : result, true);
}

void cMenu::mouseDown (const juce::MouseEvent& e)
{
    // Only a bare left press opens the pop-up, and not over the right 30 pixels where the arrows
    // sit.
    if (e.mods.getRawFlags() != juce::ModifierKeys::leftButtonModifier
        || ! getLocalBounds().contains (e.getMouseDownPosition()) || e.getMouseDownX() >= getWidth() - 30)
        return;

    // The pop-up answers later, so its result is dropped if the menu has been deleted in the
    // meantime.
    auto safe = juce::Component::SafePointer<cMenu> (this);
    buildPopup().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safe] (int result)
                                {
                                    if (safe != nullptr)
                                        safe->popupChosen (result);
                                });
}

//==============================================================================
void cMenu::paint (juce::Graphics& g)
{
    const auto& f = font.get (*this);
    g.setFont (f);
    g.setColour (kTextColour);
    auto text = displayText;
    // Text wider than the width less 30 is cut to 22 characters plus "...". It is centred in the
    // width left of the arrows.
    if (f.getStringWidthFloat (text) > (float) (getWidth() - 30))
        text = text.substring (0, 22) + "...";
    g.drawText (text, 0, 0, getWidth() - 20, getHeight(), juce::Justification::centred, true);
}

void cMenu::resized()
{
    previousButton.setBounds (getWidth() - 29, 5, 10, 10);
    nextButton.setBounds (getWidth() - 14, 5, 10, 10);
}
