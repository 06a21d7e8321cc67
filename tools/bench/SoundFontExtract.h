#pragma once

#include "engine/SF2Writer.h"

#include <juce_core/juce_core.h>

// Pulls one preset of a General MIDI SoundFont 2 file apart into a single-instrument writer:
// every instrument zone of the preset becomes a sample of its own with its key and velocity
// range, root key (the zone's override, else the sample's original pitch), loop points and loop
// mode; linked left/right samples with the same ranges become a stereo zone.
namespace quenrith::bench
{
struct ExtractResult
{
    bool ok = false;
    juce::String error;
    juce::String presetName;
};

ExtractResult extractPreset (const juce::File& sf2, int bank, int preset, SF2Writer& out);
} // namespace quenrith::bench
