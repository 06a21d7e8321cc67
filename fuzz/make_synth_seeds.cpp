// Writes the synth targets' seeds (preset_state, qec, qenmod) with the processor's own writers:
//   quenrith-fuzz-synth-seeds OUTPUT_FOLDER
// as make_seeds.cpp does for the readers.
#include "FuzzFiles.h"
#include "FuzzSynth.h"

#include "processor/EffectChainFile.h"
#include "processor/ModRoutingFile.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdio>

using namespace quenrith;

namespace
{
juce::File outRoot;

void put (const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes)
{
    fuzz::writeSeed (outRoot, target, name, bytes);
}

void presetSeeds()
{
    auto& p = fuzz::processor();
    // Taken first, while the shared processor still has its default sound; the later changes would
    // alter it.
    put ("preset_state", "default", fuzz::inputFromHostState (fuzz::defaultState()));

    // A busier sound: custom waves, an arpeggiator clip, a reordered chain, modulation.
    juce::Array<float> wave;
    // kWaveSlotLength samples holding a sine with three cycles per 2048 samples.
    for (int i = 0; i < ZorvaneV2AudioProcessor::kWaveSlotLength; ++i)
        wave.add ((float) std::sin (juce::MathConstants<double>::twoPi * 3 * i / 2048.0));
    p.setWaveSamples (ZorvaneV2AudioProcessor::kFirstWaveSlot, wave);
    p.oscWaveNames[0] = "Custom Wavetable";
    p.oscWaveNames[1] = "Saw";
    // The chain is reversed, so the order differs from the default one.
    p.effectOrder = { { 5, 4, 3, 2, 1, 0 } };
    juce::Array<arp_note> clip;
    for (int i = 0; i < 8; ++i)
    {
        arp_note e;
        e.playing = (i % 2) == 0;
        e.note = 60 + i;
        e.position = 120 * i;
        e.ticksPerQuarter = 480;
        e.velocity = 0.75f;
        clip.add (e);
    }
    p.arp.setClip (clip);
    // Source and destination are given as plain values (2 and 30) and normalised through their
    // parameter table entries, since setParameter takes normalised values.
    p.setParameter (modSourceParam (0), normalise (parameterTable()[(size_t) modSourceParam (0)], 2.0f));
    p.setParameter (modDestParam (0), normalise (parameterTable()[(size_t) modDestParam (0)], 30.0f));
    p.setParameter (modRangeParam (0), 0.9f);
    p.setParameter (Param::FILRES, 0.95f);
    p.setParameter (fxActiveParam (0), 1.0f);
    p.setParameter (fxActiveParam (1), 1.0f);
    // putMemoryPreset gives a host-style state, which inputFromHostState unscrambles and strips of
    // its slots, just as for the default seed.
    put ("preset_state", "busy", fuzz::inputFromHostState (p.putMemoryPreset()));

    // Cut short in the arpeggiator's steps.
    const auto busy = fuzz::inputFromHostState (p.putMemoryPreset());
    // Cut to at most 400 bytes of the slot-free input, so the block ends partway through.
    put ("preset_state", "short", juce::MemoryBlock (busy.getData(), juce::jmin ((size_t) 400, busy.getSize())));

    auto chain = captureEffectChain (p);
    put ("qec", "busy.qec", writeEffectChainFile (chain));
    put ("qenmod", "busy.qenmod", writeModRouting (captureModRouting (p)));

    // The processor is put back to the default sound, so default.qec and default.qenmod capture
    // the default chain and routing, not the busy ones.
    p.setStateInformation (fuzz::defaultState().getData(), (int) fuzz::defaultState().getSize());
    put ("qec", "default.qec", writeEffectChainFile (captureEffectChain (p)));
    put ("qenmod", "default.qenmod", writeModRouting (captureModRouting (p)));
}

} // namespace

// Same usage as the reader seeds: one output folder, with exit code 2 otherwise.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: quenrith-fuzz-synth-seeds OUTPUT_FOLDER\n");
        return 2;
    }
    outRoot = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    outRoot.createDirectory();
    presetSeeds();
    return 0;
}
