#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

#include "processor/PluginProcessor.h"
#include "tests/gui/GuiTestSupport.h"

// What the control tests add to guitest: a listener that sees what a host would see of the
// processor's parameters, change counting and small images made in code.
namespace quenrith::test
{
// Counts per parameter index what the host is told: value changes and gesture begins and ends.
struct HostSpy : juce::AudioProcessorListener
{
    explicit HostSpy (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostSpy() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        ++changes[index];
        lastValue[index] = value;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int totalChanges() const
    {
        int n = 0;
        for (auto& [index, count] : changes)
            n += count;
        return n;
    }

    juce::AudioProcessor& processor;
    std::map<int, int> changes, begins, ends;
    std::map<int, float> lastValue;
};

// Counts change broadcasts (delivered by the message loop).
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

inline void runMessageLoop (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// Paints a component (and its children) into a transparent image of its size.
inline juce::Image paintToImage (juce::Component& c) { return guitest::paint (c, juce::Colours::transparentBlack); }

inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// An image of `cells` stacked cells, cell k filled with colours[k].
inline juce::Image stackedCells (int width, int cellHeight, std::initializer_list<juce::Colour> colours)
{
    juce::Image image (juce::Image::ARGB, width, cellHeight * (int) colours.size(), true);
    juce::Graphics g (image);
    int y = 0;
    for (auto colour : colours)
    {
        g.setColour (colour);
        g.fillRect (0, y, width, cellHeight);
        y += cellHeight;
    }
    return image;
}
} // namespace quenrith::test
