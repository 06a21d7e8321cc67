/*
 * Builds a new editor for the processor and passes ownership of the pointer to the caller.
 */
#include "gui/editor/EditorFactory.h"
#include "gui/editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
juce::AudioProcessorEditor* createEditorFor (ZorvaneV2AudioProcessor& processor)
{
    return new ZorvaneV2AudioProcessorEditor (processor);
}
}
