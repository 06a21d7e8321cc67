/*
 * Builds each factory preset by driving a real processor: reset puts every parameter and piece of
 * processor-side state back to its default, then a recipe chains setters that write normalised
 * parameter values, oscillator wave names, wave samples, effect order and arpeggiator steps or
 * clip. Finally block stamps the name and serialises the whole state. Every setter returns the
 * builder so calls chain, and later settings overwrite earlier ones. writePresets runs this for
 * each recipe on one shared processor, so reset must come before every build and block after it.
 */
#include "tools/factory/PresetBuilder.h"
#include "processor/EffectChainFile.h"

namespace quenrith::factory
{
// The arpeggiator's steps are captured once, from the processor as handed in, so reset can restore
// them between recipes.
PresetBuilder::PresetBuilder (ZorvaneV2AudioProcessor& p) : processor (p), defaultSteps (p.arp.getSteps())
{
}

// Matches either the parameter's name or its identifier and returns the table index. An unknown
// name asserts in debug builds and returns -1, which set skips.
int PresetBuilder::indexOf (const juce::String& name) const
{
    const auto& table = parameterTable();
    for (int i = 0; i < (int) table.size(); ++i)
        if (table[(size_t) i].name == name || table[(size_t) i].identifier == name)
            return i;
    jassertfalse; // a recipe names a parameter that does not exist
    return -1;
}

void PresetBuilder::reset()
{
    const auto& table = parameterTable();
    for (int i = 0; i < (int) table.size(); ++i)
        processor.setParameter (i, normalise (table[(size_t) i], table[(size_t) i].defaultValue));

    // Slots 0 to 3 hold the oscillators' custom waves and slots 4 and 5 the LFO shapes, as
    // customWave and lfoShape address them. Clearing all six keeps one recipe's tables from
    // leaking into the next.
    processor.oscWaveNames = { { "Sine", "Sine", "Sine", "Sine" } };
    for (int slot = 0; slot < 6; ++slot)
        processor.setWaveSamples (ZorvaneV2AudioProcessor::kFirstWaveSlot + slot, {});
    processor.effectOrder = { { 0, 1, 2, 3, 4, 5 } };
    processor.arp.setSteps (defaultSteps);
    processor.arp.setClip ({});
    processor.presetName = {};
}

// Values are in each parameter's own units and are normalised before they are stored. The assert
// flags an out-of-range value in debug builds, while jlimit clamps it in release builds.
PresetBuilder& PresetBuilder::set (const Settings& settings)
{
    const auto& table = parameterTable();
    for (const auto& [name, value] : settings)
    {
        const int i = indexOf (name);
        if (i < 0)
            continue;
        const auto& info = table[(size_t) i];
        jassert (value >= info.minValue && value <= info.maxValue);
        processor.setParameter (i, normalise (info, juce::jlimit (info.minValue, info.maxValue, value)));
    }
    return *this;
}

PresetBuilder& PresetBuilder::osc (int o, const juce::String& source, float level)
{
    // The index is not checked, so o must be a valid oscillator number.
    processor.oscWaveNames[(size_t) o] = source;
    const juce::String n (o);
    return set ({ { ("OSCACTIVE" + n).toRawUTF8(), 1.0f }, { ("OSCVOL" + n).toRawUTF8(), level } });
}

PresetBuilder& PresetBuilder::customWave (int o, const juce::String& waveName, float level)
{
    const auto wave = waveNamed (waveName);
    juce::Array<float> samples;
    for (double s : wave)
        samples.add ((float) s);
    processor.setWaveSamples (ZorvaneV2AudioProcessor::kFirstWaveSlot + o, samples);
    // The oscillator then plays slot o through the source name "CUSTOM WAVETABLE".
    return osc (o, "CUSTOM WAVETABLE", level);
}

PresetBuilder& PresetBuilder::lfoShape (int lfo, const Wave& shape)
{
    juce::Array<float> samples;
    for (double s : shape)
        samples.add ((float) s);
    // LFO 0 uses slot 4 and any other value uses slot 5, just as the selector below picks LFO2WAVE
    // for anything but 0.
    processor.setWaveSamples (ZorvaneV2AudioProcessor::kFirstWaveSlot + 4 + lfo, samples);
    // Shapes from 4 up are the custom wave.
    return set ({ { lfo == 0 ? "LFO1WAVE" : "LFO2WAVE", 4.0f } });
}

// The source is stored one higher than its enum value, so source 0 becomes menu entry 1. The
// destination is stored as given.
PresetBuilder& PresetBuilder::route (int slot, int source, int destination, float amount)
{
    const juce::String n (slot);
    return set ({ { ("MODR" + n).toRawUTF8(), amount },
                  { ("MODSRC" + n).toRawUTF8(), (float) (source + 1) }, // menu id = source + 1
                  { ("MODDST" + n).toRawUTF8(), (float) destination } });
}

PresetBuilder& PresetBuilder::effects (std::initializer_list<int> on)
{
    // The power switches are numbered by the editor's panels, not by effect id:
    // FXACTIVE0 distortion, 1 chorus, 2 phaser, 3 delay, 4 reverb, 5 equaliser.
    constexpr int kSwitchOfEffect[6] = { 4, 3, 1, 2, 0, 5 };
    // This only switches effects on. For example, effect id 4 maps to FXACTIVE0, distortion, and
    // effects not listed keep the state reset gave them.
    for (int id : on)
        set ({ { ("FXACTIVE" + juce::String (kSwitchOfEffect[id])).toRawUTF8(), 1.0f } });
    return *this;
}

PresetBuilder& PresetBuilder::order (std::array<int, 6> chainOrder)
{
    processor.effectOrder = chainOrder;
    return *this;
}

PresetBuilder& PresetBuilder::arpeggiate (const ArpPreset& pattern)
{
    // A pattern with an empty clip leaves the clip that reset cleared.
    processor.arp.setSteps (toEngineSteps (pattern.steps));
    if (! pattern.clip.isEmpty())
        clip (pattern.clip);
    return set ({ { "ARPSYNC", (float) pattern.sync }, { "ARPLEN", (float) pattern.length },
                  { "ARPOCT", (float) pattern.octaves }, { "ARPMODE", (float) pattern.mode }, { "ARPACTIVE", 1.0f } });
}

PresetBuilder& PresetBuilder::clip (const juce::Array<ArpNote>& events)
{
    processor.arp.setClip (ConvertNotes (events));
    return *this;
}

juce::MemoryBlock PresetBuilder::block (const juce::String& presetName)
{
    // The name stays on the processor until the next reset.
    processor.presetName = presetName;
    return processor.putMemoryPreset();
}

//==============================================================================
int writePresets (const juce::File& dataDir)
{
    ZorvaneV2AudioProcessor processor;
    PresetBuilder builder (processor);
    int count = 0;
    for (const auto& recipe : presetRecipes())
    {
        builder.reset();
        recipe.build (builder);
        const auto block = builder.block (recipe.name);

        auto folder = dataDir.getChildFile ("presets");
        // The uncategorised "init" recipe lands at presets/init.zv2, while "Bass"/"Sub Ladder"
        // goes to presets/Bass/Sub Ladder.zv2. The count only includes files actually written.
        if (juce::String (recipe.category).isNotEmpty())
            folder = folder.getChildFile (recipe.category);
        folder.createDirectory();
        if (folder.getChildFile (juce::String (recipe.name) + ".zv2").replaceWithData (block.getData(), block.getSize()))
            ++count;
    }
    return count;
}

bool writeDefaultEffectChain (const juce::File& dataDir)
{
    // The chain of a fresh sound: default order, every effect off, every value at its default.
    EffectChainSettings chain;
    const auto& table = parameterTable();
    // The switch states and values come from the parameter table's defaults, looked up through
    // fxActiveParam and effectChainParameters, so the file follows any change to those defaults.
    for (int k = 0; k < EffectChainSettings::kNumSlots; ++k)
        chain.active[(size_t) k] = table[(size_t) fxActiveParam (k)].defaultValue;
    const auto& list = effectChainParameters();
    for (size_t j = 0; j < list.size(); ++j)
        chain.values[j] = table[(size_t) list[j]].defaultValue;

    const auto folder = dataDir.getChildFile ("presets");
    folder.createDirectory();
    return writeEffectChainFile (folder.getChildFile ("Init.qec"), chain);
}
} // namespace quenrith::factory
