#pragma once

#include <juce_core/juce_core.h>

class ZorvaneV2AudioProcessor;

// The synth targets' processor: one per process (building one takes the oscillators' tables,
// far too slow per input), prepared at 44100 Hz with 256-sample blocks.
namespace quenrith::fuzz
{
ZorvaneV2AudioProcessor& processor();

// The state blob of a freshly constructed processor (to return to a known sound).
const juce::MemoryBlock& defaultState();

// The preset target's input is a plain (unscrambled) preset block without its six wave slots
// (12288 doubles, most of a real block, each value only limited on reading): the head (magic
// and four wave names, NUL-terminated) and everything after the slots. These turn one into the
// plain block of the host state it stands for, with the default sound's slots (what
// setStateInformation loads once it has unscrambled the state), and a host state into one.
juce::MemoryBlock plainStateFromInput (const uint8_t* data, size_t size);
juce::MemoryBlock inputFromHostState (const juce::MemoryBlock& state);

// Puts every parameter and the effect order back where a fresh processor has them, so that
// each input starts from the same sound, without a preset load.
void resetParameters (ZorvaneV2AudioProcessor& p);

// Keeps a share of the wave tables the oscillators now play (the last few distinct ones), so
// that a later input with the same wave finds them built (CycleOsc::build shares the tables of
// a cycle while anything holds them) and the time goes into the reading, not into transforms.
void keepWaveTables (ZorvaneV2AudioProcessor& p);

// Plays a note for `numSamples` samples and aborts when the output is not finite; then lets it
// die, so that the next input starts from silence.
void renderAndCheck (ZorvaneV2AudioProcessor& p, int numSamples = 128);
} // namespace quenrith::fuzz
