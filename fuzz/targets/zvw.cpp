// ".zvw" wave files as the wave menus and presets read them. Every value read must be finite
// and within the wave range; tables are then built and played from such values alone.
#include "FuzzTarget.h"
#include "processor/WaveTable.h"

#include <cmath>

QUENRITH_FUZZ_TARGET (zvw)
{
    juce::MemoryInputStream in (data, size, false);
    const auto wave = quenrith::readZvwWave (in);
    quenrith::fuzz::check ((size_t) wave.size() == size / 4, "every whole float of the file is read");
    for (double v : wave)
        quenrith::fuzz::check (std::isfinite (v) && std::abs (v) <= quenrith::kMaxWaveSample, "wave values are finite and in range");
}
