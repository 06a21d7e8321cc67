/*
 * Checks the parameter list the processor publishes against a hand-written table: each listed
 * index must be an AudioParameterFloat with the given ID, name, range, skew and default. A second
 * test reads parameterTable() directly for unique IDs and names and for the naming pattern of the
 * indexed families that oscParam, modRangeParam, modSourceParam, modDestParam and modEnvParam
 * address. The last test checks that the host parameter, denormalise and normalise agree on one
 * skewed mapping for every parameter.
 */
#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

using namespace quenrith;

namespace
{
// One expected host parameter; from index 68 on, the identifier holds the spaced label and the
// name the short upper-case code, the reverse of the oscillator rows, and the tests compare each
// field as written.
struct Row
{
    int index;
    const char* identifier;
    const char* name;
    // Plain-unit minimum, maximum and default, and the range's skew, where 1 is linear and values
    // below 1 spread the low end over more of the normalised span.
    float mn, mx, def, skew;
};

// Every single parameter and the first and last member of every family, as the host sees them.
const Row kRows[] = {
    { 0, "OSCVOL0", "Osc Volume 0", 0, 1, 0.8f, 1 },
    { 1, "OSCSEMI0", "Osc Semi 0", -36, 36, 0, 1 },
    { 2, "OSCFINE0", "Osc Fine 0", -1, 1, 0, 1 },
    { 3, "OSCDET0", "Osc Detune 0", 0, 1, 0, 0.5f },
    { 4, "OSCACTIVE0", "Osc Active 0", 0, 1, 0, 1 },
    { 5, "OSCID0", "Osc ID 0", 0, 4000, 0, 1 },
    { 6, "OSCFM0", "Osc FM 0", 0, 1, 0, 1 },
    { 7, "OSCFMMODE0", "Osc FM MODE 0", 0, 5, 1, 1 },
    { 8, "OSCFMTYPE0", "Osc FM TYPE 0", 0, 5, 1, 1 },
    { 9, "OSCFMRATE0", "Osc FMRATE 0", 0, 1, 0, 1 },
    { 10, "OSCLOWEQ0", "Osc LOWEQ 0", 0, 1, 0, 1 },
    { 11, "OSCHIEQ0", "Osc HIEQ 0", 0, 1, 1, 1 },
    { 12, "OSCPAN0", "Osc PAN 0", -1, 1, 0, 1 },
    { 13, "UNIVOICES0", "Unison Voices 0", 2, 12, 7, 1 },
    { 14, "UNIMODE0", "Unison Mode 0", 0, 10, 0, 1 },
    { 15, "UNIWIDTH0", "Unison Width 0", 0, 1, 0, 1 },
    { 16, "UNIMIX0", "Unison Mix 0", 0, 1, 0.8f, 1 },
    { 51, "OSCVOL3", "Osc Volume 3", 0, 1, 0.8f, 1 },
    { 54, "OSCDET3", "Osc Detune 3", 0, 1, 0, 0.5f },
    { 67, "UNIMIX3", "Unison Mix 3", 0, 1, 0.8f, 1 },
    { 68, "Main Amp", "MAINAMP", 0, 1.9952624f, 1, 1 },
    { 69, "Main Pan", "MAINPAN", -1, 1, 0, 1 },
    { 70, "ADSR Amount", "ADSRAmt", 0, 1, 1, 1 },
    { 71, "ADSR Attack", "ADSRAttack", 0, 2500, 0, 0.4f },
    { 72, "ADSR Decay", "ADSRDecay", 0, 2500, 20, 0.5f },
    { 73, "ADSR Sustain", "ADSRSustain", 0, 1, 1, 1 },
    { 74, "ADSR Release", "ADSRRelease", 0, 2500, 50, 0.5f },
    { 75, "ADSR Curve", "ADSRCurve", 0, 1, 0, 1 },
    { 76, "ARP ACTIVE", "ARPACTIVE", 0, 1, 0, 1 },
    { 77, "ARP MODE", "ARPMODE", 0, 7, 1, 1 },
    { 78, "ARP SYNC", "ARPSYNC", 0, 32, 14, 1 },
    { 79, "ARP OCTAVE", "ARPOCT", 1, 4, 1, 1 },
    { 80, "ARP LENGTH", "ARPLEN", 4, 32, 8, 1 },
    { 81, "Filter ADSR Amount", "FADSRAmt", 0, 1, 0, 1 },
    { 82, "Filter ADSR Attack", "FADSRAttack", 0, 2500, 0, 1 },
    { 83, "Filter ADSR Decay", "FADSRDecay", 0, 2500, 20, 0.5f },
    { 84, "Filter ADSR Sustain", "FADSRSustain", 0, 1, 1, 1 },
    { 85, "Filter ADSR Release", "FADSRRelease", 0, 2500, 50, 1 },
    { 86, "Filter ADSR Curve", "FADSRCurve", 0, 1, 0, 1 },
    { 87, "LFO1 Volume", "LFO1VOL", -1, 1, 0, 1 },
    { 88, "LFO2 Volume", "LFO2VOL", -1, 1, 0, 1 },
    { 89, "LFO1 Speed", "LFO1SPD", 0, 1, 0.5f, 1 },
    { 90, "LFO2 Speed", "LFO2SPD", 0, 1, 0.5f, 1 },
    { 91, "LFO1 Sync", "LFO1SYN", 0, 1, 0, 1 },
    { 92, "LFO2 Sync", "LFO2SYN", 0, 1, 0, 1 },
    { 93, "LFO1 Retrig", "LFO1RETRIG", 0, 1, 0, 1 },
    { 94, "LFO2 Retrig", "LFO2RETRIG", 0, 1, 0, 1 },
    { 95, "Filter Type", "FILTYP", 0, 10, 0, 1 },
    { 96, "Filter Cutoff", "FILCUT", 20, 18000, 18000, 0.2f },
    { 97, "Filter Res", "FILRES", 1, 10, 1, 1 },
    { 98, "Filter Overdrive", "FILOD", 1, 2, 1, 1 },
    { 99, "Glide", "GLIDE", 0, 1, 0, 0.5f },
    { 100, "Wave Source", "WVSRC", 0, 6, 1, 1 },
    { 101, "EQ0", "EQ0", 0, 1, 0, 0.2f },
    { 102, "EQ1", "EQ1", 0, 1, 1, 0.2f },
    { 108, "EQ7", "EQ7", 0, 1, 1, 0.2f },
    { 109, "Distortion Drive", "DISTDRIVE", 0, 1, 0, 1 },
    { 110, "Distortion Mix", "DISTMIX", 0, 1, 0, 1 },
    { 111, "Distortion Tone", "DISTTONE", -1, 1, 0, 1 },
    { 112, "Distortion Amount", "DISTAMT", 0, 1, 0, 1 },
    { 113, "Chorus Depth", "CHORUSDEPTH", 0, 100, 50, 1 },
    { 114, "Chorus Rate", "CHORUSRATE", 0.02f, 5, 0.25f, 1 },
    { 115, "Chorus HP", "CHORUSHP", 500, 10000, 500, 1 },
    { 116, "Chorus Mix", "CHORUSMIX", 0, 100, 0, 1 },
    { 117, "Phaser Depth", "PHASERDEPTH", 0, 100, 50, 1 },
    { 118, "Phaser Rate", "PHASERRATE", 0.02f, 10, 0.5f, 1 },
    { 119, "Phaser HP", "PHASERFB", 0, 99, 50, 1 },
    { 120, "Phaser Mix", "PHASERMIX", 0, 1, 0, 1 },
    { 121, "EQ Low Freq", "EQLFREQ", 20, 20000, 80, 0.5f },
    { 122, "EQ Low Gain", "EQLGAIN", -30, 30, 0, 1 },
    { 123, "EQ Mid Freq", "EQMFREQ", 20, 20000, 2000, 0.5f },
    { 124, "EQ Mid Gain", "EQMGAIN", -30, 30, 0, 1 },
    { 125, "EQ Hi Freq", "EQHFREQ", 20, 20000, 10000, 0.5f },
    { 126, "EQ Hi Gain", "EQHGAIN", -30, 30, 0, 1 },
    { 127, "EQ Mix", "EQMIX", 0, 100, 100, 1 },
    { 128, "Delay Type", "DELAYSEL", 0, 100, 0, 1 },
    { 129, "Delay Time", "DELAYTIME", 0, 2000, 500, 1 },
    { 130, "Delay Feedback", "DELAYFB", -100, 100, 50, 1 },
    { 131, "Delay Filter", "DELAYFILTER", -1, 1, 0, 1 },
    { 132, "Delay Mix", "DELAYMIX", 0, 100, 0, 1 },
    { 133, "Delay Sync", "DELAYSYNC", 0, 1, 0, 1 },
    { 134, "Reverb Delay", "REVERBDELAY", 0, 100, 0, 1 },
    { 135, "Reverb Size", "REVERBSIZE", 0, 5000, 1000, 1 },
    { 136, "Reverb Damp", "REVERBDAMP", -1, 1, 0, 1 },
    { 137, "Reverb Mix", "REVERBMIX", 0, 100, 0, 1 },
    { 138, "LFO1 Waveform", "LFO1WAVE", 0, 100, 0, 1 },
    { 139, "LFO2 Waveform", "LFO2WAVE", 0, 100, 0, 1 },
    { 140, "ROM1 Waveform", "ROM1WAVE", 0, 100, 0, 1 },
    { 141, "ROM2 Waveform", "ROM2WAVE", 0, 100, 0, 1 },
    { 142, "Mod Range 0", "MODR0", -1, 1, 0, 1 },
    { 143, "ModSource0", "MODSRC0", 0, 13, 1, 1 },
    { 144, "ModDest0", "MODDST0", 0, 400, 1, 1 },
    { 163, "Mod Range 7", "MODR7", -1, 1, 0, 1 },
    { 165, "ModDest7", "MODDST7", 0, 400, 1, 1 },
    { 166, "Dist Select", "DISTSEL", 0, 100, 0, 1 },
    { 167, "Chorus Select", "CHRSEL", 0, 100, 0, 1 },
    { 168, "Phaser Select", "PHRSEL", 0, 100, 0, 1 },
    { 169, "Delay Select", "DELSEL", 0, 100, 0, 1 },
    { 170, "Reverb Select", "REVSEL", 0, 100, 0, 1 },
    { 171, "Voice Count", "VCECNT", 0, 100, 8, 1 },
    { 172, "Keyboard Mode", "KEYMDE", 0, 100, 0, 1 },
    { 173, "SF1Osc Pan", "SF1OSCPAN", -1, 1, 0, 1 },
    { 174, "SF2Osc Pan", "SF2OSCPAN", -1, 1, 0, 1 },
    { 175, "CYCOsc Pan", "CYCOSCPAN", -1, 1, 0, 1 },
    { 176, "Osc Pan", "OSCPAN", -1, 1, 0, 1 },
    { 177, "MOD 0 ADSR Amount", "MODADSRAmt0", 0, 1, 0, 1 },
    { 178, "MOD 0 ADSR Attack", "MODADSRAttack0", 0, 2500, 0, 0.4f },
    { 179, "MOD 0 ADSR Decay", "MODADSRDecay0", 0, 2500, 20, 0.5f },
    { 180, "MOD 0 ADSR Sustain", "MODADSRSustain0", 0, 1, 1, 1 },
    { 181, "MOD 0 ADSR Release", "MODADSRRelease0", 0, 2500, 50, 1 },
    { 182, "MOD 0 ADSR Curve", "MODADSRCurve0", 0, 1, 0, 0.5f },
    { 200, "MOD 3 ADSR Curve", "MODADSRCurve3", 0, 1, 0, 0.5f },
    { 201, "Effect Active 0", "FXACTIVE0", 0, 1, 0, 1 },
    { 206, "Effect Active 5", "FXACTIVE5", 0, 1, 0, 1 },
    { 207, "Velocity Curve", "VELCURVE", 0, 1, 0.5f, 1 },
    { 208, "OSC PHASE 0", "OSCPHASE0", 0, 1, 0, 1 },
    { 211, "OSC PHASE 3", "OSCPHASE3", 0, 1, 0, 1 },
    { 212, "BENDUP", "Bend Up", 0, 24, 2, 1 },
    { 213, "BENDDOWN", "Bend Down", 0, 24, 2, 1 },
};
} // namespace

TEST (ParameterTable, HostSeesEveryRowAsSpecified)
{
    ZorvaneV2AudioProcessor p;
    const auto& hostParams = p.getParameters();
    // The host list has exactly 214 entries, so indices up to 213 are valid.
    ASSERT_EQ (hostParams.size(), 214);

    for (const auto& row : kRows)
    {
        SCOPED_TRACE (row.name);
        // Each listed row must be a float parameter; any other parameter type at that index fails
        // the cast and the assertion.
        auto* param = dynamic_cast<juce::AudioParameterFloat*> (hostParams[row.index]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), juce::String (row.identifier));
        // A maximum length of 100 keeps the name from being shortened before the comparison.
        EXPECT_EQ (param->getName (100), juce::String (row.name));
        EXPECT_FLOAT_EQ (param->range.start, row.mn);
        EXPECT_FLOAT_EQ (param->range.end, row.mx);
        EXPECT_FLOAT_EQ (param->range.skew, row.skew);
        // An interval of 0 means the range is continuous, with no snapping to steps.
        EXPECT_FLOAT_EQ (param->range.interval, 0.0f);
        // Skew applies from the range start only, not mirrored about the centre.
        EXPECT_FALSE (param->range.symmetricSkew);
        // get() returns the plain value, so a fresh processor must hold each default in plain
        // units.
        EXPECT_FLOAT_EQ (param->get(), row.def);
        // The default as stored normalised, converted back to plain, must land on the same value,
        // so the normalised default and the plain one agree.
        EXPECT_FLOAT_EQ (param->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (param)->getDefaultValue()), row.def);
    }
}

TEST (ParameterTable, IdentifiersAndNamesAreUniqueAndFamiliesFollowThePattern)
{
    const auto& t = parameterTable();
    // The table has as many entries as the host list.
    ASSERT_EQ (t.size(), 214u);
    juce::StringArray ids, names;
    for (const auto& s : t)
    {
        ids.add (s.identifier);
        names.add (s.name);
    }
    // Case-sensitive removal: any duplicate shrinks an array below 214 and fails the checks below.
    ids.removeDuplicates (false);
    names.removeDuplicates (false);
    EXPECT_EQ (ids.size(), 214);
    EXPECT_EQ (names.size(), 214);

    // For oscillator 0 this is index 13, Unison Voices 0; oscParam maps each oscillator to its own
    // copy of the family.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (t[(size_t) oscParam (i, kUniVoices)].name, "Unison Voices " + juce::String (i));
    for (int j = 0; j < 8; ++j)
    {
        // These rows keep the reversed order: the short code, such as MODR0, is the name, while
        // ModSource and ModDest are identifiers.
        EXPECT_EQ (t[(size_t) modRangeParam (j)].name, "MODR" + juce::String (j));
        EXPECT_EQ (t[(size_t) modSourceParam (j)].identifier, "ModSource" + juce::String (j));
        EXPECT_EQ (t[(size_t) modDestParam (j)].identifier, "ModDest" + juce::String (j));
    }
    // Field 4 of each modulation envelope is its release: for envelope 0 that is index 181, after
    // amount, attack, decay and sustain at 177 to 180.
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ (t[(size_t) modEnvParam (m, 4)].identifier, "MOD " + juce::String (m) + " ADSR Release");
}

// A normalised x maps to min + (max - min) * x^(1/skew) on every parameter.
TEST (ParameterTable, SkewedNormalisedMapping)
{
    ZorvaneV2AudioProcessor p;
    const auto& t = parameterTable();
    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& info = t[(size_t) i];
        for (float x : { 0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f })
        {
            // Worked example for Filter Cutoff, 20 to 18000 with skew 0.2: x = 0.5 gives 0.5^5 =
            // 0.03125, so 20 + 17980 * 0.03125 = 581.875 Hz.
            const double expected = info.minValue + (info.maxValue - info.minValue) * std::pow ((double) x, 1.0 / info.skew);
            // The tolerance scales with the range, about 0.18 for the cutoff's 17980-wide span, so
            // wide and narrow ranges are held to the same relative precision.
            const double tolerance = 1e-5 * (info.maxValue - info.minValue);
            // The host parameter's own conversion, reached through getParam, must give the same
            // plain value.
            EXPECT_NEAR (p.getParam (i)->convertFrom0to1 (x), expected, tolerance) << info.name << " at " << x;
            EXPECT_NEAR (denormalise (info, x), expected, tolerance) << info.name;
            // normalise must invert denormalise, bringing the plain value back to x within 1e-4.
            EXPECT_NEAR (normalise (info, (float) expected), x, 1e-4) << info.name;
        }
    }
}
