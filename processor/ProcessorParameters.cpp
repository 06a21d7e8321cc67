// The parameter set: creation from the table, and setParameter's dispatch.
#include "processor/PluginProcessor.h"
#include "processor/ParameterRouter.h"
#include "processor/ParameterTexts.h"

#include <cmath>

using namespace quenrith;

namespace
{
// Set while setParameter runs on this thread, so that the parameter writes it makes itself do
// not dispatch a second time.
thread_local int setParameterDepth = 0;

// A float parameter that reports every change of value, from a host, the editor or code, and
// reads to hosts as the editor shows it: steps for selectors and switches, their words, units.
class ZorParameter : public juce::AudioParameterFloat
{
public:
    // Registers with the table's identifier at version 1, its name, its plain range and its
    // default. The skew is not set here: createParameters sets it afterwards.
    ZorParameter (const ParamInfo& info, int indexToUse, std::function<void (int)> changed, ParamReader readerToUse)
        : juce::AudioParameterFloat (juce::ParameterID { info.identifier, 1 }, info.name,
                                     juce::NormalisableRange<float> (info.minValue, info.maxValue),
                                     info.defaultValue),
          index (indexToUse), onChange (std::move (changed)), reader (std::move (readerToUse))
    {
    }

    void valueChanged (float) override
    {
        // The depth is non-zero while setParameter, applyParameter or setParameterSilently is
        // writing on this thread. Those writes are dispatched directly or on purpose not at all,
        // so the router hears only of outside changes from hosts, the editor or code.
        if (setParameterDepth == 0 && onChange)
            onChange (index);
    }

    int getNumSteps() const override
    {
        // Only selectors and switches report their own step count; continuous parameters give the
        // framework's default.
        return isSteppedParameter (index) ? numberOfSteps (index) : juce::AudioProcessor::getDefaultNumParameterSteps();
    }

    bool isDiscrete() const override { return isSteppedParameter (index); }
    bool isBoolean() const override { return presentation (index).kind == ValueKind::toggle; }
    juce::String getLabel() const override { return presentation (index).unit; }

    juce::String getText (float normalised, int maximumLength) const override
    {
        // Clamps the normalised position to 0..1 before converting, so a host's stray value still
        // gets a text. A positive maximumLength then truncates the text, for example to 4
        // characters.
        const auto text = valueText (index, convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)), reader);
        return maximumLength > 0 ? text.substring (0, maximumLength) : text;
    }

    float getValueForText (const juce::String& text) const override
    {
        // Text that cannot be parsed returns the current value's position, so typing nonsense
        // leaves the parameter where it was.
        if (const auto real = valueFromText (index, text))
            return convertTo0to1 (*real);
        return convertTo0to1 (get());
    }

private:
    const int index;
    std::function<void (int)> onChange;
    ParamReader reader;
};
} // namespace

//==============================================================================
void ZorvaneV2AudioProcessor::createParameters()
{
    // The router must exist before any parameter is created, because every parameter's change
    // callback calls it.
    router = std::make_unique<ParameterRouter> (*this);
    const auto& table = parameterTable();

    for (int i = 0; i < kNumParameters; ++i)
    {
        // Parameters are created in table order, so table row i becomes parameter index i in
        // params and paramRoutes.
        auto* p = new ZorParameter (table[(size_t) i], i, [this] (int index) { router->changed (index); },
                                    [this] (int index) { return paramValue (index); });
        addParameter (p);
        // The skew is set on the range after creation, as the normalised mapping hosts see.
        if (table[(size_t) i].skew != 1.0f)
            p->range.skew = table[(size_t) i].skew;
        params[(size_t) i] = p;
        // The route is decided from the parameter's own name (up to 64 characters) once, at
        // creation.
        paramRoutes[(size_t) i] = routeFor (p->getName (64), i);
    }
}

// setParameter recognises parameters by name, then by identity; the outcome depends on nothing
// else, so it is decided once here and the dispatch itself compares no text.
ZorvaneV2AudioProcessor::ParamRoute ZorvaneV2AudioProcessor::routeFor (const juce::String& name, int index)
{
    // Strips the code and reads the remaining integer, so "MODR3" gives slot 3. If no digits
    // remain the slot is 0.
    auto slotOf = [&name] (const char* code) { return name.replace (code, "").getIntValue(); };

    if (name == "LFO1WAVE") return { ParamAction::lfoWave, 0 };
    if (name == "LFO2WAVE") return { ParamAction::lfoWave, 1 };
    // contains rather than equality lets any name carrying the code, with its slot number, match.
    // The name checks run before the index switch, so a matching name wins.
    if (name.contains ("MODR")) return { ParamAction::modAmount, slotOf ("MODR") };
    if (name.contains ("MODSRC")) return { ParamAction::modSource, slotOf ("MODSRC") };
    if (name.contains ("MODDST")) return { ParamAction::modDestination, slotOf ("MODDST") };

    switch (index)
    {
        case Param::FILTYP: return { ParamAction::filterType, 0 };
        case Param::DELAYSEL: return { ParamAction::delayType, 0 };
        case Param::ARPMODE: return { ParamAction::arpMode, 0 };
        case Param::DISTSEL: return { ParamAction::distortionType, 0 };
        case Param::CHRSEL: return { ParamAction::chorusSelect, 0 };
        case Param::PHRSEL: return { ParamAction::phaserSelect, 0 };
        case Param::DELAYFB: case Param::DELAYMIX: case Param::DELAYTIME: case Param::DELAYSYNC:
            return { ParamAction::delayTimes, 0 };
        case Param::LFO1SYN: return { ParamAction::lfoSyncSwitch, 0 };
        case Param::LFO1SPD: return { ParamAction::lfoSync, 0 };
        case Param::LFO2SYN: return { ParamAction::lfoSyncSwitch, 1 };
        case Param::LFO2SPD: return { ParamAction::lfoSync, 1 };
        case Param::VCECNT: case Param::KEYMDE: return { ParamAction::voiceLayout, 0 };
        default: return {};
    }
}

const juce::StringArray& ZorvaneV2AudioProcessor::syncDivisions()
{
    static const juce::StringArray list { "1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "3/1", "4/1" };
    return list;
}

double ZorvaneV2AudioProcessor::calcSync (const juce::String& division) const
{
    double bpm = hostBpm.load();
    if (! (bpm > 0.0) || ! std::isfinite (bpm))
        bpm = 130.0;

    // A "d" in the label scales the length by 2/3, and a "t" scales it by 1.5. None of the listed
    // divisions contain either letter, but a shown label passed from updateDelaySync may.
    const double multiplier = division.contains ("d") ? 2.0 / 3.0 : (division.contains ("t") ? 1.5 : 1.0);
    const double beat = 60000.0 / bpm;

    // Order matters because matching uses contains: "1/16" contains "1/1", so "1/16" must be
    // tested first. For example, at 120 bpm one beat is 500 ms and "1/8" gives 0.5 × 500 = 250 ms.
    static const std::pair<const char*, double> lengths[] = {
        { "4/1", 16.0 }, { "1/16", 0.25 }, { "1/8", 0.5 }, { "1/4", 1.0 },
        { "1/2", 2.0 },  { "3/1", 12.0 },  { "2/1", 8.0 }, { "1/1", 4.0 }
    };

    for (const auto& [text, beats] : lengths)
        if (division.contains (text))
            return beats * beat * multiplier;

    // A label matching no entry gives 0 ms. Callers turn that into a rate of 0.
    return 0.0;
}

//==============================================================================
void ZorvaneV2AudioProcessor::setParameter (int index, float normalisedValue)
{
    if (index < 0 || index >= kNumParameters)
        return;

    // The raised depth keeps the parameter's own callback from routing this write. applyParameter
    // then does the dispatch exactly once.
    ++setParameterDepth;
    static_cast<juce::AudioProcessorParameter*> (params[(size_t) index])->setValue (normalisedValue);
    applyParameter (index);
    --setParameterDepth;
}

void ZorvaneV2AudioProcessor::applyParameter (int index)
{
    const auto route = paramRoutes[(size_t) index];
    if (route.action == ParamAction::none)
        return;
    // Takes the preset lock itself, only for reading the layout and for the swap.
    if (route.action == ParamAction::voiceLayout)
    {
        ++setParameterDepth;
        updateVoiceLayout();
        --setParameterDepth;
        return;
    }

    const juce::ScopedLock pl (presetLock);
    ++setParameterDepth;
    auto* param = params[(size_t) index];
    const float value = param->get();
    const int slot = route.arg;
    // Slot numbers come from parsed names, so any slot outside the matrix is ignored rather than
    // indexed.
    const bool validSlot = slot >= 0 && slot < ModulationMatrix::kNumSlots;

    switch (route.action)
    {
        case ParamAction::lfoWave:
            applyLfoWave (route.arg, value);
            break;
        case ParamAction::modAmount:
            if (validSlot)
                modMatrix.edit ([slot, value] (ModulationMatrix::Routing& r) { r[(size_t) slot].amount = value; });
            break;
        case ParamAction::modSource:
            if (validSlot)
            {
                const int v = matrixSourceOf (value);
                modMatrix.edit ([slot, v] (ModulationMatrix::Routing& r) { r[(size_t) slot].source = v; });
            }
            break;
        case ParamAction::modDestination:
            // The matrix clears every destination value when it takes a new routing.
            if (validSlot)
                {
                const int v = matrixDestinationOf (value);
                modMatrix.edit ([slot, v] (ModulationMatrix::Routing& r) { r[(size_t) slot].destination = v; });
            }
            break;
        case ParamAction::filterType:
        {
            // Only whole types exist; the host hears of the write-back from the message thread.
            const float whole = (float) wholeValue (value);
            // A value more than 0.001 away from its whole value is written back as the whole
            // value. The raised depth keeps the write from dispatching again.
            if (std::abs (value - whole) > 1.0e-3f)
            {
                static_cast<juce::AudioProcessorParameter*> (param)->setValue (param->convertTo0to1 (whole));
                announceToHost (index);
            }
            break;
        }
        case ParamAction::delayType:
            delaySettings.type = wholeValue (value);
            break;
        case ParamAction::arpMode:
            // As the editor's mode selector does: hosts and preset loads move the engine too.
            arp.mode = wholeValue (value);
            break;
        case ParamAction::distortionType:
            distortionType = wholeValue (value);
            break;
        case ParamAction::chorusSelect:
        {
            const int v = wholeValue (value);
            // Maps selector positions 0, 1 and 2 to variants 2, 0 and 1. Any other position leaves
            // the variant as it was.
            if (v == 0) chorusVariant = 2;
            else if (v == 1) chorusVariant = 0;
            else if (v == 2) chorusVariant = 1;
            break;
        }
        case ParamAction::phaserSelect:
        {
            const int v = wholeValue (value);
            // Maps selector positions 0, 1 and 2 to variants 0, 3 and 1. Any other position leaves
            // the variant as it was.
            if (v == 0) phaserVariant = 0;
            else if (v == 1) phaserVariant = 3;
            else if (v == 2) phaserVariant = 1;
            break;
        }
        case ParamAction::delayTimes:
            updateDelaySettings();
            break;
        case ParamAction::lfoSync:
        case ParamAction::lfoSyncSwitch:
            updateLfoSync (route.arg, route.action == ParamAction::lfoSyncSwitch);
            break;
        case ParamAction::voiceLayout:
        case ParamAction::none:
            break;
    }
    --setParameterDepth;
}

void ZorvaneV2AudioProcessor::setParameterSilently (int index, float normalisedValue)
{
    if (index < 0 || index >= kNumParameters)
        return;
    // Only the stored value moves: neither the router nor applyParameter runs, so no engine state
    // follows.
    ++setParameterDepth;
    static_cast<juce::AudioProcessorParameter*> (params[(size_t) index])->setValue (normalisedValue);
    --setParameterDepth;
}

void ZorvaneV2AudioProcessor::applyLfoWave (int lfo, float value)
{
    // The LFO plays its old shape until the new one is complete, never silence in between. (The
    // noise filter depends only on the rate, which setSampleRate keeps it in step with.)
    auto& osc = oscillators[(size_t) lfo];
    osc.unloadSample();

    // Positions below 4 are built-in shapes. Higher positions load a custom wave whose id is
    // offset by the LFO's index.
    if (const int shape = wholeValue (value); shape < 4)
        osc.setBasicWave (shape);
    else
        osc.loadArray (getWave (10014 + lfo), false);
}

void ZorvaneV2AudioProcessor::updateLfoSync (int lfo, bool changedSyncSwitch)
{
    const int syncIndex = lfo == 0 ? Param::LFO1SYN : Param::LFO2SYN;
    const int speedIndex = lfo == 0 ? Param::LFO1SPD : Param::LFO2SPD;

    // With sync off, only a change of the sync switch itself clears the flag. A speed change while
    // unsynced does nothing here, since runLfos then uses the free rate.
    if (! switchOn (paramValue (syncIndex)))
    {
        if (changedSyncSwitch)
            lfoSyncFlag[(size_t) lfo] = false;
        return;
    }

    lfoSyncFlag[(size_t) lfo] = true;
    const auto& divisions = syncDivisions();
    const float s = normalisedValue (speedIndex);
    // The normalised speed picks one of the 8 divisions. For example, s = 0.5 gives (int)(7 × 0.5)
    // = 3, which is "1/2". At 120 bpm that is 1000 ms, a rate of 1 Hz.
    const int division = juce::jlimit (0, divisions.size() - 1, (int) ((float) (divisions.size() - 1) * s));
    const double ms = calcSync (divisions[division]);
    double rate = ms > 0.0 ? 1000.0 / ms : 0.0;
    // A very short division at a fast tempo is capped at half the sample rate.
    rate = juce::jlimit (0.0, currentSampleRate.load() * 0.5, rate);
    lfoSyncedRate[(size_t) lfo] = rate;
}

double ZorvaneV2AudioProcessor::delayTimeFromParameters() const
{
    if (switchOn (paramValue (Param::DELAYSYNC)))
    {
        const auto& divisions = syncDivisions();
        const float x = normalisedValue (Param::DELAYTIME);
        // The same division mapping as the LFOs use: the normalised delay time chooses a division
        // instead of milliseconds.
        const int division = juce::jlimit (0, divisions.size() - 1, (int) ((float) (divisions.size() - 1) * x));
        return calcSync (divisions[division]);
    }
    // Unsynced, the parameter's plain value is the time in milliseconds.
    return paramValue (Param::DELAYTIME);
}

void ZorvaneV2AudioProcessor::updateDelaySettings (bool fromAudioThread)
{
    pushDelaySettings (delayTimeFromParameters(), fromAudioThread);
}

void ZorvaneV2AudioProcessor::updateDelaySync (bool sync, const juce::String& shownLabel)
{
    // Clears the delay lines so audio written at the old time does not replay at the new one.
    effects.requestClearDelayLines();
    if (sync)
        pushDelaySettings (shownLabel.isNotEmpty() ? calcSync (shownLabel) : delayTimeFromParameters());
    else
        pushDelaySettings (paramValue (Param::DELAYTIME));

    // Assigned through the parameter: a change of value runs setParameter, which re-derives the time.
    *params[(size_t) Param::DELAYSYNC] = sync ? 1.0f : 0.0f;
}

void ZorvaneV2AudioProcessor::pushDelaySettings (double timeMs, bool fromAudioThread)
{
    delaySettings.timeMs = timeMs;
    delaySettings.feedback = paramValue (Param::DELAYFB) / 100.0;
    delaySettings.mix = paramValue (Param::DELAYMIX) / 100.0;
    // For example, 250 ms at 48000 Hz gives 12000 samples.
    delaySettings.lengthSamples = timeMs * currentSampleRate / 1000.0;
    // The second time follows the first only for delay type 1; other types keep their own second
    // time.
    if (delaySettings.type == 1)
        delaySettings.secondTimeMs = timeMs;

    const float fb = paramValue (Param::DELAYFB), mix = paramValue (Param::DELAYMIX);
    // The audio thread applies the settings at once. Other threads hand them over through the
    // effects' push call.
    if (fromAudioThread)
        effects.setDelaySettingsNow ((float) timeMs, fb, mix);
    else
        effects.pushDelaySettings ((float) timeMs, fb, mix);
}
