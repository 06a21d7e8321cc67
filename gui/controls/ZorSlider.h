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

    // What the bubble appends to a custom-display value.
    enum UnitMode : int
    {
        milliseconds = 0,
        percent = 2,
        decibels = 4,
        noUnit = -1
    };

    struct BubbleString
    {
        juce::String text;
        double value = 0.0;
    };

    // `interval` is the knob's step (0: continuous). The knob starts rotary with vertical drag and
    // without a text box; its name is the parameter's and a double-click returns it to the
    // parameter's default. The parameter must outlive the knob.
    explicit ZorSlider (juce::RangedAudioParameter& parameter, double interval = 0.0);
    ~ZorSlider() override;

    juce::RangedAudioParameter& getParameter() const noexcept { return param; }

    // The value bubble: shown while the knob is held, in the shared tooltip.
    void setTooltipBubble (ZorTooltip* sharedTooltip) { tooltip = sharedTooltip; }
    ZorTooltip* getTooltipBubble() const noexcept { return tooltip; }
    void setBubbleEnabled (bool shouldShow) { bubbleEnabled = shouldShow; }
    bool isBubbleEnabled() const noexcept { return bubbleEnabled; }
    // Convenience for the editor: both of the above.
    void enableBubble (ZorTooltip& sharedTooltip)
    {
        setTooltipBubble (&sharedTooltip);
        setBubbleEnabled (true);
    }
    bool isBubbleShown() const noexcept { return bubbleShown; }

    // How the bubble writes the value (see getStringBubble).
    void setDecimals (bool twoDecimals) { decimals = twoDecimals; }
    void setCustomDisplay (bool useUnitRules) { customDisplay = useUnitRules; }
    bool isCustomDisplay() const noexcept { return customDisplay; }
    void setUseCustomRange (bool mapIntoDisplayRange) { useCustomRange = mapIntoDisplayRange; }
    void setUnitMode (int mode) { unitMode = mode; }
    void setDisplayRange (double minimum, double maximum)
    {
        rangeMin = minimum;
        rangeMax = maximum;
    }
    // Value-to-label table; when not empty the bubble shows labels instead of numbers.
    void setBubbleStrings (std::vector<BubbleString> table) { bubbleStrings = std::move (table); }
    void addBubbleString (const juce::String& text, double value) { bubbleStrings.push_back ({ text, value }); }
    void clearBubbleStrings() { bubbleStrings.clear(); }

    // The bubble's text for the knob's current value.
    juce::String getStringBubble() const;

    // Brings the knob to the parameter's value without notifying anyone; what the timer does.
    void followParameter();

    // The polling timer's period (ms).
    using juce::Timer::getTimerInterval;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    void valueChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;

private:
    void timerCallback() override { followParameter(); }
    void raiseBubble();
    void paintHorizontalBar (juce::Graphics&);
    void paintVerticalBar (juce::Graphics&);

    juce::RangedAudioParameter& param;
    bool decimals = true;
    bool customDisplay = false;
    bool bubbleEnabled = false;
    bool bubbleShown = false;
    bool useCustomRange = true;
    int unitMode = milliseconds;
    double rangeMin = 0.0, rangeMax = 0.0;
    std::vector<BubbleString> bubbleStrings;
    juce::Component::SafePointer<ZorTooltip> tooltip;

    quenrith::controls::ParameterEdit edit;
    quenrith::controls::CachedFont barFont { 12.0f };
    // The horizontal bar's value text, formatted when the value changes rather than per paint.
    double barTextValue = -1.0;
    juce::String barText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorSlider)
};
