/*
 * The shared value bubble. setText and setValue choose what it shows and size it to that text.
 * raise places it and restarts its fade after a delay, while lower only clears the shown flag, so
 * that each paint can step the opacity down. The timer keeps repainting while a delay or fade is
 * pending and hides the component once it has faded. ValueBubble records whether its own control
 * raised the bubble, so a second raise does not restart the fade and a lower from a control that
 * never raised it leaves the bubble alone.
 */
#include "gui/controls/ZorTooltip.h"

#include <cmath>

// On top of everything and letting clicks through, so the bubble drawn over a knob never takes the
// knob's mouse events; the timer runs for the bubble's whole life.
ZorTooltip::ZorTooltip()
{
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (false, false);
    setSize (60, kHeight);
    startTimer (kTimerMs);
}

void ZorTooltip::setText (const juce::String& newText)
{
    // An unchanged text returns before the font measurement and resize that each value change
    // would otherwise cost.
    if (newText == text)
        return;

    text = newText;
    updateWidth();
}

void ZorTooltip::setValue (double newValue)
{
    if (newValue == value)
        return;

    value = newValue;
    // Formatted once here with two decimals, for example 0.5 becomes "0.50"; shownText uses it
    // only while the text is empty.
    valueText = juce::String (value, 2);
    updateWidth();
}

void ZorTooltip::raise (juce::Rectangle<int> area, int delayPaints)
{
    setBounds (area);
    // A raise always starts from invisible, even over a bubble that is still fading.
    opacitySteps = 0;
    delay = delayPaints;
    shown = true;
    // The area's width is replaced by the text's width; the position and height stay as given.
    updateWidth();
    setVisible (true);
    toFront (false);
    repaint();
}

void ZorTooltip::lower()
{
    // Nothing is hidden here: paint steps the opacity down and the timer hides the component at
    // zero.
    shown = false;
}

int ZorTooltip::widthForTextWidth (float textWidth) noexcept
{
    // The box is 5 pixels narrower than the bubble; 5 more on either side of the text keep it
    // clear of the box's edges.
    return juce::jlimit (50, 130, (int) std::ceil (textWidth) + 15);
}

void ZorTooltip::updateWidth()
{
    setSize (widthForTextWidth (font.get (*this).getStringWidthFloat (shownText())), getHeight());
}

void ZorTooltip::timerCallback()
{
    // Nothing to wait out, show or fade: no repaint, and out of the way once faded.
    if (shown || opacitySteps > 0 || delay > 0)
        repaint();
    else if (isVisible())
        setVisible (false);
}

void ZorTooltip::paint (juce::Graphics& g)
{
    if (delay > 0)
    {
        --delay;
        return;
    }

    // One step per paint that gets past the delay, up while shown and down otherwise, kept between
    // 0 and 10.
    opacitySteps = juce::jlimit (0, kSteps, opacitySteps + (shown ? 1 : -1));

    if (opacitySteps == 0)
        return;

    // Capped at 0.8, so even at full strength the bubble stays slightly see-through.
    const float alpha = getOpacity() * 0.8f;
    // A 20 px high box inside the 25 px component, 5 px narrower than the component.
    const auto box = juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth() - 5.0f, 20.0f);

    g.setColour (juce::Colour (0xFAu, 0xFAu, 0xD2u).withAlpha (alpha));
    g.fillRoundedRectangle (box, 1.3f);
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.drawRoundedRectangle (box, 1.3f, 1.0f);
    g.setFont (font.get (*this));
    g.drawText (shownText(), box, juce::Justification::centred, false);
}

//==============================================================================
void ValueBubble::raise (juce::Component& control, const juce::String& text)
{
    // The shown check lets mouseEnter and then mouseDown both call raise without restarting the
    // fade.
    if (! enabled || shown || tooltip == nullptr)
        return;
    shown = true;
    tooltip->setText (text);
    const auto at = quenrith::controls::positionIn (control, tooltip->getParentComponent());
    // Starts 20 px above the control's position and half its width to the left, 60 wide until
    // setText's width applies.
    tooltip->raise ({ at.x - control.getWidth() / 2, at.y - 20, 60, ZorTooltip::kHeight });
}

void ValueBubble::update (const juce::String& text)
{
    if (shown && tooltip != nullptr)
        tooltip->setText (text);
}

void ValueBubble::lowerUnlessHeld (const juce::Component& control)
{
    // isMouseOver (true) also counts the control's children, so a pointer over a child keeps the
    // bubble up.
    if (! control.isMouseOver (true) && ! control.isMouseButtonDown (true))
        lower();
}

void ValueBubble::lower()
{
    // A control that did not raise the bubble cannot fade one that another control raised.
    if (! shown)
        return;
    shown = false;
    // The SafePointer is null once the tooltip component has been deleted.
    if (tooltip != nullptr)
        tooltip->lower();
}
