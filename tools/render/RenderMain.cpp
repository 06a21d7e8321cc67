// quenrith-render: renders a MIDI file, or held notes, through a fresh processor into a
// 32-bit float stereo WAV and prints one JSON line of figures.
#include "processor/OfflineRender.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <cstdio>
#include <iostream>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Command-line settings as parse leaves them. An empty path means the option was not given. A
// negative seconds means the length follows from the events. An unset tempo is passed on to
// OfflineRender as an empty optional. setOrder keeps each --set text whole, in the order given,
// because applySet runs them in that order.
struct Options
{
    juce::String midiFile, outFile, stateFile, stateOutFile, presetFile;
    juce::Array<int> notes;
    double hold = 1.0, seconds = -1.0, sampleRate = 44100.0;
    int velocity = 100, block = 512;
    std::optional<double> tempo;
    juce::StringPairArray sets;
    juce::StringArray setOrder;
    bool quiet = false;
};

// Every parse and I/O error ends here, before any render starts. The exit status is 2, while
// --help exits with 0.
[[noreturn]] void fail (const juce::String& message)
{
    std::cerr << "quenrith-render: " << message << std::endl;
    std::exit (2);
}

const char* kUsage = "usage: quenrith-render (--midi FILE | --notes 60,64,67 [--hold SECONDS]) [--velocity V] "
                     "[--out FILE.wav] [--seconds S] [--sr RATE] [--block N] [--tempo BPM] [--state FILE] "
                     "[--preset FILE.zv2] [--state-out FILE] [--set NAME=VALUE]... [--quiet]";

// Text is rejected unless it uses only digits, '.', signs and exponent letters, so "1e3" passes
// and "0x10" or "abc" fails. The range check is inclusive: --velocity 127 passes and 128 fails.
double parseNumber (const juce::String& flag, const juce::String& text, double lo, double hi)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE"))
        fail (flag + " needs a number, got '" + text + "'");
    const double v = t.getDoubleValue();
    if (! std::isfinite (v) || v < lo || v > hi)
        fail (flag + " must lie between " + juce::String (lo) + " and " + juce::String (hi) + ", got " + t);
    return v;
}

// Arguments are read left to right. A repeated scalar option keeps its last value, while --notes
// and --set add to what came before. next() consumes the following argument by advancing i, so the
// loop never reads a value as a flag.
Options parse (int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        auto next = [&] () -> juce::String {
            if (i + 1 >= argc)
                fail (arg + " needs a value\n" + kUsage);
            return juce::String (argv[++i]);
        };

        if (arg == "--midi") o.midiFile = next();
        else if (arg == "--notes")
        {
            // Each comma-separated token is range-checked as a number and then truncated, so
            // "60.7" becomes note 60.
            for (auto& n : juce::StringArray::fromTokens (next(), ",", ""))
                o.notes.add ((int) parseNumber ("--notes", n, 0, 127));
        }
        else if (arg == "--hold") o.hold = parseNumber (arg, next(), 0, 3600);
        else if (arg == "--velocity") o.velocity = (int) parseNumber (arg, next(), 1, 127);
        else if (arg == "--out") o.outFile = next();
        else if (arg == "--seconds") o.seconds = parseNumber (arg, next(), 0, 3600);
        else if (arg == "--sr") o.sampleRate = parseNumber (arg, next(), 8000, 384000);
        else if (arg == "--block") o.block = (int) parseNumber (arg, next(), 1, 65536);
        else if (arg == "--tempo") o.tempo = parseNumber (arg, next(), 1, 999);
        else if (arg == "--state") o.stateFile = next();
        else if (arg == "--state-out") o.stateOutFile = next();
        else if (arg == "--preset") o.presetFile = next();
        else if (arg == "--set")
        {
            const auto kv = next();
            if (! kv.contains ("="))
                fail ("--set needs NAME=VALUE, got '" + kv + "'");
            o.setOrder.add (kv);
        }
        else if (arg == "--quiet") o.quiet = true;
        else if (arg == "--help" || arg == "-h")
        {
            std::cout << kUsage << std::endl;
            std::exit (0);
        }
        else
            fail ("unknown argument '" + arg + "'\n" + kUsage);
    }

    // Exactly one note source is required: a MIDI file, or a list of held notes.
    if (o.midiFile.isEmpty() && o.notes.isEmpty())
        fail ("give --midi FILE or --notes LIST\n" + juce::String (kUsage));
    if (o.midiFile.isNotEmpty() && ! o.notes.isEmpty())
        fail ("--midi and --notes cannot be combined");
    return o;
}

// A relative path is taken against the current working directory, not the executable's folder.
juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Events of every track, merged, with their times converted to samples (tempo map applied).
juce::MidiBuffer readMidi (const juce::String& path, double sampleRate, double& endSeconds)
{
    const auto file = resolve (path);
    if (! file.existsAsFile())
        fail ("cannot read MIDI file '" + path + "': no such file");

    juce::FileInputStream in (file);
    juce::MidiFile mf;
    if (! in.openedOk() || ! mf.readFrom (in))
        fail ("cannot read MIDI file '" + path + "': not a Standard MIDI File");

    // After this call the timestamps are seconds with the file's tempo map already applied, so the
    // tempo events themselves are no longer needed.
    mf.convertTimestampTicksToSeconds();
    juce::MidiBuffer out;
    endSeconds = 0.0;
    for (int t = 0; t < mf.getNumTracks(); ++t)
    {
        for (const auto* e : *mf.getTrack (t))
        {
            const auto& msg = e->message;
            // Meta and SysEx events never reach the processor; only channel messages are rendered.
            if (msg.isMetaEvent() || msg.isSysEx())
                continue;
            // endSeconds ends up as the latest event time. An event at 1.5 s at 44100 Hz lands at
            // sample 66150.
            const double s = juce::jmax (0.0, msg.getTimeStamp());
            endSeconds = juce::jmax (endSeconds, s);
            out.addEvent (msg, (int) std::llround (s * sampleRate));
        }
    }
    return out;
}

// A preset file is one scrambled block; unscrambled it starts with the magic "ZV21" and a zero.
juce::MemoryBlock readPreset (const juce::String& path)
{
    juce::MemoryBlock block;
    const auto file = resolve (path);
    if (! file.existsAsFile() || ! file.loadFileAsData (block))
        fail ("cannot read preset file '" + path + "'");

    // The block is unscrambled in place before the check. The test needs more than four bytes, a
    // zero at byte 4, and the first four bytes matching the magic case-insensitively. The
    // unscrambled block is what memPresetLoad receives.
    ZorvaneV2AudioProcessor::scramblePresetBlock (block.getData(), block.getSize());
    const char* magic = "ZV21";
    const bool isPreset = block.getSize() > 4 && block[4] == 0
                          && juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData())), 4)
                                 .equalsIgnoreCase (magic);
    if (! isPreset)
        fail ("cannot read preset file '" + path + "': not a preset");
    return block;
}

// Sends stderr to /dev/null while it lives: with --quiet the processor's preset loads (the
// initial preset, a state, a preset file) keep their progress lines to themselves. Our own
// error messages are written outside its scope.
class QuietStderr
{
public:
    // stderr is flushed first, so text already buffered goes to the real destination. It is
    // redirected only if both the dup and the open worked. If the dup fails, saved stays -1 and
    // the destructor restores nothing.
    explicit QuietStderr (bool enable)
    {
        if (! enable)
            return;
        std::fflush (stderr);
        saved = ::dup (STDERR_FILENO);
        const int devNull = ::open ("/dev/null", O_WRONLY);
        if (saved >= 0 && devNull >= 0)
            ::dup2 (devNull, STDERR_FILENO);
        if (devNull >= 0)
            ::close (devNull);
    }

    // The flush before restoring sends anything still buffered during the quiet scope to /dev/null
    // rather than to the terminal.
    ~QuietStderr()
    {
        if (saved < 0)
            return;
        std::fflush (stderr);
        ::dup2 (saved, STDERR_FILENO);
        ::close (saved);
    }

private:
    int saved = -1;
};

// The name is matched case-insensitively against each parameter's name or identifier, and the
// first match wins. The value is checked against that parameter's real-unit range before it is
// normalised, so "--set X = 5" works with spaces around either side.
void applySet (ZorvaneV2AudioProcessor& p, const juce::String& kv)
{
    const auto name = kv.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = kv.fromFirstOccurrenceOf ("=", false, false).trim();
    const auto& table = quenrith::parameterTable();

    for (int i = 0; i < (int) table.size(); ++i)
    {
        const auto& info = table[(size_t) i];
        if (info.name.equalsIgnoreCase (name) || info.identifier.equalsIgnoreCase (name))
        {
            const double v = parseNumber ("--set " + name, valueText, info.minValue, info.maxValue);
            p.setParameter (i, quenrith::normalise (info, (float) v));
            return;
        }
    }
    fail ("--set: no parameter named '" + name + "'");
}
} // namespace

// Files are read and checked before the processor is built, so a bad path fails quickly. Then the
// state is loaded, then the preset (so the preset overrides the state), then the --set options.
// After that come the render, the WAV, the state output and the JSON line.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const Options o = parse (argc, argv);

    juce::MemoryBlock state;
    if (o.stateFile.isNotEmpty() && ! resolve (o.stateFile).loadFileAsData (state))
        fail ("cannot read state file '" + o.stateFile + "'");

    juce::MemoryBlock preset;
    if (o.presetFile.isNotEmpty())
        preset = readPreset (o.presetFile);

    double endSeconds = 0.0;
    juce::MidiBuffer events;
    if (o.midiFile.isNotEmpty())
    {
        events = readMidi (o.midiFile, o.sampleRate, endSeconds);
        // An extra second after the last event lets the released notes decay.
        endSeconds += 1.0; // room for the release
    }
    else
    {
        // Every listed note starts at sample 0 and stops at the hold length. For example, --hold 2
        // at 44100 Hz gives note-offs at 88200 and a 3 s render.
        const int holdSamples = (int) std::llround (o.hold * o.sampleRate);
        for (int n : o.notes)
        {
            events.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) o.velocity), 0);
            events.addEvent (juce::MidiMessage::noteOff (1, n), holdSamples);
        }
        endSeconds = o.hold + 1.0;
    }
    // --seconds overrides the computed length, even when that cuts events off or leaves silence
    // after them.
    const double seconds = o.seconds >= 0.0 ? o.seconds : endSeconds;
    const int numSamples = (int) std::llround (seconds * o.sampleRate);

    // The processor outlives this block, but the stderr redirection ends with it, so failures in
    // applySet below still print.
    std::unique_ptr<ZorvaneV2AudioProcessor> processor;
    {
        const QuietStderr quiet (o.quiet);
        processor = std::make_unique<ZorvaneV2AudioProcessor>();
        if (state.getSize() > 0)
            processor->setStateInformation (state.getData(), (int) state.getSize());
        // The preset is the sound; --set options then adjust it.
        if (preset.getSize() > 0)
            processor->memPresetLoad (preset);
    }
    for (auto& kv : o.setOrder)
        applySet (*processor, kv);

    quenrith::OfflineRender renderer (*processor, o.sampleRate, o.block, o.tempo);
    const auto result = renderer.render (events, numSamples);
    const auto levels = quenrith::measure (result.audio);

    if (o.outFile.isNotEmpty())
    {
        const auto outFile = resolve (o.outFile);
        outFile.deleteFile();
        std::unique_ptr<juce::FileOutputStream> stream (outFile.createOutputStream());
        if (stream == nullptr || ! stream->openedOk())
            fail ("cannot write '" + o.outFile + "'");
        juce::WavAudioFormat wav;
        // The writer takes a stereo, 32-bit float WAV.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), o.sampleRate, 2, 32, {}, 0));
        if (writer == nullptr)
            fail ("cannot write a WAV to '" + o.outFile + "'");
        // Once a writer exists it owns the stream, so the unique_ptr must let go of it. On failure
        // the stream is still owned here and is freed.
        stream.release();
        // The writer is destroyed at the end of this block, which finishes the file.
        writer->writeFromAudioSampleBuffer (result.audio, 0, result.audio.getNumSamples());
    }

    if (o.stateOutFile.isNotEmpty())
    {
        juce::MemoryBlock out;
        processor->getStateInformation (out);
        if (! resolve (o.stateOutFile).replaceWithData (out.getData(), out.getSize()))
            fail ("cannot write state file '" + o.stateOutFile + "'");
    }

    // The reported length comes from the samples actually rendered, so it reflects --seconds.
    const double rendered = numSamples / o.sampleRate;
    auto* json = new juce::DynamicObject();
    json->setProperty ("seconds", rendered);
    json->setProperty ("cpu_seconds", result.cpuSeconds);
    // For example, 10 s rendered in 0.5 s of CPU time gives 20. A zero CPU time reports 0 rather
    // than dividing by zero.
    json->setProperty ("realtime_factor", result.cpuSeconds > 0.0 ? rendered / result.cpuSeconds : 0.0);
    json->setProperty ("peak", juce::Array<juce::var> { levels.peak[0], levels.peak[1] });
    json->setProperty ("rms", juce::Array<juce::var> { levels.rms[0], levels.rms[1] });
    json->setProperty ("non_finite", levels.nonFinite);
    // The JSON text is written on a single line, so each run prints exactly one line to stdout.
    std::cout << juce::JSON::toString (juce::var (json), true).toStdString() << std::endl;
    return 0;
}
