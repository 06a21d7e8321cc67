/*
 * Builds the master page's controls and keeps them in step with the processor in both directions.
 * The constructor places each control by its layout entry. refreshFromProcessor copies the voice
 * count and key mode into the controls without notifying anyone. buttonClicked and
 * changeListenerCallback write the user's changes back through setParameterFromUser. tick feeds
 * the two meters from the processor's output levels, and the voice-count drop-down is enabled only
 * in polyphonic mode.
 */
#include "gui/editor/MasterSection.h"

#include "gui/editor/OscillatorSection.h"
#include "gui/editor/PluginEditor.h"
#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
const ListedChoice& MasterSection::voiceChoice()
{
    // This is a function-local static, built on first use and shared by every instance. It is
    // numbered by position because its entries are plain counts.
    static const ListedChoice c { ValueLists::voiceCounts(), ListedChoice::Ids::byPosition };
    return c;
}

MasterSection::MasterSection (ZorvaneV2AudioProcessorEditor& owner) : EditorSection (owner)
{
    place (editor, page, *layout::findPage ("master"), "master");

    volume = std::make_unique<ZorSlider> (*processor.getParam (Param::MAINAMP));
    volume->setSliderStyle (juce::Slider::LinearVertical);
    volume->setTextBoxStyle (juce::Slider::NoTextBox, false, 20, 20);
    // The destructor resets this look to nullptr before the slider is destroyed.
    volume->setLookAndFeel (&editor.getLook2());
    volume->enableBubble (editor.getTooltip());
    place (page, *volume, layout::entry (layout::master, "volume"), "master.volume");

    for (int ch = 0; ch < 2; ++ch)
    {
        // The meters take no clicks, so mouse events go to whatever lies beneath them.
        meters[(size_t) ch].setInterceptsMouseClicks (false, false);
        place (page, meters[(size_t) ch], layout::entry (layout::master, ch == 0 ? "meterLeft" : "meterRight"),
               ch == 0 ? "master.meterLeft" : "master.meterRight");
    }

    pan.setParameter (processor.getParam (Param::MAINPAN));
    pan.setDisplayMode (LCDSlider::bipolar);
    pan.enableBubble (editor.getTooltip());
    place (page, pan, layout::entry (layout::master, "pan"), "master.pan");

    voiceChoice().fill (voiceCount);
    voiceCount.setTooltip ("Set the maximum amount of voices to play at the same time. Any new voices will replace "
                           "the longest played voice. To avoid excessive CPU keep this low.");
    // Selections arrive in changeListenerCallback, and the destructor detaches this listener.
    voiceCount.addChangeListener (this);
    place (page, voiceCount, layout::entry (layout::master, "voices"), "master.voices");

    glide = editor.makeKnob (Param::GLIDE, editor.getGlideLook());
    place (page, *glide, layout::entry (layout::master, "glide"), "master.glide");

    monoPoly.setClickingTogglesState (true);
    monoPoly.setTooltip ("Polyphonic (up) or monophonic (down)");
    monoPoly.addListener (this);
    place (page, monoPoly, layout::entry (layout::master, "monoPoly"), "master.monoPoly");
}

MasterSection::~MasterSection()
{
    voiceCount.removeChangeListener (this);
    volume->setLookAndFeel (nullptr);
}

void MasterSection::applyTheme (const SkinSet& skin)
{
    for (auto& m : meters)
        m.setImage (skin[skin::Id::meter]);
    TabGroup::setButtonImages (monoPoly, skin.cell (skin::Id::monoPoly, 0), skin.cell (skin::Id::monoPoly, 1));
    voiceCount.setArrowImage (skin[skin::Id::dropArrow]);
}

void MasterSection::tick()
{
    // Loads each channel's level once per tick. Index 0 feeds the left meter and index 1 the
    // right, as placed in the constructor.
    for (int ch = 0; ch < 2; ++ch)
        meters[(size_t) ch].pushLevel (processor.outputLevel[(size_t) ch].load());
}

void MasterSection::refreshFromProcessor()
{
    voiceChoice().show (voiceCount, processor.paramValue (Param::VCECNT));

    // Only a key mode of 0 counts as polyphonic; any other value shows mono and greys out the
    // voice count.
    const bool poly = (int) processor.paramValue (Param::KEYMDE) == 0;
    monoPoly.setToggleState (poly, juce::dontSendNotification);
    voiceCount.setEnabled (poly);
}

void MasterSection::buttonClicked (juce::Button* b)
{
    if (b != &monoPoly)
        return;
    const bool poly = monoPoly.getToggleState();
    // Polyphonic writes 0 and monophonic writes 1, matching the test in refreshFromProcessor.
    setParameterFromUser (processor, Param::KEYMDE, poly ? 0.0f : 1.0f);
    voiceCount.setEnabled (poly);
}

void MasterSection::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A menu closed without a choice gives id 0, which valueOf rejects, so the voice count stays
    // as it was.
    if (const auto count = voiceChoice().valueOf (voiceCount.getSelectedId()))
        setParameterFromUser (processor, Param::VCECNT, (float) *count);
}
} // namespace quenrith
