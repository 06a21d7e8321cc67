/*
 * Keeps up to 64 velocities in 0..1 and shows the first count of them as bars; mouse presses and
 * drags write a value and broadcast a change. Painting records what it drew, and the timer
 * compares the current values and count with that record, so repaint runs only after a change.
 */
#include "arp/editor/VelocityEditor.h"

VelocityEditor::VelocityEditor()
{
    // Every step starts at full velocity.
    values.fill (1.0f);
    startTimer (kTimerMs);
}

VelocityEditor::~VelocityEditor() = default;

void VelocityEditor::setCount (int newCount)
{
    count = juce::jlimit (0, kMaxCount, newCount);
}

float VelocityEditor::getValue (int step) const noexcept
{
    // Steps outside 0..63 read as 0; steps past count keep their values while hidden.
    return juce::isPositiveAndBelow (step, kNumSteps) ? values[(size_t) step] : 0.0f;
}

void VelocityEditor::setValue (int step, float value)
{
    if (juce::isPositiveAndBelow (step, kNumSteps))
        values[(size_t) step] = juce::jlimit (0.0f, 1.0f, value);
}

//==============================================================================
void VelocityEditor::mouseDown (const juce::MouseEvent& e) { setFromMouse (e); }
void VelocityEditor::mouseDrag (const juce::MouseEvent& e) { setFromMouse (e); }

void VelocityEditor::setFromMouse (const juce::MouseEvent& e)
{
    const int w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0 || count <= 0)
        return;

    // Only the visible steps: a drag past either end edits the first or last bar, never a step
    // the lane does not show.
    const auto x = (juce::int64) e.getPosition().x;
    // The step is count * x / w in 64-bit arithmetic: with count 16 and width 320, x 100 gives
    // step 5.
    const int step = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count - 1, (juce::int64) count * x / w);

    const bool onlyLeft = e.mods.isLeftButtonDown() && ! e.mods.isRightButtonDown() && ! e.mods.isMiddleButtonDown();
    // The top edge gives 1 and the bottom 0; a drag above or below the lane gives a value out of
    // range, which setValue limits to 0..1.
    const float value = onlyLeft ? 1.0f - e.position.y / (float) h : 0.0f;
    setValue (step, value);
    sendChangeMessage();
}

//==============================================================================
void VelocityEditor::timerCallback()
{
    if (count != paintedCount || values != paintedValues)
        repaint();
}

void VelocityEditor::paint (juce::Graphics& g)
{
    // Recorded before drawing, so the timer stops asking for repaints once this pass has run.
    paintedValues = values;
    paintedCount = count;
    if (count <= 0)
        return;

    const int w = getWidth(), h = getHeight();
    g.setFont (font.get (*this));
    for (int i = 0; i < count; ++i)
    {
        const int x0 = (int) ((juce::int64) i * w / count);
        const int x1 = (int) ((juce::int64) (i + 1) * w / count);
        const float v = values[(size_t) i];
        const float top = (float) h * (1.0f - v);

        // Leaves a 1-pixel gap at each side of the bar; with h 75 and v 0.6 the bar starts at y 30
        // and is 45 high.
        const juce::Rectangle<float> bar ((float) x0 + 1.0f, top, (float) juce::jmax (0, x1 - x0 - 2), (float) h - top);
        g.setColour (kBarColour);
        g.fillRect (bar);

        g.setColour (kTextColour);
        // The value is printed with two decimals, centred over the whole column.
        g.drawText (juce::String (v, 2), juce::Rectangle<int> (x0, 0, x1 - x0, h), juce::Justification::centred, false);
    }
}
