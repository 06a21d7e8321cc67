/*
 * Drives an audio processor offline in fixed-size blocks, collecting stereo output and the time
 * spent in each processBlock call. The constructor prepares the processor and, when a tempo is
 * given, installs a fixed-tempo play head; the destructor detaches it. render can be called
 * repeatedly, and the play head's sample position carries over between calls. measure reports
 * per-channel peak and RMS and flags non-finite samples.
 */
#include "processor/OfflineRender.h"

#include <chrono>
#include <cmath>

namespace quenrith
{
OfflineRender::OfflineRender (juce::AudioProcessor& p, double rate, int block, std::optional<double> tempo)
    : processor (p), sampleRate (rate), blockSize (juce::jmax (1, block))
{
    if (tempo)
    {
        playHead = std::make_unique<FixedTempoPlayHead> (tempo);
        processor.setPlayHead (playHead.get());
    }
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

OfflineRender::~OfflineRender()
{
    processor.setPlayHead (nullptr);
}

RenderResult OfflineRender::render (const juce::MidiBuffer& events, int numSamples)
{
    RenderResult result;
    result.audio.setSize (2, numSamples);
    result.audio.clear();

    // At least two channels, so copying channels 0 and 1 into the result is always valid.
    const int channels = juce::jmax (2, processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    for (int pos = 0; pos < numSamples; pos += blockSize)
    {
        const int n = juce::jmin (blockSize, numSamples - pos);
        // With numSamples 1000 and blockSize 256, the blocks are 256, 256, 256 and 232.
        block.setSize (channels, n, false, false, true);
        block.clear();
        midi.clear();
        // Events are shifted by -pos into block-relative positions: an event at 300 lands at 44 in
        // the second block.
        midi.addEvents (events, pos, n, -pos);

        const auto t0 = std::chrono::steady_clock::now();
        processor.processBlock (block, midi);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
        result.cpuSeconds += seconds;
        result.worstBlockSeconds = juce::jmax (result.worstBlockSeconds, seconds);

        for (int ch = 0; ch < 2; ++ch)
            result.audio.copyFrom (ch, pos, block, ch, 0, n);

        if (playHead)
            playHead->samplePosition += n;
    }
    return result;
}

Levels measure (const juce::AudioBuffer<float>& audio)
{
    Levels l;
    for (int ch = 0; ch < juce::jmin (2, audio.getNumChannels()); ++ch)
    {
        double sum = 0.0;
        const float* d = audio.getReadPointer (ch);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // Non-finite samples are left out of the peak and the sum but still count in the RMS
            // divisor.
            if (! std::isfinite (d[i]))
            {
                l.nonFinite = true;
                continue;
            }
            l.peak[ch] = juce::jmax (l.peak[ch], std::abs (d[i]));
            sum += (double) d[i] * d[i];
        }
        l.rms[ch] = audio.getNumSamples() > 0 ? (float) std::sqrt (sum / audio.getNumSamples()) : 0.0f;
    }
    return l;
}
} // namespace quenrith
