/*
 * Sketches the filter's response curve from polled parameters. The timer calls refresh, which
 * clamps cutoff and resonance to 0..1 and invalidates only when either changed; paint rebuilds the
 * cached outline lazily at the current size. setCurveType and resized mark the outline stale in
 * the same way. High-pass is the low-pass shape built for the mirrored cutoff and flipped
 * horizontally.
 */
#include "gui/views/FilterVIEW.h"

namespace
{
// Low-pass outline: flat at mid height, a resonant bump just before the cutoff, then down past
// the bottom edge and back along it.
void addLowPass (juce::Path& p, float c, float r, float w, float h)
{
    // The cutoff's x leaves 10 pixels of room at the right: w 210 and c 0.5 give x 100.
    const float x = (w - 10.0f) * c;
    // Truncated to a whole pixel: h 75 gives mid 37.
    const float mid = (float) ((int) h / 2);
    // The bump rises from mid at resonance 0 to y 10 at resonance 1; mid 37 and r 0.5 give 23.5.
    const float peak = mid + (10.0f - mid) * r;

    p.startNewSubPath (0.0f, mid);
    p.lineTo (x - 60.0f, mid);
    p.quadraticTo (x - 30.0f, mid, x - 10.0f, peak);
    p.cubicTo (x - 5.0f, peak, x - 10.0f * r, peak + 5.0f, x + 10.0f, h + 10.0f);
    p.lineTo (0.0f, h + 10.0f);
    p.closeSubPath();
}

// Band-pass outline: a peak at the cutoff, rising higher with resonance.
void addBandPass (juce::Path& p, float c, float r, float w, float h)
{
    const float x = w * c;
    // For h 100 the peak lies at y 75 with r 0 and at y -5 with r 1, above the top edge.
    const float peak = (h - 10.0f) - (h - 20.0f) * r - 15.0f;
    const float base = h + 10.0f;

    p.startNewSubPath (x - 25.0f, base);
    p.cubicTo (x - 12.0f, base, x - 8.0f, peak, x, peak);
    p.cubicTo (x + 8.0f, peak, x + 12.0f, base, x + 25.0f, base);
    p.closeSubPath();
}
} // namespace

FilterVIEW::FilterVIEW()
{
    setOpaque (false);
    startTimer (kPollMs);
}

FilterVIEW::~FilterVIEW()
{
    stopTimer();
}

void FilterVIEW::setParameters (juce::AudioProcessorParameter* c, juce::AudioProcessorParameter* r)
{
    cutoffParam = c;
    resonanceParam = r;
    refresh();
}

void FilterVIEW::setCurveType (int type)
{
    // Wraps any integer into 0..2, negatives included: -1 becomes 2, 4 becomes 1.
    type = ((type % 3) + 3) % 3;
    if (type == curveType)
        return;
    curveType = type;
    invalidate();
}

void FilterVIEW::refresh()
{
    const float c = cutoffParam != nullptr ? juce::jlimit (0.0f, 1.0f, cutoffParam->getValue()) : 0.0f;
    const float r = resonanceParam != nullptr ? juce::jlimit (0.0f, 1.0f, resonanceParam->getValue()) : 0.0f;
    // Unchanged values skip the repaint, so a polling timer costs nothing while nothing moves.
    if (c == cutoff && r == resonance)
        return;
    cutoff = c;
    resonance = r;
    invalidate();
}

void FilterVIEW::timerCallback()
{
    refresh();
}

void FilterVIEW::invalidate()
{
    outlineValid = false;
    repaint();
}

void FilterVIEW::makeOutline (juce::Path& p, int type, float c, float r, float w, float h)
{
    p.clear();
    switch (type)
    {
        case kHighPass:
            addLowPass (p, 1.0f - c, r, w, h);
            // Maps every x to w - x, so the slope faces the other way.
            p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (w, 0.0f));
            break;
        case kBandPass:
            addBandPass (p, c, r, w, h);
            break;
        default:
            addLowPass (p, c, r, w, h);
            break;
    }
}

void FilterVIEW::paint (juce::Graphics& g)
{
    if (! outlineValid)
    {
        makeOutline (outline, curveType, cutoff, resonance, (float) getWidth(), (float) getHeight());
        outlineValid = true;
    }
    g.setColour (juce::Colour (kFillColour));
    g.fillPath (outline);
}

void FilterVIEW::resized()
{
    // Only marks the outline stale; the next paint rebuilds it at the new size.
    outlineValid = false;
}
