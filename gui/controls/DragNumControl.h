#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "gui/controls/ControlSupport.h"

// A number changed by dragging up or down: 0.4 display units per pixel, clamped to its display
// range. The parameter's 0-1 value maps linearly onto the display range (by default the
// parameter's own). Each drag step broadcasts a change, and so does a double-click, which returns
// the parameter to its default. It shows the value in the words a host shows, with its unit.
class DragNumControl : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    static constexpr int kTimerMs = 33;
    static constexpr float kUnitsPerPixel = 0.4f;

    DragNumControl();
    ~DragNumControl() override;

    // The parameter (not owned; must outlive the control).
    void setParameter (juce::RangedAudioParameter* parameter);
    juce::RangedAudioParameter* getParameter() const noexcept { return param; }
    // Display range, e.g. 0 to 100 for a percentage; without one the parameter's own range is shown.
    void setDisplayRange (juce::NormalisableRange<float> range);
    juce::NormalisableRange<float> getDisplayRange() const;

    // The parameter's value on the display range (0 without a parameter).
    float getDisplayValue() const;
    // What it shows: the parameter's value in a host's words (empty without a parameter).
    juce::String getText() const;

    // The polling timer's period (ms).
    using juce::Timer::getTimerInterval;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    juce::RangedAudioParameter* param = nullptr;
    std::optional<juce::NormalisableRange<float>> displayRange;
    float displayValueAtMouseDown = 0.0f;
    quenrith::controls::ParameterEdit edit;

    // What is on screen, so that the timer repaints only when it would change.
    float shownValue = 0.0f;
    juce::String shownText;
    bool textValid = false;
    quenrith::controls::CachedFont font { 12.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragNumControl)
};
