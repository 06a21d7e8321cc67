#include "effects/ReverbDelay.h"

#include <algorithm>

void CDelay::allocate (int size)
{
    bufferSize = std::max (1, size);
    buffer.assign ((size_t) bufferSize, 0.0f);
    readIndex = writeIndex = 0;
}

int CDelay::bufferSizeFor (float maxDelayMs, int minimumSize) noexcept
{
    // Two more than the longest delay: the interpolated read touches floor (d) + 1 samples back.
    const int needed = (int) std::ceil (maxDelayMs * kSamplesPerMs) + 2;
    return std::max (needed, minimumSize);
}

void CDelay::cook() noexcept
{
    outputGain = std::pow (10.0f, attenuationDb / 20.0f);
    // A delay the buffer cannot hold would move the read position outside it.
    delaySamples = std::clamp (delayMs * kSamplesPerMs, 0.0f, (float) std::max (0, bufferSize - 2));
    updateReadPosition();
}

void CDelay::updateReadPosition() noexcept
{
    fraction = delaySamples - std::floor (delaySamples);
    oneMinusFraction = 1.0f - fraction;
    readIndex = writeIndex - (int) std::floor (delaySamples);
    if (readIndex < 0)
        readIndex += bufferSize;
}
