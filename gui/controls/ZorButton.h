#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/ControlSupport.h"

// A button drawn either in flat colours with its text, or from a two-state image (the off cell on
// top, the on cell below) scaled into its bounds. "On" is the toggle state. In flat colours a
// button whose clicks toggle it is a switch, lit when on; any other is a push button, raised and
// outlined, sunk while held.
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

    static constexpr juce::uint32 kPushFill = 0xFF2B4560, kPushHover = 0xFF35567A, kPushDown = 0xFF1C2D40;
    static constexpr juce::uint32 kPushOutline = 0xFF55B1FF, kPushText = 0xFFE6F2FF;

private:
    juce::Image image;
    bool useImage = false;
    quenrith::controls::CachedFont font { 12.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorButton)
};
