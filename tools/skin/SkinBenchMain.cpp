// quenrith-skin-bench: what the editor's skin images cost. Prints JSON figures: a processor's
// construction time and resident memory in a program that carries the embedded images (they
// must cost nothing until an editor opens), then the first decode of each theme's set and the
// memory it holds, and the cost of a later request while the set is held.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"
#include "tools/bench/BenchClock.h"

namespace
{
// CPU time of this thread: decoding runs on one thread, and wall-clock time on a shared machine
// says more about the neighbours than about the decoder.
double threadCpuMs() { return quenrith::bench::threadCpuSeconds() * 1000.0; }

// Bytes of pixels a set holds (shared pictures counted with each set).
double pixelMb (const quenrith::SkinSet& set)
{
    double bytes = 0.0;
    for (const auto& info : quenrith::skin::catalogue)
    {
        const auto& image = set[info.id];
        if (image.isValid())
        {
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
            bytes += (double) data.lineStride * data.height;
        }
    }
    return bytes / (1024.0 * 1024.0);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    using quenrith::bench::residentKb;
    using quenrith::bench::wallSeconds;

    const long empty = residentKb();
    const double c0 = wallSeconds();
    auto processor = std::make_unique<ZorvaneV2AudioProcessor>();
    const double firstMs = (wallSeconds() - c0) * 1000.0;
    const long withProcessor = residentKb();
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i)
    {
        const double t0 = wallSeconds();
        auto other = std::make_unique<ZorvaneV2AudioProcessor>();
        ms.push_back ((wallSeconds() - t0) * 1000.0);
    }
    std::sort (ms.begin(), ms.end());
    const bool slotEmpty = processor->skinImages == nullptr;

    // The first editor: the light set (the start-up theme), then a switch to the dark one.
    double t0 = wallSeconds(), cpu0 = threadCpuMs();
    const auto& light = quenrith::useTheme (*processor, quenrith::skin::lightTheme);
    const double lightMs = (wallSeconds() - t0) * 1000.0, lightCpuMs = threadCpuMs() - cpu0;
    auto keepLight = processor->skinImages;
    t0 = wallSeconds();
    cpu0 = threadCpuMs();
    const auto& dark = quenrith::useTheme (*processor, quenrith::skin::darkTheme);
    const double darkMs = (wallSeconds() - t0) * 1000.0, darkCpuMs = threadCpuMs() - cpu0;

    // A second instance's editor asks for the set its neighbour already holds.
    ZorvaneV2AudioProcessor second;
    t0 = wallSeconds();
    quenrith::useTheme (second, quenrith::skin::darkTheme);
    const double sharedMs = (wallSeconds() - t0) * 1000.0;

    std::printf ("{\n"
                 "  \"firstConstructionMs\": %.1f,\n  \"constructionMs\": %.1f,\n"
                 "  \"residentMbOfProcessor\": %.1f,\n  \"imagesDecodedWithoutEditor\": %s,\n"
                 "  \"firstDecodeLightMs\": %.1f,\n  \"firstDecodeLightCpuMs\": %.1f,\n  \"pixelMbOfLightSet\": %.1f,\n"
                 "  \"decodeDarkMs\": %.1f,\n  \"decodeDarkCpuMs\": %.1f,\n  \"pixelMbOfDarkSet\": %.1f,\n"
                 "  \"sharedSetMs\": %.3f,\n  \"setsDecoded\": %d\n}\n",
                 firstMs, ms[ms.size() / 2], (withProcessor - empty) / 1024.0, slotEmpty ? "false" : "true", lightMs,
                 lightCpuMs, pixelMb (light), darkMs, darkCpuMs, pixelMb (dark), sharedMs, quenrith::SkinSet::decodeCount());
    return 0;
}
