#pragma once

#include "processor/PluginProcessor.h"
#include "tools/factory/Factory.h"

#include <functional>
#include <initializer_list>
#include <vector>
#include <utility>

// Configures a processor into one sound and takes its preset block. Parameters are addressed by
// their name or identifier in the parameter table, with real (not 0..1) values.
namespace quenrith::factory
{
// Modulation destination ids the presets use.
namespace Dest
{
enum : int
{
    AllPitch = 20, AllVolume = 40, AllPan = 60,
    Cutoff = 140, Resonance = 141, Drive = 142, Gain = 160, Pan = 161, Glide = 162,
    Lfo1Depth = 300, Lfo2Depth = 320,
    ReverbMix = 182, DelayMix = 202, ChorusDepth = 220, PhaserDepth = 240, DistDrive = 260
};
constexpr int oscPitch (int osc) { return 23 + 3 * osc; }   // +-36 semitones
constexpr int oscVolume (int osc) { return 41 + osc; }
constexpr int oscPan (int osc) { return 61 + osc; }
constexpr int fmAmount (int osc) { return 80 + 2 * osc; }
constexpr int fmRate (int osc) { return 81 + 2 * osc; }
constexpr int detune (int osc) { return 120 + osc; }
} // namespace Dest

// Effect ids in chain order.
namespace Fx
{
enum : int { Reverb = 0, Delay, Chorus, Phaser, Distortion, Equaliser };
}

using Settings = std::vector<std::pair<const char*, float>>;

class PresetBuilder
{
public:
    explicit PresetBuilder (ZorvaneV2AudioProcessor& processorToConfigure);

    // Back to the processor's defaults: parameters, waves, effect order, arpeggiator.
    void reset();

    // Sets parameters in the given order by table name or identifier; real values.
    PresetBuilder& set (const Settings& settings);

    // Oscillator `osc` (0..3) on, playing a built-in shape ("Saw"), a wave file ("Vowel A.zvw") or
    // an instrument ("Tine Piano.zi2"), at a level.
    PresetBuilder& osc (int osc, const juce::String& source, float level = 0.8f);
    // Oscillator `osc` on, playing the named factory wave from its own custom-wavetable slot.
    PresetBuilder& customWave (int osc, const juce::String& waveName, float level = 0.8f);
    // LFO 1 or 2 (0, 1) plays a custom shape.
    PresetBuilder& lfoShape (int lfo, const Wave& shape);

    // Matrix slot (0..7): source (ModulationMatrix::Source), destination id, amount -1..1.
    PresetBuilder& route (int slot, int source, int destination, float amount);

    // Switches effects on (by id) and sets the chain order (slot 0 runs first).
    PresetBuilder& effects (std::initializer_list<int> on);
    PresetBuilder& order (std::array<int, 6> chainOrder);

    // Arpeggiator: a factory pattern (settings, 32 steps, and its clip for the MIDI player) and on.
    PresetBuilder& arpeggiate (const ArpPreset& pattern);
    PresetBuilder& clip (const juce::Array<ArpNote>& events);

    juce::MemoryBlock block (const juce::String& presetName);

    ZorvaneV2AudioProcessor& processor;

private:
    int indexOf (const juce::String& name) const;
    std::array<arp_note, Arp::kNumSteps> defaultSteps;
};

struct PresetRecipe
{
    const char* category; // folder below "presets"
    const char* name;
    std::function<void (PresetBuilder&)> build;
};

// The shipped presets (FactoryPresetList.cpp), the initial sound first.
const std::vector<PresetRecipe>& presetRecipes();
} // namespace quenrith::factory
