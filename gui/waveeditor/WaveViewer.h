#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The small read-only view of one wave oscillator's wave ("WAVE" sub-page): one cycle, or for a
// long sample-instrument wave (6000 points or more) an envelope of blocks of 1000 points. A right
// click on a 2048-point cycle offers "Send To Wave Editor"; choosing it broadcasts a change.
class WaveViewer : public juce::Component, public juce::ChangeBroadcaster
{
public:
    static constexpr int kEnvelopeThreshold = 6000;
    static constexpr int kEnvelopeBlock = 1000;
    static constexpr int kCycleLength = 2048;
    static constexpr juce::uint32 kLineColour = 0x7F46AFFF;
    static constexpr juce::uint32 kFillColour = 0x1946AFFF;

    struct MinMax
    {
        double min = 0.0, max = 0.0;
    };

    WaveViewer();

    // Takes a copy and redraws; the same values again change nothing.
    void setSamples (const juce::Array<double>& newSamples);
    // Rebuilds the drawn path from the samples (also on resize).
    void redrawWave();

    const juce::Array<double>& getSamples() const noexcept { return samples; }
    const std::vector<MinMax>& getEnvelope() const noexcept { return envelope; }
    const juce::Path& getPath() const noexcept { return path; }
    bool showsEnvelope() const noexcept { return samples.size() >= kEnvelopeThreshold; }
    // How often the path was rebuilt (tests).
    int getRedrawCount() const noexcept { return redrawCount; }

    // How the "Send To Wave Editor" menu is shown; the result (1 chosen, 0 dismissed) goes to the
    // callback. By default an asynchronous pop-up at the view; tests answer at once.
    std::function<void (const juce::PopupMenu&, std::function<void (int)>)> showMenu;
    juce::PopupMenu createMenu() const;
    void menuFinished (int result);

    void paint (juce::Graphics&) override;
    void resized() override { redrawWave(); }
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::Array<double> samples;
    std::vector<MinMax> envelope;
    juce::Path path;
    int redrawCount = 0;

    void rebuildEnvelope();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveViewer)
};
