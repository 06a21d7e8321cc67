// The wave list: six editable slots and the ".zvw" wave files of the data directory.
#include "processor/PluginProcessor.h"
#include "processor/ZorVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace quenrith;

namespace
{
// Widens a slot's float samples to doubles; an entry without samples of its own (a wave-file
// entry) gives an empty array.
juce::Array<double> slotSamples (const WaveTable& w)
{
    juce::Array<double> out;
    if (w.samples == nullptr)
        return out;
    out.ensureStorageAllocated (w.numSamples);
    for (int i = 0; i < w.numSamples; ++i)
        out.add ((double) (*w.samples)[(size_t) i]);
    return out;
}
} // namespace

// Drops every entry, wave-file entries too, and leaves six zeroed slots of kWaveSlotLength samples
// with ids kFirstWaveSlot to kFirstWaveSlot + 5.
void ZorvaneV2AudioProcessor::initWaveSlots()
{
    const juce::ScopedLock sl (waveLock);
    waveTables.clear();
    for (int i = 0; i < 6; ++i)
    {
        WaveTable slot;
        slot.id = kFirstWaveSlot + i;
        slot.numSamples = kWaveSlotLength;
        slot.samples = std::make_shared<std::vector<float>> ((size_t) kWaveSlotLength, 0.0f);
        waveTables.add (slot);
    }
}

// Only a wave-file entry with this id is renamed. When the id belongs only to a slot, a separate
// entry is appended, and the slot keeps its samples.
void ZorvaneV2AudioProcessor::addWaveFile (int id, const juce::String& path)
{
    const juce::ScopedLock sl (waveLock);
    // Every editor fills the list again when it opens, and a new data directory renumbers the
    // files: an id names one file, the latest given.
    for (auto& w : waveTables)
        if (w.id == id && w.name.isNotEmpty())
        {
            w.name = path;
            return;
        }
    WaveTable entry;
    entry.id = id;
    entry.name = path;
    waveTables.add (entry);
}

// The first entry with the id wins. A slot's samples are copied while the lock is held. A file
// entry is copied out so that the file is read without holding waveLock. An unknown id gives an
// empty array.
juce::Array<double> ZorvaneV2AudioProcessor::getWave (int id) const
{
    WaveTable found;
    {
        const juce::ScopedLock sl (waveLock);
        const WaveTable* hit = nullptr;
        for (const auto& w : waveTables)
            if (w.id == id)
            {
                hit = &w;
                break;
            }
        if (hit == nullptr)
            return {};
        if (hit->name.isEmpty())
            return slotSamples (*hit);
        found = *hit;
    }
    // Read outside the lock: the file is read on every request.
    return loadZVW (found.name);
}

juce::Array<double> ZorvaneV2AudioProcessor::getWave (const juce::String& name) const
{
    // A file that findDataFile resolves is preferred to the list. An empty full path means that no
    // file was found.
    const auto file = findDataFile (name);
    if (file.getFullPathName().isNotEmpty())
        return loadZVW (file.getFullPathName());

    juce::String path;
    {
        const juce::ScopedLock sl (waveLock);
        // Entries are matched by their stored path, ignoring case, and the first match wins.
        for (const auto& w : waveTables)
        {
            if (w.name.equalsIgnoreCase (name))
            {
                if (w.name.isEmpty())
                    return slotSamples (w);
                path = w.name;
                break;
            }
        }
    }
    return path.isEmpty() ? juce::Array<double>() : loadZVW (path);
}

void ZorvaneV2AudioProcessor::setWaveSamples (int id, const juce::Array<float>& samples)
{
    const juce::ScopedLock sl (waveLock);
    for (auto& w : waveTables)
    {
        if (w.id != id)
            continue;
        if (w.samples == nullptr)
            return; // a wave-file entry has no samples of its own

        auto* dest = w.samples->data();
        // Copies at most the slot's length and zero-fills the rest. For a slot of 256 samples, 100
        // given samples fill indices 0 to 99, and 100 to 255 become 0.
        const int n = juce::jmax (0, juce::jmin (w.numSamples, samples.size()));
        std::copy (samples.begin(), samples.begin() + n, dest);
        std::fill (dest + n, dest + w.numSamples, 0.0f);
        return;
    }
}

juce::Array<double> ZorvaneV2AudioProcessor::loadZVW (const juce::String& path)
{
    // Relative paths are refused, so a name is never resolved against the working directory.
    if (! juce::File::isAbsolutePath (path))
        return {};
    juce::FileInputStream in { juce::File (path) };
    if (! in.openedOk())
        return {};
    return readZvwWave (in);
}

//==============================================================================
double ZorvaneV2AudioProcessor::calcCent (int note, int oscIndex, int zoneIndex, double fine, int glideNote,
                                          double semitones, int* chosenZone) const
{
    if (oscIndex < 0 || oscIndex >= (int) oscillators.size())
        return 0.0;

    const auto instrument = oscillators[(size_t) oscIndex].sampler.shareInstrument();
    if (instrument == nullptr || instrument->zones.empty())
        return 0.0;

    // A non-zero glide note replaces the played note when the zone is looked up.
    const int key = glideNote != 0 ? glideNote : note;
    // A negative zone index lets the instrument choose the zone for the key. A given index is
    // capped at the last zone.
    const int zone = zoneIndex < 0 ? instrument->findZone (key, 127) : juce::jmin (zoneIndex, (int) instrument->zones.size() - 1);
    if (chosenZone != nullptr)
        *chosenZone = zone;

    return ZorVoice::sampleIncrement (instrument.get(), zone, note, glideNote, semitones, fine, currentSampleRate);
}
