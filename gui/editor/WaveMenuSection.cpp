/*
 * Owns the four oscillator wave menus and turns a menu choice into a change to the matching
 * processor oscillator. Menu entries are copied from the browser's section, which must already
 * exist. A "Menu" message is parsed into a menu number and item id for applyMenuChoice. That picks
 * a basic shape, the custom wavetable, a wave file or a sample instrument, changes the oscillator
 * under the preset lock and then re-renders the wave views. The editor's selectWaveMenuItem
 * callback and the browser's LOAD_OSC keyword also select items here, and dataDirectoryChanged
 * rebuilds every menu from fresh entries.
 */
#include "gui/editor/WaveMenuSection.h"

#include "gui/editor/BrowserSection.h"
#include "gui/editor/PluginEditor.h"
#include "gui/editor/WaveEditorSection.h"
#include "gui/editor/WaveViewSection.h"
#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
namespace
{
BrowserSection& browserSectionOf (ZorvaneV2AudioProcessorEditor& editor)
{
    auto* s = editor.findSection<BrowserSection>();
    jassert (s != nullptr); // the browser's section is created first
    return *s;
}

// Indexed by id + 5, so ids -5 to -1 name these five shapes.
constexpr const char* kShapeNames[] = { "sine", "triangle", "saw", "square", "noise" };
} // namespace

WaveMenuSection::WaveMenuSection (ZorvaneV2AudioProcessorEditor& owner)
    : EditorSection (owner), browserSection (browserSectionOf (owner))
{
    for (int k = 0; k < 4; ++k)
    {
        // Each menu is created, filled from the browser's entries and placed on oscillator k's
        // page with the ID oscMenu0 to oscMenu3, which handleMenuMessage parses back.
        auto& menu = *(menus[(size_t) k] = std::make_unique<cMenu>());
        fillMenu (menu);
        place (editor.getOscPage (k), menu, layout::entry (layout::osc, "waveMenu"), "oscMenu" + juce::String (k));
        menu.setLookAndFeel (&editor.getGeneralLook());
        // The first selection reaches nobody: the listener comes after it.
        menu.setSelected (menu.findMenuItem (processor.oscWaveNames[(size_t) k]), false);
        menu.addActionListener (&editor);
    }

    // Lets other sections choose an item by id in one menu; an oscillator outside 0..3 is ignored.
    // It is cleared in the destructor, so callers can test it for null.
    editor.selectWaveMenuItem = [this] (int osc, int id)
    {
        if (juce::isPositiveAndBelow (osc, 4))
            menus[(size_t) osc]->setSelected (id, true);
    };

    auto& messages = editor.getMessages();
    messages.onType ("Menu", [this] (const juce::StringArray& e) { handleMenuMessage (e); });
    messages.onKeyword ("LOAD_OSC", MessageRouter::Case::exact, [this] { loadFromBrowser(); });
}

WaveMenuSection::~WaveMenuSection()
{
    // Cleared first, so the null check in WaveViewSection stops calls into menus that are about to
    // go.
    editor.selectWaveMenuItem = nullptr;
    for (auto& m : menus)
    {
        m->removeActionListener (&editor);
        // The look belongs to the editor, so each menu lets go of it before the menu is destroyed.
        m->setLookAndFeel (nullptr);
    }
}

void WaveMenuSection::fillMenu (cMenu& menu)
{
    const auto& entries = browserSection.getMenuEntries();
    // Waves and samples come as two arrays from the browser section's entries.
    menu.setArrays (entries.waves, entries.samples);
}

void WaveMenuSection::applyTheme (const SkinSet& skin)
{
    for (auto& m : menus)
        m->setArrowImages (skin[skin::Id::waveArrowLeft], skin[skin::Id::waveArrowRight]);
}

void WaveMenuSection::refreshFromProcessor()
{
    for (int k = 0; k < 4; ++k)
        menus[(size_t) k]->setSelected (menus[(size_t) k]->findMenuItem (processor.oscWaveNames[(size_t) k]), false);
}

void WaveMenuSection::dataDirectoryChanged()
{
    // The browser's section (earlier in the order) has filled the entries again; the menus start
    // over with them rather than adding them to the old directory's.
    for (int k = 0; k < 4; ++k)
    {
        auto& menu = menus[(size_t) k];
        menu->removeActionListener (&editor);
        auto& page = editor.getOscPage (k);
        // The bounds are copied from the old menu, because the new one is not placed through the
        // layout table again.
        const auto bounds = menu->getBounds();
        page.removeChildComponent (menu.get());
        menu->setLookAndFeel (nullptr);
        // Assigning destroys the old menu, which is already detached from the listener, the page
        // and the look.
        menu = std::make_unique<cMenu>();
        fillMenu (*menu);
        menu->setBounds (bounds);
        menu->setComponentID ("oscMenu" + juce::String (k));
        menu->setLookAndFeel (&editor.getGeneralLook());
        page.addAndMakeVisible (*menu);
        menu->setSelected (menu->findMenuItem (processor.oscWaveNames[(size_t) k]), false);
        menu->addActionListener (&editor);
    }
    // New menus have no arrow images until the theme is applied again.
    applyTheme (editor.getSkin());
}

//==============================================================================
void WaveMenuSection::handleMenuMessage (const juce::StringArray& elements)
{
    // k stays -1 until an IDC element is seen, so an ID element that comes first ends the parse.
    // For example, IDC:oscMenu2 followed by ID:-3 gives k 2 and id -3.
    int k = -1;
    for (const auto& element : elements)
    {
        if (element.containsIgnoreCase ("IDC:"))
        {
            // Both prefixes are dropped ignoring case, leaving only the menu number.
            k = element.replace ("idc:", "", true).replace ("oscMenu", "", true).getIntValue();
        }
        else if (element.containsIgnoreCase ("ID:"))
        {
            if (! juce::isPositiveAndBelow (k, 4))
                return;
            applyMenuChoice (k, element.replace ("id:", "", true).getIntValue());
        }
    }
}

void WaveMenuSection::applyMenuChoice (int k, int id)
{
    auto& menu = *menus[(size_t) k];
    auto& osc = processor.oscillators[(size_t) (2 + k)];
    auto& waveName = processor.oscWaveNames[(size_t) k];
    const auto data = menu.getData (id);

    // Browse opens the browser aimed at oscillator k and leaves the oscillator as it is.
    if (id == cMenu::kBrowseId)
    {
        browserSection.showForOscillator (k);
        return;
    }

    if (id < 1)
    {
        // Basic shapes use ids -5 to -1. Id -3 gives p 2, the name saw and waveform 10 / 4 = 2. Id
        // 0 gives p 5, an empty name and waveform 5.
        const int p = id + 5;
        waveName = juce::isPositiveAndBelow (p, 5) ? juce::String (kShapeNames[p]) : juce::String();
        // The shape by its number: 0, 1, 2, 3, 5 for the five names.
        const int waveform = p * 5 < -3 ? 0 : juce::jmin (5, p * 5 / 4);
        // The oscillator is changed only while holding the preset lock, the same lock
        // renderOscillator tries before reading it.
        const juce::ScopedLock sl (processor.getPresetLock());
        osc.unloadSample();
        osc.setBasicWave (waveform);
        osc.updateNoiseFilter();
    }
    else if (id == cMenu::kCustomWavetableId)
    {
        waveName = data.name;
        {
            const juce::ScopedLock sl (processor.getPresetLock());
            processor.applyOscillatorSource (k);
        }
        // The wave editor opens on this oscillator's wave.
        if (auto* waveEditor = editor.findSection<WaveEditorSection>())
            waveEditor->editSource (k);
        else
            editor.getLowerTabs().select (ZorvaneV2AudioProcessorEditor::kWaveEditorPage);
    }
    else if (data.id == id)
    {
        // For a file entry, the extension decides between a wave file and a sample instrument.
        // Other extensions leave the oscillator unchanged, and the views are rendered again.
        const juce::File file (data.path);
        if (file.getFileExtension().equalsIgnoreCase (".zvw"))
        {
            waveName = file.getFileName();
            const juce::ScopedLock sl (processor.getPresetLock());
            processor.applyOscillatorSource (k);
        }
        else if (file.getFileExtension().equalsIgnoreCase (".zi2"))
        {
            // Returns here because loadSampleInstrument renders the views itself.
            loadSampleInstrument (k, file.getFileName());
            return;
        }
    }
    else
    {
        return;
    }

    // The oscillator's view shows its new wave at once.
    renderWavetables();
}

void WaveMenuSection::renderWavetables()
{
    if (auto* views = editor.findSection<WaveViewSection>())
        views->renderWavetables();
}

// Instruments are swapped with the voices stopped: the timer and the synth pause meanwhile.
void WaveMenuSection::loadSampleInstrument (int k, const juce::String& fileName)
{
    // The flag is raised and the timer stopped before the voices halt. Both are restored only
    // after the new source is applied under the lock.
    processor.synthSuspended = true;
    const bool timerWasRunning = editor.isTimerRunning();
    editor.stopTimer();
    BrowserSection::haltVoices (processor);

    // The name is written before applyOscillatorSource(k), the same order the other branches use.
    processor.oscWaveNames[(size_t) k] = fileName;
    {
        const juce::ScopedLock sl (processor.getPresetLock());
        processor.applyOscillatorSource (k);
    }

    processor.synthSuspended = false;
    renderWavetables();
    if (timerWasRunning)
        editor.startTimer (ZorvaneV2AudioProcessorEditor::kTimerMs);
}

void WaveMenuSection::loadFromBrowser()
{
    auto& browser = browserSection.getBrowser();
    // Nothing happens unless the browser has a selected item.
    if (browser.currentSelection.path.isEmpty())
        return;
    // An out-of-range target oscillator is clamped to 0..3.
    const int k = juce::jlimit (0, 3, browser.targetOscillator);
    auto& menu = *menus[(size_t) k];
    // The item is found by file name and selected with true, unlike the false used on refresh. The
    // browser is then hidden.
    menu.setSelected (menu.findMenuItem (juce::File (browser.currentSelection.path).getFileName()), true);
    browser.setVisible (false);
}
} // namespace quenrith
