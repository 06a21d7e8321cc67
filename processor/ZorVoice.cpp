#include "processor/ZorVoice.h"
#include "processor/PluginProcessor.h"

void ZorVoice::startNote (int midiNoteNumber, float vel, juce::SynthesiserSound*, int)
{
    haltRequest = false;
    note = midiNoteNumber;
    velocity = vel;
    sounding = true;
}

void ZorVoice::stopNote (float, bool)
{
    // Until the envelopes exist a note ends at once.
    clearCurrentNote();
    sounding = false;
}

void ZorVoice::changeVoicePitch (int newNote, int) { note = newNote; }

void ZorVoice::quickRelease() {}

template <typename Sample>
void ZorVoice::render (juce::AudioBuffer<Sample>&, int, int)
{
    if (haltRequest.exchange (false))
    {
        clearCurrentNote();
        sounding = false;
    }
}

void ZorVoice::renderNextBlock (juce::AudioBuffer<float>& b, int s, int n) { render (b, s, n); }
void ZorVoice::renderNextBlock (juce::AudioBuffer<double>& b, int s, int n) { render (b, s, n); }
