#include "gui/editor/ModulationSection.h"

#include "gui/editor/OscillatorSection.h"
#include "gui/editor/PluginEditor.h"
#include "gui/look/SkinSet.h"
#include "processor/ModRoutingFile.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
void ModulationSection::addSources (ZorDropdown& d)
{
    d.addItemList ({ "LFO1", "LFO2", "PITCH WHEEL", "MOD WHEEL", "VELOCITY", "FILTER ENV", "AMP ENV", "ARP VELOCITY" }, 1);
    d.addSubList ("MOD ENVS", { "MOD ENV 1", "MOD ENV 2", "MOD ENV 3", "MOD ENV 4" }, 10);
}

void ModulationSection::addDestinations (ZorDropdown& d)
{
    auto perOsc = [] (std::initializer_list<const char*> suffixes, const char* first = nullptr) {
        juce::StringArray items;
        if (first != nullptr)
            items.add (first);
        for (int n = 1; n <= 4; ++n)
            for (auto* s : suffixes)
                items.add ("OSC" + juce::String (n) + " " + s);
        return items;
    };

    d.addItemList ({ "---" }, 1);
    d.addSubList ("MOD ENVS", { "MOD ENV AMOUNT", "MOD ENV ATTACK", "MOD ENV DECAY", "MOD ENV SUSTAIN",
                                "MOD ENV RELEASE", "MOD ENV CURVE" }, 10);
    d.addSubList ("OSCS PITCH", perOsc ({ "SEMI", "FINE", "PITCH" }, "OSCS ALL PITCH"), 20);
    d.addSubList ("OSCS VOLUME", perOsc ({ "VOL" }, "OSCS ALL VOL"), 40);
    d.addSubList ("OSCS PAN", perOsc ({ "PAN" }, "OSCS ALL PAN"), 60);
    d.addSubList ("OSCS FM", perOsc ({ "FM AMOUNT", "FM RATE" }), 80);
    d.addSubList ("OSCS EQ", perOsc ({ "EQ LOW", "EQ HI" }), 100);
    d.addSubList ("OSCS DETUNES", perOsc ({ "DETUNE" }), 120);
    d.addSubList ("FILTER", { "FILTER CUTOFF", "FILTER RES", "FILTER DRIVE" }, 140);
    d.addSubList ("MASTER", { "AMP GAIN", "PAN", "GLIDE" }, 160);
    d.addSubList ("FX REVERB", { "REVERB SIZE", "REVERB DAMP", "REVERB MIX" }, 180);
    d.addSubList ("FX DELAY", { "DELAY FEED", "DELAY FILTER", "DELAY MIX" }, 200);
    d.addSubList ("FX CHORUS", { "CHORUS DEPTH", "CHORUS FILTER", "CHORUS MIX" }, 220);
    d.addSubList ("FX PHASER", { "PHASER DEPTH", "PHASER FEED", "PHASER MIX" }, 240);
    d.addSubList ("FX DIST", { "DIST DRIVE", "DIST TONE", "DIST AMOUNT", "DIST MIX" }, 260);
    d.addSubList ("FX EQ", { "EQ LOW FREQ", "EQ LOW GAIN", "EQ MID FREQ", "EQ MID GAIN", "EQ HI FREQ", "EQ HI GAIN", "MIX" },
                  280);
    d.addSubList ("LFO1", { "LFO1 AMOUNT" }, 300);
    d.addSubList ("LFO2", { "LFO2 AMOUNT" }, 320);
}

//==============================================================================
ModulationSection::ModulationSection (ZorvaneV2AudioProcessorEditor& owner)
    : EditorSection (owner), tabs (owner.getProcessor().modEnvPage)
{
    auto& page = editor.getLowerPage (ZorvaneV2AudioProcessorEditor::kModulationPage);
    const auto& envPage = *layout::findPage ("modEnv");

    for (int m = 0; m < 4; ++m)
    {
        const juce::String id ("modEnv" + juce::String (m + 1));
        auto& tab = tabButtons[(size_t) m];
        tab.setName ("MOD ENV " + juce::String (m + 1));
        place (page, tab, layout::entry (layout::modulation, ("modEnvTab" + juce::String (m)).toRawUTF8()), id + "Tab");

        const EnvelopePage::Params params { modEnvParam (m, 1), modEnvParam (m, 2), modEnvParam (m, 3),
                                            modEnvParam (m, 4), modEnvParam (m, 5), modEnvParam (m, 0) };
        auto& env = envelopes[(size_t) m];
        env = std::make_unique<EnvelopePage> (editor, params, layout::modEnv, std::size (layout::modEnv), id + ".");
        place (page, env->page, envPage, id);
        tabs.add (tab, env->page);
    }
    editor.addTabGroup (tabs);

    for (int k = 0; k < kNumSlots; ++k)
    {
        const juce::String id ("modSlot" + juce::String (k) + ".");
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

        addSources (s.source);
        addDestinations (s.destination);
        for (auto [d, name] : { std::pair { &s.source, "source" }, std::pair { &s.destination, "destination" } })
        {
            d->addChangeListener (this);
            place (s.strip, *d, layout::entry (layout::modSlot, name), id + name);
        }

        s.range = editor.makeKnob (modRangeParam (k), editor.getRangeLook());
        place (s.strip, *s.range, layout::entry (layout::modSlot, "range"), id + "range");
    }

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
        const auto strip = k == 0 ? skin::Id::modSlotFirst : (k == kNumSlots - 1 ? skin::Id::modSlotLast : skin::Id::modSlotMiddle);
        auto& s = *slots[(size_t) k];
        s.strip.setImage (skin[strip]);
        s.source.setArrowImage (skin[skin::Id::dropArrow]);
        s.destination.setArrowImage (skin[skin::Id::dropArrow]);
    }
}

void ModulationSection::tick()
{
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
    // The drop-downs show the ids the parameters hold (index = id - 1); an id no item has shows
    // nothing.
    for (int k = 0; k < kNumSlots; ++k)
    {
        auto& s = *slots[(size_t) k];
        s.source.clearSelection();
        s.source.setSelectedItemIndex ((int) processor.paramValue (modSourceParam (k)) - 1, false);
        s.destination.clearSelection();
        s.destination.setSelectedItemIndex ((int) processor.paramValue (modDestParam (k)) - 1, false);
    }
}

void ModulationSection::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int k = 0; k < kNumSlots; ++k)
    {
        auto& s = *slots[(size_t) k];
        if (source == &s.source && s.source.getSelectedId() > 0)
            setParameterFromUser (processor, modSourceParam (k), (float) s.source.getSelectedId());
        else if (source == &s.destination && s.destination.getSelectedId() > 0)
            setParameterFromUser (processor, modDestParam (k), (float) s.destination.getSelectedId());
    }
}

//==============================================================================
juce::File ModulationSection::routingFolder() const
{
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
    if (! readModRouting (file, routing))
        return false;
    applyModRouting (processor, routing);
    showSlotsFromParameters();
    return true;
}

bool ModulationSection::saveRouting (const juce::File& file)
{
    if (file.exists() && ! file.deleteFile())
        return false;
    juce::FileOutputStream out (file, 32768);
    if (! out.openedOk())
        return false;
    const auto block = writeModRouting (captureModRouting (processor));
    return out.write (block.getData(), block.getSize());
}

void ModulationSection::resetRouting()
{
    applyModRouting (processor, ModRoutingData {});
    for (auto& s : slots)
    {
        s->source.setSelectedItemIndex (0, false);
        s->destination.setSelectedItemIndex (0, false);
    }
}
} // namespace quenrith
