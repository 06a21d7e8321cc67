#include <gtest/gtest.h>

#include "engine/SafeText.h"
#include "processor/DataListing.h"
#include "processor/EffectChainFile.h"
#include "processor/ModRoutingFile.h"
#include "processor/PluginProcessor.h"
#include "support/AppDirFixture.h"

#include <limits>

using namespace quenrith;

namespace
{
void setReal (ZorvaneV2AudioProcessor& p, int index, float value)
{
    p.setParameter (index, normalise (parameterTable()[(size_t) index], value));
}
} // namespace

class ChainFileTest : public AppDirFixture {};

TEST_F (ChainFileTest, EffectChainLayoutAndRoundTrip)
{
    ZorvaneV2AudioProcessor a;
    a.effectOrder = { { 3, 1, 5, 0, 2, 4 } };
    setReal (a, fxActiveParam (2), 1.0f);
    setReal (a, Param::DISTDRIVE, 0.7f);
    setReal (a, Param::REVERBMIX, 0.25f);
    const auto bytes = writeEffectChainFile (captureEffectChain (a));
    ASSERT_EQ (bytes.getSize(), 180u);

    // Slot 0's id at 0, FXACTIVE2 at 20, DISTDRIVE (second value) at 52, REVERBMIX last.
    juce::MemoryInputStream in (bytes, false);
    EXPECT_EQ (in.readInt(), 3);
    in.setPosition (20);
    EXPECT_EQ (in.readFloat(), 1.0f);
    in.setPosition (52);
    EXPECT_EQ (in.readFloat(), a.paramValue (Param::DISTDRIVE));
    in.setPosition (176);
    EXPECT_EQ (in.readFloat(), a.paramValue (Param::REVERBMIX));

    ZorvaneV2AudioProcessor b;
    applyEffectChain (b, readEffectChainFile (bytes.getData(), bytes.getSize()));
    EXPECT_EQ (b.effectOrder, a.effectOrder);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (b.paramValue (fxActiveParam (k)), a.paramValue (fxActiveParam (k)));
    for (int index : effectChainParameters())
        EXPECT_FLOAT_EQ (b.paramValue (index), a.paramValue (index)) << index;
}

TEST_F (ChainFileTest, DamagedEffectChainsReadZeroPastTheEndAndKeepAValidOrder)
{
    // A short file: the first slot's id only, then zeros.
    const juce::uint8 shortFile[] = { 5, 0, 0, 0, 0, 0 };
    const auto chain = readEffectChainFile (shortFile, sizeof (shortFile));
    EXPECT_EQ (chain.order[0], 5);
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ (chain.order[(size_t) k], 0);
    for (float v : chain.values)
        EXPECT_EQ (v, 0.0f);
    EXPECT_EQ (readEffectChainFile (nullptr, 0).values[32], 0.0f);

    // Its order names effects 5 and 0 only: applying it would drop four effects.
    ZorvaneV2AudioProcessor p;
    p.effectOrder = { { 1, 0, 2, 3, 5, 4 } };
    applyEffectChain (p, chain);
    EXPECT_EQ (p.effectOrder, (std::array<int, 6> { { 1, 0, 2, 3, 5, 4 } }));

    auto withNaN = captureEffectChain (p);
    const float before = p.paramValue (Param::DELAYTIME);
    withNaN.values[24] = std::numeric_limits<float>::quiet_NaN(); // DELAYTIME
    applyEffectChain (p, withNaN);
    EXPECT_EQ (p.paramValue (Param::DELAYTIME), before);
}

TEST_F (ChainFileTest, ModulationRoutingRoundTripShortFilesAndOutOfRangeValues)
{
    ZorvaneV2AudioProcessor a;
    setReal (a, modSourceParam (0), 3.0f);
    setReal (a, modRangeParam (0), -0.5f);
    setReal (a, modDestParam (0), 123.0f);
    setReal (a, modSourceParam (7), 13.0f);
    setReal (a, modDestParam (7), 400.0f);
    const auto bytes = writeModRouting (captureModRouting (a));
    ASSERT_EQ (bytes.getSize(), 96u);

    ZorvaneV2AudioProcessor b;
    applyModRouting (b, readModRouting (bytes.getData(), bytes.getSize()));
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (b.paramValue (modSourceParam (k)), a.paramValue (modSourceParam (k)));
        EXPECT_FLOAT_EQ (b.paramValue (modRangeParam (k)), a.paramValue (modRangeParam (k)));
        EXPECT_EQ (b.paramValue (modDestParam (k)), a.paramValue (modDestParam (k)));
    }

    // 14 bytes: slot 0 whole but its destination's upper bytes, slot 1 a source byte only.
    juce::MemoryOutputStream out;
    out.writeInt (-7);                                         // source below the range
    out.writeFloat (std::numeric_limits<float>::infinity());   // range not finite
    out.writeShort (500);                                      // destination above the range
    out.writeShort (0);
    out.writeShort (2);
    const auto routing = readModRouting (out.getData(), 14);
    EXPECT_EQ (routing.slots[0].destination, 500);
    EXPECT_EQ (routing.slots[1].source, 2);
    EXPECT_EQ (routing.slots[1].range, 0.0f);
    EXPECT_EQ (routing.slots[7].destination, 0);
    applyModRouting (b, routing);
    EXPECT_EQ (b.paramValue (modSourceParam (0)), 0.0f);
    EXPECT_EQ (b.paramValue (modRangeParam (0)), 0.0f);
    EXPECT_EQ (b.paramValue (modDestParam (0)), 400.0f);
}

TEST (PresetDatabaseText, DeepNestingIsRefusedWithoutParsing)
{
    EXPECT_EQ (jsonNestingDepth ("[[\"a\", \"b\"], [\"c[[[\", \"\\\"[\"]]"), 2);
    EXPECT_TRUE (parsePresetDatabase ("[[\"Deep\", \"warm\"]]").isArray());
    EXPECT_EQ (parsePresetDatabase ("[[\"Deep\", \"warm\"]]").size(), 1);
    EXPECT_EQ (parsePresetDatabase ("{\"a\": 1}").size(), 0);

    // A million '[' would overflow the parser's recursion.
    const auto deep = juce::String::repeatedString ("[", 1000000);
    const auto db = parsePresetDatabase (deep);
    EXPECT_TRUE (db.isArray());
    EXPECT_EQ (db.size(), 0);

    // Nor is an integer past 64 bits; inside a string it is only text.
    EXPECT_EQ (parsePresetDatabase ("[[\"a\", \"b\"], 77777777777777777777777]").size(), 0);
    EXPECT_EQ (parsePresetDatabase ("[[\"77777777777777777777777\", \"b\"]]").size(), 1);

    // Nor an exponent past 32 bits (leading zeros aside); in a string it is text again.
    struct Case { const char* number; bool refused; };
    for (const auto& c : { Case { "44e-5555555244", true }, Case { "1.E+99999", true }, Case { "1e00000000000308", false },
                           Case { "2.5e-3", false } })
    {
        const auto text = juce::String ("[[\"a\", \"b\"], ") + c.number + "]";
        EXPECT_EQ (parsePresetDatabase (text).size(), c.refused ? 0 : 2) << c.number;
        EXPECT_EQ (parsePresetDatabase (juce::String ("[[\"") + c.number + "\", \"b\"]]").size(), 1) << c.number;
    }

    // The parser reads the character after a '-' as a digit ('[' as 43), and takes single-quoted
    // strings, so a '"' inside one must not hide the number after it.
    for (const auto& c : { Case { "-[418888888888888888]", true }, Case { "-", true }, Case { "- 12", false },
                           Case { "'\"', 77777777777777777777777", true }, Case { "'-['", false } })
    {
        const auto text = juce::String ("[[\"a\", \"b\"], ") + c.number + "]";
        EXPECT_EQ (parsePresetDatabase (text).size() == 0, c.refused) << c.number;
    }
}

TEST (UntrustedText, MalformedUtf8IsReadAsLatin1AndValidUtf8Unchanged)
{
    // A lead byte promising three more bytes, at the very end.
    const char truncated[] = { 'a', 'b', (char) 0xF0 };
    EXPECT_EQ (textFromBytes (truncated, sizeof (truncated)).length(), 3);
    const char umlaut[] = { 'G', (char) 0xC3, (char) 0xBC, 'n' }; // "Gün"
    EXPECT_EQ (textFromBytes (umlaut, sizeof (umlaut)), juce::String (juce::CharPointer_UTF8 ("G\xc3\xbcn")));

    // Listing records are split at NULs whatever their bytes.
    const char listing[] = { '/', 'a', '/', (char) 0xE2, 0, '/', 'b', '.', 'z', 'v', '2', 0, '"', (char) 0xC0 };
    juce::MemoryInputStream in (listing, sizeof (listing), false);
    const auto list = readListing (in);
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list[1][0].toString(), "/b.zv2");
}
