#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "arp/editor/Pattern.h"
#include "arp/editor/VelocityEditor.h"

// The arpeggiator's pattern editor: 64 step columns side by side (the first `length` of them
// visible) over a velocity lane. Every change of a column or of the lane is broadcast to the
// owner, which hands getNotes() to the engine. A 33 ms timer highlights the step the engine
// plays, from the position and pattern length the owner copies in.
class PatternArp : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::ChangeListener,
                   private juce::Timer
{
public:
    static constexpr int kNumSteps = 64;
    static constexpr int kTimerMs = 33;
    static constexpr int kLaneY = 135, kLaneHeight = 75;

    PatternArp();
    ~PatternArp() override;

    Pattern& getColumn (int step) { return *columns[(size_t) step]; }
    VelocityEditor& getLane() noexcept { return lane; }

    // Visible steps (ARPLEN); the columns are laid out again. At least 1.
    int getLength() const noexcept { return length; }
    void setLength (int newLength);

    // A step's velocity, in its column and in the lane.
    void setVelocity (int step, float velocity);

    // The engine's playback, in its position units (copied by the owner's timer).
    void setPlayback (juce::int64 newPosition, juce::int64 newPatternLength);
    // The step to highlight for the current playback, or -1 for none.
    int highlightedStep() const noexcept;

    // The engine's setNotes list: per column [octave, semitone, velocity, gate, on], the gate
    // from the length setting (1 -> 1.0 .. 4 -> 0.25).
    juce::Array<juce::var> getNotes() const;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    void timerCallback() override;

    std::array<std::unique_ptr<Pattern>, kNumSteps> columns;
    VelocityEditor lane;
    int length = 16;
    juce::int64 patternLength = 1, position = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternArp)
};
