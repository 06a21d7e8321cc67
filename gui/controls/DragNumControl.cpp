/*
 * Implements the drag-to-change number. A press records the display value and opens a host gesture
 * through the ParameterEdit. Each drag step moves the value away from that recorded value by the
 * vertical distance and writes it back as a 0-1 value, and the release closes the gesture.
 * Painting caches the value and text it last drew; a 33 ms timer compares the live display value
 * with that cache and repaints only on a difference, so changes made by the host show too.
 */
#include "gui/controls/DragNumControl.h"

DragNumControl::DragNumControl()
{
    // The timer runs for the control's whole life, even without a parameter, when the display
    // value it compares is 0.
    startTimer (kTimerMs);
}

DragNumControl::~DragNumControl() = default;

void DragNumControl::setParameter (juce::RangedAudioParameter* parameter)
{
    // Closes any gesture on the old parameter before switching, so none is left open.
    edit.end();
    param = parameter;
    textValid = false;
    repaint();
}

void DragNumControl::setDisplayRange (juce::NormalisableRange<float> range)
{
    displayRange = range;
    textValid = false;
    repaint();
}

juce::NormalisableRange<float> DragNumControl::getDisplayRange() const
{
    if (displayRange.has_value())
        return *displayRange;

    return param != nullptr ? param->getNormalisableRange() : juce::NormalisableRange<float>();
}

float DragNumControl::getDisplayValue() const
{
    if (param == nullptr)
        return 0.0f;

    return getDisplayRange().convertFrom0to1 (param->getValue());
}

juce::String DragNumControl::getText() const
{
    return param != nullptr ? quenrith::controls::valueWords (*param, param->getValue()) : juce::String();
}

void DragNumControl::timerCallback()
{
    if (! textValid || getDisplayValue() != shownValue)
        repaint();
}

void DragNumControl::resized()
{
    font.setHeight (juce::jlimit (1.0f, 12.0f, (float) getHeight()));
}

void DragNumControl::paint (juce::Graphics& g)
{
    const float value = getDisplayValue();

    if (! textValid || value != shownValue)
    {
        shownValue = value;
        shownText = getText();

        textValid = true;
    }

    g.setColour (quenrith::controls::kAccent);
    g.setFont (font.get (*this));
    g.drawText (shownText, getLocalBounds(), juce::Justification::centred, false);
}

void DragNumControl::mouseDown (const juce::MouseEvent&)
{
    if (param == nullptr || ! isEnabled())
        return;

    displayValueAtMouseDown = getDisplayValue();
    edit.begin (param);
}

void DragNumControl::mouseDrag (const juce::MouseEvent& e)
{
    if (param == nullptr || ! edit.isOpen())
        return;

    const auto range = getDisplayRange();
    // Dragging up gives a negative Y distance and so raises the value: 60 px up from 10 on a 0-100
    // range gives 10 + 24 = 34, clamped to the range before converting.
    const float value = juce::jlimit (range.start, range.end,
                                      displayValueAtMouseDown - kUnitsPerPixel * (float) e.getDistanceFromDragStartY());
    edit.set (param, range.convertTo0to1 (value));
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    repaint();
    sendChangeMessage();
}

void DragNumControl::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    edit.end();
}

void DragNumControl::mouseDoubleClick (const juce::MouseEvent&)
{
    if (param == nullptr || ! isEnabled())
        return;

    edit.set (param, param->getDefaultValue());
    repaint();
    sendChangeMessage();
}
