#include "gui/controls/ZorButton.h"

ZorButton::ZorButton (const juce::String& name) : juce::Button (name) {}

void ZorButton::setImage (const juce::Image& twoStateImage)
{
    image = twoStateImage;
    useImage = true;
    repaint();
}

void ZorButton::clearImage()
{
    image = {};
    useImage = false;
    repaint();
}

void ZorButton::paintButton (juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState();

    if (useImage)
    {
        if (image.isValid())
        {
            const int cellHeight = image.getHeight() / 2;
            g.drawImage (image, 0, 0, getWidth(), getHeight(),
                         0, on ? cellHeight : 0, image.getWidth(), cellHeight);
        }
        return;
    }

    g.setColour (juce::Colour (on ? 0xFF51ABFEu : 0xFF2B4560u));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colour (on ? 0xFF263643u : 0xFF55B1FFu));
    g.setFont (font.get (*this));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
