/*
 * Turns the writer's samples, zones and preset into one in-memory SoundFont 2 image. The helpers
 * append fixed 20-byte names, size-prefixed chunks padded to an even length, LIST wrappers and
 * 4-byte generator records. write builds the INFO, sdta and pdta parts in separate streams, then
 * nests them in an sfbk RIFF chunk, with the ZI2- prefix in front if asked. Each pdta sub-chunk
 * ends with the terminal record a reader stops at, and bag and generator indices are counted while
 * zones are written, so each terminal points one past the last real entry.
 */
#include "engine/SF2Writer.h"

namespace
{
constexpr int kPadPoints = 46; // silent points after each sample, as the format asks

// Sample header types.
constexpr int kMono = 1, kRight = 2, kLeft = 4;

// Generator operators.
constexpr int kKeyRange = 43, kVelRange = 44, kSampleId = 53, kSampleModes = 54, kInstrument = 41;

void fixedName (juce::MemoryOutputStream& out, const juce::String& name)
{
    // Names are cut to 19 bytes plus a terminator, and shorter names are zero-filled to the full
    // 20.
    char buf[20] = {};
    name.copyToUTF8 (buf, 20);
    buf[19] = 0;
    out.write (buf, 20);
}

void chunk (juce::MemoryOutputStream& out, const char* id, const juce::MemoryBlock& body)
{
    // The size field is the unpadded body length, and the pad byte follows it, so a 19-byte body
    // takes 8 + 19 + 1 = 28 bytes; forEachChunk skips the pad with the same rule.
    out.write (id, 4);
    out.writeInt ((int) body.getSize());
    out.write (body.getData(), body.getSize());
    if (body.getSize() % 2 != 0)
        out.writeByte (0);
}

juce::MemoryBlock list (const char* type, const juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out;
    out.write (type, 4);
    out.write (body.getData(), body.getSize());
    return out.getMemoryBlock();
}

void generator (juce::MemoryOutputStream& out, int op, int amount)
{
    out.writeShort ((short) op);
    out.writeShort ((short) amount);
}

void range (juce::MemoryOutputStream& out, int op, int lo, int hi)
{
    out.writeShort ((short) op);
    // A range packs low and then high into the amount's two bytes, which the loader reads as g[2]
    // and g[3].
    out.writeByte ((char) lo);
    out.writeByte ((char) hi);
}
} // namespace

juce::MemoryBlock SF2Writer::write (bool zi2Prefix) const
{
    // INFO
    juce::MemoryOutputStream info;
    {
        juce::MemoryOutputStream ifil;
        ifil.writeShort (2);
        ifil.writeShort (1);
        chunk (info, "ifil", ifil.getMemoryBlock());
        juce::MemoryOutputStream inam;
        inam.writeString ("Quenrith test bank");
        chunk (info, "INAM", inam.getMemoryBlock());
    }

    // sdta
    juce::MemoryOutputStream smpl;
    std::vector<int> starts;
    for (const auto& s : samples)
    {
        // Starts are counted in points, not bytes: a first sample of 100 points starts at 0, and
        // the next at 100 + 46 = 146.
        starts.push_back ((int) (smpl.getDataSize() / 2));
        for (auto p : s.points)
            smpl.writeShort (p);
        for (int i = 0; i < kPadPoints; ++i)
            smpl.writeShort (0);
    }
    juce::MemoryOutputStream sdta;
    chunk (sdta, "smpl", smpl.getMemoryBlock());

    // pdta: one preset with one zone pointing at the instrument; the instrument's zones.
    juce::MemoryOutputStream phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    fixedName (phdr, instrumentName);
    phdr.writeShort ((short) program); phdr.writeShort ((short) bank); phdr.writeShort (0);
    phdr.writeInt (0); phdr.writeInt (0); phdr.writeInt (0);
    fixedName (phdr, "EOP");
    // This is the terminal EOP record; its bag index 1 is one past the single real preset bag.
    phdr.writeShort (0); phdr.writeShort (0); phdr.writeShort (1);
    phdr.writeInt (0); phdr.writeInt (0); phdr.writeInt (0);

    pbag.writeShort (0); pbag.writeShort (0);
    // The terminal bag's generator index counts the preset generators plus the instrument
    // generator written below.
    pbag.writeShort ((short) (presetGenerators.size() + 1)); pbag.writeShort (0);
    for (int i = 0; i < 10; ++i)
        pmod.writeByte (0);
    for (const auto& [op, amount] : presetGenerators)
        generator (pgen, op, amount);
    generator (pgen, kInstrument, 0);
    generator (pgen, 0, 0);

    int bagCount = 0, genCount = 0;
    auto zoneGens = [&] (const Zone& z, int sampleIndex)
    {
        // Each bag records where its generators begin in igen, and genCount keeps the running
        // total.
        ibag.writeShort ((short) genCount);
        ibag.writeShort (0);
        ++bagCount;
        if (z.writeKeyRange) { range (igen, kKeyRange, z.lowKey, z.highKey); ++genCount; }
        if (z.writeVelocityRange) { range (igen, kVelRange, z.lowVelocity, z.highVelocity); ++genCount; }
        generator (igen, kSampleModes, z.sampleModes); ++genCount;
        for (const auto& [op, amount] : z.generators)
        {
            generator (igen, op, amount);
            ++genCount;
        }
        // The sample generator comes last, because the loader ends a zone and resets its ranges
        // when it reaches this generator.
        generator (igen, kSampleId, sampleIndex); ++genCount;
    };

    fixedName (inst, instrumentName);
    inst.writeShort (0);
    for (const auto& z : zones)
    {
        zoneGens (z, z.left);
        // A stereo zone writes two bags with the same generators, one for each channel's sample.
        if (z.right >= 0)
            zoneGens (z, z.right);
    }
    fixedName (inst, "EOI");
    // EOI's bag index and the terminal ibag's generator index are the totals, one past the last
    // real entries.
    inst.writeShort ((short) bagCount);
    ibag.writeShort ((short) genCount);
    ibag.writeShort (0);
    for (int i = 0; i < 10; ++i)
        imod.writeByte (0);
    generator (igen, 0, 0);

    // Sample types and links come from the zones: a stereo zone's pair is left + right.
    std::vector<int> types (samples.size(), kMono), links (samples.size(), 0);
    for (const auto& z : zones)
        if (z.right >= 0)
        {
            types[(size_t) z.left] = kLeft;
            types[(size_t) z.right] = kRight;
            links[(size_t) z.left] = z.right;
            links[(size_t) z.right] = z.left;
        }

    // This runs after the zone pass, so a sample's explicit type and link replace what the zones
    // gave it.
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i].type != 0)
        {
            types[i] = samples[i].type;
            links[i] = samples[i].link;
        }

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto& s = samples[i];
        const int start = starts[i];
        // A sample called "EOS" would end the list for a reader.
        fixedName (shdr, s.name.isNotEmpty() && s.name != "EOS" ? s.name : "S" + juce::String ((int) i));
        shdr.writeInt (start);
        // The end leaves out the padding points, and the loop points become absolute by adding the
        // start.
        shdr.writeInt (start + (int) s.points.size());
        shdr.writeInt (start + s.loopStart);
        shdr.writeInt (start + s.loopEnd);
        shdr.writeInt (s.sampleRate);
        shdr.writeByte ((char) s.rootKey);
        shdr.writeByte ((char) s.pitchCorrection);
        shdr.writeShort ((short) links[i]);
        shdr.writeShort ((short) types[i]);
    }
    fixedName (shdr, "EOS");
    // These bytes fill the rest of the 46-byte terminal header after its 20-byte name.
    for (int i = 0; i < 26; ++i)
        shdr.writeByte (0);

    juce::MemoryOutputStream pdta;
    chunk (pdta, "phdr", phdr.getMemoryBlock());
    chunk (pdta, "pbag", pbag.getMemoryBlock());
    chunk (pdta, "pmod", pmod.getMemoryBlock());
    chunk (pdta, "pgen", pgen.getMemoryBlock());
    chunk (pdta, "inst", inst.getMemoryBlock());
    chunk (pdta, "ibag", ibag.getMemoryBlock());
    chunk (pdta, "imod", imod.getMemoryBlock());
    chunk (pdta, "igen", igen.getMemoryBlock());
    chunk (pdta, "shdr", shdr.getMemoryBlock());

    juce::MemoryOutputStream body;
    body.write ("sfbk", 4);
    chunk (body, "LIST", list ("INFO", info.getMemoryBlock()));
    chunk (body, "LIST", list ("sdta", sdta.getMemoryBlock()));
    chunk (body, "LIST", list ("pdta", pdta.getMemoryBlock()));

    juce::MemoryOutputStream file;
    if (zi2Prefix)
    {
        file.write ("ZI2-", 4);
        // The version follows the tag as four little-endian bytes; the loader treats 2 or more as
        // layered.
        file.writeInt (zi2Version);
    }
    chunk (file, "RIFF", body.getMemoryBlock());
    return file.getMemoryBlock();
}

bool SF2Writer::writeTo (const juce::File& file, bool zi2Prefix) const
{
    const auto block = write (zi2Prefix);
    return file.replaceWithData (block.getData(), block.getSize());
}
