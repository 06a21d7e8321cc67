/*
 * Binds a juce::Slider to a parameter; the slider's 0-1 range matches the parameter's normalised
 * value. With a parameter bound, the mouse handlers bypass the slider and set the value from the
 * mouse position through setFromUser. Wheel steps still go through the slider and reach the
 * parameter through valueChanged. A timer pulls outside changes back in without notification, so
 * they are not sent back to the host. The bubble follows each change, and paint draws only the
 * bipolar bars.
 */
#include "gui/controls/LCDSlider.h"

LCDSlider::LCDSlider()
{
    setSliderStyle (LinearHorizontal);
    setTextBoxStyle (NoTextBox, false, 0, 0);
    setRange (0.0, 1.0);
}

LCDSlider::~LCDSlider() = default;

void LCDSlider::setParameter (juce::RangedAudioParameter* parameter)
{
    edit.end();
    param = parameter;

    if (param != nullptr)
    {
        // dontSendNotification keeps valueChanged from writing the parameter's own value back to
        // it.
        setValue (param->getValue(), juce::dontSendNotification);
        startTimer (kTimerMs);
    }
    else
    {
        stopTimer();
    }
}

void LCDSlider::setDisplayMode (int mode)
{
    if (mode != displayMode)
    {
        displayMode = mode;
        repaint();
    }
}

void LCDSlider::followParameter()
{
    if (param == nullptr)
        return;

    const float v = param->getValue();

    if (v != (float) getValue())
        setValue (v, juce::dontSendNotification); // repaints only on a real move
}

void LCDSlider::valueChanged()
{
    // With a null parameter this does nothing; when no gesture is open on the parameter, the step
    // is sent in a gesture of its own.
    edit.set (param, (float) getValue());
    bubble.update (getStringBubble());
}

juce::String LCDSlider::getStringBubble() const
{
    return param != nullptr ? quenrith::controls::valueWords (*param, (float) getValue()) : juce::String();
}

void LCDSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    bubble.raise (*this, getStringBubble());
}

void LCDSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    bubble.lowerUnlessHeld (*this);
}

void LCDSlider::startedDragging()
{
    edit.begin (param);
}

void LCDSlider::stoppedDragging()
{
    edit.end();
}

void LCDSlider::setFromUser (float normalised)
{
    edit.set (param, normalised);
    setValue (normalised, juce::dontSendNotification);
    bubble.update (getStringBubble());
}

void LCDSlider::mouseDown (const juce::MouseEvent& e)
{
    // Without a parameter, each of these mouse handlers falls back to juce::Slider's own.
    if (param == nullptr)
        return juce::Slider::mouseDown (e);

    if (! isEnabled())
        return;

    valueAtMouseDown = param->getValue();
    edit.begin (param);
    bubble.raise (*this, getStringBubble());
}

void LCDSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (param == nullptr)
        return juce::Slider::mouseDrag (e);

    if (! isEnabled() || getWidth() <= 0)
        return;

    // The position is absolute, not relative to the press: x = 75 on a 100-pixel slider sets 0.75.
    setFromUser (juce::jlimit (0.0f, 1.0f, e.position.x / (float) getWidth()));
}

void LCDSlider::mouseUp (const juce::MouseEvent& e)
{
    if (param == nullptr)
        return juce::Slider::mouseUp (e);

    edit.end();
    bubble.lowerUnlessHeld (*this);
}

void LCDSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (param == nullptr)
        return juce::Slider::mouseDoubleClick (e);

    if (isEnabled())
        setFromUser (param->getDefaultValue());
}

void LCDSlider::paint (juce::Graphics& g)
{
    // Any other mode leaves the control blank, since the slider's own drawing is not called.
    if (displayMode != bipolar)
        return;

    const int w = getWidth(), h = getHeight();
    const int centre = w / 2;
    const double v = getValue();

    g.setColour (quenrith::controls::kAccent);

    // A value of 0.5 is the centre; bars go every 4 px from the centre towards a limit 3 px from
    // the edge at full deflection. For w = 100 and v = 0.25 the limit is 50 - 0.5 * 47 = 26.5,
    // giving bars at 50, 46, ..., 30.
    if (v <= 0.5)
    {
        const double limit = juce::jmax (3.0, centre - 2.0 * (0.5 - v) * (centre - 3));

        for (int x = centre; x >= limit; x -= 4)
            g.fillRect (x, 3, 1, h - 6);
    }
    else
    {
        const double limit = juce::jmin ((double) (w - 3), centre + 2.0 * (v - 0.5) * (w - 3 - centre));

        for (int x = centre; x <= limit; x += 4)
            g.fillRect (x, 3, 1, h - 6);
    }
}
