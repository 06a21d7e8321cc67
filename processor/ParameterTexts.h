#pragma once

#include "processor/ParameterTable.h"

#include <juce_core/juce_core.h>
#include <functional>
#include <optional>
#include <vector>

// How each of the parameters reads: the words of the editor's drop-downs and switches, the
// units of the knobs, and the parsing of the same texts. Hosts get these through the parameter
// objects (text, steps, unit); the editor builds its drop-downs from the same lists, so a host's
// automation lane and the editor always use the same words. Identifiers, names, ranges and stored
// values are the parameter table's and do not change here.
namespace quenrith
{
// One entry of a drop-down or switch: the whole-number value the parameter stores, its text and,
// for items the editor shows inside a sub-list, that sub-list's title.
struct ValueText
{
    int value;
    juce::String text;
    juce::String group = {};
};

// The editor's lists, in menu order.
namespace ValueLists
{
const std::vector<ValueText>& filterTypes();        // FILTYP
const std::vector<ValueText>& lfoWaveforms();       // LFO1WAVE, LFO2WAVE (4 and above: custom)
const std::vector<ValueText>& fmTypes();            // OSCFMTYPEi
const std::vector<ValueText>& fmModes();            // OSCFMMODEi
const std::vector<ValueText>& unisonModes();        // UNIMODEi
const std::vector<ValueText>& unisonVoices();       // UNIVOICESi (the editor's six choices)
const std::vector<ValueText>& voiceCounts();        // VCECNT (the editor's six choices)
const std::vector<ValueText>& keyboardModes();      // KEYMDE (not 0: mono)
const std::vector<ValueText>& modSources();         // MODSRCj, groups as the editor's sub-lists
const std::vector<ValueText>& modDestinations();    // MODDSTj, groups as the editor's sub-lists
const std::vector<ValueText>& arpModes();           // ARPMODE
const std::vector<ValueText>& arpRates();           // ARPSYNC, grouped by note value
const std::vector<ValueText>& arpOctaves();         // ARPOCT
const std::vector<ValueText>& waveSources();        // WVSRC
const std::vector<ValueText>& distortionVariants(); // DISTSEL
const std::vector<ValueText>& chorusVariants();     // CHRSEL
const std::vector<ValueText>& phaserVariants();     // PHRSEL
const std::vector<ValueText>& delayVariants();      // DELAYSEL
const std::vector<ValueText>& reverbVariants();     // REVSEL
const std::vector<ValueText>& onOff();              // on/off switches
const std::vector<ValueText>& freeSync();           // LFO1SYN, LFO2SYN, DELAYSYNC
} // namespace ValueLists

enum class ValueKind
{
    continuous, // a knob: any value in the range
    whole,      // whole numbers (counts, semitones, ids)
    choice,     // whole numbers naming a drop-down entry
    toggle      // a 0..1 switch
};

struct ParamPresentation
{
    ValueKind kind = ValueKind::continuous;
    juce::String unit;                      // shown beside the number ("Hz", "ms", "dB", "%", "st")
    juce::String lv2Unit;                   // the LV2 unit of the real value, when it has one
    const std::vector<ValueText>* choices = nullptr; // choice and toggle kinds
};

const ParamPresentation& presentation (int index);

bool isSteppedParameter (int index);      // whole, choice and toggle kinds
int numberOfSteps (int index);            // max - min + 1 for stepped parameters

// Reads another parameter's real value (the sync switches decide how LFO speeds and the delay
// time read). Empty: every switch off.
using ParamReader = std::function<float (int index)>;

// The text of a real value, without the unit (the unit is presentation().unit). A stepped
// parameter at a value no list names reads as its whole number.
juce::String valueText (int index, float realValue, const ParamReader& current = {});

// The real value a text stands for: the list words (any case), numbers with or without their
// unit, percentages of the knobs shown in percent, note values of synced LFOs and delay.
std::optional<float> valueFromText (int index, const juce::String& text);
} // namespace quenrith
