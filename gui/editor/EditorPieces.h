#pragma once

// Small components and helpers the editor's sections share.

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/ControlSupport.h"
#include "gui/layout/LayoutBounds.h"

namespace quenrith
{
// A page or panel of the editor: paints its skin image (when it has one) at its top-left corner
// and lets only its children take the mouse, so transparent parts of a page never shadow what
// lies under them.
class PageComponent : public juce::Component
{
public:
    PageComponent() { setInterceptsMouseClicks (false, true); }

    void setImage (const juce::Image& newImage)
    {
        image = newImage;
        repaint();
    }
    const juce::Image& getImage() const noexcept { return image; }

    void paint (juce::Graphics& g) override
    {
        if (image.isValid())
            g.drawImageAt (image, 0, 0);
    }

private:
    juce::Image image;
};

// Adds `child` to `parent` at a layout entry's bounds (page-relative) and gives it a component ID,
// by which tests and other sections find it.
inline void place (juce::Component& parent, juce::Component& child, const layout::Entry& entry,
                   const juce::String& componentId)
{
    jassert (entry.name[0] != 0); // a name the layout table does not have
    child.setBounds (layout::bounds (entry));
    child.setComponentID (componentId);
    parent.addAndMakeVisible (child);
}

// The same for a page container.
inline void place (juce::Component& parent, juce::Component& child, const layout::Page& page,
                   const juce::String& componentId)
{
    child.setBounds (layout::bounds (page));
    child.setComponentID (componentId);
    parent.addAndMakeVisible (child);
}

// A plain text in the accent blue, centred, that the user can click (the preset name, the
// version): no frame, no background.
class TextLinkButton : public juce::Button
{
public:
    TextLinkButton (const juce::String& name, float fontHeight, juce::Colour colour)
        : juce::Button (name), font (fontHeight), textColour (colour)
    {
    }

    void setTextColour (juce::Colour c)
    {
        textColour = c;
        repaint();
    }
    void setJustification (juce::Justification j)
    {
        justification = j;
        repaint();
    }

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override
    {
        g.setFont (font.get (*this));
        g.setColour (textColour.withMultipliedAlpha (isDown ? 0.7f : (isHighlighted ? 0.9f : 1.0f)));
        g.drawFittedText (getButtonText(), getLocalBounds().reduced (4, 0), justification, 1, 1.0f);
    }

private:
    controls::CachedFont font;
    juce::Colour textColour;
    juce::Justification justification = juce::Justification::centred;
};
} // namespace quenrith
