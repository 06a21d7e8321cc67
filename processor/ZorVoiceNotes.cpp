// A voice's notes: start, release, hand-over of the pitch in monophonic play.
#include "processor/ZorVoice.h"

#include "engine/PitchTable.h"
#include "processor/PluginProcessor.h"
#include "processor/VoiceDestinations.h"

#include <cmath>
#include <utility>

using namespace quenrith;
using namespace quenrith::voice;

namespace
{
constexpr double kStackShelfHz = 10000.0; // unison stack: low shelf at 10 kHz, -10 dB
constexpr double kStackShelfDb = -10.0;
} // namespace

void ZorVoice::startNote (int midiNoteNumber, float vel, juce::SynthesiserSound*, int)
{
    // A note still sounding here is taken over where it is (a retrigger; a sample instrument
    // restarts its sample, so it is faded out instead) or faded out while this one starts.
    const bool wasSounding = sounding.load() && envStates[0].stage != CADSREnvLState::kIdle;
    const bool inPlace = std::exchange (restartInPlace, false) && wasSounding && ! playsInstrument();
    if (wasSounding && ! inPlace)
        fadeOutInto (*this);

    haltRequest = false;
    processor.modMatrix.clearDestinations();

    sampleRate = getSampleRate() > 0.0 ? getSampleRate() : processor.getCurrentSampleRate();
    const int rampLength = (int) std::floor (0.01 * sampleRate);

    // LFO shapes and retrigger.
    const int lfoWave[2] = { Param::LFO1WAVE, Param::LFO2WAVE };
    const int lfoRetrig[2] = { Param::LFO1RETRIG, Param::LFO2RETRIG };
    for (int lfo = 0; lfo < 2; ++lfo)
    {
        auto& osc = processor.oscillators[(size_t) lfo];
        const float wave = param (lfoWave[lfo]);
        if (const int shape = wholeValue (wave); osc.getSourceType() == Oscillator::kBasic && shape < 4)
            osc.basic.waveIndex = shape;
        if (switchOn (param (lfoRetrig[lfo])))
            processor.resetLfoPhase (lfo);
    }

    takeWheels();
    note = midiNoteNumber;
    velocity = vel;
    gain = 0.5 * vel;
    const double baseIncrement = 440.0 * std::pow (2.0, (note - 69) / 12.0) / sampleRate;

    for (int i = 0; i < kNumOscillators; ++i)
    {
        auto& o = oscs[(size_t) i];
        auto& osc = processor.oscillators[(size_t) (kFirstWaveOscillator + i)];

        // Taken over in place, the oscillators run on (phases, unison phases, stack shelves).
        if (! inPlace)
            o.state.resetRunning (param (oscPhaseParam (i)), baseIncrement);
        o.state.sampleKey = note;
        o.state.sampleVelocity = clampT ((int) (vel * 127.0f), 0, 127);
        o.ratios = UnisonTables::ratioList (wholeValue (param (oscParam (i, kUniVoices))),
                                            wholeValue (param (oscParam (i, kUniMode))));
        o.state.unisonCount = o.ratios.count;
        o.ratioMinusOne.fill (0.0);
        for (int k = 0; k < o.ratios.count; ++k)
            o.ratioMinusOne[(size_t) k] = o.ratios.ratio[(size_t) k] - 1.0;
        o.cValid = false;
        osc.setSampleRate (sampleRate);
        if (inPlace)
            continue;

        for (auto& ph : o.state.unisonPhase)
            ph = random.nextFloat();
        const auto* instrument = osc.getSourceType() == Oscillator::kSample ? osc.sampler.instrument() : nullptr;
        o.state.sampleZone = instrument != nullptr ? instrument->findZone (note, o.state.sampleVelocity) : 0;
        if (instrument != nullptr && instrument->layered)
        {
            o.state.sampleZone = osc.sampler.startLayers (o.state.layers, note, o.state.sampleVelocity, sampleRate);
            cutExclusiveLayers (i);
        }

        const double stackFreq = juce::jmin (kStackShelfHz / sampleRate, kMaxNormalisedFreq);
        o.stackL.set (Biquad::kLowShelf, stackFreq, 0.707, kStackShelfDb);
        o.stackR.copyDesign (o.stackL);
    }

    auto restart = [inPlace] (CADSREnvLState& s, double scale)
    {
        if (inPlace)
            s.noteOnFromOutput (scale);
        else
            s.noteOnFromSilence (scale);
    };
    restart (envStates[0], vel);
    restart (envStates[1], vel);
    for (size_t e = 2; e < envStates.size(); ++e)
        restart (envStates[e], 1.0);

    for (auto& f : filters)
    {
        if (! inPlace)
            f.setSampleRate (sampleRate);
        f.clearSettingsSum();
    }

    // Taken over in place, the equalisers and levels go on ramping from where they are.
    for (int i = 0; i < kNumOscillators && ! inPlace; ++i)
    {
        auto& o = oscs[(size_t) i];
        const float low = param (oscParam (i, kOscLowEq));
        const float high = param (oscParam (i, kOscHiEq));
        setShelves (o, low, high, true);

        o.eqLow.reset (rampLength);
        o.eqHigh.reset (rampLength);
        o.level.reset (rampLength);
        o.eqLow.setCurrentAndTargetValue (low);
        o.eqHigh.setCurrentAndTargetValue (high);
        o.level.setCurrentAndTargetValue (param (oscParam (i, kOscVol)));
    }

    processor.restartGlobalEnvelopes();
    processor.envelopes[ZorvaneV2AudioProcessor::kAmpEnv].clearQuickRelease();
    quickReleasing = false;

    if (param (Param::GLIDE) > 0.0f)
    {
        glideStartNote = processor.lastStoppedNote.load();
        glideTargetNote = note;
        glideStart = (float) PitchTable::freq (glideStartNote);
        glideTarget = (float) PitchTable::freq (glideTargetNote);
        glideCurrent = glideStart;
    }
    else
    {
        glideStart = glideTarget = glideCurrent = -1.0f;
    }
    glideNote = 0.0;

    if (! inPlace)
    {
        sustainRamp.reset (rampLength);
        sustainRamp.setCurrentAndTargetValue (param (Param::ADSRSustain));
    }
    sounding = true;
}

void ZorVoice::cutExclusiveLayers (int oscillator) noexcept
{
    const auto& mine = oscs[(size_t) oscillator].state.layers;
    for (int v = 0; v < processor.synth.getNumVoices(); ++v)
    {
        auto* other = dynamic_cast<ZorVoice*> (processor.synth.getVoice (v));
        if (other == nullptr || other == this)
            continue;
        for (int k = 0; k < mine.count; ++k)
            other->oscs[(size_t) oscillator].state.layers.cut (mine.layer[(size_t) k].exclusiveClass);
    }
}

void ZorVoice::stopNote (float, bool allowTailOff)
{
    processor.lastStoppedNote = note;
    if (! allowTailOff)
        clearCurrentNote(); // free for reuse; the release still sounds until the envelope ends

    for (auto& e : envStates)
        e.noteOff();
    for (auto& o : oscs)
        o.state.layers.release();
    processor.releaseGlobalEnvelopes();
}

void ZorVoice::changeVoicePitch (int newNote, int oldNote)
{
    glideStartNote = oldNote;
    glideTargetNote = newNote;
    glideStart = (float) PitchTable::freq (oldNote);
    glideTarget = (float) PitchTable::freq (newNote);
    glideCurrent = glideStart;
    note = newNote;
}

void ZorVoice::quickRelease()
{
    // Held by this voice, not by the shared amplitude settings: the next note's start would clear a
    // shared mark before the cut voice had used it, and its tail would run the full release.
    quickReleasing = true;
}

void ZorVoice::endNote() noexcept
{
    // While a fade renders, the voice's note is already the next one (or the voice is dropped).
    if (! fade.rendering)
        clearCurrentNote();
    sounding = false;
}
