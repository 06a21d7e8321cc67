#include <gtest/gtest.h>

#include "engine/LfoSettings.h"
#include "processor/OfflineRender.h"
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <atomic>
#include <thread>
#include <vector>

using namespace quenrith;

namespace
{
// A voice that only records the notes it is given.
struct RecordingVoice : public ZorVoiceBase
{
    explicit RecordingVoice (std::vector<std::pair<int, int>>& logToUse) : log (logToUse) {}

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int note, float velocity, juce::SynthesiserSound*, int) override
    {
        log.emplace_back (note, (int) std::lround (velocity * 127.0f));
    }
    void stopNote (float, bool) override { clearCurrentNote(); }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    using ZorVoiceBase::renderNextBlock;

    std::vector<std::pair<int, int>>& log;
};

void setReal (ZorvaneV2AudioProcessor& p, int index, float realValue)
{
    p.setParameter (index, normalise (parameterTable()[(size_t) index], realValue));
}

// Runs the processor block by block and collects one LFO's per-sample values.
std::vector<double> collectLfo (ZorvaneV2AudioProcessor& p, OfflineRender& r, int lfo, int numSamples)
{
    std::vector<double> values;
    for (int done = 0; done < numSamples; done += r.blockSize)
    {
        r.render ({}, r.blockSize);
        const auto& block = lfo == 0 ? p.lfo1Values : p.lfo2Values;
        values.insert (values.end(), block.begin(), block.end());
    }
    return values;
}

// Mean distance in samples between rising zero crossings (0 when fewer than two).
double meanRisingPeriod (const std::vector<double>& v)
{
    std::vector<size_t> crossings;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i - 1] < 0.0 && v[i] >= 0.0)
            crossings.push_back (i);
    if (crossings.size() < 2)
        return 0.0;
    return double (crossings.back() - crossings.front()) / double (crossings.size() - 1);
}

// Processes one block whose left and right channels hold constant values.
void processConstant (ZorvaneV2AudioProcessor& p, int numSamples, float left, float right)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), left, numSamples);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), right, numSamples);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (BlockProcessing, VelocityCurveMapsNoteOns)
{
    struct Case { float k; int in; int out; };
    const Case cases[] = { { 0.0f, 127, 100 }, { 0.0f, 64, 50 }, { 0.5f, 127, 113 }, { 0.5f, 1, 63 },
                           { 1.0f, 1, 127 },   { 1.0f, 64, 127 }, { 1.0f, 127, 127 } };

    for (const auto& c : cases)
        EXPECT_EQ (ZorvaneV2AudioProcessor::applyVelocityCurve (c.in, c.k), c.out) << "k " << c.k << " v " << c.in;

    // And through the processor: what the voices receive.
    ZorvaneV2AudioProcessor p;
    std::vector<std::pair<int, int>> log;
    p.synth.clearVoices();
    for (int i = 0; i < 8; ++i)
        p.synth.addVoice (new RecordingVoice (log));
    OfflineRender r (p, 44100.0, 256);
    p.loadState = ZorvaneV2AudioProcessor::Idle;

    for (const auto& c : cases)
    {
        log.clear();
        setReal (p, Param::VELCURVE, c.k);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) c.in), 10);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
        r.render (midi, 256);
        ASSERT_EQ (log.size(), 1u);
        EXPECT_EQ (log[0].second, c.out) << "k " << c.k << " v " << c.in;
    }
}

TEST (BlockProcessing, MidiIsDroppedUnlessTheLoadStateIsIdle)
{
    ZorvaneV2AudioProcessor p;
    std::vector<std::pair<int, int>> log;
    p.synth.clearVoices();
    p.synth.addVoice (new RecordingVoice (log));
    OfflineRender r (p, 44100.0, 256);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);

    // Loaded means an open editor has not yet refreshed after a load.
    p.editorOpen = true;
    for (int state : { ZorvaneV2AudioProcessor::Loaded, ZorvaneV2AudioProcessor::Loading })
    {
        p.loadState = state;
        r.render (midi, 256);
        EXPECT_TRUE (log.empty()) << "state " << state;
        EXPECT_EQ (p.synth.getModWheel(), 0);
    }

    p.loadState = ZorvaneV2AudioProcessor::Idle;
    r.render (midi, 256);
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (log[0].first, 64);
    EXPECT_EQ (p.synth.getModWheel(), 127);
}

// Without an editor of our own nobody would ever acknowledge a finished load, and a processor
// that started without an initial preset would stay deaf to MIDI: it goes Idle by itself.
TEST (BlockProcessing, LoadedWithoutAnEditorBecomesIdle)
{
    ZorvaneV2AudioProcessor p;
    std::vector<std::pair<int, int>> log;
    p.synth.clearVoices();
    p.synth.addVoice (new RecordingVoice (log));
    OfflineRender r (p, 44100.0, 256);

    p.loadState = ZorvaneV2AudioProcessor::Loaded;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    r.render (midi, 256);
    EXPECT_EQ (p.loadState.load(), (int) ZorvaneV2AudioProcessor::Idle);
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (log[0].first, 60);
}

TEST (BlockProcessing, ChainSleepsAfterTwoSecondsOfSilenceAndWakesAtOnce)
{
    // At 1 kHz the limit is 2000 samples; one-sample blocks show the exact sample it changes.
    ZorvaneV2AudioProcessor p;
    OfflineRender r (p, 1000.0, 1);

    r.render ({}, 2000);
    EXPECT_FALSE (p.chainAsleep);
    r.render ({}, 1);
    EXPECT_TRUE (p.chainAsleep);
    EXPECT_EQ (p.inputSilence, 2000);
    EXPECT_EQ (p.outputSilence, 2000);

    // Anything below -90 dBFS is silence too.
    processConstant (p, 500, 3.0e-5f, -3.0e-5f);
    EXPECT_TRUE (p.chainAsleep);

    // One sample at the input wakes it, and it stays awake until 2 s of silence again.
    processConstant (p, 1, 0.0f, 4.0e-5f);
    EXPECT_FALSE (p.chainAsleep);
    EXPECT_EQ (p.inputSilence, 0);
    r.render ({}, 2000);
    EXPECT_FALSE (p.chainAsleep);
    r.render ({}, 1);
    EXPECT_TRUE (p.chainAsleep);
}

TEST (BlockProcessing, MetersFollowTheOutputLevel)
{
    ZorvaneV2AudioProcessor p;
    OfflineRender r (p, 44100.0, 441);
    EXPECT_FLOAT_EQ (p.outputLevel[0].load(), -100.0f);

    // Meter targets are taken every 500 samples and reached over 0.1 s.
    for (int b = 0; b < 20; ++b)
        processConstant (p, 441, 0.5f, -0.1f);
    EXPECT_NEAR (p.outputLevel[0].load(), 20.0 * std::log10 (0.5), 1.0e-3);
    EXPECT_NEAR (p.outputLevel[1].load(), -20.0, 1.0e-3);

    r.render ({}, 44100 / 4);
    EXPECT_FLOAT_EQ (p.outputLevel[0].load(), -100.0f);
    EXPECT_FLOAT_EQ (p.outputLevel[1].load(), -100.0f);
}

TEST (BlockProcessing, LfoRates)
{
    ZorvaneV2AudioProcessor p;
    OfflineRender r (p, 44100.0, 4096, 120.0);
    setReal (p, Param::LFO1VOL, 1.0f);
    setReal (p, Param::LFO2VOL, 1.0f);

    // LFO 2 at speed 0 still runs at 0.1 Hz; LFO 1 at speed 0 stands still.
    setReal (p, Param::LFO1SPD, 0.0f);
    setReal (p, Param::LFO2SPD, 0.0f);
    const auto slow = collectLfo (p, r, 1, 21 * 44100);
    EXPECT_NEAR (meanRisingPeriod (slow), 441000.0, 2.0);
    const auto still = p.lfo1Values;
    for (double v : still)
        EXPECT_EQ (v, still.front());

    // Free rate: 30 * speed Hz (LFO 1 at 0.1 gives 3 Hz).
    setReal (p, Param::LFO1SPD, 0.1f);
    EXPECT_NEAR (meanRisingPeriod (collectLfo (p, r, 0, 44100)), 44100.0 / 3.0, 1.0);

    // Synced to "1/4" at 120 bpm: one cycle per beat, 2 Hz.
    setReal (p, Param::LFO1SYN, 1.0f);
    p.setParameter (Param::LFO1SPD, 2.5f / 7.0f);
    const auto synced = collectLfo (p, r, 0, 3 * 44100);
    EXPECT_NEAR (meanRisingPeriod (synced), 22050.0, 1.0);
    double peak = 0.0;
    for (double v : synced)
        peak = std::max (peak, std::abs (v));
    EXPECT_NEAR (peak, 1.0, 1.0e-3);
}

TEST (BlockProcessing, LfoRateAndDepthLaws)
{
    EXPECT_DOUBLE_EQ (lfo::rateHz (0, false, 7.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ (lfo::rateHz (1, false, 7.0, 0.0), 0.1);
    EXPECT_DOUBLE_EQ (lfo::rateHz (0, false, 7.0, 1.0), 30.0);
    EXPECT_DOUBLE_EQ (lfo::rateHz (1, true, 7.0, 1.0), 7.0);

    struct Case { double volume, modulation, depth; };
    const Case cases[] = { { 0.5, 0.0, 0.5 }, { 0.5, 0.5, 0.75 }, { 0.5, 2.0, 1.0 }, { 0.5, -0.5, 0.25 },
                           { -0.5, 1.0, 1.0 }, { -1.0, -3.0, 0.0 }, { -0.8, -0.5, -0.4 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (lfo::depth (c.volume, c.modulation), c.depth) << c.volume << " " << c.modulation;
}

TEST (BlockProcessing, CalcSyncDivisions)
{
    ZorvaneV2AudioProcessor p;
    p.hostBpm = 120.0;
    struct Case { const char* text; double ms; };
    const Case cases[] = { { "1/16", 125.0 }, { "1/16d", 125.0 * 2.0 / 3.0 }, { "1/16t", 187.5 }, { "1/4", 500.0 },
                           { "4/1", 8000.0 }, { "3/1", 6000.0 }, { "bogus", 0.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (p.calcSync (c.text), c.ms, 1.0e-9) << c.text;
    EXPECT_NEAR (p.calcSync ("1/16d"), 83.33, 0.01);
}

TEST (BlockProcessing, GlobalPassAccumulatesMatrixSlots)
{
    ZorvaneV2AudioProcessor p;
    OfflineRender r (p, 44100.0, 256);
    p.loadState = ZorvaneV2AudioProcessor::Idle;

    // Two slots from the mod wheel (menu id 5) onto "FILTER CUTOFF", a third elsewhere.
    for (int slot : { 0, 1, 2 })
    {
        setReal (p, modDestParam (slot), slot < 2 ? 140.0f : 141.0f);
        setReal (p, modSourceParam (slot), 5.0f);
        setReal (p, modRangeParam (slot), 0.5f);
    }

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
    r.render (midi, 256);
    EXPECT_NEAR (p.modMatrix.dest (140), 1.0, 1.0e-6);
    EXPECT_NEAR (p.modMatrix.dest (141), 0.5, 1.0e-6);

    // The processor-level envelopes are sources too: "MOD ENV 1" (source 9) holds its sustain.
    setReal (p, modEnvParam (0, 0), 1.0f);   // amount
    setReal (p, modEnvParam (0, 3), 0.25f);  // sustain
    setReal (p, modSourceParam (0), 10.0f);
    p.restartGlobalEnvelopes();
    r.render ({}, 44100);
    EXPECT_NEAR (p.modMatrix.dest (140), 0.25 * 0.5 + 0.5, 1.0e-6);
}

TEST (BlockProcessing, ChainToleratesRepeatedAndUnknownIds)
{
    ZorvaneV2AudioProcessor p;
    OfflineRender r (p, 44100.0, 64);
    for (int e = 0; e < 6; ++e)
        setReal (p, fxActiveParam (e), 1.0f);
    p.effectOrder = { { 5, 5, 4, 3, 2, 9 } };

    juce::AudioBuffer<float> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, -0.25f);
    }
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_FALSE (p.chainAsleep);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 63)));
}

TEST (BlockProcessing, TempoChangesRetimeSyncedDelayAndLfos)
{
    // Set up before any block (at the 130 bpm default), then the host plays at 120 bpm.
    ZorvaneV2AudioProcessor p;
    setReal (p, Param::DELAYSYNC, 1.0f);
    p.setParameter (Param::DELAYTIME, 2.5f / 7.0f); // "1/4"
    setReal (p, Param::LFO1SYN, 1.0f);
    p.setParameter (Param::LFO1SPD, 2.5f / 7.0f);   // "1/4"
    EXPECT_NEAR (p.delaySettings.timeMs, 60000.0 / 130.0, 1.0e-9);

    OfflineRender r (p, 44100.0, 256, 120.0);
    r.render ({}, 256);
    EXPECT_NEAR (p.delaySettings.timeMs, 500.0, 1.0e-9);
    EXPECT_NEAR (p.delaySettings.lengthSamples, 22050.0, 1.0e-6);
    EXPECT_NEAR (p.lfoSyncedRate[0].load(), 2.0, 1.0e-9);
}

TEST (BlockProcessing, SteadyStateBlocksDoNotAllocate)
{
    ZorvaneV2AudioProcessor p;
    OfflineRender r (p, 44100.0, 512, 120.0);
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    setReal (p, Param::LFO1VOL, 1.0f);
    setReal (p, modDestParam (0), 300.0f);
    setReal (p, modSourceParam (0), 3.0f);
    setReal (p, modRangeParam (0), 0.5f);
    for (int e = 0; e < 6; ++e)
        setReal (p, fxActiveParam (e), 1.0f);

    // Warm up: a note and controller traffic, so every container has grown to its working size.
    juce::MidiBuffer warm;
    warm.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    warm.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 10);
    warm.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 20);
    r.render (warm, 4096);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        buffer.setSample (0, 3, block % 2 == 0 ? 0.5f : 0.0f);
        // The host's buffer has just the room its events need; the processor must not rely on it.
        juce::MidiBuffer midi;
        const int events = block % 4 == 1 ? 2 : (block % 4 == 3 ? 12 : 0);
        for (int e = 0; e < events; ++e)
            midi.addEvent (e % 2 == 0 ? juce::MidiMessage::controllerEvent (1, 1, block + e)
                                      : juce::MidiMessage::pitchWheel (1, 8192 + block + e),
                           5 + e);
        if (block == 30)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 100);

        quenrith::test::ScopedAllocationCounter counter;
        p.processBlock (buffer, midi);
        EXPECT_EQ (counter.count(), 0u) << "block " << block << ", " << counter.bytes() << " bytes";
    }
}

TEST (AllocationCounter, CountsOnlyInsideItsScopeOnThisThread)
{
    std::atomic<int> phase { 0 };
    std::thread other ([&phase]
    {
        while (phase.load() != 1)
            std::this_thread::yield();
        std::vector<int> elsewhere (50);
        phase = 2;
    });

    {
        quenrith::test::ScopedAllocationCounter counter;
        phase = 1;
        while (phase.load() != 2)
            std::this_thread::yield();
        EXPECT_EQ (counter.count(), 0u);

        int* volatile p = new int (3); // volatile: the pair may not be elided
        std::vector<double> v (100);
        juce::HeapBlock<float> block (64); // JUCE containers allocate with malloc
        delete p;
        EXPECT_EQ (counter.count(), 3u);
        EXPECT_GE (counter.bytes(), sizeof (int) + 100 * sizeof (double) + 64 * sizeof (float));
    }
    other.join();

    quenrith::test::ScopedAllocationCounter after;
    EXPECT_EQ (after.count(), 0u);
}
