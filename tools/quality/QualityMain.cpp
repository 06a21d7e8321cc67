// quenrith-quality: what a listener hears of the basic sound, as figures: energy away from the
// harmonics (aliasing) per shape, note and sample rate, the click of a voice steal and of a mono
// retrigger, the cutoff's error and the pitch wheel's bend. With --peers the same events are
// played by other synthesizers' LV2 plug-ins through quenrith-bench-peers and measured the same way.
#include "engine/PitchTable.h"
#include "processor/WaveTable.h"
#include "tools/bench/OwnFolders.h"
#include "tools/quality/Events.h"
#include "tools/quality/Spectrum.h"
#include "tools/quality/ToneRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

using namespace quenrith;

namespace
{
using Setup = std::function<void (ZorvaneV2AudioProcessor&)>;

// One synthesizer under test: Quenrith itself (setup functions) or a peer (parameter settings).
struct Synth
{
    juce::String name;
    juce::String uri; // empty for Quenrith
    // Peer settings per sound ("saw", "square", "sine", "steal", "mono", "cutoff"), as --set NAME=VALUE;
    // a sound a peer cannot make is missing.
    std::map<juce::String, juce::StringArray> sounds;
};

// A render: the left channel, or nothing with `error` set.
std::optional<std::vector<float>> renderQuenrith (const Setup& setup, double rate, const juce::String& events, double seconds,
                                                  juce::String& error)
{
    ZorvaneV2AudioProcessor p;
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    OfflineRender render (p, rate, 512);
    setup (p);
    const int total = (int) std::ceil (seconds * rate);
    juce::MidiBuffer midi;
    if (! quality::parseEvents (events, rate, total, midi, error))
        return std::nullopt;
    const auto audio = render.render (midi, total).audio;
    const float* x = audio.getReadPointer (0);
    return std::vector<float> (x, x + total);
}

std::optional<std::vector<float>> renderPeer (const Synth& peer, const juce::StringArray& sets, double rate,
                                              const juce::String& events, double seconds, juce::String& error)
{
    const auto host = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("quenrith-bench-peers");
    if (! host.existsAsFile())
    {
        error = "quenrith-bench-peers is not built beside quenrith-quality";
        return std::nullopt;
    }
    const auto wav = juce::File::createTempFile (".wav");
    juce::StringArray args { host.getFullPathName(), "--uri", peer.uri, "--rate", juce::String (rate), "--seconds",
                             juce::String (seconds), "--play", events, "--wav", wav.getFullPathName() };
    for (const auto& s : sets)
        args.addArray ({ "--value", s });

    juce::ChildProcess child;
    if (! child.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        error = "cannot start " + host.getFullPathName();
        return std::nullopt;
    }
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0)
    {
        wav.deleteFile();
        error = peer.name + " did not render (is its Debian package installed?): " + output.trim().getLastCharacters (200);
        return std::nullopt;
    }
    juce::AudioBuffer<float> audio (1, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, false);
    reader.reset();
    wav.deleteFile();
    const float* x = audio.getReadPointer (0);
    return std::vector<float> (x, x + audio.getNumSamples());
}

// Renders `sound` on `synth`: Quenrith through `setup`, a peer through its settings for the sound.
std::optional<std::vector<float>> renderSound (const Synth& synth, const juce::String& sound, const Setup& setup, double rate,
                                               const juce::String& events, double seconds, juce::String& error)
{
    if (synth.uri.isEmpty())
        return renderQuenrith (setup, rate, events, seconds, error);
    const auto it = synth.sounds.find (sound);
    if (it == synth.sounds.end())
    {
        error = "no such sound";
        return std::nullopt;
    }
    return renderPeer (synth, it->second, rate, events, seconds, error);
}

int windowFor (double rate) { return rate > 60000.0 ? 32768 : 16384; }

juce::String number (double v, int decimals = 1) { return juce::String (v, decimals); }

juce::String noteOn (double at, int note) { return juce::String (at) + ":on:" + juce::String (note) + ":127"; }

//==============================================================================
// Energy away from the harmonics of one held note; nullopt where the synth cannot make the shape.
// The custom waves measured besides the basic shapes: a drawn one, and factory waves when the
// build's data directory is found beside the tools.
std::map<juce::String, juce::Array<double>> customWaves()
{
    std::map<juce::String, juce::Array<double>> waves { { "drawn wave", quality::drawnWave() } };
    const auto data = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getSiblingFile ("data");
    for (const char* path : { "waves/Additive/Bright Stack.zvw", "waves/Shaped/Sync Sweep.zvw" })
    {
        juce::FileInputStream in (data.getChildFile (path));
        if (in.openedOk())
            waves["\"" + juce::File (path).getFileNameWithoutExtension() + "\""] = readZvwWave (in);
    }
    return waves;
}

// A saw with a unison stack of six voices up to 400 cents either side, the stack's mix full:
// Quenrith's own (the peers' stacks are not alike enough to set up the same way).
const juce::String kUnisonSaw = "saw, unison of 6 (+-400 cents)";

std::optional<quality::ToneFigures> aliasing (const Synth& synth, const juce::String& shape, double rate, int note, juce::String& error)
{
    static const auto waves = customWaves();
    if (shape == kUnisonSaw)
    {
        if (synth.uri.isNotEmpty())
        {
            error = "no such sound";
            return std::nullopt;
        }
        const int n = windowFor (rate);
        const auto x = renderQuenrith (
            [&] (ZorvaneV2AudioProcessor& p)
            {
                quality::oneOscillator (p, "saw");
                quality::withUnison (p, 4, 2, 1.0f);
            },
            rate, noteOn (0.0, note), 0.2 + n / rate + 0.01, error);
        if (! x)
            return std::nullopt;
        return quality::measureTones (x->data() + (int) (0.2 * rate), n, rate, quality::unisonFundamentals (PitchTable::freq (note), 4, 2, 1.0));
    }
    if (const auto it = waves.find (shape); it != waves.end())
    {
        if (synth.uri.isNotEmpty())
        {
            error = "no such sound";
            return std::nullopt;
        }
        const int n = windowFor (rate);
        const auto x = renderQuenrith ([&] (ZorvaneV2AudioProcessor& p) { quality::oneWavetable (p, it->second); }, rate,
                                       noteOn (0.0, note), 0.2 + n / rate + 0.01, error);
        if (! x)
            return std::nullopt;
        return quality::measureTone (x->data() + (int) (0.2 * rate), n, rate, PitchTable::freq (note));
    }

    const int n = windowFor (rate);
    const double settle = 0.2;
    const auto x = renderSound (synth, shape, [&] (ZorvaneV2AudioProcessor& p) { quality::oneOscillator (p, shape); }, rate,
                                noteOn (0.0, note), settle + n / rate + 0.01, error);
    if (! x)
        return std::nullopt;
    const int from = (int) (settle * rate);
    return quality::measureTone (x->data() + from, n, rate, PitchTable::freq (note));
}

// Quenrith's sine with a 5 ms attack and a 300 ms release.
void softSine (ZorvaneV2AudioProcessor& p)
{
    quality::oneOscillator (p, "sine");
    quality::setReal (p, Param::ADSRAttack, 5.0f);
    quality::setReal (p, Param::ADSRRelease, 300.0f);
}

// The click around `at` seconds: high-passed peak from 2 ms before to 60 ms after, against the
// steady note's peak before it.
std::optional<double> click (const Synth& synth, const juce::String& sound, const Setup& setup, const juce::String& events, double at,
                             juce::String& error)
{
    const double rate = 44100.0;
    const auto x = renderSound (synth, sound, setup, rate, events, at + 0.3, error);
    if (! x)
        return std::nullopt;
    double reference = 0.0;
    for (int i = (int) ((at - 0.2) * rate); i < (int) ((at - 0.01) * rate); ++i)
        reference = std::max (reference, (double) std::abs ((*x)[(size_t) i]));
    return quality::clickDbc (x->data(), (int) x->size(), rate, (int) ((at - 0.002) * rate), (int) ((at + 0.06) * rate), reference);
}

// The frequency a self-oscillating filter settles at, set to `cutoff` Hz, in cents from it.
std::optional<double> cutoffError (const Synth& synth, int filterType, double cutoff, double rate, juce::String& error)
{
    // About 3 s, so that a tone of 100 Hz spans many bins: the noise's random start scatters the
    // interpolated peak less.
    const int n = windowFor (rate) * 8;
    const double settle = 0.5;
    const auto x = renderSound (
        synth, "cutoff",
        [&] (ZorvaneV2AudioProcessor& p)
        {
            // A faint noise sets the filter ringing; at full resonance it sustains its own tone.
            quality::oneOscillator (p, "noise");
            quality::setReal (p, oscParam (0, kOscVol), 0.05f);
            quality::setReal (p, Param::FILTYP, (float) filterType);
            quality::setReal (p, Param::FILCUT, (float) cutoff);
            quality::setReal (p, Param::FILRES, 10.0f);
        },
        rate, noteOn (0.0, 60), settle + n / rate + 0.01, error);
    if (! x)
        return std::nullopt;
    const double hz = quality::peakHz (x->data() + (int) (settle * rate), n, rate, 5.0, rate * 0.45);
    return 1200.0 * std::log2 (hz / cutoff);
}

// Semitones the pitch moves with the wheel fully up.
std::optional<double> wheelBend (const Synth& synth, juce::String& error)
{
    const double rate = 44100.0;
    const int n = 32768;
    const int note = 60;
    const double f0 = PitchTable::freq (note);
    const auto x = renderSound (synth, "sine", [] (ZorvaneV2AudioProcessor& p) { quality::oneOscillator (p, "sine"); }, rate,
                                noteOn (0.0, note) + ",1.0:bend:16383", 1.0 + 0.2 + n / rate + 0.01, error);
    if (! x)
        return std::nullopt;
    const double before = quality::peakHz (x->data() + (int) (0.2 * rate), n, rate, f0 / 1.5, f0 * 1.5);
    const double after = quality::peakHz (x->data() + (int) (1.2 * rate), n, rate, f0 / 1.5, f0 * 2.5);
    return 12.0 * std::log2 (after / before);
}

//==============================================================================
std::vector<double> parseList (const juce::String& text)
{
    std::vector<double> values;
    for (const auto& t : juce::StringArray::fromTokens (text, ",", ""))
        values.push_back (t.getDoubleValue());
    return values;
}

struct Row
{
    juce::String figure;
    std::vector<juce::String> cells;
};

void printTable (const std::vector<Synth>& synths, const std::vector<Row>& rows)
{
    juce::String header = "| Figure |", rule = "|---|";
    for (const auto& s : synths)
    {
        header << " " << s.name << " |";
        rule << "---|";
    }
    std::printf ("%s\n%s\n", header.toRawUTF8(), rule.toRawUTF8());
    for (const auto& r : rows)
    {
        juce::String line = "| " + r.figure + " |";
        for (const auto& c : r.cells)
            line << " " << c << " |";
        std::printf ("%s\n", line.toRawUTF8());
    }
}

// The peers, each set up as close as it allows to Quenrith's measured sound: one oscillator of
// the shape, the filter fully open, no effects, the same note and velocity.
std::vector<Synth> peerSynths()
{
    // Settings every sound of a peer starts from, then the oscillator shape per sound. Values are
    // read by the plug-in from their text (--value), in its own units and choice names.
    const auto with = [] (juce::StringArray common, std::initializer_list<const char*> extra)
    {
        for (auto* e : extra)
            common.add (e);
        return common;
    };

    // synthv1: its first layer only (the second's volume at 0), oscillator 1's first wave with its
    // band limiting on, filter, LFOs, effects and the output limiter off.
    // Its second wave is made the same as the first and not detuned, so that whatever of it the
    // balance leaves stays harmonic.
    const juce::StringArray synthv1Common { "DCO1 Balance=-1", "DCO1 Detune=0",    "DCO1 Wave Bandlimit 1=1", "DCO1 Wave Bandlimit 2=1",
                                            "DCF1 Enabled=0",  "LFO1 Enabled=0",   "LFO2 Enabled=0",          "DCA2 Volume=0",
                                            "OUT2 Volume=0",   "Dynamic Limiter=0", "DCA1 Attack=0",          "DCA1 Sustain=1" };
    Synth synthv1 { "synthv1", "http://synthv1.sourceforge.net/lv2", {} };
    synthv1.sounds["saw"] = with (synthv1Common, { "DCO1 Wave Shape 1=Saw", "DCO1 Wave Shape 2=Saw" });
    synthv1.sounds["square"] = with (synthv1Common, { "DCO1 Wave Shape 1=Pulse", "DCO1 Wave Width 1=1", "DCO1 Wave Shape 2=Pulse",
                                                      "DCO1 Width 2=1" });
    synthv1.sounds["sine"] = with (synthv1Common, { "DCO1 Wave Shape 1=Sine", "DCO1 Wave Shape 2=Sine", "DCA1 Attack=0.005",
                                                    "DCA1 Release=0.3" });
    synthv1.sounds["steal"] = with (synthv1.sounds["sine"], { "DEF1 Mono=Mono" });
    synthv1.sounds["mono"] = synthv1.sounds["steal"];

    // Calf Monosynth: oscillator 2 made the same as oscillator 1 (no transposition or detune), the
    // filter open with no envelope or velocity on it, no vibrato. It is monophonic: a steal is its
    // retrigger.
    const juce::StringArray calfCommon { "O1<>2 Mix=0",   "O1<>2 Detune=0",   "Osc2 Transpose=0", "Osc2 Unison=0", "Cutoff=16000",
                                         "Resonance=0.7", "Env->Cutoff=0",    "Vel->Filter=0",    "LFO1->Pitch=0", "LFO1->Filter=0",
                                         "Legato Mode=Retrig" };
    Synth calf { "Calf Monosynth", "http://calf.sourceforge.net/plugins/Monosynth", {} };
    calf.sounds["saw"] = with (calfCommon, { "Osc1 Wave=Sawtooth", "Osc2 Wave=Sawtooth" });
    calf.sounds["square"] = with (calfCommon, { "Osc1 Wave=Square", "Osc2 Wave=Square" });
    calf.sounds["sine"] = with (calfCommon, { "Osc1 Wave=Sine", "Osc2 Wave=Sine" });
    calf.sounds["steal"] = calf.sounds["sine"];
    calf.sounds["mono"] = calf.sounds["sine"];

    // mda JX10: oscillator 1 alone (its only shape is a saw), filter open without envelope,
    // resonance, LFO or velocity, no vibrato, glide off (polyphonic), no noise.
    Synth jx10 { "mda JX10", "http://drobilla.net/plugins/mda/JX10", {} };
    jx10.sounds["saw"] = { "OSC Mix=0", "VCF Freq=1", "VCF Reso=0", "VCF Env=0.5", "VCF LFO=0", "VCF Vel=0.5", "Vibrato=0.5",
                           "Glide=0", "Noise=0" };
    jx10.sounds["sine"] = jx10.sounds["saw"]; // the wheel's pitch is read from its fundamental
    return { synthv1, calf, jx10 };
}
} // namespace

int main (int argc, char** argv)
{
    bool peers = false;
    auto rates = parseList ("44100,48000,96000");
    auto notes = parseList ("60,72,84,96,103,108");
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        if (a == "--peers") peers = true;
        else if (a == "--rates" && i + 1 < argc) rates = parseList (argv[++i]);
        else if (a == "--notes" && i + 1 < argc) notes = parseList (argv[++i]);
        else
        {
            std::fprintf (stderr, "usage: quenrith-quality [--peers] [--rates 44100,48000,96000] [--notes 60,72,84,96,103,108]\n");
            return 2;
        }
    }
    if (rates.empty() || notes.empty())
    {
        std::fprintf (stderr, "quenrith-quality: no rates or notes to measure\n");
        return 2;
    }
    bench::useOwnFolders ("quenrith-quality-app", peers);

    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<Synth> synths { { "Quenrith", {}, {} } };
    if (peers)
        for (auto& s : peerSynths())
            synths.push_back (std::move (s));

    std::vector<Row> rows;
    juce::StringArray problems;
    const auto cell = [&] (const Synth& s, std::optional<double> v, const juce::String& error, const juce::String& suffix = {})
    {
        if (v)
            return number (*v) + suffix;
        if (error != "no such sound")
            problems.add (s.name + ": " + error);
        return juce::String ("-");
    };

    // Aliasing: the worst note of each shape at each rate, and where it was.
    std::printf ("Energy away from the harmonics (dB of the total), per note:\n\n");
    juce::StringArray shapes { "saw", "square", "triangle" };
    for (const auto& [name, wave] : customWaves())
        shapes.add (name);
    shapes.add (kUnisonSaw);
    for (const auto& shape : shapes)
        for (double rate : rates)
        {
            Row row { "Non-harmonic energy, " + shape + ", " + number (rate / 1000.0, 1) + " kHz, worst of MIDI "
                          + juce::String ((int) notes.front()) + "-" + juce::String ((int) notes.back()) + " (dB)", {} };
            for (const auto& s : synths)
            {
                std::optional<double> worst;
                int worstNote = 0;
                juce::String error;
                juce::String line = s.name + " " + shape + " " + number (rate / 1000.0, 1) + " kHz:";
                for (double note : notes)
                {
                    const auto f = aliasing (s, shape, rate, (int) note, error);
                    if (! f)
                        break;
                    line << " " << (int) note << ": " << number (f->nonHarmonicDb);
                    if (! worst || f->nonHarmonicDb > *worst)
                    {
                        worst = f->nonHarmonicDb;
                        worstNote = (int) note;
                    }
                }
                if (worst)
                    std::printf ("%s\n", line.toRawUTF8());
                row.cells.push_back (worst ? number (*worst) + " (MIDI " + juce::String (worstNote) + ")" : cell (s, worst, error));
            }
            rows.push_back (row);
        }
    std::printf ("\n");

    // Clicks: a steal (one voice, the second note takes it), a held key pressed again in mono
    // mode, and a retrigger 3 ms after a release.
    struct ClickCase
    {
        const char* figure;
        const char* sound;
        const char* events;
        bool mono;
    };
    for (const auto& c : { ClickCase { "Click on a voice steal, 5 ms attack, 300 ms release (dBc)", "steal", "0:on:60:127,0.5:on:67:127", false },
                           ClickCase { "Click on a repeated key, mono (dBc)", "mono", "0:on:60:127,0.5:on:60:127", true },
                           ClickCase { "Click on a retrigger 3 ms after a release, mono (dBc)", "mono", "0:on:60:127,0.497:off:60,0.5:on:60:127", true } })
    {
        Row row { c.figure, {} };
        for (const auto& s : synths)
        {
            juce::String error;
            const auto v = click (s, c.sound,
                                  [&] (ZorvaneV2AudioProcessor& p)
                                  {
                                      softSine (p);
                                      if (c.mono)
                                          quality::setReal (p, Param::KEYMDE, 1.0f);
                                      else
                                      {
                                          quality::setReal (p, Param::VCECNT, 1.0f);
                                          p.setPolyMode (false, 1);
                                      }
                                  },
                                  c.events, 0.5, error);
            row.cells.push_back (cell (s, v, error));
        }
        rows.push_back (row);
    }

    // Cutoff: the ladder's four-pole and the state-variable low-pass at full resonance.
    for (int type : { 3, 6 })
        for (double rate : rates)
        {
            Row row { juce::String (type == 3 ? "Cutoff error, ladder" : "Cutoff error, state-variable") + ", " + number (rate / 1000.0, 1)
                          + " kHz, worst of 100 Hz to 8 kHz (cents)", {} };
            for (const auto& s : synths)
            {
                std::optional<double> worst;
                double worstAt = 0.0;
                juce::String error;
                for (double cutoff : { 100.0, 200.0, 400.0, 1000.0, 4000.0, 8000.0 })
                {
                    const auto v = cutoffError (s, type, cutoff, rate, error);
                    if (! v)
                        break;
                    if (! worst || std::abs (*v) > std::abs (*worst))
                    {
                        worst = v;
                        worstAt = cutoff;
                    }
                }
                row.cells.push_back (worst ? number (*worst) + " (at " + juce::String ((int) worstAt) + " Hz)" : cell (s, worst, error));
            }
            rows.push_back (row);
        }

    {
        Row row { "Pitch wheel fully up, initial sound (semitones)", {} };
        for (const auto& s : synths)
        {
            juce::String error;
            const auto v = wheelBend (s, error);
            row.cells.push_back (cell (s, v, error, {}));
        }
        rows.push_back (row);
    }

    printTable (synths, rows);
    for (const auto& p : problems)
        std::fprintf (stderr, "quenrith-quality: %s\n", p.toRawUTF8());
    return 0;
}
