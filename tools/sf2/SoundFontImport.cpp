/*
 * Reads a SoundFont 2 file held in memory, finds its sample data and preset tables, and turns one
 * bank:program preset into an instrument built through SF2Writer. Parsing only records where each
 * sub-chunk lies; extract then walks the preset's zones into their instruments' zones and makes
 * one Instance per zone that plays a usable sample. It pairs instances into stereo sources, sorts
 * the sources loudest first, and groups sources that would sound the same. Each group gets a plan
 * that moves whole semitones of tuning into the root key and resamples the rest; sample data is
 * rendered once per group and channel, after a size check on the total. writeInstrument stores the
 * result through a temporary file, and extractToFile chains load, extract and write.
 */
#include "tools/sf2/SoundFontImport.h"
#include "tools/sf2/SincResampler.h"
#include "engine/SafeText.h"
#include "engine/SampleLayers.h"
#include "engine/ZoneVoicing.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace quenrith::sf2
{
namespace
{
// Record sizes of the pdta sub-chunks.
constexpr size_t kPhdr = 38, kBag = 4, kGen = 4, kMod = 10, kInst = 22, kShdr = 46;

// Generator operators.
enum Op : int
{
    // Operator numbers as the generator records store them; kNumOps sizes the Gens arrays, so
    // readZones skips any operator at or above it.
    kStartOffset = 0, kEndOffset = 1, kLoopStartOffset = 2, kLoopEndOffset = 3, kStartCoarse = 4,
    kEndCoarse = 12, kPan = 17, kInstrument = 41, kKeyRange = 43, kVelRange = 44, kLoopStartCoarse = 45,
    kKeynum = 46, kVelocity = 47, kAttenuation = 48, kLoopEndCoarse = 50, kCoarseTune = 51, kFineTune = 52, kSampleId = 53,
    kSampleModes = 54, kScaleTuning = 56, kRootOverride = 58, kNumOps = 61
};

// Sample header type bits.
constexpr int kTypeRight = 2, kTypeLeft = 4, kTypeCompressed = 0x10, kTypeRom = 0x8000;

// Both counts go into extract's size check; the silent loop is appended only when some other
// written sample of the instrument loops, because the loop switch is set for all zones at once.
constexpr int kSilentLoop = 8;        // silent points looped after a sample that does not loop
constexpr int kWriterPadding = 46;    // silent points the writer puts after every sample

// Little-endian readers: u16 puts the first byte low, and s16 reads the same 16 bits as signed, so
// bytes FF FF give 65535 and -1. isId compares exactly the four bytes of a RIFF chunk id.
juce::uint32 u32 (const juce::uint8* p) noexcept { return riff::readU32 (p); }
int u16 (const juce::uint8* p) noexcept { return p[0] | (p[1] << 8); }
int s16 (const juce::uint8* p) noexcept { return (juce::int16) u16 (p); }
bool isId (const juce::uint8* p, const char* id) noexcept { return std::memcmp (p, id, 4) == 0; }

using riff::forEachChunk;
using riff::Span;

// Names are 20-byte fields that need not end in a zero byte; copying them into a zeroed 21-byte
// buffer gives strlen a terminator, so the text stops at the first zero or after 20 bytes.
juce::String fixedName (const juce::uint8* p)
{
    char name[21] = {};
    std::memcpy (name, p, 20);
    return quenrith::textFromBytes (name, std::strlen (name)).trimEnd();
}

// Generator values of one zone; `set` marks the ones the zone gives.
struct Gens
{
    // Indexed by operator number; amounts are stored as read, signed or unsigned depending on the
    // operator.
    std::array<int, kNumOps> value {};
    std::array<bool, kNumOps> set {};
    int modulators = 0; // the zone's own modulators and its global zone's

    int get (int op) const noexcept { return value[(size_t) op]; }
    // put both stores and marks the amount, so apply copies only amounts a zone really gives.
    void put (int op, int v) noexcept
    {
        value[(size_t) op] = v;
        set[(size_t) op] = true;
    }
    // Overlays only the amounts `other` sets and keeps the rest; this is how defaults, then the
    // global zone, then a zone's own generators stack up.
    void apply (const Gens& other) noexcept
    {
        for (int op = 0; op < kNumOps; ++op)
            if (other.set[(size_t) op])
                put (op, other.value[(size_t) op]);
    }
};

// Range amounts pack the low end in the low byte and the high end in the high byte, so the default
// 127 << 8 reads as 0..127.
int lowOf (int range) noexcept { return range & 0xff; }
int highOf (int range) noexcept { return (range >> 8) & 0xff; }

// Zones of one preset or instrument (bags [firstBag, endBag)): each zone with its global zone's
// generators applied first. A first zone without the `terminal` generator is the global zone;
// later zones without it are ignored, as are generators after the terminal one.
std::vector<Gens> readZones (Span bags, Span gens, Span mods, size_t firstBag, size_t endBag, int terminal, const Gens& defaults)
{
    std::vector<Gens> zones;
    Gens global = defaults;
    const size_t numBags = bags.count (kBag), numGens = gens.count (kGen);
    // A bag's generators and modulators end where the next bag's begin, so bag b + 1 must exist;
    // the test keeps every read inside the chunk even if endBag points past it.
    for (size_t b = firstBag; b < endBag && b + 1 < numBags; ++b)
    {
        const size_t g0 = (size_t) u16 (bags.at (b, kBag));
        // The end is clamped to the generator count; if g0 is not below it, the zone reads no
        // generators.
        const size_t g1 = std::min ((size_t) u16 (bags.at (b + 1, kBag)), numGens);
        Gens own;
        // Modulator records of the zone (the last record of the chunk ends the list).
        const size_t m0 = (size_t) u16 (bags.at (b, kBag) + 2), m1 = (size_t) u16 (bags.at (b + 1, kBag) + 2);
        // The modulator chunk ends with a terminal record, which is not counted; an empty chunk
        // gives 0.
        const size_t numMods = mods.count (kMod) > 0 ? mods.count (kMod) - 1 : 0;
        // Both indices are clamped to numMods, and m0 also to m1, so a reversed or out-of-range
        // pair counts 0 instead of wrapping. Example: m0 = 3, m1 = 5, numMods = 4 gives 4 - 3 = 1.
        own.modulators = (int) (std::min (m1, numMods) - std::min (m0, std::min (m1, numMods)));
        bool terminated = false;
        for (size_t g = g0; g < g1 && ! terminated; ++g)
        {
            const auto* r = gens.at (g, kGen);
            const int op = u16 (r);
            // Operators beyond the table are dropped without being recorded.
            if (op >= kNumOps)
                continue;
            // These four amounts are read unsigned: the ranges pack two bytes and the indices may
            // reach 65535; all other amounts are signed 16-bit.
            const bool unsignedAmount = op == kKeyRange || op == kVelRange || op == kSampleId || op == kInstrument;
            own.put (op, unsignedAmount ? u16 (r + 2) : s16 (r + 2));
            // Reaching the terminal generator ends the zone, so later records of the same bag are
            // never read.
            terminated = op == terminal;
        }
        if (! terminated)
        {
            // Only the first bag can be the global zone: its amounts layer onto the defaults, and
            // every later zone then starts from that result.
            if (b == firstBag)
            {
                global.apply (own);
                global.modulators = own.modulators;
            }
            continue;
        }
        // Each returned zone is defaults, then global, then its own amounts, and its modulator
        // count adds the global zone's to its own.
        Gens zone = global;
        zone.apply (own);
        zone.modulators = global.modulators + own.modulators;
        zones.push_back (zone);
    }
    return zones;
}

// One instrument zone as a preset zone plays it.
struct Instance
{
    // Index of the zone's sample header in the shdr chunk.
    int sample = 0;
    int lowKey = 0, highKey = 127, lowVel = 0, highVel = 127;
    // 60 stays when the header's pitch is above 127 and no override is given.
    int rootKey = 60;
    double tuningCents = 0.0;   // coarse and fine tune, and the sample's pitch correction
    int attenuation = 0;        // centibels
    double level = 0.0;         // centibels: the sample's RMS level less the attenuation
    int pan = 0;                // -500 left .. 500 right
    // type holds the sample header's type bits; link is the header index of its stereo partner
    // sample.
    int type = 1, link = 0;
    int rate = 44100;
    int mode = 0;               // sample modes: 1 and 3 loop
    int scaleTuning = 100;      // cents per key
    std::array<int, sfgen::kCount> voicing = sfgen::defaults(); // preset and instrument amounts added
    juce::int64 start = 0, end = 0, loopStart = 0, loopEnd = 0; // points in the smpl chunk
    juce::String name;

    // Only modes 1 and 3 loop, and only when the loop lies inside [start, end] with a positive
    // length; any other zone is played as a one-shot.
    bool loops() const noexcept { return (mode & 1) != 0 && loopStart >= start && loopEnd > loopStart && loopEnd <= end; }
    bool sameRanges (const Instance& o) const noexcept
    {
        return lowKey == o.lowKey && highKey == o.highKey && lowVel == o.lowVel && highVel == o.highVel;
    }
    // Everything that decides the sound the player makes of it (pan and loudness aside).
    auto identity() const
    {
        // Loop points count only for a looping zone, so one-shots with different stored loop
        // points still match. Pitch is folded into one number: root 60 tuned -100 cents and root
        // 61 untuned both give 6100. Scale tuning matters only as being 100 or not.
        return std::make_tuple (sample, start, end, (mode & 1) != 0 ? loopStart : -1, (mode & 1) != 0 ? loopEnd : -1,
                                100.0 * rootKey - tuningCents, rate, scaleTuning == 100);
    }
};

// A mono zone or a stereo pair; loudness is the louder channel's level and decides the output
// order.
struct Source
{
    int left = 0, right = -1; // instance indices; right -1 for a mono zone
    double loudness = 0.0;
};

// How one channel of an instance becomes the written sample.
struct ChannelPlan
{
    double step = 1.0;        // source points per written point (1: copied unchanged)
    bool loops = false;       // loops in the source
    juce::int64 length = 0;   // written points before any silent loop
    juce::int64 loopStart = 0, loopEnd = 0;
    double errorCents = 0.0;  // pitch left off by rounding
};

// Picks the step for one channel. Example: loop of 1000 points, wantedStep 1.003: round (997.009)
// = 997 written points, step 1000 / 997 ≈ 1.003009, errorCents ≈ 0.016.
ChannelPlan planChannel (const Instance& in, double wantedStep)
{
    ChannelPlan p;
    p.loops = in.loops();
    const auto length = (double) (in.end - in.start);
    if (p.loops)
    {
        // The written loop keeps a whole number of points: the step is set to make it so, and
        // the difference goes into the zone's sample rate (left channel) or remains (right).
        const auto loopLength = (double) (in.loopEnd - in.loopStart);
        // At least one written point, so a loop shorter than one step still has a period.
        const double written = std::max (1.0, std::round (loopLength / wantedStep));
        p.step = loopLength / written;
        // Snapping a step that is 1 but for rounding noise sends renderChannel down its plain copy
        // path.
        if (std::abs (p.step - 1.0) < 1.0e-12)
            p.step = 1.0;
        const double loopStart = (double) (in.loopStart - in.start);
        // The written loop starts at the first written point at or after the source loop start;
        // the small epsilon keeps an exact quotient such as 600 / 1.5 = 400 from becoming 401 when
        // division lands a hair above it.
        p.loopStart = p.step == 1.0 ? (juce::int64) loopStart : (juce::int64) std::ceil (loopStart / p.step - 1.0e-9);
        p.loopEnd = p.loopStart + (juce::int64) written;
        p.length = p.loopEnd; // nothing after the loop end is ever played
    }
    else
    {
        // Without a loop the whole region is resampled at the wanted step. Example: 1000 points at
        // step 1.5 give ceil (666.67) = 667 points, and the loop bounds span all of them.
        p.step = std::abs (wantedStep - 1.0) < 1.0e-12 ? 1.0 : wantedStep;
        p.length = (juce::int64) std::ceil (length / p.step - 1.0e-9);
        p.loopStart = 0;
        p.loopEnd = p.length;
    }
    // Without a loop this is 0 unless the step was snapped to 1; with one it is the rounding of
    // the loop length.
    p.errorCents = 1200.0 * std::log2 (p.step / wantedStep);
    return p;
}

// Reads the channel's region of the smpl chunk as floats, copies or resamples it according to the
// plan, then rounds back to 16-bit points.
std::vector<juce::int16> renderChannel (const Instance& in, const ChannelPlan& plan, const Span& smpl)
{
    const auto length = (juce::int64) (in.end - in.start);
    std::vector<float> x ((size_t) length);
    for (juce::int64 i = 0; i < length; ++i)
        x[(size_t) i] = (float) s16 (smpl.data + 2 * (size_t) (in.start + i));

    std::vector<float> y;
    if (plan.step == 1.0)
    {
        // With step 1 the plan's length never exceeds the region (a loop ends at or before the
        // region's end), so the written data is a prefix of it.
        y.assign (x.begin(), x.begin() + plan.length);
    }
    else
    {
        const SincResampler resampler (plan.step);
        if (! plan.loops)
        {
            // The buffer overload treats everything outside the region as silence.
            y = resampler.run (x, 0.0, (int) plan.length);
        }
        else
        {
            // Offsets are relative to the region's start; the period is positive because loops()
            // demands loopEnd > loopStart.
            const juce::int64 ls = in.loopStart - in.start, le = in.loopEnd - in.start, period = le - ls;
            auto wrapped = [&x, ls, period] (juce::int64 m)
            {
                // The double modulo keeps r in [0, period) even for m below the loop start.
                // Example: ls = 100, period = 50, m = 90: -10 % 50 is -10, +50 gives 40, so x[140]
                // is read.
                const auto r = ((m - ls) % period + period) % period;
                return x[(size_t) (ls + r)];
            };
            // Before the loop: the data as played (the loop repeating after its end); the loop
            // itself: the repeating loop on both sides, so its end joins its start.
            const auto attack = resampler.run ([&] (juce::int64 m) { return m < 0 ? 0.0f : (m < le ? x[(size_t) m] : wrapped (m)); },
                                               0.0, (int) plan.loopStart);
            // The loop part starts reading at the written loop start times the step, at or just
            // after the source loop start; near the written loop end the kernel sees the loop's
            // start again, so the two ends join without a click.
            const auto loop = resampler.run (wrapped, (double) plan.loopStart * plan.step, (int) (plan.loopEnd - plan.loopStart));
            // Attack then loop: the total is plan.loopEnd points, the plan's length.
            y = attack;
            y.insert (y.end(), loop.begin(), loop.end());
        }
    }

    std::vector<juce::int16> out (y.size());
    for (size_t i = 0; i < y.size(); ++i)
        out[i] = (juce::int16) juce::jlimit (-32768.0f, 32767.0f, std::round (y[i]));
    return out;
}
} // namespace

//==============================================================================
bool SoundFontFile::load (const juce::File& file, juce::String& error)
{
    // Each failure leaves a message in `error` and returns false; parse's messages start with a
    // verb, so the file name is put in front of them.
    if (! file.existsAsFile())
    {
        error = "cannot open " + file.getFullPathName() + ": no such file";
        return false;
    }
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }
    // The loaded data replaces any earlier file before it is parsed.
    bytes = std::move (data);
    if (! parse (error))
    {
        error = file.getFileName() + " " + error;
        return false;
    }
    return true;
}

// Copies the given bytes and parses them; errors get no file name in front.
bool SoundFontFile::loadFromMemory (const void* data, size_t numBytes, juce::String& error)
{
    bytes = juce::MemoryBlock (data, numBytes);
    return parse (error);
}

bool SoundFontFile::parse (juce::String& error)
{
    // Every span is reset first, so no table of an earlier file survives a new parse.
    smpl = phdr = pbag = pmod = pgen = inst = ibag = imod = igen = shdr = {};
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const size_t size = bytes.getSize();
    // A SoundFont 2 file starts with "RIFF", a 32-bit size and the form type "sfbk": 12 bytes at
    // least.
    if (size < 12 || ! isId (data, "RIFF") || ! isId (data + 8, "sfbk"))
    {
        error = "is not a SoundFont 2 file";
        return false;
    }

    // The declared size is clamped to what is really there, at least 4 for the form type. Example:
    // 1000 bytes loaded with a declared 5000 reads 992.
    const size_t riffSize = juce::jlimit ((size_t) 4, size - 8, (size_t) u32 (data + 4));
    // Top-level chunks follow the form type at offset 12; only LIST chunks are looked into.
    forEachChunk (Span { data + 12, riffSize - 4 }, [&] (const juce::uint8* id, Span body)
    {
        if (! isId (id, "LIST") || body.size < 4)
            return;
        // A LIST body starts with its 4-byte list type, which tells sample data from preset
        // tables.
        const bool samples = isId (body.data, "sdta"), presets = isId (body.data, "pdta");
        forEachChunk (Span { body.data + 4, body.size - 4 }, [&] (const juce::uint8* sub, Span b)
        {
            // If a chunk id appears more than once, the last one found is kept.
            if (samples && isId (sub, "smpl"))
                smpl = b;
            if (! presets)
                return;
            const std::pair<const char*, Span*> known[] = { { "phdr", &phdr }, { "pbag", &pbag }, { "pmod", &pmod }, { "pgen", &pgen },
                                                            { "inst", &inst }, { "ibag", &ibag }, { "imod", &imod }, { "igen", &igen },
                                                            { "shdr", &shdr } };
            for (const auto& [name, span] : known)
                if (isId (sub, name))
                    *span = b;
        });
    });

    // The modulator chunks pmod and imod are not among the required ones.
    if (phdr.data == nullptr || pbag.data == nullptr || pgen.data == nullptr || inst.data == nullptr
        || ibag.data == nullptr || igen.data == nullptr || shdr.data == nullptr || smpl.data == nullptr)
    {
        error = "is not a complete SoundFont 2 file (its sample data or preset tables are missing)";
        return false;
    }
    // The last preset header is the terminal record, so one real preset needs two records.
    if (phdr.count (kPhdr) < 2)
    {
        error = "holds no presets";
        return false;
    }
    return true;
}

// Lists presets in bank, program order; the terminal record is skipped, and presets outside
// kMaxBank or kMaxProgram are only counted into leftOut. The stable sort keeps duplicates in file
// order.
std::vector<PresetInfo> SoundFontFile::presets (int* leftOut) const
{
    std::vector<PresetInfo> list;
    int others = 0;
    for (size_t i = 0; i + 1 < phdr.count (kPhdr); ++i)
    {
        const auto* r = phdr.at (i, kPhdr);
        // Program at offset 20 and bank at 22, right after the 20-byte name.
        const int bank = u16 (r + 22), program = u16 (r + 20);
        if (bank > kMaxBank || program > kMaxProgram)
            ++others;
        else
            list.push_back ({ bank, program, fixedName (r) });
    }
    if (leftOut != nullptr)
        *leftOut = others;
    std::stable_sort (list.begin(), list.end(), [] (const PresetInfo& a, const PresetInfo& b)
                      { return std::make_pair (a.bank, a.program) < std::make_pair (b.bank, b.program); });
    return list;
}

//==============================================================================
ExtractResult SoundFontFile::extract (int bank, int program, SF2Writer& out, int64_t maxPoints, bool summaryOnly) const
{
    ExtractResult result;
    auto& report = result.report;
    const juce::String presetText = juce::String (bank) + ":" + juce::String (program);

    // The record count stands for "not found".
    size_t presetIndex = phdr.count (kPhdr);
    // The first header with the bank and program wins when a file repeats one.
    for (size_t i = 0; i + 1 < phdr.count (kPhdr); ++i)
        if (u16 (phdr.at (i, kPhdr) + 20) == program && u16 (phdr.at (i, kPhdr) + 22) == bank)
        {
            presetIndex = i;
            break;
        }
    // Presets outside the limits are refused even if found, matching what presets() lists.
    if (presetIndex >= phdr.count (kPhdr) || bank < 0 || bank > kMaxBank || program < 0 || program > kMaxProgram)
    {
        result.error = "has no preset " + presetText + " (bank:program; the list command shows them)";
        return result;
    }
    report.presetName = fixedName (phdr.at (presetIndex, kPhdr));

    // Every preset zone x instrument zone that plays a sample.
    Gens presetDefaults;
    // Full key and velocity ranges by default; instruments add scale tuning 100 and -1 for root
    // override, fixed key and fixed velocity, meaning "not given".
    presetDefaults.put (kKeyRange, 127 << 8);
    presetDefaults.put (kVelRange, 127 << 8);
    Gens instrumentDefaults = presetDefaults;
    instrumentDefaults.put (kScaleTuning, 100);
    instrumentDefaults.put (kRootOverride, -1);
    instrumentDefaults.put (kKeynum, -1);
    instrumentDefaults.put (kVelocity, -1);

    // smpl holds 16-bit points, so its byte size halves.
    const size_t numPoints = smpl.size / 2;
    const size_t numSamples = shdr.count (kShdr) > 0 ? shdr.count (kShdr) - 1 : 0; // the last is "EOS"
    const size_t numInstruments = inst.count (kInst) > 0 ? inst.count (kInst) - 1 : 0; // the last is "EOI"
    std::vector<Instance> instances;
    bool fixedKey = false, fixedVelocity = false, romSamples = false;
    int modulators = 0; // the preset's and its instruments' own, besides the default ones
    // Keyed by (start, end), so zones that share a region compute its power once.
    std::map<std::pair<juce::int64, juce::int64>, double> powers; // mean square of each sample region

    // The preset's bags run from its header's bag index at offset 24 to the next header's; the
    // next exists because presetIndex is below the terminal record.
    const auto presetZones = readZones (pbag, pgen, pmod, (size_t) u16 (phdr.at (presetIndex, kPhdr) + 24),
                                        (size_t) u16 (phdr.at (presetIndex + 1, kPhdr) + 24), kInstrument, presetDefaults);
    // Each instrument's zones are read once however many preset zones use it.
    std::map<size_t, std::vector<Gens>> instrumentZones;
    size_t examined = 0;
    for (const auto& pz : presetZones)
    {
        // readZones returns only preset zones that name an instrument, since the instrument
        // generator is their terminal one.
        const auto instrument = (size_t) pz.get (kInstrument);
        if (instrument >= numInstruments)
            continue;
        auto cached = instrumentZones.find (instrument);
        // The instrument's bags run from offset 20 of its record to the next record's; that one
        // exists because instrument is below numInstruments.
        if (cached == instrumentZones.end())
            cached = instrumentZones.emplace (instrument, readZones (ibag, igen, imod, (size_t) u16 (inst.at (instrument, kInst) + 20),
                                                                    (size_t) u16 (inst.at (instrument + 1, kInst) + 20),
                                                                    kSampleId, instrumentDefaults)).first;
        for (const auto& z : cached->second)
        {
            // Counts every instrument zone looked at, skipped ones too, so a preset whose zones
            // yield nothing still stops after 16 times kMaxZones.
            if (++examined > (size_t) kMaxZones * 16)
            {
                result.error = "preset " + presetText + " has more than " + juce::String (kMaxZones) + " zones";
                return result;
            }
            const auto sample = (size_t) z.get (kSampleId);
            if (sample >= numSamples)
                continue;
            const auto* h = shdr.at (sample, kShdr);
            Instance in;
            in.sample = (int) sample;
            // Sample type at offset 44 and link at 42 of the 46-byte header.
            in.type = u16 (h + 44);
            in.link = u16 (h + 42);
            in.name = fixedName (h);
            // A compressed sample fails the whole extract; ROM samples are only skipped and
            // reported.
            if ((in.type & kTypeCompressed) != 0)
            {
                result.error = "uses compressed samples (a SoundFont 3 file), which cannot be imported";
                return result;
            }
            if ((in.type & kTypeRom) != 0)
            {
                romSamples = true;
                continue;
            }

            // Each range is the overlap of instrument and preset ranges; velocity starts at 1 at
            // least. Example: instrument keys 0..60, preset keys 48..127 give 48..60; no overlap
            // skips the zone.
            in.lowKey = std::max (lowOf (z.get (kKeyRange)), lowOf (pz.get (kKeyRange)));
            in.highKey = std::min ({ highOf (z.get (kKeyRange)), highOf (pz.get (kKeyRange)), 127 });
            in.lowVel = std::max ({ lowOf (z.get (kVelRange)), lowOf (pz.get (kVelRange)), 1 });
            in.highVel = std::min ({ highOf (z.get (kVelRange)), highOf (pz.get (kVelRange)), 127 });
            if (in.lowKey > in.highKey || in.lowVel > in.highVel)
                continue;

            const int original = h[40] <= 127 ? h[40] : 60; // 255: unpitched
            const int overridden = z.get (kRootOverride);
            // A root override in 0..127 wins; the default -1 keeps the header's pitch.
            in.rootKey = overridden >= 0 && overridden <= 127 ? overridden : original;
            // Coarse tunes add 100 cents per semitone to the fine tunes of both levels, plus the
            // header's signed pitch correction at byte 41. Example: coarse 1, fine -20, correction
            // 5 give 85 cents.
            in.tuningCents = 100.0 * (z.get (kCoarseTune) + pz.get (kCoarseTune)) + z.get (kFineTune) + pz.get (kFineTune)
                             + (juce::int8) h[41];
            in.attenuation = z.get (kAttenuation) + pz.get (kAttenuation);
            in.pan = juce::jlimit (-500, 500, z.get (kPan) + pz.get (kPan));
            // Only the low two bits of the sample modes count.
            in.mode = z.get (kSampleModes) & 3;
            const auto rate = u32 (h + 36);
            // A rate of 0 or above 1000000 falls back to 44100.
            in.rate = rate > 0 && rate <= 1000000 ? (int) rate : 44100;
            // What the zone sets besides its sample: the instrument's amount (or the default)
            // plus the preset's, which offsets it.
            for (int op = 0; op < sfgen::kCount; ++op)
                if (sfgen::carried (op))
                    in.voicing[(size_t) op] = (z.set[(size_t) op] ? z.get (op) : in.voicing[(size_t) op])
                                              + (op != sfgen::kExclusiveClass && pz.set[(size_t) op] ? pz.get (op) : 0);
            // Scale tuning is clamped to 0..1200 cents per key and written back, so the zone
            // carries the clamped amount.
            in.scaleTuning = juce::jlimit (0, 1200, in.voicing[sfgen::kScaleTuning]);
            in.voicing[sfgen::kScaleTuning] = in.scaleTuning;
            // Fixed key and velocity are not followed; they only lead to a note in the report.
            fixedKey |= z.get (kKeynum) >= 0;
            fixedVelocity |= z.get (kVelocity) >= 0;
            for (auto* bag : { &pz, &z })
                modulators += bag->modulators;

            // A header address plus the fine offset plus 32768 per coarse step, clamped to the
            // smpl data. Example: base 1000, fine -10, coarse 1 give 33758.
            auto address = [&] (juce::uint32 base, int fine, int coarse)
            {
                return juce::jlimit ((juce::int64) 0, (juce::int64) numPoints,
                                     (juce::int64) base + z.get (fine) + 32768 * (juce::int64) z.get (coarse));
            };
            in.start = address (u32 (h + 20), kStartOffset, kStartCoarse);
            in.end = std::max (in.start, address (u32 (h + 24), kEndOffset, kEndCoarse));
            in.loopStart = address (u32 (h + 28), kLoopStartOffset, kLoopStartCoarse);
            in.loopEnd = address (u32 (h + 32), kLoopEndOffset, kLoopEndCoarse);
            // Regions of fewer than 2 points, or more than INT32_MAX / 2, are skipped.
            if (in.end - in.start < 2 || in.end - in.start > INT32_MAX / 2)
                continue;

            auto power = powers.find ({ in.start, in.end });
            if (power == powers.end())
            {
                double sum = 0.0;
                for (auto p = in.start; p < in.end; ++p)
                {
                    const double v = s16 (smpl.data + 2 * (size_t) p) / 32768.0;
                    sum += v * v;
                }
                power = powers.emplace (std::make_pair (in.start, in.end), sum / (double) (in.end - in.start)).first;
            }
            // 100 * log10 of the mean square is the RMS level in centibels; the 1e-12 keeps
            // silence finite at -1200 before the attenuation is taken off.
            in.level = 100.0 * std::log10 (power->second + 1.0e-12) - in.attenuation;

            // The limit is checked before the push, so at most kMaxZones instances are kept.
            if ((int) instances.size() >= kMaxZones)
            {
                result.error = "preset " + presetText + " has more than " + juce::String (kMaxZones) + " zones";
                return result;
            }
            instances.push_back (in);
        }
    }
    report.sourceZones = (int) instances.size();
    if (instances.empty())
    {
        result.error = "preset " + presetText + " (" + report.presetName + ") plays no samples";
        return result;
    }

    // Stereo pairs: first through the sample link, then two zones of the same ranges, one panned
    // left and one panned right.
    std::vector<int> partner (instances.size(), -1);
    // Pan decides the side; a centred zone falls back to its type bits.
    auto leftish = [] (const Instance& i) { return i.pan < 0 || (i.pan == 0 && (i.type & kTypeLeft) != 0); };
    auto rightish = [] (const Instance& i) { return i.pan > 0 || (i.pan == 0 && (i.type & kTypeRight) != 0); };
    // First pass: a left-type zone joins the right-type zone of its linked sample with the same
    // ranges; each zone joins at most one partner.
    for (size_t a = 0; a < instances.size(); ++a)
    {
        const auto& l = instances[a];
        if (partner[a] >= 0 || (l.type & kTypeLeft) == 0)
            continue;
        for (size_t b = 0; b < instances.size(); ++b)
            if (b != a && partner[b] < 0 && instances[b].sample == l.link && (instances[b].type & kTypeRight) != 0
                && instances[b].sameRanges (l))
            {
                partner[a] = (int) b;
                partner[b] = (int) a;
                ++report.stereoByLink;
                break;
            }
    }
    // Second pass: a remaining left-leaning zone joins a right-leaning one with the same ranges,
    // preferring one whose sample has the same root key and length; the search stops at the first
    // such match.
    for (size_t a = 0; a < instances.size(); ++a)
    {
        const auto& l = instances[a];
        if (partner[a] >= 0 || ! leftish (l))
            continue;
        // The first such zone, or rather the first whose sample has the same root key and length.
        int first = -1, alike = -1;
        for (size_t b = 0; b < instances.size() && alike < 0; ++b)
        {
            const auto& r = instances[b];
            if (b == a || partner[b] >= 0 || ! rightish (r) || ! r.sameRanges (l))
                continue;
            if (first < 0)
                first = (int) b;
            if (r.rootKey == l.rootKey && r.end - r.start == l.end - l.start)
                alike = (int) b;
        }
        const int best = alike >= 0 ? alike : first;
        if (best >= 0)
        {
            partner[a] = best;
            partner[(size_t) best] = (int) a;
            ++report.stereoByPan;
        }
    }

    // Sources (mono zones and pairs), loudest first (the player sounds one per note, so where
    // zones are layered it sounds the loudest); sources that sound the same form a group.
    std::vector<Source> sources;
    for (size_t a = 0; a < instances.size(); ++a)
    {
        // A pair becomes one source, at the earlier of its two indices.
        if (partner[a] >= 0 && (int) a > partner[a])
            continue; // joined to its earlier partner
        Source s;
        s.left = (int) a;
        if (partner[a] >= 0)
        {
            // The sides are swapped when only the partner leans left, so s.left is the
            // left-leaning side when just one of them does.
            const bool swapped = leftish (instances[(size_t) partner[a]]) && ! leftish (instances[a]);
            s.left = swapped ? partner[a] : (int) a;
            s.right = swapped ? (int) a : partner[a];
        }
        // A mono source's loudness is its one level; -1e9 never wins the max.
        s.loudness = std::max (instances[(size_t) s.left].level,
                               s.right >= 0 ? instances[(size_t) s.right].level : -1.0e9);
        sources.push_back (s);
    }
    // The stable sort keeps zone order among sources of equal loudness.
    std::stable_sort (sources.begin(), sources.end(), [] (const Source& a, const Source& b) { return a.loudness > b.loudness; });

    // Every source is a zone of its own, with its own ranges and voicing; sources that sound
    // the same (a group) share one plan for their sample data.
    std::map<std::tuple<decltype (instances[0].identity()), bool, decltype (instances[0].identity())>, int> groupOf;
    // The first and so loudest source of each group; its instances supply the group's sample data
    // and tuning.
    std::vector<int> groupSource; // a representative source per group
    // The group of each source, in the sorted order of sources.
    std::vector<int> sourceGroup;
    // Indexed key * 128 + velocity.
    std::vector<int> layersAt (128 * 128, 0); // zones sounding per key and velocity
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const auto& s = sources[i];
        const auto& l = instances[(size_t) s.left];
        // A mono key repeats the left identity in its third place so every key has the same type;
        // the stereo flag keeps a mono source apart from a pair of two alike channels.
        const auto key = std::make_tuple (l.identity(), s.right >= 0,
                                          s.right >= 0 ? instances[(size_t) s.right].identity() : l.identity());
        auto it = groupOf.find (key);
        if (it == groupOf.end())
        {
            it = groupOf.emplace (key, (int) groupSource.size()).first;
            groupSource.push_back ((int) i);
        }
        sourceGroup.push_back (it->second);
        // Each source counts once in every key and velocity cell of its own ranges.
        for (int k = l.lowKey; k <= l.highKey; ++k)
            for (int v = l.lowVel; v <= l.highVel; ++v)
                ++layersAt[(size_t) (k * 128 + v)];
    }
    // Velocity 0 is left out, since every range starts at 1 at least; filledCells counts cells no
    // zone covers.
    for (int k = 0; k < 128; ++k)
        for (int v = 1; v < 128; ++v)
        {
            const int n = layersAt[(size_t) (k * 128 + v)];
            report.filledCells += n == 0 ? 1 : 0;
            report.cutLayerCells += n > SampleLayers::kMaxLayers ? 1 : 0;
            report.layers = std::max (report.layers, n);
        }

    // What the zones use besides their samples, by kind.
    {
        const auto defaults = sfgen::defaults();
        // True when any instance differs from the defaults in any operator of the kind.
        auto any = [&] (const std::vector<int>& ops)
        {
            for (const auto& in : instances)
                for (int op : ops)
                    if (in.voicing[(size_t) op] != defaults[(size_t) op])
                        return true;
            return false;
        };
        using namespace sfgen;
        const std::pair<const char*, std::vector<int>> kinds[] = {
            { "volume envelope", { kDelayVolEnv, kAttackVolEnv, kHoldVolEnv, kDecayVolEnv, kSustainVolEnv, kReleaseVolEnv, kKeyToVolEnvHold, kKeyToVolEnvDecay } },
            { "attenuation", { kAttenuation } },
            { "pan", { kPan } },
            { "filter", { kFilterFc, kFilterQ } },
            { "modulation envelope", { kModEnvToPitch, kModEnvToFilterFc } },
            { "modulation LFO", { kModLfoToPitch, kModLfoToFilterFc, kModLfoToVolume } },
            { "vibrato LFO", { kVibLfoToPitch } },
            { "scale tuning", { kScaleTuning } },
            { "exclusive class", { kExclusiveClass } },
        };
        // Each kind's name is added once, however many zones use it.
        for (const auto& [name, ops] : kinds)
            if (any (ops))
                report.uses.add (name);
    }

    if (report.cutLayerCells > 0)
        report.notes.add ("some notes sound more than " + juce::String (SampleLayers::kMaxLayers)
                          + " zones; the player sounds the loudest " + juce::String (SampleLayers::kMaxLayers));
    if (modulators > 0)
        report.notes.add (juce::String (modulators) + " modulator(s) of the SoundFont's own (besides the default velocity "
                          + "ones) are not carried; the instrument plays as if they were not there");
    if (fixedVelocity)
        report.notes.add ("a zone plays a fixed velocity whatever velocity is played; the instrument follows the velocity played");
    if (fixedKey)
        report.notes.add ("a zone plays a fixed key whatever key is pressed; the instrument follows the key pressed");
    if (romSamples)
        report.notes.add ("zones that play samples from a sound card's ROM were left out");
    // A summary stops here, before any planning or rendering, with ok set.
    if (summaryOnly)
    {
        result.ok = true;
        return result;
    }

    // Per group: the root key and sample rate of its zone, and how each channel is written.
    struct GroupPlan
    {
        int rootKey = 60, rate = 44100;
        ChannelPlan channel[2];
        bool stereo = false;
    };
    std::map<int, GroupPlan> plans;
    bool anyLoop = false;
    // A step outside these bounds (a crafted tuning can make it 0 or infinite) would give no
    // sample, or one of an absurd or non-finite length, loop or rate. Within them every length
    // stays far inside 64 bits and the written rate inside 32 bits; the size check below then
    // decides.
    auto resamplable = [] (double step)
    {
        // The largest step allowed is 2 to the kMaxResampleOctaves; the smallest is its inverse.
        constexpr double most = (double) (1 << kMaxResampleOctaves);
        return std::isfinite (step) && step >= 1.0 / most && step <= most;
    };
    // Sets the error and returns a copy of the result for the caller to return at once.
    auto refuseTuning = [&] (const Instance& in)
    {
        result.error = "preset " + presetText + " (" + report.presetName + "): the zone of sample \"" + in.name + "\" (keys "
                       + juce::String (in.lowKey) + "-" + juce::String (in.highKey) + ") is tuned so far from its root key that "
                       + "its sample would have to be resampled by more than " + juce::String (kMaxResampleOctaves) + " octaves";
        return result;
    };
    // Groups are planned in source order, each on its first appearance.
    for (const int group : sourceGroup)
    {
        if (plans.count (group) != 0)
            continue;
        const auto& s = sources[(size_t) groupSource[(size_t) group]];
        const auto& l = instances[(size_t) s.left];
        GroupPlan g;
        // Whole semitones of the tuning move the root key; the cents are resampled. Where a key
        // is not a semitone, all of it is resampled.
        const int semitones = l.scaleTuning == 100 ? (int) std::lround (l.tuningCents / 100.0) : 0;
        // Semitones that the clamp to 0..127 removes fall into the step, which uses the clamped
        // root.
        g.rootKey = juce::jlimit (0, 127, l.rootKey - semitones);
        const double wantedLeft = std::pow (2.0, (100.0 * (g.rootKey - l.rootKey) + l.tuningCents) / 1200.0);
        if (! resamplable (wantedLeft))
            return refuseTuning (l);
        g.channel[0] = planChannel (l, wantedLeft);
        // The rate absorbs what the step leaves off: rate * wanted / step. Example: 44100 * 1.003
        // / 1.003009 ≈ 44099.6 rounds to 44100.
        g.rate = std::max (1, (int) std::lround (l.rate * wantedLeft / g.channel[0].step));
        // The left channel's error is then only the rounding of the rate: here 1200 * log2 (44100
        // / 44099.6) ≈ 0.016 cents.
        g.channel[0].errorCents = 1200.0 * std::log2 (g.rate / (l.rate * wantedLeft / g.channel[0].step));
        if (s.right >= 0)
        {
            const auto& r = instances[(size_t) s.right];
            // The right channel plays at the group's rate and root key, so its step also scales
            // its own rate to that rate; its loop rounding stays as error.
            const double wantedRight = (double) r.rate / g.rate
                                       * std::pow (2.0, (100.0 * (g.rootKey - r.rootKey) + r.tuningCents) / 1200.0);
            if (! resamplable (wantedRight))
                return refuseTuning (r);
            g.channel[1] = planChannel (r, wantedRight);
            g.stereo = true;
        }
        // anyLoop covers every planned channel; the worst error is reported in cents.
        for (int c = 0; c < (g.stereo ? 2 : 1); ++c)
        {
            anyLoop |= g.channel[c].loops;
            report.worstPitchErrorCents = std::max (report.worstPitchErrorCents, std::abs (g.channel[c].errorCents));
        }
        plans[group] = g;
    }

    // Size check before any sample data is made.
    int64_t points = 0;
    // Samples are added per source zone, not per group, so each source counts its channels with
    // the writer's padding and any silent loop.
    for (const int group : sourceGroup)
    {
        const auto& g = plans[group];
        for (int c = 0; c < (g.stereo ? 2 : 1); ++c)
            points += g.channel[c].length + kWriterPadding + (anyLoop && ! g.channel[c].loops ? kSilentLoop : 0);
    }
    if (points > maxPoints)
    {
        result.error = "preset " + presetText + " (" + report.presetName + ") needs " + juce::String (points)
                       + " sample points, more than the " + juce::String (maxPoints) + " an instrument file can hold";
        return result;
    }
    report.samplePoints = points;

    // The written data, once per group and channel.
    struct Written
    {
        std::vector<juce::int16> points;
        int loopStart = 0, loopEnd = 0;
    };
    // Rendered data is cached per group and channel, so zones of one group render their samples
    // once.
    std::map<std::pair<int, int>, Written> written;
    auto channelData = [&] (int group, int channel) -> const Written&
    {
        auto it = written.find ({ group, channel });
        if (it != written.end())
            return it->second;
        const auto& s = sources[(size_t) groupSource[(size_t) group]];
        const auto& in = instances[(size_t) (channel == 0 ? s.left : s.right)];
        const auto& plan = plans[group].channel[channel];
        Written w;
        w.points = renderChannel (in, plan, smpl);
        w.loopStart = (int) plan.loopStart; // within the size limit checked above
        w.loopEnd = (int) plan.loopEnd;
        // Every zone loops when any channel loops, so a channel that does not loop ends in a
        // silent loop.
        if (anyLoop && ! plan.loops)
        {
            // The loop switch is the instrument's: a sample that should not loop ends in a
            // silent loop.
            w.loopStart = (int) w.points.size();
            w.points.resize (w.points.size() + kSilentLoop, 0);
            w.loopEnd = (int) w.points.size();
        }
        // Counts each rendered channel whose step is not 1, once thanks to the cache.
        report.retunedSamples += plan.step != 1.0 ? 1 : 0;
        return written.emplace (std::make_pair (group, channel), std::move (w)).first->second;
    };

    out.instrumentName = report.presetName.isNotEmpty() ? report.presetName : juce::String ("Instrument");
    out.zi2Version = 2;
    // One zone per source in loudest-first order: samples come from the group's representative,
    // ranges and voicing from the source's own left instance.
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const int group = sourceGroup[i];
        const auto& g = plans[group];
        const auto& s = sources[(size_t) groupSource[(size_t) group]];
        const auto& own = instances[(size_t) sources[i].left];
        SF2Writer::Zone zone;
        for (int c = 0; c < (g.stereo ? 2 : 1); ++c)
        {
            const auto& w = channelData (group, c);
            SF2Writer::Sample sample;
            // A copy: the cached points may serve later zones of the same group.
            sample.points = w.points;
            sample.sampleRate = g.rate;
            sample.rootKey = g.rootKey;
            sample.loopStart = w.loopStart;
            sample.loopEnd = w.loopEnd;
            sample.name = instances[(size_t) (c == 0 ? s.left : s.right)].name;
            // addSample's index links the sample to the zone's left or right channel.
            const int index = out.addSample (std::move (sample));
            (c == 0 ? zone.left : zone.right) = index;
        }
        zone.lowKey = own.lowKey;
        zone.highKey = own.highKey;
        zone.lowVelocity = own.lowVel <= 1 ? 0 : own.lowVel; // velocity 0 plays as 1
        zone.highVelocity = own.highVel;
        zone.sampleModes = anyLoop ? 1 : 0;
        // The voicing, where it differs from the defaults; a pair's sides are its channels.
        const auto defaults = sfgen::defaults();
        // Only carried amounts that differ from the defaults are written, clamped to 16 bits; a
        // pair drops pan, since its two channels already are its sides.
        for (int op = 0; op < sfgen::kCount; ++op)
            if (sfgen::carried (op) && own.voicing[(size_t) op] != defaults[(size_t) op] && ! (op == sfgen::kPan && g.stereo))
                zone.generators.push_back ({ op, juce::jlimit (-32768, 32767, own.voicing[(size_t) op]) });
        out.zones.push_back (zone);
    }
    report.outputZones = (int) out.zones.size();

    result.ok = true;
    return result;
}

//==============================================================================
bool writeInstrument (const SF2Writer& instrument, const juce::File& target, juce::String& error)
{
    // Writes into a temporary file beside the target; the target is replaced only after the whole
    // file was written and flushed without error.
    if (! target.getParentDirectory().isDirectory())
    {
        error = "cannot write " + target.getFullPathName() + ": no such folder";
        return false;
    }
    const auto data = instrument.write (true);
    juce::TemporaryFile temp (target);
    {
        juce::FileOutputStream stream (temp.getFile());
        if (! stream.openedOk() || ! stream.write (data.getData(), data.getSize()))
        {
            error = "cannot write " + target.getFullPathName();
            return false;
        }
        // Flushing and then checking the status catches errors the write call itself did not
        // report.
        stream.flush();
        if (stream.getStatus().failed())
        {
            error = "cannot write " + target.getFullPathName() + ": " + stream.getStatus().getErrorMessage();
            return false;
        }
    }
    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + target.getFullPathName();
        return false;
    }
    return true;
}

// Loads the file, extracts the preset with the default limits and writes it to the target; errors
// from extract get the file name in front, which load has already done for its own.
ExtractResult extractToFile (const juce::File& sf2, int bank, int program, const juce::File& target)
{
    ExtractResult result;
    SoundFontFile file;
    if (! file.load (sf2, result.error))
        return result;
    SF2Writer writer;
    // The extract result replaces the empty one, report included.
    result = file.extract (bank, program, writer);
    if (! result.ok)
    {
        result.error = sf2.getFileName() + " " + result.error;
        return result;
    }
    // A failed write turns ok off but keeps the report.
    if (! writeInstrument (writer, target, result.error))
        result.ok = false;
    return result;
}
} // namespace quenrith::sf2
