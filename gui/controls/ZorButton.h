#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/ControlSupport.h"

// A button drawn either as two flat colours with its text, or from a two-state image (the off cell
// on top, the on cell below) scaled into its bounds. "On" is the toggle state.
class ZorButton : public juce::Button
{
public:
    explicit ZorButton (const juce::String& name = {});

    // Switches to image drawing; a null image then draws nothing (a skin slot that failed to
    // decode leaves the button blank rather than restyled).
    void setImage (const juce::Image& twoStateImage);
    // Back to the flat colours.
    void clearImage();
    bool hasImage() const noexcept { return useImage; }
    const juce::Image& getImage() const noexcept { return image; }

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    juce::Image image;
    bool useImage = false;
    quenrith::controls::CachedFont font { 12.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorButton)
};
