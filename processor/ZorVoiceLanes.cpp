// The voices of one sub-block, with the held parts of steady voices run side by side.
#include "processor/ZorVoice.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kMaxVoices = 128;     // more than the largest voice layout
constexpr int kVoicesPerGroup = 32; // a mono voice takes one ladder lane
} // namespace

void ZorVoice::renderVoices (const juce::OwnedArray<juce::SynthesiserVoice>& voices, juce::AudioBuffer<float>& buffer,
                             int startSample, int numSamples, double* scratch)
{
    // Each voice renders what it can right away, in order: everything that touches state shared
    // between voices (ramps, the matrix, oscillator settings, the envelope settings) happens here.
    // The held parts left over touch only their own voice's state.
    std::array<ZorVoice*, kMaxVoices> held {};
    int numHeld = 0;
    for (auto* v : voices)
    {
        auto* zv = dynamic_cast<ZorVoice*> (v);
        if (zv == nullptr)
        {
            v->renderNextBlock (buffer, startSample, numSamples);
            continue;
        }
        const bool defer = numHeld < kMaxVoices && ! zv->processor.exactRendering.load (std::memory_order_relaxed);
        zv->render (buffer, startSample, numSamples, defer);
        if (zv->heldRun.pending)
            held[(size_t) numHeld++] = zv;
    }

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() >= 2 ? buffer.getWritePointer (1) : nullptr;

    // Up to 32 voices with the same held range at a time; their ladders share vector lanes.
    for (int g = 0; g < numHeld;)
    {
        ZorVoice* group[kVoicesPerGroup];
        int size = 0;
        const auto& first = held[(size_t) g]->heldRun;
        bool ladders = true;
        while (g < numHeld && size < kVoicesPerGroup && held[(size_t) g]->heldRun.from == first.from
               && held[(size_t) g]->heldRun.to == first.to)
        {
            auto* v = held[(size_t) g++];
            ladders = ladders && v->filters[0].isLadder() && v->filters[1].isLadder()
                      && v->filters[0].ladder.hasNeutralStages() && v->filters[1].ladder.hasNeutralStages();
            group[size++] = v;
        }

        for (int start = first.from; start < first.to; start += kHeldChunk)
        {
            const int n = std::min (kHeldChunk, first.to - start);
            // buf[k]: one side of a voice's chunk.
            static_assert (ZorvaneSynth::kHeldScratchDoubles >= 2 * kVoicesPerGroup * kHeldChunk);
            auto buf = reinterpret_cast<double (*)[kHeldChunk]> (scratch);
            // mono[v]: voice v's right side is its left one, and only the left buffer holds it.
            bool mono[kVoicesPerGroup];
            for (int v = 0; v < size; ++v)
                mono[v] = group[v]->fillHeldChunk (buf[2 * v], buf[2 * v + 1], n, true);

            if (ladders)
            {
                // A voice whose two sides carry the same samples through equal ladders (a centred
                // mono source) needs only its left one.
                MoogFilter* lanes[2 * kVoicesPerGroup];
                double* io[2 * kVoicesPerGroup];
                int count = 0;
                for (int v = 0; v < size; ++v)
                {
                    auto& f = group[v]->filters;
                    const bool sameLadders = f[0].ladder.sameAs (f[1].ladder);
                    if (mono[v] && ! sameLadders)
                    {
                        std::copy (buf[2 * v], buf[2 * v] + n, buf[2 * v + 1]);
                        mono[v] = false;
                    }
                    // Sums equal by value, not by construction, are found by comparing them bit
                    // for bit (a zero of the other sign counts as a difference, which only costs
                    // the right ladder's run): one vectorised library call.
                    else if (! mono[v] && sameLadders)
                        mono[v] = std::memcmp (buf[2 * v], buf[2 * v + 1], sizeof (double) * (size_t) n) == 0;
                    lanes[count] = &f[0].ladder;
                    io[count++] = buf[2 * v];
                    if (! mono[v])
                    {
                        lanes[count] = &f[1].ladder;
                        io[count++] = buf[2 * v + 1];
                    }
                }
                for (int lane = 0; lane < count; lane += MoogFilter::kMaxLanes)
                    MoogFilter::processBlockLanes (lanes + lane, io + lane, std::min (MoogFilter::kMaxLanes, count - lane), n);
                // The right ladder's state follows the left's, as it would have.
                for (int v = 0; v < size; ++v)
                    if (mono[v])
                        for (size_t j = 0; j < 4; ++j)
                            group[v]->filters[1].ladder.stages[j].state = group[v]->filters[0].ladder.stages[j].state;
            }
            else
            {
                for (int v = 0; v < size; ++v)
                {
                    if (mono[v])
                        std::copy (buf[2 * v], buf[2 * v] + n, buf[2 * v + 1]);
                    mono[v] = false;
                    ZorFilter::processAppliedPair (group[v]->filters[0], group[v]->filters[1], buf[2 * v], buf[2 * v + 1], n);
                }
            }

            for (int v = 0; v < size; ++v)
                group[v]->addHeldChunk (left, right, start, buf[2 * v], mono[v] ? buf[2 * v] : buf[2 * v + 1], n);
        }

        for (int v = 0; v < size; ++v)
            group[v]->heldRun.pending = false;
    }
}
