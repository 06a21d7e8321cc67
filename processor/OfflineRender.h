#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>

// Drives a processor offline: MIDI in, stereo audio out, with the CPU time spent inside
// processBlock. Serves the renderer tool, the benchmarks and the tests.
namespace quenrith
{
class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit FixedTempoPlayHead (std::optional<double> bpmToReport) : bpm (bpmToReport) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        info.setTimeInSamples (samplePosition);
        info.setIsPlaying (true);
        return info;
    }

    std::optional<double> bpm;
    juce::int64 samplePosition = 0;
};

struct RenderResult
{
    juce::AudioBuffer<float> audio;
    double cpuSeconds = 0.0;
    double worstBlockSeconds = 0.0;
};

class OfflineRender
{
public:
    OfflineRender (juce::AudioProcessor& processorToDrive, double sampleRate, int blockSize,
                   std::optional<double> tempo = std::nullopt);
    ~OfflineRender();

    // Renders `numSamples` samples; events are at sample positions counted from this call's start.
    RenderResult render (const juce::MidiBuffer& events, int numSamples);

    juce::AudioProcessor& processor;
    const double sampleRate;
    const int blockSize;

private:
    std::unique_ptr<FixedTempoPlayHead> playHead;
};

struct Levels
{
    float peak[2] {};
    float rms[2] {};
    bool nonFinite = false;
};

Levels measure (const juce::AudioBuffer<float>& audio);
} // namespace quenrith
