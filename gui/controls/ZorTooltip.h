#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/ControlSupport.h"

// The value bubble that knobs raise while they are held or hovered. The editor owns one, hidden
// until a knob raises it, and every ZorSlider points at it. It fades by paint: each paint first waits out the delay, then moves the opacity
// one tenth towards shown or hidden; its own 30 ms timer repaints it while it has something to
// show or to fade.
class ZorTooltip : public juce::Component, private juce::Timer
{
public:
    static constexpr int kTimerMs = 30;
    static constexpr int kHeight = 25;

    ZorTooltip();

    // Text shown in the bubble; when empty the value is shown with 2 decimals.
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void setValue (double newValue);
    double getValue() const noexcept { return value; }

    // Shows the bubble at `area` (its parent's coordinates): invisible first, it appears after
    // `delayPaints` paints and reaches full strength ten paints later. The width then follows the
    // text.
    void raise (juce::Rectangle<int> area, int delayPaints = 5);
    // Lets the bubble fade out over ten paints; it hides itself once faded.
    void lower();

    bool isShown() const noexcept { return shown; }
    float getOpacity() const noexcept { return (float) opacitySteps / (float) kSteps; }
    int getDelay() const noexcept { return delay; }

    // Width for a text (or value) this many pixels wide: the width rounded up plus 15 (the box and
    // a margin each side), between 50 and 130.
    static int widthForTextWidth (float textWidth) noexcept;

    // The polling timer's period (ms).
    using juce::Timer::getTimerInterval;

    void paint (juce::Graphics&) override;

private:
    static constexpr int kSteps = 10;

    void timerCallback() override;
    void updateWidth();
    const juce::String& shownText() const noexcept { return text.isEmpty() ? valueText : text; }

    juce::String text, valueText { "0.00" };
    double value = 0.0;
    bool shown = false;
    int opacitySteps = 0; // opacity in tenths, kept whole so that ten steps reach exactly 1
    int delay = 0;
    quenrith::controls::CachedFont font { 12.0f };
};

// A control's hold on the shared bubble: raised above the control with its value's text while the
// mouse is over it or holds it, following the value meanwhile, and let go when both end.
class ValueBubble
{
public:
    ~ValueBubble() { lower(); }

    void setTooltip (ZorTooltip* shared) { tooltip = shared; }
    ZorTooltip* getTooltip() const noexcept { return tooltip; }
    void setEnabled (bool shouldShow) { enabled = shouldShow; }
    bool isEnabled() const noexcept { return enabled; }
    bool isShown() const noexcept { return shown; }

    // Shows the bubble above `control` with `text` (when enabled and not shown yet).
    void raise (juce::Component& control, const juce::String& text);
    // Follows a new value while shown.
    void update (const juce::String& text);
    // Lets it go when neither the mouse is over `control` nor a button holds it.
    void lowerUnlessHeld (const juce::Component& control);
    void lower();

private:
    juce::Component::SafePointer<ZorTooltip> tooltip;
    bool enabled = false;
    bool shown = false;
};
