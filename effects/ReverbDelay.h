#pragma once

#include <cmath>
#include <vector>

// Delay elements of the reverb. Delay times are converted at a fixed 44.1 samples per ms
// whatever the device rate. Every stored value goes through the store rule (v + 0.1) - 0.1 in
// single precision, which drops magnitudes below about 3.7e-9 and keeps denormals out of the
// feedback loops.
class CDelay
{
public:
    static constexpr float kSamplesPerMs = 44.1f;

    float delaySamples = 0.0f;
    float outputGain = 1.0f;
    int readIndex = 0, writeIndex = 0;
    int bufferSize = 0;
    float delayMs = 0.0f;
    float attenuationDb = 0.0f;

    // Allocates and zeroes size samples; positions to 0.
    void allocate (int size);

    // outputGain from the attenuation, delaySamples from delayMs (limited to what the buffer
    // holds), then the read position rule.
    void cook() noexcept;

    // readIndex = writeIndex - floor (delaySamples), plus bufferSize if negative.
    void updateReadPosition() noexcept;

    // (1 - f) buffer[i] + f buffer[i - 1], f the fractional part of the delay (taken with the
    // read position).
    float readInterpolated() const noexcept
    {
        const int i = readIndex;
        const int j = i < 1 ? bufferSize - 1 : i - 1;
        return oneMinusFraction * buffer[(size_t) i] + fraction * buffer[(size_t) j];
    }

    // Stores v by the store rule and advances both positions.
    void write (float v) noexcept
    {
        buffer[(size_t) writeIndex] = storeRule (v);
        if (++writeIndex >= bufferSize)
            writeIndex = 0;
        if (++readIndex >= bufferSize)
            readIndex = 0;
    }

    // Buffer length that holds delays up to maxDelayMs, and at least minimumSize.
    static int bufferSizeFor (float maxDelayMs, int minimumSize) noexcept;

    static float storeRule (float v) noexcept
    {
        volatile float shifted = v + 0.1f; // kept in single precision on every target
        return shifted - 0.1f;
    }

private:
    std::vector<float> buffer;
    float fraction = 0.0f, oneMinusFraction = 1.0f; // of delaySamples, from updateReadPosition()
};

// Schroeder all-pass: v = x + g w stored, output w - g v (w the delayed read).
class CDelayAPF : public CDelay
{
public:
    float g = 0.0f;

    float process (float x) noexcept
    {
        const float w = readInterpolated();
        const float v = x + g * w;
        write (v);
        return w - g * v;
    }
};

// Feedback comb: stores x + combG y, outputs y (the delayed read). combG gives a 60 dB decay
// after the decay time: combG = 10^(-3 delaySamples / sampleRateInt / (decayMs / 1000)).
class CCombFilter : public CDelay
{
public:
    float combG = 0.0f;
    int sampleRateInt = 44100;

    void cookGain (float decayMs) noexcept
    {
        const double seconds = decayMs > 0.0f ? decayMs / 1000.0 : 0.0;
        combG = seconds > 0.0 && sampleRateInt > 0
                  ? (float) std::pow (10.0, (-3.0 * delaySamples / sampleRateInt) / seconds)
                  : 0.0f;
    }

    float process (float x) noexcept
    {
        if (readIndex == writeIndex)
        {
            write (x);
            return x;
        }
        const float y = readInterpolated();
        write (x + combG * y);
        return y;
    }
};
