#pragma once

#include <juce_core/juce_core.h>
#include <cstddef>
#include <cstdint>

// Files of the fuzz targets: a scratch folder for this process, created once and removed at
// exit. Unless QUENRITH_APP_DIR already names one (the test suite's), the application folder is
// set below it, so that a fuzz run never reads or writes the user's.
namespace quenrith::fuzz
{
juce::File scratchFolder();

// Writes one seed, root/target/name, for the seed programs.
void writeSeed (const juce::File& root, const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes);

// Writes `data` to a scratch file (the same one each call) and returns it.
juce::File writeScratchFile (const juce::String& name, const uint8_t* data, size_t size);
} // namespace quenrith::fuzz
