// Placeholder until the arpeggiator page's section defines loadMidiToArp: a MIDI clip chosen in
// the browser reaches nothing yet.
#include "gui/editor/PluginEditor.h"

void ZorvaneV2AudioProcessorEditor::loadMidiToArp (const juce::String&) {}
