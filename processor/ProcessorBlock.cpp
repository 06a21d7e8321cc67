// The audio callback, as a list of named steps.
#include "processor/PluginProcessor.h"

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
    if (auto* playHead = getPlayHead())
    {
        // A play head that reports no tempo counts as none.
        if (auto pos = playHead->getPosition())
            if (auto tempo = pos->getBpm())
                bpm = *tempo;
    }
    positionInfo.bpm = bpm;
    hostBpm = bpm;
}

void ZorvaneV2AudioProcessor::takeMidi (juce::MidiBuffer& incoming)
{
    localMidi.clear();
    if (loadState.load() != Idle || incoming.isEmpty())
        return;

    const float k = paramValue (Param::VELCURVE);
    for (const auto meta : incoming)
    {
        const auto msg = meta.getMessage();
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

void ZorvaneV2AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    noteAudioThread();

    const int numSamples = buffer.getNumSamples();
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    if (loadState.load() == Loading)
        silenceAllNotes();

    readTempo();
    takeMidi (midi);

    // Only a switch at exactly 1 runs the arpeggiator; otherwise its step levels keep their values.
    if (paramValue (Param::ARPACTIVE) == 1.0f)
    {
        ArpBlockSettings settings;
        settings.sampleRate = currentSampleRate;
        settings.bpm = positionInfo.bpm;
        settings.length = paramValue (Param::ARPLEN);
        settings.sync = paramValue (Param::ARPSYNC);
        settings.octaves = paramValue (Param::ARPOCT);
        arp.processBlock (localMidi, numSamples, settings, arpVelocityValues);
    }

    midi.swapWith (localMidi);

    if (! synthSuspended.load())
    {
        const juce::ScopedLock sl (synth.lock);
        synth.renderNextBlock (buffer, midi, 0, numSamples);
    }
    midi.clear();

    if (buffer.getNumChannels() >= 2)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        for (int i = 0; i < numSamples; ++i)
            updateMeters (left[i], right[i]);
    }

    lastPositionInfo = positionInfo;
}
