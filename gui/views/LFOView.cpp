#include "gui/views/LFOView.h"

#include <cmath>

LFOView::LFOView()
{
    setOpaque (false);
}

void LFOView::setSamples (const juce::Array<double>& values)
{
    setSamples (values.begin(), values.size());
}

void LFOView::setSamples (const double* values, int count)
{
    count = values != nullptr ? juce::jlimit (0, kNumSamples, count) : 0;

    bool same = true;
    for (int i = 0; i < kNumSamples; ++i)
    {
        // A damaged wave must not put NaN or infinity into the path.
        const double v = i < count && std::isfinite (values[i]) ? values[i] : 0.0;
        same = same && samples[(size_t) i] == v;
        samples[(size_t) i] = v;
    }

    if (! same)
    {
        lineValid = false;
        repaint();
    }
}

int LFOView::lineYAt (int x) const noexcept
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::int64 index = w > 0 ? ((juce::int64) kNumSamples * x) / w : kNumSamples;
    const double s = index >= 0 && index < kNumSamples ? samples[(size_t) index] : 0.0;
    return (int) (5.0 + (h - 10) * (s + 1.0) / 2.0);
}

void LFOView::rebuildLine()
{
    const int w = getWidth();
    const int h = getHeight();

    line.clear();
    line.startNewSubPath (-10.0f, (float) (h / 2));
    for (int x = 0; x <= w + 4; ++x)
        line.lineTo ((float) x, (float) lineYAt (x));
    line.lineTo ((float) (w + 10), (float) (h + 10));
    line.lineTo (-10.0f, (float) (h + 10));
    lineValid = true;
}

void LFOView::paint (juce::Graphics& g)
{
    if (! lineValid)
        rebuildLine();

    // Half a pixel down and right puts the 1-pixel line on pixel centres, so flat stretches draw
    // as one sharp row instead of two half-lit ones.
    g.setColour (juce::Colour (kLineColour));
    g.strokePath (line, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.5f, 0.5f));
}

void LFOView::resized()
{
    lineValid = false;
}
