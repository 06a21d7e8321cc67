#pragma once

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/browser/BrowserGUI.h"

namespace browsertest
{
// Collects action messages.
struct MessageLog : juce::ActionListener
{
    juce::StringArray messages;
    void actionListenerCallback (const juce::String& m) override { messages.add (m); }

    // The JSON array messages only.
    juce::StringArray arrays() const
    {
        juce::StringArray result;
        for (auto& m : messages)
            if (m.trimStart().startsWith ("["))
                result.add (m);
        return result;
    }
};

inline void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

// The elements of a JSON array message.
inline juce::StringArray elementsOf (const juce::String& message)
{
    juce::StringArray result;
    const auto parsed = juce::JSON::parse (message);
    if (auto* a = parsed.getArray())
        for (auto& v : *a)
            result.add (v.toString());
    return result;
}

inline bfData item (const char* name, const char* category, juce::StringArray tags = {})
{
    return { name, juce::String ("/data/") + category + "/" + name + ".zv2", category, tags };
}

// A browser laid out at its size, with its messages logged.
struct BrowserRig
{
    BrowserGUI browser;
    MessageLog log;

    BrowserRig()
    {
        browser.setBounds (0, 57, BrowserGUI::kWidth, BrowserGUI::kHeight);
        browser.actions.addActionListener (&log);
    }
    ~BrowserRig() { browser.actions.removeActionListener (&log); }

    // Presets "P0", "P1", ... of one category, shown in the grid.
    void showPresets (int count)
    {
        for (int i = 0; i < count; ++i)
            browser.presetList.add (item (("P" + juce::String (i)).toRawUTF8(), "X"));
        browser.setMode (BrowserGUI::kPresetMode, {});
    }

    // Clicks a row of the category column (by row, from the top).
    void clickCategory (int row)
    {
        auto& list = browser.getCategoryList();
        guitest::click (list, { 20.0f, (float) (row * 20 + 10) });
        settle();
    }

    // The point of item cell `index` (counted down the columns) of the grid.
    juce::Point<float> cellPoint (int index)
    {
        auto& grid = browser.getItemList();
        const int rows = grid.getHeight() / 20;
        return { (float) ((index / rows) * grid.getWidth() / 4 + 20), (float) ((index % rows) * 20 + 10) };
    }

    void doubleClickItem (int index)
    {
        auto& grid = browser.getItemList();
        const auto p = cellPoint (index);
        guitest::click (grid, p);
        grid.mouseDoubleClick (guitest::mouseEvent (grid, p, p, false));
        settle();
    }

    void type (const juce::String& text)
    {
        browser.getSearchBox().setText (text, true);
        settle();
    }

    juce::StringArray shownNames()
    {
        juce::StringArray names;
        auto& grid = browser.getItemList();
        for (int i = 0; i < grid.getNumRows(); ++i)
            names.add (grid.getRow (i)->name);
        return names;
    }
};
} // namespace browsertest
