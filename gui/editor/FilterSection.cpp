#include "gui/editor/FilterSection.h"

#include "gui/editor/PluginEditor.h"
#include "gui/editor/OscillatorSection.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
const juce::StringArray& FilterSection::typeNames()
{
    static const juce::StringArray names { "LOWPASS 2-POLE", "HIGHPASS 2-POLE", "BANDPASS 2-POLE",
                                           "LOWPASS 4-POLE", "HIGHPASS 4-POLE", "BANDPASS 4-POLE",
                                           "LOWPASS SVF",    "HIGHPASS SVF",    "BANDPASS SVF" };
    return names;
}

FilterSection::FilterSection (ZorvaneV2AudioProcessorEditor& owner) : EditorSection (owner)
{
    place (editor, page, *layout::findPage ("filter"), "filter");

    type.addItemList (typeNames(), 1);
    type.setJustificationType (juce::Justification::centred);
    type.addListener (this);
    place (page, type, layout::entry (layout::filter, "type"), "filter.type");

    view.setParameters (processor.getParam (Param::FILCUT), processor.getParam (Param::FILRES));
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
    const int t = (int) processor.paramValue (Param::FILTYP);
    if (t >= 0 && t < typeNames().size())
        type.setSelectedItemIndex (t, juce::dontSendNotification);
    else
        type.setSelectedId (0, juce::dontSendNotification);
    view.setCurveType (juce::jmax (0, t) % 3);
}

void FilterSection::comboBoxChanged (juce::ComboBox*)
{
    const int t = type.getSelectedItemIndex();
    if (t < 0)
        return;
    setParameterFromUser (processor, Param::FILTYP, (float) t);
    view.setCurveType (t % 3);
}
} // namespace quenrith
