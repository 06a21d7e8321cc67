// quenrith-plugin-check: loads a built VST3 or LV2 plug-in the way a DAW does and prints what a
// host sees: one line per parameter (index, name, default real value as text, default position),
// and the peak of a note played on a fresh instance. With --roundtrip it then sets every parameter
// from the host, saves the state, restores it into a second instance and prints each parameter
// whose host-side value differs between the two ("state_diff" lines, then "state_differences N").
// Before that it reads every parameter's text as the host shows it and back, at each step of a
// stepped one and each hundredth of a continuous one: a text that reads back elsewhere (more than
// 0.6 % of the travel away) or as another text is a "text_diff" line, then
// "text_differences N".
//
// With --editor it instead opens the plug-in's editor in a window while audio renders on another
// thread, and takes commands on its standard input, one per line, answering each on its output:
//   open   shows the editor in a window; answers "editor X Y W H" (its place on the screen)
//   close  closes the window and deletes the editor; answers "closed"
//   notes on|off   plays the chord (the default) or silence
//   cpu    answers "cpu MS": the CPU time the message thread has used so far, in milliseconds
//   level  answers "level RMS PEAK": the output over the last half second of audio rendered
//   param NAME  answers "param NAME TEXT": the parameter's value as the host reads it
//   quit   stops the audio and ends; answers "bye"
//
// With --stress CYCLES it creates, plays, automates (the voice layout, the LFO waves and the
// routing among the rest, from the audio thread as hosts deliver automation), saves and restores
// state, and frees instances CYCLES times, freeing each one while its last changes may still be
// under way. It fails on a crash and on a thread of the plug-in's still running after its
// instance was freed. Every fourth cycle a state saved with nothing else under way is restored
// into the next instance, which should then save the same state; how many did not is printed
// (the host's parameter changes still queued are delivered before the restore; the plain round
// trip is PluginHost.Vst3AndLv2Parameters' to check). It
// prints the longest time a thread was blocked in a block, a state call and a free; those figures
// depend on how busy the machine is, so only with QUENRITH_STRESS_MAX_WAIT_MS set (CI's dedicated
// stress steps) does a wait over that many milliseconds fail the run.
// QUENRITH_STRESS_VERBOSE=1 prints every free and every state call.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#include "support/BlockedTime.h"

namespace
{
struct FoundPlugin
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
};

FoundPlugin findPlugin (const juce::String& kind, const juce::String& where)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (kind == "vst3")
        format = std::make_unique<juce::VST3PluginFormat>();
    else if (kind == "lv2")
        format = std::make_unique<juce::LV2PluginFormat>();
    else
    {
        std::cerr << "unknown format " << kind << std::endl;
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, where);
    if (kind == "lv2" && found.isEmpty())
    {
        // LV2 plug-ins are found by URI among the bundles on LV2_PATH.
        const juce::FileSearchPath paths (juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {}));
        for (const auto& id : format->searchPathsForPlugins (paths, true, false))
            if (id == where)
                format->findAllTypesForFile (found, id);
    }

    if (found.isEmpty())
    {
        std::cerr << "no plug-in found at " << where << std::endl;
        return {};
    }
    return { std::move (format), std::make_unique<juce::PluginDescription> (*found[0]) };
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& kind, const juce::String& where)
{
    const auto plugin = findPlugin (kind, where);
    if (plugin.format == nullptr)
        return {};

    juce::String error;
    auto instance = plugin.format->createInstanceFromDescription (*plugin.description, 44100.0, 512, error);
    if (instance == nullptr)
        std::cerr << "could not load: " << error << std::endl;
    return instance;
}

int describe (juce::AudioPluginInstance& instance)
{
    std::cout << "name\t" << instance.getName() << "\n";
    std::cout << "accepts_midi\t" << (instance.acceptsMidi() ? 1 : 0) << "\n";
    std::cout << "outputs\t" << instance.getTotalNumOutputChannels() << "\n";
    const auto& params = instance.getParameters();
    std::cout << "parameters\t" << params.size() << "\n";
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = params[i];
        std::cout << i << "\t" << p->getName (128) << "\t" << p->getText (p->getDefaultValue(), 64) << "\t"
                  << juce::String (p->getDefaultValue(), 6) << "\n";
    }

    // A short render proves the instance runs, and whether a fresh one sounds on its first key.
    instance.prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    float peak = 0.0f;
    for (int b = 0; b < 8; ++b)
    {
        buffer.clear();
        instance.processBlock (buffer, midi);
        midi.clear();
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            peak = juce::jmax (peak, buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    }
    instance.releaseResources();
    std::cout << "rendered\t1\n";
    std::cout << "peak\t" << juce::String (peak, 6) << "\n";
    return 0;
}

// Blocks with a note, and time for the plug-in's message thread to tell the host what changed.
void play (juce::AudioPluginInstance& instance, int blocks)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        instance.processBlock (buffer, midi);
        midi.clear();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

// What a host would choose: a step of a stepped parameter, anywhere in a continuous one.
float hostValueFor (const juce::AudioProcessorParameter& p, juce::Random& rng)
{
    const int steps = p.getNumSteps();
    if (p.isDiscrete() && steps > 1 && steps < 100000)
        return (float) rng.nextInt (steps) / (float) (steps - 1);
    return rng.nextFloat();
}

int textRoundTrip (juce::AudioPluginInstance& instance)
{
    int differences = 0;
    for (auto* p : instance.getParameters())
    {
        // The wrapper's bypass is the framework's, not the plug-in's.
        if (p == instance.getBypassParameter())
            continue;
        const int steps = p->getNumSteps();
        const bool stepped = p->isDiscrete() && steps > 1 && steps < 100000;
        const int count = stepped ? steps : 101;
        for (int k = 0; k < count; ++k)
        {
            const float position = (float) k / (float) (count - 1);
            const auto text = p->getText (position, 1024);
            const float back = p->getValueForText (text);
            const auto again = p->getText (back, 1024);
            if (again != text || (! stepped && std::abs (back - position) > 0.006f))
            {
                ++differences;
                std::cout << "text_diff\t" << p->getName (64) << "\t" << position << "\t" << text << "\t" << back << "\t"
                          << again << "\n";
            }
        }
    }
    return differences;
}

int stateRoundTrip (const juce::String& kind, const juce::String& where, juce::AudioPluginInstance& first)
{
    // The sound parameters only; the voice count stays small so every value set takes effect
    // quickly (a rebuild waits for voices to end).
    juce::Random rng (21);
    first.prepareToPlay (44100.0, 512);
    const auto& params = first.getParameters();
    const int count = juce::jmin (212, params.size());
    for (int i = 0; i < count; ++i)
    {
        auto* p = params[i];
        float v = hostValueFor (*p, rng);
        if (p->getName (64) == "VCECNT")
            v = (float) (1 + rng.nextInt (16)) / 100.0f;
        p->beginChangeGesture();
        p->setValueNotifyingHost (v);
        p->endChangeGesture();
    }
    play (first, 40);

    juce::MemoryBlock state;
    first.getStateInformation (state);

    auto second = loadPlugin (kind, where);
    if (second == nullptr)
        return -1;
    second->prepareToPlay (44100.0, 512);
    second->setStateInformation (state.getData(), (int) state.getSize());
    play (*second, 40);

    int differences = 0;
    const auto& restored = second->getParameters();
    for (int i = 0; i < count && i < restored.size(); ++i)
    {
        const float a = params[i]->getValue(), b = restored[i]->getValue();
        if (std::abs (a - b) > 1.0e-6f)
        {
            ++differences;
            std::cout << "state_diff\t" << i << "\t" << params[i]->getName (64) << "\t" << a << "\t" << b << "\n";
        }
    }
    second->releaseResources();
    first.releaseResources();
    return differences;
}

//==============================================================================
// Without a window manager some atoms a window set-up names do not exist, and the request fails
// with BadAtom; Xlib's default handler would end the process. The failed request changes nothing
// that matters here, so errors are reported and otherwise ignored, as JUCE's own applications do.
int ignoreXError (Display*, XErrorEvent* e)
{
    std::cerr << "X error " << (int) e->error_code << " (request " << (int) e->request_code << ") ignored" << std::endl;
    return 0;
}

class HostWindow : public juce::DocumentWindow
{
public:
    HostWindow() : juce::DocumentWindow ("Plug-in editor", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
    }
    void closeButtonPressed() override {}
};

// Plays a chord, lets it go and plays it again, for as long as the session runs.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : instance (p)
    {
        instance.prepareToPlay (44100.0, 512);
        thread = std::thread ([this] { run(); });
    }
    ~AudioThread()
    {
        running = false;
        thread.join();
        instance.releaseResources();
    }
    int blocks() const noexcept { return rendered.load(); }
    // The RMS and peak of the last kLevelBlocks blocks (about half a second).
    std::pair<float, float> level() const
    {
        const std::lock_guard<std::mutex> l (levelLock);
        double sum = 0.0;
        float peak = 0.0f;
        for (const auto& [squares, blockPeak] : recent)
        {
            sum += squares;
            peak = juce::jmax (peak, blockPeak);
        }
        const double count = (double) recent.size() * 512.0;
        return { count > 0.0 ? (float) std::sqrt (sum / count) : 0.0f, peak };
    }
    void setPlaying (bool shouldPlay) noexcept { playing = shouldPlay; }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        for (int block = 0; running; ++block)
        {
            midi.clear();
            const int phase = block % 200;
            for (int note : { 48, 55, 60, 64 })
            {
                if (phase == 0 && playing)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
                else if (phase == 150)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            }
            buffer.clear();
            instance.processBlock (buffer, midi);
            ++rendered;
            double squares = 0.0;
            const float* left = buffer.getReadPointer (0);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                squares += (double) left[i] * left[i];
            {
                const std::lock_guard<std::mutex> l (levelLock);
                recent.emplace_back (squares, buffer.getMagnitude (0, 0, buffer.getNumSamples()));
                while (recent.size() > kLevelBlocks)
                    recent.pop_front();
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    juce::AudioPluginInstance& instance;
    std::atomic<bool> running { true }, playing { true };
    std::atomic<int> rendered { 0 };
    static constexpr size_t kLevelBlocks = 43;
    mutable std::mutex levelLock;
    std::deque<std::pair<double, float>> recent;
    std::thread thread;
};

int editorSession (juce::AudioPluginInstance& instance, const juce::String& kind)
{
    XSetErrorHandler (ignoreXError);
    if (! instance.hasEditor())
    {
        std::cerr << "the plug-in has no editor" << std::endl;
        return 1;
    }

    AudioThread audio (instance);
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    // Commands arrive on a reader thread; the message thread carries them out between turns of
    // its loop.
    std::mutex lock;
    std::deque<juce::String> commands;
    std::atomic<bool> inputEnded { false };
    std::thread reader ([&] {
        std::string line;
        while (std::getline (std::cin, line))
        {
            const std::lock_guard<std::mutex> l (lock);
            commands.push_back (juce::String (line).trim());
        }
        inputEnded = true;
    });

    juce::int64 reportAt = 0, nudgeAt = 0;
    for (bool done = false; ! done;)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        // JUCE's LV2 host embeds the plug-in's window in a window of its own, which it sizes when
        // its editor is resized; a view embedded after the last resize (on a reopen) stays in a
        // 1 x 1 window. Resizing a few times while the view appears puts it right.
        if (kind == "lv2" && editor != nullptr && reportAt != 0 && juce::Time::currentTimeMillis() >= nudgeAt)
        {
            nudgeAt += 250;
            const auto size = editor->getBounds();
            editor->setSize (size.getWidth(), size.getHeight() - 1);
            editor->setSize (size.getWidth(), size.getHeight());
        }

        // Report the editor's place once the window and the plug-in's view have appeared.
        if (reportAt != 0 && juce::Time::currentTimeMillis() >= reportAt && editor != nullptr)
        {
            reportAt = 0;
            const auto r = editor->getScreenBounds();
            std::cout << "editor " << r.getX() << " " << r.getY() << " " << r.getWidth() << " " << r.getHeight()
                      << " blocks " << audio.blocks() << std::endl;
        }

        juce::String command;
        {
            const std::lock_guard<std::mutex> l (lock);
            if (! commands.empty())
            {
                command = commands.front();
                commands.pop_front();
            }
            else if (inputEnded)
                command = "quit";
        }

        if (command == "open" && window == nullptr)
        {
            editor.reset (instance.createEditorIfNeeded());
            if (editor == nullptr)
            {
                std::cout << "no editor" << std::endl;
                continue;
            }
            window = std::make_unique<HostWindow>();
            window->setContentNonOwned (editor.get(), true);
            window->setTopLeftPosition (60, 60);
            window->setVisible (true);
            nudgeAt = juce::Time::currentTimeMillis() + 250;
            reportAt = nudgeAt + 1250;
        }
        else if (command == "close" && window != nullptr)
        {
            window->clearContentComponent();
            window.reset();
            editor.reset();
            reportAt = 0;
            std::cout << "closed" << std::endl;
        }
        else if (command.startsWith ("notes "))
        {
            audio.setPlaying (command.endsWith ("on"));
        }
        else if (command == "cpu")
        {
            rusage usage {};
            getrusage (RUSAGE_THREAD, &usage);
            const auto ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
                            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
            std::cout << "cpu " << juce::String (ms, 1) << std::endl;
        }
        else if (command == "level")
        {
            const auto [rms, peak] = audio.level();
            std::cout << "level " << juce::String (rms, 5) << " " << juce::String (peak, 5) << std::endl;
        }
        else if (command.startsWith ("param "))
        {
            const auto name = command.fromFirstOccurrenceOf ("param ", false, false).trim();
            juce::String text = "?";
            for (auto* p : instance.getParameters())
                if (p->getName (64) == name)
                    text = p->getCurrentValueAsText();
            std::cout << "param " << name << " " << text << std::endl;
        }
        else if (command == "quit")
        {
            done = true;
        }
    }

    if (window != nullptr)
        window->clearContentComponent();
    window.reset();
    editor.reset();
    std::cout << "bye" << std::endl;
    // The reader ends with the input, which the caller closes after "quit".
    reader.detach();
    return 0;
}
constexpr int kBlock = 256;

// The limit on waits, or 0 for none.
double maxWaitMs()
{
    const auto limit = juce::SystemStats::getEnvironmentVariable ("QUENRITH_STRESS_MAX_WAIT_MS", {}).getDoubleValue();
    return juce::jmax (0.0, limit);
}

int threadsRunning()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

// Waits (up to 10 s, as a guard against a hang, not a limit) for the process to run no more than
// `baseline` threads, and returns how many run then.
int threadsAfterSettling (int baseline)
{
    int running = threadsRunning();
    for (int i = 0; i < 1000 && running > baseline; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        running = threadsRunning();
    }
    return running;
}

// Restores `state` into an instance with nothing else under way and tells whether the instance
// then saves the same state again, after letting the restore finish (up to 50 blocks rendered
// and messages delivered).
bool restoresWhole (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), kBlock);
    juce::MidiBuffer none;
    // Parameter changes this host made earlier reach the plug-in with the next block (the VST3
    // parameter queue, LV2's control ports); delivered after the restore, they would override it.
    instance.processBlock (buffer, none);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    instance.setStateInformation (state.getData(), (int) state.getSize());
    juce::MemoryBlock again;
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        buffer.clear();
        instance.processBlock (buffer, none);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        instance.getStateInformation (again);
        if (again == state)
            return true;
    }
    return false;
}

std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* p : instance.getParameters())
        values.push_back (p->getValue());
    return values;
}

// What differs after a restore that did not save as it was: the host-visible parameters against
// their values when the state was saved, and the first differing byte of the two states.
void reportStateChange (juce::AudioPluginInstance& instance, const juce::MemoryBlock& saved,
                        const std::vector<float>& savedValues)
{
    const auto values = parameterValues (instance);
    const auto& parameters = instance.getParameters();
    for (size_t i = 0; i < values.size() && i < savedValues.size(); ++i)
        if (values[i] != savedValues[i])
            std::cerr << "  parameter " << i << " \"" << parameters[(int) i]->getName (64) << "\": saved "
                      << savedValues[i] << ", now " << values[i] << std::endl;
    juce::MemoryBlock now;
    instance.getStateInformation (now);
    const auto* a = static_cast<const unsigned char*> (saved.getData());
    const auto* b = static_cast<const unsigned char*> (now.getData());
    const size_t common = juce::jmin (saved.getSize(), now.getSize());
    size_t first = 0;
    while (first < common && a[first] == b[first])
        ++first;
    std::cerr << "  states of " << saved.getSize() << " and " << now.getSize() << " bytes, first difference at byte "
              << first << std::endl;
}

// Renders a few blocks and delivers messages, so that changes the plug-in defers (to the audio
// thread or the message thread) have arrived.
void settle (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), kBlock);
    juce::MidiBuffer none;
    for (int b = 0; b < 8; ++b)
    {
        buffer.clear();
        instance.processBlock (buffer, none);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}
// Parameters whose changes do the most (hosts list them by name or by identifier).
bool isHeavy (const juce::String& name)
{
    for (const char* n : { "VCECNT", "Voice Count", "KEYMDE", "Keyboard Mode", "LFO1WAVE", "LFO1 Waveform", "LFO2WAVE",
                           "LFO2 Waveform", "MODDST", "ModDest", "MODSRC", "ModSource", "FILTYP", "Filter Type" })
        if (name.startsWith (n))
            return true;
    return false;
}

int stress (juce::AudioPluginFormat& format, const juce::PluginDescription& description, int cycles)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    double worstBlock = 0.0, worstState = 0.0, worstFree = 0.0;
    juce::MemoryBlock state;
    // A state saved with nothing else under way.
    juce::MemoryBlock quietState;
    std::vector<float> quietValues;
    int threadBaseline = -1, leftRunning = 0, restores = 0, restoresChanged = 0;

    // One instance stays for the whole run, as in a session with several: otherwise the plug-in's
    // framework would stop and start its own message thread with every cycle and the frees would
    // measure that.
    juce::String error;
    auto resident = format.createInstanceFromDescription (description, 44100.0, kBlock, error);

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        auto instance = format.createInstanceFromDescription (description, 44100.0, kBlock, error);
        if (instance == nullptr)
        {
            std::cerr << "could not load: " << error << std::endl;
            return 1;
        }
        instance->enableAllBuses();
        instance->prepareToPlay (44100.0, kBlock);

        const auto& params = instance->getParameters();
        juce::Array<juce::AudioProcessorParameter*> heavy, any;
        for (auto* p : params)
        {
            if (p->getName (64).containsIgnoreCase ("bypass"))
                continue;
            any.add (p);
            if (isHeavy (p->getName (64)))
                heavy.add (p);
        }
        if (any.isEmpty())
        {
            std::cerr << "no parameters" << std::endl;
            return 1;
        }

        // The host's audio thread: blocks with notes, automation delivered between them.
        std::atomic<double> audioWorst { 0.0 };
        std::thread audio ([&, seed = (unsigned) cycle]
        {
            std::mt19937 r (seed);
            juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), kBlock);
            for (int b = 0; b < 6; ++b)
            {
                for (int k = 0; k < 2; ++k)
                {
                    auto& pool = (k == 0 && ! heavy.isEmpty()) ? heavy : any;
                    pool[(int) (r() % (unsigned) pool.size())]->setValue (std::uniform_real_distribution<float> (0.0f, 1.0f) (r));
                }
                juce::MidiBuffer midi;
                if (b == 0)
                    for (int n : { 48, 55, 60, 64 })
                        midi.addEvent (juce::MidiMessage::noteOn (1, n + (int) (r() % 12), (juce::uint8) 100), 0);
                if (b == 4)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
                buffer.clear();
                const double blocked = quenrith::test::blockedMilliseconds ([&] { instance->processBlock (buffer, midi); });
                audioWorst = juce::jmax (audioWorst.load(), blocked);
            }
        });

        // The host's message thread meanwhile: its own parameter changes and, now and then, a
        // state save and restore.
        for (int k = 0; k < 3; ++k)
            any[(int) (rng() % (unsigned) any.size())]->setValueNotifyingHost (unit (rng));
        if (cycle % 4 == 0)
        {
            const double restoring = quenrith::test::blockedMilliseconds ([&]
            {
                if (state.getSize() > 0)
                    instance->setStateInformation (state.getData(), (int) state.getSize());
            });
            const double saving = quenrith::test::blockedMilliseconds ([&] { instance->getStateInformation (state); });
            if (std::getenv ("QUENRITH_STRESS_VERBOSE") != nullptr)
                std::cerr << "cycle " << cycle << " restore " << restoring << " ms, save " << saving << " ms" << std::endl;
            worstState = juce::jmax (worstState, restoring, saving);
        }
        audio.join();
        worstBlock = juce::jmax (worstBlock, audioWorst.load());

        if (cycle % 4 == 0)
        {
            if (quietState.getSize() > 0)
            {
                ++restores;
                if (! restoresWhole (*instance, quietState))
                {
                    std::cerr << "cycle " << cycle << ": a restored state does not save as it was" << std::endl;
                    reportStateChange (*instance, quietState, quietValues);
                    ++restoresChanged;
                }
            }
            settle (*instance);
            instance->getStateInformation (quietState);
            quietValues = parameterValues (*instance);
        }

        // Freed right after the last changes: whatever they started must not outlive it.
        const double freeing = quenrith::test::blockedMilliseconds ([&]
        {
            instance->releaseResources();
            instance.reset();
        });
        if (std::getenv ("QUENRITH_STRESS_VERBOSE") != nullptr)
            std::cerr << "cycle " << cycle << " free " << freeing << " ms" << std::endl;
        worstFree = juce::jmax (worstFree, freeing);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        // Whatever the framework starts once for the process has started by the end of the first
        // cycle; after that a free leaves no more threads than there were then.
        if (threadBaseline < 0)
        {
            threadBaseline = threadsRunning();
        }
        else if (const int running = threadsAfterSettling (threadBaseline); running > threadBaseline)
        {
            std::cerr << "cycle " << cycle << ": " << running - threadBaseline << " threads still running after the free" << std::endl;
            ++leftRunning;
        }
    }

    std::cout << "stress\t" << cycles << " cycles\tlongest waits: block " << worstBlock << " ms, state " << worstState
              << " ms, free " << worstFree << " ms\trestored states that saved differently: " << restoresChanged << " of "
              << restores << std::endl;
    // A state restored with nothing else under way must save as it was: a difference is lost
    // settings in a host's session.
    bool ok = leftRunning == 0 && restoresChanged == 0;
    if (const double limit = maxWaitMs(); limit > 0.0 && (worstBlock >= limit || worstState >= limit || worstFree >= limit))
    {
        std::cerr << "a wait passed " << limit << " ms" << std::endl;
        ok = false;
    }
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 3)
    {
        std::cerr << "usage: quenrith-plugin-check (vst3 PATH | lv2 URI) [--editor | --roundtrip | --stress CYCLES]" << std::endl;
        return 2;
    }

    if (argc >= 5 && juce::String (argv[3]) == "--stress")
    {
        const auto plugin = findPlugin (argv[1], argv[2]);
        return plugin.format == nullptr ? 1 : stress (*plugin.format, *plugin.description, juce::String (argv[4]).getIntValue());
    }

    auto instance = loadPlugin (argv[1], argv[2]);
    if (instance == nullptr)
        return 1;

    if (argc >= 4 && juce::String (argv[3]) == "--editor")
        return editorSession (*instance, argv[1]);
    const int described = describe (*instance);
    if (described != 0 || argc < 4 || juce::String (argv[3]) != "--roundtrip")
        return described;

    const int textDifferences = textRoundTrip (*instance);
    std::cout << "text_differences\t" << textDifferences << "\n";
    const int differences = stateRoundTrip (argv[1], argv[2], *instance);
    if (differences < 0)
        return 1;
    std::cout << "state_differences\t" << differences << "\n";
    return 0;
}
