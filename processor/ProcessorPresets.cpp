// The preset block: writing, scrambling, loading with the load handshake, host state and the
// initial preset.
#include "processor/PluginProcessor.h"
#include "engine/SafeText.h"
#include "processor/InitialSound.h"
#include "processor/ZorvaneSynth.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>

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
// The least a parameter record takes: name length, an empty name's NUL, index and value.
constexpr juce::int64 kMinRecordBytes = 4 + 1 + 4 + 4;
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
    static const auto key = []
    {
        std::array<juce::uint8, 12> k {};
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = (juce::uint8) ((kKeyA[i] ^ kKeyB[i]) & 0xffu);
        return k;
    }();
    // Whole keys at a time: a host state is over 100 kB, scrambled on every save and load.
    auto* bytes = static_cast<juce::uint8*> (data);
    size_t i = 0;
    for (; i + key.size() <= numBytes; i += key.size())
        for (size_t k = 0; k < key.size(); ++k)
            bytes[i + k] ^= key[k];
    for (size_t k = 0; i < numBytes; ++i, ++k)
        bytes[i] ^= key[k];
}

int ZorvaneV2AudioProcessor::findParameterByName (const juce::String& name, int maxLength) const
{
    // getName (maxLength) compared ignoring case. A load looks up every parameter this way, so
    // the two limits it uses have an index, made once from the table the parameters are made from.
    auto indexOf = [] (int limit)
    {
        std::unordered_map<juce::String, int> index;
        for (int i = 0; i < kNumParameters; ++i)
            index.emplace (parameterTable()[(size_t) i].name.substring (0, limit).toUpperCase(), i); // the first stays
        return index;
    };
    static const auto names = indexOf (kNameLimit), specialNames = indexOf (kSpecialNameLimit);
    if (maxLength == kNameLimit || maxLength == kSpecialNameLimit)
    {
        const auto& index = maxLength == kNameLimit ? names : specialNames;
        const auto found = index.find (name.toUpperCase());
        return found != index.end() ? found->second : -1;
    }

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

    for (int id : effectOrder.load())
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

    auto writeRecord = [this, &out] (int i)
    {
        const auto name = params[(size_t) i]->getName (kNameLimit);
        out.writeInt (name.length());
        out.writeString (name);
        out.writeInt (i);
        out.writeFloat (storableNormalisedValue (*params[(size_t) i]));
    };
    for (int i = 0; i < kNumFixedRecords; ++i)
        writeRecord (i);

    out.writeString (presetName);
    for (const auto& u : unisonCopies)
        writeUnison (out, u);

    for (int page : { oscPage, oscSubPage[0], oscSubPage[1], oscSubPage[2], oscSubPage[3], envPage, lfoPage, bottomPage, modEnvPage })
        out.writeInt (page);

    out.writeInt (romQuality.load());
    out.writeInt (waveQuality.load());

    // The parameters added since the fixed section was laid out, counted, after everything an
    // older build reads (it ignores them).
    out.writeInt (kNumParameters - kNumFixedRecords);
    for (int i = kNumFixedRecords; i < kNumParameters; ++i)
        writeRecord (i);

    juce::MemoryBlock block (out.getData(), out.getDataSize());
    scramblePresetBlock (block.getData(), block.getSize());
    return block;
}

//==============================================================================
// What a preset block holds, read without applying anything, and the oscillator sources built
// from it: a load does all its slow work (files, band-limiting) before it takes any lock.
struct ZorvaneV2AudioProcessor::PreparedSource
{
    enum Kind { unloadOnly, basic, wavetable, instrument };
    Kind kind = unloadOnly;
    int basicWave = 0;
    std::shared_ptr<const CycleOsc::Tables> tables;
    std::shared_ptr<const SFLoader::Instrument> sample;
};

struct ZorvaneV2AudioProcessor::PresetContents
{
    bool valid = false;
    bool cutShort = false;  // the block ends before its fixed part does
    juce::String problem;   // why it is not valid
    std::array<juce::String, 4> waveNames;
    std::array<juce::Array<float>, kNumWaveSlots> waves;
    ChainOrder::Ids order {};
    std::array<arp_note, kNumStoredArpSteps> steps {};
    juce::Array<arp_note> clip;
    std::vector<std::pair<juce::String, float>> parameters; // stored name, value 0..1
    std::optional<juce::String> name;
    std::optional<std::array<UnisonCopy, 4>> unison;
    std::optional<std::array<int, kNumPageSelections>> pages;
    std::optional<std::pair<int, int>> quality; // ROM, wave
    std::array<PreparedSource, 4> sources;
};

ZorvaneV2AudioProcessor::PreparedSource
ZorvaneV2AudioProcessor::prepareOscillatorSource (const juce::String& name, const juce::Array<float>& slotWave) const
{
    PreparedSource source;
    if (! name.containsAnyOf ("/\\."))
    {
        for (const auto& w : kBuiltInWaves)
        {
            if (name.equalsIgnoreCase (w.name))
            {
                source.kind = PreparedSource::basic;
                source.basicWave = w.index;
                return source;
            }
        }
        if (name.equalsIgnoreCase ("custom wavetable"))
        {
            juce::Array<double> wave;
            wave.ensureStorageAllocated (slotWave.size());
            for (float v : slotWave)
                wave.add ((double) v);
            source.kind = PreparedSource::wavetable;
            source.tables = CycleOsc::build (wave, true);
        }
        return source;
    }

    const int dot = name.lastIndexOfChar ('.');
    if (dot <= 0)
        return source;

    const auto extension = name.substring (dot);
    if (extension == ".zvw")
    {
        source.kind = PreparedSource::wavetable;
        source.tables = CycleOsc::build (getWave (name), true);
    }
    else if (extension == ".zi2")
    {
        const auto file = findDataFile (name);
        if (file.getFullPathName().isNotEmpty())
        {
            source.sample = SFLoader::read (file.getFullPathName());
            if (source.sample != nullptr)
                source.kind = PreparedSource::instrument;
        }
    }
    return source;
}

void ZorvaneV2AudioProcessor::applyOscillatorSource (int oscIndex, const PreparedSource& source)
{
    auto& osc = oscillators[(size_t) (2 + oscIndex)];
    osc.unloadSample();
    switch (source.kind)
    {
        case PreparedSource::basic: osc.setBasicWave (source.basicWave); break;
        case PreparedSource::wavetable: osc.setWaveTables (source.tables); break;
        case PreparedSource::instrument:
            samplePlayer (osc).interpolation = romQuality.load();
            osc.setInstrument (source.sample);
            break;
        case PreparedSource::unloadOnly: break;
    }
}

void ZorvaneV2AudioProcessor::applyOscillatorSource (int oscIndex)
{
    if (oscIndex < 0 || oscIndex >= 4)
        return;

    juce::Array<float> slot;
    for (double v : getWave (kFirstWaveSlot + oscIndex))
        slot.add ((float) v);
    const auto source = prepareOscillatorSource (oscWaveNames[(size_t) oscIndex], slot);
    const juce::ScopedLock pl (presetLock);
    applyOscillatorSource (oscIndex, source);
}

//==============================================================================
void ZorvaneV2AudioProcessor::readPresetBlock (const juce::MemoryBlock& block, PresetContents& c) const
{
    juce::MemoryInputStream in (block, false);
    if (! readNulTerminatedText (in).equalsIgnoreCase (kMagic))
    {
        c.problem = "it is not a preset file";
        return;
    }
    c.valid = true;

    for (auto& name : c.waveNames)
        name = readNulTerminatedText (in);

    // A slot at a time (what a state holds most of); a value cut short reads as 0, as a short
    // readDouble does.
    std::array<char, (size_t) kWaveSlotLength * sizeof (double)> slotBytes;
    for (auto& wave : c.waves)
    {
        const auto got = (size_t) juce::jmax (0, in.read (slotBytes.data(), (int) slotBytes.size()));
        c.cutShort = c.cutShort || got < slotBytes.size();
        wave.resize (kWaveSlotLength); // zeros: what a value cut short reads as
        auto* values = wave.getRawDataPointer();
        const auto whole = got / sizeof (double);
        for (size_t i = 0; i < whole; ++i)
        {
            const auto bits = juce::ByteOrder::littleEndianInt64 (slotBytes.data() + i * sizeof (double));
            double value;
            std::memcpy (&value, &bits, sizeof (value));
            values[i] = sanitiseWaveSample (value);
        }
    }

    // Short reads from here on yield 0.
    for (auto& id : c.order)
        id = in.readInt();

    for (auto& step : c.steps)
    {
        step.octave = in.readInt();
        step.semitone = in.readInt();
        step.velocity = (float) (in.readInt() / 127.0);
        step.gate = (float) (in.readInt() / 100.0);
        step.stepOn = in.readInt() != 0;
    }

    // The count is untrusted: never more events than the remaining bytes can hold.
    const int storedCount = in.readInt();
    const auto fit = in.getNumBytesRemaining() / kEventBytes;
    const int count = (int) juce::jlimit ((juce::int64) 0, fit, (juce::int64) storedCount);
    c.clip.ensureStorageAllocated (count);
    for (int i = 0; i < count; ++i)
    {
        arp_note e;
        e.playing = in.readInt() != 0;
        e.note = in.readInt();
        e.position = in.readInt();
        e.ticksPerQuarter = in.readInt();
        e.velocity = (float) (in.readInt() / 127.0);
        c.clip.add (e);
    }

    auto readRecord = [&in, &c]
    {
        in.readInt(); // name length
        auto name = readNulTerminatedText (in);
        in.readInt(); // stored index
        const float value = in.readFloat();
        if (std::isfinite (value))
            c.parameters.emplace_back (std::move (name), juce::jlimit (0.0f, 1.0f, value));
    };
    // The fixed section: always this many records, whatever was stored.
    c.parameters.reserve ((size_t) kNumParameters);
    for (int i = 0; i < kNumFixedRecords; ++i)
    {
        c.cutShort = c.cutShort || in.getNumBytesRemaining() < kMinRecordBytes;
        readRecord();
    }

    if (hasBytes (in))
        c.name = readNulTerminatedText (in);

    if (hasBytes (in))
    {
        std::array<UnisonCopy, 4> copies;
        for (auto& u : copies)
        {
            u.mode = in.readInt();
            u.voices = in.readInt();
            u.width = in.readFloat();
            u.mix = in.readFloat();
        }
        c.unison = copies;
    }

    if (hasBytes (in))
    {
        std::array<int, kNumPageSelections> pages {};
        for (auto& page : pages)
            page = in.readInt();
        c.pages = pages;
    }

    if (hasBytes (in))
    {
        const int rom = in.readInt();
        c.quality = std::make_pair (rom, in.readInt());
    }

    // The later parameters' records. The count is untrusted: a record takes at least 13 bytes
    // (length, an empty name's terminator, index, value).
    if (hasBytes (in))
    {
        const int stored = in.readInt();
        const auto recordsFit = in.getNumBytesRemaining() / kMinRecordBytes;
        const int records = (int) juce::jlimit ((juce::int64) 0, recordsFit, (juce::int64) stored);
        for (int i = 0; i < records; ++i)
            readRecord();
    }
}

void ZorvaneV2AudioProcessor::applyPresetContents (PresetContents& c)
{
    const ModulationMatrix::ScopedBatch oneRouting (modMatrix);

    oscWaveNames = c.waveNames;
    for (int slot = 0; slot < kNumWaveSlots; ++slot)
        setWaveSamples (kFirstWaveSlot + slot, c.waves[(size_t) slot]);

    effectOrder = c.order;

    auto steps = arp.getSteps();
    for (int s = 0; s < kNumStoredArpSteps; ++s)
    {
        auto& step = steps[(size_t) s];
        const auto& stored = c.steps[(size_t) s];
        step.octave = stored.octave;
        step.semitone = stored.semitone;
        step.velocity = stored.velocity;
        step.gate = stored.gate;
        step.stepOn = stored.stepOn;
    }
    arp.setSteps (steps);
    arp.setClip (c.clip);

    bool bendStored = false;
    for (const auto& [name, v] : c.parameters)
    {
        if (name == "VCECNT" || name == "KEYMDE")
            setParameterSilently (findParameterByName (name, kSpecialNameLimit), v);
        else if (const int index = findParameterByName (name, kNameLimit); index >= 0)
        {
            setParameter (index, v);
            bendStored = bendStored || index == Param::BENDUP || index == Param::BENDDOWN;
        }
    }
    // A sound stored before it had a pitch-wheel range gets one that keeps it sounding as it did.
    if (! bendStored)
    {
        std::array<StoredSlot, ModulationMatrix::kNumSlots> slots;
        for (int j = 0; j < ModulationMatrix::kNumSlots; ++j)
            slots[(size_t) j] = { paramValue (modSourceParam (j)), paramValue (modDestParam (j)), paramValue (modRangeParam (j)) };
        const float range = bendRangeForOldSound (slots.data(), (int) slots.size());
        for (int index : { (int) Param::BENDUP, (int) Param::BENDDOWN })
            setParameter (index, params[(size_t) index]->convertTo0to1 (range));
    }

    if (c.name)
        presetName = *c.name;

    if (c.unison)
    {
        unisonCopies = *c.unison;
        for (int osc = 0; osc < 4; ++osc)
        {
            const auto& u = unisonCopies[(size_t) osc];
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

    if (c.pages)
    {
        const auto& pg = *c.pages;
        oscPage = juce::jlimit (0, 3, pg[0]);
        for (size_t k = 0; k < oscSubPage.size(); ++k)
            oscSubPage[k] = juce::jlimit (0, 2, pg[1 + k]);
        envPage = juce::jlimit (0, 1, pg[5]);
        lfoPage = juce::jlimit (0, 1, pg[6]);
        bottomPage = juce::jlimit (0, 3, pg[7]);
        modEnvPage = juce::jlimit (0, 3, pg[8]);
    }

    if (c.quality)
    {
        romQuality = juce::jlimit (0, 2, c.quality->first);
        waveQuality = juce::jlimit (0, 2, c.quality->second);
        applyQuality();
    }

    for (int osc = 0; osc < 4; ++osc)
        applyOscillatorSource (osc, c.sources[(size_t) osc]);

    modMatrix.edit ([this] (ModulationMatrix::Routing& routing)
    {
        for (int j = 0; j < ModulationMatrix::kNumSlots; ++j)
        {
            auto& slot = routing[(size_t) j];
            slot.amount = paramValue (modRangeParam (j));
            // The same reading as a live change of the slot's parameters.
            slot.destination = matrixDestinationOf (paramValue (modDestParam (j)));
            slot.source = matrixSourceOf (paramValue (modSourceParam (j)));
        }
    });

    updateVoiceLayout();
}

//==============================================================================
void ZorvaneV2AudioProcessor::memPresetLoad (const juce::MemoryBlock& block, bool fromHostState)
{
    const std::lock_guard<std::mutex> oneLoadAtATime (loadLock);
    const auto started = juce::Time::getMillisecondCounter();
    std::fprintf (stderr, "THREAD ALIVE\n");

    // Loading: new notes wait, releases pass (processBlock), and the voices are released below.
    loadState = Loading;

    // The slow part (files, band-limited tables) runs under no lock: saves, parameter changes
    // and rendering go on meanwhile.
    PresetContents contents;
    readPresetBlock (block, contents);
    // A preset file cut short is refused whole; a host's state loads what it holds, as it always
    // has.
    if (contents.valid && contents.cutShort && ! fromHostState)
    {
        contents.valid = false;
        contents.problem = "the file is cut short";
    }
    if (contents.valid)
    {
        loadProgress = loadProgress.load() + 0.3;
        for (int osc = 0; osc < 4 && ! work.stopRequested(); ++osc)
        {
            contents.sources[(size_t) osc] = prepareOscillatorSource (contents.waveNames[(size_t) osc], contents.waves[(size_t) osc]);
            loadProgress = loadProgress.load() + 0.22;
        }
    }

    ValuePositions before {};
    {
        const juce::ScopedLock pl (presetLock);
        before = valuePositions();
        if (contents.valid && ! work.stopRequested())
        {
            applyPresetContents (contents);
            loadProgress = 1.0;
        }
        // Nothing of the old sound goes on playing, and no key or pedal released meanwhile is
        // left held by the arpeggiator or the synthesiser.
        releasePlayingState();
    }

    announceLoadedValues (before, fromHostState);

    std::fprintf (stderr, "THREAD DEAD\n");
    lastLoadProblem = contents.valid ? juce::String() : contents.problem;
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
