/*
 * Gives every parameter its presentation and converts between real values and text. The ValueLists
 * functions build, once each, lists that map whole-number values to menu words. buildRows then
 * gives each table index a Format (how its number reads), a ValueKind, a unit and, for selectors,
 * a pointer to one of those lists. valueText and valueFromText look up that row and the matching
 * ParamInfo range. They format or parse by kind, then by format. Sync-capable formats ask other
 * parameters, through a ParamReader, whether a note value replaces the number.
 */
#include "processor/ParameterTexts.h"
#include "processor/ParameterTable.h"

#include <cmath>

namespace quenrith
{
//==============================================================================
namespace ValueLists
{
namespace
{
// Gives consecutive values in the order of the texts, starting at `first`: with 0 the filter types
// run 0..8, and with 1 the FM modes run TONAL 1 to FREE 4.
std::vector<ValueText> numbered (std::initializer_list<const char*> texts, int first)
{
    std::vector<ValueText> list;
    int v = first;
    for (const auto* t : texts)
        list.push_back ({ v++, t });
    return list;
}

// Each value is its own text, which suits counts that are not consecutive, such as the unison
// voices 2, 4, 6, 7, 9, 12.
std::vector<ValueText> wholeNumbers (std::initializer_list<int> values)
{
    std::vector<ValueText> list;
    for (int v : values)
        list.push_back ({ v, juce::String (v) });
    return list;
}
} // namespace

const std::vector<ValueText>& filterTypes()
{
    // Each list is a function-local static, built on first call and returned by reference.
    // listedText and choose compare list addresses, so every caller must get this one instance.
    static const auto list = numbered ({ "LOWPASS 2-POLE", "HIGHPASS 2-POLE", "BANDPASS 2-POLE", "LOWPASS 4-POLE",
                                         "HIGHPASS 4-POLE", "BANDPASS 4-POLE", "LOWPASS SVF", "HIGHPASS SVF",
                                         "BANDPASS SVF" }, 0);
    return list;
}

const std::vector<ValueText>& lfoWaveforms()
{
    static const auto list = numbered ({ "SINE", "TRI", "SAW", "SQUARE", "CUSTOM" }, 0);
    return list;
}

// The modulator's shape number: 0 sine ... 3 square, 5 noise (4, a silent table, has no item).
const std::vector<ValueText>& fmTypes()
{
    // Values are written out because 4 has no item: a stored 4 reads as "4" through listedText's
    // number fallback.
    static const std::vector<ValueText> list { { 0, "SINE" }, { 1, "TRI" }, { 2, "SAW" }, { 3, "SQUARE" }, { 5, "NOISE" } };
    return list;
}

const std::vector<ValueText>& fmModes()
{
    static const auto list = numbered ({ "TONAL", "SEMI", "OCTAVE", "FREE" }, 1);
    return list;
}

const std::vector<ValueText>& unisonModes()
{
    static const auto list = numbered ({ "LINEAR", "TIGHT", "HYPER" }, 0);
    return list;
}

const std::vector<ValueText>& unisonVoices()
{
    static const auto list = wholeNumbers ({ 2, 4, 6, 7, 9, 12 });
    return list;
}

const std::vector<ValueText>& voiceCounts()
{
    static const auto list = wholeNumbers ({ 2, 4, 8, 16, 32, 64 });
    return list;
}

const std::vector<ValueText>& keyboardModes()
{
    static const std::vector<ValueText> list { { 0, "POLY" }, { 1, "MONO" } };
    return list;
}

const std::vector<ValueText>& modSources()
{
    // The fixed items take ids 1..9 ("---" is 1, LFO1 2, ARP VELOCITY 9), then MOD ENV 1..4 take
    // 10..13 under the "MOD ENVS" sub-list.
    static const std::vector<ValueText> list = []
    {
        auto l = numbered ({ "---", "LFO1", "LFO2", "PITCH WHEEL", "MOD WHEEL", "VELOCITY", "FILTER ENV", "AMP ENV",
                             "ARP VELOCITY" }, 1);
        for (int m = 1; m <= 4; ++m)
            l.push_back ({ 9 + m, "MOD ENV " + juce::String (m), "MOD ENVS" });
        return l;
    }();
    return list;
}

const std::vector<ValueText>& modDestinations()
{
    static const std::vector<ValueText> list = []
    {
        // Destination ids are sparse. Each group starts at its base (10, 20, ..., 320) and counts
        // up from there, so an id between groups names nothing and reads as its number.
        std::vector<ValueText> l { { 1, "---" } };
        auto group = [&l] (const char* title, int base, juce::StringArray items)
        {
            for (int k = 0; k < items.size(); ++k)
                l.push_back ({ base + k, items[k], title });
        };
        // Orders by oscillator, then suffix: OSC1 SEMI, OSC1 FINE, OSC1 PITCH, OSC2 SEMI, and so
        // on.
        auto perOsc = [] (std::initializer_list<const char*> suffixes)
        {
            juce::StringArray items;
            for (int i = 1; i <= 4; ++i)
                for (const auto* s : suffixes)
                    items.add ("OSC" + juce::String (i) + " " + s);
            return items;
        };

        group ("MOD ENVS", 10, { "MOD ENV AMOUNT", "MOD ENV ATTACK", "MOD ENV DECAY", "MOD ENV SUSTAIN",
                                 "MOD ENV RELEASE", "MOD ENV CURVE" });
        auto pitch = perOsc ({ "SEMI", "FINE", "PITCH" });
        // Inserting the ALL item first gives it the group's base id: OSCS ALL PITCH is 20, OSC1
        // SEMI 21, and OSC4 PITCH 32.
        pitch.insert (0, "OSCS ALL PITCH");
        group ("OSCS PITCH", 20, pitch);
        auto vol = perOsc ({ "VOL" });
        vol.insert (0, "OSCS ALL VOL");
        group ("OSCS VOLUME", 40, vol);
        auto pan = perOsc ({ "PAN" });
        pan.insert (0, "OSCS ALL PAN");
        group ("OSCS PAN", 60, pan);
        // No ALL item here, so ids run from 80 (OSC1 FM AMOUNT) to 87 (OSC4 FM RATE).
        group ("OSCS FM", 80, perOsc ({ "FM AMOUNT", "FM RATE" }));
        group ("OSCS EQ", 100, perOsc ({ "EQ LOW", "EQ HI" }));
        group ("OSCS DETUNES", 120, perOsc ({ "DETUNE" }));
        group ("FILTER", 140, { "FILTER CUTOFF", "FILTER RES", "FILTER DRIVE" });
        group ("MASTER", 160, { "AMP GAIN", "PAN", "GLIDE" });
        group ("FX REVERB", 180, { "REVERB SIZE", "REVERB DAMP", "REVERB MIX" });
        group ("FX DELAY", 200, { "DELAY FEED", "DELAY FILTER", "DELAY MIX" });
        group ("FX CHORUS", 220, { "CHORUS DEPTH", "CHORUS FILTER", "CHORUS MIX" });
        group ("FX PHASER", 240, { "PHASER DEPTH", "PHASER FEED", "PHASER MIX" });
        group ("FX DIST", 260, { "DIST DRIVE", "DIST TONE", "DIST AMOUNT", "DIST MIX" });
        group ("FX EQ", 280, { "EQ LOW FREQ", "EQ LOW GAIN", "EQ MID FREQ", "EQ MID GAIN", "EQ HI FREQ",
                               "EQ HI GAIN", "MIX" });
        group ("LFO1", 300, { "LFO1 AMOUNT" });
        group ("LFO2", 320, { "LFO2 AMOUNT" });
        return l;
    }();
    return list;
}

const std::vector<ValueText>& arpModes()
{
    // The five pattern modes share the "PATTERN" sub-list; MIDI PLAYER and VELOCITY MODE stand
    // alone.
    static const std::vector<ValueText> list { { 1, "PTN - UP", "PATTERN" },    { 2, "PTN - DOWN", "PATTERN" },
                                               { 3, "PTN - ORDER", "PATTERN" }, { 4, "PTN - RANDOM", "PATTERN" },
                                               { 5, "PTN - POLY", "PATTERN" },  { 6, "MIDI PLAYER" },
                                               { 7, "VELOCITY MODE" } };
    return list;
}

const std::vector<ValueText>& arpRates()
{
    static const std::vector<ValueText> list = []
    {
        std::vector<ValueText> l;
        // Makes 27 ids in note-then-suffix order: "256d" is 1, "256" 2, "256t" 3, up to "1t" at
        // 27. The group is the bare note value.
        int id = 1;
        for (const auto* note : { "256", "128", "64", "32", "16", "8", "4", "2", "1" })
            for (const auto* suffix : { "d", "", "t" })
                l.push_back ({ id++, juce::String (note) + suffix, note });
        return l;
    }();
    return list;
}

const std::vector<ValueText>& arpOctaves()
{
    static const auto list = wholeNumbers ({ 1, 2, 3, 4 });
    return list;
}

const std::vector<ValueText>& waveSources()
{
    static const auto list = numbered ({ "OSC1", "OSC2", "OSC3", "OSC4", "LFO1", "LFO2" }, 0);
    return list;
}

const std::vector<ValueText>& distortionVariants()
{
    static const auto list = numbered ({ "OVERDRIVE", "DECIMATE", "HARDCLIP", "SOFTCLIP", "PUNCH" }, 0);
    return list;
}

const std::vector<ValueText>& chorusVariants()
{
    static const auto list = numbered ({ "CHORUS", "FLANGER", "VIBRATO" }, 0);
    return list;
}

const std::vector<ValueText>& phaserVariants()
{
    static const auto list = numbered ({ "6-STAGE PHASER", "TIGHT PHASER", "SAW PHASER" }, 0);
    return list;
}

const std::vector<ValueText>& delayVariants()
{
    static const auto list = numbered ({ "NORMAL", "PING-PONG" }, 0);
    return list;
}

const std::vector<ValueText>& reverbVariants()
{
    static const auto list = numbered ({ "ROOM", "CATHEDRAL" }, 0);
    return list;
}

const std::vector<ValueText>& onOff()
{
    static const auto list = numbered ({ "OFF", "ON" }, 0);
    return list;
}

const std::vector<ValueText>& freeSync()
{
    static const auto list = numbered ({ "FREE", "SYNC" }, 0);
    return list;
}
} // namespace ValueLists

//==============================================================================
namespace
{
// How a knob's number reads.
enum class Format
{
    plain,       // the real value, 2 decimals
    whole,       // the whole value
    percentOfUnit, // a 0..1 (or -1..1) amount as a percentage
    percent,     // a real value already in percent
    hertz,
    milliseconds,
    decibels,
    gainDecibels, // a linear gain shown in dB
    semitones,
    glideTime,   // 0..1 where 1 is 2 seconds
    lfo1Speed,   // Hz, or the note value when synced
    lfo2Speed,
    delayTime    // ms, or the note value when synced
};

struct Row
{
    // The presentation hosts and the editor see, plus the format that valueText and valueFromText
    // use; the format is never exposed.
    ParamPresentation p;
    Format format = Format::plain;
};

// Whole values a list does not name read as their number; a few read as a list entry.
juce::String listedText (const ParamPresentation& p, int whole)
{
    // Matches the first item with this value. Without a match, an LFO waveform above 4 reads
    // "CUSTOM", and source or destination 0 reads "---" like id 1. Anything else reads as its
    // number, so destination 15 reads "15".
    if (p.choices != nullptr)
    {
        for (const auto& item : *p.choices)
            if (item.value == whole)
                return item.text;
        if (p.choices == &ValueLists::lfoWaveforms() && whole > 4)
            return "CUSTOM";
        if (p.choices == &ValueLists::modSources() && whole == 0)
            return "---";
        if (p.choices == &ValueLists::modDestinations() && whole == 0)
            return "---";
    }
    return juce::String (whole);
}

std::vector<Row> buildRows()
{
    using namespace ValueLists;
    // Every row starts continuous and plain with no unit or list; the calls below give each index
    // its real reading.
    std::vector<Row> rows ((size_t) kNumParameters);

    // Only Format::whole makes a whole kind; every other format makes a continuous knob. lv2Unit
    // stays empty unless a caller passes one.
    auto set = [&rows] (int index, Format f, const char* unit = "", const char* lv2Unit = "")
    {
        auto& r = rows[(size_t) index];
        r.format = f;
        r.p.kind = f == Format::whole ? ValueKind::whole : ValueKind::continuous;
        r.p.unit = unit;
        r.p.lv2Unit = lv2Unit;
    };
    // Toggles are told from choices only by list identity: onOff and freeSync make toggles, and
    // any other list makes a choice. All of them read as whole numbers.
    auto choose = [&rows] (int index, const std::vector<ValueText>& list)
    {
        auto& r = rows[(size_t) index];
        r.format = Format::whole;
        r.p.kind = (&list == &onOff() || &list == &freeSync()) ? ValueKind::toggle : ValueKind::choice;
        r.p.choices = &list;
    };
    // A percentOfUnit knob shows "%" but passes no LV2 unit, since its real value is a fraction.
    // `percent` passes "pc" because its real value already is in percent.
    auto percentOfUnit = [&set] (int index) { set (index, Format::percentOfUnit, "%"); };
    auto percent = [&set] (int index) { set (index, Format::percent, "%", "pc"); };
    auto hertz = [&set] (int index) { set (index, Format::hertz, "Hz", "hz"); };
    auto ms = [&set] (int index) { set (index, Format::milliseconds, "ms", "ms"); };
    auto whole = [&set] (int index) { set (index, Format::whole); };

    // Covers the 17 rows of each oscillator's block, plus its phase parameter, which lies outside
    // the block at 208 + i.
    for (int i = 0; i < 4; ++i)
    {
        percentOfUnit (oscParam (i, kOscVol));
        set (oscParam (i, kOscSemi), Format::whole, "st", "semitone12TET");
        set (oscParam (i, kOscFine), Format::semitones, "st", "semitone12TET");
        percentOfUnit (oscParam (i, kOscDet));
        choose (oscParam (i, kOscActive), onOff());
        whole (oscParam (i, kOscId));
        percentOfUnit (oscParam (i, kOscFm));
        choose (oscParam (i, kOscFmMode), fmModes());
        choose (oscParam (i, kOscFmType), fmTypes());
        percentOfUnit (oscParam (i, kOscFmRate));
        percentOfUnit (oscParam (i, kOscLowEq));
        percentOfUnit (oscParam (i, kOscHiEq));
        percentOfUnit (oscParam (i, kOscPan));
        whole (oscParam (i, kUniVoices));
        choose (oscParam (i, kUniMode), unisonModes());
        percentOfUnit (oscParam (i, kUniWidth));
        percentOfUnit (oscParam (i, kUniMix));
        percentOfUnit (oscPhaseParam (i));
    }

    set (Param::MAINAMP, Format::gainDecibels, "dB");
    percentOfUnit (Param::MAINPAN);
    // The amp and filter envelopes each hold six consecutive indices: Amt, Attack, Decay, Sustain,
    // Release, Curve. Offsets 1, 2 and 4 are times; 0, 3 and 5 are fractions.
    for (int base : { (int) Param::ADSRAmt, (int) Param::FADSRAmt })
    {
        percentOfUnit (base);
        ms (base + 1);
        ms (base + 2);
        percentOfUnit (base + 3);
        ms (base + 4);
        percentOfUnit (base + 5);
    }
    for (int m = 0; m < 4; ++m)
    {
        percentOfUnit (modEnvParam (m, 0));
        ms (modEnvParam (m, 1));
        ms (modEnvParam (m, 2));
        percentOfUnit (modEnvParam (m, 3));
        ms (modEnvParam (m, 4));
        percentOfUnit (modEnvParam (m, 5));
    }

    choose (Param::ARPACTIVE, onOff());
    choose (Param::ARPMODE, arpModes());
    choose (Param::ARPSYNC, arpRates());
    choose (Param::ARPOCT, arpOctaves());
    whole (Param::ARPLEN);

    percentOfUnit (Param::LFO1VOL);
    percentOfUnit (Param::LFO2VOL);
    set (Param::LFO1SPD, Format::lfo1Speed);
    set (Param::LFO2SPD, Format::lfo2Speed);
    choose (Param::LFO1SYN, freeSync());
    choose (Param::LFO2SYN, freeSync());
    choose (Param::LFO1RETRIG, onOff());
    choose (Param::LFO2RETRIG, onOff());

    choose (Param::FILTYP, filterTypes());
    hertz (Param::FILCUT);
    set (Param::FILRES, Format::plain);
    set (Param::FILOD, Format::plain);
    set (Param::GLIDE, Format::glideTime, "ms");
    choose (Param::WVSRC, waveSources());
    for (int i = 0; i < 8; ++i)
        set (Param::EQ0 + i, Format::plain);

    percentOfUnit (Param::DISTDRIVE);
    percentOfUnit (Param::DISTMIX);
    percentOfUnit (Param::DISTTONE);
    percentOfUnit (Param::DISTAMT);
    percent (Param::CHORUSDEPTH);
    hertz (Param::CHORUSRATE);
    hertz (Param::CHORUSHP);
    percent (Param::CHORUSMIX);
    percent (Param::PHASERDEPTH);
    hertz (Param::PHASERRATE);
    percent (Param::PHASERFB);
    percentOfUnit (Param::PHASERMIX);
    // Relies on the enum order EQLFREQ, EQLGAIN, EQMFREQ, EQMGAIN, EQHFREQ, EQHGAIN: k = 1 gives
    // EQMFREQ and EQMGAIN.
    for (int k = 0; k < 3; ++k)
    {
        hertz (Param::EQLFREQ + 2 * k);
        set (Param::EQLGAIN + 2 * k, Format::decibels, "dB", "db");
    }
    percent (Param::EQMIX);
    choose (Param::DELAYSEL, delayVariants());
    set (Param::DELAYTIME, Format::delayTime);
    percent (Param::DELAYFB);
    percentOfUnit (Param::DELAYFILTER);
    percent (Param::DELAYMIX);
    choose (Param::DELAYSYNC, freeSync());
    ms (Param::REVERBDELAY);
    ms (Param::REVERBSIZE);
    percentOfUnit (Param::REVERBDAMP);
    percent (Param::REVERBMIX);
    choose (Param::LFO1WAVE, lfoWaveforms());
    choose (Param::LFO2WAVE, lfoWaveforms());
    whole (Param::ROM1WAVE);
    whole (Param::ROM2WAVE);

    for (int j = 0; j < 8; ++j)
    {
        percentOfUnit (modRangeParam (j));
        choose (modSourceParam (j), modSources());
        choose (modDestParam (j), modDestinations());
    }

    choose (Param::DISTSEL, distortionVariants());
    choose (Param::CHRSEL, chorusVariants());
    choose (Param::PHRSEL, phaserVariants());
    whole (Param::DELSEL);
    choose (Param::REVSEL, reverbVariants());
    whole (Param::VCECNT);
    choose (Param::KEYMDE, keyboardModes());
    for (int index : { (int) Param::SF1OSCPAN, (int) Param::SF2OSCPAN, (int) Param::CYCOSCPAN, (int) Param::OSCPAN })
        percentOfUnit (index);

    for (int e = 0; e < 6; ++e)
        choose (fxActiveParam (e), onOff());
    percentOfUnit (Param::VELCURVE);
    // Whole kinds are stepped, so the bend ranges get a step count from their table range in
    // numberOfSteps.
    set (Param::BENDUP, Format::whole, "st", "semitone12TET");
    set (Param::BENDDOWN, Format::whole, "st", "semitone12TET");

    return rows;
}

const std::vector<Row>& rows()
{
    static const std::vector<Row> r = buildRows();
    return r;
}

// Clamps the index rather than reading past the vector: -1 reads row 0 and 500 reads row 213.
const Row& row (int index) { return rows()[(size_t) juce::jlimit (0, kNumParameters - 1, index)]; }

float readSwitch (const ParamReader& current, int index)
{
    // An empty reader reads every switch as 0, so the synced formats fall back to their free
    // number.
    return current ? current (index) : 0.0f;
}

// The sync division a 0..1 speed or time selects, as the processor chooses it.
int divisionIndex (float normalised)
{
    // Clamps the position, scales it by 7 and truncates. 0.5 gives 3 ("1/2") and 0.99 gives 6, so
    // index 7 ("4/1") is reached only at exactly 1.0.
    return juce::jlimit (0, 7, (int) (7.0f * juce::jlimit (0.0f, 1.0f, normalised)));
}

const juce::StringArray& divisions()
{
    static const juce::StringArray list { "1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "3/1", "4/1" };
    return list;
}

// A 0..1 position whose division index is `division`, well inside its span.
float positionOfDivision (int division)
{
    // Takes the centre of the span: division 3 gives 3.5 / 7 = 0.5, which divisionIndex maps back
    // to 3. Division 7 gives 7.5 / 7, clamped to 1.0, which still maps back to 7.
    return juce::jlimit (0.0f, 1.0f, ((float) division + 0.5f) / 7.0f);
}

bool syncedFor (Format f, const ParamReader& current)
{
    // Each sync-capable format has its own switch; every other format is never synced.
    if (f == Format::lfo1Speed)
        return switchOn (readSwitch (current, Param::LFO1SYN));
    if (f == Format::lfo2Speed)
        return switchOn (readSwitch (current, Param::LFO2SYN));
    if (f == Format::delayTime)
        return switchOn (readSwitch (current, Param::DELAYSYNC));
    return false;
}

constexpr int kMostDecimals = 12;

// A number with a fixed count of decimals, never "-0" (a gain a hair under 1 is "0.0 dB").
juce::String fixed (double x, int decimals)
{
    // With 0 decimals the number is rounded to an int. The sign is dropped only when the text
    // holds nothing but '-', '0' and '.', so "-0.00" becomes "0.00" while "-0.01" stays.
    auto text = decimals > 0 ? juce::String (x, decimals) : juce::String (juce::roundToInt (x));
    if (text.startsWithChar ('-') && text.containsOnly ("-0."))
        text = text.substring (1);
    return text;
}

// Without the zeros past `keep` decimals ("0.0000100" to "0.00001" for 2).
juce::String trimmed (juce::String text, int keep)
{
    const int point = text.indexOfChar ('.');
    if (point < 0)
        return text;
    int end = text.length();
    // Drops zeros only past `keep` decimals, then a bare point: "12.50" with keep 0 gives "12.5",
    // and "12.00" with keep 0 gives "12".
    while (end > point + keep + 1 && text[end - 1] == '0')
        --end;
    if (end == point + 1)
        --end;
    return text.substring (0, end);
}

// The number a knob's text shows for a real value, with its usual decimals (fewer as the number
// grows, as a knob's bubble would show it) and what follows it.
struct ShownNumber
{
    double number;
    int decimals;
    juce::String suffix = {};
};

int decimalsFor (double x)
{
    // Two decimals below 10, one below 100, none from 100 up: 4.567 shows "4.57", 45.67 shows
    // "45.7", 456.7 shows "457".
    const double a = std::abs (x);
    return a >= 100.0 ? 0 : (a < 10.0 ? 2 : 1);
}

ShownNumber shownNumber (Format format, float v)
{
    // Turns the real value into the shown number. A 0.25 percentOfUnit shows 25, a gain of 0.5
    // about -6.0, and glide 0.1 shows 200. LFO2's speed adds 0.1, so 0 shows 0.10. Only the
    // sync-capable formats carry a suffix, since their rows have no unit.
    switch (format)
    {
        case Format::percentOfUnit: return { v * 100.0, 0 };
        case Format::percent:       return { v, 0 };
        case Format::hertz:
        case Format::milliseconds:  return { v, decimalsFor (v) };
        case Format::decibels:      return { v, 1 };
        case Format::semitones:     return { v, 2 };
        case Format::gainDecibels:  return { 20.0 * std::log10 ((double) v), 1 };
        case Format::glideTime:     return { v * 2000.0, 0 };
        case Format::lfo1Speed:     return { 30.0 * v, decimalsFor (30.0 * v), " Hz" };
        case Format::lfo2Speed:     return { 30.0 * v + 0.1, decimalsFor (30.0 * v + 0.1), " Hz" };
        case Format::delayTime:     return { v, decimalsFor (v), " ms" };
        case Format::whole:
        case Format::plain:
        default:                    return { v, 2 };
    }
}

// The number at the start of a text, ignoring a unit or sign words after it.
std::optional<double> leadingNumber (const juce::String& text)
{
    const auto t = text.trim();
    auto s = t.getCharPointer();
    // Accepts an optional sign, then requires a digit or point, so "-6 dB" or ".5" parse and
    // "-inf" or "abc" give nothing. The parse starts from the trimmed text, so a trailing unit is
    // ignored.
    if (*s == '+' || *s == '-')
        ++s;
    if (! (juce::CharacterFunctions::isDigit (*s) || *s == '.'))
        return std::nullopt;
    return t.getDoubleValue();
}
} // namespace

//==============================================================================
const ParamPresentation& presentation (int index) { return row (index).p; }

bool isSteppedParameter (int index) { return presentation (index).kind != ValueKind::continuous; }

int numberOfSteps (int index)
{
    const auto& info = parameterTable()[(size_t) juce::jlimit (0, kNumParameters - 1, index)];
    // A stepped parameter counts both ends of its table range: a 0..8 range gives 9 steps.
    // Continuous knobs report 0.
    return isSteppedParameter (index) ? (int) std::round (info.maxValue - info.minValue) + 1 : 0;
}

juce::String valueText (int index, float v, const ParamReader& current)
{
    const auto& r = row (index);
    const auto& info = parameterTable()[(size_t) juce::jlimit (0, kNumParameters - 1, index)];

    // Read as the engine reads it: switches by whether they are 0, the rest by their whole value.
    if (r.p.kind == ValueKind::toggle || r.p.choices == &ValueLists::keyboardModes())
        return listedText (r.p, switchOn (v) ? 1 : 0);
    if (r.p.kind != ValueKind::continuous)
        return listedText (r.p, wholeValue (v));

    // A gain of 0 or below, or NaN, has no decibel value, so it is caught before log10.
    if (r.format == Format::gainDecibels && ! (v > 0.0f))
        return "-inf";
    // When synced, the normalised position, not the real value, selects the division text.
    if (syncedFor (r.format, current))
        return divisions()[divisionIndex (normalise (info, v))];

    const auto shown = shownNumber (r.format, v);
    int decimals = shown.decimals;

    // A skewed knob packs much of its travel into a sliver of values at its low end (the EQ0..EQ7
    // curve points hold a tenth of the travel below 0.00001): there its text keeps three digits
    // of the distance from the bottom, so that the text, read back, puts the knob where it was.
    if (info.skew != 1.0f)
    {
        // Example: a distance of 0.00003 from the bottom gives floor(log10) = -5, so 2 + 5 = 7
        // decimals. The count is clamped between the format's own decimals and 12, which keeps
        // three significant digits.
        const double fromBottom = std::abs (shown.number - shownNumber (r.format, info.minValue).number);
        if (fromBottom > 0.0)
            decimals = juce::jlimit (decimals, kMostDecimals, 2 - (int) std::floor (std::log10 (fromBottom)));
    }
    // Trimming keeps at least the format's own decimals, so the extra digits survive only where
    // they are not zeros.
    return trimmed (fixed (shown.number, decimals), shown.decimals) + shown.suffix;
}

std::optional<float> valueFromText (int index, const juce::String& text)
{
    const auto& r = row (index);
    const auto& info = parameterTable()[(size_t) juce::jlimit (0, kNumParameters - 1, index)];
    const auto t = text.trim();
    // Every accepted text ends clamped into the table range; an out-of-range "150" for a 0..1
    // percent knob gives 1.
    auto inRange = [&info] (double v) -> std::optional<float>
    {
        return (float) juce::jlimit ((double) info.minValue, (double) info.maxValue, v);
    };

    // List words come first and ignore case, so "lowpass svf" gives FILTYP 6 even where a number
    // could also parse.
    if (r.p.choices != nullptr)
        for (const auto& item : *r.p.choices)
            if (t.equalsIgnoreCase (item.text))
                return inRange (item.value);

    if (r.format == Format::lfo1Speed || r.format == Format::lfo2Speed || r.format == Format::delayTime)
    {
        // The word before the first space must be one of the division texts, and the text must
        // contain '/'. "1/4" then maps to the centre of its span, turned into a real value.
        const int division = divisions().indexOf (t.upToFirstOccurrenceOf (" ", false, false));
        if (division >= 0 && t.containsChar ('/'))
            return inRange (denormalise (info, positionOfDivision (division)));
    }

    const auto n = leadingNumber (t);
    if (! n.has_value())
    {
        // "-inf" means a linear gain of 0, clamped to the range's minimum.
        if (r.format == Format::gainDecibels && t.startsWithIgnoreCase ("-inf"))
            return inRange (0.0);
        return std::nullopt;
    }
    const double x = *n;

    switch (r.format)
    {
        // These invert shownNumber: "25" gives 0.25, "-6" dB about 0.501, glide "200" gives 0.1,
        // and an LFO2 "0.1" gives 0.
        case Format::percentOfUnit: return inRange (x / 100.0);
        case Format::gainDecibels:  return inRange (std::pow (10.0, x / 20.0));
        case Format::glideTime:     return inRange (x / 2000.0);
        case Format::lfo1Speed:     return inRange (x / 30.0); // a number is a free rate in Hz
        case Format::lfo2Speed:     return inRange ((x - 0.1) / 30.0);
        // Truncates toward zero like every other reader, so "3.7" gives 3 and "-2.9" gives -2.
        case Format::whole:         return inRange ((double) wholeValue ((float) x));
        case Format::plain:
        case Format::percent:
        case Format::hertz:
        case Format::milliseconds:
        case Format::decibels:
        case Format::semitones:
        case Format::delayTime:
        // For these formats the typed number already is the real value. A delay number is taken in
        // milliseconds, since note values were handled above.
        default:                    return inRange (x);
    }
}
} // namespace quenrith
