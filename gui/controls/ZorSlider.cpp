#include "gui/controls/ZorSlider.h"

#include <cmath>


ZorSlider::ZorSlider (juce::RangedAudioParameter& parameter, double interval)
    : juce::Slider (parameter.getName (256)), param (parameter)
{
    setSliderStyle (RotaryVerticalDrag);
    setTextBoxStyle (NoTextBox, false, 20, 20);
    setRange (0.0, 1.0, interval);
    setValue (param.getValue(), juce::dontSendNotification);
    setDoubleClickReturnValue (true, param.getDefaultValue());
    const auto& range = param.getNormalisableRange();
    bipolar = range.start < 0.0f && range.end > 0.0f;
    // The look-and-feel reads this to draw the arc from the zero.
    if (bipolar)
        getProperties().set ("zeroPosition", (double) range.convertTo0to1 (0.0f));
    startTimer (kTimerMs);
}

ZorSlider::~ZorSlider() = default;

void ZorSlider::followParameter()
{
    // Compared in the parameter's precision, so that a value the knob itself wrote does not come
    // back as a float-rounded change; Slider::setValue snaps, clamps and repaints only on a move.
    const float v = param.getValue();

    if (v != (float) getValue())
        setValue (v, juce::dontSendNotification);
}

void ZorSlider::startedDragging()
{
    edit.begin (&param);
}

void ZorSlider::stoppedDragging()
{
    edit.end();
}

void ZorSlider::valueChanged()
{
    edit.set (&param, (float) getValue());

    bubble.update (getStringBubble());
}

void ZorSlider::mouseDown (const juce::MouseEvent& e)
{
    // A change made elsewhere in the last 66 ms must not be overwritten by a stale knob.
    followParameter();

    juce::Slider::mouseDown (e);

    // The press itself is a gesture, even when the knob does not move.
    if (edit.isOpen())
        param.setValueNotifyingHost ((float) getValue());

    bubble.raise (*this, getStringBubble());
}

void ZorSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    bubble.lowerUnlessHeld (*this);
}

void ZorSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    bubble.raise (*this, getStringBubble());
}

void ZorSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    bubble.lowerUnlessHeld (*this);
}

juce::String ZorSlider::getStringBubble() const
{
    return quenrith::controls::valueWords (param, (float) getValue());
}

void ZorSlider::paint (juce::Graphics& g)
{
    const auto style = getSliderStyle();

    if (style == LinearHorizontal || style == LinearBar)
        paintHorizontalBar (g);
    else if (style == LinearBarVertical)
        paintVerticalBar (g);
    else
        juce::Slider::paint (g);
}

void ZorSlider::paintHorizontalBar (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const double value = getValue();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x7F));
    g.fillRect (bounds);

    const double maximum = getMaximum();
    const float fraction = maximum != 0.0 ? (float) (value / maximum) : 0.0f;
    g.setColour (juce::Colour (0x7FAB29CCu));
    g.fillRect (bounds.withWidth (bounds.getWidth() * juce::jlimit (0.0f, 1.0f, fraction)));

    if (value != barTextValue)
    {
        barTextValue = value;
        barText = getStringBubble();
    }

    g.setColour (juce::Colour (0xCC407F80u));
    g.setFont (barFont.get (*this));
    g.drawText (barText, getLocalBounds(), juce::Justification::centred, false);
}

void ZorSlider::paintVerticalBar (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const double proportion = valueToProportionOfLength (getValue());

    g.setColour (quenrith::controls::kAccent);
    g.fillRect ((w - 4) / 2, 0, 4, h);
    g.fillRect (0, (int) ((double) (h - 5) * (1.0 - proportion)), w, 5);
}
