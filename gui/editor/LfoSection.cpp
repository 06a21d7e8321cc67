/*
 * Builds the two LFO pages behind a TabGroup built on the processor's lfoPage. Controls that are
 * not knobs are bound to parameters by hand. Each LFO has free and sync buttons in a radio group,
 * a retrigger toggle, a waveform picker opened by a transparent button, and a view of the wave's
 * samples. Clicks and picks write parameters through setParameterFromUser, and
 * refreshFromProcessor pulls them back without notifying. Both paths mirror the sync state into
 * processor.lfoSynced.
 */
#include "gui/editor/LfoSection.h"

#include "engine/Generate.h"
#include "gui/editor/OscillatorSection.h"
#include "gui/editor/PluginEditor.h"
#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
namespace
{
// Each LFO gets its own group id, 7100 or 7101, so its free and sync buttons exclude each other
// but not the other LFO's.
constexpr int kRadioGroupBase = 7100;

// These helpers map LFO 0 to the first parameter set and any other index to the second.
int waveParam (int lfo) { return lfo == 0 ? Param::LFO1WAVE : Param::LFO2WAVE; }
int syncParam (int lfo) { return lfo == 0 ? Param::LFO1SYN : Param::LFO2SYN; }
int retrigParam (int lfo) { return lfo == 0 ? Param::LFO1RETRIG : Param::LFO2RETRIG; }

const ListedChoice& waveChoice()
{
    static const ListedChoice c { ValueLists::lfoWaveforms() };
    return c;
}
} // namespace

LfoSection::LfoSection (ZorvaneV2AudioProcessorEditor& owner) : EditorSection (owner), tabs (owner.getProcessor().lfoPage)
{
    for (int k = 0; k < 2; ++k)
    {
        const juce::String id ("lfo" + juce::String (k + 1) + ".");
        auto& tab = tabButtons[(size_t) k];
        tab.setName ("LFO " + juce::String (k + 1));
        place (editor, tab, layout::entry (layout::editor, k == 0 ? "lfoTab0" : "lfoTab1"), "lfo" + juce::String (k + 1) + "Tab");

        lfos[(size_t) k] = std::make_unique<Lfo>();
        auto& l = *lfos[(size_t) k];
        place (editor, l.page, *layout::findPage ("lfo"), "lfo" + juce::String (k + 1));
        tabs.add (tab, l.page);

        // Both buttons are set up the same way; each pair gives the button and its layout entry
        // name.
        for (auto [b, name] : { std::pair { &l.free, "free" }, std::pair { &l.sync, "sync" } })
        {
            b->setClickingTogglesState (true);
            b->setRadioGroupId (kRadioGroupBase + k);
            b->addListener (this);
            place (l.page, *b, layout::entry (layout::lfo, name), id + name);
        }

        waveChoice().fill (l.waveform);
        l.waveform.addChangeListener (this);
        place (l.page, l.waveform, layout::entry (layout::lfo, "waveform"), id + "waveform");

        // Both colours are transparent, so the button draws nothing. It only catches clicks, which
        // buttonClicked turns into the picker's menu.
        for (auto c : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
            l.waveformButton.setColour (c, juce::Colours::transparentBlack);
        l.waveformButton.setTooltip ("LFO waveform");
        l.waveformButton.addListener (this);
        place (l.page, l.waveformButton, layout::entry (layout::lfo, "waveformButton"), id + "waveformButton");

        l.view.setInterceptsMouseClicks (false, false);
        place (l.page, l.view, layout::entry (layout::lfo, "view"), id + "view");

        l.retrig.setClickingTogglesState (true);
        l.retrig.addListener (this);
        place (l.page, l.retrig, layout::entry (layout::lfo, "retrig"), id + "retrig");

        // k picks LFO 1's or LFO 2's speed parameter; the amount knob below follows the same rule.
        l.speed = editor.makeKnob (k == 0 ? Param::LFO1SPD : Param::LFO2SPD, editor.getGeneralLook());
        place (l.page, *l.speed, layout::entry (layout::lfo, "speed"), id + "speed");

        l.amount = editor.makeKnob (k == 0 ? Param::LFO1VOL : Param::LFO2VOL, editor.getGeneralLook());
        place (l.page, *l.amount, layout::entry (layout::lfo, "amount"), id + "amount");
    }
    editor.addTabGroup (tabs);
}

LfoSection::~LfoSection()
{
    // Detaches from each waveform picker's change messages.
    for (auto& l : lfos)
        l->waveform.removeChangeListener (this);
}

void LfoSection::applyTheme (const SkinSet& skin)
{
    tabs.applyStrip (skin, skin::Id::lfoTabs);
    for (auto& l : lfos)
    {
        l->page.setImage (skin[skin::Id::lfoPanel]);
        TabGroup::setButtonImages (l->free, skin.cell (skin::Id::freeSheet, 0), skin.cell (skin::Id::freeSheet, 1));
        TabGroup::setButtonImages (l->sync, skin.cell (skin::Id::syncSheet, 0), skin.cell (skin::Id::syncSheet, 1));
        TabGroup::setButtonImages (l->retrig, skin.cell (skin::Id::toggle, 0), skin.cell (skin::Id::toggle, 1));
        l->waveform.setImage (skin[skin::Id::lfoShapes]);
        l->waveform.setArrowImage (skin[skin::Id::dropArrow]);
    }
}

void LfoSection::refreshFromProcessor()
{
    for (int k = 0; k < 2; ++k)
    {
        auto& l = *lfos[(size_t) k];
        // Every wave above the four shapes plays the LFO's custom table.
        waveChoice().show (l.waveform, juce::jmin ((float) kCustomWave, processor.paramValue (waveParam (k))));

        const bool synced = processor.paramValue (syncParam (k)) != 0.0f;
        // The processor's flag is written here as well, so it agrees with the sync parameter after
        // a load.
        processor.lfoSynced[(size_t) k] = synced;
        (synced ? l.sync : l.free).setToggleState (true, juce::dontSendNotification);

        l.retrig.setToggleState (processor.paramValue (retrigParam (k)) != 0.0f, juce::dontSendNotification);
        showWave (k);
    }
}

void LfoSection::showWave (int lfo)
{
    // Indices 0 to 3 draw generated shapes, and any higher index draws the LFO's own wave table.
    // No selection (-1) is clamped to 0 and draws the sine.
    const int wave = juce::jlimit (0, kCustomWave, lfos[(size_t) lfo]->waveform.getSelectedItemIndex());
    juce::Array<double> samples;
    switch (wave)
    {
        case 0: samples = Generate::Sine (2048.0f); break;
        case 1: samples = Generate::Triangle (2048.0f); break;
        case 2: samples = Generate::Saw (2048.0f); break;
        case 3: samples = Generate::Square (2048.0f); break;
        // LFO k reads wave slot kFirstWaveSlot + 4 + k, so the second LFO uses the slot after the
        // first's.
        default: samples = processor.getWave (ZorvaneV2AudioProcessor::kFirstWaveSlot + 4 + lfo); break;
    }
    lfos[(size_t) lfo]->view.setSamples (samples);
}

// Sets both the processor's lfoSynced flag and the sync parameter, as 1 or 0.
void LfoSection::setSynced (int lfo, bool synced)
{
    processor.lfoSynced[(size_t) lfo] = synced;
    setParameterFromUser (processor, syncParam (lfo), synced ? 1.0f : 0.0f);
}

// The clicked button is matched against both LFOs' controls, and a button belonging to neither
// does nothing. Free and sync each write one fixed state rather than reading a toggle.
void LfoSection::buttonClicked (juce::Button* b)
{
    for (int k = 0; k < 2; ++k)
    {
        auto& l = *lfos[(size_t) k];
        if (b == &l.free)
            setSynced (k, false);
        else if (b == &l.sync)
            setSynced (k, true);
        else if (b == &l.retrig)
            setParameterFromUser (processor, retrigParam (k), l.retrig.getToggleState() ? 1.0f : 0.0f);
        else if (b == &l.waveformButton)
            l.waveform.buildMenu();
    }
}

void LfoSection::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int k = 0; k < 2; ++k)
    {
        auto& l = *lfos[(size_t) k];
        // Only the picker that sent the message is read. An id with no listed value gives nullopt,
        // and nothing is written.
        const auto wave = source == &l.waveform ? waveChoice().valueOf (l.waveform.getSelectedId()) : std::nullopt;
        if (wave)
        {
            setParameterFromUser (processor, waveParam (k), (float) *wave);
            // The view is redrawn from the new selection.
            showWave (k);
        }
    }
}
} // namespace quenrith
