#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <deque>
#include <functional>

#include "gui/waveeditor/WaveEditor.h"
#include "tests/gui/GuiTestSupport.h"

// Fixtures of the wave editor's tests: dialogs that answer at once, a log of action messages and
// small audio and ".qew" files made in code.
namespace quenrith::test
{
// Answers menus and file choosers from queues (0 and File() when a queue is empty) and records
// what it was asked.
struct FakeWaveDialogs : WaveEditor::Dialogs
{
    std::deque<int> menuAnswers;
    std::deque<juce::File> fileAnswers;
    juce::StringArray menusShown, fileTitles, fileModes, messageTitles, messages;
    juce::Array<bool> menuAtMouse;

    void showMenu (const juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> done) override
    {
        juce::PopupMenu::MenuItemIterator it (menu);
        menusShown.add (it.next() ? it.getItem().text : juce::String());
        menuAtMouse.add (target == nullptr);
        const int answer = menuAnswers.empty() ? 0 : menuAnswers.front();
        if (! menuAnswers.empty())
            menuAnswers.pop_front();
        done (answer);
    }

    void chooseFile (const juce::String& title, const juce::String& patterns, bool forSaving,
                     std::function<void (const juce::File&)> done) override
    {
        fileTitles.add (title);
        fileModes.add (patterns + (forSaving ? " save" : " open"));
        const auto answer = fileAnswers.empty() ? juce::File() : fileAnswers.front();
        if (! fileAnswers.empty())
            fileAnswers.pop_front();
        done (answer);
    }

    void showMessage (const juce::String& title, const juce::String& text) override
    {
        messageTitles.add (title);
        messages.add (text);
    }
};

// Collects action messages (delivered by the message loop).
struct MessageLog : juce::ActionListener
{
    juce::StringArray received;
    void actionListenerCallback (const juce::String& m) override { received.add (m); }

    // Runs the message loop until `count` messages arrived (or a short time passed).
    bool waitFor (int count) { return guitest::runUntil ([&] { return received.size() >= count; }); }
    void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }
};

inline juce::File testFolder()
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("quenrith-wave-tests-" + juce::String (juce::Time::getCurrentTime().toMilliseconds())
                                  + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    dir.createDirectory();
    return dir;
}

// An audio file of `frames` frames whose channel c holds value(c, i).
inline void writeAudio (juce::AudioFormat& format, const juce::File& file, int channels, int frames,
                        std::function<float (int, int)> value, int bits = 24)
{
    file.deleteFile();
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, value (c, i));

    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    ASSERT_NE (out, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (out.get(), 44100.0, (unsigned int) channels, bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    out.release(); // the writer owns the stream now
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, frames));
}

// A ".qew" file of the given doubles (plus `extraBytes` stray bytes at the end).
inline void writeQewFile (const juce::File& file, const juce::Array<double>& values, int extraBytes = 0)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    for (double v : values)
        out.writeDouble (v);
    for (int i = 0; i < extraBytes; ++i)
        out.writeByte ((char) 0x7F);
}

} // namespace quenrith::test
