#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

// Programs that link the gui library register the editor; the processor then opens it.
TEST (EditorFactory, LinkedProgramsOpenTheRegisteredEditor)
{
    ASSERT_NE (ZorvaneV2AudioProcessor::editorFactory, nullptr);
    ZorvaneV2AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (&editor->processor, &processor);
}
