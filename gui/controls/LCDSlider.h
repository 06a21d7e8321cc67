#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/ControlSupport.h"
#include "gui/controls/ZorTooltip.h"

// A flat horizontal control drawn as LCD-like bars (the master pan). Bound to a parameter, a drag
// sets the parameter to the mouse position across the width, a double-click to its default and
// the wheel steps it; a 66 ms timer follows changes made elsewhere.
class LCDSlider : public juce::Slider, private juce::Timer
{
public:
    static constexpr int kTimerMs = 66;

    // Bars grow from the centre towards the value's side; the only mode that draws anything.
    enum DisplayMode : int
    {
        bipolar = 2
    };

    LCDSlider();
    ~LCDSlider() override;

    // The parameter (not owned; must outlive the control). Null leaves a plain slider.
    void setParameter (juce::RangedAudioParameter* parameter);
    juce::RangedAudioParameter* getParameter() const noexcept { return param; }
    void setDisplayMode (int mode);
    int getDisplayMode() const noexcept { return displayMode; }
    // The shared value bubble, shown while the mouse is over the control or holds it.
    void enableBubble (ZorTooltip& sharedTooltip)
    {
        bubble.setTooltip (&sharedTooltip);
        bubble.setEnabled (true);
    }
    bool isBubbleShown() const noexcept { return bubble.isShown(); }
    // The bubble's text: the parameter's value in a host's words.
    juce::String getStringBubble() const;

    // The parameter's 0-1 value when the last press began.
    float getValueAtMouseDown() const noexcept { return valueAtMouseDown; }

    // The polling timer's period (ms).
    using juce::Timer::getTimerInterval;

    void followParameter();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

protected:
    // The wheel goes through the slider's own handling; these pass its steps to the parameter.
    void valueChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;

private:
    void timerCallback() override { followParameter(); }
    void setFromUser (float normalised);

    juce::RangedAudioParameter* param = nullptr;
    int displayMode = bipolar;
    float valueAtMouseDown = 0.0f;
    quenrith::controls::ParameterEdit edit;
    ValueBubble bubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCDSlider)
};
