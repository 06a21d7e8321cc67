#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shows one row of a sheet of equal cells: the cell (0, state x cell height) at the top-left
// corner. A null image draws nothing.
class FlipImage : public juce::Component
{
public:
    FlipImage() { setInterceptsMouseClicks (false, false); }

    void setImage (const juce::Image& sheet)
    {
        image = sheet;
        repaint();
    }
    const juce::Image& getImage() const noexcept { return image; }

    void setCellSize (float width, float height)
    {
        cellWidth = width;
        cellHeight = height;
        repaint();
    }
    float getCellWidth() const noexcept { return cellWidth; }
    float getCellHeight() const noexcept { return cellHeight; }

    // Repaints only when the row really changes, so owners may set it on every tick.
    void setState (int newState)
    {
        if (newState != state)
        {
            state = newState;
            repaint();
        }
    }
    int getState() const noexcept { return state; }

    void paint (juce::Graphics& g) override
    {
        if (! image.isValid())
            return;

        const int w = juce::roundToInt (cellWidth), h = juce::roundToInt (cellHeight);
        g.drawImage (image, 0, 0, w, h, 0, juce::roundToInt ((float) state * cellHeight), w, h);
    }

private:
    juce::Image image;
    float cellWidth = 20.0f, cellHeight = 20.0f;
    int state = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlipImage)
};
