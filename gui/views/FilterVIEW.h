#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sketch of the filter's response from its cutoff and resonance: a low-pass, high-pass or
// band-pass outline. Polls the two parameters every 66 ms and repaints only when the outline
// would change.
class FilterVIEW : public juce::Component, private juce::Timer
{
public:
    enum CurveType : int { kLowPass = 0, kHighPass = 1, kBandPass = 2 };
    static constexpr juce::uint32 kFillColour = 0x7F46AFFF;
    static constexpr int kPollMs = 66;

    FilterVIEW();
    ~FilterVIEW() override;

    // Not owned; null reads as 0.
    void setParameters (juce::AudioProcessorParameter* cutoff, juce::AudioProcessorParameter* resonance);
    // 0 low-pass, 1 high-pass, 2 band-pass (the editor passes the filter type mod 3).
    void setCurveType (int type);
    int getCurveType() const noexcept { return curveType; }

    // Reads the parameters and repaints when they moved (what the timer does).
    void refresh();

    // Replaces p by the outline for cutoff c and resonance r (0..1) in a w x h view.
    static void makeOutline (juce::Path& p, int type, float c, float r, float w, float h);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::AudioProcessorParameter* cutoffParam = nullptr;
    juce::AudioProcessorParameter* resonanceParam = nullptr;
    int curveType = kLowPass;
    float cutoff = 0.0f, resonance = 0.0f;
    juce::Path outline;
    bool outlineValid = false;

    void timerCallback() override;
    void invalidate();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterVIEW)
};
