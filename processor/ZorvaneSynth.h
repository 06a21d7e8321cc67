#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>
#include <vector>

// The synthesiser's voice base: JUCE's voice plus the two operations the monophonic keyboard
// mode needs (a legato pitch change and a 1 ms release).
class ZorVoiceBase : public juce::SynthesiserVoice
{
public:
    ~ZorVoiceBase() override = default;
    virtual void changeVoicePitch (int /*newNote*/, int /*oldNote*/) {}
    virtual void quickRelease() {}

    // Sounding flag and halt request, shared with the message thread's voice-layout rebuild.
    std::atomic<bool> sounding { false };
    std::atomic<bool> haltRequest { false };

    // Set by the synthesiser before it starts a note again on this voice while it still sounds
    // (a monophonic retrigger): the next note takes over the sounding one where it is, its
    // envelopes going on from their present output, instead of starting from silence.
    bool restartInPlace = false;

    // Lets the allocator restart a note on a given voice with the framework's bookkeeping.
    using juce::SynthesiserVoice::clearCurrentNote;
};

class ZorSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

// JUCE's synthesiser with a monophonic legato mode, a held-note list and stored wheels.
class ZorvaneSynth : public juce::Synthesiser
{
public:
    ZorvaneSynth();

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;
    void allNotesOff (int midiChannel, bool allowTailOff) override;
    void handlePitchWheel (int midiChannel, int wheelValue) override;
    void handleController (int midiChannel, int controllerNumber, int controllerValue) override;

    // Keyboard mode: 1 monophonic, 0 polyphonic.
    void setKeyboardMode (int mode);
    int getKeyboardMode() const noexcept { return keyboardMode.load(); }

    void clearHeldNotes() { heldNotes.clearQuick(); }
    const juce::Array<int>& getHeldNotes() const noexcept { return heldNotes; }

    // Exchanges the whole voice set with `other` in one step (the caller holds the voice lock).
    void swapVoices (juce::OwnedArray<juce::SynthesiserVoice>& other) noexcept { voices.swapWith (other); }

    int getModWheel() const noexcept { return modWheel.load(); }
    int getPitchWheel() const noexcept { return pitchWheel.load(); }

    // Wheels as the voices read them: mod wheel 0..1; pitch wheel -1..1 in steps of 0.001.
    static double modWheelValue (int raw) noexcept { return raw / 127.0; }
    static double pitchWheelValue (int raw) noexcept;

    // Clears sustain and sostenuto on every voice (used before sweeping notes off).
    void clearPedals();

    // Lets every note that is held (by its key or a pedal) go into its release, under one take of
    // the lock: the pedals come up and the held keys are forgotten.
    void releaseAllVoices();

    // Whether any voice plays or releases a note; the caller holds the lock.
    bool anyVoiceActive() const noexcept
    {
        for (auto* v : voices)
            if (v->isVoiceActive())
                return true;
        return false;
    }

    using juce::Synthesiser::lock;

protected:
    // The voices of one sub-block: see ZorVoice::renderVoices. Double buffers keep the framework's.
    using juce::Synthesiser::renderVoices;
    void renderVoices (juce::AudioBuffer<float>&, int startSample, int numSamples) override;

    // The framework's stealing rules without its per-call list on the heap (this runs on the
    // audio thread for every note that finds all voices busy).
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                              int midiNoteNumber) const override;

public:
    // Room for the chunks of one group of held voices (ZorVoice::renderVoices): kept here rather
    // than on the audio thread's stack, which some hosts keep small.
    static constexpr int kHeldScratchDoubles = 2 * 32 * 128;

private:
    std::vector<double> heldScratch = std::vector<double> ((size_t) kHeldScratchDoubles);
    static constexpr int kMaxStealCandidates = 256; // above the largest voice count (100)
    mutable std::array<juce::SynthesiserVoice*, kMaxStealCandidates> stealCandidates {};

    ZorVoiceBase* zorVoice (int index) const;
    void startMonoVoice (ZorVoiceBase* voice, int midiChannel, int note, float velocity);

    juce::Array<int> heldNotes;
    std::atomic<int> keyboardMode { 0 };
    std::atomic<int> modWheel { 0 };
    std::atomic<int> pitchWheel { 8192 };
};
