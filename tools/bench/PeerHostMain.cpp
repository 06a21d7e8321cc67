// quenrith-bench-peers: plays the benchmark's held notes through another synthesizer's LV2
// plug-in and prints one JSON line with the CPU time its processing took. quenrith-bench --peers
// runs it beside its own figures. It carries JUCE's plug-in hosting, which the engine library
// and the plug-in must not, so it is a program of its own with its own JUCE modules.
#include "tools/bench/BenchClock.h"
#include "tools/bench/NoteSpread.h"
#include "tools/quality/Events.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <functional>

namespace
{
using quenrith::bench::threadCpuSeconds;
using quenrith::bench::wallSeconds;

int fail (const juce::String& message)
{
    std::fprintf (stderr, "quenrith-bench-peers: %s\n", message.toRawUTF8());
    return 1;
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (juce::LV2PluginFormat& format, const juce::String& uri,
                                                    double rate, int block, juce::String& error)
{
    // The host's world knows the plug-ins on the default LV2 path already; others are searched.
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uri);
    const juce::FileSearchPath paths (juce::SystemStats::getEnvironmentVariable ("LV2_PATH", "/usr/lib/lv2"));
    if (found.isEmpty())
        for (const auto& id : format.searchPathsForPlugins (paths, true, false))
            if (id == uri)
                format.findAllTypesForFile (found, id);
    if (found.isEmpty())
    {
        error = "no LV2 plug-in " + uri + " (is its Debian package installed?)";
        return {};
    }
    return format.createInstanceFromDescription (*found[0], rate, block, error);
}

// Sets every parameter whose name is `name` (case-insensitive) to the real value `value`.
bool setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float value)
{
    bool any = false;
    for (auto* p : plugin.getParameters())
        if (p->getName (256).equalsIgnoreCase (name))
        {
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                p->setValueNotifyingHost (ranged->convertTo0to1 (value));
            else
                p->setValueNotifyingHost (value);
            any = true;
        }
    return any;
}

// Sets every parameter whose name is `name` (case-insensitive) to what the plug-in reads from
// `text` (a value in the parameter's own units, or one of its choices' names).
bool setParameterText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    bool any = false;
    for (auto* p : plugin.getParameters())
        if (p->getName (256).equalsIgnoreCase (name))
        {
            p->setValueNotifyingHost (p->getValueForText (text));
            any = true;
        }
    return any;
}

// The plug-in's saved state (LV2 state as Turtle), with the string property `key` set to `value`.
bool setStateString (juce::AudioPluginInstance& plugin, const juce::String& key, const juce::String& value)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    auto state = block.toString();
    const auto property = "<" + key + "> \"" + value + "\"";

    const int at = state.indexOf ("<" + key + ">");
    if (at >= 0)
    {
        // Replace the property's current literal.
        const int open = state.indexOfChar (at, '"');
        const int close = open >= 0 ? state.indexOfChar (open + 1, '"') : -1;
        if (close < 0)
            return false;
        state = state.substring (0, at) + property + state.substring (close + 1);
    }
    else
    {
        // Add it to the state's own subject (the one with the port values), before its last ' .'.
        const int end = state.lastIndexOf (" .");
        if (end < 0)
            return false;
        state = state.substring (0, end) + " ;\n\t" + property + state.substring (end);
    }
    plugin.setStateInformation (state.toRawUTF8(), (int) state.getNumBytesAsUTF8());
    return true;
}
// Plays `events` (tools/quality/Events.h) for `seconds` and writes the first two output channels
// to a 32-bit float WAV file: what the quality figures of quenrith-quality are measured from.
int play (juce::AudioPluginInstance& plugin, const juce::String& events, double rate, int block, double seconds,
          const juce::String& wavPath, const std::function<void()>& applySettings)
{
    if (wavPath.isEmpty())
        return fail ("--play needs --wav FILE");
    const int total = (int) std::ceil (seconds * rate);
    juce::MidiBuffer all;
    juce::String error;
    if (! quenrith::quality::parseEvents (events, rate, total, all, error))
        return fail (error);

    plugin.setNonRealtime (true);
    plugin.prepareToPlay (rate, block);
    // Some plug-ins load their first program when prepared: the settings go in after that.
    applySettings();
    juce::AudioBuffer<float> buffer (juce::jmax (2, plugin.getTotalNumOutputChannels(), plugin.getTotalNumInputChannels()), block);
    juce::AudioBuffer<float> out (2, total);
    const int outputs = juce::jmax (1, juce::jmin (2, plugin.getTotalNumOutputChannels()));
    for (int start = 0; start < total; start += block)
    {
        const int n = juce::jmin (block, total - start);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvents (all, start, n, -start);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, buffer, juce::jmin (ch, outputs - 1), 0, n);
    }
    plugin.releaseResources();

    juce::File file (wavPath);
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        stream != nullptr ? wav.createWriterFor (stream.get(), rate, 2, 32, {}, 0) : nullptr);
    if (writer == nullptr)
        return fail ("cannot write " + wavPath);
    stream.release(); // the writer owns it now
    if (! writer->writeFromAudioSampleBuffer (out, 0, total))
        return fail ("cannot write " + wavPath);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::String uri, stateKey, stateValue, playEvents, wavPath;
    juce::StringPairArray parameters, texts;
    int notes = 32, block = 512;
    double seconds = 10.0, rate = 44100.0;
    bool dumpState = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        const bool hasValue = i + 1 < argc;
        if (a == "--uri" && hasValue) uri = argv[++i];
        else if (a == "--notes" && hasValue) notes = juce::jlimit (1, 128, juce::String (argv[++i]).getIntValue());
        else if (a == "--seconds" && hasValue) seconds = juce::jmax (0.1, juce::String (argv[++i]).getDoubleValue());
        else if (a == "--block" && hasValue) block = juce::jlimit (16, 8192, juce::String (argv[++i]).getIntValue());
        else if (a == "--rate" && hasValue) rate = juce::jlimit (8000.0, 384000.0, juce::String (argv[++i]).getDoubleValue());
        else if (a == "--state" && i + 2 < argc) { stateKey = argv[++i]; stateValue = argv[++i]; }
        else if (a == "--set" && hasValue)
        {
            const juce::String kv (argv[++i]);
            parameters.set (kv.upToFirstOccurrenceOf ("=", false, false), kv.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (a == "--value" && hasValue)
        {
            const juce::String kv (argv[++i]);
            texts.set (kv.upToFirstOccurrenceOf ("=", false, false), kv.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (a == "--dump-state") dumpState = true;
        else if (a == "--play" && hasValue) playEvents = argv[++i];
        else if (a == "--wav" && hasValue) wavPath = argv[++i];
        else
        {
            std::fprintf (stderr, "usage: quenrith-bench-peers --uri URI [--notes N] [--seconds S] [--block N] [--rate HZ]\n"
                                  "                            [--state KEY STRING] [--set NAME=VALUE]... [--value NAME=TEXT]...\n"
                                  "                            [--dump-state] [--play EVENTS --wav FILE]\n");
            return 2;
        }
    }
    if (uri.isEmpty())
        return fail ("no --uri given");

    juce::ScopedJuceInitialiser_GUI juce;
    juce::LV2PluginFormat format;
    juce::String error;
    auto plugin = loadLv2 (format, uri, rate, block, error);
    if (plugin == nullptr)
        return fail (error);

    if (stateKey.isNotEmpty() && ! setStateString (*plugin, stateKey, stateValue))
        return fail ("cannot set state property " + stateKey);
    for (const auto& name : parameters.getAllKeys())
        if (! setParameter (*plugin, name, parameters[name].getFloatValue()))
            return fail ("no parameter named " + name);
    for (const auto& name : texts.getAllKeys())
        if (! setParameterText (*plugin, name, texts[name]))
            return fail ("no parameter named " + name);

    if (dumpState)
    {
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        std::printf ("%s\n", state.toString().toRawUTF8());
        for (auto* p : plugin->getParameters())
            std::printf ("parameter\t%s\t%s\n", p->getName (256).toRawUTF8(), p->getCurrentValueAsText().toRawUTF8());
        return 0;
    }

    if (playEvents.isNotEmpty())
        return play (*plugin, playEvents, rate, block, seconds, wavPath, [&]
                     {
                         for (const auto& name : parameters.getAllKeys())
                             setParameter (*plugin, name, parameters[name].getFloatValue());
                         for (const auto& name : texts.getAllKeys())
                             setParameterText (*plugin, name, texts[name]);
                     });

    plugin->setNonRealtime (false);
    plugin->prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (juce::jmax (2, plugin->getTotalNumOutputChannels(), plugin->getTotalNumInputChannels()), block);
    juce::MidiBuffer midi;

    // As quenrith-bench renders its own sounds: the notes start in the first block and are held;
    // only the processing call is timed, on this thread's CPU clock.
    const int blocks = (int) std::ceil (seconds * rate / block);
    double cpu = 0.0, wall = 0.0;
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        midi.clear();
        if (b == 0)
            midi = quenrith::bench::spreadNotes (notes);
        const double c0 = threadCpuSeconds(), w0 = wallSeconds();
        plugin->processBlock (buffer, midi);
        wall += wallSeconds() - w0;
        cpu += threadCpuSeconds() - c0;
        for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
            peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, block));
    }
    plugin->releaseResources();

    const double rendered = blocks * (double) block / rate;
    std::printf ("{\"plugin\": \"%s\", \"name\": \"%s\", \"notes\": %d, \"seconds\": %.6f, \"cpuSeconds\": %.6f, "
                 "\"realtimeFactor\": %.4f, \"wallRealtimeFactor\": %.4f, \"nsPerVoiceSample\": %.3f, \"peak\": %.6f}\n",
                 uri.toRawUTF8(), plugin->getName().toRawUTF8(), notes, rendered, cpu, rendered / cpu, rendered / wall,
                 cpu * 1.0e9 / (notes * rendered * rate), (double) peak);
    return 0;
}
