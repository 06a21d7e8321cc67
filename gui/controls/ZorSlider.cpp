#include "gui/controls/ZorSlider.h"

#include <cmath>

using quenrith::controls::positionIn;

ZorSlider::ZorSlider (juce::RangedAudioParameter& parameter, double interval)
    : juce::Slider (parameter.getName (256)), param (parameter)
{
    setSliderStyle (RotaryVerticalDrag);
    setTextBoxStyle (NoTextBox, false, 20, 20);
    setRange (0.0, 1.0, interval);
    setValue (param.getValue(), juce::dontSendNotification);
    setDoubleClickReturnValue (true, param.getDefaultValue());
    startTimer (kTimerMs);
}

ZorSlider::~ZorSlider()
{
    if (bubbleShown && tooltip != nullptr)
        tooltip->lower();
}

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

    if (bubbleEnabled && bubbleShown && tooltip != nullptr)
        tooltip->setText (getStringBubble());
}

void ZorSlider::mouseDown (const juce::MouseEvent& e)
{
    // A change made elsewhere in the last 66 ms must not be overwritten by a stale knob.
    followParameter();

    juce::Slider::mouseDown (e);

    // The press itself is a gesture, even when the knob does not move.
    if (edit.isOpen())
        param.setValueNotifyingHost ((float) getValue());

    if (bubbleEnabled && ! bubbleShown && tooltip != nullptr)
        raiseBubble();
}

void ZorSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);

    if (bubbleShown)
    {
        bubbleShown = false;

        if (tooltip != nullptr)
            tooltip->lower();
    }
}

void ZorSlider::raiseBubble()
{
    bubbleShown = true;
    tooltip->setText (getStringBubble());
    const auto at = positionIn (*this, tooltip->getParentComponent());
    tooltip->raise ({ at.x - getWidth() / 2, at.y - 20, 60, ZorTooltip::kHeight });
}

juce::String ZorSlider::getStringBubble() const
{
    const auto& range = param.getNormalisableRange();
    const double position = getValue();
    double v = range.convertFrom0to1 ((float) position);

    if (! decimals)
        v = std::trunc (v);

    const int places = decimals ? 2 : 0;

    if (! customDisplay)
        return juce::String (v, places);

    if (bubbleStrings.empty())
    {
        switch (unitMode)
        {
            case milliseconds:
            {
                const double ms = useCustomRange ? rangeMin + (rangeMax - rangeMin) * position
                                                 : (double) range.convertFrom0to1 (param.getValue());
                return juce::String (ms, 2) + " ms";
            }
            case decibels:
            {
                const double db = v <= 0.0 ? -100.0 : juce::jmax (-100.0, 20.0 * std::log10 (v));
                return juce::String (db, places) + " dB";
            }
            case percent:
                return juce::String (juce::roundToInt (range.convertTo0to1 ((float) v) * 100.0f)) + " %";
            default:
                return juce::String (v, places);
        }
    }

    const double key = std::trunc (rangeMin + (rangeMax - rangeMin) * position);
    juce::String label;

    for (const auto& entry : bubbleStrings)
        if (entry.value == key)
            label = entry.text;

    switch (unitMode)
    {
        case milliseconds: return label + " ms";
        case percent:      return label + " %";
        case decibels:     return label + " dB";
        default:           return label;
    }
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
        barText = juce::String (value, 2);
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
