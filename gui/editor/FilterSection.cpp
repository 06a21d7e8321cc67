/*
 * Builds the filter page and keeps its type box and response sketch in step with the filter type
 * parameter; the three knobs come from the editor's makeKnob. A type the user picks is written
 * with setParameterFromUser. A type set elsewhere arrives through refreshFromProcessor.
 */
#include "gui/editor/FilterSection.h"

#include "gui/editor/PluginEditor.h"
#include "gui/editor/OscillatorSection.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
const ListedChoice& FilterSection::typeChoice()
{
    // Built once on first use and shared by every caller.
    static const ListedChoice c { ValueLists::filterTypes() };
    return c;
}

FilterSection::FilterSection (ZorvaneV2AudioProcessorEditor& owner) : EditorSection (owner)
{
    place (editor, page, *layout::findPage ("filter"), "filter");

    typeChoice().fill (type);
    type.setJustificationType (juce::Justification::centred);
    type.addListener (this);
    place (page, type, layout::entry (layout::filter, "type"), "filter.type");

    view.setParameters (processor.getParam (Param::FILCUT), processor.getParam (Param::FILRES));
    // Clicks pass through the sketch to what lies beneath it.
    view.setInterceptsMouseClicks (false, false);
    place (page, view, layout::entry (layout::filter, "view"), "filter.view");

    auto knob = [&] (std::unique_ptr<ZorSlider>& k, int index, const char* name) {
        k = editor.makeKnob (index, editor.getGeneralLook());
        place (page, *k, layout::entry (layout::filter, name), juce::String ("filter.") + name);
    };
    knob (cutoff, Param::FILCUT, "cutoff");
    knob (resonance, Param::FILRES, "resonance");
    knob (drive, Param::FILOD, "drive");
}

FilterSection::~FilterSection() { type.removeListener (this); }

void FilterSection::refreshFromProcessor()
{
    // The value is truncated to a whole number. The sketch gets it clamped at 0 and taken modulo
    // 3, e.g. type 4 draws curve 1.
    const int t = (int) processor.paramValue (Param::FILTYP);
    typeChoice().show (type, (float) t);
    view.setCurveType (juce::jmax (0, t) % 3);
}

void FilterSection::comboBoxChanged (juce::ComboBox*)
{
    const auto t = typeChoice().valueOf (type.getSelectedId());
    // An id that maps to no listed value is ignored, and nothing is written.
    if (! t)
        return;
    setParameterFromUser (processor, Param::FILTYP, (float) *t);
    view.setCurveType (*t % 3);
}
} // namespace quenrith
