#pragma once

#include <array>

// Table LFO of the modulated effects: 1024-point tables read with linear interpolation, with a
// second read position a quarter cycle (256 points) ahead for a quadrature output.
class CWTOscillator
{
public:
    static constexpr int kTableSize = 1024;
    static constexpr float kQuarterCycle = 256.0f;
    enum Waveform : int { kSine = 0, kSaw, kTriangle, kSquare };
    enum Polarity : int { kBipolar = 0, kUnipolar = 1 };

    float readIndex = 0.0f;
    float quadIndex = kQuarterCycle;
    int inverted = 0;     // 1 negates both outputs
    float increment = 0.0f; // rate * 1024 / sampleRate, table points per sample
    bool running = false;
    float rate = 0.0f;    // Hz
    int waveform = kSine; // other values read the sine
    int bandLimited = 0;  // waveforms 1..3 read their band-limited tables
    int polarity = kBipolar;
    float sampleRate = 44100.0f;

    void cookFrequency() noexcept { increment = sampleRate > 0.0f ? rate * (float) kTableSize / sampleRate : 0.0f; }

    void reset() noexcept
    {
        readIndex = 0.0f;
        quadIndex = kQuarterCycle;
    }

    // One LFO sample: output and quadrature output.
    void doOscillate (float* out, float* quadOut) noexcept;

    // The seven tables: sine, saw, triangle, square, then band-limited saw, triangle, square.
    using Table = std::array<float, kTableSize>;
    static const std::array<Table, 7>& tables();
};
