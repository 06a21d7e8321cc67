#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/AppDirFixture.h"

// Dialogs that answer at once: each request takes the next queued answer (a cancel when none is
// queued), and message boxes and opened documents are only recorded.
struct ScriptedDialogs : quenrith::EditorDialogs
{
    std::vector<Request> requests;
    std::deque<juce::File> answers;
    juce::StringArray messages;
    std::vector<juce::File> opened;

    void choose (const Request& request, std::function<void (const juce::File&)> done) override
    {
        requests.push_back (request);
        juce::File answer;
        if (! answers.empty())
        {
            answer = answers.front();
            answers.pop_front();
        }
        if (done)
            done (answer);
    }
    void showMessage (const juce::String& title, const juce::String& text) override { messages.add (title + ": " + text); }
    void openDocument (const juce::File& file) override { opened.push_back (file); }
};

// A processor in an empty application folder of its own, and its editor.
class EditorTest : public AppDirFixture
{
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        processor = std::make_unique<ZorvaneV2AudioProcessor>();
    }

    void TearDown() override
    {
        closeEditor();
        processor.reset();
        AppDirFixture::TearDown();
    }

    ZorvaneV2AudioProcessorEditor& openEditor()
    {
        closeEditor();
        // A new processor may still be loading its initial sound on a busy machine: the editor
        // would take that load for one of its own.
        waitWhileLoading();
        editor = std::make_unique<ZorvaneV2AudioProcessorEditor> (*processor);
        auto d = std::make_unique<ScriptedDialogs>();
        dialogs = d.get();
        editor->setDialogs (std::move (d));
        // Tests run the timer's steps themselves.
        editor->stopTimer();
        return *editor;
    }

    void waitWhileLoading() const
    {
        if (processor != nullptr)
            guitest::runUntil ([this] { return processor->loadState.load() != ZorvaneV2AudioProcessor::Loading; });
    }

    void closeEditor()
    {
        editor.reset();
        dialogs = nullptr;
    }

    // The component with this ID anywhere in the editor.
    juce::Component* find (const juce::String& id) const { return findIn (*editor, id); }

    template <typename Type>
    Type& get (const juce::String& id) const
    {
        auto* c = dynamic_cast<Type*> (find (id));
        if (c == nullptr)
            throw std::runtime_error (("no component " + id).toStdString());
        return *c;
    }

    // A component's bounds in the editor's (the window's) coordinates.
    juce::Rectangle<int> windowBounds (const juce::Component& c) const
    {
        return editor->getLocalArea (&c, c.getLocalBounds());
    }

    // Whether the component and all its parents up to the editor are visible.
    bool showing (const juce::String& id) const
    {
        for (auto* c = find (id); c != nullptr; c = c->getParentComponent())
        {
            if (c == editor.get())
                return true;
            if (! c->isVisible())
                return false;
        }
        return false;
    }

    float value (int index) const { return processor->paramValue (index); }
    void setValue (int index, float realValue)
    {
        auto* p = processor->getParam (index);
        p->setValueNotifyingHost (p->convertTo0to1 (realValue));
    }

    // Runs the message loop for a while (timers fire too).
    static void settle (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Delivers every message posted so far, and those their handlers post in turn.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
        {
            bool delivered = false;
            juce::MessageManager::callAsync ([&delivered] { delivered = true; });
            guitest::runUntil ([&delivered] { return delivered; });
        }
    }

    std::unique_ptr<ZorvaneV2AudioProcessor> processor;
    std::unique_ptr<ZorvaneV2AudioProcessorEditor> editor;
    ScriptedDialogs* dialogs = nullptr;

private:
    static juce::Component* findIn (juce::Component& parent, const juce::String& id)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getComponentID() == id)
                return child;
            if (auto* found = findIn (*child, id))
                return found;
        }
        return nullptr;
    }
};
