// The arpeggiator's block step: intake of the held keys, the pattern modes, the MIDI player and
// the velocity mode, with the position advance and the once-per-cycle restart.
#include "arp/Arp.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMidiChannel = 1;
constexpr int kNoteOn = 0x90, kNoteOff = 0x80, kController = 0xB0, kPitchWheel = 0xE0;

// Steps per beat of the straight 256th .. whole notes.
constexpr double kStraightStepsPerBeat[] = { 64.0, 32.0, 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25 };
constexpr int kFirstIgnoredSync = 27;

juce::MidiMessage allNotesOff() { return juce::MidiMessage::allNotesOff (kMidiChannel); }

// Notes pushed out of 0..127 by the step offsets are moved by whole octaves back into range,
// so a low key with a negative octave still plays a low note of the same pitch class.
int foldIntoMidiRange (int note) noexcept
{
    while (note < 0)
        note += 12;
    while (note > 127)
        note -= 12;
    return note;
}
} // namespace

Arp::Arp()
{
    incoming.ensureSize (4096);
    scratch.ensureSize (4096);
    steps = pendingSteps = editSteps = initialSteps();
}

std::array<arp_note, Arp::kNumSteps> Arp::initialSteps() noexcept
{
    std::array<arp_note, kNumSteps> initial {};
    for (auto& s : initial)
    {
        s.stepOn = true;
        s.velocity = 100.0f / 127.0f;
        s.gate = 0.5f;
    }
    return initial;
}

void Arp::takeKeys (const std::array<juce::uint8, 128>& velocities) noexcept
{
    resetRequested = false;
    numHeld = 0;
    pos = 0.0;
    clearPlayingFlags();
    for (int note = 0; note < 128; ++note)
        if (velocities[(size_t) note] > 0)
            addHeld (note, (float) velocities[(size_t) note] / 127.0f);
}

//==============================================================================
double Arp::stepsPerBeatFor (int n, double previous) noexcept
{
    if (n < 0 || n >= kFirstIgnoredSync)
        return previous;

    switch (n % 3)
    {
        case 2:  return kStraightStepsPerBeat[n / 3];
        case 1:  return kStraightStepsPerBeat[(n + 1) / 3] * 2.0 / 3.0;
        default: return kStraightStepsPerBeat[(n - 1) / 3] * 1.5; // n = 0 gives 96, as n = 3
    }
}

//==============================================================================
void Arp::setNotes (const juce::Array<juce::var>& stepList)
{
    auto newSteps = editSteps;
    const int count = juce::jmin (kNumSteps, stepList.size());

    for (int k = 0; k < count; ++k)
    {
        const auto* values = stepList.getReference (k).getArray();
        if (values == nullptr || values->size() < 5)
            continue;

        auto& step = newSteps[(size_t) k];
        step.octave = (int) values->getReference (0);
        step.semitone = (int) values->getReference (1);
        step.velocity = (float) (double) values->getReference (2);
        step.gate = (float) (double) values->getReference (3);
        step.stepOn = (bool) values->getReference (4);
    }

    setSteps (newSteps);
}

void Arp::setSteps (const std::array<arp_note, kNumSteps>& newSteps)
{
    editSteps = newSteps;
    for (auto& s : editSteps)
    {
        s.playing = false;
        s.note = 0;
    }

    const juce::SpinLock::ScopedLockType lock (handoverLock);
    pendingSteps = editSteps;
    stepsChanged = true;
}

void Arp::setClip (const juce::Array<arp_note>& events)
{
    editClip = events;

    // Built here so that the audio thread only swaps pointers.
    std::vector<arp_note> newClip (events.begin(), events.end());
    std::vector<float> newTimes (newClip.size(), 0.0f);

    const juce::SpinLock::ScopedLockType lock (handoverLock);
    // The previous pending storage (possibly the clip the audio thread gave back) is freed here,
    // on this thread, when the new vectors move in.
    pendingClip = std::move (newClip);
    pendingTimes = std::move (newTimes);
    clipChanged = true;
}

void Arp::takeHandover() noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (handoverLock);
    if (! lock.isLocked())
        return; // the message thread is mid-write: take it next block

    if (stepsChanged)
    {
        for (size_t k = 0; k < steps.size(); ++k)
        {
            const auto& src = pendingSteps[k];
            auto& dst = steps[k];
            dst.octave = src.octave;
            dst.semitone = src.semitone;
            dst.velocity = src.velocity;
            dst.gate = src.gate;
            dst.stepOn = src.stepOn;
        }
        stepsChanged = false;
    }

    if (clipChanged)
    {
        std::swap (clip, pendingClip);
        std::swap (clipTimes, pendingTimes);
        clipChanged = false;
    }
}

//==============================================================================
void Arp::addHeld (int note, float velocity) noexcept
{
    for (int k = 0; k < numHeld; ++k)
        if (held[(size_t) k].note == note)
            return;

    if (numHeld < kMaxHeld)
        held[(size_t) numHeld++] = { velocity, note };
}

void Arp::removeHeld (int note) noexcept
{
    for (int k = 0; k < numHeld; ++k)
    {
        if (held[(size_t) k].note == note)
        {
            std::copy (held.begin() + k + 1, held.begin() + numHeld, held.begin() + k);
            --numHeld;
            return;
        }
    }
}

void Arp::clearPlayingFlags() noexcept
{
    for (auto& s : steps)
        s.playing = false;
}

void Arp::intake (juce::MidiBuffer& localMidi)
{
    // `incoming` keeps the block's events as they came in; the local buffer is rebuilt.
    incoming.swapWith (localMidi);
    localMidi.clear();

    juce::uint8 pitch[3] {}, controller[3] {};
    bool hasPitch = false, hasController = false;

    for (const auto meta : incoming)
    {
        if (meta.numBytes < 1)
            continue;

        const int status = meta.data[0] & 0xF0;
        const int data1 = meta.numBytes > 1 ? meta.data[1] : 0;
        const int data2 = meta.numBytes > 2 ? meta.data[2] : 0;
        if (meta.data[0] >= 0xF0 || meta.numBytes < 3)
            continue; // system and two-byte messages are dropped

        if (status == kNoteOn && data2 > 0)
            addHeld (data1, (float) data2 / 127.0f);
        else if (status == kNoteOff || status == kNoteOn)
            removeHeld (data1);
        else if (status == kPitchWheel)
        {
            std::copy (meta.data, meta.data + 3, pitch);
            hasPitch = true;
        }
        else if (status == kController)
        {
            std::copy (meta.data, meta.data + 3, controller);
            hasController = true;
        }
    }

    if (hasPitch)
        localMidi.addEvent (pitch, 3, 0);
    if (hasController)
        localMidi.addEvent (controller, 3, 0);
}

void Arp::updateTiming (const ArpBlockSettings& settings) noexcept
{
    sampleRate = std::isfinite (settings.sampleRate) && settings.sampleRate > 0.0 ? settings.sampleRate : 0.0;
    length = juce::jlimit (1, kMaxLength, (int) settings.length);
    stepsPerBeat = stepsPerBeatFor ((int) settings.sync, stepsPerBeat);
    octaves = juce::jmax (1, (int) settings.octaves);

    // A host without a usable tempo plays at the default.
    const double bpm = std::isfinite (settings.bpm) && settings.bpm > 0.0 ? settings.bpm : kDefaultBpm;
    secondsPerBeat = 60.0 / bpm;

    double newLength = (double) length * sampleRate * secondsPerBeat;
    if (! std::isfinite (newLength) || newLength < 0.0)
        newLength = 0.0;

    // Keep the same place in the pattern when its length changes.
    if (patLength > 0.0 && patLength != newLength)
    {
        const auto oldFloor = (juce::int64) patLength;
        const auto newFloor = (juce::int64) newLength;
        const auto posFloor = (juce::int64) pos;
        constexpr juce::int64 kSafeFactor = (juce::int64) 1 << 31; // product stays within 64 bits

        if (oldFloor <= 0)
            pos = 0.0;
        else if (newFloor < kSafeFactor && posFloor < kSafeFactor)
            pos = (double) (newFloor * posFloor / oldFloor);
        else
            pos = std::floor ((double) newFloor * ((double) posFloor / (double) oldFloor));
    }

    patLength = newLength;
    stepLen = (juce::int64) std::floor (patLength / (double) length);
}

void Arp::publish() noexcept
{
    position = pos;
    patternLength = patLength;
    stepLength = stepLen;
}

int Arp::currentStep() const noexcept
{
    // length whole steps fall a few units short of the pattern length (the step length is
    // rounded down); that sliver belongs to the last step, not to a step past the pattern.
    return juce::jlimit (0, juce::jmin (kMaxStepIndex, length - 1), (int) std::floor (pos / (double) stepLen));
}

int Arp::clampOffset (double offset) const noexcept
{
    // Events must land inside the block: the synthesiser skips anything outside it.
    if (! (offset > 0.0))
        return 0;
    return juce::jmin (blockSamples - 1, (int) offset);
}

//==============================================================================
void Arp::startNote (arp_note& rec, juce::MidiBuffer& midi, float velocityScale, int sampleOffset)
{
    rec.playing = true;
    const int velocity = juce::jlimit (0, 127, (int) std::floor (velocityScale * rec.velocity * 127.0f));
    const int note = foldIntoMidiRange (rec.note);
    midi.addEvent (juce::MidiMessage::noteOn (kMidiChannel, note, (juce::uint8) velocity), sampleOffset);
}

void Arp::processBlock (juce::MidiBuffer& localMidi, int numSamples, const ArpBlockSettings& settings,
                        std::vector<double>& levels)
{
    if (numSamples <= 0)
        return;

    blockSamples = numSamples;
    restartAtBlockStart = false;
    takeHandover();

    if (resetRequested.exchange (false))
    {
        numHeld = 0;
        pos = 0.0;
        clearPlayingFlags();
    }

    updateTiming (settings);
    levels.resize ((size_t) numSamples); // grows to the largest block; new entries 0

    intake (localMidi);

    if (reloadPending.exchange (false))
    {
        localMidi.addEvent (allNotesOff(), 0);
        publish();
        return;
    }

    const int activeMode = juce::jlimit (0, 7, mode.load());

    // Nothing held, or a pattern too short to hold one step: nothing plays.
    if (numHeld == 0 || (stepLen <= 0 && activeMode != modeVelocity))
    {
        clearPlayingFlags();
        localMidi.addEvent (allNotesOff(), 0);
        pos = 0.0;
        publish();
        return;
    }

    numNotes = numHeld;
    for (int k = 0; k < numHeld; ++k)
        notes[(size_t) k] = held[(size_t) k].note;
    if (activeMode == modeUp)
        std::sort (notes.begin(), notes.begin() + numNotes);
    else if (activeMode == modeDown)
        std::sort (notes.begin(), notes.begin() + numNotes, std::greater<int>());
    keyVelocity = held[0].velocity;

    if (activeMode == modeVelocity)
    {
        // The notes play as played.
        localMidi.swapWith (incoming);
        if (stepLen <= 0)
        {
            publish();
            return;
        }
    }

    if (activeMode == modeMidiPlayer)
    {
        const auto unitsPerBeat = (float) std::floor (sampleRate * secondsPerBeat);
        for (size_t k = 0; k < clip.size(); ++k)
        {
            const auto& e = clip[k];
            clipTimes[k] = e.ticksPerQuarter > 0
                               ? std::floor ((float) e.position * (unitsPerBeat / (float) e.ticksPerQuarter))
                               : -1.0f;
        }
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (activeMode == modeMidiPlayer)
            clipSample (i, localMidi, levels);
        else if (activeMode == modeVelocity)
            levels[(size_t) i] = steps[(size_t) currentStep()].velocity;
        else
            patternSample (i, activeMode, localMidi, levels);

        advance (i, activeMode, localMidi);
    }

    if (restartAtBlockStart)
    {
        // The restart of the block's first sample precedes every other event of the block.
        scratch.clear();
        scratch.addEvent (allNotesOff(), 0);
        scratch.addEvents (localMidi, 0, -1, 0);
        localMidi.swapWith (scratch);
    }

    publish();
}

void Arp::patternSample (int i, int activeMode, juce::MidiBuffer& midi, std::vector<double>& levels)
{
    const int s = currentStep();
    const int o = s % octaves;
    auto& rec = steps[(size_t) s];

    if (! rec.stepOn)
    {
        levels[(size_t) i] = rec.velocity;
        return;
    }

    const double gateLength = std::floor ((double) rec.gate * (double) stepLen - kGateMargin);
    const double stepStart = (double) s * (double) stepLen;
    const int oct = activeMode == modeDown ? (octaves - 1) - o : o;

    if (stepStart <= pos + stepsPerBeat && pos + stepsPerBeat < stepStart + gateLength && ! rec.playing)
    {
        // The step's index comes from the position, so its start lies at or before this sample:
        // the note starts now (a step switched on late starts at once rather than past the block).
        const int t = i;

        if (activeMode == modePoly)
        {
            for (int k = 0; k < numHeld; ++k)
            {
                rec.note = held[(size_t) k].note + rec.semitone + 12 * (rec.octave + oct);
                startNote (rec, midi, keyVelocity, t);
            }
        }
        else if (activeMode == modeRandom)
        {
            // Any held key, in a random octave -2..+1; the octave count is not used.
            const int index = random.nextInt (numNotes);
            const int k = random.nextInt (4) - 2;
            rec.note = notes[(size_t) index] + 12 * k + 12 * rec.octave + rec.semitone;
            startNote (rec, midi, keyVelocity, t);
        }
        else
        {
            rec.note = notes[(size_t) (s % numNotes)] + 12 * oct + 12 * rec.octave + rec.semitone;
            startNote (rec, midi, keyVelocity, t);
        }
    }

    if (stepStart + gateLength <= pos + stepsPerBeat && rec.playing)
    {
        // Every voice of the arpeggiator stops at the gate end.
        rec.playing = false;
        midi.addEvent (allNotesOff(), clampOffset ((stepStart + gateLength - pos) / stepsPerBeat + i));
    }

    levels[(size_t) i] = rec.velocity;
}

void Arp::clipSample (int i, juce::MidiBuffer& midi, std::vector<double>& levels)
{
    const double loopEnd = std::floor (patLength);

    for (size_t k = 0; k < clip.size(); ++k)
    {
        const auto& e = clip[k];
        const double t = clipTimes[k];
        if (e.ticksPerQuarter <= 0 || ! (t <= pos && pos < t + stepsPerBeat && pos + stepsPerBeat < loopEnd))
            continue;

        const int offset = clampOffset ((t - pos) / stepsPerBeat + i);
        if (! e.playing)
        {
            midi.addEvent (juce::MidiMessage::noteOff (kMidiChannel, e.note & 0x7F, (juce::uint8) 0), offset);
        }
        else
        {
            // The event's velocity enters twice: floor(keyVelocity * v^2 * 127).
            auto copy = e;
            startNote (copy, midi, e.velocity * keyVelocity, offset);
        }
    }

    levels[(size_t) i] = 0.0;
}

void Arp::advance (int i, int activeMode, juce::MidiBuffer& midi)
{
    double p = pos + stepsPerBeat;
    if (p >= patLength)
        p -= patLength;
    if (p <= 0.0)
        p += patLength;
    pos = p;

    if (activeMode == modeVelocity)
        return; // wraps continuously

    if (std::floor (patLength) <= stepsPerBeat + std::floor (pos))
    {
        if (i == 0)
            restartAtBlockStart = true;
        else
            midi.addEvent (allNotesOff(), i - 1);

        pos = 0.0;
        // The All-Notes-Off has ended every step still marked as playing.
        clearPlayingFlags();
    }
}
