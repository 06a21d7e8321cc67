/*
 * Edits one pattern column. The upper half holds a bar whose width shows the gate length setting
 * and whose five rows pick the octave; the lower half holds a box showing the semitone. Mouse
 * presses and drags change on, octave, length and semitone, and each mouse down, drag and up sends
 * a change message for the owner to read. The setters clamp values but send nothing. A timer
 * repaints whenever shownState differs from the state paint last stored.
 */
#include "arp/editor/Pattern.h"

namespace
{
const juce::Colour kBarOn = juce::Colours::white.withAlpha ((juce::uint8) 0x7F);
const juce::Colour kBarOff = juce::Colours::black.withAlpha ((juce::uint8) 0x7F);
const juce::Colour kBarOutline = juce::Colours::black.withAlpha ((juce::uint8) 0x19);
const juce::Colour kGrid = juce::Colours::black.withAlpha ((juce::uint8) 0x33);
const juce::Colour kOctaveCell = juce::Colours::green.withAlpha ((juce::uint8) 0x66);
const juce::Colour kOctaveOutline = juce::Colours::black.withAlpha ((juce::uint8) 0x66);
const juce::Colour kHover = juce::Colours::white.withAlpha ((juce::uint8) 0x19);
const juce::Colour kText = juce::Colours::black.withAlpha ((juce::uint8) 0xE6);
const juce::Colour kCurrent = juce::Colours::white.withAlpha ((juce::uint8) 0x7F);
const juce::Colour kOffMark = juce::Colours::white.withAlpha ((juce::uint8) 0xCC);
constexpr float kCorner = 2.0f;
} // namespace

Pattern::Pattern()
{
    // Repaints are driven only by this polling timer, not by the setters or the mouse handlers.
    startTimer (kTimerMs);
}

Pattern::~Pattern() = default;

void Pattern::setOctave (int newOctave) { octave = juce::jlimit (kMinOctave, kMaxOctave, newOctave); }
void Pattern::setSemitone (int newSemitone) { semitone = juce::jlimit (kMinSemitone, kMaxSemitone, newSemitone); }
void Pattern::setVelocity (float newVelocity) { velocity = juce::jlimit (0.0f, 1.0f, newVelocity); }
void Pattern::setLengthSetting (float newLength) { lengthSetting = juce::jlimit (kMinLength, kMaxLength, newLength); }
void Pattern::setOn (bool shouldBeOn) { on = shouldBeOn; }
void Pattern::setCurrent (bool isCurrentStep) { current = isCurrentStep; }

//==============================================================================
bool Pattern::inUpperHalf (juce::Point<int> p) const noexcept
{
    // Points outside the component, which a drag can reach, never count as upper half.
    return p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight() / 2;
}

int Pattern::octaveAt (int y) const noexcept
{
    // Rows of rowHeight() from the top: +2, +1, 0, -1, -2. Floor division, so a drag above the
    // column still counts as the top row.
    const int r = rowHeight();
    // With r = 20: y 45 gives row 2, which is octave 0. y -5 gives row -1, which is 3 and is
    // clamped to 2.
    const int row = y >= 0 ? y / r : -((-y + r - 1) / r);
    return juce::jlimit (kMinOctave, kMaxOctave, kMaxOctave - row);
}

void Pattern::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    leftButtonGesture = false;
    topHalfDrag = false;
    // Any left press outside the upper half may become a click on the box. mouseUp decides that.
    boxPress = e.mods.isLeftButtonDown() && ! inUpperHalf (p);

    // Turning an off step on here lets the same press carry on as an octave and length drag below.
    if (e.mods.isLeftButtonDown() && ! on && inUpperHalf (p))
        on = true;

    if (e.mods.isRightButtonDown())
    {
        if (inUpperHalf (p))
            on = ! on;
        else
            semitone = 0;
    }
    else if (e.mods.isLeftButtonDown() && on)
    {
        leftButtonGesture = true;
        if (inUpperHalf (p))
        {
            octave = octaveAt (p.y);
            topHalfDrag = true;
            // This is the inverse of mouseDrag's formula, so a drag distance of 0 keeps
            // lengthSetting unchanged. Moving right by width / 3 pixels lowers the setting by one,
            // which widens the bar.
            lengthDragOffset = (lengthSetting - kMaxLength) * (float) getWidth() / -3.0f;
        }
        else
        {
            semitoneAtMouseDown = semitone;
        }
    }

    sendChangeMessage();
}

void Pattern::mouseDrag (const juce::MouseEvent& e)
{
    if (leftButtonGesture && on && e.mods.isLeftButtonDown())
    {
        if (topHalfDrag)
        {
            octave = octaveAt (e.getPosition().y);
            const float dx = (float) e.getDistanceFromDragStartX();
            // With zero width no length is derived, which avoids dividing by zero.
            if (getWidth() > 0)
                lengthSetting = juce::jlimit (kMinLength, kMaxLength, (dx + lengthDragOffset) * -3.0f / (float) getWidth() + kMaxLength);
            setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
        }
        else
        {
            // One semitone per whole 10 pixels, upwards raising; a wobble of a few pixels either
            // way leaves the step alone.
            const int dy = e.getDistanceFromDragStartY();
            // Integer division truncates toward zero, which gives the dead zone around the start.
            semitone = juce::jlimit (kMinSemitone, kMaxSemitone, semitoneAtMouseDown - dy / kPixelsPerSemitone);
            setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        }
    }

    sendChangeMessage();
}

void Pattern::mouseUp (const juce::MouseEvent& e)
{
    // A click on the box (a press and release without a drag) switches the step.
    if (boxPress && e.mouseWasClicked() && e.getDistanceFromDragStart() == 0)
        on = ! on;
    boxPress = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    topHalfDrag = false;
    leftButtonGesture = false;
    sendChangeMessage();
}

void Pattern::mouseMove (const juce::MouseEvent& e)
{
    // Hover counts only over the current octave cell of an on step. setHover just stores the flag.
    setHover (on && octaveCellBounds().contains (e.position));
}

void Pattern::mouseExit (const juce::MouseEvent&)
{
    setHover (false);
}

void Pattern::setHover (bool overCell)
{
    hoverOnCell = overCell;
}

//==============================================================================
void Pattern::timerCallback()
{
    if (! paintedOnce || ! (shownState() == painted))
        repaint();
}

juce::Rectangle<float> Pattern::barBounds() const noexcept
{
    const float w = (float) getWidth();
    // The gate shows as width: with a width of 60 and a setting of 2, the bar is 60 / 2 - 2 = 28
    // pixels. The bar is never narrower than 1 pixel.
    const float width = juce::jmax (1.0f, w / lengthSetting - 2.0f);
    return { 1.0f, 0.0f, width, (float) (getHeight() / 2) };
}

juce::Rectangle<float> Pattern::octaveCellBounds() const noexcept
{
    const int r = rowHeight();
    const auto bar = barBounds();
    // The same rows octaveAt hits, counted down from kMaxOctave and inset by one pixel top and
    // bottom.
    return { bar.getX(), (float) ((kMaxOctave - octave) * r + 1), bar.getWidth(), (float) juce::jmax (1, r - 2) };
}

juce::Rectangle<float> Pattern::boxBounds() const noexcept
{
    return { 1.0f, (float) (getHeight() / 2 + kSemitoneBoxGap), (float) juce::jmax (1, getWidth() - 2),
             (float) kSemitoneBoxHeight };
}

void Pattern::paint (juce::Graphics& g)
{
    // The state is stored before drawing so that timerCallback stops repainting once this frame
    // matches.
    painted = shownState();
    paintedOnce = true;

    const int w = getWidth(), h = getHeight(), r = rowHeight();
    const auto bar = barBounds();

    g.setColour (on ? kBarOn : kBarOff);
    g.fillRoundedRectangle (bar, kCorner);
    if (on)
    {
        g.setColour (kBarOutline);
        g.drawRoundedRectangle (bar.reduced (0.5f), kCorner, 1.0f);
    }

    // Row lines between the five octave rows (the hit rows of octaveAt).
    g.setColour (kGrid);
    // At most four lines, and never past the upper half when the rows are short.
    for (int k = 1; k < 5 && k * r < h / 2; ++k)
        g.fillRect (bar.getX(), (float) (k * r), bar.getWidth(), 1.0f);

    const auto box = boxBounds();
    if (on)
    {
        const auto cell = octaveCellBounds();
        g.setColour (kOctaveCell);
        g.fillRect (cell);
        g.setColour (kOctaveOutline);
        g.drawRect (cell, 1.0f);
        if (hoverOnCell)
        {
            g.setColour (kHover);
            g.fillRect (cell);
        }

        g.setColour (kBarOn);
        g.fillRoundedRectangle (box, kCorner);
        g.setColour (kBarOutline);
        g.drawRoundedRectangle (box.reduced (0.5f), kCorner, 1.0f);
        g.setColour (kText);
        g.setFont (font.get (*this));
        g.drawText (juce::String (semitone), box, juce::Justification::centred, false);
    }
    else
    {
        // An off step's box invites the click that switches it on.
        g.setColour (kBarOff);
        g.fillRoundedRectangle (box, kCorner);
        g.setColour (kOffMark);
        g.setFont (font.get (*this));
        g.drawText ("+", box, juce::Justification::centred, false);
    }

    if (current)
    {
        g.setColour (kCurrent);
        // The playing step is marked by lightening the whole upper half on top of everything else.
        g.fillRect (0, 0, w, h / 2);
    }
}
