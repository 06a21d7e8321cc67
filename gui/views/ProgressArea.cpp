#include "gui/views/ProgressArea.h"

#include <cmath>

ProgressArea::ProgressArea()
{
    setOpaque (false);
    addChildComponent (bar);
    setVisible (false);
}

ProgressArea::~ProgressArea() = default;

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
    juce::DropShadow (juce::Colours::black, 30, {}).drawForRectangle (g, getBarBounds());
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
