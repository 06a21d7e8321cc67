#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Envelope view with four draggable handles: attack peak, decay end (which also sets the
// sustain level), sustain end and release end. Positions are the parameters' normalised values
// (0..1); the editor writes them every tick while no handle is dragged, and a drag writes them
// back to the parameters, telling the host.
class VisualADSR : public juce::Component
{
public:
    enum Handle : int { kNone = -1, kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3 };

    VisualADSR();
    ~VisualADSR() override;

    // Not owned; any may be null (that handle then moves only the view).
    void setParameters (juce::AudioProcessorParameter* attack, juce::AudioProcessorParameter* decay,
                        juce::AudioProcessorParameter* sustain, juce::AudioProcessorParameter* release);

    // Positions 0..1 and the curve amount (0..1), written into all three curved segments.
    // Repaints only when something changed.
    void setValues (float attack, float decay, float sustain, float release, float curve);

    float getAttack() const noexcept { return attack; }
    float getDecay() const noexcept { return decay; }
    float getSustain() const noexcept { return sustain; }
    float getRelease() const noexcept { return release; }
    bool isDragging() const noexcept { return dragging; }
    int getSelectedHandle() const noexcept { return selected; }
    int getSegmentWidth() const noexcept { return segmentWidth; }

    // Centre of a handle in the view's coordinates.
    juce::Point<float> getHandlePosition (int handle) const noexcept;
    // The handle whose 8 x 8 box holds the point (first in handle order), or kNone.
    int findHandleAt (juce::Point<float> p) const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr juce::uint32 kLineColour = 0xFFA6BAD6;
    static constexpr juce::uint32 kFillColour = 0x14FFFFFF;
    static constexpr juce::uint32 kHandleColour = 0xFFFAFAFA;

private:
    float attack = 0.0f, decay = 0.0f, sustain = 0.0f, release = 0.0f;
    std::array<float, 3> curves {}; // attack, decay and release segments
    bool dragging = false;
    int segmentWidth = 0;
    int selected = kNone;

    std::array<juce::AudioProcessorParameter*, 4> params {};
    std::array<bool, 4> inGesture {};

    juce::Path outline; // rebuilt only when a position, the curve or the size changes
    bool outlineValid = false;

    void rebuildOutline();
    void changed();
    void writeParameter (int index, float value);
    void endGestures();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisualADSR)
};
