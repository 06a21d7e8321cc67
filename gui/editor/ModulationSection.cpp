/*
 * Builds the modulation lower page: four envelope pages switched by a tab group bound to the
 * processor's modEnvPage, and eight matrix slots, each with source and destination drop-downs and
 * a range knob. A slot writes its parameter when the user picks an item. showSlotsFromParameters
 * reads the slots back after a refresh, load or reset. The page's tab menu loads, saves and resets
 * the routing. File contents and parameter changes are left to readModRouting, writeModRouting,
 * captureModRouting and applyModRouting; this section only picks files and calls them.
 */
#include "gui/editor/ModulationSection.h"

#include "gui/editor/OscillatorSection.h"
#include "gui/editor/PluginEditor.h"
#include "gui/look/SkinSet.h"
#include "processor/ModRoutingFile.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
const ListedChoice& ModulationSection::sources()
{
    // Each list is built once on first call and shared. Its ids are the stored values, moved up to
    // start at 1 when needed.
    static const ListedChoice choice { ValueLists::modSources() };
    return choice;
}

const ListedChoice& ModulationSection::destinations()
{
    static const ListedChoice choice { ValueLists::modDestinations() };
    return choice;
}

//==============================================================================
ModulationSection::ModulationSection (ZorvaneV2AudioProcessorEditor& owner)
    : EditorSection (owner), tabs (owner.getProcessor().modEnvPage)
{
    // The tabs, all four envelope pages and all eight slots are children of this one page.
    auto& page = editor.getLowerPage (ZorvaneV2AudioProcessorEditor::kModulationPage);
    const auto& envPage = *layout::findPage ("modEnv");

    for (int m = 0; m < 4; ++m)
    {
        // Envelope ids count from 1 ("modEnv1"), while the tab layout entries and slot ids count
        // from 0.
        const juce::String id ("modEnv" + juce::String (m + 1));
        auto& tab = tabButtons[(size_t) m];
        tab.setName ("MOD ENV " + juce::String (m + 1));
        place (page, tab, layout::entry (layout::modulation, ("modEnvTab" + juce::String (m)).toRawUTF8()), id + "Tab");

        // The fields are filled from offsets 1 to 5 first and offset 0 last, in the order of
        // EnvelopePage::Params' members.
        const EnvelopePage::Params params { modEnvParam (m, 1), modEnvParam (m, 2), modEnvParam (m, 3),
                                            modEnvParam (m, 4), modEnvParam (m, 5), modEnvParam (m, 0) };
        auto& env = envelopes[(size_t) m];
        env = std::make_unique<EnvelopePage> (editor, params, layout::modEnv, std::size (layout::modEnv), id + ".");
        place (page, env->page, envPage, id);
        // Each tab is paired with its page before editor.addTabGroup, so the group holds all four
        // pairs when registered.
        tabs.add (tab, env->page);
    }
    editor.addTabGroup (tabs);

    for (int k = 0; k < kNumSlots; ++k)
    {
        const juce::String id ("modSlot" + juce::String (k) + ".");
        // Every slot is created here, so later loops dereference slots without null checks.
        slots[(size_t) k] = std::make_unique<Slot>();
        auto& s = *slots[(size_t) k];
        place (page, s.strip, layout::entry (layout::modulation, ("slot" + juce::String (k)).toRawUTF8()),
               "modSlot" + juce::String (k));

        s.number.setText (juce::String (k + 1), juce::dontSendNotification);
        s.number.setJustificationType (juce::Justification::centred);
        s.number.setFont (editorFont (10.0f, true));
        s.number.setColour (juce::Label::textColourId, controls::kAccent);
        s.number.setBorderSize ({});
        place (s.strip, s.number, layout::entry (layout::modSlot, "number"), id + "number");

        sources().fill (s.source);
        destinations().fill (s.destination);
        for (auto [d, name] : { std::pair { &s.source, "source" }, std::pair { &s.destination, "destination" } })
        {
            // Both drop-downs report to changeListenerCallback, which tells them apart by address.
            d->addChangeListener (this);
            place (s.strip, *d, layout::entry (layout::modSlot, name), id + name);
        }

        s.range = editor.makeKnob (modRangeParam (k), editor.getRangeLook());
        place (s.strip, *s.range, layout::entry (layout::modSlot, "range"), id + "range");
    }

    // tabMenuChosen compares the chosen id with kLoad, kSave and kReset (1 to 3), in the order of
    // these items.
    editor.setLowerTabMenu (ZorvaneV2AudioProcessorEditor::kModulationPage,
                            { "LOAD MODULATIONS", "SAVE MODULATIONS", "RESET MODULATIONS" },
                            [this] (int id) { tabMenuChosen (id); });
}

ModulationSection::~ModulationSection()
{
    for (auto& s : slots)
    {
        s->source.removeChangeListener (this);
        s->destination.removeChangeListener (this);
    }
}

void ModulationSection::applyTheme (const SkinSet& skin)
{
    tabs.applyStrip (skin, skin::Id::modEnvTabs);
    for (int k = 0; k < kNumSlots; ++k)
    {
        // The first and last slots get their own strip images, and the six between share the
        // middle one: k = 0 is first, k = 7 is last.
        const auto strip = k == 0 ? skin::Id::modSlotFirst : (k == kNumSlots - 1 ? skin::Id::modSlotLast : skin::Id::modSlotMiddle);
        auto& s = *slots[(size_t) k];
        s.strip.setImage (skin[strip]);
        s.source.setArrowImage (skin[skin::Id::dropArrow]);
        s.destination.setArrowImage (skin[skin::Id::dropArrow]);
    }
}

void ModulationSection::tick()
{
    // While the page is hidden no envelope view is updated, and when it shows only the visible
    // envelope page is updated, so hidden tabs cost nothing per tick.
    if (! editor.getLowerPage (ZorvaneV2AudioProcessorEditor::kModulationPage).isVisible())
        return;
    for (auto& e : envelopes)
        if (e->page.isVisible())
            e->updateView (processor);
}

void ModulationSection::refreshFromProcessor()
{
    showSlotsFromParameters();
}

void ModulationSection::showSlotsFromParameters()
{
    for (int k = 0; k < kNumSlots; ++k)
    {
        auto& s = *slots[(size_t) k];
        // show receives the real stored value and leaves the box empty when the list does not name
        // it.
        sources().show (s.source, processor.paramValue (modSourceParam (k)));
        destinations().show (s.destination, processor.paramValue (modDestParam (k)));
    }
}

void ModulationSection::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Every slot is scanned for the sender. A menu closed without a choice gives id 0, which
    // valueOf rejects, so nothing is written.
    for (int k = 0; k < kNumSlots; ++k)
    {
        auto& s = *slots[(size_t) k];
        if (source == &s.source)
        {
            if (const auto v = sources().valueOf (s.source.getSelectedId()))
                setParameterFromUser (processor, modSourceParam (k), (float) *v);
        }
        else if (source == &s.destination)
        {
            if (const auto v = destinations().valueOf (s.destination.getSelectedId()))
                setParameterFromUser (processor, modDestParam (k), (float) *v);
        }
    }
}

//==============================================================================
juce::File ModulationSection::routingFolder() const
{
    // A data folder that is not an absolute path gives a default File as the dialog's start.
    const auto dir = processor.getDataDir() + "/presets/";
    return juce::File::isAbsolutePath (dir) ? juce::File (dir) : juce::File();
}

void ModulationSection::tabMenuChosen (int id)
{
    EditorDialogs::Request request;
    request.start = routingFolder();
    request.patterns = "*.qenmod";

    if (id == kLoad)
    {
        request.title = "Load Modulation Routing";
        request.mode = EditorDialogs::Mode::openFile;
        // The callback runs when the dialog finishes, and any result that is not an existing file
        // is ignored.
        editor.getDialogs().choose (request, [this] (const juce::File& f) {
            if (f.existsAsFile())
                loadRouting (f);
        });
    }
    else if (id == kSave)
    {
        request.title = "Save Modulation Routing";
        request.mode = EditorDialogs::Mode::saveFile;
        editor.getDialogs().choose (request, [this] (const juce::File& f) {
            // A default File or a folder is ignored. No ".qenmod" extension is added here.
            if (f != juce::File() && ! f.isDirectory())
                saveRouting (f);
        });
    }
    else if (id == kReset)
    {
        resetRouting();
    }
}

bool ModulationSection::loadRouting (const juce::File& file)
{
    ModRoutingData routing;
    // A failed read returns before applyModRouting, so the parameters and slots stay unchanged.
    if (! readModRouting (file, routing))
        return false;
    applyModRouting (processor, routing);
    // The parameters change first, and then the drop-downs are read back from them.
    showSlotsFromParameters();
    return true;
}

bool ModulationSection::saveRouting (const juce::File& file)
{
    // FileOutputStream appends to an existing file, so the old file is deleted first; if deletion
    // fails, nothing is written.
    if (file.exists() && ! file.deleteFile())
        return false;
    juce::FileOutputStream out (file, 32768);
    if (! out.openedOk())
        return false;
    // The routing is captured from the processor's parameters as they stand at the moment of
    // saving.
    const auto block = writeModRouting (captureModRouting (processor));
    return out.write (block.getData(), block.getSize());
}

void ModulationSection::resetRouting()
{
    // Applies default-constructed routing data, then shows the resulting parameters.
    applyModRouting (processor, ModRoutingData {});
    showSlotsFromParameters();
}
} // namespace quenrith
