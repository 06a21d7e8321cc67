// Construction, audio preparation and the voice-layout rebuild.
#include "processor/PluginProcessor.h"
#include "engine/CutoffLaw.h"
#include "processor/FactoryDataSearch.h"
#include "processor/HostAnnouncer.h"
#include "processor/ParameterRouter.h"
#include "processor/ZorVoice.h"

#include <cmath>
#include <tuple>

using namespace quenrith;

ZorvaneV2AudioProcessor::ZorvaneV2AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Replaced waves, instruments and routings wait in the reclaimer until no block reads them; a
    // block that leaves some behind has the work thread collect them.
    for (auto& osc : oscillators)
        osc.setReclaimer (&reclaimer);
    modMatrix.setReclaimer (&reclaimer);
    collectTrigger = work.addTrigger ([this] { reclaimer.collect(); });

    modMatrix.clearAll();
    for (auto& l : outputLevel)
        l = -100.0f;
    // Meters rest at the floor, not at full scale, until the first sound.
    for (auto& m : meterSmoothers)
        m.setCurrentAndTargetValue (-100.0f);
    initSynth();
}

ZorvaneV2AudioProcessor::~ZorvaneV2AudioProcessor()
{
    // First of all: no deferred change, collection or background job of ours runs after this.
    work.stop();
    // Then the host notifications, which the framework's message thread may be delivering.
    announcer->shutdown();
    synth.clearVoices();
    reclaimer.collect();
}

void ZorvaneV2AudioProcessor::initSynth()
{
    romQuality = 1;
    waveQuality = 1;

    // Without a data directory of the user's choosing, the factory one an install or the build
    // left is taken. Then index the data directory, then the six silent wave slots.
    adoptFactoryDataDir();
    loadDataList();
    registerPresets();
    initWaveSlots();

    for (int n = 0; n < 128; ++n)
        noteFrequencies[(size_t) n] = 440.0 * std::pow (2.0, (n - 69) / 12.0);

    for (auto& name : oscWaveNames)
        name = "Sine";

    for (int lfo = 0; lfo < 2; ++lfo)
    {
        auto& osc = oscillators[(size_t) lfo];
        osc.unloadSample();
        osc.setPlainTable (true);
        osc.setActive (true);
    }

    announcer = std::make_unique<HostAnnouncer> (*this);
    createParameters();

    createVoices (8);
    synth.addSound (new ZorSound());

    // Without an initial preset the first editor refreshes itself from the defaults (Loaded).
    loadInitialPreset();
}

void ZorvaneV2AudioProcessor::createVoices (int count)
{
    for (int i = 0; i < count; ++i)
        synth.addVoice (new ZorVoice (*this));
}

bool ZorvaneV2AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* ZorvaneV2AudioProcessor::createEditor()
{
    if (editorFactory != nullptr)
        return editorFactory (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

void ZorvaneV2AudioProcessor::releaseResources()
{
    announcer->setHostListening (false);
}

void ZorvaneV2AudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    announcer->setHostListening (true);
    currentSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double rate = currentSampleRate;
    synth.setCurrentPlaybackSampleRate (rate);

    const int rampLength = (int) std::floor (0.01 * currentSampleRate);
    for (auto& s : effectSmoothers)
        s.reset (rampLength);

    seedVoiceRamps();

    for (auto& m : meterSmoothers)
        m.reset ((int) std::floor (0.1 * currentSampleRate));
    meterClock = 0;

    // Room for the largest block, so the audio thread does not allocate for MIDI.
    localMidi.ensureSize (4096);

    const auto blockLength = (size_t) juce::jmax (1, samplesPerBlock);
    lfo1Values.reserve (blockLength);
    lfo2Values.reserve (blockLength);
    lfoRight.reserve (blockLength);
    if (arpVelocityValues.size() < blockLength)
        arpVelocityValues.resize (blockLength, 0.0);

    for (auto& e : envelopes)
        e.setSampleRate (rate);
    for (int lfo = 0; lfo < 2; ++lfo)
        oscillators[(size_t) lfo].setSampleRate (rate);

    snapshotParameters();
    effects.prepare (rate, samplesPerBlock, &effectControls);

    // The first block always counts as a tempo change, so synced times follow the host at once.
    lastPositionInfo.bpm = 0.0;
    updateDelaySettings();

    // A new LV2 instance's host knows none of its values (the initial preset was applied before
    // the wrapper listened).
    if (wrapperType == wrapperType_LV2)
        announceAllToHost();
}

void ZorvaneV2AudioProcessor::seedVoiceRamps() noexcept
{
    // From their unmodulated settings: from 0 the first note would open with a 10 ms sweep of
    // the filter up from 20 Hz and a fade-in, from old settings with a sweep from those.
    constexpr int kCutoffRamp = 140, kResonanceRamp = 141, kDriveRamp = 142, kGainRamp = 160, kPanRamp = 161;
    constexpr int kOscPanRamp = 61, kFmRateRamp = 81; // + i and + 2i for oscillator i
    auto seed = [this] (int destination, float value) { effectSmoothers[(size_t) destination].setCurrentAndTargetValue (value); };
    seed (kCutoffRamp, (float) quenrith::cutoff::toPosition (paramValue (Param::FILCUT)));
    seed (kResonanceRamp, normalisedValue (Param::FILRES));
    seed (kDriveRamp, normalisedValue (Param::FILOD));
    seed (kGainRamp, paramValue (Param::MAINAMP));
    seed (kPanRamp, paramValue (Param::MAINPAN));
    for (int i = 0; i < 4; ++i)
    {
        seed (kOscPanRamp + i, paramValue (oscParam (i, kOscPan)));
        seed (kFmRateRamp + 2 * i, paramValue (oscParam (i, kOscFmRate)));
    }
}

//==============================================================================
bool ZorvaneV2AudioProcessor::isVoicesHalted()
{
    const juce::ScopedLock sl (synth.lock);
    for (int i = 0; i < synth.getNumVoices(); ++i)
    {
        if (auto* v = dynamic_cast<ZorVoiceBase*> (synth.getVoice (i)); v != nullptr && v->sounding.load())
        {
            v->sounding = false;
            v->haltRequest = true;
            return false;
        }
    }
    return true;
}

void ZorvaneV2AudioProcessor::updateVoiceLayout()
{
    // The new voices are built under no lock; if the wanted layout changed meanwhile (a newer
    // change on another thread), they are dropped and the newest is built.
    for (;;)
    {
        bool mono = false;
        int count = 0;
        {
            const juce::ScopedLock pl (presetLock);
            std::tie (mono, count) = wantedVoiceLayout();
            if (mono == layoutMono && count == layoutVoices)
                return;
        }
        auto voices = buildVoices (count);
        const juce::ScopedLock pl (presetLock);
        if (wantedVoiceLayout() == std::make_pair (mono, count))
        {
            swapInVoices (mono, count, voices);
            return;
        }
    }
}

std::pair<bool, int> ZorvaneV2AudioProcessor::wantedVoiceLayout() const
{
    const bool mono = switchOn (paramValue (Param::KEYMDE));
    return { mono, mono ? 2 : juce::jmax (0, wholeValue (paramValue (Param::VCECNT))) };
}

juce::OwnedArray<juce::SynthesiserVoice> ZorvaneV2AudioProcessor::buildVoices (int count)
{
    juce::OwnedArray<juce::SynthesiserVoice> voices;
    voices.ensureStorageAllocated (count);
    for (int i = 0; i < count; ++i)
        voices.add (new ZorVoice (*this));
    return voices;
}

bool ZorvaneV2AudioProcessor::setPolyMode (bool mono, int voiceCount)
{
    const int count = mono ? 2 : juce::jmax (0, voiceCount);
    // Built before any lock is taken (a hundred voices take a while): saves, loads and rendering
    // wait only for the swap.
    auto voices = buildVoices (count);
    const juce::ScopedLock pl (presetLock);
    swapInVoices (mono, count, voices);
    return true;
}

void ZorvaneV2AudioProcessor::swapInVoices (bool mono, int count, juce::OwnedArray<juce::SynthesiserVoice>& voices)
{
    {
        const juce::ScopedLock sl (synth.lock);
        for (int i = 0; i < synth.getNumVoices(); ++i)
        {
            auto* v = synth.getVoice (i);
            if (v->isVoiceActive())
                v->stopNote (0.0f, false);
            // The set these took over from is freed below: their fades of it are dropped.
            if (auto* zv = dynamic_cast<ZorVoice*> (v))
                zv->takeOverFades (nullptr);
        }
        for (auto* v : voices)
            v->setCurrentPlaybackSampleRate (synth.getSampleRate());
        synth.swapVoices (voices);
        // `voices` holds the old set now: its notes still sounding fade out in the first new
        // voice, which renders them at its next block; it is kept until the next swap.
        retiredVoices.swapWith (voices);
        if (synth.getNumVoices() > 0)
            if (auto* heir = dynamic_cast<ZorVoice*> (synth.getVoice (0)))
                heir->takeOverFades (&retiredVoices);
        synth.clearHeldNotes();
        synth.setKeyboardMode (mono ? 1 : 0);
    }
    layoutMono = mono;
    layoutVoices = count;
    voices.clear (true); // the set retired before, freed off the audio thread after the voice lock
}

void ZorvaneV2AudioProcessor::releasePlayingState()
{
    {
        const juce::ScopedLock sl (synth.lock);
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (auto* v = synth.getVoice (i); v->isVoiceActive())
                v->stopNote (0.0f, false);
        for (int channel = 1; channel <= 16; ++channel)
        {
            synth.handleSustainPedal (channel, false);
            synth.handleSostenutoPedal (channel, false);
        }
        synth.clearPedals();
        synth.clearHeldNotes();
    }
    arp.resetPlayback();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZorvaneV2AudioProcessor();
}
