// quenrith-plugin-check: loads a built VST3 or LV2 plug-in the way a DAW does and prints what a
// host sees: one line per parameter (index, name, default real value as text, default position),
// and the peak of a note played on a fresh instance. With --roundtrip it then sets every parameter
// from the host, saves the state, restores it into a second instance and prints each parameter
// whose host-side value differs between the two ("state_diff" lines, then "state_differences N").
#include <juce_audio_processors/juce_audio_processors.h>
#include <iostream>

namespace
{
// Blocks with a note, and time for the plug-in's message thread to tell the host what changed.
void play (juce::AudioPluginInstance& instance, int blocks)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        instance.processBlock (buffer, midi);
        midi.clear();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

// What a host would choose: a step of a stepped parameter, anywhere in a continuous one.
float hostValueFor (const juce::AudioProcessorParameter& p, juce::Random& rng)
{
    const int steps = p.getNumSteps();
    if (p.isDiscrete() && steps > 1 && steps < 100000)
        return (float) rng.nextInt (steps) / (float) (steps - 1);
    return rng.nextFloat();
}

int stateRoundTrip (juce::AudioPluginFormat& format, const juce::PluginDescription& description,
                    juce::AudioPluginInstance& first)
{
    // The sound parameters only; the voice count stays small so every value set takes effect
    // quickly (a rebuild waits for voices to end).
    juce::Random rng (21);
    const auto& params = first.getParameters();
    const int count = juce::jmin (212, params.size());
    for (int i = 0; i < count; ++i)
    {
        auto* p = params[i];
        float v = hostValueFor (*p, rng);
        if (p->getName (64) == "VCECNT")
            v = (float) (1 + rng.nextInt (16)) / 100.0f;
        p->beginChangeGesture();
        p->setValueNotifyingHost (v);
        p->endChangeGesture();
    }
    play (first, 40);

    juce::MemoryBlock state;
    first.getStateInformation (state);

    juce::String error;
    auto second = format.createInstanceFromDescription (description, 44100.0, 512, error);
    if (second == nullptr)
    {
        std::cerr << "could not load a second instance: " << error << std::endl;
        return -1;
    }
    second->prepareToPlay (44100.0, 512);
    second->setStateInformation (state.getData(), (int) state.getSize());
    play (*second, 40);

    int differences = 0;
    const auto& restored = second->getParameters();
    for (int i = 0; i < count && i < restored.size(); ++i)
    {
        const float a = params[i]->getValue(), b = restored[i]->getValue();
        if (std::abs (a - b) > 1.0e-6f)
        {
            ++differences;
            std::cout << "state_diff\t" << i << "\t" << params[i]->getName (64) << "\t" << a << "\t" << b << "\n";
        }
    }
    second->releaseResources();
    return differences;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 3)
    {
        std::cerr << "usage: quenrith-plugin-check (vst3 PATH | lv2 URI) [--roundtrip]" << std::endl;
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
    std::cout << "rendered\t1\n";
    std::cout << "peak\t" << juce::String (peak, 6) << "\n";

    if (argc > 3 && juce::String (argv[3]) == "--roundtrip")
    {
        const int differences = stateRoundTrip (*format, *found[0], *instance);
        if (differences < 0)
            return 1;
        std::cout << "state_differences\t" << differences << "\n";
    }
    instance->releaseResources();
    return 0;
}
