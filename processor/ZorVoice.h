#pragma once

#include "processor/ZorvaneSynth.h"

class ZorvaneV2AudioProcessor;

// Renders one note.
class ZorVoice : public ZorVoiceBase
{
public:
    explicit ZorVoice (ZorvaneV2AudioProcessor& p) : processor (p) {}

    bool canPlaySound (juce::SynthesiserSound* s) override { return dynamic_cast<ZorSound*> (s) != nullptr; }
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int startSample, int numSamples) override;
    void renderNextBlock (juce::AudioBuffer<double>&, int startSample, int numSamples) override;

    void changeVoicePitch (int newNote, int oldNote) override;
    void quickRelease() override;

private:
    template <typename Sample>
    void render (juce::AudioBuffer<Sample>&, int startSample, int numSamples);

    ZorvaneV2AudioProcessor& processor;
    int note = 0;
    float velocity = 0.0f;
};
