/*
 * Starts hidden, paints a translucent black wash and then its image scaled and centred over the
 * whole bounds, and hides itself again on any mouse release.
 */
#include "gui/views/AboutScreen.h"

AboutScreen::AboutScreen()
{
    setImagePlacement (juce::RectanglePlacement::centred);
    setOpaque (false);
    setVisible (false);
}

void AboutScreen::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0xA3));

    const auto& aboutImage = getImage();
    if (aboutImage.isValid())
        g.drawImage (aboutImage, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

void AboutScreen::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}
