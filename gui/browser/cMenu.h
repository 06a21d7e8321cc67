#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/browser/BrowserTypes.h"
#include "gui/controls/ControlSupport.h"

// An oscillator's wave menu: a one-line display of the current wave with previous/next arrows,
// and on a click a pop-up of everything the oscillator can play: "Browse..." (opens the browser),
// the five basic shapes, the oscillator's own "CUSTOM WAVETABLE", and the data directory's wave
// files and sample instruments grouped by folder.
//
// Ids: -100 browse, -5 .. -1 sine, triangle, saw, square, noise, 100 + n the n-th data-list entry,
// 10010 the custom wavetable. A choice leaves as the JSON array ["idC:" + component ID,
// "Type:Menu", "id:" + id] through the menu's own broadcaster.
//
// The arrows step through SINE .. NOISE, then the stepping list (the custom wavetable, the waves
// folder by folder, the samples folder by folder), and stop at both ends.
class cMenu : public juce::Component,
              public juce::ActionBroadcaster,
              public juce::Timer,
              public juce::Button::Listener
{
public:
    static constexpr int kBrowseId = -100;
    static constexpr int kSineId = -5, kNoiseId = -1;
    static constexpr int kCustomWavetableId = 10010;
    static constexpr int kTimerMs = 66;

    cMenu();
    ~cMenu() override;

    void setArrays (juce::Array<menuData> waves, juce::Array<menuData> samples);
    void setSelected (int id, bool notify);
    int findMenuItem (juce::String name);
    menuData getData (int id);
    int getID (int index);
    void sortMenuData (juce::PopupMenu* popup, juce::Array<menuData> entries);

    // The pop-up as a click shows it, and what its result does (0: dismissed).
    juce::PopupMenu buildPopup();
    void popupChosen (int result);

    // The arrow images (tinted by the menu).
    void setArrowImages (const juce::Image& previous, const juce::Image& next);

    // The name shown for a basic shape's id (-5 .. -1), "" for any other id.
    static juce::String basicShapeName (int id);

    // The message the menu sends for an id.
    juce::String makeMessage (int id) const;

    const juce::String& getDisplayText() const noexcept { return displayText; }
    int getSelectedId() const noexcept { return selectedId; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    const juce::Array<menuData>& getSteppingList() const noexcept { return steppingList; }
    juce::ImageButton& getPreviousButton() noexcept { return previousButton; }
    juce::ImageButton& getNextButton() noexcept { return nextButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override { repaint(); }

private:
    juce::String displayText { "SINE" };
    int selectedId = kSineId;
    int selectedIndex = kSineId;
    juce::ImageButton previousButton, nextButton;
    juce::Array<menuData> waveEntries, sampleEntries, steppingList;
    quenrith::controls::CachedFont font { 10.0f };

    void step (int delta);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (cMenu)
};
