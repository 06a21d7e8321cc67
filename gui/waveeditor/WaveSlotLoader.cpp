#include "gui/waveeditor/WaveSlotLoader.h"

#include "processor/PluginProcessor.h"

namespace
{
constexpr int kFirstSlot = ZorvaneV2AudioProcessor::kFirstWaveSlot;
constexpr int kFirstWaveOscillator = 2; // processor oscillators 0, 1 are the LFOs

// Hands over what was built from `wave` if the slot still holds it, under the preset lock, which a
// load holds (for a few milliseconds) while it writes the slots and installs its own waves: a job
// that read the slot before a load, or before a newer edit whose own job follows, hands nothing
// over, so the load or the last edit wins.
template <typename HandOverFn>
void handOverIfCurrent (ZorvaneV2AudioProcessor& p, int slot, const juce::Array<double>& wave, HandOverFn&& handOver)
{
    const juce::ScopedLock pl (p.getPresetLock());
    if (p.getWave (slot) == wave)
        handOver();
}
} // namespace

WaveSlotLoader::WaveSlotLoader (ZorvaneV2AudioProcessor& p, std::function<void (std::function<void()>)> pool)
    : processor (p), runOnPool (std::move (pool))
{
}

WaveSlotLoader::~WaveSlotLoader()
{
    shared->alive = false;
    // The running job is waited for, never killed (a forced stop takes the process down on a
    // busy machine); it sees `alive` and hands nothing over.
    lfoThread.stop();
}

void WaveSlotLoader::store (int source, const juce::Array<double>& wave)
{
    if (source < 1 || source > kNumSources)
        return;

    juce::Array<float> samples;
    samples.ensureStorageAllocated (wave.size());
    for (double v : wave)
        samples.add ((float) v);
    // The slot keeps its 2048 points: surplus points are dropped, missing ones become 0.
    processor.setWaveSamples (kFirstSlot + source - 1, samples);
    reload (source);
}

void WaveSlotLoader::reload (int source)
{
    if (source >= 1 && source <= 4)
        reloadOscillator (source - 1);
    else if (source == 5 || source == 6)
        reloadLfo (source - 5);
}

bool WaveSlotLoader::playsCustomWave (int osc) const
{
    return processor.oscWaveNames[(size_t) osc].equalsIgnoreCase ("CUSTOM WAVETABLE");
}

void WaveSlotLoader::reloadOscillator (int osc)
{
    auto& s = *shared;
    // Read here, on the message thread, where the wave menus change it.
    s.playsCustom[(size_t) osc] = playsCustomWave (osc);
    if (! s.playsCustom[(size_t) osc])
        return;
    // A job still waiting in the queue reads the slot when it starts: it takes this edit too.
    if (s.queued[(size_t) osc].exchange (true))
        return;

    ++s.pending;
    runOnPool ([keep = shared, &p = processor, osc]
    {
        keep->queued[(size_t) osc] = false;
        if (keep->alive && keep->playsCustom[(size_t) osc])
        {
            // Built under no lock (the 128 tables take a while); only the hand-over takes one.
            const auto wave = p.getWave (kFirstSlot + osc);
            auto tables = CycleOsc::build (wave, true);
            auto& target = p.oscillators[(size_t) (kFirstWaveOscillator + osc)];
            handOverIfCurrent (p, kFirstSlot + osc, wave, [&]
            {
                if (keep->alive && target.getSourceType() == Oscillator::kWavetable)
                    target.setWaveTables (std::move (tables));
            });
        }
        --keep->pending;
    });
}

void WaveSlotLoader::reloadLfo (int lfo)
{
    auto& s = *shared;
    if (s.queued[(size_t) (4 + lfo)].exchange (true))
        return;

    ++s.pending;
    lfoThread.post ([keep = shared, &p = processor, lfo]
    {
        keep->queued[(size_t) (4 + lfo)] = false;
        if (keep->alive)
        {
            // The custom wave alone is replaced: the LFO goes on playing the shape it plays.
            const auto wave = p.getWave (kFirstSlot + 4 + lfo);
            auto tables = CycleOsc::build (wave, false);
            handOverIfCurrent (p, kFirstSlot + 4 + lfo, wave, [&]
            {
                if (keep->alive)
                    p.oscillators[(size_t) lfo].custom.setTables (std::move (tables));
            });
        }
        --keep->pending;
    });
}

bool WaveSlotLoader::waitUntilIdle (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (shared->pending.load() > 0)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
