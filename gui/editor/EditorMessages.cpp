// The editor's own messages (the options panel's); the sections register theirs.
#include "gui/editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

using namespace quenrith;

void ZorvaneV2AudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    // Every action message, including the browser's, goes through the one router; the sections'
    // handlers and the editor's below share it.
    messages.dispatch (message);
}

void ZorvaneV2AudioProcessorEditor::registerMessages()
{
    messages.onKeyword (OptionsPanel::kQualityChanged, MessageRouter::Case::any, [this] { qualityChanged(); });
    messages.onKeyword (OptionsPanel::kBendChanged, MessageRouter::Case::any, [this] { bendChanged(); });
    messages.onKeyword ("CHANGE_UI_THEME_WHITE", MessageRouter::Case::any, [this] { changeTheme (0); });
    messages.onKeyword ("CHANGE_UI_THEME_DARK", MessageRouter::Case::any, [this] { changeTheme (1); });
}

void ZorvaneV2AudioProcessorEditor::qualityChanged()
{
    // A box without a selection keeps the processor's value.
    const int rom = optionsPanel.getRomQuality(), wave = optionsPanel.getWaveQuality();
    // A negative value means no selection; jlimit keeps the others within 0 to 2, so 5 becomes 2.
    if (rom >= 0)
        zorProcessor.romQuality = juce::jlimit (0, 2, rom);
    if (wave >= 0)
        zorProcessor.waveQuality = juce::jlimit (0, 2, wave);
    // Runs once, after both values are stored.
    zorProcessor.applyQuality();
}

void ZorvaneV2AudioProcessorEditor::bendChanged()
{
    // A box without a selection, or one showing the value already set, changes nothing.
    auto apply = [this] (int index, int semitones)
    {
        auto* p = zorProcessor.getParam (index);
        // Skipping an unchanged value avoids sending the host a needless change gesture.
        if (semitones < 0 || wholeValue (p->get()) == semitones)
            return;
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 ((float) semitones));
        p->endChangeGesture();
    };
    apply (Param::BENDUP, optionsPanel.getBendUp());
    apply (Param::BENDDOWN, optionsPanel.getBendDown());
}

void ZorvaneV2AudioProcessorEditor::showBendRange()
{
    // The panel shows the whole-number semitones that wholeValue derives from each parameter's
    // value.
    optionsPanel.setBendRange (wholeValue (zorProcessor.paramValue (Param::BENDUP)),
                               wholeValue (zorProcessor.paramValue (Param::BENDDOWN)));
}
