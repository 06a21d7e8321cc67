/*
 * Extends JUCE's synthesiser with a monophonic legato mode and a voice-stealing search that does
 * not allocate. With keyboardMode at 0, note-on and note-off go straight to the framework.
 * Otherwise noteOn and noteOff keep heldNotes, the keys down in press order with the newest last.
 * A first key, or a key pressed while none is held, starts a note on one of the first two voices.
 * A key pressed while others are held moves the sounding voice's pitch. Releasing the newest key
 * returns to the one before it. Once the list empties, every note on that channel is released.
 */
#include "processor/ZorvaneSynth.h"

#include "processor/ZorVoice.h"

#include <cmath>

ZorvaneSynth::ZorvaneSynth()
{
    // The held list never grows past the keyboard, so it never allocates on the audio thread.
    heldNotes.ensureStorageAllocated (128);
    // Matches the default polyphonic mode; setKeyboardMode keeps stealing on only while the mode
    // is 0.
    setNoteStealingEnabled (true);
}

double ZorvaneSynth::pitchWheelValue (int raw) noexcept
{
    // Maps 0..16383 onto -1..1, then rounds to three decimals so the centre is exactly zero: 8192
    // gives 0.000061, which rounds to 0; 0 gives -1 and 16383 gives 1.
    return std::round (((raw * 2.0 / 16383.0) - 1.0) * 1000.0) / 1000.0;
}

void ZorvaneSynth::renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    ZorVoice::renderVoices (voices, buffer, startSample, numSamples, heldScratch.data());
}

void ZorvaneSynth::setKeyboardMode (int mode)
{
    keyboardMode = mode;
    // Monophonic mode picks its own voice, so the framework must not steal one.
    setNoteStealingEnabled (mode == 0);
}

ZorVoiceBase* ZorvaneSynth::zorVoice (int index) const
{
    // Gives nullptr for a voice that is not a ZorVoiceBase; callers check for it.
    return dynamic_cast<ZorVoiceBase*> (getVoice (index));
}

void ZorvaneSynth::clearPedals()
{
    const juce::ScopedLock sl (lock);
    for (auto* v : voices)
    {
        v->setSustainPedalDown (false);
        v->setSostenutoPedalDown (false);
    }
}

void ZorvaneSynth::releaseAllVoices()
{
    const juce::ScopedLock sl (lock);
    heldNotes.clearQuick();
    for (auto* v : voices)
    {
        // Read before the pedals come up, since afterwards a pedal-held note would look free;
        // voices already in their release are left as they are.
        const bool held = v->isKeyDown() || v->isSustainPedalDown() || v->isSostenutoPedalDown();
        v->setSustainPedalDown (false);
        v->setSostenutoPedalDown (false);
        if (held && v->getCurrentlyPlayingNote() >= 0)
        {
            v->setKeyDown (false);
            stopVoice (v, 1.0f, true);
        }
    }
}

void ZorvaneSynth::startMonoVoice (ZorVoiceBase* voice, int midiChannel, int note, float velocity)
{
    if (voice == nullptr)
        return;

    // Starts the given voice directly on the first sound that takes this note and channel,
    // bypassing the framework's own voice search; with no such sound nothing plays.
    for (auto* sound : sounds)
    {
        if (sound->appliesToNote (note) && sound->appliesToChannel (midiChannel))
        {
            startVoice (voice, sound, midiChannel, note, velocity);
            return;
        }
    }
}

void ZorvaneSynth::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const juce::ScopedLock sl (lock);

    // Returns before the held list is touched, so in polyphonic mode it stays empty.
    if (keyboardMode.load() == 0)
    {
        juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
        return;
    }

    auto* v0 = zorVoice (0);
    auto* v1 = zorVoice (1);

    if (v0 == nullptr || v1 == nullptr)
    {
        // Fewer than two voices: behave as the framework does with what there is.
        setNoteStealingEnabled (false);
        juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
    }
    else
    {
        bool anyActive = false;
        for (auto* v : voices)
            anyActive = anyActive || v->isVoiceActive();

        // Nothing sounds, so the framework can take a free voice; stealing stays off so it never
        // cuts a note.
        if (! anyActive)
        {
            setNoteStealingEnabled (false);
            juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
        }
        else
        {
            // ref is v1, unless v0 started before v1 while v1 is active, in which case it is v0;
            // the voice then used is ref if active, else the other one.
            int c = 1;
            if (v0->wasStartedBefore (*v1))
                c = v1->isVoiceActive() ? 0 : 1;

            ZorVoiceBase* ref = (c == 0) ? v0 : v1;
            ZorVoiceBase* other = (c == 0) ? v1 : v0;

            if (heldNotes.isEmpty())
            {
                // The previous note is in its release: the new one takes it over where it is, its
                // envelopes climbing from their present output (no dip, no click).
                ZorVoiceBase* released = ref->isVoiceActive() ? ref : other;
                released->restartInPlace = true;
                startMonoVoice (released, midiChannel, midiNoteNumber, velocity);
                released->restartInPlace = false;
            }
            else
            {
                ZorVoiceBase* active = ref->isVoiceActive() ? ref : other;
                // The old pitch is the newest held key, the one sounding until now.
                active->changeVoicePitch (midiNoteNumber, heldNotes.getLast());
            }
        }
    }

    // A key pressed twice is listed once; the newest key is always last.
    if (! heldNotes.contains (midiNoteNumber))
        heldNotes.add (midiNoteNumber);
}

void ZorvaneSynth::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    const juce::ScopedLock sl (lock);

    if (keyboardMode.load() == 0)
    {
        juce::Synthesiser::noteOff (midiChannel, midiNoteNumber, velocity, allowTailOff);
        return;
    }

    const int index = heldNotes.indexOf (midiNoteNumber);
    // Only releasing the newest key moves the pitch: with 60, 64, 67 held, releasing 67 glides
    // back to 64, while releasing 60 only drops it from the list.
    const bool wasNewest = index >= 0 && index == heldNotes.size() - 1;
    if (index >= 0)
        heldNotes.remove (index);

    if (wasNewest && ! heldNotes.isEmpty())
    {
        ZorVoiceBase* active = nullptr;
        for (int i = 0; i < getNumVoices() && active == nullptr; ++i)
            if (auto* v = zorVoice (i); v != nullptr && v->isVoiceActive())
                active = v;

        if (active != nullptr)
            active->changeVoicePitch (heldNotes.getLast(), midiNoteNumber);
        else
            heldNotes.clearQuick();
    }

    // Runs for every note-off while the list is empty, including keys that were never held,
    // releasing with tail-off.
    if (heldNotes.isEmpty())
        juce::Synthesiser::allNotesOff (midiChannel, true);
}

void ZorvaneSynth::allNotesOff (int midiChannel, bool allowTailOff)
{
    // Pedals first: a voice held by sustain or sostenuto would otherwise ignore the note-offs
    // below.
    clearPedals();
    // Every key, 127 included: a top note left out would hang after all-notes-off.
    for (int n = 0; n <= 127; ++n)
        noteOff (midiChannel, n, 0.0f, allowTailOff);
}

void ZorvaneSynth::handlePitchWheel (int, int wheelValue)
{
    // Stored raw and from any channel; the voices convert it with pitchWheelValue.
    pitchWheel = wheelValue;
}

void ZorvaneSynth::handleController (int midiChannel, int controllerNumber, int controllerValue)
{
    juce::Synthesiser::handleController (midiChannel, controllerNumber, controllerValue);
    // The framework still gets every controller; controller 1 is also kept as the mod wheel.
    if (controllerNumber == 1)
        modWheel = controllerValue;
}

juce::SynthesiserVoice* ZorvaneSynth::findVoiceToSteal (juce::SynthesiserSound* soundToPlay, int midiChannel,
                                                        int midiNoteNumber) const
{
    // More voices than candidate slots: the framework's allocating search handles it.
    if (voices.size() > kMaxStealCandidates)
        return juce::Synthesiser::findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    // Oldest notes go first; the lowest and highest notes still held are protected.
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;
    int count = 0;

    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;

        // Insertion by start time (oldest first); no allocation, at most a few dozen voices.
        int at = count++;
        // Insertion sort on start time; a voice started at the same time as an earlier one stays
        // after it.
        while (at > 0 && voice->wasStartedBefore (*stealCandidates[(size_t) at - 1]))
        {
            stealCandidates[(size_t) at] = stealCandidates[(size_t) at - 1];
            --at;
        }
        stealCandidates[(size_t) at] = voice;

        if (! voice->isPlayingButReleased())
        {
            const int note = voice->getCurrentlyPlayingNote();
            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;
            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    // With one candidate held, it counts as the lowest only, so the final fallback still has a
    // voice.
    if (top == low)
        top = nullptr;

    auto oldestWhere = [this, count] (auto&& accept) -> juce::SynthesiserVoice*
    {
        for (int i = 0; i < count; ++i)
            if (accept (stealCandidates[(size_t) i]))
                return stealCandidates[(size_t) i];
        return nullptr;
    };

    // Order of choice: a voice already on this note, then a released one, then one held only by a
    // pedal, then any unprotected one, and last the top then the low note.
    if (auto* v = oldestWhere ([midiNoteNumber] (auto* voice) { return voice->getCurrentlyPlayingNote() == midiNoteNumber; }))
        return v;
    if (auto* v = oldestWhere ([low, top] (auto* voice) { return voice != low && voice != top && voice->isPlayingButReleased(); }))
        return v;
    if (auto* v = oldestWhere ([low, top] (auto* voice) { return voice != low && voice != top && ! voice->isKeyDown(); }))
        return v;
    if (auto* v = oldestWhere ([low, top] (auto* voice) { return voice != low && voice != top; }))
        return v;

    return top != nullptr ? top : low;
}
