/*
 * Draws a scroll thumb whose position and length come from start and size, and turns a drag on its
 * body, start edge or end edge into new values. mouseDown records which part was hit, plus the
 * values and pixel geometry at that moment. mouseDrag derives new values from the total offset
 * since the press, so each step is computed from that snapshot rather than added to the last
 * result. Changes made by dragging repaint and broadcast through changed(), while setStart and
 * setSize only repaint.
 */
#include "arp/editor/ZoomBar.h"

namespace
{
const juce::Colour kBackground = juce::Colours::black.withAlpha ((juce::uint8) 0x19);
const juce::Colour kThumb { 0xFF32323Cu };
const juce::Colour kOutline = juce::Colours::white.withAlpha ((juce::uint8) 0x7F);
const juce::Colour kGrip = juce::Colours::black.withAlpha ((juce::uint8) 0x7F);
} // namespace

ZoomBar::ZoomBar (Orientation o) : orientation (o) {}

ZoomBar::~ZoomBar() = default;

void ZoomBar::setStart (float newStart)
{
    start = juce::jlimit (0.0f, 1.0f, newStart);
    repaint();
}

void ZoomBar::setSize (float newSize)
{
    size = juce::jlimit (0.0f, 1.0f, newSize);
    repaint();
}

float ZoomBar::barLength() const noexcept
{
    return (float) (orientation == Orientation::horizontal ? getWidth() : getHeight());
}

float ZoomBar::thumbStart() const noexcept
{
    // start spreads the thumb over the room left beside it: a 300-pixel bar with size 0.5 gives a
    // 70-pixel thumb and 230 pixels of travel, and start 0.5 puts the thumb at 115.
    return start * juce::jmax (0.0f, barLength() - thumbLength());
}

ZoomBar::Part ZoomBar::partAt (float along) const noexcept
{
    const float p = thumbStart(), l = thumbLength();
    // The thumb is at least 40 pixels and each grip at most 10, so a body of at least 20 pixels
    // always lies between the two edge zones.
    if (along < p || along >= p + l)
        return Part::none;
    if (along < p + edgeGrip())
        return Part::startEdge;
    if (along >= p + l - edgeGrip())
        return Part::endEdge;
    return Part::body;
}

juce::MouseCursor ZoomBar::resizeCursor() const
{
    return orientation == Orientation::horizontal ? juce::MouseCursor::LeftRightResizeCursor
                                                  : juce::MouseCursor::UpDownResizeCursor;
}

// Only drag steps come here, so the setters stay silent.
void ZoomBar::changed()
{
    repaint();
    sendChangeMessage();
}

//==============================================================================
void ZoomBar::mouseDown (const juce::MouseEvent& e)
{
    // A press outside the thumb records Part::none, which makes the whole drag do nothing.
    dragging = partAt (alongOf (e.position));
    startAtMouseDown = start;
    sizeAtMouseDown = size;
    thumbStartAtMouseDown = thumbStart();
    thumbLengthAtMouseDown = thumbLength();
}

void ZoomBar::mouseDrag (const juce::MouseEvent& e)
{
    const auto offset = e.getOffsetFromDragStart();
    const float distance = (float) (orientation == Orientation::horizontal ? offset.x : offset.y);

    switch (dragging)
    {
        case Part::body:
        {
            // The offset is measured against the travel of the thumb as it was at the press:
            // dragging 23 pixels with 230 pixels of travel adds 0.1 to start. With no travel, the
            // start stays.
            const float travel = barLength() - thumbLengthAtMouseDown;
            if (travel > 0.0f)
                start = juce::jlimit (0.0f, 1.0f, startAtMouseDown + distance / travel);
            break;
        }

        case Part::endEdge:
            // Each pixel adds 1/60 to size, so 30 pixels take size from 0.5 to 1.
            size = juce::jlimit (0.0f, 1.0f, sizeAtMouseDown + distance / kThumbRange);
            break;

        case Part::startEdge:
        {
            // The end stays where it was; the thumb grows or shrinks from its start, within the
            // lengths a size of 0..1 gives.
            const float end = thumbStartAtMouseDown + thumbLengthAtMouseDown;
            // Example: a thumb at 115 that is 70 long ends at 185; dragging 30 pixels back gives
            // min (100, 100), so size becomes 1 and start 85 / 200 = 0.425, which puts the thumb
            // at 85.
            const float newLength = juce::jmin (end - (thumbStartAtMouseDown + distance), kMinThumb + kThumbRange);
            // Lengths of 40 or less are ignored: start and size keep their previous values, while
            // changed() still runs.
            if (newLength > kMinThumb)
            {
                const float newStart = end - newLength;
                const float travel = barLength() - newLength;
                size = juce::jlimit (0.0f, 1.0f, (newLength - kMinThumb) / kThumbRange);
                if (travel > 0.0f)
                    start = juce::jlimit (0.0f, 1.0f, newStart / travel);
            }
            break;
        }

        case Part::none:
            // Returns so that a press outside the thumb neither repaints nor broadcasts.
            return;
    }

    changed();
}

void ZoomBar::mouseUp (const juce::MouseEvent&)
{
    dragging = Part::none;
}

void ZoomBar::mouseMove (const juce::MouseEvent& e)
{
    const auto part = partAt (alongOf (e.position));
    // Only the edge zones show the resize cursor, matching the parts that change the size.
    setMouseCursor (part == Part::startEdge || part == Part::endEdge ? resizeCursor() : juce::MouseCursor::NormalCursor);
}

//==============================================================================
void ZoomBar::paint (juce::Graphics& g)
{
    g.setColour (kBackground);
    g.fillAll();

    const float p = thumbStart(), l = thumbLength();
    const bool horizontal = orientation == Orientation::horizontal;
    const float across = (float) (horizontal ? getHeight() : getWidth());
    const auto thumb = horizontal ? juce::Rectangle<float> (p, 0.0f, l, across) : juce::Rectangle<float> (0.0f, p, across, l);

    g.setColour (kThumb);
    g.fillRect (thumb);
    g.setColour (kOutline);
    g.drawRect (thumb, 1.0f);
    g.setColour (juce::Colours::black);
    // A black line one pixel inside the white outline.
    g.drawRect (thumb.reduced (1.0f), 1.0f);

    // Grips at both edges: short lines across the bar.
    g.setColour (kGrip);
    // Each grip sits in the middle of its edge zone and spans the middle half of the bar's width.
    const float grip = edgeGrip() * 0.5f;
    for (float at : { p + grip, p + l - grip })
    {
        if (horizontal)
            g.fillRect (at - 0.5f, across * 0.25f, 1.0f, across * 0.5f);
        else
            g.fillRect (across * 0.25f, at - 0.5f, across * 0.5f, 1.0f);
    }
}
