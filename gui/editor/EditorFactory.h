#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ZorvaneV2AudioProcessor;

namespace quenrith
{
// Creates the editor window's content for a processor.
juce::AudioProcessorEditor* createEditorFor (ZorvaneV2AudioProcessor& processor);
}
