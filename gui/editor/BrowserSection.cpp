/*
 * Connects the browser overlay to the editor and the processor. The constructor places the overlay
 * on the "browser" page and fills its lists from the processor's data list. It also registers
 * handlers for the overlay's messages and the header buttons. Lists come from browserdata, using
 * the data list and a tag index built from the preset database. Category and item selections live
 * in the processor's two arrays: they are copied into the browser before it is shown or stepped,
 * and copied back only after a preset is loaded through it.
 */
#include "gui/editor/BrowserSection.h"

#include "gui/editor/PluginEditor.h"
#include "gui/layout/LayoutBounds.h"
#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
BrowserSection::BrowserSection (ZorvaneV2AudioProcessorEditor& owner) : EditorSection (owner)
{
    const auto* page = layout::findPage ("browser");
    browser.setBounds (page->x, page->y, page->w, page->h);
    browser.setComponentID ("browser");
    browser.setAlwaysOnTop (true);
    browser.setMode (BrowserGUI::kSoundSourceMode, {});
    editor.addChildComponent (browser);
    editor.addUpperOverlay (browser);
    // The browser's action messages go to the editor, whose actionListenerCallback dispatches them
    // through the same router the handlers below are registered on.
    browser.actions.addActionListener (&editor);

    populateData();

    auto& messages = editor.getMessages();
    messages.onKeyword (BrowserGUI::kLoadPreset, MessageRouter::Case::exact, [this] { loadPreset(); });
    messages.onKeyword (BrowserGUI::kPlayMidi, MessageRouter::Case::exact, [this] { playMidi(); });
    // CHANGE_LIST gets a handler that does nothing here.
    messages.onKeyword (BrowserGUI::kChangeList, MessageRouter::Case::exact, [] {});
    messages.onType ("addTags", [this] (const juce::StringArray& e) { editTags (e, true); });
    messages.onType ("removeTags", [this] (const juce::StringArray& e) { editTags (e, false); });

    for (auto* b : { &editor.getPresetNameButton(), &editor.getPreviousButton(), &editor.getNextButton(),
                     &editor.getBrowseButton() })
        b->addListener (this);
    // tick sets this button's toggle state from the browser's visibility, so a click must not flip
    // it as well.
    editor.getBrowseButton().setClickingTogglesState (false);
}

BrowserSection::~BrowserSection()
{
    // These must match the listeners added in the constructor, because the buttons belong to the
    // editor and can outlive this section.
    for (auto* b : { &editor.getPresetNameButton(), &editor.getPreviousButton(), &editor.getNextButton(),
                     &editor.getBrowseButton() })
        b->removeListener (this);
    browser.actions.removeActionListener (&editor);
}

//==============================================================================
void BrowserSection::populateData()
{
    const auto list = processor.getDataList();
    // With an empty list the browser and the menu entries keep whatever they already hold.
    if (list->isEmpty())
        return;
    // Each wave file the data list names is handed to the processor under its id while the lists
    // are filled.
    browserdata::populate (*list, browser, menuEntries, browserdata::indexTags (processor.getPresetDB()),
                           [this] (int id, const juce::String& path) { processor.addWaveFile (id, path); });
}

void BrowserSection::fillPresetList()
{
    // Uses the data list as it stands; updatePresets reloads it from disk first.
    browserdata::updatePresets (*processor.getDataList(), browser, browserdata::indexTags (processor.getPresetDB()));
}

void BrowserSection::updatePresets()
{
    processor.loadDataList();
    fillPresetList();
}

void BrowserSection::presetListChanged()
{
    // The editor has rebuilt the data list after a save.
    fillPresetList();
}

void BrowserSection::dataDirectoryChanged()
{
    // A new directory replaces the old one's files (filling again on top would list both).
    browser.setVisible (false);
    browser.soundSourceList.clear();
    browser.presetList.clear();
    browser.midiList.clear();
    // Each category list is reset to the single entry "All", as populateData only adds to it.
    for (auto* categories : { &browser.soundSourceCategories, &browser.presetCategories, &browser.midiCategories })
        *categories = juce::StringArray { "All" };
    menuEntries = {};
    populateData();
    // Setting the current mode again makes the browser show the refilled lists.
    browser.setMode (browser.mode, {});
}

//==============================================================================
void BrowserSection::restoreSelectionsFromProcessor()
{
    for (int i = 0; i < BrowserGUI::kNumSlots; ++i)
    {
        browser.rememberedCategorySelections[i] = processor.browserCategorySelections[(size_t) i];
        browser.rememberedItemSelections[i] = processor.browserItemSelections[(size_t) i];
    }
}

void BrowserSection::constructionFinished()
{
    // Order matters: the remembered selections must be in place before reinstateSelections applies
    // them, and the overlay starts hidden.
    restoreSelectionsFromProcessor();
    refreshFromProcessor();
    browser.reinstateSelections();
    browser.setVisible (false);
}

// A preset loaded by other means than the browser (a new editor, the Load button, the host) is
// known by the name the editor shows.
void BrowserSection::refreshFromProcessor()
{
    const auto shown = editor.getPresetNameShown();
    // The loaded item is set only when the names differ, leaving it alone when the browser itself
    // loaded the preset.
    if (shown != browser.getLoadedName (BrowserGUI::kPresetMode))
        browser.setLoadedItem (BrowserGUI::kPresetMode, {}, shown);
}

void BrowserSection::applyTheme (const SkinSet& skin)
{
    browser.applyTheme (skin);
}

void BrowserSection::tick()
{
    // Polling keeps the toggle right even when the overlay is closed by other means, such as
    // loading a preset.
    editor.getBrowseButton().setToggleState (browser.isVisible(), juce::dontSendNotification);
}

void BrowserSection::show (int mode)
{
    browser.setMode (mode, {});
    browser.reinstateSelections();
    editor.showUpperOverlay (browser);
    browser.grabKeyboardFocus();
}

void BrowserSection::showForOscillator (int k)
{
    browser.targetOscillator = k;
    show (BrowserGUI::kSoundSourceMode);
}

void BrowserSection::openPresets()
{
    updatePresets();
    // The data list is reloaded from disk first, so presets saved elsewhere appear, and then the
    // processor's selections are restored.
    restoreSelectionsFromProcessor();
    show (BrowserGUI::kPresetMode);
}

void BrowserSection::stepPreset (int delta)
{
    restoreSelectionsFromProcessor();
    browser.setMode (BrowserGUI::kPresetMode, {});
    browser.reinstateSelections();

    auto& items = browser.getItemList();
    const int count = items.getNumRows();
    if (count == 0)
        return;
    const int current = items.selectedRow;
    // With 10 rows, row 9 and delta +1 clamp to 9, which equals current, so nothing happens; with
    // no valid row (say -1) the first row, 0, is chosen.
    const int wanted = juce::isPositiveAndBelow (current, count) ? juce::jlimit (0, count - 1, current + delta) : 0;
    // At either end nothing is reloaded.
    if (wanted == current)
        return;
    items.selectedRow = wanted;
    // The list's own change message makes the browser act on the new row as on any other list
    // change.
    items.actions.sendActionMessage (cList::kMultiListChange);
}

void BrowserSection::buttonClicked (juce::Button* b)
{
    if (b == &editor.getPresetNameButton())
        openPresets();
    else if (b == &editor.getPreviousButton())
        stepPreset (-1);
    else if (b == &editor.getNextButton())
        stepPreset (1);
    else if (b == &editor.getBrowseButton())
    {
        if (browser.isVisible())
            browser.setVisible (false);
        else
            show (BrowserGUI::kMidiMode);
    }
}

//==============================================================================
void BrowserSection::haltVoices (ZorvaneV2AudioProcessor& p)
{
    // Nothing waits for the voices: a replaced wave or instrument stays alive until no block can
    // read it (engine/HandOver.h), so stopping the notes is all the new sound needs.
    p.synth.clearPedals();
    // Channels 0 to 16 take 17 × 127 = 2159 noteOff calls in all.
    for (int channel = 0; channel <= 16; ++channel) // 0-based and 1-based channel numbers alike
        for (int note = 0; note < 127; ++note)
            p.synth.noteOff (channel, note, 0.0f, false);
}

//==============================================================================
void BrowserSection::loadPreset()
{
    const auto& chosen = browser.currentSelection;
    if (chosen.path.isEmpty())
        return;
    // Voices are stopped before the editor starts replacing the sound.
    haltVoices (processor);
    editor.loadPresetLoud (juce::File (chosen.path), chosen.name);
    browser.setVisible (false);

    // Selections are written back to the processor only after a load, so browsing or stepping
    // without loading leaves them unchanged.
    for (int i = 0; i < BrowserGUI::kNumSlots; ++i)
    {
        processor.browserCategorySelections[(size_t) i] = browser.rememberedCategorySelections[i];
        processor.browserItemSelections[(size_t) i] = browser.rememberedItemSelections[i];
    }
}

void BrowserSection::playMidi()
{
    const auto path = browser.currentSelection.path;
    if (path.isNotEmpty())
        editor.loadMidiToArp (path);
}

void BrowserSection::editTags (const juce::StringArray& e, bool add)
{
    // ["Type:addTags" | "Type:removeTags", text, "List:Parent" | "List:Child", name]
    if (e.size() < 4)
        return;
    const auto& text = e[1];
    const bool isCategory = e[2] == "List:Parent";
    // Adding passes the text as the tags to add and an empty string to remove; removing swaps
    // them.
    processor.setPresetTags (e[3], add ? text : juce::String(), isCategory, add ? juce::String() : text);
    refreshPresetTags();
}

// The browser searches the new tags at once, without waiting for the list to be rebuilt.
void BrowserSection::refreshPresetTags()
{
    // A fresh tag index is built from the preset database, and each preset's tags are looked up
    // again by its name.
    const auto tagsOf = browserdata::indexTags (processor.getPresetDB());
    for (auto& item : browser.presetList)
        item.tags = tagsOf (item.name);
    browser.repaint();
}
} // namespace quenrith
