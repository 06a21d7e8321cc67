#include "engine/SFLoader.h"
#include "engine/CpuFeatures.h"
#include "engine/RiffChunks.h"
#include "engine/SafeText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
constexpr double kPointScale = 0.00003051851; // 1 / 32767

// Record sizes of the pdta sub-chunks that are used.
constexpr size_t kGenRecord = 4;
constexpr size_t kSampleHeaderRecord = 46;

// Generator operators.
constexpr int kOpKeyRange = 43, kOpVelRange = 44, kOpSampleId = 53, kOpSampleModes = 54;

// Sample header types.
constexpr int kTypeMono = 1, kTypeRight = 2, kTypeLeft = 4;

constexpr double kDefaultRate = 44100.0;

juce::uint32 u32 (const juce::uint8* p) noexcept
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

int u16 (const juce::uint8* p) noexcept { return p[0] | (p[1] << 8); }

bool isId (const juce::uint8* p, const char* id) noexcept { return std::memcmp (p, id, 4) == 0; }

struct SampleHeader
{
    juce::String name;
    size_t start = 0, end = 0;
    juce::int64 loopStart = 0, loopEnd = 0;
    double rate = kDefaultRate;
    int rootKey = 60;
    int link = 0;
    int type = 0;
    double gain = 1.0;
};

// {high, low, sample} as the instrument generators give them.
struct RangeEntry
{
    int high = 0, low = 0, sample = 0;
};

using quenrith::riff::forEachChunk;
using quenrith::riff::Span;

float cubic (float s0, float s1, float s2, float s3, double t) noexcept
{
    // Four-point Hermite: interpolates between s1 (t = 0) and s2 (t = 1).
    const double c = (s2 - s0) * 0.5;
    const double v = (double) s1 - s2;
    const double w = c + v;
    const double a = w + v + (s3 - s1) * 0.5;
    const double bNeg = w + a;
    return (float) ((((a * t) - bNeg) * t + c) * t + s1);
}
} // namespace

//==============================================================================
std::shared_ptr<SFLoader::Instrument> SFLoader::read (const juce::String& path, std::atomic<double>* progress)
{
    if (! juce::File::isAbsolutePath (path))
        return nullptr;
    const juce::File file (path);
    if (! file.existsAsFile())
        return nullptr;

    juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
    if (mapped.getData() == nullptr)
        return nullptr;
    auto made = parse (mapped.getData(), mapped.getSize(), progress);
    if (made != nullptr)
        made->filePath = path;
    return made;
}

bool SFLoader::Load (const juce::String& path)
{
    loadProgress = 0.0;
    auto made = read (path, &loadProgress);
    loadProgress = 100.0;
    const bool ok = made != nullptr;
    setInstrument (std::move (made));
    return ok;
}

bool SFLoader::loadFromMemory (const void* data, size_t numBytes)
{
    loadProgress = 0.0;
    auto made = parse (data, numBytes, &loadProgress);
    loadProgress = 100.0;
    const bool ok = made != nullptr;
    setInstrument (std::move (made));
    return ok;
}

void SFLoader::Unload()
{
    setInstrument (nullptr);
}

int SFLoader::getNumZones() const noexcept
{
    const auto* inst = instrument();
    return inst != nullptr ? (int) inst->zones.size() : 0;
}

int SFLoader::findZone (int key, int velocity) const noexcept
{
    const auto* inst = instrument();
    return inst != nullptr ? inst->findZone (key, velocity) : 0;
}

bool SFLoader::isLooping() const noexcept
{
    const auto* inst = instrument();
    return inst != nullptr && inst->loopEnabled;
}

juce::String SFLoader::getFilePath() const
{
    const auto inst = shareInstrument();
    return inst != nullptr ? inst->filePath : juce::String();
}

std::shared_ptr<SFLoader::Instrument> SFLoader::parse (const void* bytes, size_t numBytes,
                                                       std::atomic<double>* progress)
{
    if (bytes == nullptr)
        return nullptr;
    const auto* data = static_cast<const juce::uint8*> (bytes);
    auto made = std::make_shared<Instrument>();
    auto& zones = made->zones;
    bool& loopEnabled = made->loopEnabled;

    size_t offset = 0;
    if (numBytes >= 4 && isId (data, "ZI2-"))
        offset = 8;
    // The prefix's version: 2 and later are layered, with each zone's voicing in its generators.
    made->layered = offset == 8 && numBytes >= 8 && u32 (data + 4) >= 2;
    if (numBytes < offset + 12 || ! isId (data + offset, "RIFF") || ! isId (data + offset + 8, "sfbk"))
        return nullptr;

    const size_t riffAvailable = numBytes - offset - 8;
    const size_t riffSize = juce::jlimit ((size_t) 4, riffAvailable, (size_t) u32 (data + offset + 4));
    const Span riff { data + offset + 12, riffSize - 4 };

    Span smpl, igen, shdr;
    forEachChunk (riff, [&] (const juce::uint8* id, Span body)
    {
        if (! isId (id, "LIST") || body.size < 4)
            return;
        const Span inner { body.data + 4, body.size - 4 };
        if (isId (body.data, "sdta"))
        {
            forEachChunk (inner, [&] (const juce::uint8* sub, Span b) { if (isId (sub, "smpl")) smpl = b; });
        }
        else if (isId (body.data, "pdta"))
        {
            forEachChunk (inner, [&] (const juce::uint8* sub, Span b)
            {
                if (isId (sub, "igen")) igen = b;
                else if (isId (sub, "shdr")) shdr = b;
            });
        }
    });

    // Sample points as floats; their count is bounded by the bytes present.
    const size_t numPoints = smpl.size / 2;
    std::vector<float> points (numPoints);
    for (size_t i = 0; i < numPoints; ++i)
        points[i] = (float) ((juce::int16) u16 (smpl.data + 2 * i) * kPointScale);

    // Instrument generators: running key and velocity ranges, reset after each sample
    // generator so that a zone without ranges covers every key and velocity.
    std::vector<RangeEntry> keyRanges, velRanges;
    // Layered instruments: each sample's zone's generators (the first zone that plays it).
    std::vector<std::pair<int, std::array<int, quenrith::sfgen::kCount>>> voicings;
    {
        int lowKey = 0, highKey = 0, lowVel = 0, highVel = 0;
        auto generators = quenrith::sfgen::defaults();
        for (size_t i = 0; i + kGenRecord <= igen.size; i += kGenRecord)
        {
            const auto* g = igen.data + i;
            const int op = u16 (g);
            if (op == kOpKeyRange) { lowKey = g[2]; highKey = g[3]; }
            else if (op == kOpVelRange) { lowVel = g[2]; highVel = g[3]; }
            else if (op == kOpSampleId)
            {
                const int sample = u16 (g + 2);
                if (highKey != 0) keyRanges.push_back ({ highKey, lowKey, sample });
                if (highVel != 0) velRanges.push_back ({ highVel, lowVel, sample });
                lowKey = highKey = lowVel = highVel = 0;
                if (made->layered)
                    voicings.push_back ({ sample, generators });
                generators = quenrith::sfgen::defaults();
            }
            else if (op < quenrith::sfgen::kCount && quenrith::sfgen::carried (op))
            {
                generators[(size_t) op] = (juce::int16) u16 (g + 2);
            }
            else if (op == kOpSampleModes)
            {
                const int mode = u16 (g + 2);
                if (mode == 0 || mode == 2) loopEnabled = false;
                else if (mode == 1) loopEnabled = true;
            }
        }
    }

    // Sample headers up to "EOS", each normalised to a full-scale peak.
    std::vector<SampleHeader> headers;
    for (size_t i = 0; i + kSampleHeaderRecord <= shdr.size; i += kSampleHeaderRecord)
    {
        const auto* r = shdr.data + i;
        char name[21] = {};
        std::memcpy (name, r, 20);
        if (std::strcmp (name, "EOS") == 0)
            break;

        SampleHeader h;
        h.name = quenrith::textFromBytes (name, std::strlen (name));
        h.start = juce::jmin ((size_t) u32 (r + 20), numPoints);
        h.end = juce::jlimit (h.start, numPoints, (size_t) u32 (r + 24));
        h.loopStart = (juce::int64) u32 (r + 28) - (juce::int64) h.start;
        h.loopEnd = (juce::int64) u32 (r + 32) - (juce::int64) h.start;
        const auto rate = u32 (r + 36);
        h.rate = rate > 0 ? (double) rate : kDefaultRate;
        h.rootKey = r[40];
        h.link = u16 (r + 42);
        h.type = u16 (r + 44);

        float peak = 0.0f;
        for (size_t p = h.start; p < h.end; ++p)
            peak = juce::jmax (peak, std::abs (points[p]));
        const double level = peak > 0.0f ? juce::jmax (-100.0, 20.0 * std::log10 ((double) peak)) : -100.0;
        h.gain = std::pow (10.0, -level / 20.0);
        headers.push_back (h);
    }
    // A layered instrument keeps its samples' levels as they are: against each other, and against
    // the other presets of the SoundFont it came from.
    if (made->layered)
        for (auto& h : headers)
            h.gain = 1.0;

    auto makeChannel = [&points] (const SampleHeader& h)
    {
        Channel c;
        c.length = (int) juce::jmin (h.end - h.start, (size_t) std::numeric_limits<int>::max());
        c.points.resize ((size_t) c.length);
        for (int p = 0; p < c.length; ++p)
            c.points[(size_t) p] = (float) (points[h.start + (size_t) p] * h.gain);
        // Loop points outside the sample, or an empty loop, loop the whole sample.
        if (h.loopStart >= 0 && h.loopEnd > h.loopStart && h.loopEnd <= c.length)
        {
            c.loopStart = (int) h.loopStart;
            c.loopEnd = (int) h.loopEnd;
        }
        else
        {
            c.loopStart = 0;
            c.loopEnd = c.length;
        }
        return c;
    };

    // Copies are bounded by the sample data: headers that overlap many times cannot make the
    // loader allocate far beyond the file.
    const size_t budget = 2 * numPoints + 4096;
    size_t used = 0;

    for (size_t i = 0; i < headers.size(); ++i)
    {
        const auto& h = headers[i];
        const SampleHeader* right = nullptr;
        if (h.type == kTypeMono)
            right = &h;
        else if (h.type == kTypeLeft)
            right = (h.link >= 0 && (size_t) h.link < headers.size() && headers[(size_t) h.link].type == kTypeRight)
                        ? &headers[(size_t) h.link]
                        : &h; // a broken link plays the left channel on both sides
        else
            continue;

        const size_t cost = (h.end - h.start) + (right->end - right->start);
        if (used + cost > budget)
            break;
        used += cost;

        Zone z;
        z.lowKey = 0;
        z.highKey = 127;
        z.lowVelocity = z.highVelocity = 0.0f;
        for (const auto& e : keyRanges)
            if (e.sample == (int) i)
            {
                z.lowKey = e.low;
                z.highKey = e.high;
                break;
            }
        for (const auto& e : velRanges)
            if (e.sample == (int) i)
            {
                z.lowVelocity = (float) e.low;
                z.highVelocity = (float) e.high;
                break;
            }
        z.rootKey = h.rootKey;
        z.sampleRate = h.rate;
        z.channel[0] = makeChannel (h);
        z.channel[1] = makeChannel (*right);
        z.stereo = right != &h;
        if (made->layered)
            z.voicing = quenrith::ZoneVoicing::fromGenerators (quenrith::sfgen::defaults());
        for (const auto& [sample, generators] : voicings)
            if (sample == (int) i)
            {
                z.voicing = quenrith::ZoneVoicing::fromGenerators (generators);
                break;
            }
        zones.push_back (std::move (z));
        if (progress != nullptr)
            *progress = 100.0 * (double) zones.size() / (double) headers.size();
    }

    if (zones.empty())
        return nullptr;
    return made;
}

//==============================================================================
int SFLoader::Instrument::findZone (int key, int velocity) const noexcept
{
    const int n = (int) zones.size();
    for (int k = key;; ++k)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto& z = zones[(size_t) i];
            const bool anyVelocity = z.lowVelocity == 0.0f && z.highVelocity == 0.0f;
            if (k >= z.lowKey && k <= z.highKey
                && (anyVelocity || ((float) velocity >= z.lowVelocity && (float) velocity <= z.highVelocity)))
                return i;
        }
        if (k > 126)
            break;
    }
    return 0;
}

namespace
{
double cubicRead (const SFLoader::Zone& zone, bool loop, int channel, double position) noexcept
{
    const auto& c = zone.channel[channel & 1];
    const auto base = (juce::int64) std::floor (position);
    const double t = position - (double) base;

    auto at = [loop, &c] (juce::int64 index) -> float
    {
        if (loop && index >= c.loopEnd)
            index -= (c.loopEnd - c.loopStart);
        return (index >= 0 && index < c.length) ? c.points[(size_t) index] : 0.0f;
    };

    return cubic (at (base), at (base + 1), at (base + 2), at (base + 3), t);
}
} // namespace

double SFLoader::hiInterpChannel (const Zone& zone, int channel, double position) const noexcept
{
    return cubicRead (zone, isLooping(), channel, position);
}

namespace
{
// floor(x) as an index for a finite x, without the library call: truncation rounds towards 0,
// so a negative non-integer x steps down by one more.
inline juce::int64 floorIndex (double x) noexcept
{
    const auto i = (juce::int64) x;
    return i - (x < (double) i ? 1 : 0);
}

// The linear reads of a mono stretch (monoBlock): out[j] = 0.0 + (a + (b - a) t) g, with a and b
// the points at floor(pos[j]) and the one after and t the fraction, as LinearView::read. Every
// position lies inside the channel (0 <= pos < length - 1 < 2^31): truncation is the floor.
inline double readLinearAt (const float* points, double pos, double g) noexcept
{
    const int k = (int) pos;
    const double t = pos - (double) k;
    const float a = points[k], b = points[k + 1];
    return 0.0 + (a + (b - a) * t) * g;
}

void readLinear (const float* points, const double* pos, double g, double* out, int n) noexcept
{
    for (int j = 0; j < n; ++j)
        out[j] = readLinearAt (points, pos[j], g);
}

#ifdef QUENRITH_AVX2_KERNELS
#pragma GCC push_options
#pragma GCC target("avx2")
// Four reads at a time, each lane with the scalar arithmetic (no fused multiply and add).
void readLinearAvx2 (const float* points, const double* pos, double g, double* out, int n) noexcept
{
    const __m256d gain = _mm256_set1_pd (g);
    const __m256d zero = _mm256_setzero_pd();
    int j = 0;
    for (; j + 4 <= n; j += 4)
    {
        const __m256d p = _mm256_loadu_pd (pos + j);
        const __m128i k = _mm256_cvttpd_epi32 (p);
        const __m256d t = _mm256_sub_pd (p, _mm256_cvtepi32_pd (k));
        alignas (16) int index[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (index), k);

        // Both points of a read in one 8-byte load; the a's and the b's in one shuffle each.
        long long pair[4];
        for (int q = 0; q < 4; ++q)
            std::memcpy (&pair[q], points + index[q], sizeof (pair[q]));
        const __m128 lo = _mm_castsi128_ps (_mm_set_epi64x (pair[1], pair[0]));
        const __m128 hi = _mm_castsi128_ps (_mm_set_epi64x (pair[3], pair[2]));
        const __m128 a = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0));
        const __m128 b = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1));

        const __m256d v = _mm256_add_pd (_mm256_cvtps_pd (a), _mm256_mul_pd (_mm256_cvtps_pd (_mm_sub_ps (b, a)), t));
        _mm256_storeu_pd (out + j, _mm256_add_pd (zero, _mm256_mul_pd (v, gain)));
    }
    for (; j < n; ++j)
        out[j] = readLinearAt (points, pos[j], g);
}
#pragma GCC pop_options
#endif

using ReadLinear = void (*) (const float*, const double*, double, double*, int) noexcept;

// Chosen at start-up, not on the audio thread's first call.
const ReadLinear chosenReadLinear =
#ifdef QUENRITH_AVX2_KERNELS
    quenrith::hasAvx2Kernels() ? &readLinearAvx2 :
#endif
                               &readLinear;

// A channel's points and loop in locals for linear reading (the loops that use it store doubles,
// and without them the compiler reloads the channel's fields every sample).
struct LinearView
{
    const float* points;
    double loopEnd, loopLength;
    double last; // reads from positions below it have both points inside the channel, before its loop end
    bool loop;

    LinearView (const SFLoader::Channel& c, bool looping) noexcept
        : points (c.points.data()), loopEnd ((double) c.loopEnd), loopLength ((double) (c.loopEnd - c.loopStart)),
          last ((double) (looping ? std::min (c.loopEnd, c.length) : c.length) - 1.0), loop (looping)
    {
    }

    bool inside (double pos) const noexcept { return pos >= 0.0 && pos < last; }

    // sampleAt's linear read where its index checks pass (pos inside).
    double read (double pos) const noexcept
    {
        const auto k = (juce::int64) pos; // pos >= 0: truncation is the floor
        const double t = pos - (double) k;
        const float a = points[k], b = points[k + 1];
        return a + (b - a) * t;
    }

    double advance (double pos, double increment) const noexcept
    {
        pos = pos + increment;
        if (loop && pos >= loopEnd)
            pos -= loopLength;
        return pos;
    }
};
} // namespace

void SFLoader::process (double& left, double& right, double* positions, int zoneIndex, double increment,
                        float startParameter, bool allowLinear) noexcept
{
    const auto* inst = instrument();
    if (inst == nullptr || inst->zones.empty() || positions == nullptr)
        return;

    double out[2];
    sampleAt (inst->zone (zoneIndex), inst->loopEnabled, positions, increment, startParameter,
              interpolation.load (std::memory_order_relaxed), allowLinear, out);
    const double g = gain.load (std::memory_order_relaxed);
    left += out[0] * g;
    right += out[1] * g;
}

bool SFLoader::processBlock (double* left, double* right, double* positions, int zoneIndex, double increment,
                             float startParameter, bool allowLinear, int n, bool mayLeaveRight) noexcept
{
    const auto* inst = instrument();
    if (inst == nullptr || inst->zones.empty() || positions == nullptr)
    {
        std::fill (left, left + n, 0.0);
        if (mayLeaveRight)
            return true;
        std::fill (right, right + n, 0.0);
        return false;
    }

    const auto& zone = inst->zone (zoneIndex);
    const bool loop = inst->loopEnabled;
    const int mode = interpolation.load (std::memory_order_relaxed);
    const double g = gain.load (std::memory_order_relaxed);

    // A mono zone's channels are copies of one sample: at equal positions they stay equal for
    // the whole run (see sampleAt), and the right side is the left one.
    if (! zone.stereo && positions[0] == positions[1])
    {
        monoBlock (zone, loop, positions, increment, startParameter, mode, allowLinear, g, left, n);
        if (mayLeaveRight)
            return true;
        std::copy (left, left + n, right);
        return false;
    }

    int i = 0;
    // Linear reading, the default, as long as both points of every read lie inside the channel and
    // before its loop end: there every index check of sampleAt passes. The same arithmetic; the
    // samples after the first that is not so go through sampleAt.
    if (mode == 1 && allowLinear && ! (positions[0] == 0.0 && positions[1] == 0.0))
    {
        const LinearView c0 (zone.channel[0], loop), c1 (zone.channel[1], loop);
        double p0 = positions[0], p1 = positions[1];
        for (; i < n && c0.inside (p0) && c1.inside (p1); ++i)
        {
            left[i] = 0.0 + c0.read (p0) * g;
            right[i] = 0.0 + c1.read (p1) * g;
            p0 = c0.advance (p0, increment);
            p1 = c1.advance (p1, increment);
        }
        positions[0] = p0;
        positions[1] = p1;
    }

    for (; i < n; ++i)
    {
        double out[2];
        sampleAt (zone, loop, positions, increment, startParameter, mode, allowLinear, out);
        // As process adds into a caller's 0.
        left[i] = 0.0 + out[0] * g;
        right[i] = 0.0 + out[1] * g;
    }
    return false;
}

void SFLoader::monoBlock (const Zone& zone, bool loop, double* positions, double increment, float startParameter,
                          int mode, bool allowLinear, double g, double* out, int n) noexcept
{
    const LinearView c (zone.channel[0], loop);
    const bool linear = mode == 1 && allowLinear;
    // Steps of at least this size let a whole stretch be counted ahead (below).
    const bool counted = increment >= 1.0e-6 && increment < 1.0e9;
    double p = positions[0];
    int i = 0;
    while (i < n)
    {
        // A start position (0) takes the start parameter in sampleAt.
        if (! (linear && p > 0.0 && c.inside (p)))
        {
            double o[2];
            sampleAt (zone, loop, positions, increment, startParameter, mode, allowLinear, o);
            out[i++] = 0.0 + o[0] * g;
            p = positions[0];
            continue;
        }

        // The reads at p, p + increment, ... stay inside while the position stays below the last
        // start, and no step before it reaches the loop end: that many samples need no check.
        // Two steps of margin cover the rounding of the summed steps (far below one step here).
        int m = 0;
        if (counted)
        {
            const double room = (c.last - p) / increment;
            m = room >= (double) (n - i) + 2.0 ? n - i : (int) room - 2;
        }
        if (m > 0)
        {
            // The positions first, each the previous plus the step; then the reads, several at a
            // time.
            while (m > 0)
            {
                constexpr int kStretch = 64;
                const int len = std::min (m, kStretch);
                double pos[kStretch];
#pragma GCC unroll 4
                for (int k = 0; k < len; ++k)
                {
                    pos[k] = p;
                    p = p + increment;
                }
                chosenReadLinear (c.points, pos, g, out + i, len);
                i += len;
                m -= len;
            }
        }
        else
        {
            out[i++] = 0.0 + c.read (p) * g;
            p = c.advance (p, increment);
        }
        positions[0] = positions[1] = p;
    }
}

void SFLoader::sampleAt (const Zone& zone, bool loopEnabled, double* positions, double increment, float startParameter,
                         int mode, bool allowLinear, double* out) noexcept
{
    if (positions[0] == 0.0 && positions[1] == 0.0)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& c = zone.channel[ch];
            positions[ch] += c.length * (double) startParameter;
            if (positions[ch] >= c.loopEnd)
                positions[ch] = positions[ch] - c.loopEnd + c.loopStart;
        }
    }

    // A mono zone's two channels are copies of one sample: at equal positions they give the
    // same value and take the same step, so the right one is the left one.
    const int channels = (! zone.stereo && positions[0] == positions[1]) ? 1 : 2;
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto& c = zone.channel[ch];
        const double pos = positions[ch];

        auto at = [loopEnabled, &c] (juce::int64 index) -> float
        {
            if (loopEnabled && index >= c.loopEnd)
                index -= (c.loopEnd - c.loopStart);
            return (index >= 0 && index < c.length) ? c.points[(size_t) index] : 0.0f;
        };

        if (! std::isfinite (pos))
        {
            out[ch] = 0.0;
        }
        else if (mode == 1 && allowLinear)
        {
            const auto i = floorIndex (pos);
            const double t = pos - (double) i;
            const float a = at (i), b = at (i + 1);
            out[ch] = a + (b - a) * t;
        }
        else if (mode == 0)
        {
            out[ch] = at (floorIndex (pos));
        }
        else
        {
            out[ch] = cubicRead (zone, loopEnabled, ch, pos);
        }

        positions[ch] = pos + increment;
        if (loopEnabled && positions[ch] >= c.loopEnd)
            positions[ch] -= (c.loopEnd - c.loopStart);
    }

    if (channels == 1)
    {
        out[1] = out[0];
        positions[1] = positions[0];
    }
}
