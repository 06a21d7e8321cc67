/*
 * Keeps one processor for the whole process, built on first use, with the state, parameter values
 * and effect order it had when new, so that synth targets can return to that sound before each
 * input. Preset inputs are plain blocks with the six wave slots cut out: plainStateFromInput
 * splices the default sound's slots back in after the five-text head, and inputFromHostState
 * unscrambles a host state and cuts them out. renderAndCheck plays a note and aborts on any
 * non-finite sample.
 */
#include "FuzzSynth.h"
#include "FuzzFiles.h"
#include "FuzzTarget.h"

#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace quenrith::fuzz
{
namespace
{
struct Instance
{
    // All of the state blob, defaults and effect order are read after prepareToPlay, so
    // resetParameters and defaultState return to this prepared sound.
    Instance()
    {
        scratchFolder();
        p = std::make_unique<ZorvaneV2AudioProcessor>();
        p->setRateAndBufferSizeDetails (44100.0, 256);
        p->prepareToPlay (44100.0, 256);
        p->getStateInformation (state);
        for (int i = 0; i < ZorvaneV2AudioProcessor::kNumParams; ++i)
            defaults.push_back (p->normalisedValue (i));
        effectOrder = p->effectOrder;
    }

    // Declared before p, so JUCE is initialised before the processor is built and shut down only
    // after it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<ZorvaneV2AudioProcessor> p;
    juce::MemoryBlock state;
    std::vector<float> defaults;
    // These shares keep tables alive between inputs; keepWaveTables holds at most 16.
    std::vector<std::shared_ptr<const CycleOsc::Tables>> keptTables;
    decltype (ZorvaneV2AudioProcessor::effectOrder) effectOrder {};
};

Instance& instance()
{
    // Built on the first call from any target or seed writer; the language makes that construction
    // happen once, even across threads.
    static Instance i;
    return i;
}
} // namespace

ZorvaneV2AudioProcessor& processor() { return *instance().p; }
const juce::MemoryBlock& defaultState() { return instance().state; }

namespace
{
constexpr int kHeadTexts = 5; // the magic and the four wave names
// With the 12288 doubles FuzzSynth.h gives, this is 98304 bytes.
constexpr size_t kSlotBytes = (size_t) 6 * ZorvaneV2AudioProcessor::kWaveSlotLength * sizeof (double);

// Bytes up to and including the head's last NUL (all of them when there are fewer).
size_t headLength (const uint8_t* data, size_t size)
{
    // For "M\0a\0b\0c\0d\0rest" the loop stops after the fifth NUL with n = 10; with fewer NULs n
    // runs to size.
    size_t n = 0;
    for (int texts = 0; n < size && texts < kHeadTexts; ++n)
        texts += data[n] == 0 ? 1 : 0;
    return n;
}

// Only a head with all five NULs counts; with fewer there is no head boundary to splice the slots
// at.
bool wholeHead (const uint8_t* data, size_t size)
{
    size_t nuls = 0;
    for (size_t i = 0; i < headLength (data, size); ++i)
        nuls += data[i] == 0 ? 1 : 0;
    return nuls == kHeadTexts;
}
} // namespace

juce::MemoryBlock inputFromHostState (const juce::MemoryBlock& state)
{
    juce::MemoryBlock plain (state);
    ZorvaneV2AudioProcessor::scramblePresetBlock (plain.getData(), plain.getSize());
    const auto* bytes = static_cast<const uint8_t*> (plain.getData());
    const auto head = headLength (bytes, plain.getSize());
    // Without a whole head, or when the slots would run past the end, the block comes back whole,
    // only unscrambled.
    if (! wholeHead (bytes, plain.getSize()) || head + kSlotBytes > plain.getSize())
        return plain;
    juce::MemoryBlock input (bytes, head);
    input.append (bytes + head + kSlotBytes, plain.getSize() - head - kSlotBytes);
    return input;
}

juce::MemoryBlock plainStateFromInput (const uint8_t* data, size_t size)
{
    // This runs only once; the check aborts the run if the default state ever lacks six slots
    // after a whole head.
    static const juce::MemoryBlock slots = []
    {
        juce::MemoryBlock plain (defaultState());
        ZorvaneV2AudioProcessor::scramblePresetBlock (plain.getData(), plain.getSize());
        const auto* bytes = static_cast<const uint8_t*> (plain.getData());
        const auto head = headLength (bytes, plain.getSize());
        check (wholeHead (bytes, plain.getSize()) && head + kSlotBytes <= plain.getSize(), "the default state holds six wave slots");
        return juce::MemoryBlock (bytes + head, kSlotBytes);
    }();

    const auto head = headLength (data, size);
    // Slots go in only after a whole head, otherwise the input is copied as is. Size 20 with a
    // 10-byte head gives head, slots, then the last 10 bytes.
    const auto slotBytes = wholeHead (data, size) ? slots.getSize() : 0;
    juce::MemoryBlock state (size + slotBytes);
    auto* out = static_cast<uint8_t*> (state.getData());
    if (head > 0)
        std::memcpy (out, data, head);
    if (slotBytes > 0)
        std::memcpy (out + head, slots.getData(), slotBytes);
    if (size > head)
        std::memcpy (out + head + slotBytes, data + head, size - head);
    return state;
}

void resetParameters (ZorvaneV2AudioProcessor& p)
{
    // Only parameters that differ from their defaults are set, which keeps setParameter calls few.
    const auto& i = instance();
    for (int index = 0; index < ZorvaneV2AudioProcessor::kNumParams; ++index)
        if (p.normalisedValue (index) != i.defaults[(size_t) index])
            p.setParameter (index, i.defaults[(size_t) index]);
    p.effectOrder = i.effectOrder;
}

void keepWaveTables (ZorvaneV2AudioProcessor& p)
{
    auto& kept = instance().keptTables;
    // This loop starts at index 2, so the first two oscillators' tables are not kept.
    for (size_t osc = 2; osc < p.oscillators.size(); ++osc)
    {
        auto tables = p.oscillators[osc].custom.shareTables();
        // A table set already kept (same pointer) is skipped; at 16 the oldest is erased first.
        if (std::find (kept.begin(), kept.end(), tables) != kept.end())
            continue;
        if (kept.size() >= 16)
            kept.erase (kept.begin());
        kept.push_back (std::move (tables));
    }
}

void renderAndCheck (ZorvaneV2AudioProcessor& p, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // With the default 128 samples, the note sounds for samples 0 to 63 and is released at 64.
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), numSamples / 2);
    p.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            check (std::isfinite (buffer.getSample (ch, i)), "the synth's output is finite");

    // This second block is not checked; it only lets the voices end.
    juce::MidiBuffer none;
    p.synth.allNotesOff (0, false);
    buffer.clear();
    p.processBlock (buffer, none);
}
} // namespace quenrith::fuzz
