// quenrith-bench: renders the benchmark sounds offline and prints JSON figures (CPU time spent
// inside processBlock, construction, memory, preset loading, note-start peaks, effect chain).
#include "tools/bench/BenchClock.h"
#include "tools/bench/BenchScenes.h"
#include "tools/bench/OwnFolders.h"
#include "tools/sf2/SoundFontImport.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <new>

using namespace quenrith;

//==============================================================================
// Heap allocations of the thread that renders, counted while `countingAllocations` is set.
namespace
{
thread_local bool countingAllocations = false;
// Atomic because operator new runs on every thread; Driver::run reads it before and after one
// block and keeps the difference.
std::atomic<size_t> allocationCount { 0 };

// Counts one allocation when the calling thread is counting, then mallocs. A zero-byte request
// asks for one byte so that a usable non-null pointer comes back, and a failed malloc throws
// std::bad_alloc, as operator new must.
void* countedAlloc (std::size_t size)
{
    if (countingAllocations)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

// Every global new and new[] in the process goes through countedAlloc, and every matching delete
// form releases with std::free, so blocks from malloc are always freed by free. Allocations are
// counted only on a thread whose countingAllocations flag is set.
void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
constexpr double kRate = 44100.0;
// All renders run at 44.1 kHz in 512-sample blocks, so one block lasts 512 / 44100 ≈ 11.6 ms.
constexpr int kBlock = 512;

using bench::residentKb;
using bench::threadCpuSeconds;
using bench::wallSeconds;

// Takes the vector by value, so sorting leaves the caller's data in its order. Empty input gives
// 0, and an even count averages the middle pair: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 2.5.
double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Keeps every run's value in the JSON beside the median.
juce::var toVar (const std::vector<double>& v)
{
    juce::Array<juce::var> a;
    for (double x : v)
        a.add (x);
    return a;
}

// Drives one processor block by block, timing each processBlock call.
struct Driver
{
    // Rate and block size are set before prepareToPlay, and only after the configure step a scene
    // applies, so the processor is prepared with its final settings.
    explicit Driver (ZorvaneV2AudioProcessor& p) : processor (p), buffer (2, kBlock)
    {
        processor.setRateAndBufferSizeDetails (kRate, kBlock);
        processor.prepareToPlay (kRate, kBlock);
        processor.loadState = ZorvaneV2AudioProcessor::Idle;
    }

    struct Block
    {
        double cpu = 0.0, wall = 0.0;
        size_t allocations = 0;
    };

    // Each block starts from a cleared buffer. The events are copied into the member MidiBuffer,
    // because processBlock receives it by non-const reference and the caller's buffer stays
    // untouched.
    Block run (const juce::MidiBuffer& events)
    {
        buffer.clear();
        midi = events;
        Block b;
        const size_t a0 = allocationCount.load();
        // The counting window and both clocks bracket processBlock alone, so buffer clearing and
        // MIDI copying are not measured.
        countingAllocations = true;
        const double c0 = threadCpuSeconds(), w0 = wallSeconds();
        processor.processBlock (buffer, midi);
        b.wall = wallSeconds() - w0;
        b.cpu = threadCpuSeconds() - c0;
        countingAllocations = false;
        // Allocations made during this block by this thread only.
        b.allocations = allocationCount.load() - a0;
        return b;
    }

    ZorvaneV2AudioProcessor& processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

// Totals over one render: CPU and wall seconds inside processBlock, allocations after block 0,
// voices active in block 1, and the peak sample magnitude of channel 0.
struct SceneRun
{
    double cpuSeconds = 0.0, wallSeconds = 0.0;
    size_t steadyAllocations = 0;
    int activeVoices = 0;
    float peak = 0.0f;
};

// Counts the synth's voices that report themselves active.
int countActive (ZorvaneV2AudioProcessor& p)
{
    int n = 0;
    for (int i = 0; i < p.synth.getNumVoices(); ++i)
        n += p.synth.getVoice (i)->isVoiceActive() ? 1 : 0;
    return n;
}

// `notes` notes held for `seconds`: CPU and wall time inside processBlock, allocations after
// the note-start block.
template <typename Configure>
SceneRun runScene (Configure&& configure, int voices, int notes, double seconds)
{
    // A fresh processor per render, so no state carries over from an earlier run.
    auto p = std::make_unique<ZorvaneV2AudioProcessor>();
    configure (*p, voices);
    Driver d (*p);
    bench::seedVoices (*p, 1);

    SceneRun r;
    // Whole blocks only: 10 s gives 441000 / 512 = 861.3, rounded up to 862 blocks.
    const int blocks = (int) std::ceil (seconds * kRate / kBlock);
    for (int b = 0; b < blocks; ++b)
    {
        // Notes start only in block 0; every later block gets an empty MidiBuffer, so the notes
        // stay held until the end.
        const auto t = d.run (b == 0 ? bench::spreadNotes (notes) : juce::MidiBuffer());
        r.cpuSeconds += t.cpu;
        r.wallSeconds += t.wall;
        // Block 0, where the notes start, is left out of the steady-state allocation count.
        if (b > 0)
            r.steadyAllocations += t.allocations;
        // Active voices are read after block 1, once the notes started in block 0 have sounded for
        // a full block.
        if (b == 1)
            r.activeVoices = countActive (*p);
        // Only channel 0 is measured, and the peak is kept across all blocks.
        r.peak = juce::jmax (r.peak, d.buffer.getMagnitude (0, kBlock));
    }
    return r;
}

// Another synthesizer playing the same notes, hosted by quenrith-bench-peers (LV2).
struct Peer
{
    juce::String name;          // as printed
    juce::StringArray arguments; // for quenrith-bench-peers, besides notes and seconds
};

// One render of `peer`: its realtime factor, or 0 with `error` set.
double runPeer (const Peer& peer, int notes, double seconds, juce::String& error)
{
    // The LV2 host is expected in the same folder as this executable.
    const auto host = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("quenrith-bench-peers");
    if (! host.existsAsFile())
    {
        error = "quenrith-bench-peers is not built beside quenrith-bench";
        return 0.0;
    }
    juce::StringArray args { host.getFullPathName(), "--notes", juce::String (notes), "--seconds", juce::String (seconds),
                             "--block", juce::String (kBlock), "--rate", juce::String (kRate) };
    args.addArray (peer.arguments);

    juce::ChildProcess child;
    if (! child.start (args, juce::ChildProcess::wantStdOut))
    {
        error = "cannot start " + host.getFullPathName();
        return 0.0;
    }
    const auto out = child.readAllProcessOutput();
    // readAllProcessOutput reads until the child closes its output; then the child gets up to 60 s
    // to exit.
    child.waitForProcessToFinish (60000);
    // Plug-ins print on stdout too: the figures are the last line that is a JSON object.
    auto lines = juce::StringArray::fromLines (out);
    // Scans from the last line backwards. The first line starting with '{' whose realtimeFactor is
    // positive wins; lines that parse without that figure are skipped.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trimStart().startsWithChar ('{'))
        {
            const auto v = juce::JSON::parse (lines[i]);
            const double factor = v.getProperty ("realtimeFactor", 0.0);
            if (factor > 0.0)
                return factor;
        }
    // Reached when no line gave a positive factor, whether or not the child exited cleanly.
    error = peer.name + " did not render (exit " + juce::String ((int) child.getExitCode()) + "; is its Debian package installed?)";
    return 0.0;
}

// `runs` renders of a sound; with a peer, each render is followed by one of the peer playing the
// same notes, so that both see the same load, and the ratio of the medians is printed beside them.
template <typename Configure>
juce::var scene (const char* name, Configure&& configure, int voices, int notes, double seconds, int runs,
                 const Peer* peer = nullptr)
{
    std::vector<double> factors, nsPerVoiceSample, wallFactors, peerFactors;
    SceneRun last;
    size_t allocations = 0;
    juce::String peerError;
    for (int i = 0; i < runs; ++i)
    {
        last = runScene (configure, voices, notes, seconds);
        // The audio actually rendered, in whole blocks: 862 * 512 / 44100 ≈ 10.008 s for a 10 s
        // request.
        const double rendered = std::ceil (seconds * kRate / kBlock) * kBlock / kRate;
        // Seconds of audio per CPU second: 10.008 s rendered in 0.5 s of CPU is about 20x real
        // time.
        factors.push_back (rendered / last.cpuSeconds);
        wallFactors.push_back (rendered / last.wallSeconds);
        // CPU time spread over every note and sample: 0.5 s over 32 notes × 441344 samples is
        // about 35.4 ns.
        nsPerVoiceSample.push_back (last.cpuSeconds * 1.0e9 / ((double) notes * rendered * kRate));
        // The worst run's steady-state allocations are reported, not the median.
        allocations = juce::jmax (allocations, last.steadyAllocations);
        // After the first peer failure, no further peer renders are tried, and that first error is
        // the one reported.
        if (peer != nullptr && peerError.isEmpty())
        {
            const double f = runPeer (*peer, notes, seconds, peerError);
            if (f > 0.0)
                peerFactors.push_back (f);
        }
    }
    auto* o = new juce::DynamicObject();
    o->setProperty ("scene", name);
    o->setProperty ("notes", notes);
    o->setProperty ("voicesActive", last.activeVoices);
    o->setProperty ("realtimeFactor", median (factors));
    o->setProperty ("realtimeFactorRuns", toVar (factors));
    o->setProperty ("wallRealtimeFactor", median (wallFactors));
    o->setProperty ("nsPerVoiceSample", median (nsPerVoiceSample));
    o->setProperty ("steadyStateAllocations", (int) allocations);
    // Voices and peak come from the last run only; the speed figures are medians over all runs.
    o->setProperty ("peak", last.peak);
    std::fprintf (stderr, "%s, %d notes: %.1fx real time (CPU), %.1f ns per voice-sample\n", name, notes,
                  median (factors), median (nsPerVoiceSample));

    if (peer != nullptr)
    {
        auto* p = new juce::DynamicObject();
        p->setProperty ("name", peer->name);
        if (peerError.isNotEmpty())
        {
            p->setProperty ("error", peerError);
            std::fprintf (stderr, "  peer %s: %s\n", peer->name.toRawUTF8(), peerError.toRawUTF8());
        }
        else
        {
            // Above 1 when the processor renders faster than the peer on the same notes.
            // peerFactors is never empty here, because runPeer sets the error whenever it returns
            // 0.
            const double ratio = median (factors) / median (peerFactors);
            p->setProperty ("realtimeFactor", median (peerFactors));
            p->setProperty ("realtimeFactorRuns", toVar (peerFactors));
            p->setProperty ("ratio", ratio);
            std::fprintf (stderr, "  peer %s: %.1fx real time (CPU); ratio %.2f\n", peer->name.toRawUTF8(),
                          median (peerFactors), ratio);
        }
        o->setProperty ("peer", p);
    }
    return o;
}

// Peak processBlock time when 32 notes start in one block of W3, as a fraction of the block.
juce::var noteStartPeak (int runs)
{
    std::vector<double> cpuFractions, wallFractions;
    // 512 / 44100 ≈ 11.61 ms; a block that needs 3.5 ms of CPU gives a fraction of about 0.30.
    const double blockSeconds = kBlock / kRate;
    for (int i = 0; i < runs; ++i)
    {
        auto p = std::make_unique<ZorvaneV2AudioProcessor>();
        bench::configureHeavy (*p, 64);
        Driver d (*p);
        bench::seedVoices (*p, 1);
        // Four silent blocks come first, so the measured block is not the first one after
        // prepareToPlay.
        for (int b = 0; b < 4; ++b)
            d.run ({});
        const auto t = d.run (bench::spreadNotes (32));
        cpuFractions.push_back (t.cpu / blockSeconds);
        wallFractions.push_back (t.wall / blockSeconds);
    }
    auto* o = new juce::DynamicObject();
    o->setProperty ("notes", 32);
    o->setProperty ("cpuFractionOfBlock", median (cpuFractions));
    o->setProperty ("wallFractionOfBlock", median (wallFractions));
    o->setProperty ("cpuFractionRuns", toVar (cpuFractions));
    std::fprintf (stderr, "W3 32-note start block: %.1f %% of the block (CPU)\n", 100.0 * median (cpuFractions));
    return o;
}

// The six effects, on, driven with a full-scale saw: CPU per sample of the whole chain.
juce::var effectChain (double seconds, int runs)
{
    std::vector<double> ns;
    for (int i = 0; i < runs; ++i)
    {
        auto p = std::make_unique<ZorvaneV2AudioProcessor>();
        // Eight voices but no notes: only the effects are exercised, called directly rather than
        // through processBlock.
        bench::configureHeavy (*p, 8);
        Driver d (*p);
        d.run ({}); // takes the block's parameter snapshot

        const int n = (int) (seconds * kRate);
        double phase = 0.0, sink = 0.0;
        const double c0 = threadCpuSeconds();
        for (int s = 0; s < n; ++s)
        {
            // A 110 Hz sawtooth: the phase advances by 110 / 44100 per sample and wraps into [0,
            // 1).
            phase += 110.0 / kRate;
            phase -= std::floor (phase);
            // Left is the rising saw from -1 to 1; right is the same saw inverted.
            double l = 2.0 * phase - 1.0, r = 1.0 - 2.0 * phase;
            // effectOrder is read on every sample, and each effect transforms l and r in place in
            // that order.
            for (int id : p->effectOrder.load())
                p->processEffect (id, l, r);
            // Summing the output gives the loop a result that is used, and lets the run report a
            // NaN or infinity the chain produced.
            sink += l + r;
        }
        ns.push_back ((threadCpuSeconds() - c0) * 1.0e9 / n);
        if (! std::isfinite (sink))
            std::fprintf (stderr, "effect chain produced non-finite output\n");
    }
    auto* o = new juce::DynamicObject();
    o->setProperty ("nsPerSample", median (ns));
    // For example, 100 ns per sample × 44100 gives 0.0044 of one sample period.
    o->setProperty ("fractionOfSamplePeriod", median (ns) * 1.0e-9 * kRate);
    std::fprintf (stderr, "effect chain: %.1f ns per stereo sample\n", median (ns));
    return o;
}

// A preset whose four oscillators play custom wavetables, saved and loaded back.
juce::var presetLoad (int runs)
{
    ZorvaneV2AudioProcessor source;
    for (int osc = 0; osc < 4; ++osc)
    {
        juce::Array<float> wave;
        for (int i = 0; i < ZorvaneV2AudioProcessor::kWaveSlotLength; ++i)
        {
            const double t = (double) i / ZorvaneV2AudioProcessor::kWaveSlotLength;
            // The fundamental plus harmonic osc + 2 at amplitude 1 / (osc + 2), halved. Oscillator
            // 0 adds the second harmonic at 0.5, so every sample stays within ±0.75.
            wave.add ((float) (std::sin (2.0 * M_PI * t) + std::sin (2.0 * M_PI * (osc + 2) * t) / (osc + 2)) * 0.5f);
        }
        source.setWaveSamples (ZorvaneV2AudioProcessor::kFirstWaveSlot + osc, wave);
        bench::setWave (source, osc, "custom wavetable");
        bench::setReal (source, oscParam (osc, kOscActive), 1.0f);
    }
    auto block = source.putMemoryPreset();
    // The block goes through scramblePresetBlock once, in place, before any timed load, so every
    // load reads the same bytes.
    ZorvaneV2AudioProcessor::scramblePresetBlock (block.getData(), block.getSize());

    ZorvaneV2AudioProcessor target;
    // One target processor takes every load in turn; each timing is wall time and covers
    // memPresetLoad alone.
    target.loadState = ZorvaneV2AudioProcessor::Idle;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
    {
        const double w0 = wallSeconds();
        target.memPresetLoad (block);
        ms.push_back ((wallSeconds() - w0) * 1000.0);
    }
    auto* o = new juce::DynamicObject();
    o->setProperty ("ms", median (ms));
    o->setProperty ("msRuns", toVar (ms));
    // Records the fourth oscillator's wave name after the last load, so the JSON shows what the
    // load left in place.
    o->setProperty ("customWaves", target.oscWaveNames[3]);
    std::fprintf (stderr, "preset load: %.2f ms\n", median (ms));
    return o;
}

// The figures that have targets, one line each, with the peers' figures and ratios where measured.
void printSummary (const juce::var& root)
{
    // For an array, returns the element at that index, or void when out of range. A single value
    // counts as index 0 only. A W2 entry stored as a "skipped" string is not an object, so line()
    // prints nothing for it.
    auto sceneAt = [&root] (const char* key, int index) -> juce::var
    {
        const auto v = root.getProperty (key, {});
        return v.isArray() ? (index < v.size() ? v[index] : juce::var()) : (index == 0 ? v : juce::var());
    };
    // A peer object with an error has no ratio, so its row shows "-" for both peer and ratio.
    auto line = [] (const char* figure, const juce::var& sceneVar, const char* target)
    {
        if (! sceneVar.isObject())
            return;
        const double own = sceneVar.getProperty ("realtimeFactor", 0.0);
        const auto peer = sceneVar.getProperty ("peer", {});
        juce::String peerText = "-", ratioText = "-";
        if (peer.isObject() && peer.hasProperty ("ratio"))
        {
            peerText = peer.getProperty ("name", "").toString() + " " + juce::String ((double) peer.getProperty ("realtimeFactor", 0.0), 1) + "x";
            ratioText = juce::String ((double) peer.getProperty ("ratio", 0.0), 2);
        }
        std::fprintf (stderr, "| %-36s | %7.1fx | %-24s | %5s | %-16s |\n", figure, own, peerText.toRawUTF8(),
                      ratioText.toRawUTF8(), target);
    };

    std::fprintf (stderr, "\n| %-36s | %8s | %-24s | %5s | %-16s |\n", "Figure", "Quenrith", "Peer", "Ratio", "Target");
    // Index 1 of W1 and of W3 is the larger voice count, since each scene list is built smallest
    // first.
    line ("W1 classic, 32 voices", sceneAt ("W1", 1), "ratio >= 2.3");
    line ("W2 SoundFont piano, 32 voices", sceneAt ("W2", 0), "ratio >= 1.0");
    line ("W3 heavy, 64 voices", sceneAt ("W3", 1), ">= 1.0x");
    line ("W3 heavy, 8 voices", sceneAt ("W3", 0), ">= 8x");
    const auto peak = root.getProperty ("W3NoteStartPeak", {});
    if (peak.isObject())
        std::fprintf (stderr, "| %-36s | %7.1f%% | %-24s | %5s | %-16s |\n", "Worst block, 32 W3 notes starting",
                      100.0 * (double) peak.getProperty ("cpuFractionOfBlock", 0.0), "-", "-", "< 30 % of block");
}

// The General MIDI piano (bank 0, program 0) as quenrith-sf2 extracts it.
juce::File makeSoundFontInstrument (const juce::File& sf2, juce::String& error)
{
    // A fixed name in the temp folder, overwritten by every bench run.
    auto out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quenrith-bench-piano.zi2");
    const auto r = sf2::extractToFile (sf2, 0, 0, out);
    if (! r.ok)
    {
        error = r.error;
        return {};
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    int runs = 3;
    double seconds = 10.0;
    juce::String only;
    juce::File sf2 ("/usr/share/sounds/sf2/TimGM6mb.sf2");
    bool peers = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        const bool hasValue = i + 1 < argc;
        // Values are clamped: a non-numeric --runs reads as 0 and becomes 1, and --seconds is at
        // least 0.1.
        if (a == "--runs" && hasValue) runs = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else if (a == "--seconds" && hasValue) seconds = juce::jmax (0.1, juce::String (argv[++i]).getDoubleValue());
        else if (a == "--only" && hasValue) only = argv[++i];
        else if (a == "--sf2" && hasValue) sf2 = juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]));
        else if (a == "--peers") peers = true;
        else
        {
            // Any unknown argument, or an option that needs a value but comes last, ends the
            // program with status 2.
            std::fprintf (stderr, "usage: quenrith-bench [--runs N] [--seconds S] [--only W1,W2,W3,startup,preset,peak,chain] [--sf2 FILE] [--peers]\n");
            return 2;
        }
    }
    // An empty --only selects everything; otherwise a key must match one comma-separated token
    // exactly, as in "--only W1,peak".
    auto wanted = [&only] (const char* key) { return only.isEmpty() || juce::StringArray::fromTokens (only, ",", "").contains (key); };

    bench::useOwnFolders ("quenrith-bench-app", peers);

    juce::ScopedJuceInitialiser_GUI juce;
    // The root var shares ownership of the result object; every nested DynamicObject is owned by
    // the var it is stored in.
    auto* result = new juce::DynamicObject();
    juce::var root (result);
    result->setProperty ("sampleRate", kRate);
    result->setProperty ("blockSize", kBlock);
    result->setProperty ("seconds", seconds);
    result->setProperty ("runs", runs);

    if (wanted ("startup"))
    {
        // Memory first, before anything else has built the shared tables.
        const long before = residentKb();
        const double w0 = wallSeconds();
        auto first = std::make_unique<ZorvaneV2AudioProcessor>();
        const double firstMs = (wallSeconds() - w0) * 1000.0;
        // The resident-set change across the first construction, converted from kB to MB below.
        const long after = residentKb();

        std::vector<double> ms;
        // Ten more constructions while the first processor stays alive; each one is destroyed at
        // the end of its iteration.
        for (int i = 0; i < 10; ++i)
        {
            const double t0 = wallSeconds();
            auto p = std::make_unique<ZorvaneV2AudioProcessor>();
            ms.push_back ((wallSeconds() - t0) * 1000.0);
        }
        auto* o = new juce::DynamicObject();
        o->setProperty ("firstConstructionMs", firstMs);
        o->setProperty ("constructionMs", median (ms));
        o->setProperty ("residentMbAboveEmpty", (double) (after - before) / 1024.0);
        result->setProperty ("startup", o);
        std::fprintf (stderr, "construction: %.1f ms (first %.1f ms), resident +%.1f MB\n", median (ms), firstMs,
                      (after - before) / 1024.0);
    }

    if (wanted ("W1"))
    {
        juce::Array<juce::var> w1;
        // synthv1's default patch, 32 voices.
        const Peer synthv1 { "synthv1", { "--uri", "http://synthv1.sourceforge.net/lv2" } };
        // Each scene plays as many notes as it has voices; the peer plays only the 32-voice
        // render, and only with --peers.
        for (int voices : { 8, 32 })
            w1.add (scene ("W1 classic", bench::configureClassic, voices, voices, seconds, runs,
                           peers && voices == 32 ? &synthv1 : nullptr));
        result->setProperty ("W1", w1);
    }

    if (wanted ("W2"))
    {
        juce::String error;
        const auto zi2 = makeSoundFontInstrument (sf2, error);
        // An empty File means the extraction failed, and error says why.
        if (zi2 == juce::File())
        {
            result->setProperty ("W2", "skipped: " + error);
            std::fprintf (stderr, "W2 skipped: %s\n", error.toRawUTF8());
        }
        else
        {
            auto configure = [&zi2] (ZorvaneV2AudioProcessor& p, int voices) { bench::configureSample (p, voices, zi2); };
            // Calf Fluidsynth on the whole SoundFont (bank 0, program 0 is the same piano), without its
            // reverb and chorus: W2 runs no effects either.
            const Peer fluidsynth { "Calf Fluidsynth",
                                    { "--uri", "http://calf.sourceforge.net/plugins/Fluidsynth", "--state", "urn:calf:soundfont",
                                      sf2.getFullPathName(), "--set", "Reverb=0", "--set", "Chorus=0" } };
            result->setProperty ("W2", scene ("W2 SoundFont", configure, 32, 32, seconds, runs, peers ? &fluidsynth : nullptr));
        }
    }

    if (wanted ("W3"))
    {
        juce::Array<juce::var> w3;
        for (int voices : { 8, 64 })
            w3.add (scene ("W3 heavy", bench::configureHeavy, voices, voices, seconds, runs));
        result->setProperty ("W3", w3);
    }

    if (wanted ("peak"))
        result->setProperty ("W3NoteStartPeak", noteStartPeak (juce::jmax (5, runs)));

    if (wanted ("chain"))
        result->setProperty ("effectChain", effectChain (seconds, runs));

    // Always ten loads, independent of --runs.
    if (wanted ("preset"))
        result->setProperty ("presetLoad", presetLoad (10));

    // The summary table and progress lines go to stderr, so the JSON line on stdout can be piped
    // on its own.
    printSummary (root);
    std::printf ("%s\n", juce::JSON::toString (root).toRawUTF8());
    return 0;
}
