/*
 * Builds the pattern editor from 64 Pattern columns and one VelocityEditor lane, and relays every
 * change either of them sends to the owner as one change message. Lane edits are copied into the
 * columns' velocities before they are relayed, while setVelocity writes both sides without any
 * broadcast. A timer turns the playback handed in by setPlayback into the highlighted column.
 */
#include "arp/editor/PatternArp.h"

#include "arp/ArpFiles.h"

PatternArp::PatternArp()
{
    for (auto& c : columns)
    {
        c = std::make_unique<Pattern>();
        c->addChangeListener (this);
        addAndMakeVisible (*c);
    }

    // Over the columns' lower part, so it takes the mouse there.
    lane.addChangeListener (this);
    addAndMakeVisible (lane);
    startTimer (kTimerMs);
}

PatternArp::~PatternArp()
{
    // The timer stops first, so no highlight callback runs while the listeners are being removed.
    stopTimer();
    lane.removeChangeListener (this);
    for (auto& c : columns)
        c->removeChangeListener (this);
}

void PatternArp::setLength (int newLength)
{
    length = juce::jlimit (1, kNumSteps, newLength);
    resized();
}

void PatternArp::setVelocity (int step, float velocity)
{
    if (! juce::isPositiveAndBelow (step, kNumSteps))
        return;
    columns[(size_t) step]->setVelocity (velocity);
    lane.setValue (step, velocity);
}

void PatternArp::resized()
{
    const int w = getWidth(), h = getHeight();
    // Every column is w / length pixels wide and placed at i * w / length: with w 800 and length
    // 16, column 3 sits at x 150, and columns 16 onward start at x 800 or beyond, outside the
    // component.
    const int columnWidth = w / length;
    for (int i = 0; i < kNumSteps; ++i)
        columns[(size_t) i]->setBounds ((int) ((juce::int64) i * w / length), 0, columnWidth, h);

    lane.setBounds (0, kLaneY, w, kLaneHeight);
}

juce::Array<juce::var> PatternArp::getNotes() const
{
    juce::Array<juce::var> notes;
    notes.ensureStorageAllocated (kNumSteps);
    // Lists all 64 columns, hidden ones included.
    for (const auto& c : columns)
        notes.add (juce::Array<juce::var> { c->getOctave(), c->getSemitone(), (double) c->getVelocity(),
                                            (double) quenrith::gateFromLengthSetting (c->getLengthSetting()), c->isOn() });
    return notes;
}

void PatternArp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A lane edit copies every lane value into its column, so getNotes reports the lane's
    // velocities.
    if (source == &lane)
        for (int i = 0; i < kNumSteps; ++i)
            columns[(size_t) i]->setVelocity (lane.getValue (i));

    sendChangeMessage();
}

//==============================================================================
void PatternArp::setPlayback (juce::int64 newPosition, juce::int64 newPatternLength)
{
    position = newPosition;
    patternLength = newPatternLength;
}

int PatternArp::highlightedStep() const noexcept
{
    if (position <= 0)
        return -1;

    // Position units per step; none is highlighted while the engine has no whole step length.
    const juce::int64 stepUnits = patternLength / length;
    if (stepUnits <= 0)
        return -1;

    // With patternLength 1600 and length 16 a step is 100 units, so position 450 gives step 4; the
    // upper limit is kNumSteps itself.
    return (int) juce::jlimit ((juce::int64) 0, (juce::int64) kNumSteps, position / stepUnits);
}

void PatternArp::timerCallback()
{
    const int k = highlightedStep();
    for (int j = 0; j < kNumSteps; ++j)
        columns[(size_t) j]->setCurrent (k >= 0 && j == k);
}
