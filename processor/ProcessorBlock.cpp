// The audio callback, as a list of named steps.
#include "processor/PluginProcessor.h"
#include "processor/HostAnnouncer.h"

#include <cmath>

using namespace quenrith;

int ZorvaneV2AudioProcessor::applyVelocityCurve (int velocity, float k) noexcept
{
    const int lo = (int) std::floor (127.0f * k);
    const int hi = (int) std::floor (100.0f + 27.0f * k);
    return juce::jmin (127, lo + ((hi - lo) * velocity) / 127);
}

void ZorvaneV2AudioProcessor::silenceAllNotes()
{
    for (int channel = 0; channel < 16; ++channel)
    {
        synth.clearPedals();
        for (int n = 0; n < 127; ++n)
            synth.noteOff (channel, n, 0.0f, false);
    }
}

void ZorvaneV2AudioProcessor::readTempo()
{
    double bpm = 130.0;
    if (auto* host = getPlayHead())
    {
        // A play head that reports no tempo counts as none.
        if (auto pos = host->getPosition())
            if (auto tempo = pos->getBpm())
                bpm = *tempo;
    }
    positionInfo.bpm = bpm;
    hostBpm = bpm;
}

namespace
{
// What must reach the keys and pedals even while a load runs: a release, a pedal or an
// all-notes-off dropped then would leave a note or the arpeggiator hanging afterwards.
bool releasesSomething (const juce::MidiMessage& msg) noexcept
{
    return msg.isNoteOff (true) || msg.isSustainPedalOn() || msg.isSustainPedalOff() || msg.isSostenutoPedalOn()
           || msg.isSostenutoPedalOff() || msg.isAllNotesOff() || msg.isAllSoundOff();
}
} // namespace

void ZorvaneV2AudioProcessor::takeMidi (juce::MidiBuffer& incoming)
{
    localMidi.clear();
    if (incoming.isEmpty())
        return;

    // While a load runs (or an open editor has not yet refreshed after one) new notes and
    // controllers wait; releases pass.
    const bool idle = loadState.load() == Idle;
    const float k = paramValue (Param::VELCURVE);
    for (const auto meta : incoming)
    {
        const auto msg = meta.getMessage();
        if (! idle && ! releasesSomething (msg))
            continue;

        if (msg.isNoteOn())
        {
            const int v = applyVelocityCurve (msg.getVelocity(), k);
            localMidi.addEvent (juce::MidiMessage::noteOn (msg.getChannel(), msg.getNoteNumber(), (juce::uint8) v),
                                meta.samplePosition);
        }
        else if (msg.isNoteOff (true))
        {
            localMidi.addEvent (juce::MidiMessage::noteOff (msg.getChannel(), msg.getNoteNumber(), (juce::uint8) 0),
                                meta.samplePosition);
        }
        else
        {
            localMidi.addEvent (msg, meta.samplePosition);
        }
    }
}

void ZorvaneV2AudioProcessor::trackKeys (const juce::MidiBuffer& block) noexcept
{
    for (const auto meta : block)
    {
        const auto msg = meta.getMessage();
        if (msg.isNoteOn())
            keysDown[(size_t) msg.getNoteNumber()] = msg.getVelocity();
        else if (msg.isNoteOff (true))
            keysDown[(size_t) msg.getNoteNumber()] = 0;
        else if (msg.isAllNotesOff() || msg.isAllSoundOff())
            keysDown.fill (0);
    }
}

void ZorvaneV2AudioProcessor::updateMeters (float left, float right)
{
    if (meterClock % 500 == 0)
    {
        meterClock = 0;
        auto toDb = [] (float x) { return x == 0.0f ? -100.0f : juce::jmax (-100.0f, 20.0f * std::log10 (std::abs (x))); };
        meterSmoothers[0].setTargetValue (toDb (left));
        meterSmoothers[1].setTargetValue (toDb (right));
    }
    outputLevel[0] = meterSmoothers[0].getNextValue();
    outputLevel[1] = meterSmoothers[1].getNextValue();
    ++meterClock;
}

namespace
{
// A sample sounds when it is not 0 and at least -90 dBFS: |x| >= 10^(-90 / 20).
constexpr double kSilenceThreshold = 3.1622776601683795e-5;

inline bool sounds (double x) noexcept { return x != 0.0 && std::abs (x) >= kSilenceThreshold; }

// The switch parameter (FXACTIVEn) of each effect id.
constexpr int kEffectSwitch[ZorvaneV2AudioProcessor::kNumEffects] = { 4, 3, 1, 2, 0, 5 };

// The reverb runs only for the reverb selections below this value.
constexpr int kReverbSelectLimit = 2;
} // namespace

void ZorvaneV2AudioProcessor::runGlobalPass (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    loadEnvelopeSettings();

    // Per-block reads: amounts, wheels, which effects are on and the chain order (the editor may
    // change the order at any time; a block uses one consistent copy).
    const double ampAmount = paramValue (Param::ADSRAmt);
    const double filterAmount = paramValue (Param::FADSRAmt);
    double modEnvAmount[4];
    for (int m = 0; m < 4; ++m)
        modEnvAmount[m] = paramValue (modEnvParam (m, 0));

    const double pitchWheel = ZorvaneSynth::pitchWheelValue (synth.getPitchWheel());
    const double modWheel = ZorvaneSynth::modWheelValue (synth.getModWheel());

    bool effectOn[kNumEffects];
    for (int id = 0; id < kNumEffects; ++id)
        effectOn[id] = switchOn (paramValue (fxActiveParam (kEffectSwitch[id])));
    effectOn[kReverb] = effectOn[kReverb] && wholeValue (paramValue (Param::REVSEL)) < kReverbSelectLimit;

    // The effects that run, in chain order.
    int chain[kNumEffects];
    int chainLength = 0;
    for (int id : effectOrder.load())
        if (id >= 0 && id < kNumEffects && effectOn[id])
            chain[chainLength++] = id;

    // A pass sets every destination a slot names from the sources alone, so when no slot feeds
    // what the effects read, only the block's last pass leaves a trace (the values the next block
    // starts from): the passes before it are skipped.
    bool effectsModulated = false;
    constexpr unsigned kAnySource = 0x1ffeu; // sources 1..12
    for (int d : EffectChain::kModDestinations)
        effectsModulated = effectsModulated || modMatrix.movesWithin (d, kAnySource);

    const auto sleepLimit = (juce::int64) (2.0 * currentSampleRate);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto arpLength = arpVelocityValues.size();

    for (int i = 0; i < numSamples; ++i)
    {
        double env[kNumEnvelopes];
        for (int e = 0; e < kNumEnvelopes; ++e)
            env[e] = envelopes[(size_t) e].process (globalEnvelopes[(size_t) e]);

        if (effectsModulated || i == numSamples - 1)
        {
            modMatrix.setSource (ModulationMatrix::kLfo1, -lfo1Values[(size_t) i]);
            modMatrix.setSource (ModulationMatrix::kLfo2, -lfo2Values[(size_t) i]);
            modMatrix.setSource (ModulationMatrix::kPitchWheel, pitchWheel);
            modMatrix.setSource (ModulationMatrix::kModWheel, modWheel);
            modMatrix.setSource (ModulationMatrix::kFilterEnv, env[kFilterEnv] * filterAmount);
            modMatrix.setSource (ModulationMatrix::kAmpEnv, env[kAmpEnv] * ampAmount);
            modMatrix.setSource (ModulationMatrix::kArpVelocity, (size_t) i < arpLength ? arpVelocityValues[(size_t) i] : 0.0);
            for (int m = 0; m < 4; ++m)
                modMatrix.setSource (ModulationMatrix::kModEnv1 + m, env[kModEnv1 + m] * modEnvAmount[m]);
            modMatrix.doModulation();
        }

        double l = left[i], r = right[i];

        inputSilence = (sounds (l) || sounds (r)) ? 0 : inputSilence + 1;

        // Sound at the input wakes the chain for this very sample, so an onset is never left dry.
        if (inputSilence == 0)
            chainAsleep = false;

        if (! chainAsleep)
        {
            for (int k = 0; k < chainLength; ++k)
                effects.process (chain[k], l, r, effectControls);

            left[i] = (float) l;
            right[i] = (float) r;
        }

        outputSilence = (sounds (left[i]) || sounds (right[i])) ? 0 : outputSilence + 1;

        if (inputSilence > sleepLimit && outputSilence > sleepLimit)
        {
            inputSilence = outputSilence = sleepLimit;
            chainAsleep = true;
        }
        else
        {
            chainAsleep = false;
        }

        updateMeters (left[i], right[i]);
    }
}

void ZorvaneV2AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    // Objects replaced while this block runs stay alive until it ends (engine/HandOver.h).
    audioEpoch.beginBlock();
    // An LV2 host hears of values the plug-in changed itself only from here (HostAnnouncer.h).
    announcer->deliverInBlock();

    const int numSamples = buffer.getNumSamples();
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    // Loaded waits for an open editor to refresh and acknowledge; with none open there is nobody
    // to do so, and the processor would never take MIDI again.
    if (! editorOpen.load())
    {
        int loaded = Loaded;
        loadState.compare_exchange_strong (loaded, Idle);
    }

    if (loadState.load() == Loading)
        silenceAllNotes();

    // Requests from the message thread (delay-line clearing, new delay settings) land here.
    effects.handlePendingRequests();
    snapshotParameters();

    if (allNotesOffRequested.exchange (false))
        for (int channel = 1; channel <= 16; ++channel)
            synth.allNotesOff (channel, true);

    readTempo();
    takeMidi (midi);
    trackKeys (localMidi);

    // A switch of the arpeggiator ends what sounds: switched on, the held keys' own notes (it
    // takes the keys over and plays them); switched off, the notes it started.
    const bool arpOn = switchOn (paramValue (Param::ARPACTIVE));
    if (arpOn != arpWasOn)
    {
        arpWasOn = arpOn;
        synth.releaseAllVoices();
        if (arpOn)
            arp.takeKeys (keysDown);
    }

    // With the switch off the arpeggiator's step levels keep their values.
    if (arpOn)
    {
        ArpBlockSettings settings;
        settings.sampleRate = currentSampleRate;
        settings.bpm = positionInfo.bpm;
        settings.length = (float) wholeValue (paramValue (Param::ARPLEN));
        settings.sync = (float) wholeValue (paramValue (Param::ARPSYNC));
        settings.octaves = (float) wholeValue (paramValue (Param::ARPOCT));
        arp.processBlock (localMidi, numSamples, settings, arpVelocityValues);
    }

    midi.swapWith (localMidi);

    runLfos (numSamples);

    if (positionInfo.bpm != lastPositionInfo.bpm)
    {
        updateDelaySettings (true);
        // Synced LFO rates are tempo-dependent too.
        updateLfoSync (0, false);
        updateLfoSync (1, false);
    }

    {
        // The voice lock also covers the global pass: the voices' note starts and stops drive the
        // processor-level envelopes it runs, and other threads stop voices under this lock.
        const juce::ScopedLock sl (synth.lock);
        if (! synthSuspended.load())
        {
            // Settings changed while nothing sounded (a preset, a state, a host or the editor)
            // apply from the first sample of the next note, not through a ramp from the old ones.
            if (! synth.anyVoiceActive())
                seedVoiceRamps();
            synth.renderNextBlock (buffer, midi, 0, numSamples);
        }

        // Hand each MIDI buffer its own storage back (localMidi keeps its reserved room), both empty.
        midi.swapWith (localMidi);
        midi.clear();
        localMidi.clear();

        // The chain is stereo: it works on channels 0 and 1.
        if (buffer.getNumChannels() >= 2)
            runGlobalPass (buffer, numSamples);
    }

    lastPositionInfo = positionInfo;

    audioEpoch.endBlock();
    if (reclaimer.hasPending())
        work.trigger (collectTrigger);
}
