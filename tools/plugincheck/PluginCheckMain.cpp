// quenrith-plugin-check: loads a built VST3 or LV2 plug-in the way a DAW does and prints what a
// host sees: one line per parameter (index, name, default real value as text, default position),
// and the peak of a note played on a fresh instance.
//
//   quenrith-plugin-check (vst3 PATH | lv2 URI)
//   quenrith-plugin-check stress CYCLES (vst3 PATH | lv2 URI)
//
// The stress mode creates, plays, automates (the voice layout, the LFO waves and the routing
// among the rest, from the audio thread as hosts deliver automation), saves and restores state,
// and frees instances CYCLES times, freeing each one while its last changes may still be under
// way. It prints the longest time a thread was blocked in a block, a state call and a free, and
// fails when any passes 50 ms (QUENRITH_STRESS_VERBOSE=1 prints every free).
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <iostream>
#include <random>
#include <thread>

#include "support/BlockedTime.h"

namespace
{
constexpr double kMaxWaitMs = 50.0;
constexpr int kBlock = 256;

// Parameters whose changes do the most (hosts list them by name or by identifier).
bool isHeavy (const juce::String& name)
{
    for (const char* n : { "VCECNT", "Voice Count", "KEYMDE", "Keyboard Mode", "LFO1WAVE", "LFO1 Waveform", "LFO2WAVE",
                           "LFO2 Waveform", "MODDST", "ModDest", "MODSRC", "ModSource", "FILTYP", "Filter Type" })
        if (name.startsWith (n))
            return true;
    return false;
}

int stress (juce::AudioPluginFormat& format, const juce::PluginDescription& description, int cycles)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    double worstBlock = 0.0, worstState = 0.0, worstFree = 0.0;
    juce::MemoryBlock state;

    // One instance stays for the whole run, as in a session with several: otherwise the plug-in's
    // framework would stop and start its own message thread with every cycle and the frees would
    // measure that.
    juce::String error;
    auto resident = format.createInstanceFromDescription (description, 44100.0, kBlock, error);

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        auto instance = format.createInstanceFromDescription (description, 44100.0, kBlock, error);
        if (instance == nullptr)
        {
            std::cerr << "could not load: " << error << std::endl;
            return 1;
        }
        instance->enableAllBuses();
        instance->prepareToPlay (44100.0, kBlock);

        const auto& params = instance->getParameters();
        juce::Array<juce::AudioProcessorParameter*> heavy, any;
        for (auto* p : params)
        {
            if (p->getName (64).containsIgnoreCase ("bypass"))
                continue;
            any.add (p);
            if (isHeavy (p->getName (64)))
                heavy.add (p);
        }
        if (any.isEmpty())
        {
            std::cerr << "no parameters" << std::endl;
            return 1;
        }

        // The host's audio thread: blocks with notes, automation delivered between them.
        std::atomic<double> audioWorst { 0.0 };
        std::thread audio ([&, seed = (unsigned) cycle]
        {
            std::mt19937 r (seed);
            juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), kBlock);
            for (int b = 0; b < 6; ++b)
            {
                for (int k = 0; k < 2; ++k)
                {
                    auto& pool = (k == 0 && ! heavy.isEmpty()) ? heavy : any;
                    pool[(int) (r() % (unsigned) pool.size())]->setValue (std::uniform_real_distribution<float> (0.0f, 1.0f) (r));
                }
                juce::MidiBuffer midi;
                if (b == 0)
                    for (int n : { 48, 55, 60, 64 })
                        midi.addEvent (juce::MidiMessage::noteOn (1, n + (int) (r() % 12), (juce::uint8) 100), 0);
                if (b == 4)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
                buffer.clear();
                const double blocked = quenrith::test::blockedMilliseconds ([&] { instance->processBlock (buffer, midi); });
                audioWorst = juce::jmax (audioWorst.load(), blocked);
            }
        });

        // The host's message thread meanwhile: its own parameter changes and, now and then, a
        // state save and restore.
        for (int k = 0; k < 3; ++k)
            any[(int) (rng() % (unsigned) any.size())]->setValueNotifyingHost (unit (rng));
        if (cycle % 4 == 0)
        {
            worstState = juce::jmax (worstState, quenrith::test::blockedMilliseconds ([&]
            {
                if (state.getSize() > 0)
                    instance->setStateInformation (state.getData(), (int) state.getSize());
                instance->getStateInformation (state);
            }));
        }
        audio.join();
        worstBlock = juce::jmax (worstBlock, audioWorst.load());

        // Freed right after the last changes: whatever they started must not outlive it.
        const double freeing = quenrith::test::blockedMilliseconds ([&]
        {
            instance->releaseResources();
            instance.reset();
        });
        if (std::getenv ("QUENRITH_STRESS_VERBOSE") != nullptr)
            std::cerr << "cycle " << cycle << " free " << freeing << " ms" << std::endl;
        worstFree = juce::jmax (worstFree, freeing);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    std::cout << "stress\t" << cycles << " cycles\tlongest waits: block " << worstBlock << " ms, state " << worstState
              << " ms, free " << worstFree << " ms" << std::endl;
    const bool ok = worstBlock < kMaxWaitMs && worstState < kMaxWaitMs && worstFree < kMaxWaitMs;
    if (! ok)
        std::cerr << "a wait passed " << kMaxWaitMs << " ms" << std::endl;
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    int cycles = 0;
    if (argc >= 2 && juce::String (argv[1]) == "stress")
    {
        cycles = argc >= 3 ? juce::String (argv[2]).getIntValue() : 0;
        argv += 2;
        argc -= 2;
    }
    if (argc < 3)
    {
        std::cerr << "usage: quenrith-plugin-check [stress CYCLES] (vst3 PATH | lv2 URI)" << std::endl;
        return 2;
    }

    const juce::String kind (argv[1]), where (argv[2]);
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (kind == "vst3")
        format = std::make_unique<juce::VST3PluginFormat>();
    else if (kind == "lv2")
        format = std::make_unique<juce::LV2PluginFormat>();
    else
    {
        std::cerr << "unknown format " << kind << std::endl;
        return 2;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, where);
    if (kind == "lv2" && found.isEmpty())
    {
        // LV2 plug-ins are found by URI among the bundles on LV2_PATH.
        const juce::FileSearchPath paths (juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {}));
        for (const auto& id : format->searchPathsForPlugins (paths, true, false))
            if (id == where)
                format->findAllTypesForFile (found, id);
    }

    if (found.isEmpty())
    {
        std::cerr << "no plug-in found at " << where << std::endl;
        return 1;
    }

    if (cycles > 0)
        return stress (*format, *found[0], cycles);

    juce::String error;
    auto instance = format->createInstanceFromDescription (*found[0], 44100.0, 512, error);
    if (instance == nullptr)
    {
        std::cerr << "could not load: " << error << std::endl;
        return 1;
    }

    std::cout << "name\t" << instance->getName() << "\n";
    std::cout << "accepts_midi\t" << (instance->acceptsMidi() ? 1 : 0) << "\n";
    std::cout << "outputs\t" << instance->getTotalNumOutputChannels() << "\n";
    const auto& params = instance->getParameters();
    std::cout << "parameters\t" << params.size() << "\n";
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = params[i];
        std::cout << i << "\t" << p->getName (128) << "\t" << p->getText (p->getDefaultValue(), 64) << "\t"
                  << juce::String (p->getDefaultValue(), 6) << "\n";
    }

    // A short render proves the instance runs, and whether a fresh one sounds on its first key.
    instance->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    float peak = 0.0f;
    for (int b = 0; b < 8; ++b)
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
        midi.clear();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            peak = juce::jmax (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    }
    instance->releaseResources();
    std::cout << "rendered\t1\n";
    std::cout << "peak\t" << juce::String (peak, 6) << "\n";
    return 0;
}
