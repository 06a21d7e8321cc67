#pragma once

#include <juce_core/juce_core.h>
#include <cstddef>
#include <cstdint>

class ZorvaneV2AudioProcessor;

// Shared pieces of the fuzz targets: a private application folder, one processor per process
// (building one takes the oscillators' tables, far too slow per input) and a render check.
namespace quenrith::fuzz
{
// A scratch folder for this process, created once, removed at exit; QUENRITH_APP_DIR points
// below it so that nothing of the user's is read or written.
juce::File scratchFolder();

// The process's processor, prepared at 44100 Hz with 256-sample blocks.
ZorvaneV2AudioProcessor& processor();

// The state blob of a freshly constructed processor (to return to a known sound).
const juce::MemoryBlock& defaultState();

// Plays a note for `numSamples` samples and aborts when the output is not finite.
void renderAndCheck (ZorvaneV2AudioProcessor& p, int numSamples = 256);

// Writes `data` to a scratch file (the same one each call) and returns it.
juce::File writeScratchFile (const juce::String& name, const uint8_t* data, size_t size);
} // namespace quenrith::fuzz
