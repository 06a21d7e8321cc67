/*
 * Builds the table of every parameter's identifier, display name, range, default and skew, in an
 * index order set only by the sequence of add calls: four oscillator groups of 17 (0..67), then
 * singles, the equaliser curve, effects, matrix, selectors, envelopes and the two bend entries,
 * 214 in all. parameterTable builds it on first use and then only hands out a read-only reference.
 * denormalise and normalise convert between a 0..1 position and the real value with the entry's
 * skew. matrixSourceOf and bendRangeForOldSound turn stored matrix slot values into a source
 * number and a bend range.
 */
#include "processor/ParameterTable.h"

#include "engine/ModulationMatrix.h"

#include <cmath>

namespace quenrith
{
namespace
{
std::vector<ParamInfo> buildTable()
{
    std::vector<ParamInfo> t;
    // The reserve matches the final count, which the assertion at the end checks against the adds.
    t.reserve (kNumParameters);

    // A skew of 1 selects the plain linear mapping in denormalise and normalise; any other value
    // bends the curve.
    auto add = [&t] (juce::String identifier, juce::String name, float mn, float mx, float def, float skew = 1.0f)
    {
        t.push_back ({ std::move (identifier), std::move (name), mn, mx, def, skew });
    };

    // Per-oscillator family: the identifier is the code, the name the readable text.
    for (int i = 0; i < 4; ++i)
    {
        // The same suffix goes into identifier and name, so oscillator 2's volume is "OSCVOL2" /
        // "Osc Volume 2" at index 2 * 17 = 34.
        const juce::String n (i);
        add ("OSCVOL" + n, "Osc Volume " + n, 0, 1, 0.8f);
        add ("OSCSEMI" + n, "Osc Semi " + n, -36, 36, 0);
        add ("OSCFINE" + n, "Osc Fine " + n, -1, 1, 0);
        add ("OSCDET" + n, "Osc Detune " + n, 0, 1, 0, 0.5f);
        add ("OSCACTIVE" + n, "Osc Active " + n, 0, 1, 0);
        add ("OSCID" + n, "Osc ID " + n, 0, 4000, 0);
        add ("OSCFM" + n, "Osc FM " + n, 0, 1, 0);
        add ("OSCFMMODE" + n, "Osc FM MODE " + n, 0, 5, 1);
        add ("OSCFMTYPE" + n, "Osc FM TYPE " + n, 0, 5, 1);
        add ("OSCFMRATE" + n, "Osc FMRATE " + n, 0, 1, 0);
        add ("OSCLOWEQ" + n, "Osc LOWEQ " + n, 0, 1, 0);
        add ("OSCHIEQ" + n, "Osc HIEQ " + n, 0, 1, 1);
        add ("OSCPAN" + n, "Osc PAN " + n, -1, 1, 0);
        add ("UNIVOICES" + n, "Unison Voices " + n, 2, 12, 7);
        add ("UNIMODE" + n, "Unison Mode " + n, 0, 10, 0);
        add ("UNIWIDTH" + n, "Unison Width " + n, 0, 1, 0);
        add ("UNIMIX" + n, "Unison Mix " + n, 0, 1, 0.8f);
    }

    // Single parameters 68..100: the identifier is the readable text, the name the code.
    add ("Main Amp", "MAINAMP", 0, 1.9952624f, 1);
    add ("Main Pan", "MAINPAN", -1, 1, 0);
    add ("ADSR Amount", "ADSRAmt", 0, 1, 1);
    add ("ADSR Attack", "ADSRAttack", 0, 2500, 0, 0.4f);
    add ("ADSR Decay", "ADSRDecay", 0, 2500, 20, 0.5f);
    add ("ADSR Sustain", "ADSRSustain", 0, 1, 1);
    add ("ADSR Release", "ADSRRelease", 0, 2500, 50, 0.5f);
    add ("ADSR Curve", "ADSRCurve", 0, 1, 0);
    add ("ARP ACTIVE", "ARPACTIVE", 0, 1, 0);
    add ("ARP MODE", "ARPMODE", 0, 7, 1);
    add ("ARP SYNC", "ARPSYNC", 0, 32, 14);
    add ("ARP OCTAVE", "ARPOCT", 1, 4, 1);
    add ("ARP LENGTH", "ARPLEN", 4, 32, 8);
    add ("Filter ADSR Amount", "FADSRAmt", 0, 1, 0);
    add ("Filter ADSR Attack", "FADSRAttack", 0, 2500, 0);
    add ("Filter ADSR Decay", "FADSRDecay", 0, 2500, 20, 0.5f);
    add ("Filter ADSR Sustain", "FADSRSustain", 0, 1, 1);
    add ("Filter ADSR Release", "FADSRRelease", 0, 2500, 50);
    add ("Filter ADSR Curve", "FADSRCurve", 0, 1, 0);
    add ("LFO1 Volume", "LFO1VOL", -1, 1, 0);
    add ("LFO2 Volume", "LFO2VOL", -1, 1, 0);
    add ("LFO1 Speed", "LFO1SPD", 0, 1, 0.5f);
    add ("LFO2 Speed", "LFO2SPD", 0, 1, 0.5f);
    add ("LFO1 Sync", "LFO1SYN", 0, 1, 0);
    add ("LFO2 Sync", "LFO2SYN", 0, 1, 0);
    add ("LFO1 Retrig", "LFO1RETRIG", 0, 1, 0);
    add ("LFO2 Retrig", "LFO2RETRIG", 0, 1, 0);
    add ("Filter Type", "FILTYP", 0, 10, 0);
    add ("Filter Cutoff", "FILCUT", 20, 18000, 18000, 0.2f);
    add ("Filter Res", "FILRES", 1, 10, 1);
    add ("Filter Overdrive", "FILOD", 1, 2, 1);
    add ("Glide", "GLIDE", 0, 1, 0, 0.5f);
    add ("Wave Source", "WVSRC", 0, 6, 1);

    // Equaliser-curve editor state, 101..108.
    for (int i = 0; i < 8; ++i)
        add ("EQ" + juce::String (i), "EQ" + juce::String (i), 0, 1, (i % 2 == 0) ? 0.0f : 1.0f, 0.2f);

    // Effects, 109..141.
    add ("Distortion Drive", "DISTDRIVE", 0, 1, 0);
    add ("Distortion Mix", "DISTMIX", 0, 1, 0);
    add ("Distortion Tone", "DISTTONE", -1, 1, 0);
    add ("Distortion Amount", "DISTAMT", 0, 1, 0);
    add ("Chorus Depth", "CHORUSDEPTH", 0, 100, 50);
    add ("Chorus Rate", "CHORUSRATE", 0.02f, 5, 0.25f);
    add ("Chorus HP", "CHORUSHP", 500, 10000, 500);
    add ("Chorus Mix", "CHORUSMIX", 0, 100, 0);
    add ("Phaser Depth", "PHASERDEPTH", 0, 100, 50);
    add ("Phaser Rate", "PHASERRATE", 0.02f, 10, 0.5f);
    add ("Phaser HP", "PHASERFB", 0, 99, 50);
    add ("Phaser Mix", "PHASERMIX", 0, 1, 0);
    add ("EQ Low Freq", "EQLFREQ", 20, 20000, 80, 0.5f);
    add ("EQ Low Gain", "EQLGAIN", -30, 30, 0);
    add ("EQ Mid Freq", "EQMFREQ", 20, 20000, 2000, 0.5f);
    add ("EQ Mid Gain", "EQMGAIN", -30, 30, 0);
    add ("EQ Hi Freq", "EQHFREQ", 20, 20000, 10000, 0.5f);
    add ("EQ Hi Gain", "EQHGAIN", -30, 30, 0);
    add ("EQ Mix", "EQMIX", 0, 100, 100);
    add ("Delay Type", "DELAYSEL", 0, 100, 0);
    add ("Delay Time", "DELAYTIME", 0, 2000, 500);
    add ("Delay Feedback", "DELAYFB", -100, 100, 50);
    add ("Delay Filter", "DELAYFILTER", -1, 1, 0);
    add ("Delay Mix", "DELAYMIX", 0, 100, 0);
    add ("Delay Sync", "DELAYSYNC", 0, 1, 0);
    add ("Reverb Delay", "REVERBDELAY", 0, 100, 0);
    add ("Reverb Size", "REVERBSIZE", 0, 5000, 1000);
    add ("Reverb Damp", "REVERBDAMP", -1, 1, 0);
    add ("Reverb Mix", "REVERBMIX", 0, 100, 0);
    add ("LFO1 Waveform", "LFO1WAVE", 0, 100, 0);
    add ("LFO2 Waveform", "LFO2WAVE", 0, 100, 0);
    add ("ROM1 Waveform", "ROM1WAVE", 0, 100, 0);
    add ("ROM2 Waveform", "ROM2WAVE", 0, 100, 0);

    // Modulation matrix, 142..165.
    for (int j = 0; j < 8; ++j)
    {
        // Each matrix slot adds three entries in a row (range, source, destination), so slot j
        // starts at 142 + 3 * j.
        const juce::String n (j);
        add ("Mod Range " + n, "MODR" + n, -1, 1, 0);
        add ("ModSource" + n, "MODSRC" + n, 0, 13, 1);
        add ("ModDest" + n, "MODDST" + n, 0, 400, 1);
    }

    // 166..176.
    add ("Dist Select", "DISTSEL", 0, 100, 0);
    add ("Chorus Select", "CHRSEL", 0, 100, 0);
    add ("Phaser Select", "PHRSEL", 0, 100, 0);
    add ("Delay Select", "DELSEL", 0, 100, 0);
    add ("Reverb Select", "REVSEL", 0, 100, 0);
    add ("Voice Count", "VCECNT", 0, 100, 8);
    add ("Keyboard Mode", "KEYMDE", 0, 100, 0);
    add ("SF1Osc Pan", "SF1OSCPAN", -1, 1, 0);
    add ("SF2Osc Pan", "SF2OSCPAN", -1, 1, 0);
    add ("CYCOsc Pan", "CYCOSCPAN", -1, 1, 0);
    add ("Osc Pan", "OSCPAN", -1, 1, 0);

    // Modulation envelopes, 177..200. Note the skews: 0.4 on attack, 0.5 on decay and curve,
    // none on release (presets and hosts see these mappings).
    for (int m = 0; m < 4; ++m)
    {
        const juce::String n (m);
        add ("MOD " + n + " ADSR Amount", "MODADSRAmt" + n, 0, 1, 0);
        add ("MOD " + n + " ADSR Attack", "MODADSRAttack" + n, 0, 2500, 0, 0.4f);
        add ("MOD " + n + " ADSR Decay", "MODADSRDecay" + n, 0, 2500, 20, 0.5f);
        add ("MOD " + n + " ADSR Sustain", "MODADSRSustain" + n, 0, 1, 1);
        add ("MOD " + n + " ADSR Release", "MODADSRRelease" + n, 0, 2500, 50);
        add ("MOD " + n + " ADSR Curve", "MODADSRCurve" + n, 0, 1, 0, 0.5f);
    }

    // 201..211.
    for (int e = 0; e < 6; ++e)
        add ("Effect Active " + juce::String (e), "FXACTIVE" + juce::String (e), 0, 1, 0);
    add ("Velocity Curve", "VELCURVE", 0, 1, 0.5f);
    for (int i = 0; i < 4; ++i)
        add ("OSC PHASE " + juce::String (i), "OSCPHASE" + juce::String (i), 0, 1, 0);

    // 212, 213: appended, so that every earlier index keeps its meaning.
    add ("BENDUP", "Bend Up", 0, 24, kDefaultBendSemitones);
    add ("BENDDOWN", "Bend Down", 0, 24, kDefaultBendSemitones);

    // Debug-only check that the adds above, 68 + 33 + 8 + 33 + 24 + 11 + 24 + 11 + 2 = 214, match
    // kNumParameters; inserting an entry anywhere but the end shifts every later index.
    jassert ((int) t.size() == kNumParameters);
    return t;
}
} // namespace

const std::vector<ParamInfo>& parameterTable()
{
    // A function-local static is initialised once, on the first call, with C++ making that
    // initialisation safe across threads; the reference stays valid for the program's life.
    static const std::vector<ParamInfo> table = buildTable();
    return table;
}

int matrixSourceOf (float value) noexcept
{
    const int id = wholeValue (value);
    // Stored values 2..13 become sources 1..12; 0, 1 and anything above 13 give 0. Example: 5
    // gives 4, 14 gives 0.
    return (id >= 2 && id <= 13) ? id - 1 : 0;
}

// Gives 0 when any of the numSlots slots routes the pitch wheel to a pitch destination with a
// non-zero amount, else kDefaultBendSemitones; with numSlots 0 the loop never runs and the default
// comes back.
float bendRangeForOldSound (const StoredSlot* slots, int numSlots) noexcept
{
    // The pitch destinations: "OSCS ALL PITCH" (20) and each oscillator's semitone, fine and
    // pitch (21 .. 32).
    constexpr int kFirstPitchDest = 20, kLastPitchDest = 32;
    // The first matching slot returns at once, so slot order does not change the result.
    for (int j = 0; j < numSlots; ++j)
    {
        const auto& s = slots[j];
        const int destination = matrixDestinationOf (s.destination);
        if (matrixSourceOf (s.source) == ModulationMatrix::kPitchWheel && destination >= kFirstPitchDest
            && destination <= kLastPitchDest && s.amount != 0.0f)
            return 0.0f;
    }
    return kDefaultBendSemitones;
}

float denormalise (const ParamInfo& info, float normalised) noexcept
{
    // Clamping first means positions below 0 or above 1 give exactly minValue or maxValue.
    const float x = juce::jlimit (0.0f, 1.0f, normalised);
    // Skewed curve: value = min + range * x^(1/skew), computed as exp(log(x) / skew). Requiring x
    // > 0 keeps log(0) out; x = 0 takes the linear line and gives min. Example, Filter Cutoff
    // (20..18000, skew 0.2) at x = 0.5: 0.5^5 = 0.03125, so 20 + 17980 * 0.03125 = 581.875 Hz.
    if (info.skew != 1.0f && x > 0.0f)
        return info.minValue + (info.maxValue - info.minValue) * std::exp (std::log (x) / info.skew);
    return info.minValue + (info.maxValue - info.minValue) * x;
}

float normalise (const ParamInfo& info, float value) noexcept
{
    // The value's linear position in the range, clamped to 0..1, so values outside the range map
    // to an end.
    const float p = juce::jlimit (0.0f, 1.0f, (value - info.minValue) / (info.maxValue - info.minValue));
    // Inverse of denormalise's curve, p^skew. Continuing the cutoff example: (581.875 - 20) /
    // 17980 = 0.03125, and 0.03125^0.2 = 0.5. The p > 0 test again keeps log(0) out and returns 0
    // for min.
    if (info.skew != 1.0f && p > 0.0f)
        return std::exp (std::log (p) * info.skew);
    return p;
}
} // namespace quenrith
