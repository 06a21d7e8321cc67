#include "gui/editor/EditorFactory.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
juce::AudioProcessorEditor* createEditorFor (ZorvaneV2AudioProcessor& processor)
{
    return new juce::GenericAudioProcessorEditor (processor);
}
}
