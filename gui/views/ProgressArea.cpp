#include "gui/views/ProgressArea.h"

#include <cmath>

ProgressArea::ProgressArea()
{
    setOpaque (false);
    bar.setLookAndFeel (&look);
    addChildComponent (bar);
    setVisible (false);
}

ProgressArea::~ProgressArea()
{
    bar.setLookAndFeel (nullptr);
}

void ProgressArea::setProgress (double value)
{
    progress = std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
}

juce::Rectangle<int> ProgressArea::getBarBounds() const noexcept
{
    return getLocalBounds().withSizeKeepingCentre (kBarWidth, kBarHeight);
}

void ProgressArea::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x33));

    // The bar repaints only itself as it moves; the shadow lies outside it, and drawing it even
    // fully clipped costs more than the rest of such a repaint.
    const auto barBounds = getBarBounds();
    if (! barBounds.contains (g.getClipBounds()))
        juce::DropShadow (juce::Colours::black, 30, {}).drawForRectangle (g, barBounds);
}

void ProgressArea::resized()
{
    bar.setBounds (getBarBounds());
}

// The bar polls the progress on a timer that runs while the bar itself is visible, so it is
// shown and hidden with the area instead of ticking behind a hidden overlay.
void ProgressArea::visibilityChanged()
{
    bar.setVisible (isVisible());
}
