// The preset block: writing, scrambling, loading with the load handshake, host state and the
// initial preset.
#include "processor/PluginProcessor.h"
#include "engine/SafeText.h"
#include "processor/InitialSound.h"
#include "processor/ZorvaneSynth.h"

#include <cmath>
#include <cstdio>

using namespace quenrith;

namespace
{
// The normalised value to store for a parameter. The parameter keeps its real value, and mapping
// that to 0..1 and back in float precision can miss it by an ulp or two (the mapping is not an
// exact inverse), so a restored sound would differ from the saved one. When the real value came
// from a normalised value (host, editor, preset load), one close to the recomputed one maps back
// exactly; that one is stored.
float storableNormalisedValue (const juce::AudioParameterFloat& p)
{
    const float real = p.get();
    const float normalised = p.convertTo0to1 (real);
    if (p.convertFrom0to1 (normalised) == real)
        return normalised;

    constexpr int kUlpsToTry = 16;
    float down = normalised, up = normalised;
    for (int k = 0; k < kUlpsToTry; ++k)
    {
        down = std::nextafter (down, 0.0f);
        up = std::nextafter (up, 1.0f);
        if (p.convertFrom0to1 (up) == real)
            return up;
        if (p.convertFrom0to1 (down) == real)
            return down;
    }
    return normalised;
}

// Scrambling key: key byte k (0..11) is the low byte of kKeyA[k] ^ kKeyB[k]. Fixed for good:
// preset files and stored host states only load in builds with the same two tables.
constexpr juce::uint32 kKeyA[12] = { 0x7C1E5A93u, 0x2B94D0E6u, 0xA35F17C8u, 0x4E08B27Du, 0xD16A3C45u, 0x95E7F02Bu,
                                     0x0FB4699Eu, 0x6823AE51u, 0xC9D18B37u, 0x3A7C45E2u, 0xE45092BFu, 0x81BF6D0Cu };
constexpr juce::uint32 kKeyB[12] = { 0x19A6C34Fu, 0xF2378E1Au, 0x5C9B2D64u, 0xB740E9D3u, 0x2E6F1588u, 0x73D8A6C1u,
                                     0xAA0537F6u, 0x04CE9B29u, 0x6F21D85Au, 0xD8935C07u, 0x1B7AE473u, 0x9346F2B5u };

constexpr const char* kMagic = "ZV21";
constexpr int kNumWaveSlots = 6;
constexpr int kNumPageSelections = 9;
constexpr int kNameLimit = 64;        // characters of a parameter name written
constexpr int kSpecialNameLimit = 32; // characters compared for VCECNT / KEYMDE
constexpr int kEventBytes = 5 * 4;
constexpr size_t kMaxInitialPresetBytes = 64u * 1024u * 1024u;

// Built-in source names (compared ignoring case) and their basic-shape index.
struct BuiltInWave
{
    const char* name;
    int index;
};
constexpr BuiltInWave kBuiltInWaves[] = { { "sine", 0 }, { "triangle", 1 }, { "saw", 2 }, { "square", 3 }, { "noise", 5 } };

// The oscillator's sample-instrument player (a single access point for the oscillator's layout).
SFLoader& samplePlayer (Oscillator& osc) { return osc.sampler; }

int truncatedTimes (float value, float scale) noexcept
{
    const float v = value * scale;
    return std::isfinite (v) ? (int) juce::jlimit (-1.0e9f, 1.0e9f, v) : 0;
}

void writeUnison (juce::MemoryOutputStream& out, const ZorvaneV2AudioProcessor::UnisonCopy& u)
{
    out.writeInt (u.mode);
    out.writeInt (u.voices);
    out.writeFloat (u.width);
    out.writeFloat (u.mix);
}

bool hasBytes (juce::MemoryInputStream& in) { return in.getNumBytesRemaining() > 0; }
} // namespace

//==============================================================================
void ZorvaneV2AudioProcessor::applyQuality() noexcept
{
    for (int osc = 2; osc < 6; ++osc)
    {
        oscillators[(size_t) osc].setInterpolation (waveQuality.load());
        samplePlayer (oscillators[(size_t) osc]).interpolation = romQuality.load();
    }
}

void ZorvaneV2AudioProcessor::scramblePresetBlock (void* data, size_t numBytes) noexcept
{
    auto* bytes = static_cast<juce::uint8*> (data);
    for (size_t i = 0; i < numBytes; ++i)
        bytes[i] ^= (juce::uint8) ((kKeyA[i % 12] ^ kKeyB[i % 12]) & 0xffu);
}

int ZorvaneV2AudioProcessor::findParameterByName (const juce::String& name, int maxLength) const
{
    for (int i = 0; i < kNumParameters; ++i)
        if (params[(size_t) i]->getName (maxLength).equalsIgnoreCase (name))
            return i;
    return -1;
}

//==============================================================================
juce::MemoryBlock ZorvaneV2AudioProcessor::putMemoryPreset()
{
    const juce::ScopedLock pl (presetLock);

    // The unison copies follow the parameters, so that loading them back (which rewrites the
    // unison parameters) restores what was saved.
    for (int osc = 0; osc < 4; ++osc)
    {
        auto& u = unisonCopies[(size_t) osc];
        u.mode = wholeValue (paramValue (oscParam (osc, kUniMode)));
        u.voices = wholeValue (paramValue (oscParam (osc, kUniVoices)));
        u.width = paramValue (oscParam (osc, kUniWidth));
        u.mix = paramValue (oscParam (osc, kUniMix));
    }

    juce::MemoryOutputStream out (256);
    out.writeString (kMagic);
    for (const auto& name : oscWaveNames)
        out.writeString (name);

    for (int slot = 0; slot < kNumWaveSlots; ++slot)
    {
        const auto wave = getWave (kFirstWaveSlot + slot);
        for (int i = 0; i < kWaveSlotLength; ++i)
            out.writeDouble (i < wave.size() ? wave.getUnchecked (i) : 0.0);
    }

    for (int id : effectOrder)
        out.writeInt (id);

    const auto& steps = arp.getSteps();
    for (int s = 0; s < kNumStoredArpSteps; ++s)
    {
        const auto& step = steps[(size_t) s];
        out.writeInt (step.octave);
        out.writeInt (step.semitone);
        out.writeInt (truncatedTimes (step.velocity, 127.0f));
        out.writeInt (truncatedTimes (step.gate, 100.0f));
        out.writeInt (step.stepOn ? 1 : 0);
    }

    const auto& clip = arp.getClip();
    out.writeInt (clip.size());
    for (const auto& e : clip)
    {
        out.writeInt (e.playing ? 1 : 0);
        out.writeInt (e.note);
        out.writeInt (e.position);
        out.writeInt (e.ticksPerQuarter);
        out.writeInt (truncatedTimes (e.velocity, 127.0f));
    }

    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto name = params[(size_t) i]->getName (kNameLimit);
        out.writeInt (name.length());
        out.writeString (name);
        out.writeInt (i);
        out.writeFloat (storableNormalisedValue (*params[(size_t) i]));
    }

    out.writeString (presetName);
    for (const auto& u : unisonCopies)
        writeUnison (out, u);

    for (int page : { oscPage, oscSubPage[0], oscSubPage[1], oscSubPage[2], oscSubPage[3], envPage, lfoPage, bottomPage, modEnvPage })
        out.writeInt (page);

    out.writeInt (romQuality.load());
    out.writeInt (waveQuality.load());

    juce::MemoryBlock block (out.getData(), out.getDataSize());
    scramblePresetBlock (block.getData(), block.getSize());
    return block;
}

//==============================================================================
void ZorvaneV2AudioProcessor::applyOscillatorSource (int oscIndex)
{
    if (oscIndex < 0 || oscIndex >= 4)
        return;

    auto& osc = oscillators[(size_t) (2 + oscIndex)];
    const auto name = oscWaveNames[(size_t) oscIndex];

    osc.unloadSample();
    samplePlayer (osc).Unload();

    if (! name.containsAnyOf ("/\\."))
    {
        for (const auto& w : kBuiltInWaves)
        {
            if (name.equalsIgnoreCase (w.name))
            {
                osc.setBasicWave (w.index);
                return;
            }
        }
        if (name.equalsIgnoreCase ("custom wavetable"))
            osc.loadArray (getWave (kFirstWaveSlot + oscIndex), true);
        return;
    }

    const int dot = name.lastIndexOfChar ('.');
    if (dot <= 0)
        return;

    const auto extension = name.substring (dot);
    if (extension == ".zvw")
    {
        osc.loadArray (getWave (name), true);
    }
    else if (extension == ".zi2")
    {
        const auto file = findDataFile (name);
        if (file.getFullPathName().isNotEmpty())
        {
            auto& player = samplePlayer (osc);
            const juce::ScopedLock sl (player.lock);
            osc.loadSample (file.getFullPathName());
            player.interpolation = romQuality.load();
        }
    }
}

//==============================================================================
void ZorvaneV2AudioProcessor::memPresetLoad (const juce::MemoryBlock& block, bool fromHostState)
{
    const juce::ScopedLock pl (presetLock);
    const auto before = valuePositions();
    const auto started = juce::Time::getMillisecondCounter();
    std::fprintf (stderr, "THREAD ALIVE\n");

    loadState = Loading;
    waitForSilentVoices();

    juce::MemoryInputStream in (block, false);
    const auto magic = readNulTerminatedText (in);

    if (magic.equalsIgnoreCase (kMagic))
    {
        for (auto& name : oscWaveNames)
            name = readNulTerminatedText (in);

        for (int slot = 0; slot < kNumWaveSlots; ++slot)
        {
            juce::Array<float> samples;
            samples.ensureStorageAllocated (kWaveSlotLength);
            for (int i = 0; i < kWaveSlotLength; ++i)
                samples.add (sanitiseWaveSample (in.readDouble()));
            setWaveSamples (kFirstWaveSlot + slot, samples);
        }

        // Short reads from here on yield 0.
        for (auto& id : effectOrder)
            id = in.readInt();

        auto steps = arp.getSteps();
        for (int s = 0; s < kNumStoredArpSteps; ++s)
        {
            auto& step = steps[(size_t) s];
            step.octave = in.readInt();
            step.semitone = in.readInt();
            step.velocity = (float) (in.readInt() / 127.0);
            step.gate = (float) (in.readInt() / 100.0);
            step.stepOn = in.readInt() != 0;
        }
        arp.setSteps (steps);

        // The count is untrusted: never more events than the remaining bytes can hold.
        const int storedCount = in.readInt();
        const auto fit = in.getNumBytesRemaining() / kEventBytes;
        const int count = (int) juce::jlimit ((juce::int64) 0, fit, (juce::int64) storedCount);
        juce::Array<arp_note> clip;
        clip.ensureStorageAllocated (count);
        for (int i = 0; i < count; ++i)
        {
            arp_note e;
            e.playing = in.readInt() != 0;
            e.note = in.readInt();
            e.position = in.readInt();
            e.ticksPerQuarter = in.readInt();
            e.velocity = (float) (in.readInt() / 127.0);
            clip.add (e);
        }
        arp.setClip (clip);

        for (int i = 0; i < kNumParameters; ++i)
        {
            in.readInt(); // name length
            const auto name = readNulTerminatedText (in);
            in.readInt(); // stored index
            const float value = in.readFloat();
            if (! std::isfinite (value))
                continue;
            const float v = juce::jlimit (0.0f, 1.0f, value);

            if (name == "VCECNT" || name == "KEYMDE")
                setParameterSilently (findParameterByName (name, kSpecialNameLimit), v);
            else if (const int index = findParameterByName (name, kNameLimit); index >= 0)
                setParameter (index, v);
        }

        if (hasBytes (in))
            presetName = readNulTerminatedText (in);

        if (hasBytes (in))
        {
            for (int osc = 0; osc < 4; ++osc)
            {
                auto& u = unisonCopies[(size_t) osc];
                u.mode = in.readInt();
                u.voices = in.readInt();
                u.width = in.readFloat();
                u.mix = in.readFloat();

                // The host hears of these with the other loaded values, at the end.
                auto setPlain = [this] (int index, float plain)
                {
                    setParameter (index, params[(size_t) index]->convertTo0to1 (std::isfinite (plain) ? plain : 0.0f));
                };
                // The copies hold the whole numbers the engine uses; a parameter that already
                // reads as them keeps its stored position, so a state reproduces itself.
                auto setWhole = [this, &setPlain] (int index, int stored)
                {
                    if (wholeValue (paramValue (index)) != stored)
                        setPlain (index, (float) stored);
                };
                setWhole (oscParam (osc, kUniMode), u.mode);
                setWhole (oscParam (osc, kUniVoices), u.voices);
                setPlain (oscParam (osc, kUniWidth), u.width);
                setPlain (oscParam (osc, kUniMix), u.mix);
            }
        }

        if (hasBytes (in))
        {
            oscPage = juce::jlimit (0, 3, in.readInt());
            for (auto& sub : oscSubPage)
                sub = juce::jlimit (0, 2, in.readInt());
            envPage = juce::jlimit (0, 1, in.readInt());
            lfoPage = juce::jlimit (0, 1, in.readInt());
            bottomPage = juce::jlimit (0, 3, in.readInt());
            modEnvPage = juce::jlimit (0, 3, in.readInt());
        }

        if (hasBytes (in))
        {
            romQuality = juce::jlimit (0, 2, in.readInt());
            waveQuality = juce::jlimit (0, 2, in.readInt());
            applyQuality();
        }

        loadProgress = loadProgress.load() + 0.3;
        for (int osc = 0; osc < 4; ++osc)
        {
            applyOscillatorSource (osc);
            loadProgress = loadProgress.load() + 0.22;
        }

        for (int j = 0; j < ModulationMatrix::kNumSlots; ++j)
        {
            auto& slot = modMatrix.slots[(size_t) j];
            slot.amount = paramValue (modRangeParam (j));
            // The same reading as a live change of the slot's parameters.
            slot.destination = matrixDestinationOf (paramValue (modDestParam (j)));
            slot.source = matrixSourceOf (paramValue (modSourceParam (j)));
            modMatrix.clearDestinations();
        }

        setPolyMode (switchOn (paramValue (Param::KEYMDE)), wholeValue (paramValue (Param::VCECNT)));
        loadProgress = 1.0;
    }

    announceLoadedValues (before, fromHostState);

    std::fprintf (stderr, "THREAD DEAD\n");
    if (editorOpen.load())
    {
        loadState = Loaded;
    }
    else
    {
        loadState = Idle;
        loadProgress = 0.0;
    }
    std::fprintf (stderr, "%ums - Preset Loaded\n", (unsigned) (juce::Time::getMillisecondCounter() - started));
    std::fflush (stderr);
}

// The audio path releases every note while the state is Loading. Without an audio callback
// nothing would, so after voiceWaitTimeoutMs the voices are stopped here, under the voice lock.
void ZorvaneV2AudioProcessor::waitForSilentVoices()
{
    const auto start = juce::Time::getMillisecondCounter();
    while (countActiveVoices() > 0)
    {
        if ((int) (juce::Time::getMillisecondCounter() - start) > voiceWaitTimeoutMs)
        {
            const juce::ScopedLock sl (synth.lock);
            for (int i = 0; i < synth.getNumVoices(); ++i)
            {
                auto* voice = synth.getVoice (i);
                if (! voice->isVoiceActive())
                    continue;
                voice->stopNote (0.0f, false);
                if (auto* zv = dynamic_cast<ZorVoiceBase*> (voice))
                {
                    if (zv->isVoiceActive())
                        zv->clearCurrentNote();
                    zv->sounding = false;
                }
            }
            return;
        }
        juce::Thread::sleep (1);
    }
}

//==============================================================================
bool ZorvaneV2AudioProcessor::loadInitialPreset()
{
    // The lookup ignores case only while the listing file exists; when the application folder
    // could not take one, the shipped lower-case name is tried as well.
    auto file = findDataFile ("Init.zv2");
    if (! file.existsAsFile())
        file = findDataFile ("init.zv2");
    juce::MemoryBlock block;
    if (file.existsAsFile() && file.getSize() > 0 && (size_t) file.getSize() <= kMaxInitialPresetBytes)
        file.loadFileAsData (block);

    // Without one in the data directory, the sound compiled into the program plays: a fresh
    // instance must sound on its first key, with or without a data directory.
    if (block.getSize() == 0)
        if (const auto builtIn = getBuiltInInitialSound(); builtIn.data != nullptr)
            block.replaceAll (builtIn.data, builtIn.size);

    if (block.getSize() > 0)
    {
        scramblePresetBlock (block.getData(), block.getSize());
        memPresetLoad (block);
        return true;
    }

    loadState = Loaded;
    return false;
}
