#pragma once

#include "engine/SF2Writer.h"
#include "tools/bench/NoteSpread.h"
#include "processor/PluginProcessor.h"
#include "processor/ZorVoice.h"

#include <cmath>

// The sounds the benchmark and the golden-render tests play. Kept in one place so that the
// figures in the README and the outputs the tests pin down come from the same settings.
namespace quenrith::bench
{
inline void setReal (ZorvaneV2AudioProcessor& p, int index, float value)
{
    p.setParameter (index, p.getParam (index)->convertTo0to1 (value));
}

inline void setVoices (ZorvaneV2AudioProcessor& p, int count)
{
    setReal (p, Param::VCECNT, (float) count);
    p.setPolyMode (false, count);
}

// Every voice's unison phases start from a fixed generator, so renders repeat exactly.
inline void seedVoices (ZorvaneV2AudioProcessor& p, juce::int64 seed)
{
    for (int i = 0; i < p.synth.getNumVoices(); ++i)
        if (auto* v = dynamic_cast<ZorVoice*> (p.synth.getVoice (i)))
            v->setRandomSeed (seed + i);
}

inline void setWave (ZorvaneV2AudioProcessor& p, int osc, const juce::String& name)
{
    p.oscWaveNames[(size_t) osc] = name;
    p.applyOscillatorSource (osc);
}

// W1: two saw oscillators, the second 0.1 semitone up, 2 kHz low-pass (type 3) at resonance 3.
inline void configureClassic (ZorvaneV2AudioProcessor& p, int voices)
{
    setVoices (p, voices);
    for (int osc = 0; osc < 2; ++osc)
    {
        setWave (p, osc, "saw");
        setReal (p, oscParam (osc, kOscActive), 1.0f);
    }
    setReal (p, oscParam (1, kOscFine), 0.1f);
    setReal (p, Param::FILTYP, 3.0f);
    setReal (p, Param::FILCUT, 2000.0f);
    setReal (p, Param::FILRES, 3.0f);
}

// W3: four oscillators with 14-voice unison, FM on two, driven filter, all eight matrix slots in
// use and all six effects on.
inline void configureHeavy (ZorvaneV2AudioProcessor& p, int voices)
{
    setVoices (p, voices);
    const char* waves[4] = { "saw", "square", "saw", "triangle" };
    for (int osc = 0; osc < 4; ++osc)
    {
        setWave (p, osc, waves[osc]);
        setReal (p, oscParam (osc, kOscActive), 1.0f);
        setReal (p, oscParam (osc, kUniVoices), 12.0f);
        setReal (p, oscParam (osc, kUniMode), 2.0f);
        setReal (p, oscParam (osc, kOscDet), 0.3f);
        setReal (p, oscParam (osc, kUniWidth), 0.5f);
        setReal (p, oscParam (osc, kOscVol), 0.5f);
    }
    for (int osc : { 1, 3 })
    {
        setReal (p, oscParam (osc, kOscFm), 0.4f);
        setReal (p, oscParam (osc, kOscFmRate), 0.3f);
    }
    setReal (p, oscParam (2, kOscLowEq), 0.1f);
    setReal (p, oscParam (3, kOscHiEq), 0.8f);
    setReal (p, Param::FILTYP, 3.0f);
    setReal (p, Param::FILCUT, 3000.0f);
    setReal (p, Param::FILRES, 2.0f);
    setReal (p, Param::FILOD, 1.8f);

    // Sources for the matrix: both LFOs, the filter envelope and the four modulation envelopes.
    setReal (p, Param::LFO1VOL, 0.7f);
    setReal (p, Param::LFO2VOL, 0.5f);
    setReal (p, Param::FADSRAmt, 0.3f);
    setReal (p, Param::FADSRDecay, 800.0f);
    setReal (p, Param::FADSRSustain, 0.4f);
    for (int m = 0; m < 4; ++m)
    {
        setReal (p, modEnvParam (m, 0), 0.8f);
        setReal (p, modEnvParam (m, 1), 50.0f + 100.0f * m);
        setReal (p, modEnvParam (m, 3), 0.5f);
    }

    // {source, destination, amount}: source numbers are the matrix's (LFO 1 = 1 ... mod env 4 = 12).
    struct Route { int source, destination; float amount; };
    const Route routes[ModulationMatrix::kNumSlots] = {
        { ModulationMatrix::kLfo1, 140, 0.3f },     // cutoff
        { ModulationMatrix::kLfo2, 61, 0.5f },      // oscillator 1 pan
        { ModulationMatrix::kModEnv1, 120, 0.2f },  // oscillator 1 detune
        { ModulationMatrix::kModEnv2, 82, 0.3f },   // oscillator 2 FM amount
        { ModulationMatrix::kFilterEnv, 141, 0.2f },// resonance
        { ModulationMatrix::kLfo1, 25, 0.05f },     // oscillator 2 fine
        { ModulationMatrix::kModEnv3, 104, 0.2f },  // oscillator 3 low shelf
        { ModulationMatrix::kModEnv4, 41, -0.3f },  // oscillator 1 level
    };
    for (int j = 0; j < ModulationMatrix::kNumSlots; ++j)
    {
        setReal (p, modSourceParam (j), (float) (routes[j].source + 1));
        setReal (p, modDestParam (j), (float) routes[j].destination);
        setReal (p, modRangeParam (j), routes[j].amount);
    }

    // All six effects, each audible.
    setReal (p, Param::DISTDRIVE, 0.4f);
    setReal (p, Param::DISTMIX, 0.3f);
    setReal (p, Param::DISTAMT, 0.5f);
    setReal (p, Param::CHORUSMIX, 40.0f);
    setReal (p, Param::PHASERMIX, 0.4f);
    setReal (p, Param::EQLGAIN, 3.0f);
    setReal (p, Param::EQHGAIN, -4.0f);
    setReal (p, Param::DELAYMIX, 25.0f);
    setReal (p, Param::DELAYTIME, 300.0f);
    setReal (p, Param::REVERBMIX, 30.0f);
    for (int e = 0; e < 6; ++e)
        setReal (p, fxActiveParam (e), 1.0f);
}

// A small looped two-zone instrument written with the project's SoundFont writer: a decaying
// 3-partial tone rooted at 48 (keys 0..59) and a brighter one rooted at 72 (60..127).
inline SF2Writer testInstrument()
{
    SF2Writer w;
    w.instrumentName = "BenchTone";
    const int roots[2] = { 48, 72 };
    for (int z = 0; z < 2; ++z)
    {
        SF2Writer::Sample s;
        s.sampleRate = 44100;
        s.rootKey = roots[z];
        const double f = 440.0 * std::pow (2.0, (roots[z] - 69) / 12.0);
        const int length = 8820;
        s.points.resize ((size_t) length);
        for (int i = 0; i < length; ++i)
        {
            const double t = i / 44100.0;
            const double v = std::sin (2.0 * M_PI * f * t) + 0.4 * std::sin (4.0 * M_PI * f * t)
                             + (z == 1 ? 0.25 * std::sin (6.0 * M_PI * f * t) : 0.0);
            s.points[(size_t) i] = (int16_t) std::lround (12000.0 * v * std::exp (-t * 2.0));
        }
        s.loopStart = 4410;
        s.loopEnd = length - 10;
        s.name = "tone" + juce::String (z);
        const int index = w.addSample (std::move (s));

        SF2Writer::Zone zone;
        zone.left = index;
        zone.lowKey = z == 0 ? 0 : 60;
        zone.highKey = z == 0 ? 59 : 127;
        w.zones.push_back (zone);
    }
    return w;
}

// W2: oscillator 1 plays the sample instrument in `zi2`; nothing else is on.
inline bool configureSample (ZorvaneV2AudioProcessor& p, int voices, const juce::File& zi2)
{
    setVoices (p, voices);
    auto& osc = p.oscillators[(size_t) ZorVoice::kFirstWaveOscillator];
    const bool ok = osc.loadSample (zi2.getFullPathName());
    osc.sampler.interpolation = p.romQuality.load();
    setReal (p, oscParam (0, kOscActive), 1.0f);
    return ok;
}
} // namespace quenrith::bench
