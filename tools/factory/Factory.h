#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <vector>

#include "arp/ArpFiles.h"

// The factory content generator: every file of the shipped data directory is computed here and
// written through the synth's own writers. One source file per kind of content.
namespace quenrith::factory
{
constexpr int kWaveLength = 2048;
using Wave = std::vector<double>; // one cycle, kWaveLength samples, peak 1

//==============================================================================
// Waves (FactoryWaves.cpp).
struct NamedWave
{
    juce::String folder, name; // file = waves/<folder>/<name>.zvw
    Wave samples;
};

// The 24 shipped single-cycle waves, computed.
std::vector<NamedWave> makeWaves();
// Looks one of them up by name (empty when unknown): presets copy waves into their slots.
Wave waveNamed (const juce::String& name);
// Writes every wave as a scrambled ".zvw" file; returns the number written.
int writeWaves (const juce::File& dataDir);

//==============================================================================
// Sample instruments (FactoryInstruments.cpp): ".zi2" files, SoundFont 2 behind "ZI2-".
int writeInstruments (const juce::File& dataDir);

//==============================================================================
// MIDI clips and arpeggiator patterns (FactoryClips.cpp).
struct NamedClip
{
    juce::String name;            // file = midi/<name>.mid
    juce::Array<ArpNote> events;  // note-on / note-off pairs in time order
};

struct NamedPattern
{
    juce::String name;            // file = arp_presets/<name>.zpa
    ArpPreset preset;
};

std::vector<NamedClip> makeClips();
std::vector<NamedPattern> makePatterns();
NamedClip clipNamed (const juce::String& name);
NamedPattern patternNamed (const juce::String& name);
int writeClipsAndPatterns (const juce::File& dataDir);

//==============================================================================
// Presets (FactoryPresets.cpp, FactoryPresetList.cpp) and the default effect chain.
int writePresets (const juce::File& dataDir);
bool writeDefaultEffectChain (const juce::File& dataDir);
} // namespace quenrith::factory
