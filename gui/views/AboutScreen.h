#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The about overlay: the about image centred and scaled to fit over a darkened editor. A click
// anywhere hides it.
class AboutScreen : public juce::ImageComponent
{
public:
    AboutScreen();

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutScreen)
};
