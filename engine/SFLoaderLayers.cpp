// The sample player's layered instruments: every zone that holds a note, each with its voicing.
#include "engine/SFLoader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kAttenuationScale = 0.4;
// Pans closer to the middle than 1 % (0.1 dB between the sides) play in the middle.
constexpr double kCentre = 0.01;

bool holds (const SFLoader::Zone& z, int key, int velocity) noexcept
{
    const bool anyVelocity = z.lowVelocity == 0.0f && z.highVelocity == 0.0f;
    return key >= z.lowKey && key <= z.highKey
           && (anyVelocity || ((float) velocity >= z.lowVelocity && (float) velocity <= z.highVelocity));
}
} // namespace

int SFLoader::Instrument::findLayers (int key, int velocity, int* out, int max) const noexcept
{
    const int n = (int) zones.size();
    if (n == 0 || max <= 0)
        return 0;
    // The key itself, then the keys 1, 2, ... away (below first).
    for (int distance = 0; distance < 128; ++distance)
        for (int k : { key - distance, key + distance })
        {
            int found = 0;
            for (int i = 0; i < n && found < max; ++i)
                if (holds (zones[(size_t) i], k, velocity))
                    out[found++] = i;
            if (found > 0)
                return found;
            if (distance == 0)
                break;
        }
    out[0] = 0;
    return 1;
}

int SFLoader::startLayers (quenrith::SampleLayers& layers, int key, int velocity, double sampleRate) const noexcept
{
    layers.count = 0;
    const auto* inst = instrument();
    if (inst == nullptr || ! inst->layered || inst->zones.empty() || ! (sampleRate > 0.0))
        return 0;

    int zones[quenrith::SampleLayers::kMaxLayers];
    const int n = inst->findLayers (key, velocity, zones, quenrith::SampleLayers::kMaxLayers);
    const auto& primary = inst->zone (zones[0]);
    layers.sampleRate = sampleRate;

    // Velocity: the instrument's own curve takes the place of the voice's, which scales by the
    // velocity twice (its gain and its amplitude envelope).
    const double voiceVelocity = std::max (1, velocity) / 127.0;
    const double voiceVelocityGain = voiceVelocity * voiceVelocity;
    const double velocityCb = quenrith::velocityAttenuation (velocity);

    for (int i = 0; i < n; ++i)
    {
        const auto& z = inst->zone (zones[i]);
        const auto& v = z.voicing;
        auto& l = layers.layer[(size_t) i];
        l = {};
        l.zone = zones[i];
        // The voice's increment plays the primary zone in semitones; each layer follows its own
        // root key, rate and cents per key.
        l.ratio = (z.sampleRate / primary.sampleRate)
                  * std::exp2 ((key - z.rootKey) * v.scaleTuning / 1200.0 - (key - primary.rootKey) / 12.0);

        // The attenuation generator counts as 0.4 of its centibels, as the hardware the format
        // was made for and the players SoundFonts are voiced on take it.
        const double amp = std::pow (10.0, -(kAttenuationScale * v.attenuation + velocityCb) / 200.0) / voiceVelocityGain;
        if (z.stereo)
        {
            l.gainLeft = l.gainRight = amp;
        }
        else if (std::abs (v.pan) < kCentre)
        {
            // Both sides exactly alike: the voice then runs one side for the two.
            l.gainLeft = l.gainRight = amp * std::sqrt (0.5);
        }
        else
        {
            // Constant power: both sides at -3 dB in the middle.
            const double angle = (std::clamp (v.pan, -0.5, 0.5) + 0.5) * M_PI / 2.0;
            l.gainLeft = amp * std::cos (angle);
            l.gainRight = amp * std::sin (angle);
        }

        // No velocity to cutoff: the players SoundFonts are voiced on leave the cutoff alone at
        // every velocity.
        l.filterBase = v.filterCents;
        // Resonance: the peak in decibels above the pass band, from 0 (a flat Butterworth) up.
        l.filterQ = std::pow (10.0, (v.filterQ / 10.0 - 3.01) / 20.0);
        l.volume.start (v.volume, key, sampleRate);
        l.modulation.start (v.modulation, key);
        l.modLfo.delay = v.modLfoDelay;
        l.modLfo.hz = v.modLfoHz;
        l.vibLfo.delay = v.vibLfoDelay;
        l.vibLfo.hz = v.vibLfoHz;
        l.countdown = 0;
        l.exclusiveClass = v.exclusiveClass;
    }
    layers.count = n;
    return zones[0];
}

void SFLoader::processLayers (quenrith::SampleLayers& layers, double* left, double* right, double increment,
                              float startParameter, bool allowLinear, int n) noexcept
{
    std::fill (left, left + n, 0.0);
    std::fill (right, right + n, 0.0);
    const auto* inst = instrument();
    if (inst == nullptr || inst->zones.empty())
        return;
    const int mode = interpolation.load (std::memory_order_relaxed);
    const double g = gain.load (std::memory_order_relaxed);

    const bool linear = mode == 1 && allowLinear;
    const bool loop = inst->loopEnabled;

    for (int k = 0; k < layers.count; ++k)
    {
        auto& l = layers.layer[(size_t) k];
        if (l.volume.stage == quenrith::SampleLayers::VolumeEnvelope::kDone)
            continue;
        const auto& zone = inst->zone (l.zone);
        // Reads with both points inside a channel and before its loop end are made here as
        // sampleAt makes them; the others (the start, the loop's end, the sample's end, other
        // interpolations) go through sampleAt. A mono zone's channels stay equal: one read, one
        // filter.
        double last[2];
        for (int c = 0; c < 2; ++c)
        {
            const auto& ch = zone.channel[c];
            last[c] = (double) ((loop ? std::min (ch.loopEnd, ch.length) : ch.length) - 1);
        }
        for (int i = 0; i < n;)
        {
            if (l.countdown <= 0)
            {
                layers.control (l, zone.voicing);
                l.countdown = quenrith::SampleLayers::kControlPeriod;
            }
            const int run = std::min (l.countdown, n - i);
            l.countdown -= run;
            const double inc = increment * l.ratio * l.pitchFactor;
            const double level = l.lfoGain * g;
            for (const int end = i + run; i < end; ++i)
            {
                const bool mono = ! zone.stereo && l.positions[0] == l.positions[1];
                const int channels = mono ? 1 : 2;
                double out[2];
                bool inside = linear;
                for (int c = 0; c < channels; ++c)
                    inside = inside && l.positions[c] > 0.0 && l.positions[c] < last[c];
                if (inside)
                {
                    for (int c = 0; c < channels; ++c)
                    {
                        const auto& ch = zone.channel[c];
                        const double pos = l.positions[c];
                        const auto p = (size_t) pos;
                        const double t = pos - (double) p;
                        const float a = ch.points[p], b = ch.points[p + 1];
                        out[c] = a + (b - a) * t;
                        double next = pos + inc;
                        if (loop && next >= ch.loopEnd)
                            next -= (ch.loopEnd - ch.loopStart);
                        l.positions[c] = next;
                    }
                    if (mono)
                        l.positions[1] = l.positions[0];
                }
                else
                {
                    sampleAt (zone, loop, l.positions, inc, startParameter, mode, allowLinear, out);
                }
                if (l.filtering)
                {
                    for (int c = 0; c < channels; ++c)
                    {
                        auto& f = l.filter[c];
                        const double y = f.b0 * out[c] + f.z1;
                        f.z1 = f.b1 * out[c] + f.z2 - f.a1 * y;
                        f.z2 = f.b2 * out[c] - f.a2 * y;
                        out[c] = y;
                    }
                }
                if (mono)
                    out[1] = out[0];
                const double amp = l.volume.next() * level;
                left[i] += out[0] * amp * l.gainLeft;
                right[i] += out[1] * amp * l.gainRight;
            }
        }
    }
}
