// Construction, audio preparation and the voice-layout rebuild.
#include "processor/PluginProcessor.h"
#include "processor/FactoryDataSearch.h"
#include "processor/HostAnnouncer.h"
#include "processor/ParameterRouter.h"
#include "processor/ZorVoice.h"

#include <cmath>

using namespace quenrith;

ZorvaneV2AudioProcessor::ZorvaneV2AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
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
    // A rebuild still draining gives up within its own time limit.
    layoutJobs.removeAllJobs (false, polyModeTimeoutMs + 1000);
    const juce::ScopedLock sl (presetLock);
    synth.clearVoices();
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

    cutoffToHz.initialise ([] (float x) { return 20.0f + 17980.0f * std::pow (x, 5.0f); }, 0.0f, 1.0f, 128);
    hzToCutoff.initialise ([] (float hz) { return std::pow ((hz - 20.0f) / 17980.0f, 0.2f); }, 20.0f, 18000.0f, 128);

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

void ZorvaneV2AudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    synth.setCurrentPlaybackSampleRate (currentSampleRate);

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
    if (arpVelocityValues.size() < blockLength)
        arpVelocityValues.resize (blockLength, 0.0);

    for (auto& e : envelopes)
        e.setSampleRate (currentSampleRate);
    for (int lfo = 0; lfo < 2; ++lfo)
        oscillators[(size_t) lfo].setSampleRate (currentSampleRate);

    snapshotParameters();
    effects.prepare (currentSampleRate, samplesPerBlock, &effectControls);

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
    seed (kCutoffRamp, hzToCutoff.processSample (paramValue (Param::FILCUT)));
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
int ZorvaneV2AudioProcessor::countActiveVoices()
{
    const juce::ScopedLock sl (synth.lock);
    int active = 0;
    for (int i = 0; i < synth.getNumVoices(); ++i)
        if (synth.getVoice (i)->isVoiceActive())
            ++active;
    return active;
}

bool ZorvaneV2AudioProcessor::isVoicesHalted()
{
    const juce::ScopedLock sl (synth.lock);
    const int n = juce::jmin (8, synth.getNumVoices());
    for (int i = 0; i < n; ++i)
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

void ZorvaneV2AudioProcessor::requestPolyMode (bool mono, int voiceCount)
{
    if (editorOpen.load())
    {
        // Draining voices can take a while; keep the message thread free.
        // A pool thread the processor owns, so the job can never outlive it (a self-deleting
        // launched thread can also free its own lock while its starter still holds it).
        layoutJobs.addJob ([this, mono, voiceCount] { setPolyMode (mono, voiceCount); });
        return;
    }
    setPolyMode (mono, voiceCount);
}

bool ZorvaneV2AudioProcessor::setPolyMode (bool mono, int voiceCount)
{
    const juce::ScopedLock pl (presetLock);
    synth.rebuilding = true;
    const auto start = clockMs();
    lastPolyModePasses = 0;

    for (;;)
    {
        ++lastPolyModePasses;
        synth.clearPedals();
        const bool halted = isVoicesHalted();
        const int active = countActiveVoices();
        if (halted && active == 0)
            break;
        if ((int) (clockMs() - start) > polyModeTimeoutMs)
            break;
        juce::Thread::sleep (1);
    }

    {
        const juce::ScopedLock sl (synth.lock);
        int active = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (synth.getVoice (i)->isVoiceActive())
                ++active;

        if (active > 0)
        {
            synth.rebuilding = false;
            return false;
        }

        synth.clearVoices();
        createVoices (mono ? 2 : juce::jmax (0, voiceCount));
        synth.setCurrentPlaybackSampleRate (currentSampleRate);
        synth.clearHeldNotes();
        synth.setKeyboardMode (mono ? 1 : 0);
    }

    synth.rebuilding = false;
    return true;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZorvaneV2AudioProcessor();
}
