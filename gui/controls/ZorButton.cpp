/*
 * Paints the button in one of three ways, chosen anew at each paint: from the two-cell image after
 * setImage, as a flat switch when clicks toggle it, or as a rounded push button. setImage and
 * clearImage only change the stored choice and repaint.
 */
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

void ZorButton::paintButton (juce::Graphics& g, bool highlighted, bool held)
{
    const bool on = getToggleState();

    if (useImage)
    {
        if (image.isValid())
        {
            // The top half is the off cell and the bottom half the on cell, each stretched to the
            // bounds; a 40 x 60 image shows rows 30-59 when on.
            const int cellHeight = image.getHeight() / 2;
            g.drawImage (image, 0, 0, getWidth(), getHeight(),
                         0, on ? cellHeight : 0, image.getWidth(), cellHeight);
        }
        return;
    }

    g.setFont (font.get (*this));
    if (getClickingTogglesState())
    {
        // A switch: lit when on.
        g.setColour (juce::Colour (on ? 0xFF51ABFEu : 0xFF2B4560u));
        g.fillRect (getLocalBounds());
        g.setColour (juce::Colour (on ? 0xFF263643u : 0xFF55B1FFu));
        g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
        return;
    }

    // A push button: raised with an outline, sunk while held, never lit.
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    const bool down = held;
    g.setColour (juce::Colour (down ? kPushDown : (highlighted ? kPushHover : kPushFill)));
    g.fillRoundedRectangle (r, 3.0f);
    if (! down)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
        g.fillRoundedRectangle (r.withHeight (r.getHeight() * 0.5f), 3.0f);
    }
    g.setColour (juce::Colour (kPushOutline));
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
    g.setColour (juce::Colour (kPushText));
    // While held, the text moves down one pixel along with the sunk face.
    g.drawText (getButtonText(), getLocalBounds().translated (0, down ? 1 : 0), juce::Justification::centred, false);
}
