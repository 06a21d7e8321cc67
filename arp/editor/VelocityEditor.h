#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "gui/controls/ControlSupport.h"

// The pattern editor's velocity lane: one bar per visible step, its height the step's velocity.
// Pressing or dragging with only the left button sets the step under the mouse to the height
// there (top 1, bottom 0); any other button sets it to 0. Each change is broadcast. Repaints
// itself from a 33 ms timer when what it shows has changed.
class VelocityEditor : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    static constexpr int kNumSteps = 64;
    static constexpr int kMaxCount = 32;
    static constexpr int kInitialCount = 16;
    static constexpr int kTimerMs = 33;
    // The bars and their numbers, over the pattern's dark well in either theme.
    static inline const juce::Colour kBarColour { 0x5946AFFFu };
    static inline const juce::Colour kTextColour { 0xE6FFFFFFu };

    VelocityEditor();
    ~VelocityEditor() override;

    // Visible steps, limited to 0..32.
    int getCount() const noexcept { return count; }
    void setCount (int newCount);

    float getValue (int step) const noexcept;
    // Limited to 0..1; no broadcast.
    void setValue (int step, float value);
    const std::array<float, kNumSteps>& getValues() const noexcept { return values; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    void setFromMouse (const juce::MouseEvent&);

    int count = kInitialCount;
    std::array<float, kNumSteps> values;

    std::array<float, kNumSteps> paintedValues {};
    int paintedCount = -1;

    quenrith::controls::CachedFont font { 10.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelocityEditor)
};
