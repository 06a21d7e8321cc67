// quenrith-plugin-check: loads a built VST3 or LV2 plug-in the way a DAW does and prints what a
// host sees: one line per parameter (index, name, default real value as text, default position),
// and the peak of a note played on a fresh instance.
#include <juce_audio_processors/juce_audio_processors.h>
#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 3)
    {
        std::cerr << "usage: quenrith-plugin-check (vst3 PATH | lv2 URI)" << std::endl;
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
    instance->releaseResources();
    std::cout << "rendered\t1\n";
    std::cout << "peak\t" << juce::String (peak, 6) << "\n";
    return 0;
}
