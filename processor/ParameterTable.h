#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// The one table of the synth's 214 automatable parameters. Everything else (the parameter
// objects, setParameter's dispatch, preset reading, the tests) is derived from it. Rows are only
// ever appended: an index, once given, keeps its meaning in stored states and host automation.
namespace quenrith
{
struct ParamInfo
{
    juce::String identifier; // the framework's parameter ID
    juce::String name;       // what the host's name query returns; setParameter dispatches on it
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    float skew = 1.0f;
};

constexpr int kNumParameters = 214;
// The parameters every preset block holds in its fixed section, one record each; the ones after
// them are stored in a counted section at the block's end, which older builds skip.
constexpr int kNumFixedRecords = 212;
constexpr int kNumOscParams = 17;

// Offsets inside one oscillator's block of 17 parameters (index = 17 * osc + offset).
enum OscParam : int
{
    kOscVol = 0, kOscSemi, kOscFine, kOscDet, kOscActive, kOscId, kOscFm, kOscFmMode, kOscFmType,
    kOscFmRate, kOscLowEq, kOscHiEq, kOscPan, kUniVoices, kUniMode, kUniWidth, kUniMix
};

constexpr int oscParam (int osc, int offset) noexcept { return kNumOscParams * osc + offset; }

// Indices of the single parameters and the first index of each family.
namespace Param
{
enum : int
{
    MAINAMP = 68, MAINPAN, ADSRAmt, ADSRAttack, ADSRDecay, ADSRSustain, ADSRRelease, ADSRCurve,
    ARPACTIVE, ARPMODE, ARPSYNC, ARPOCT, ARPLEN,
    FADSRAmt, FADSRAttack, FADSRDecay, FADSRSustain, FADSRRelease, FADSRCurve,
    LFO1VOL, LFO2VOL, LFO1SPD, LFO2SPD, LFO1SYN, LFO2SYN, LFO1RETRIG, LFO2RETRIG,
    FILTYP, FILCUT, FILRES, FILOD, GLIDE, WVSRC,
    EQ0 = 101,
    DISTDRIVE = 109, DISTMIX, DISTTONE, DISTAMT,
    CHORUSDEPTH, CHORUSRATE, CHORUSHP, CHORUSMIX,
    PHASERDEPTH, PHASERRATE, PHASERFB, PHASERMIX,
    EQLFREQ, EQLGAIN, EQMFREQ, EQMGAIN, EQHFREQ, EQHGAIN, EQMIX,
    DELAYSEL, DELAYTIME, DELAYFB, DELAYFILTER, DELAYMIX, DELAYSYNC,
    REVERBDELAY, REVERBSIZE, REVERBDAMP, REVERBMIX,
    LFO1WAVE, LFO2WAVE, ROM1WAVE, ROM2WAVE,
    MODR0 = 142, // slot j: MODR = 142 + 3j, MODSRC = 143 + 3j, MODDST = 144 + 3j
    DISTSEL = 166, CHRSEL, PHRSEL, DELSEL, REVSEL, VCECNT, KEYMDE,
    SF1OSCPAN, SF2OSCPAN, CYCOSCPAN, OSCPAN,
    MODADSR0 = 177, // envelope m: 177 + 6m + (Amt, Attack, Decay, Sustain, Release, Curve)
    FXACTIVE0 = 201,
    VELCURVE = 207,
    OSCPHASE0 = 208,
    BENDUP = 212, BENDDOWN // pitch-wheel range in semitones, up and down
};
} // namespace Param

constexpr int modRangeParam (int slot) noexcept { return Param::MODR0 + 3 * slot; }
constexpr int modSourceParam (int slot) noexcept { return Param::MODR0 + 3 * slot + 1; }
constexpr int modDestParam (int slot) noexcept { return Param::MODR0 + 3 * slot + 2; }
constexpr int modEnvParam (int env, int k) noexcept { return Param::MODADSR0 + 6 * env + k; }
constexpr int fxActiveParam (int e) noexcept { return Param::FXACTIVE0 + e; }
constexpr int oscPhaseParam (int osc) noexcept { return Param::OSCPHASE0 + osc; }

// The table in parameter-index order (214 rows).
const std::vector<ParamInfo>& parameterTable();

// The one reading of a switch-like value (selectors, switches, whole-number settings): its
// whole part, truncated toward zero, forgiving the float error of the 0..1 mapping (a value
// stored as a 0..1 position comes back as 160.99998 for 161). So 161.7 reads as 161 everywhere,
// live and after a state restore. Not-a-number reads as 0.
inline int wholeValue (float value) noexcept
{
    // Wider than the few ulps a 0..1 round trip loses over the largest range (0..4000), far
    // narrower than any step a person or a host would choose.
    constexpr float kSlack = 1.0e-3f;
    constexpr float kLimit = 1.0e9f;
    if (! (value < kLimit && value > -kLimit))
        return 0;
    return value < 0.0f ? -(int) (-value + kSlack) : (int) (value + kSlack);
}

// A switch (an on/off value, the keyboard mode) is on when its whole value is not 0: 1 is on,
// 0.5 is off, for every reader.
inline bool switchOn (float value) noexcept { return wholeValue (value) != 0; }

// The matrix source a MODSRC value selects (its menu id minus 1 for ids 2..13; otherwise none,
// 0) and the destination id a MODDST value selects.
int matrixSourceOf (float value) noexcept;
inline int matrixDestinationOf (float value) noexcept { return wholeValue (value); }

// Real value of a normalised position for a row: min + (max - min) * x^(1/skew).
// Pitch-wheel range a sound gets when its stored form has none (made before the range existed):
// 2 semitones, or none when a matrix slot already bends the pitch by the wheel, so that such a
// sound keeps bending as it did. `slots` are the (source value, destination value, amount) of
// the eight matrix slots as stored.
struct StoredSlot
{
    float source = 0.0f, destination = 0.0f, amount = 0.0f;
};
constexpr float kDefaultBendSemitones = 2.0f;
float bendRangeForOldSound (const StoredSlot* slots, int numSlots) noexcept;

float denormalise (const ParamInfo& info, float normalised) noexcept;
float normalise (const ParamInfo& info, float value) noexcept;
} // namespace quenrith
