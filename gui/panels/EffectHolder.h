#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenrith
{
// A picture in the effect row: an effect panel's background (its title and knob captions are
// part of the picture) or the drag-handle icon. It takes no clicks itself but lets its children
// take theirs, so a press on a panel's background reaches the row, which decides about dragging.
class EffectHolder : public juce::ImageComponent
{
public:
    explicit EffectHolder (const juce::String& name = {}) : juce::ImageComponent (name)
    {
        setInterceptsMouseClicks (false, true);
        // Drawn at its own size, never resampled.
        setImagePlacement (juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop
                                                     | juce::RectanglePlacement::doNotResize));
    }
};
} // namespace quenrith
