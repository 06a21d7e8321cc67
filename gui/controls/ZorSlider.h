#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "gui/controls/ControlSupport.h"
#include "gui/controls/ZorTooltip.h"

// A knob (or bar) bound to one processor parameter. The user's changes go to the parameter and
// the host; a 66 ms timer brings changes made elsewhere (preset loads, automation) back into the
// knob without telling anyone. Its 0-1 value is the parameter's normalised value.
//
// Rotary styles are drawn by the look-and-feel (a film strip); a horizontal linear slider and a
// vertical bar slider draw themselves.
class ZorSlider : public juce::Slider, private juce::Timer
{
public:
    static constexpr int kTimerMs = 66;

    // `interval` is the knob's step (0: continuous). The knob starts rotary with vertical drag and
    // without a text box; its name is the parameter's and a double-click returns it to the
    // parameter's default. The parameter must outlive the knob.
    explicit ZorSlider (juce::RangedAudioParameter& parameter, double interval = 0.0);
    ~ZorSlider() override;

    juce::RangedAudioParameter& getParameter() const noexcept { return param; }

    // The value bubble: shown while the knob is held or the mouse is over it, in the shared
    // tooltip.
    void setTooltipBubble (ZorTooltip* sharedTooltip) { bubble.setTooltip (sharedTooltip); }
    ZorTooltip* getTooltipBubble() const noexcept { return bubble.getTooltip(); }
    void setBubbleEnabled (bool shouldShow) { bubble.setEnabled (shouldShow); }
    bool isBubbleEnabled() const noexcept { return bubble.isEnabled(); }
    // Convenience for the editor: both of the above.
    void enableBubble (ZorTooltip& sharedTooltip)
    {
        setTooltipBubble (&sharedTooltip);
        setBubbleEnabled (true);
    }
    bool isBubbleShown() const noexcept { return bubble.isShown(); }

    // The bubble's text for the knob's current value: the parameter's own text (the words a host
    // shows) followed by its unit.
    juce::String getStringBubble() const;

    // A range from below zero to above it (a pitch offset, a pan, a modulation amount): the knob's
    // arc is drawn from the zero.
    bool isBipolar() const noexcept { return bipolar; }

    // Brings the knob to the parameter's value without notifying anyone; what the timer does.
    void followParameter();

    // The polling timer's period (ms).
    using juce::Timer::getTimerInterval;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

protected:
    void valueChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;

private:
    void timerCallback() override { followParameter(); }
    void paintHorizontalBar (juce::Graphics&);
    void paintVerticalBar (juce::Graphics&);

    juce::RangedAudioParameter& param;
    bool bipolar = false;
    ValueBubble bubble;

    quenrith::controls::ParameterEdit edit;
    quenrith::controls::CachedFont barFont { 12.0f };
    // The horizontal bar's value text, formatted when the value changes rather than per paint.
    double barTextValue = -1.0;
    juce::String barText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorSlider)
};
