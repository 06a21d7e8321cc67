/*
 * Reads a SoundFont 2 file into memory, walks its RIFF tree to find the sample data and the
 * preset, instrument and sample header tables, and finds the preset header that matches the
 * requested bank and preset. It expands that preset's zones into the instrument zones they
 * reference. Each instrument zone that survives becomes a Pending record with its key and velocity
 * ranges intersected with the preset zone's, a clamped sample window and loop points. A second
 * pass writes each referenced SoundFont sample once into the SF2Writer and joins linked left/right
 * samples with matching ranges into one stereo zone. Failures are reported in ExtractResult.error,
 * not thrown.
 */
#include "tools/bench/SoundFontExtract.h"

#include <cstring>
#include <map>

namespace quenrith::bench
{
namespace
{
// Record sizes of the pdta sub-chunks.
constexpr size_t kPhdr = 38, kBag = 4, kGen = 4, kInst = 22, kShdr = 46;

// Generator operators that matter for a sample zone.
enum Op : int
{
    // The values are SoundFont 2 generator operator numbers; kNumOps sizes the Gens array, and
    // operators at or above it are skipped when reading.
    kStartOffset = 0, kEndOffset = 1, kLoopStartOffset = 2, kLoopEndOffset = 3, kStartCoarse = 4,
    kEndCoarse = 12, kInstrument = 41, kKeyRange = 43, kVelRange = 44, kLoopStartCoarse = 45,
    kLoopEndCoarse = 50, kSampleId = 53, kSampleModes = 54, kRootOverride = 58, kNumOps = 61
};

// SoundFont sampleType values for the right and left halves of a linked stereo pair.
constexpr int kTypeRight = 2, kTypeLeft = 4;

juce::uint32 u32 (const juce::uint8* p) noexcept
{
    // Little-endian, as every RIFF field is; e.g. bytes 01 02 00 00 give 0x0201 = 513.
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}
int u16 (const juce::uint8* p) noexcept { return p[0] | (p[1] << 8); }
// Reads the same two bytes as a signed 16-bit value, so 0xFFFF gives -1.
int s16 (const juce::uint8* p) noexcept { return (juce::int16) u16 (p); }

// A non-owning view into the loaded file; count() rounds down, so a trailing partial record is
// ignored.
struct Span
{
    const juce::uint8* data = nullptr;
    size_t size = 0;
    size_t count (size_t record) const noexcept { return size / record; }
    const juce::uint8* at (size_t i, size_t record) const noexcept { return data + i * record; }
};

// Calls fn with each chunk's 4-byte id and its body. A declared size that runs past the span is
// cut to what remains, and an odd size skips one pad byte so the next header starts at an even
// offset. The walk stops when fewer than 8 header bytes are left.
template <typename Fn>
void forEachChunk (Span span, Fn&& fn)
{
    size_t pos = 0;
    while (span.size >= 8 && pos <= span.size - 8)
    {
        const auto* h = span.data + pos;
        const size_t size = juce::jmin ((size_t) u32 (h + 4), span.size - pos - 8);
        fn (h, Span { h + 8, size });
        pos += 8 + size + (size & 1);
    }
}

// Generator values of one zone; -1 marks an operator that is not given.
struct Gens
{
    // An absent operator holds the int minimum, which no 16-bit generator value can equal, so
    // has() can tell a given value from an unset one.
    std::array<int, kNumOps> v;
    Gens() { v.fill (std::numeric_limits<int>::min()); }
    bool has (int op) const noexcept { return v[(size_t) op] != std::numeric_limits<int>::min(); }
    int get (int op, int fallback) const noexcept { return has (op) ? v[(size_t) op] : fallback; }
};

// Zones of an index range of bags: the first zone without `terminal` is global.
std::vector<Gens> readZones (Span bags, Span gens, size_t firstBag, size_t endBag, int terminal)
{
    std::vector<Gens> zones;
    Gens global;
    bool haveGlobal = false;
    // Bag b's generators run from its own index up to bag b+1's index, so the loop also stops
    // before the last bag record. Each zone starts as a copy of the global zone when there is one,
    // and its own generators then overwrite that copy.
    for (size_t b = firstBag; b < endBag && b + 1 < bags.count (kBag); ++b)
    {
        const size_t g0 = (size_t) u16 (bags.at (b, kBag));
        const size_t g1 = (size_t) u16 (bags.at (b + 1, kBag));
        Gens z = haveGlobal ? global : Gens();
        Gens own;
        for (size_t g = g0; g < g1 && g < gens.count (kGen); ++g)
        {
            const auto* r = gens.at (g, kGen);
            const int op = u16 (r);
            if (op < 0 || op >= kNumOps)
                continue;
            // Key and velocity ranges stay packed as low byte | high byte << 8; sample and
            // instrument indices are read unsigned; every other amount is read as signed 16-bit.
            const int value = (op == kKeyRange || op == kVelRange) ? (r[2] | (r[3] << 8))
                              : (op == kSampleId || op == kInstrument) ? u16 (r + 2) : s16 (r + 2);
            z.v[(size_t) op] = value;
            own.v[(size_t) op] = value;
        }
        // A zone without the terminal operator (instrument for preset zones, sampleID for
        // instrument zones) becomes the global zone only when it is the first bag; any other such
        // zone is dropped.
        if (! own.has (terminal))
        {
            if (b == firstBag)
            {
                global = own;
                haveGlobal = true;
            }
            continue;
        }
        zones.push_back (z);
    }
    return zones;
}

// Unpacks a packed range: 127 << 8 gives low 0 and high 127, the full range used as the default.
int lowOf (int range) noexcept { return range & 0xff; }
int highOf (int range) noexcept { return (range >> 8) & 0xff; }
} // namespace

ExtractResult extractPreset (const juce::File& sf2, int bank, int preset, SF2Writer& out)
{
    ExtractResult result;
    juce::MemoryBlock file;
    // Fewer than 12 bytes cannot hold the RIFF header and the form type.
    if (! sf2.loadFileAsData (file) || file.getSize() < 12)
    {
        result.error = "cannot read " + sf2.getFullPathName();
        return result;
    }
    const auto* data = static_cast<const juce::uint8*> (file.getData());
    if (std::memcmp (data, "RIFF", 4) != 0 || std::memcmp (data + 8, "sfbk", 4) != 0)
    {
        result.error = "not a SoundFont 2 file";
        return result;
    }

    Span smpl, phdr, pbag, pgen, inst, ibag, igen, shdr;
    // The RIFF size includes the 4-byte form type that comes before the chunks, hence the -4; the
    // size is also capped to what the file holds. Only LIST chunks are entered, past their 4-byte
    // list type, and if a sub-chunk id appears twice the last one is kept.
    forEachChunk (Span { data + 12, juce::jmin ((size_t) u32 (data + 4), file.getSize() - 8) - 4 },
                  [&] (const juce::uint8* id, Span body)
    {
        if (std::memcmp (id, "LIST", 4) != 0 || body.size < 4)
            return;
        forEachChunk (Span { body.data + 4, body.size - 4 }, [&] (const juce::uint8* sub, Span b)
        {
            const std::pair<const char*, Span*> known[] = { { "smpl", &smpl }, { "phdr", &phdr }, { "pbag", &pbag },
                                                            { "pgen", &pgen }, { "inst", &inst }, { "ibag", &ibag },
                                                            { "igen", &igen }, { "shdr", &shdr } };
            for (const auto& k : known)
                if (std::memcmp (sub, k.first, 4) == 0)
                    *k.second = b;
        });
    });

    // The preset header, and its bag range up to the next header's.
    size_t presetIndex = phdr.count (kPhdr);
    // Stopping one short of the last record skips the terminal header and ensures presetIndex + 1
    // exists for the bag range read below. Offsets 20, 22 and 24 hold the preset number, the bank
    // and the first bag index.
    for (size_t i = 0; i + 1 < phdr.count (kPhdr); ++i)
    {
        const auto* r = phdr.at (i, kPhdr);
        if (u16 (r + 20) == preset && u16 (r + 22) == bank)
        {
            presetIndex = i;
            // The 20-byte name need not end in a NUL; the extra zeroed byte ends the string.
            char name[21] = {};
            std::memcpy (name, r, 20);
            result.presetName = name;
            break;
        }
    }
    if (presetIndex >= phdr.count (kPhdr))
    {
        result.error = "no preset " + juce::String (preset) + " in bank " + juce::String (bank);
        return result;
    }

    const auto presetZones = readZones (pbag, pgen, (size_t) u16 (phdr.at (presetIndex, kPhdr) + 24),
                                        (size_t) u16 (phdr.at (presetIndex + 1, kPhdr) + 24), kInstrument);
    // smpl holds 16-bit points, two bytes each.
    const size_t numPoints = smpl.size / 2;

    struct Pending
    {
        int sampleId, lowKey, highKey, lowVel, highVel, rootKey, modes;
        juce::int64 start, end, loopStart, loopEnd;
        int rate, type, link;
    };
    std::vector<Pending> pending;

    for (const auto& pz : presetZones)
    {
        const size_t instrument = (size_t) pz.get (kInstrument, -1);
        // A missing instrument reads as -1 and wraps as size_t, so the check rejects it; the check
        // also excludes the terminal instrument record, which is only needed to end the bag range.
        if (instrument + 1 >= inst.count (kInst))
            continue;
        // When a zone gives no range, these defaults cover all 128 keys and velocities.
        const int pKeys = pz.get (kKeyRange, 127 << 8);
        const int pVels = pz.get (kVelRange, 127 << 8);
        const auto zones = readZones (ibag, igen, (size_t) u16 (inst.at (instrument, kInst) + 20),
                                      (size_t) u16 (inst.at (instrument + 1, kInst) + 20), kSampleId);
        for (const auto& z : zones)
        {
            const size_t id = (size_t) z.get (kSampleId, -1);
            if (id >= shdr.count (kShdr))
                continue;
            const auto* h = shdr.at (id, kShdr);
            const int keys = z.get (kKeyRange, 127 << 8), vels = z.get (kVelRange, 127 << 8);

            Pending p {};
            p.sampleId = (int) id;
            // Intersects the instrument and preset ranges; e.g. preset keys 48..72 with zone keys
            // 60..100 give 60..72. Disjoint ranges make low exceed high, and the zone is dropped.
            p.lowKey = juce::jmax (lowOf (keys), lowOf (pKeys));
            p.highKey = juce::jmin (highOf (keys), highOf (pKeys));
            p.lowVel = juce::jmax (lowOf (vels), lowOf (pVels));
            p.highVel = juce::jmin (highOf (vels), highOf (pVels));
            if (p.lowKey > p.highKey || p.lowVel > p.highVel)
                continue;
            // Byte 40 is the sample's original pitch; any value above 127 falls back to key 60.
            const int original = h[40] <= 127 ? h[40] : 60;
            p.rootKey = juce::jlimit (0, 127, z.get (kRootOverride, original));
            p.modes = z.get (kSampleModes, 0);
            // Header offsets 20, 24, 28 and 32 give start, end, loop start and loop end in points;
            // each coarse generator adds 32768 points, e.g. start 1000 with offset 5 and coarse 1
            // gives 33773.
            p.start = (juce::int64) u32 (h + 20) + z.get (kStartOffset, 0) + 32768 * z.get (kStartCoarse, 0);
            p.end = (juce::int64) u32 (h + 24) + z.get (kEndOffset, 0) + 32768 * z.get (kEndCoarse, 0);
            p.loopStart = (juce::int64) u32 (h + 28) + z.get (kLoopStartOffset, 0) + 32768 * z.get (kLoopStartCoarse, 0);
            p.loopEnd = (juce::int64) u32 (h + 32) + z.get (kLoopEndOffset, 0) + 32768 * z.get (kLoopEndCoarse, 0);
            // Start is clamped into [0, numPoints] and end into [start, numPoints], so end - start
            // is never negative and copySample stays inside smpl.
            p.start = juce::jlimit ((juce::int64) 0, (juce::int64) numPoints, p.start);
            p.end = juce::jlimit (p.start, (juce::int64) numPoints, p.end);
            p.rate = (int) u32 (h + 36);
            p.link = u16 (h + 42);
            // Masking clears bit 15, so only the left/right/mono type bits remain for the
            // comparisons below.
            p.type = u16 (h + 44) & 0x7fff;
            pending.push_back (p);
        }
    }

    // Copies the clamped window and rebases the loop points onto it, clamping them to [0, length];
    // a header rate of zero or less becomes 44100.
    auto copySample = [&] (const Pending& p)
    {
        SF2Writer::Sample s;
        s.points.resize ((size_t) (p.end - p.start));
        for (size_t i = 0; i < s.points.size(); ++i)
            s.points[i] = (int16_t) s16 (smpl.data + 2 * ((size_t) p.start + i));
        s.sampleRate = p.rate > 0 ? p.rate : 44100;
        s.rootKey = p.rootKey;
        s.loopStart = (int) juce::jlimit ((juce::int64) 0, p.end - p.start, p.loopStart - p.start);
        s.loopEnd = (int) juce::jlimit ((juce::int64) 0, p.end - p.start, p.loopEnd - p.start);
        s.name = juce::String ("s") + juce::String (p.sampleId);
        return out.addSample (std::move (s));
    };

    // One written sample per SoundFont sample, shared by the zones that use it.
    std::map<int, int> written;
    // Writes a sample only on its first use; later zones with the same sampleId reuse that index,
    // so the first Pending for a sample decides its window, root key and loops.
    auto sampleFor = [&] (const Pending& p)
    {
        auto it = written.find (p.sampleId);
        if (it != written.end())
            return it->second;
        const int index = copySample (p);
        written[p.sampleId] = index;
        return index;
    };

    auto sameRanges = [] (const Pending& a, const Pending& b)
    {
        return a.lowKey == b.lowKey && a.highKey == b.highKey && a.lowVel == b.lowVel && a.highVel == b.highVel;
    };

    // A left or right sample is paired with a pending entry whose sampleId is its link and whose
    // ranges match; if several match, the last one wins. A paired right entry is skipped because
    // its left entry writes both halves; an unpaired one is written as a mono zone.
    for (const auto& p : pending)
    {
        const Pending* partner = nullptr;
        if (p.type == kTypeLeft || p.type == kTypeRight)
            for (const auto& q : pending)
                if (q.sampleId == p.link && sameRanges (p, q))
                    partner = &q;
        if (p.type == kTypeRight && partner != nullptr)
            continue; // written with its left side

        SF2Writer::Zone zone;
        zone.left = sampleFor (p);
        zone.right = (p.type == kTypeLeft && partner != nullptr) ? sampleFor (*partner) : -1;
        zone.lowKey = p.lowKey;
        zone.highKey = p.highKey;
        zone.lowVelocity = p.lowVel;
        zone.highVelocity = p.highVel;
        // SoundFont modes 1 and 3 both loop, so either one gives the writer 1; every other mode
        // gives 0.
        zone.sampleModes = (p.modes == 1 || p.modes == 3) ? 1 : 0;
        out.zones.push_back (zone);
    }

    // trim() removes any whitespace padding from the header name; an empty name becomes "Preset".
    out.instrumentName = result.presetName.isNotEmpty() ? result.presetName.trim() : juce::String ("Preset");
    // Success requires at least one written zone.
    result.ok = ! out.zones.empty();
    if (! result.ok)
        result.error = "the preset has no sample zones";
    return result;
}
} // namespace quenrith::bench
