/*
 * Keeps one prepared processor per fuzz process, built lazily with a JUCE GUI initialiser and its
 * starting state blob. renderAndCheck plays note 60 on a cleared stereo buffer and aborts on any
 * non-finite sample. It then ends all notes and renders one more block. This scratchFolder always
 * overrides QUENRITH_APP_DIR.
 */
#include "FuzzSupport.h"

#include "processor/OfflineRender.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quenrith::fuzz
{
juce::File scratchFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("quenrith-fuzz-" + juce::String (juce::SystemStats::getEnvironmentVariable ("USER", "u"))
                                    + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        f.createDirectory();
        ::setenv ("QUENRITH_APP_DIR", f.getChildFile ("app").getFullPathName().toRawUTF8(), 1);
        // Removes the scratch folder by reading it back as the parent of QUENRITH_APP_DIR, since
        // atexit's function cannot capture f.
        std::atexit ([] { juce::File (juce::SystemStats::getEnvironmentVariable ("QUENRITH_APP_DIR", {})).getParentDirectory().deleteRecursively(); });
        return f;
    }();
    return folder;
}

namespace
{
struct Instance
{
    Instance()
    {
        // Called first so that QUENRITH_APP_DIR points into the scratch folder before the
        // processor exists.
        scratchFolder();
        p = std::make_unique<ZorvaneV2AudioProcessor>();
        p->setRateAndBufferSizeDetails (44100.0, 256);
        p->prepareToPlay (44100.0, 256);
        p->getStateInformation (state);
    }

    // Declared before p, so it is destroyed after the processor.
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<ZorvaneV2AudioProcessor> p;
    juce::MemoryBlock state;
};

Instance& instance()
{
    static Instance i;
    return i;
}
} // namespace

ZorvaneV2AudioProcessor& processor() { return *instance().p; }
const juce::MemoryBlock& defaultState() { return instance().state; }

void renderAndCheck (ZorvaneV2AudioProcessor& p, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // With the default 256 samples, the note sounds for 128 samples before the note-off.
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), numSamples / 2);
    p.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
            {
                std::fprintf (stderr, "non-finite output at channel %d sample %d\n", ch, i);
                // abort makes libFuzzer report the current input as a crash.
                std::abort();
            }

    // Let the note die so that the next input starts from silence.
    juce::MidiBuffer none;
    p.synth.allNotesOff (0, false);
    buffer.clear();
    // Renders one block with no MIDI; its output is not checked.
    p.processBlock (buffer, none);
}

juce::File writeScratchFile (const juce::String& name, const uint8_t* data, size_t size)
{
    auto file = scratchFolder().getChildFile (name);
    juce::FileOutputStream out (file);
    if (out.openedOk())
    {
        out.setPosition (0);
        out.truncate();
        out.write (data, size);
        out.flush();
    }
    return file;
}
} // namespace quenrith::fuzz
