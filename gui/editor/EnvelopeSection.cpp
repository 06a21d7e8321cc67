/*
 * Builds the amplitude and filter envelope pages and binds them to a TabGroup built on the
 * processor's envPage. Each page is a view plus six knobs, placed from one layout table. On every
 * tick, only a visible page copies its parameters into its view.
 */
#include "gui/editor/EnvelopeSection.h"

#include "gui/editor/PluginEditor.h"
#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
EnvelopePage::EnvelopePage (ZorvaneV2AudioProcessorEditor& editor, const Params& p, const layout::Entry* table,
                            std::size_t count, const juce::String& idPrefix)
    : params (p)
{
    auto& processor = editor.getProcessor();
    // Finds an entry by name with a linear search. A name the table lacks returns layout::missing,
    // so the piece is still placed instead of failing.
    auto find = [&] (const char* name) -> const layout::Entry& {
        for (std::size_t i = 0; i < count; ++i)
            if (juce::String (table[i].name) == name)
                return table[i];
        return layout::missing;
    };

    // The view receives the four stage parameters; the curve reaches it only through updateView.
    view.setParameters (processor.getParam (p.attack), processor.getParam (p.decay), processor.getParam (p.sustain),
                        processor.getParam (p.release));
    place (page, view, find ("view"), idPrefix + "view");

    // The two arrays run in parallel: knob k controls indices[k] and is placed at entry names[k]
    // with id prefix + name, e.g. "ampEnv.attack".
    const int indices[6] = { p.attack, p.decay, p.sustain, p.release, p.curve, p.amount };
    const char* names[6] = { "attack", "decay", "sustain", "release", "curve", "amount" };
    for (int k = 0; k < 6; ++k)
    {
        auto& knob = knobs[(size_t) k];
        knob = editor.makeKnob (indices[k], editor.getGeneralLook());
        place (page, *knob, find (names[k]), idPrefix + names[k]);
    }
}

void EnvelopePage::updateView (ZorvaneV2AudioProcessor& processor)
{
    // A write during a drag would fight the handle the user is moving.
    if (view.isDragging())
        return;
    // The four stages go in normalised, the curve as its plain value.
    view.setValues (processor.normalisedValue (params.attack), processor.normalisedValue (params.decay),
                    processor.normalisedValue (params.sustain), processor.normalisedValue (params.release),
                    processor.paramValue (params.curve));
}

//==============================================================================
EnvelopeSection::EnvelopeSection (ZorvaneV2AudioProcessorEditor& owner)
    : EditorSection (owner), tabs (owner.getProcessor().envPage)
{
    const EnvelopePage::Params amp { Param::ADSRAttack, Param::ADSRDecay, Param::ADSRSustain,
                                     Param::ADSRRelease, Param::ADSRCurve,  Param::ADSRAmt };
    const EnvelopePage::Params filter { Param::FADSRAttack, Param::FADSRDecay, Param::FADSRSustain,
                                        Param::FADSRRelease, Param::FADSRCurve,  Param::FADSRAmt };
    const char* ids[2] = { "ampEnv", "filterEnv" };
    const char* titles[2] = { "Amp Env", "Filter Env" };

    for (int n = 0; n < 2; ++n)
    {
        auto& tab = tabButtons[(size_t) n];
        tab.setName (titles[n]);
        place (editor, tab, layout::entry (layout::editor, n == 0 ? "envTab0" : "envTab1"), juce::String (ids[n]) + "Tab");

        auto& p = pages[(size_t) n];
        // Both pages share the env layout table; only the parameter set and the prefix ("ampEnv."
        // or "filterEnv.") differ.
        p = std::make_unique<EnvelopePage> (editor, n == 0 ? amp : filter, layout::env, std::size (layout::env),
                                            juce::String (ids[n]) + ".");
        // Both pages take the same "env" rectangle, so tabs decides which one shows.
        place (editor, p->page, *layout::findPage ("env"), ids[n]);
        tabs.add (tab, p->page);
    }
    // Registered so that the editor's reinstateTabs reaches this group.
    editor.addTabGroup (tabs);
}

void EnvelopeSection::applyTheme (const SkinSet& skin)
{
    tabs.applyStrip (skin, skin::Id::envTabs);
}

void EnvelopeSection::tick()
{
    for (auto& p : pages)
        if (p->page.isVisible())
            p->updateView (processor);
}
} // namespace quenrith
