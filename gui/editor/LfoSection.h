#pragma once

#include <array>
#include <memory>

#include "gui/controls/ZorDropdown.h"
#include "gui/controls/ZorSlider.h"
#include "gui/editor/EditorPieces.h"
#include "gui/editor/EditorSection.h"
#include "gui/editor/ListedChoice.h"
#include "gui/editor/TabGroup.h"
#include "gui/views/LFOView.h"

namespace quenrith
{
// The two LFO pages: waveform, view, speed and amount, retrigger, free or tempo-synced speed.
class LfoSection : public EditorSection, private juce::Button::Listener, private juce::ChangeListener
{
public:
    static constexpr int kCustomWave = 4; // index of "CUSTOM" in the waveform list

    explicit LfoSection (ZorvaneV2AudioProcessorEditor&);
    ~LfoSection() override;

    void applyTheme (const SkinSet&) override;
    void refreshFromProcessor() override;

    struct Lfo
    {
        PageComponent page;
        juce::ImageButton free { "Free" }, sync { "Sync" }, retrig { "RETRIG" };
        ZorDropdown waveform;
        juce::TextButton waveformButton; // over the drop-down, opens it
        LFOView view;
        std::unique_ptr<ZorSlider> speed, amount;
    };
    Lfo& getLfo (int lfo) { return *lfos[(size_t) lfo]; }
    TabGroup& getTabs() noexcept { return tabs; }

    // Shows the LFO's current wave in its view: the basic shape, or its custom wave slot.
    void showWave (int lfo);

private:
    std::array<juce::ImageButton, 2> tabButtons;
    std::array<std::unique_ptr<Lfo>, 2> lfos;
    TabGroup tabs;

    void setSynced (int lfo, bool synced);
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
};
} // namespace quenrith
